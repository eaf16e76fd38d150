#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>

#include <atomic>

// Brings one image file into the "History" folder: only a regular file of at
// most `kMaxBytes` is read (never a pipe, a device or a file no image comes
// near, which would block or fill the disk); it is copied under a hidden
// temporary name, synced, and only then given its dated name, so that the
// folder never holds a partial capture under a capture's name. What a killed
// copy leaves behind carries the temporary prefix and is removed at the next
// launch. Runs on any thread; nothing here touches the history's list.
namespace ScreenshotHistoryImport {

// Far above any screenshot or photo.
inline constexpr qint64 kMaxBytes = 512LL * 1024 * 1024;
// Names of copies in progress in the History folder.
inline constexpr char kTemporaryPrefix[] = ".glimmora-import-";

struct CopiedFile {
  QString path;
  QSize pixelSize;
  // False when the copy's bytes may not be on the disk yet: whoever records
  // it syncs it first (ScreenshotHistoryWriter::put).
  bool synced = true;
};

// Copies `sourcePath` into `folder` (created when missing) under
// "Glimmora_<stamp>.<ext>", "Glimmora_<stamp>-<n>.<ext>" (n up to 10000) or
// "Glimmora_<UUID>.<ext>", the first name nothing holds; "png" when the source
// has no extension. The copy must decode as an image within bounds
// (ScreenshotImageLoader::decodableImageSize). Fails with
// `ScreenshotFileError::Kind::refused` for what it does not read or cannot
// take in, and with the file system's reason otherwise; a failure leaves
// nothing in the folder. `cancelled` ends a copy in progress with a failure.
[[nodiscard]] Result<CopiedFile> copyIntoFolder(const QString &sourcePath, const QString &folder,
                                                const std::atomic<bool> *cancelled = nullptr);

// The same for a file that is ours to give away (a capture in the private
// temporary folder): within one file system it is renamed into `folder`, so
// that no byte is copied, and across file systems it is copied and the
// source removed once the copy has its name (the copy not yet synced: see
// CopiedFile). The same names and failures as `copyIntoFolder`, but only the
// header is checked (the application's own tool wrote the picture); a failure
// leaves the source in place.
[[nodiscard]] Result<CopiedFile> moveIntoFolder(const QString &sourcePath, const QString &folder,
                                                const std::atomic<bool> *cancelled = nullptr);

// Removes the temporary copies that interrupted imports left in `folder`.
void removeInterruptedCopies(const QString &folder);

// A regular file (not a link) of this user.
[[nodiscard]] bool isOwnRegularFile(const QString &path);

// A capture of the History folder that no record names.
struct OrphanedCapture {
  QString fileName;
  QSize pixelSize;
  QDateTime modified;
};
// The display images of `folder` (not base images, sidecars or hidden files)
// whose names are not in `recorded`, that are regular files and decode
// (ScreenshotImageLoader::decodableImageSize). `cancelled` ends the search.
[[nodiscard]] QList<OrphanedCapture> findOrphanedCaptures(const QString &folder, const QSet<QString> &recorded,
                                                          const std::atomic<bool> *cancelled = nullptr);

}  // namespace ScreenshotHistoryImport

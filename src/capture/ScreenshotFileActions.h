#pragma once

#include "capture/ScreenshotFileError.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

class UserDefaults;

// Puts captures where the user wants them: copies into the export folder under
// free names, into a named file, the rewrite of an earlier saved copy after an
// edit, and the clipboard. Formats, folder and quality come from
// GlimmoraPreferences, read from the store handed in. Every write goes beside its destination and is renamed
// into place, so an existing file stays whole until its replacement is complete.
// Image types are MIME type names: only "image/png", "image/jpeg" and
// "image/heic" are ever written.
// Thread-safety: the file operations may run on any thread; the clipboard
// operations on the GUI thread only.
namespace ScreenshotFileActions {

inline const QString kPngType = QStringLiteral("image/png");
inline const QString kJpegType = QStringLiteral("image/jpeg");
inline const QString kHeicType = QStringLiteral("image/heic");

// Saves into the export folder (created when missing) as "<source name>.<format
// extension>" under the first free name; returns the file written.
Result<QUrl> saveToDefaultLocation(const QUrl &source, const UserDefaults &defaults);

// Writes the capture at `destination` in the configured format: a PNG source
// saved as PNG is copied byte for byte, anything else is re-encoded.
Result<void> save(const QUrl &source, const QUrl &destination, const UserDefaults &defaults);

// Rewrites an earlier saved copy from the edited capture in the type its name
// asks for, through a hidden file beside it and one atomic rename. A name that
// asks for no supported type fails with `writeUnknown` and touches nothing.
Result<void> replaceExistingExport(const QUrl &source, const QUrl &destination, const UserDefaults &defaults);

// An image file as the clipboard takes it: its URL, its bytes under `dataType`
// and the decoded picture (null when the bytes do not decode).
struct ClipboardImage {
  QUrl url;
  QString dataType;
  QByteArray bytes;
  QImage picture;
};

// The reading and decoding half of copyImageToClipboard, for a worker thread;
// putOnClipboard finishes it on the GUI thread.
Result<ClipboardImage> readForClipboard(const QUrl &source);
void putOnClipboard(const ClipboardImage &image);

// Puts the image file on the clipboard: its URL (text/uri-list), its bytes
// under the type its extension names (PNG when it names none), and the decoded
// image. A file that cannot be read leaves the clipboard as it was.
Result<void> copyImageToClipboard(const QUrl &source);
Result<void> copyImageToClipboard(const QUrl &source, const QString &dataType);

// The folder plus the name when free; else "<base> <n>.<ext>" for n = 1 ...
// 10000; else "<base> <UUID>.<ext>".
[[nodiscard]] QUrl uniqueDestinationURL(const QString &fileName, const QString &folder);

// The type a destination's extension asks for: PNG, JPEG ("jpg", "jpeg") or
// HEIC; nothing for any other extension.
[[nodiscard]] std::optional<QString> exportContentType(const QUrl &destination);

// The type of a file's contents: PNG, JPEG, HEIC, or the MIME type of another
// readable image; nothing when the file is no image.
[[nodiscard]] std::optional<QString> actualImageContentType(const QUrl &file);

// Decodes the source and encodes it into the destination as `contentType`,
// lossy types at the configured quality.
Result<void> exportImage(const QUrl &source, const QUrl &destination, const QString &contentType,
                         const UserDefaults &defaults);

}  // namespace ScreenshotFileActions

#pragma once

#include "annotation/AnnotationBackgroundSettings.h"
#include "platform/Result.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>

class AnnotationNetwork;
class QThreadPool;
class UserDefaults;

// A downloadable archive of wallpaper images. The id names the pack's folder,
// so only ids of letters, digits, "-" and "_" are ever installed.
struct AnnotationWallpaperPack {
  QString id;
  QString title;
  QString subtitle;
  QUrl remoteURL;
  QString authorName;
  QUrl authorURL;
  bool operator==(const AnnotationWallpaperPack &) const = default;

  // The packs offered in the fill picker.
  [[nodiscard]] static QList<AnnotationWallpaperPack> builtIn();
};

// True when `text` is a non-empty run of [A-Za-z0-9_-], safe as a file name.
[[nodiscard]] bool isSafeFileIdentifier(const QString &text);

// The image files a user can put behind a capture: the files chosen recently
// (newest first, at most 24, in the settings) and the images of installed
// wallpaper packs, each unpacked into its own folder under "Wallpapers".
// Scans run on a worker thread and publish here; properties change (and
// signal) only when their value does.
// Thread-safety: main thread only, except isSupportedImageFile.
class AnnotationWallpaperStore final : public QObject {
  Q_OBJECT
public:
  static constexpr const char *kRecentPathsKey = "annotationBackground.recentWallpaperPaths";
  static constexpr int kMaximumRecentWallpapers = 24;

  // Starts a reload.
  AnnotationWallpaperStore(UserDefaults &defaults, QString wallpapersDirectory, QList<AnnotationWallpaperPack> packs,
                           AnnotationNetwork *network, QObject *parent = nullptr);
  ~AnnotationWallpaperStore() override;

  [[nodiscard]] const QList<AnnotationCustomWallpaper> &recentWallpapers() const { return m_recent; }
  [[nodiscard]] const QMap<QString, QList<AnnotationCustomWallpaper>> &installedWallpapersByPackID() const {
    return m_installed;
  }
  [[nodiscard]] const QSet<QString> &installingPackIDs() const { return m_installing; }
  [[nodiscard]] const QMap<QString, QString> &packErrorsByID() const { return m_packErrors; }
  [[nodiscard]] QString wallpapersDirectory() const { return m_wallpapersDirectory; }

  // Rescans the recent list and the pack folders off the main thread;
  // reloadFinished follows the publication.
  void reload();
  // Puts a chosen image file at the front of the recent list.
  void addRecentWallpaper(const QString &path);
  // Downloads (over https only, streamed to a private file, at most 1 GiB),
  // unpacks and installs a pack; installFinished follows, with a failure in
  // packErrorsByID.
  void installPack(const AnnotationWallpaperPack &pack);

  // An existing file, not "._*", not below "__MACOSX", with an image extension.
  [[nodiscard]] static bool isSupportedImageFile(const QString &path);
  // The qualifying images below a folder, sorted by file name as a file manager does.
  [[nodiscard]] static QStringList wallpaperPaths(const QString &folder);
  // Unpacks an archive into a work folder of its own and puts its contents at
  // `targetDirectory`; the work folder is always removed.
  [[nodiscard]] static Result<void> installDownloadedArchive(const QString &archivePath,
                                                             const QString &wallpapersDirectory,
                                                             const QString &targetDirectory);

Q_SIGNALS:
  void recentWallpapersChanged();
  void installedWallpapersChanged();
  void installingPackIDsChanged();
  void packErrorsChanged();
  void reloadFinished();
  void installFinished(const QString &packID);

private:
  struct Snapshot;
  void publish(const Snapshot &snapshot);
  void setRecent(QList<AnnotationCustomWallpaper> recent);
  void setInstalling(const QString &id, bool installing);
  void finishInstall(const QString &id, const Result<void> &outcome);

  UserDefaults &m_defaults;
  QString m_wallpapersDirectory;
  QList<AnnotationWallpaperPack> m_packs;
  AnnotationNetwork *m_network;
  QList<AnnotationCustomWallpaper> m_recent;
  QMap<QString, QList<AnnotationCustomWallpaper>> m_installed;
  QSet<QString> m_installing;
  QMap<QString, QString> m_packErrors;
  // Scans and installs, apart from Qt's global pool, which painting waits on.
  // Last: it waits for them first.
  std::unique_ptr<QThreadPool> m_files;
};

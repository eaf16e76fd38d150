#include "AnnotationWallpaperStore.h"

#include "annotation/AnnotationLog.h"
#include "annotation/AnnotationNetwork.h"
#include "annotation/BoundedDownload.h"
#include "platform/ArchiveExtractor.h"
#include "platform/FutureContinuation.h"
#include "platform/LocaleCollator.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QUuid>
#include <QtConcurrent>

#include <memory>

namespace {

QString wallpaperText(const char *text) { return QCoreApplication::translate("AnnotationWallpaperStore", text); }

QString downloadFailedText(int status) { return wallpaperText("Download failed with HTTP %1.").arg(status); }

QString extractionFailedText(const QString &output) {
  const QString trimmed = output.trimmed();
  if (trimmed.isEmpty()) return wallpaperText("Could not unpack the wallpaper pack.");
  return wallpaperText("Could not unpack the wallpaper pack. %1").arg(trimmed);
}

QString emptyPackText() { return wallpaperText("No supported images were found in this pack."); }

// Downloads larger than this are abandoned: no pack needs that much.
constexpr qint64 kMaximumPackDownloadBytes = qint64(1) << 30;
constexpr int kPackTimeoutMs = 120'000;

QString standardizedPath(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QStringList storedRecentPaths(const UserDefaults &defaults) {
  const auto value = defaults.object(QString::fromLatin1(AnnotationWallpaperStore::kRecentPathsKey));
  if (!value || !value->isArray()) return {};
  QStringList paths;
  for (const QJsonValue &entry : value->toArray()) {
    if (!entry.isString()) return {};
    paths.append(entry.toString());
  }
  return paths;
}

void storeRecentPaths(UserDefaults &defaults, const QStringList &paths) {
  defaults.set(QString::fromLatin1(AnnotationWallpaperStore::kRecentPathsKey), QJsonArray::fromStringList(paths));
}

QList<AnnotationCustomWallpaper> wallpapersOf(const QStringList &paths) {
  QList<AnnotationCustomWallpaper> wallpapers;
  for (const QString &path : paths) wallpapers.append({QUrl::fromLocalFile(path)});
  return wallpapers;
}

QStringList qualifying(const QStringList &paths) {
  QStringList kept;
  for (const QString &path : paths)
    if (AnnotationWallpaperStore::isSupportedImageFile(path)) kept.append(path);
  return kept;
}

bool removeWorkFolder(const QString &folder) { return QDir(folder).removeRecursively(); }

// Copies a folder tree of plain files and folders; links are not followed.
bool copyWallpaperTree(const QString &from, const QString &to) {
  if (!QDir().mkpath(to)) return false;
  const QFileInfoList entries =
      QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks);
  for (const QFileInfo &entry : entries) {
    const QString target = to + QLatin1Char('/') + entry.fileName();
    if (entry.isDir() ? !copyWallpaperTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
      return false;
  }
  return true;
}

}  // namespace

struct AnnotationWallpaperStore::Snapshot {
  QStringList storedRecent;
  QStringList recent;
  QMap<QString, QStringList> installed;
};

QList<AnnotationWallpaperPack> AnnotationWallpaperPack::builtIn() { return {}; }

bool isSafeFileIdentifier(const QString &text) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
  return pattern.match(text).hasMatch();
}

AnnotationWallpaperStore::AnnotationWallpaperStore(UserDefaults &defaults, QString wallpapersDirectory,
                                                   QList<AnnotationWallpaperPack> packs, AnnotationNetwork *network,
                                                   QObject *parent)
    : QObject(parent),
      m_defaults(defaults),
      m_wallpapersDirectory(std::move(wallpapersDirectory)),
      m_packs(std::move(packs)),
      m_network(network),
      m_files(std::make_unique<QThreadPool>()) {
  QMetaObject::invokeMethod(this, &AnnotationWallpaperStore::reload, Qt::QueuedConnection);
}

AnnotationWallpaperStore::~AnnotationWallpaperStore() = default;

bool AnnotationWallpaperStore::isSupportedImageFile(const QString &path) {
  static const QSet<QString> extensions{"bmp", "gif", "heic", "heif", "jpeg", "jpg", "png", "tif", "tiff", "webp"};
  const QFileInfo info(path);
  if (!info.isFile()) return false;
  if (info.fileName().startsWith(QLatin1String("._"))) return false;
  if (QDir::fromNativeSeparators(path).split(QLatin1Char('/')).contains(QLatin1String("__MACOSX"))) return false;
  return extensions.contains(info.suffix().toLower());
}

QStringList AnnotationWallpaperStore::wallpaperPaths(const QString &folder) {
  QStringList paths;
  QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (isSupportedImageFile(path)) paths.append(path);
  }
  // A file manager's order: letter case ignored, digit runs compared by value.
  const LocaleCollator collator(QLocale().name());
  if (!collator.isValid()) return paths;
  auto name = [](const QString &path) { return QFileInfo(path).fileName(); };
  std::stable_sort(paths.begin(), paths.end(),
                   [&](const QString &a, const QString &b) { return collator.less(name(a), name(b)); });
  return paths;
}

void AnnotationWallpaperStore::reload() {
  QMap<QString, QString> packFolders;
  for (const AnnotationWallpaperPack &pack : m_packs)
    if (isSafeFileIdentifier(pack.id)) packFolders.insert(pack.id, m_wallpapersDirectory + QLatin1Char('/') + pack.id);
  // The settings are read here: the scan can outlive this store and its settings.
  QFuture<Snapshot> scan = QtConcurrent::run(m_files.get(), [storedRecent = storedRecentPaths(m_defaults), packFolders] {
    Snapshot snapshot;
    for (auto it = packFolders.begin(); it != packFolders.end(); ++it)
      snapshot.installed.insert(it.key(), wallpaperPaths(it.value()));
    snapshot.storedRecent = storedRecent;
    snapshot.recent = qualifying(snapshot.storedRecent);
    return snapshot;
  });
  FutureContinuation::whenReady(scan, this, [this](const Snapshot &snapshot) {
    publish(snapshot);
    Q_EMIT reloadFinished();
  });
}

void AnnotationWallpaperStore::publish(const Snapshot &snapshot) {
  // The scan's list holds only if the stored list is still the one it read: a
  // file added while it ran is already shown, and the scan started with it follows.
  if (storedRecentPaths(m_defaults) == snapshot.storedRecent) {
    if (snapshot.recent != snapshot.storedRecent) storeRecentPaths(m_defaults, snapshot.recent);
    setRecent(wallpapersOf(snapshot.recent));
  }
  QMap<QString, QList<AnnotationCustomWallpaper>> installed;
  for (auto it = snapshot.installed.begin(); it != snapshot.installed.end(); ++it)
    installed.insert(it.key(), wallpapersOf(it.value()));
  if (installed != m_installed) {
    m_installed = std::move(installed);
    Q_EMIT installedWallpapersChanged();
  }
}

void AnnotationWallpaperStore::setRecent(QList<AnnotationCustomWallpaper> recent) {
  if (recent == m_recent) return;
  m_recent = std::move(recent);
  Q_EMIT recentWallpapersChanged();
}

void AnnotationWallpaperStore::addRecentWallpaper(const QString &chosen) {
  const QString path = standardizedPath(chosen);
  if (!isSupportedImageFile(path)) return;
  QStringList paths = storedRecentPaths(m_defaults);
  const QString composed = path.normalized(QString::NormalizationForm_C);
  for (const QString &stored : paths)
    if (stored.normalized(QString::NormalizationForm_C) == composed) return;
  paths.prepend(path);
  paths = qualifying(paths).mid(0, kMaximumRecentWallpapers);
  storeRecentPaths(m_defaults, paths);
  setRecent(wallpapersOf(paths));
  reload();
}

void AnnotationWallpaperStore::setInstalling(const QString &id, bool installing) {
  const bool changed = installing ? !m_installing.contains(id) : m_installing.contains(id);
  if (!changed) return;
  if (installing)
    m_installing.insert(id);
  else
    m_installing.remove(id);
  Q_EMIT installingPackIDsChanged();
}

void AnnotationWallpaperStore::finishInstall(const QString &id, const Result<void> &outcome) {
  if (outcome) {
    connect(this, &AnnotationWallpaperStore::reloadFinished, this, [this, id] {
      setInstalling(id, false);
      Q_EMIT installFinished(id);
    }, Qt::SingleShotConnection);
    reload();
    return;
  }
  m_packErrors.insert(id, outcome.errorMessage());
  Q_EMIT packErrorsChanged();
  setInstalling(id, false);
  Q_EMIT installFinished(id);
}

void AnnotationWallpaperStore::installPack(const AnnotationWallpaperPack &pack) {
  if (m_installing.contains(pack.id)) return;
  setInstalling(pack.id, true);
  if (m_packErrors.remove(pack.id) > 0) Q_EMIT packErrorsChanged();
  if (!isSafeFileIdentifier(pack.id)) {
    finishInstall(pack.id, Result<void>::failure(extractionFailedText(wallpaperText("The pack's name is not valid."))));
    return;
  }
  const QString target = m_wallpapersDirectory + QLatin1Char('/') + pack.id;
  const QString id = pack.id;
  const QString wallpapers = m_wallpapersDirectory;
  BoundedDownload::get(
      m_network->manager(), pack.remoteURL, {kMaximumPackDownloadBytes, kPackTimeoutMs}, this,
      [this, id, wallpapers, target](Result<BoundedDownload::Downloaded> received) {
        if (!received) return finishInstall(id, Result<void>(received.error()));
        if (!received->file) return finishInstall(id, Result<void>::failure(downloadFailedText(received->httpStatus)));
        const QString downloaded = received->file->fileName();
        QFuture<Result<void>> installing = QtConcurrent::run(m_files.get(), [downloaded, wallpapers, target] {
          return installDownloadedArchive(downloaded, wallpapers, target);
        });
        // The downloaded file lives until the install is done.
        FutureContinuation::whenReady(installing, this, [this, id, file = received->file](const Result<void> &installed) {
          if (file) finishInstall(id, installed);
        });
      });
}

Result<void> AnnotationWallpaperStore::installDownloadedArchive(const QString &archivePath,
                                                                const QString &wallpapersDirectory,
                                                                const QString &targetDirectory) {
  const QString work =
      QDir::tempPath() + QStringLiteral("/Glimmora-Wallpapers-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  if (!QDir().mkpath(work)) return Result<void>::failure(wallpaperText("Could not create %1.").arg(work));
  QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const std::unique_ptr<const QString, void (*)(const QString *)> cleanup(&work, [](const QString *folder) {
    removeWorkFolder(*folder);
  });

  const QString archive = work + QStringLiteral("/pack.zip");
  const QString extracted = work + QStringLiteral("/Extracted");
  if (!QFile::rename(archivePath, archive) && !QFile::copy(archivePath, archive))
    return Result<void>::failure(wallpaperText("Could not move the downloaded pack."));
  const Result<void> unpacked = ArchiveExtractor::extract(archive, extracted);
  if (!unpacked) return Result<void>::failure(extractionFailedText(unpacked.errorMessage()));
  if (wallpaperPaths(extracted).isEmpty()) return Result<void>::failure(emptyPackText());
  if (!QDir().mkpath(wallpapersDirectory))
    return Result<void>::failure(wallpaperText("Could not create %1.").arg(wallpapersDirectory));

  // The new copy is staged next to the target, so the swap is two renames on one disk.
  const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString staged = wallpapersDirectory + QStringLiteral("/.staged-") + token;
  if (!QDir().rename(extracted, staged) && !copyWallpaperTree(extracted, staged)) {
    QDir(staged).removeRecursively();
    return Result<void>::failure(wallpaperText("Could not place the wallpaper pack."));
  }
  const QString older = wallpapersDirectory + QStringLiteral("/.replaced-") + token;
  const bool hadOlder = QFileInfo::exists(targetDirectory);
  if (hadOlder && !QDir().rename(targetDirectory, older)) {
    QDir(staged).removeRecursively();
    return Result<void>::failure(wallpaperText("Could not replace the installed wallpaper pack."));
  }
  if (!QDir().rename(staged, targetDirectory)) {
    if (hadOlder) QDir().rename(older, targetDirectory);
    QDir(staged).removeRecursively();
    return Result<void>::failure(wallpaperText("Could not place the wallpaper pack."));
  }
  if (hadOlder) QDir(older).removeRecursively();
  return Result<void>::success();
}

#include "AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AppPaths {

namespace {

QString ensureFolder(const QString &path) {
  QDir().mkpath(path);
  return path;
}

// True when `path` is (or has been made) a folder of ours with mode 0700.
bool claimPrivateFolder(const QString &path) {
  const QByteArray native = QFile::encodeName(path);
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (::lstat(native.constData(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
  if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return false;
  return true;
}

// `base`, then each of `levels` below it claimed as a private folder; the
// deepest, or empty when a level is not ours.
QString claimPrivateChain(const QString &base, const QStringList &levels) {
  QString path = base;
  for (const QString &level : levels) {
    path += QLatin1Char('/') + level;
    if (!claimPrivateFolder(path)) return {};
  }
  return path;
}

// $XDG_RUNTIME_DIR when it is what it should be: an absolute path to a
// folder of this user that nobody else may enter.
QString usableRuntimeDirectory() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime)) return {};
  struct stat info {};
  if (::stat(QFile::encodeName(runtime).constData(), &info) != 0) return {};
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) return {};
  return QDir::cleanPath(runtime);
}

QString cacheBase() {
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty() || !QDir().mkpath(cache)) return {};
  return cache;
}

// Why a name could not be made: taken already, or anything else.
enum class CreateFailure { nameTaken, other };

Result<QString> createNamed(const QString &path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    ::close(fd);
    return path;
  }
  const int number = errno;
  return Failure(number == EEXIST ? CreateFailure::nameTaken : CreateFailure::other,
                 QString::fromLocal8Bit(std::strerror(number)));
}

bool nameTaken(const Failure &failure) { return failure.kind<CreateFailure>() == CreateFailure::nameTaken; }

}  // namespace

QString applicationSupportDirectory() {
  return ensureFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Glimmora"));
}

QString configDirectory() {
  return ensureFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Glimmora"));
}

QString picturesDirectory() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return pictures.isEmpty() ? homeDirectory() + QStringLiteral("/Pictures") : pictures;
}

QString homeDirectory() { return QDir::homePath(); }

QString dataFolderKey(const QString &dataFolder) {
  const QByteArray digest = QCryptographicHash::hash(resolvedPath(dataFolder).toUtf8(), QCryptographicHash::Sha256);
  return QString::fromLatin1(digest.left(8).toHex());
}

QString temporaryDirectory() {
  const QString key = dataFolderKey(applicationSupportDirectory());
  if (const QString runtime = usableRuntimeDirectory(); !runtime.isEmpty()) {
    if (QString folder = claimPrivateChain(runtime, {QStringLiteral("Glimmora"), key}); !folder.isEmpty()) return folder;
  }
  const QString cache = cacheBase();
  if (cache.isEmpty()) return {};
  return claimPrivateChain(cache, {QStringLiteral("Glimmora"), QStringLiteral("Temporary"), key});
}

QString privateCacheDirectory(const QString &dataFolder, const QString &subfolder) {
  const QString cache = cacheBase();
  if (cache.isEmpty() || (!subfolder.isEmpty() && !isBareFileName(subfolder))) return {};
  QStringList levels{QStringLiteral("Glimmora"), dataFolderKey(dataFolder)};
  if (!subfolder.isEmpty()) levels << subfolder;
  return claimPrivateChain(cache, levels);
}

Result<QString> createExclusiveFile(const QString &directory, const QString &baseName, const QString &extension) {
  if (!isBareFileName(baseName + (extension.isEmpty() ? QString() : QStringLiteral(".") + extension)))
    return Failure(QStringLiteral("Not a plain file name"));
  QDir().mkpath(directory);
  const QString dot = extension.isEmpty() ? QString() : QStringLiteral(".") + extension;
  for (int attempt = 1; attempt < 10000; ++attempt) {
    const QString name = attempt == 1 ? baseName + dot : QStringLiteral("%1 %2%3").arg(baseName).arg(attempt).arg(dot);
    Result<QString> path = createNamed(directory + QLatin1Char('/') + name);
    if (path || !nameTaken(path.error())) return path;
  }
  return Failure(QStringLiteral("No free file name"));
}

Result<QString> createTemporaryFile(const QString &prefix, const QString &suffix) {
  const QString directory = temporaryDirectory();
  if (directory.isEmpty()) return Failure(QStringLiteral("No private temporary folder"));
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    QString random;
    for (int i = 0; i < 6; ++i) random += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(62)]);
    Result<QString> path = createNamed(directory + QLatin1Char('/') + prefix + QLatin1Char('-') + random + suffix);
    if (path || !nameTaken(path.error())) return path;
  }
  return Failure(QStringLiteral("No free file name"));
}

void sweepTemporaryDirectory(const QStringList &kept) {
  const QString directory = temporaryDirectory();
  if (directory.isEmpty()) return;
  QDir dir(directory);
  const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo &entry : entries) {
    if (kept.contains(entry.fileName())) continue;
    if (entry.isDir() && !entry.isSymLink())
      QDir(entry.absoluteFilePath()).removeRecursively();
    else
      QFile::remove(entry.absoluteFilePath());
  }
}

QString resolvedPath(const QString &path) {
  if (path.isEmpty()) return {};
  // Not cleaned as text first: "link/.." is where the link's target's parent is.
  const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
  const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (qsizetype existing = parts.size(); existing >= 0; --existing) {
    const QString prefix = QLatin1Char('/') + parts.mid(0, existing).join(QLatin1Char('/'));
    const QString canonical = QFileInfo(prefix).canonicalFilePath();
    if (canonical.isEmpty()) continue;
    if (existing == parts.size()) return canonical;
    return QDir::cleanPath(canonical + QLatin1Char('/') + parts.mid(existing).join(QLatin1Char('/')));
  }
  return QDir::cleanPath(absolute);
}

bool isInside(const QString &path, const QString &folder) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  const QString resolved = resolvedPath(path);
  QString resolvedFolder = resolvedPath(folder);
  if (!resolvedFolder.endsWith(QLatin1Char('/'))) resolvedFolder += QLatin1Char('/');
  return resolved.startsWith(resolvedFolder) && resolved.size() > resolvedFolder.size();
}

bool isBareFileName(const QString &name) {
  return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

}  // namespace AppPaths

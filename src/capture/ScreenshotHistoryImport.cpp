#include "ScreenshotHistoryImport.h"

#include "capture/ScreenshotFileError.h"
#include "capture/ScreenshotFileNaming.h"
#include "platform/ScreenshotImageLoader.h"
#include "platform/FileDescriptor.h"
#include "platform/JsonCoding.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ScreenshotHistoryImport {

namespace {

constexpr int kMaxNumberedImportName = 10000;
constexpr qint64 kImportChunkBytes = 1 << 20;

QString importSystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool importWriteAll(int fd, const char *bytes, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size_t(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= n;
  }
  return true;
}

// Puts `from` at `to` only when nothing is there yet; errno EEXIST when something is.
bool importPlaceWithoutReplacing(const QByteArray &from, const QByteArray &to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  // A file system without the no-replace rename: a hard link fails just as well on a taken name.
  if (::link(from.constData(), to.constData()) != 0) return false;
  ::unlink(from.constData());
  return true;
}

// What a file created with mode 0666 ends up with under this process's umask
// (read without changing it: umask() is not safe beside other threads).
mode_t importCreationMode() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray &line : status.readAll().split('\n')) {
      if (!line.startsWith("Umask:")) continue;
      bool ok = false;
      const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
      if (ok) return mode_t(0666 & ~mask);
    }
  }
  return mode_t(0644);
}

// Creates the hidden temporary file exclusively; its path in `path`.
int importCreateTemporary(const QString &folder, QString *path) {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    QString name = QString::fromLatin1(kTemporaryPrefix);
    for (int i = 0; i < 8; ++i) name += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(62)]);
    *path = QDir(folder).filePath(name);
    const int fd = ::open(QFile::encodeName(*path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Gives the finished copy the first free still name of the folder; a failed
// placement leaves its errno in `placementError`.
Result<QString> importNameCopy(const QString &temporary, const QString &folder, const QString &extension,
                               int *placementError = nullptr) {
  const QByteArray from = QFile::encodeName(temporary);
  const QString stamp = ScreenshotFileNaming::timestamp(QDateTime::currentDateTime());
  const QString dotted = QLatin1Char('.') + extension;
  for (int n = 0; n <= kMaxNumberedImportName + 1; ++n) {
    QString name;
    if (n == 0)
      name = QStringLiteral("Glimmora_") + stamp + dotted;
    else if (n <= kMaxNumberedImportName)
      name = QStringLiteral("Glimmora_%1-%2%3").arg(stamp).arg(n).arg(dotted);
    else
      name = QStringLiteral("Glimmora_") + JsonCoding::uuidString(QUuid::createUuid()) + dotted;
    const QString path = QDir(folder).filePath(name);
    if (importPlaceWithoutReplacing(from, QFile::encodeName(path))) return path;
    if (placementError) *placementError = errno;
    if (errno != EEXIST) return ScreenshotFileError::fileSystem(QStringLiteral("%1: %2").arg(path, importSystemError(errno)));
  }
  return ScreenshotFileError::fileSystem(QStringLiteral("No free name in %1").arg(folder));
}

}  // namespace

namespace {

enum class ImportCheck { decode, header };
enum class ImportSync { now, later };

Result<CopiedFile> copyChecked(const QString &sourcePath, const QString &folder, const std::atomic<bool> *cancelled,
                               ImportCheck check, ImportSync sync) {
  const QByteArray source = QFile::encodeName(sourcePath);
  const auto refuse = [&](const QString &reason) { return ScreenshotFileError::refused(sourcePath, reason); };
  const auto systemFailure = [](const QString &path, int error) {
    return ScreenshotFileError::fileSystem(QStringLiteral("%1: %2").arg(path, importSystemError(error)));
  };

  // Looked at before it is opened: opening a device can have effects of its own.
  struct stat byName {};
  if (::stat(source.constData(), &byName) != 0) return systemFailure(sourcePath, errno);
  if (!S_ISREG(byName.st_mode)) return refuse(QStringLiteral("it is not a regular file"));
  if (byName.st_size > kMaxBytes) return refuse(QStringLiteral("it is larger than any image"));
  // Without blocking: a pipe put in the file's place meanwhile must not hang the open.
  const FileDescriptor in(::open(source.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (in.get() < 0) return systemFailure(sourcePath, errno);
  struct stat opened {};
  if (::fstat(in.get(), &opened) != 0) return systemFailure(sourcePath, errno);
  if (!S_ISREG(opened.st_mode)) return refuse(QStringLiteral("it is not a regular file"));

  if (!QDir().mkpath(folder)) return ScreenshotFileError::fileSystem(QStringLiteral("Cannot create ") + folder);
  QString temporary;
  FileDescriptor out(importCreateTemporary(folder, &temporary));
  if (out.get() < 0) return systemFailure(folder, errno);
  const auto discard = [&](Failure failure) {
    out.close();
    ::unlink(QFile::encodeName(temporary).constData());
    return failure;
  };

  QByteArray chunk(kImportChunkBytes, Qt::Uninitialized);
  qint64 total = 0;
  for (;;) {
    if (cancelled && cancelled->load()) return discard(ScreenshotFileError::fileSystem(QStringLiteral("The import was cancelled")));
    const ssize_t n = ::read(in.get(), chunk.data(), size_t(chunk.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return discard(systemFailure(sourcePath, errno));
    if (n == 0) break;
    total += n;
    // It grew while being read.
    if (total > kMaxBytes) return discard(refuse(QStringLiteral("it is larger than any image")));
    if (!importWriteAll(out.get(), chunk.constData(), n)) return discard(systemFailure(temporary, errno));
  }
  if (sync == ImportSync::now && ::fsync(out.get()) != 0) return discard(systemFailure(temporary, errno));
  if (!out.close()) return discard(systemFailure(temporary, errno));

  // Decoded (bounded) before it gets a capture's name: what is no image, or
  // one too large to show, never enters the history. The copy is checked, not
  // the source, which may have changed since.
  const QUrl copy = QUrl::fromLocalFile(temporary);
  const Result<QSize> size = check == ImportCheck::decode ? ScreenshotImageLoader::decodableImageSize(copy)
                                                          : ScreenshotImageLoader::boundedImageSize(copy);
  if (!size) return discard(refuse(size.errorMessage()));
  QString extension = ScreenshotFileNaming::pathExtension(QFileInfo(sourcePath).fileName());
  if (extension.isEmpty()) extension = QStringLiteral("png");
  const Result<QString> named = importNameCopy(temporary, folder, extension);
  if (!named) return discard(named.error());
  return CopiedFile{named.value(), size.value(), sync == ImportSync::now};
}

}  // namespace

Result<CopiedFile> copyIntoFolder(const QString &sourcePath, const QString &folder, const std::atomic<bool> *cancelled) {
  return copyChecked(sourcePath, folder, cancelled, ImportCheck::decode, ImportSync::now);
}

Result<CopiedFile> moveIntoFolder(const QString &sourcePath, const QString &folder, const std::atomic<bool> *cancelled) {
  const QByteArray source = QFile::encodeName(sourcePath);
  // Not followed: a link put in the capture's place must not carry its target away.
  struct stat byName {};
  if (::lstat(source.constData(), &byName) != 0)
    return ScreenshotFileError::fileSystem(QStringLiteral("%1: %2").arg(sourcePath, importSystemError(errno)));
  if (!S_ISREG(byName.st_mode)) return ScreenshotFileError::refused(sourcePath, QStringLiteral("it is not a regular file"));
  if (byName.st_size > kMaxBytes) return ScreenshotFileError::refused(sourcePath, QStringLiteral("it is larger than any image"));
  // Our own capture tool wrote it: its header is looked at, the picture is not
  // decoded again (which would cost every capture its decoding time).
  const Result<QSize> size = ScreenshotImageLoader::boundedImageSize(QUrl::fromLocalFile(sourcePath));
  if (!size) return ScreenshotFileError::refused(sourcePath, size.errorMessage());
  if (!QDir().mkpath(folder)) return ScreenshotFileError::fileSystem(QStringLiteral("Cannot create ") + folder);

  QString extension = ScreenshotFileNaming::pathExtension(QFileInfo(sourcePath).fileName());
  if (extension.isEmpty()) extension = QStringLiteral("png");
  int placementError = 0;
  const Result<QString> named = importNameCopy(sourcePath, folder, extension, &placementError);
  if (named) {
    // A copy would have been made with the usual mode; the moved file gets it too.
    ::chmod(QFile::encodeName(named.value()).constData(), importCreationMode());
    return CopiedFile{named.value(), size.value()};
  }
  if (placementError != EXDEV) return named.error();
  // Another file system: copied, and the source goes only once the copy is whole.
  // The sync is left to the history's writer, off the caller's thread (a
  // capture's whole file, which the source on its tmpfs cannot stand in for).
  auto copied = copyChecked(sourcePath, folder, cancelled, ImportCheck::header, ImportSync::later);
  if (copied) ::unlink(source.constData());
  return copied;
}

void removeInterruptedCopies(const QString &folder) {
  const QDir dir(folder);
  const QStringList leftovers =
      dir.entryList({QString::fromLatin1(kTemporaryPrefix) + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString &name : leftovers) QFile::remove(dir.filePath(name));
}

bool isOwnRegularFile(const QString &path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid();
}

QList<OrphanedCapture> findOrphanedCaptures(const QString &folder, const QSet<QString> &recorded,
                                            const std::atomic<bool> *cancelled) {
  QList<OrphanedCapture> orphans;
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks);
  for (const QFileInfo &entry : entries) {
    if (cancelled && cancelled->load()) return {};
    const QString name = entry.fileName();
    if (recorded.contains(name) || name.startsWith(QLatin1Char('.'))) continue;
    // Companions of an annotated capture: its sidecar and its base image.
    if (name.endsWith(QStringLiteral(".glimmora"))) continue;
    if (ScreenshotFileNaming::deletingPathExtension(name).endsWith(QStringLiteral(".base")) ||
        name.endsWith(QStringLiteral(".base")))
      continue;
    struct stat info {};
    if (::lstat(QFile::encodeName(entry.absoluteFilePath()).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxBytes)
      continue;
    const Result<QSize> size = ScreenshotImageLoader::decodableImageSize(QUrl::fromLocalFile(entry.absoluteFilePath()));
    if (!size) continue;
    orphans.append(OrphanedCapture{name, size.value(), entry.lastModified()});
  }
  return orphans;
}

}  // namespace ScreenshotHistoryImport

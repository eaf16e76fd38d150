#include "ScreenshotHistoryImport.h"

#include "capture/ScreenshotFileError.h"
#include "capture/ScreenshotFileNaming.h"
#include "capture/ScreenshotImageLoader.h"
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

// Closes a descriptor when it goes out of scope.
class ImportDescriptor {
public:
  explicit ImportDescriptor(int fd = -1) : m_fd(fd) {}
  ~ImportDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  ImportDescriptor(const ImportDescriptor &) = delete;
  ImportDescriptor &operator=(const ImportDescriptor &) = delete;
  [[nodiscard]] int get() const { return m_fd; }
  // Closes now and reports whether the last writes made it.
  bool close() {
    const int fd = std::exchange(m_fd, -1);
    return fd < 0 || ::close(fd) == 0;
  }

private:
  int m_fd;
};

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

Result<CopiedFile> copyIntoFolder(const QString &sourcePath, const QString &folder, const std::atomic<bool> *cancelled) {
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
  const ImportDescriptor in(::open(source.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (in.get() < 0) return systemFailure(sourcePath, errno);
  struct stat opened {};
  if (::fstat(in.get(), &opened) != 0) return systemFailure(sourcePath, errno);
  if (!S_ISREG(opened.st_mode)) return refuse(QStringLiteral("it is not a regular file"));

  if (!QDir().mkpath(folder)) return ScreenshotFileError::fileSystem(QStringLiteral("Cannot create ") + folder);
  QString temporary;
  ImportDescriptor out(importCreateTemporary(folder, &temporary));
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
  if (::fsync(out.get()) != 0) return discard(systemFailure(temporary, errno));
  if (!out.close()) return discard(systemFailure(temporary, errno));

  QString extension = ScreenshotFileNaming::pathExtension(QFileInfo(sourcePath).fileName());
  if (extension.isEmpty()) extension = QStringLiteral("png");
  const Result<QString> named = importNameCopy(temporary, folder, extension);
  if (!named) return discard(named.error());
  const QSize size = ScreenshotImageLoader::imageSize(QUrl::fromLocalFile(named.value())).value_or(QSize(0, 0));
  return CopiedFile{named.value(), size};
}

Result<CopiedFile> moveIntoFolder(const QString &sourcePath, const QString &folder, const std::atomic<bool> *cancelled) {
  const QByteArray source = QFile::encodeName(sourcePath);
  // Not followed: a link put in the capture's place must not carry its target away.
  struct stat byName {};
  if (::lstat(source.constData(), &byName) != 0)
    return ScreenshotFileError::fileSystem(QStringLiteral("%1: %2").arg(sourcePath, importSystemError(errno)));
  if (!S_ISREG(byName.st_mode)) return ScreenshotFileError::refused(sourcePath, QStringLiteral("it is not a regular file"));
  if (byName.st_size > kMaxBytes) return ScreenshotFileError::refused(sourcePath, QStringLiteral("it is larger than any image"));
  if (!QDir().mkpath(folder)) return ScreenshotFileError::fileSystem(QStringLiteral("Cannot create ") + folder);

  QString extension = ScreenshotFileNaming::pathExtension(QFileInfo(sourcePath).fileName());
  if (extension.isEmpty()) extension = QStringLiteral("png");
  int placementError = 0;
  const Result<QString> named = importNameCopy(sourcePath, folder, extension, &placementError);
  if (named) {
    // A copy would have been made with the usual mode; the moved file gets it too.
    ::chmod(QFile::encodeName(named.value()).constData(), importCreationMode());
    const QSize size = ScreenshotImageLoader::imageSize(QUrl::fromLocalFile(named.value())).value_or(QSize(0, 0));
    return CopiedFile{named.value(), size};
  }
  if (placementError != EXDEV) return named.error();
  // Another file system: copied, and the source goes only once the copy is whole.
  auto copied = copyIntoFolder(sourcePath, folder, cancelled);
  if (copied) ::unlink(source.constData());
  return copied;
}

void removeInterruptedCopies(const QString &folder) {
  const QDir dir(folder);
  const QStringList leftovers =
      dir.entryList({QString::fromLatin1(kTemporaryPrefix) + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString &name : leftovers) QFile::remove(dir.filePath(name));
}

}  // namespace ScreenshotHistoryImport

#include "SpaceReserve.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace SpaceReserve {

Result<void> create(const QString &path, qint64 bytes) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return Failure(QStringLiteral("No space could be reserved at %1: %2")
                       .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
  // fallocate(2) itself, not posix_fallocate, which would write every byte where the file system cannot allocate.
  const int allocated = ::fallocate(fd, 0, 0, off_t(bytes));
  const int error = errno;
  ::close(fd);
  if (allocated != 0) {
    ::unlink(name.constData());
    return Failure(QStringLiteral("No space could be reserved at %1: %2")
                       .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
  }
  return Result<void>::success();
}

}  // namespace SpaceReserve

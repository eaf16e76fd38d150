#include "DataFolderLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString quoted(const QByteArray &path) { return QStringLiteral("“%1”").arg(QString::fromLocal8Bit(path)); }

// Why the lock file could not be opened, in words a user can act on.
QString openFailure(const QByteArray &path, int error) {
  if (error == ELOOP) return QStringLiteral("The lock file %1 is a symbolic link").arg(quoted(path));
  if (error == EISDIR) return QStringLiteral("The lock file %1 is a folder").arg(quoted(path));
  return QStringLiteral("The lock file %1 cannot be opened: %2").arg(quoted(path), QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

DataFolderLock::DataFolderLock(QString folder) : m_folder(std::move(folder)) {}

DataFolderLock::~DataFolderLock() {
  if (m_fd >= 0) ::close(m_fd);
}

DataFolderLock::State DataFolderLock::acquire() {
  if (m_held) return State::acquired;
  if (m_fd < 0) {
    QDir().mkpath(m_folder);
    // Not followed: a link planted at the name must not make us lock (or
    // write our id into) a file elsewhere. Close-on-exec: child processes
    // (the capture tool) must not keep the folder locked after we end.
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(kFileName));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
      m_error = openFailure(path, errno);
      return State::failed;
    }
    // A pipe, a socket or a device planted at the name opens as well, but
    // keeps no process id for a later launch to find: only a file is the lock.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
      ::close(fd);
      m_error = QStringLiteral("The lock file %1 is not a regular file").arg(quoted(path));
      return State::failed;
    }
    m_fd = fd;
  }
  if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) return State::heldByAnother;
    m_error = QStringLiteral("The lock file %1 cannot be locked: %2")
                  .arg(quoted(QFile::encodeName(QDir(m_folder).filePath(kFileName))), QString::fromLocal8Bit(std::strerror(error)));
    return State::failed;
  }
  m_held = true;
  const QByteArray id = QByteArray::number(qint64(::getpid())) + '\n';
  if (::ftruncate(m_fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(m_fd, id.constData(), size_t(id.size()), 0);
  }
  return State::acquired;
}

std::optional<qint64> DataFolderLock::holderProcessID() const {
  if (m_held) return qint64(::getpid());
  if (m_fd < 0) return std::nullopt;
  char buffer[32] = {};
  const ssize_t n = ::pread(m_fd, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return std::nullopt;
  bool ok = false;
  const qint64 id = QByteArray(buffer, int(n)).trimmed().toLongLong(&ok);
  return ok && id > 0 ? std::optional(id) : std::nullopt;
}

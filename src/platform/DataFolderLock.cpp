#include "DataFolderLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (m_fd < 0) {
      m_error = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(std::strerror(errno)));
      return State::failed;
    }
  }
  if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return State::heldByAnother;
    m_error = QString::fromLocal8Bit(std::strerror(errno));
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

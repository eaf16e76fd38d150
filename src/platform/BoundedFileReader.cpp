#include "BoundedFileReader.h"

#include "platform/FileDescriptor.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFileReader {
namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

Failure failure(Error kind, const QString &path, const QString &reason) {
  return Failure(kind, QStringLiteral("%1 %2").arg(QDir::toNativeSeparators(path), reason));
}

std::optional<QByteArray> resolvedPath(const QByteArray &path) {
  char resolved[PATH_MAX];
  if (!::realpath(path.constData(), resolved)) return std::nullopt;
  return QByteArray(resolved);
}

// Something other than a regular file put in the document's place between
// the judging and the opening is judged again, a few times.
constexpr int kAttempts = 4;

Result<QByteArray> readOnce(const QString &path, qint64 maxBytes, Links links, bool &swapped) {
  QByteArray target = QFile::encodeName(path);
  struct stat entry {};
  if (::lstat(target.constData(), &entry) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return failure(Error::missing, path, QStringLiteral("does not exist"));
    return failure(Error::unreadable, path, QStringLiteral("cannot be read: ") + systemError(error));
  }
  if (S_ISLNK(entry.st_mode)) {
    // A link is taken only while it stays in the document's folder.
    const auto resolved = resolvedPath(target);
    if (!resolved) {
      const int error = errno;
      if (error == ENOENT || error == ENOTDIR) return failure(Error::missing, path, QStringLiteral("leads nowhere"));
      return failure(Error::refused, path, QStringLiteral("is a link that cannot be followed: ") + systemError(error));
    }
    const auto folder = resolvedPath(QFile::encodeName(QFileInfo(path).absolutePath()));
    if (links == Links::stayInFolder && (!folder || !resolved->startsWith(QByteArray(*folder + '/'))))
      return failure(Error::refused, path, QStringLiteral("is a link out of its folder"));
    target = *resolved;
    if (::lstat(target.constData(), &entry) != 0)
      return failure(Error::unreadable, path, QStringLiteral("cannot be read: ") + systemError(errno));
  }
  // Judged before opening: opening a device or a pipe may wait or act.
  if (!S_ISREG(entry.st_mode)) return failure(Error::refused, path, QStringLiteral("is not a regular file"));
  const QString tooLarge = QStringLiteral("is larger than %1 bytes, more than any document of its kind").arg(maxBytes);
  if (entry.st_size > maxBytes) return failure(Error::refused, path, tooLarge);

  const FileDescriptor file(::open(target.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.isOpen()) {
    const int error = errno;
    if (error == ENOENT) return failure(Error::missing, path, QStringLiteral("does not exist"));
    if (error == ELOOP) return failure(Error::refused, path, QStringLiteral("became a link"));
    return failure(Error::unreadable, path, QStringLiteral("cannot be opened: ") + systemError(error));
  }
  // What was opened must be a regular file: anything else swapped in after
  // the judging is judged again. A regular file renamed over the judged one
  // is a writer's newer version, read like it (its size is checked as it is
  // read): however often a busy writer renames, the reader never takes that
  // for a document to refuse and move aside.
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0)
    return failure(Error::unreadable, path, QStringLiteral("cannot be read: ") + systemError(errno));
  if (!S_ISREG(opened.st_mode)) {
    swapped = true;
    return failure(Error::refused, path, QStringLiteral("changed while it was opened"));
  }

  QByteArray bytes;
  bytes.resize(qsizetype(std::min<qint64>(opened.st_size, maxBytes)) + 1);
  qint64 length = 0;
  for (;;) {
    // One byte past the limit tells a file that grew meanwhile.
    if (length == bytes.size()) {
      if (length > maxBytes) return failure(Error::refused, path, tooLarge);
      bytes.resize(qsizetype(std::min<qint64>(maxBytes + 1, std::max<qint64>(length * 2, 4096))));
    }
    const ssize_t n = ::read(file.get(), bytes.data() + length, size_t(bytes.size() - length));
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(Error::unreadable, path, QStringLiteral("cannot be read: ") + systemError(errno));
    }
    if (n == 0) break;
    length += n;
  }
  if (length > maxBytes) return failure(Error::refused, path, tooLarge);
  bytes.truncate(qsizetype(length));
  return bytes;
}

}  // namespace

Result<QByteArray> read(const QString &path, qint64 maxBytes, Links links) {
  for (int attempt = 1;; ++attempt) {
    bool swapped = false;
    auto bytes = readOnce(path, maxBytes, links, swapped);
    if (!swapped || attempt == kAttempts) return bytes;
  }
}

Result<QByteArray> readDocument(const QString &path, qint64 maxBytes) {
  auto bytes = read(path, maxBytes);
  if (!bytes && bytes.error().kind<Error>() == Error::refused) {
    const QString kept = keepAside(path);
    logWarning(lcPlatform, kept.isEmpty() ? QStringLiteral("Refused the document %1; it could not be moved aside")
                                                .arg(bytes.errorMessage())
                                          : QStringLiteral("Refused the document %1; it was kept as %2")
                                                .arg(bytes.errorMessage(), QDir::toNativeSeparators(kept)));
  }
  return bytes;
}

QString keepAside(const QString &path) {
  const QByteArray source = QFile::encodeName(path);
  for (int n = 1; n < 1000; ++n) {
    const QString target = path + (n == 1 ? QStringLiteral(".recovery") : QStringLiteral(".recovery-%1").arg(n));
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, QFile::encodeName(target).constData(), RENAME_NOREPLACE) == 0)
      return target;
    if (errno != EEXIST) return {};
  }
  return {};
}

}  // namespace BoundedFileReader

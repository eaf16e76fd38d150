#include "MovieFragments.h"

#include "platform/FileDescriptor.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool readAt(int fd, qint64 offset, unsigned char *into, size_t length) {
  size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pread(fd, into + done, length - done, off_t(offset + qint64(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

quint64 bigEndian(const unsigned char *bytes, int length) {
  quint64 value = 0;
  for (int i = 0; i < length; ++i) value = (value << 8) | bytes[i];
  return value;
}

MovieFragments layout(int fd, qint64 fileBytes) {
  MovieFragments result;
  result.fileBytes = fileBytes;
  qint64 position = 0;
  qint64 complete = 0;
  std::optional<qint64> openFragment;
  bool first = true;
  bool startsWithFtyp = false;
  bool sawMoov = false;
  int wholeBoxes = 0;
  while (fileBytes - position >= 8) {
    unsigned char header[16];
    if (!readAt(fd, position, header, 8)) break;
    qint64 size = qint64(bigEndian(header, 4));
    const QByteArray type(reinterpret_cast<const char *>(header + 4), 4);
    qint64 headerBytes = 8;
    if (size == 1) {
      if (fileBytes - position < 16 || !readAt(fd, position + 8, header + 8, 8)) break;
      const quint64 large = bigEndian(header + 8, 8);
      if (large > quint64(std::numeric_limits<qint64>::max())) break;
      size = qint64(large);
      headerBytes = 16;
    } else if (size == 0) {
      size = fileBytes - position;  // the box runs to the end of the file
    }
    if (first && type != "ftyp") break;
    startsWithFtyp = true;
    first = false;
    if (size < headerBytes || size > fileBytes - position) break;  // cut short, or no box at all
    ++wholeBoxes;
    const qint64 end = position + size;
    if (type == "moov") sawMoov = true;
    if (type == "moof") {
      openFragment = position;
    } else if (type == "mdat") {
      if (openFragment) ++result.completeFragments;
      openFragment.reset();
      complete = end;
    } else if (!openFragment) {
      complete = end;
    }
    position = end;
  }
  result.hasHeader = sawMoov && complete > 0;
  result.headerCutShort = startsWithFtyp && !sawMoov && wholeBoxes <= 1;
  result.completeBytes = complete;
  return result;
}

}  // namespace

std::optional<MovieFragments> MovieFragments::inspect(const QString &path) {
  const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.isOpen()) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return layout(file.get(), qint64(info.st_size));
}

Result<MovieFragments> MovieFragments::trimPartialTail(const QString &path) {
  const auto failed = [&path](const QString &reason) {
    return Failure(QStringLiteral("%1 could not be trimmed: %2").arg(QDir::toNativeSeparators(path), reason));
  };
  const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.isOpen()) return failed(QString::fromLocal8Bit(std::strerror(errno)));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return failed(QStringLiteral("it is no regular file"));
  MovieFragments found = layout(file.get(), qint64(info.st_size));
  if (!found.hasHeader || !found.hasPartialTail()) return found;
  // Cutting a file shorter needs no space, also on a full disk.
  if (::ftruncate(file.get(), off_t(found.completeBytes)) != 0) return failed(QString::fromLocal8Bit(std::strerror(errno)));
  found.fileBytes = found.completeBytes;
  return found;
}

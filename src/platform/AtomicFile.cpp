#include "AtomicFile.h"

#include "platform/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <optional>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {
namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

Failure failure(const QString &path, const QString &reason) {
  return Failure(QStringLiteral("Could not write %1: %2")
                     .arg(QDir::toNativeSeparators(path), reason.isEmpty() ? QStringLiteral("Unknown error") : reason));
}

QString randomTemporaryName(const QString &name) {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString suffix;
  for (int i = 0; i < 8; ++i) suffix += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(62)]);
  return QLatin1Char('.') + name + QLatin1Char('.') + suffix;
}

// Everything is done relative to the folder's descriptor, and the last step
// is a rename of the new entry over the old one: a symbolic link standing at
// the name is replaced, never followed. `temporaryName` empty: a random one.
Result<void> replace(const QString &path, const QString &temporaryName, const Producer &produce, bool unbuffered) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  if (name.isEmpty()) return failure(path, QStringLiteral("Not a file name"));
  const QString folder = info.absolutePath();
  QDir().mkpath(folder);
  const FileDescriptor directory(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0) return failure(path, systemError(errno));
  const QByteArray target = QFile::encodeName(name);

  // An existing file keeps its permissions; a link's target's are not ours to copy.
  struct stat existing {};
  std::optional<mode_t> keptMode;
  if (::fstatat(directory.get(), target.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(existing.st_mode)) return failure(path, QStringLiteral("It is a folder"));
    if (S_ISREG(existing.st_mode)) keptMode = existing.st_mode & 07777;
  }

  QByteArray temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = QFile::encodeName(temporaryName.isEmpty() ? randomTemporaryName(name) : temporaryName);
    fd = ::openat(directory.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno != EEXIST || !temporaryName.isEmpty())) return failure(path, systemError(errno));
  }
  if (fd < 0) return failure(path, QStringLiteral("No free temporary name"));
  FileDescriptor output(fd);
  const auto discard = [&](Failure reason) {
    output.close();
    ::unlinkat(directory.get(), temporary.constData(), 0);
    return reason;
  };
  if (keptMode && ::fchmod(output.get(), *keptMode) != 0) return discard(failure(path, systemError(errno)));

  {
    QFile device;
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | (unbuffered ? QIODevice::Unbuffered : QIODevice::NotOpen);
    if (!device.open(output.get(), mode, QFileDevice::DontCloseHandle))
      return discard(failure(path, device.errorString()));
    if (auto produced = produce(device); !produced) return discard(produced.error());
    if (!device.flush() || device.error() != QFileDevice::NoError) return discard(failure(path, device.errorString()));
  }
  if (::fsync(output.get()) != 0) return discard(failure(path, systemError(errno)));
  if (!output.close()) return discard(failure(path, systemError(errno)));
  if (::renameat(directory.get(), temporary.constData(), directory.get(), target.constData()) != 0)
    return discard(failure(path, systemError(errno)));
  return Result<void>::success();
}

}  // namespace

Result<void> write(const QString &path, const QByteArray &bytes) {
  return replace(path, {}, [&](QIODevice &device) -> Result<void> {
    qint64 written = 0;
    while (written < bytes.size()) {
      const qint64 n = device.write(bytes.constData() + written, bytes.size() - written);
      if (n <= 0) return failure(path, device.errorString());
      written += n;
    }
    return Result<void>::success();
  }, true);
}

Result<void> writeWith(const QString &path, const Producer &produce) { return replace(path, {}, produce, false); }

Result<void> writeVia(const QString &path, const QString &temporaryName, const Producer &produce) {
  if (temporaryName.isEmpty() || temporaryName.contains(QLatin1Char('/')) || temporaryName == QStringLiteral(".") ||
      temporaryName == QStringLiteral(".."))
    return failure(path, QStringLiteral("Not a plain temporary name"));
  return replace(path, temporaryName, produce, false);
}

Result<void> copy(const QString &source, const QString &path) {
  QFile input(source);
  if (!input.open(QIODevice::ReadOnly)) return failure(path, input.errorString());
  return replace(path, {}, [&](QIODevice &device) -> Result<void> {
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
      const qint64 n = input.read(chunk.data(), chunk.size());
      if (n < 0) return failure(path, input.errorString());
      if (n == 0) return Result<void>::success();
      if (device.write(chunk.constData(), n) != n) return failure(path, device.errorString());
    }
  }, false);
}

namespace {

// Syncs the regular file at `written` (a link there is refused, not followed);
// the reason when it cannot be.
std::optional<QString> syncWritten(const QByteArray &written) {
  const FileDescriptor file(::open(written.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (file.get() < 0) return systemError(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return systemError(errno);
  if (!S_ISREG(info.st_mode)) return QStringLiteral("Not a file");
  if (::fsync(file.get()) != 0) return systemError(errno);
  return std::nullopt;
}

}  // namespace

Result<void> commit(const QString &written, const QString &path) {
  const QByteArray from = QFile::encodeName(written);
  const auto discard = [&](const QString &reason) {
    ::unlink(from.constData());
    return failure(path, reason);
  };
  if (const auto unsynced = syncWritten(from)) return discard(*unsynced);
  if (::rename(from.constData(), QFile::encodeName(path).constData()) != 0) return discard(systemError(errno));
  return Result<void>::success();
}

Result<void> place(const QString &written, const QString &path) {
  const QByteArray from = QFile::encodeName(written);
  if (const auto unsynced = syncWritten(from)) return failure(path, *unsynced);
  if (::rename(from.constData(), QFile::encodeName(path).constData()) == 0) return Result<void>::success();
  if (errno != EXDEV) return failure(path, systemError(errno));
  if (auto copied = copy(written, path); !copied) return copied;
  ::unlink(from.constData());
  return Result<void>::success();
}

}  // namespace AtomicFile

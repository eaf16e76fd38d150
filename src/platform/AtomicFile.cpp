#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace AtomicFile {
namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

Failure failureOf(const QSaveFile &file, const QString &path) {
  const QString reason = file.errorString().isEmpty() ? QStringLiteral("Unknown error") : file.errorString();
  return Failure(QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

// Qt 6.4's commit() renames even when its own final flush failed, so every
// byte is flushed and synced (and each step checked) before committing.
Result<void> finish(QSaveFile &file, const QString &path) {
  if (!file.flush() || file.error() != QFileDevice::NoError) return failureOf(file, path);
  if (::fsync(file.handle()) != 0)
    return Failure(QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(path), systemError(errno)));
  if (!file.commit()) return failureOf(file, path);
  return Result<void>::success();
}

}  // namespace

Result<void> write(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return failureOf(file, path);
  qint64 written = 0;
  while (written < bytes.size()) {
    const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
    if (n <= 0) return failureOf(file, path);
    written += n;
  }
  return finish(file, path);
}

Result<void> writeWith(const QString &path, const Producer &produce) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return failureOf(file, path);
  if (auto produced = produce(file); !produced) {
    file.cancelWriting();
    return produced;
  }
  return finish(file, path);
}

Result<void> writeVia(const QString &path, const QString &temporaryName, const Producer &produce) {
  const QString folder = QFileInfo(path).absolutePath();
  QDir().mkpath(folder);
  const QString temporary = QDir(folder).filePath(temporaryName);
  const auto failed = [&](const QString &reason) {
    QFile::remove(temporary);
    return Failure(QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(path), reason));
  };
  QFile file(temporary);
  if (temporaryName.isEmpty() || temporaryName.contains(QLatin1Char('/')) ||
      !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return Failure(QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
  if (auto produced = produce(file); !produced) {
    file.close();
    QFile::remove(temporary);
    return produced;
  }
  if (!file.flush() || file.error() != QFileDevice::NoError) return failed(file.errorString());
  if (::fsync(file.handle()) != 0) return failed(systemError(errno));
  file.close();
  if (file.error() != QFileDevice::NoError) return failed(file.errorString());
  // rename() replaces an existing file in one step, or puts the new one there.
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
    return failed(systemError(errno));
  return Result<void>::success();
}

}  // namespace AtomicFile

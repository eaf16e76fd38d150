#include "ExportFolderVideoFileActions.h"

#include "desktop/GlimmoraPreferences.h"
#include "media/MediaBackend.h"
#include "media/MovieRemux.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "recording/VideoExportContainer.h"
#include "studio/export/StudioExportLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString exportText(const char *text) { return QCoreApplication::translate("StudioExport", text); }

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

Result<void> copyBeside(const QString &source, const QString &destination) {
  QFile input(source);
  if (!input.open(QIODevice::ReadOnly)) return Result<void>::failure(input.errorString());
  return AtomicFile::writeWith(destination, [&input](QIODevice &device) -> Result<void> {
    QByteArray chunk;
    while (!(chunk = input.read(qint64(1) << 20)).isEmpty())
      if (device.write(chunk) != chunk.size()) return Result<void>::failure(device.errorString());
    if (input.error() != QFileDevice::NoError) return Result<void>::failure(input.errorString());
    return Result<void>::success();
  });
}

// Whether two paths name one file (also through links or another spelling).
bool sameFile(const QString &a, const QString &b) {
  const QFileInfo first(a);
  const QFileInfo second(b);
  if (first.absoluteFilePath() == second.absoluteFilePath()) return true;
  const QString canonicalFirst = first.canonicalFilePath();
  return !canonicalFirst.isEmpty() && canonicalFirst == second.canonicalFilePath();
}

QString randomLetters(int count) {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString letters;
  for (int i = 0; i < count; ++i) letters += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(62)]);
  return letters;
}

// A new hidden file beside the final name, created exclusively: its path,
// and the descriptor open for writing it. The name keeps well within a file
// name's length.
Result<std::pair<QString, int>> createPartial(const QString &folder, const QString &name) {
  const QDir dir(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString path = dir.filePath(QLatin1Char('.') + name.left(64) +
                                      QLatin1String(ExportFolderVideoFileActions::kPartialMarker) + randomLetters(8));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return std::pair{path, fd};
    if (errno != EEXIST) return Failure(systemError(errno));
  }
  return Failure(exportText("No free temporary name."));
}

// Copies every byte of `source` into `output` and syncs it; a failure is the
// system's own reason ("No space left on device").
Result<void> copyInto(const QString &source, int output) {
  const FileDescriptor input(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
  if (input.get() < 0) return Failure(systemError(errno));
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  for (;;) {
    const ssize_t n = ::read(input.get(), chunk.data(), size_t(chunk.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failure(systemError(errno));
    if (n == 0) break;
    for (ssize_t written = 0; written < n;) {
      const ssize_t w = ::write(output, chunk.constData() + written, size_t(n - written));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return Failure(systemError(w < 0 ? errno : EIO));
      written += w;
    }
  }
  if (::fsync(output) != 0) return Failure(systemError(errno));
  return Result<void>::success();
}

// Writes the movie into the partial at `path` open as `file`, which it
// closes: a copy, or the packets re-wrapped into the container that
// `finalName` asks for.
Result<void> writePartial(const QString &source, const QString &path, FileDescriptor &file, const QString &finalName) {
  const auto wanted = videoExportContainer(QFileInfo(finalName).suffix());
  const auto have = videoExportContainer(QFileInfo(source).suffix());
  if (!wanted || !have || *wanted == *have) {
    Result<void> copied = copyInto(source, file.get());
    const bool closed = file.close();
    if (copied && !closed) return Failure(systemError(errno));
    return copied;
  }
  file.close();
  const auto backend = mediaBackend();
  if (!backend) return backend.error();
  if (auto remuxed = (*backend)->remux(source, finalName, path); !remuxed)
    return Failure(exportText("This recording could not be converted to %1: %2")
                       .arg(enumName(*wanted).toUpper(), remuxed.errorMessage()),
                   remuxed.errorMessage());
  const FileDescriptor written(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (written.get() < 0 || ::fsync(written.get()) != 0) return Failure(systemError(errno));
  return Result<void>::success();
}

enum class Placing { placed, taken, failed };

// Gives the whole movie at `from` the name `to` unless something has it: an
// exclusive rename; on a file system without one, a second name made
// exclusively; on one without those either, the name is created exclusively
// now that the movie is whole and the movie renamed onto it.
Placing place(const QByteArray &from, const QByteArray &to, int &error) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return Placing::placed;
  if (errno == EEXIST) return Placing::taken;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    error = errno;
    return Placing::failed;
  }
  if (::link(from.constData(), to.constData()) == 0) {
    ::unlink(from.constData());
    return Placing::placed;
  }
  if (errno == EEXIST) return Placing::taken;
  if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP) {
    error = errno;
    return Placing::failed;
  }
  const FileDescriptor reserved(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (reserved.get() < 0) {
    if (errno == EEXIST) return Placing::taken;
    error = errno;
    return Placing::failed;
  }
  if (::rename(from.constData(), to.constData()) == 0) return Placing::placed;
  error = errno;
  ::unlink(to.constData());
  return Placing::failed;
}

// Puts the whole movie at `partial` under the first free name of `name` in `folder`.
Result<QString> placeUnderFreeName(const QString &partial, const QString &folder, const QString &name) {
  const QDir dir(folder);
  const QFileInfo info(name);
  const QString base = info.completeBaseName();
  const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  const QByteArray from = QFile::encodeName(partial);
  auto attempt = [&](const QString &candidate, bool lookFirst) -> std::optional<Result<QString>> {
    // A taken name costs a look, not a failed rename, so that 10000 taken names stay quick.
    if (lookFirst && QFileInfo::exists(candidate)) return std::nullopt;
    int error = 0;
    switch (place(from, QFile::encodeName(candidate), error)) {
    case Placing::placed: return Result<QString>(candidate);
    case Placing::taken: return std::nullopt;
    case Placing::failed: return Result<QString>(Failure(systemError(error)));
    }
    return std::nullopt;
  };
  if (auto placed = attempt(dir.filePath(name), false)) return *placed;
  for (int n = 1; n <= 10000; ++n)
    if (auto placed = attempt(dir.filePath(QStringLiteral("%1 %2%3").arg(base).arg(n).arg(extension)), true))
      return *placed;
  const QString last = dir.filePath(
      QStringLiteral("%1 %2%3").arg(base, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), extension));
  if (auto placed = attempt(last, false)) return *placed;
  return Failure(exportText("No free name for \u201c%1\u201d in \u201c%2\u201d.").arg(name, folder));
}

Failure saveFailure(const QString &folder, const Failure &reason) {
  return Failure(exportText("I couldn\u2019t save the movie in \u201c%1\u201d: %2").arg(folder, reason.message),
                 reason.message);
}

}  // namespace

bool ExportFolderVideoFileActions::isPartialName(const QString &fileName) {
  static const QRegularExpression pattern(QStringLiteral("^\\..+") +
                                          QRegularExpression::escape(QLatin1String(kPartialMarker)) +
                                          QStringLiteral("[A-Za-z0-9]{8}$"));
  return pattern.match(fileName).hasMatch();
}

int ExportFolderVideoFileActions::sweepInterruptedSaves(const QString &folder, const QDateTime &startedAt) {
  const QDir dir(folder);
  const QStringList hidden = dir.entryList({QLatin1Char('*') + QLatin1String(kPartialMarker) + QLatin1Char('*')},
                                           QDir::Files | QDir::Hidden | QDir::System);
  const qint64 startedMs = startedAt.toMSecsSinceEpoch();
  int removed = 0;
  for (const QString &name : hidden) {
    if (!isPartialName(name)) continue;
    const QByteArray path = QFile::encodeName(dir.filePath(name));
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) continue;
    const qint64 changedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    if (changedMs >= startedMs) continue;
    if (::unlink(path.constData()) == 0) ++removed;
  }
  if (removed > 0) logLine(lcStudioExport, QStringLiteral("Removed %1 unfinished saves from %2").arg(removed).arg(folder));
  return removed;
}

Result<void> ExportFolderVideoFileActions::save(const QUrl &source, const QUrl &destination) {
  const QString from = QFileInfo(source.toLocalFile()).absoluteFilePath();
  const QString to = QFileInfo(destination.toLocalFile()).absoluteFilePath();
  if (sameFile(from, to)) return Result<void>::failure(exportText("A movie cannot be saved over itself."));
  if (!QFileInfo::exists(from)) return Result<void>::failure(exportText("The movie “%1” does not exist.").arg(from));
  const auto wanted = videoExportContainer(QFileInfo(to).suffix());
  const auto have = videoExportContainer(QFileInfo(from).suffix());
  if (wanted && have && *wanted != *have) {
    if (auto remuxed = MovieRemux::remux(from, to); !remuxed)
      return Failure(exportText("This recording could not be converted to %1.").arg(enumName(*wanted).toUpper()),
                     remuxed.errorMessage());
    return Result<void>::success();
  }
  return copyBeside(from, to);
}

QFuture<Result<QUrl>> ExportFolderVideoFileActions::saveToDefaultLocation(
    const QUrl &source, const std::optional<QString> &suggestedFileName) {
  const QString folder = GlimmoraPreferences::exportDirectory(m_defaults);
  return QtConcurrent::run(&m_copying,
                           [folder, source, suggestedFileName] { return saveInto(folder, source, suggestedFileName); });
}

Result<QUrl> ExportFolderVideoFileActions::saveInto(const QString &folder, const QUrl &source,
                                                    const std::optional<QString> &suggestedFileName) {
  auto failed = [&](Failure failure) {
    logWarning(lcStudioExport, QStringLiteral("Export failed after rendering: the movie was not saved in %1: %2")
                                   .arg(QDir::toNativeSeparators(folder), failure.message));
    return failure;
  };
  if (!QDir().mkpath(folder)) return failed(Failure(exportText("The folder “%1” could not be created.").arg(folder)));
  const QFileInfo sourceInfo(source.toLocalFile());
  if (!sourceInfo.exists())
    return failed(Failure(exportText("The movie “%1” does not exist.").arg(sourceInfo.absoluteFilePath())));
  const QString fallback = sourceInfo.completeBaseName() + QStringLiteral(".mov");
  const QString name = suggestedFileName && !suggestedFileName->isEmpty() ? *suggestedFileName : fallback;
  // A name read from elsewhere never reaches outside the folder.
  const QString bareName = AppPaths::isBareFileName(QFileInfo(name).fileName()) ? QFileInfo(name).fileName() : fallback;
  // Written whole under a hidden name first: no name of the folder ever holds
  // part of a movie, also when the application is killed part-way.
  const auto created = createPartial(folder, bareName);
  if (!created) return failed(saveFailure(folder, created.error()));
  const QString partial = created->first;
  FileDescriptor file(created->second);
  const auto discard = [&partial] { ::unlink(QFile::encodeName(partial).constData()); };
  if (auto written = writePartial(sourceInfo.absoluteFilePath(), partial, file, QDir(folder).filePath(bareName));
      !written) {
    discard();
    return failed(written.error().cause.isEmpty() ? saveFailure(folder, written.error()) : written.error());
  }
  auto placed = placeUnderFreeName(partial, folder, bareName);
  if (!placed) {
    discard();
    return failed(saveFailure(folder, placed.error()));
  }
  logLine(lcStudioExport, QStringLiteral("Export saved as %1").arg(QDir::toNativeSeparators(*placed)));
  return QUrl::fromLocalFile(*placed);
}

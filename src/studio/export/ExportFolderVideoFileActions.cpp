#include "ExportFolderVideoFileActions.h"

#include "desktop/GlimmoraPreferences.h"
#include "media/MovieRemux.h"
#include "platform/AtomicFile.h"
#include "recording/VideoExportContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

namespace {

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

bool createExclusively(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

}  // namespace

QString ExportFolderVideoFileActions::reserveUniqueFile(const QString &folder, const QString &name) {
  const QDir dir(folder);
  if (createExclusively(dir.filePath(name))) return dir.filePath(name);
  const QFileInfo info(name);
  const QString base = info.completeBaseName();
  const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  for (int n = 1; n <= 10000; ++n) {
    const QString candidate = dir.filePath(QStringLiteral("%1 %2%3").arg(base).arg(n).arg(extension));
    // A taken name costs a look, not a failed create, so that 10000 taken names stay quick.
    if (QFileInfo::exists(candidate)) continue;
    if (createExclusively(candidate)) return candidate;
  }
  const QString last = dir.filePath(QStringLiteral("%1 %2%3").arg(base, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), extension));
  return createExclusively(last) ? last : QString();
}

Result<void> ExportFolderVideoFileActions::save(const QUrl &source, const QUrl &destination) {
  const QString from = QFileInfo(source.toLocalFile()).absoluteFilePath();
  const QString to = QFileInfo(destination.toLocalFile()).absoluteFilePath();
  if (sameFile(from, to))
    return Result<void>::failure(QCoreApplication::translate("StudioExport", "A movie cannot be saved over itself."));
  if (!QFileInfo::exists(from))
    return Result<void>::failure(QCoreApplication::translate("StudioExport", "The movie “%1” does not exist.").arg(from));
  const auto wanted = videoExportContainer(QFileInfo(to).suffix());
  const auto have = videoExportContainer(QFileInfo(from).suffix());
  if (wanted && have && *wanted != *have) {
    if (auto remuxed = MovieRemux::remux(from, to); !remuxed)
      return Failure(QCoreApplication::translate("StudioExport", "This recording could not be converted to %1.")
                         .arg(enumName(*wanted).toUpper()),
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
  if (!QDir().mkpath(folder))
    return Failure(QCoreApplication::translate("StudioExport", "The folder “%1” could not be created.").arg(folder));
  const QFileInfo sourceInfo(source.toLocalFile());
  if (!sourceInfo.exists())
    return Failure(QCoreApplication::translate("StudioExport", "The movie “%1” does not exist.").arg(sourceInfo.absoluteFilePath()));
  const QString name = suggestedFileName && !suggestedFileName->isEmpty()
                           ? *suggestedFileName
                           : sourceInfo.completeBaseName() + QStringLiteral(".mov");
  // A name read from elsewhere never reaches outside the folder.
  const QString bareName = QFileInfo(name).fileName();
  const QString reserved = reserveUniqueFile(folder, bareName);
  if (reserved.isEmpty())
    return Failure(QCoreApplication::translate("StudioExport", "No free name for “%1” in “%2”.").arg(bareName, folder));
  if (auto saved = save(source, QUrl::fromLocalFile(reserved)); !saved) {
    QFile::remove(reserved);
    return saved.error();
  }
  return QUrl::fromLocalFile(reserved);
}

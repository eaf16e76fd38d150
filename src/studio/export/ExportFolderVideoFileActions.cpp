#include "ExportFolderVideoFileActions.h"

#include "capture/GlimmoraPreferences.h"
#include "capture/ScreenshotFileActions.h"
#include "media/MovieRemux.h"
#include "platform/AtomicFile.h"
#include "recording/VideoExportContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

}  // namespace

QFuture<Result<QUrl>> ExportFolderVideoFileActions::saveToDefaultLocation(
    const QUrl &source, const std::optional<QString> &suggestedFileName) {
  const QString folder = GlimmoraPreferences::exportDirectory(m_defaults);
  return QtConcurrent::run([folder, source, suggestedFileName] { return saveInto(folder, source, suggestedFileName); });
}

Result<QUrl> ExportFolderVideoFileActions::saveInto(const QString &folder, const QUrl &source,
                                                    const std::optional<QString> &suggestedFileName) {
  if (!QDir().mkpath(folder))
    return Failure(QCoreApplication::translate("StudioExport", "The folder “%1” could not be created.").arg(folder));
  const QFileInfo sourceInfo(source.toLocalFile());
  const QString name = suggestedFileName && !suggestedFileName->isEmpty()
                           ? *suggestedFileName
                           : sourceInfo.completeBaseName() + QStringLiteral(".mov");
  // A name read from elsewhere never reaches outside the folder.
  const QString bareName = QFileInfo(name).fileName();
  const QUrl destination = ScreenshotFileActions::uniqueDestinationURL(bareName, folder);
  const QString target = destination.toLocalFile();
  if (QFileInfo(target).absoluteFilePath() == sourceInfo.absoluteFilePath())
    return Failure(QCoreApplication::translate("StudioExport", "A movie cannot be saved over itself."));
  const auto wanted = videoExportContainer(QFileInfo(target).suffix());
  const auto have = videoExportContainer(sourceInfo.suffix());
  if (wanted && have && *wanted != *have) {
    if (auto remuxed = MovieRemux::remux(sourceInfo.absoluteFilePath(), target); !remuxed)
      return Failure(QCoreApplication::translate("StudioExport", "This recording could not be converted to %1.")
                         .arg(enumName(*wanted).toUpper()),
                     remuxed.errorMessage());
    return destination;
  }
  if (auto copied = copyBeside(sourceInfo.absoluteFilePath(), target); !copied) return copied.error();
  return destination;
}

#include "UnavailableAudioExporter.h"

#include <QCoreApplication>

QString UnavailableAudioExporter::message() {
  return QCoreApplication::translate("StudioExport", "Audio export is not available in this version of Glimmora.");
}

QFuture<Result<QUrl>> UnavailableAudioExporter::exportAudio(const Configuration &, Progress,
                                                            std::shared_ptr<CancelFlag>) {
  return QtFuture::makeReadyFuture(Result<QUrl>(Failure(ExportError::writerFailed, message())));
}

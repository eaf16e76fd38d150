#include "UnavailableStudioExporter.h"

#include <QCoreApplication>


QString UnavailableStudioExporter::message() {
  return QCoreApplication::translate("StudioExport", "Movie export is not available in this version of Glimmora.");
}

QFuture<Result<QUrl>> UnavailableStudioExporter::exportMovie(const Configuration &, Progress,
                                                             std::shared_ptr<CancelFlag>) {
  return QtFuture::makeReadyFuture(Result<QUrl>(Failure(ExportError::writerFailed, message())));
}

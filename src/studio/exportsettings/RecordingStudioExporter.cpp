#include "RecordingStudioExporter.h"

#include <QCoreApplication>

QString RecordingStudioExporter::description(ExportError error) {
  switch (error) {
  case ExportError::writerFailed: return QCoreApplication::translate("StudioExport", "Writing the exported video failed.");
  case ExportError::noVideoTrack: return QCoreApplication::translate("StudioExport", "The recording has no video track.");
  case ExportError::cancelled: return QCoreApplication::translate("StudioExport", "Export cancelled.");
  case ExportError::invalidTrimRange: return QCoreApplication::translate("StudioExport", "Choose a longer trim range.");
  }
  return {};
}

Failure RecordingStudioExporter::failure(ExportError error, const std::optional<QString> &underlying) {
  if (error == ExportError::writerFailed && underlying && !underlying->isEmpty())
    return Failure(error, *underlying, *underlying);
  return Failure(error, description(error));
}

bool RecordingStudioExporter::isCancellation(const Failure &failure) {
  return failure.kind<ExportError>() == ExportError::cancelled;
}

#include "RecordingAudioExporter.h"

#include <QCoreApplication>

QString RecordingAudioExporter::description(ExportError error) {
  switch (error) {
  case ExportError::writerFailed: return QCoreApplication::translate("StudioExport", "Writing the exported audio failed.");
  case ExportError::noAudioTrack: return QCoreApplication::translate("StudioExport", "This recording has no audio to export.");
  case ExportError::cancelled: return QCoreApplication::translate("StudioExport", "Export cancelled.");
  case ExportError::invalidTrimRange: return QCoreApplication::translate("StudioExport", "Choose a longer trim range.");
  }
  return {};
}

Failure RecordingAudioExporter::failure(ExportError error, const std::optional<QString> &underlying) {
  if (error == ExportError::writerFailed && underlying && !underlying->isEmpty())
    return Failure(error, *underlying, *underlying);
  return Failure(error, description(error));
}

bool RecordingAudioExporter::isCancellation(const Failure &failure) {
  return failure.kind<ExportError>() == ExportError::cancelled;
}

#include "StudioModelExport.h"

#include "studio/export/RecordingExportNotifier.h"
#include "studio/model/RecordingStudioModel.h"

StudioModelExport::StudioModelExport(RecordingStudioModel &model, RecordingExportNotifier &notifier, QObject *parent)
    : StudioExportController(parent), m_model(model), m_notifier(notifier) {
  connect(&model, &RecordingStudioModel::isLoadedChanged, this, &StudioExportController::changed);
  connect(&model, &RecordingStudioModel::exportSettingsChanged, this, &StudioExportController::changed);
  connect(&model, &RecordingStudioModel::exportStateChanged, this, &StudioExportController::changed);
}

bool StudioModelExport::isLoaded() const { return m_model.isLoaded(); }

VideoCompressionSettings StudioModelExport::exportSettings() const { return m_model.exportSettings(); }

StudioExportController::State StudioModelExport::exportState() const {
  const RecordingStudioExportState &state = m_model.exportState();
  switch (state.kind) {
  case RecordingStudioExportState::Kind::idle: return State::idle();
  case RecordingStudioExportState::Kind::exporting: return State::exporting(state.progress);
  case RecordingStudioExportState::Kind::finished: return State::finished(state.url);
  case RecordingStudioExportState::Kind::failed: return State::failed(state.message);
  }
  return State::idle();
}

void StudioModelExport::exportWith(const VideoCompressionSettings &settings) { m_model.exportWith(settings); }

void StudioModelExport::cancelExport() { m_model.cancelExport(); }

void StudioModelExport::reveal(const QUrl &file) { m_notifier.reveal(file.toLocalFile()); }

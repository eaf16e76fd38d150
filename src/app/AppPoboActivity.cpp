#include "AppPoboActivity.h"

#include "app/AppStudioExport.h"
#include "capture/widgets/CaptureCountdownPresenter.h"
#include "library/CaptureLibraryIndex.h"
#include "mascot/PoboObservation.h"
#include "mascot/PoboPresence.h"
#include "recording/ScreenRecordingManager.h"

AppPoboActivity::AppPoboActivity(ScreenRecordingManager &recorder, const CaptureCountdownPresenter &countdown,
                                 const AppStudioExport &exports, CaptureLibraryIndex &index)
    : m_recorder(recorder), m_countdown(countdown), m_exports(exports), m_index(index),
      m_processes(std::make_unique<PoboPresence::ProcessTable>()) {}

AppPoboActivity::~AppPoboActivity() = default;

bool AppPoboActivity::recordingOn() const {
  const ScreenRecordingState state = m_recorder.state();
  return state == ScreenRecordingState::recording || state == ScreenRecordingState::paused;
}

bool AppPoboActivity::recordingPaused() const { return m_recorder.state() == ScreenRecordingState::paused; }

double AppPoboActivity::recordedSeconds() const { return m_recorder.elapsedTime(); }

void AppPoboActivity::watchRecording(PoboObservation &watch) const {
  watch.watch(&m_recorder, &ScreenRecordingManager::stateChanged);
}

bool AppPoboActivity::captureToolRunning() const { return m_processes->isProcessRunning(PoboPresence::kScreenCaptureTool); }

bool AppPoboActivity::countdownRunning() const { return m_countdown.isRunning(); }

// The mascot wears its export chip while a video is exported.
double AppPoboActivity::exportProgress() const { return m_exports.runningExportProgress(); }

// The mascot wears its reading chip while the index reads new captures.
int AppPoboActivity::readingCount() const { return m_index.readingCount(); }

void AppPoboActivity::watchReadingCount(PoboObservation &watch) const {
  watch.watch(&m_index, &CaptureLibraryIndex::countsChanged);
}

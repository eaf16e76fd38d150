#include "AppRecordingTargetActions.h"

#include "app/AppRecording.h"
#include "app/GlimmoraApp.h"
#include "capture/CaptureCoordinator.h"
#include "recording/RecordingBarPresenter.h"

void AppRecordingTargetActions::recordFullscreen(quint32 displayID) { m_app.capture().recordFullscreen(displayID); }

void AppRecordingTargetActions::recordWindow(quint32 windowID) { m_app.capture().recordWindow(windowID); }

void AppRecordingTargetActions::closeTeleprompter() { m_app.recording().bar().closeTeleprompter(); }

#include "AppRecordingTargetActions.h"

#include "app/AppRecording.h"
#include "app/GlimmoraApp.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingStarter.h"

void AppRecordingTargetActions::recordFullscreen(quint32 displayID) { m_app.recording().starter().recordFullscreen(displayID); }

void AppRecordingTargetActions::recordWindow(quint32 windowID) { m_app.recording().starter().recordWindow(windowID); }

void AppRecordingTargetActions::closeTeleprompter() { m_app.recording().bar().closeTeleprompter(); }

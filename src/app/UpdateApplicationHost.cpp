#include "UpdateApplicationHost.h"

#include "app/AppLog.h"
#include "app/AppRecording.h"
#include "app/GlimmoraApp.h"
#include "app/AppStudioExport.h"
#include "recording/StudioProjectRegistry.h"
#include "platform/Relauncher.h"
#include "recording/ScreenRecordingManager.h"
#include "ui/EditorCloseGuard.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QWidget>

RelaunchHold UpdateApplicationHost::relaunchHold() const {
  if (m_application.recording().recorder().state() != ScreenRecordingState::idle) return RelaunchHold::recording;
  for (const EditorCloseGuard *guard : EditorCloseGuard::attachedGuards())
    if (guard->attachedWindow() && guard->attachedWindow()->isWindowModified()) return RelaunchHold::unsavedEditor;
  if (m_studioProjects.unsavedProjectCount() > 0) return RelaunchHold::unsavedEditor;
  // The running exports' progress: strictly between 0 and 1 while one runs.
  const double exportProgress = m_exports.runningExportProgress();
  if (exportProgress > 0 && exportProgress < 1) return RelaunchHold::exporting;
  return RelaunchHold::none;
}

void UpdateApplicationHost::quitAndRelaunch(std::function<void(bool)> answer) {
  m_application.requestQuit([answer = std::move(answer)](bool quitting) {
    // The new version starts quietly, as at login: the user was busy with
    // something else, and the window about the update is what they see.
    if (quitting &&
        !Relauncher::relaunchAfterExit(QCoreApplication::applicationFilePath(), {QStringLiteral("--autostart")}))
      logLine(lcApp, QStringLiteral("Glimmora could not arrange its start after the update; start it again by hand."));
    answer(quitting);
  });
}

void UpdateApplicationHost::openPage(const QUrl &url) { QDesktopServices::openUrl(url); }

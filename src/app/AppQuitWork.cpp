#include "AppQuitWork.h"

#include "capture/ScreenshotHistoryStore.h"
#include "recording/StudioProjectRegistry.h"
#include "shelf/CaptureShelf.h"
#include "ui/FailureAlert.h"

#include <QCoreApplication>

namespace {
QString quitWorkTr(const char *text) { return QCoreApplication::translate("AppDelegate", text); }
}  // namespace

void AppQuitWork::flushDrafts() {
  // One alert names every project whose unsaved edits could not be kept.
  const QStringList failed = m_projects.flushDrafts();
  if (failed.isEmpty()) return;
  FailureAlert::present(quitWorkTr("The unsaved edits of a recording project could not be kept"),
                        Failure(quitWorkTr("Not kept: ") + failed.join(QStringLiteral(", ")) + QStringLiteral(".")),
                        quitWorkTr("Save the project in the Studio before quitting to keep its edits."));
}

int AppQuitWork::unsavedProjectCount() const { return m_projects.unsavedProjectCount(); }

int AppQuitWork::unsavedCaptureCount() const { return int(m_shelf.unsavedItems().size()); }

ScreenRecordingState AppQuitWork::recordingState() const { return m_recorder.state(); }

void AppQuitWork::importRecording(const RecordingSession &session) { m_history.importRecordingSession(session.directoryURL); }

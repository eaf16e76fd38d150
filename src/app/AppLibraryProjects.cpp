#include "AppLibraryProjects.h"

#include "app/AppRecording.h"
#include "app/AppStudioExport.h"
#include "app/GlimmoraApp.h"
#include "platform/FutureContinuation.h"
#include "recording/RecordingProjectStore.h"
#include "recording/RecordingSession.h"
#include "recording/ScreenRecordingManager.h"
#include "recording/StudioProjectRegistry.h"
#include "studio/export/RecordingDeliverable.h"

std::optional<QString> AppLibraryProjects::activeRecordingFolder() const {
  const auto folder = m_app.recording().recorder().activeSessionDirectoryURL();
  return folder ? std::optional(folder->toLocalFile()) : std::nullopt;
}

void AppLibraryProjects::flushDrafts() { m_app.studioProjects().flushDrafts(); }

void AppLibraryProjects::resolveMovie(const QUrl &movie, std::function<void(Result<QUrl>)> done) {
  RecordingDeliverable &deliverable = m_app.studioExport().deliverable();
  FutureContinuation::whenReady(deliverable.resolve(movie), &deliverable,
                                [done = std::move(done)](const Result<QUrl> &resolved) { done(resolved); });
}

Result<void> AppLibraryProjects::setDisplayName(const RecordingSession &session, const QString &name) {
  return session.updateProjectMetadata([&name](RecordingProjectMetadata &metadata) { metadata.displayName = name; });
}

void AppLibraryProjects::reloadProjects() { m_app.recording().projects().reload(); }

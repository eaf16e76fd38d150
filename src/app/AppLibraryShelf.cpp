#include "AppLibraryShelf.h"

#include "app/GlimmoraApp.h"
#include "recording/RecordingSession.h"
#include "shelf/CaptureShelf.h"

void AppLibraryShelf::dismissVideo(const QUrl &target) { m_app.shelf().dismissVideo(target); }

void AppLibraryShelf::dismissRecording(const RecordingSession &session) {
  m_app.shelf().dismissRecordingSession(session.directoryURL);
}

void AppLibraryShelf::dismissImage(const QUrl &file) { m_app.shelf().dismissImage(file); }

#include "AppShelfHistory.h"

#include "app/GlimmoraApp.h"
#include "app/WindowOpener.h"
#include "capture/ScreenshotHistoryStore.h"

AppShelfHistory::AppShelfHistory(ScreenshotHistoryStore &history, RecordingProjectStore &projects, const GlimmoraApp &app)
    : CaptureShelfHistory(history, projects), m_history(history), m_app(app) {}

bool AppShelfHistory::isEditing(const QUrl &file) const {
  const WindowOpener &windows = m_app.windows();
  return windows.window(GlimmoraApp::kAnnotationScene, file) ||
         windows.window(GlimmoraApp::kStudioScene, m_history.editorURL(file));
}

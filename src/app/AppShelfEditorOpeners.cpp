#include "AppShelfEditorOpeners.h"

#include "app/GlimmoraApp.h"
#include "app/WindowOpener.h"

void AppShelfEditorOpeners::annotate(const QUrl &file) {
  m_app.windows().openInTurns(GlimmoraApp::kAnnotationScene, file);
}

void AppShelfEditorOpeners::editVideo(const QUrl &movie) { m_app.openInStudio(movie); }

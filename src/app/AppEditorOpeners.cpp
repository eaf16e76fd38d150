#include "AppEditorOpeners.h"

#include "app/GlimmoraApp.h"
#include "app/WindowOpener.h"

void AppEditorOpeners::annotate(const QUrl &image) { m_app.windows().openInTurns(GlimmoraApp::kAnnotationScene, image); }

void AppEditorOpeners::editVideo(const QUrl &projectOrMovie) { m_app.openInStudio(projectOrMovie); }

void AppEditorOpeners::openImages(const QList<QUrl> &images) { m_app.openFiles(images); }

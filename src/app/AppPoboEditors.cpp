#include "AppPoboEditors.h"

#include "app/GlimmoraApp.h"
#include "app/WindowOpener.h"

void AppPoboEditors::annotate(const QUrl &image) { m_app.windows().openInTurns(GlimmoraApp::kAnnotationScene, image); }

void AppPoboEditors::editVideo(const QUrl &projectOrMovie) { m_app.openInStudio(projectOrMovie); }

void AppPoboEditors::openImages(const QList<QUrl> &images) { m_app.openFiles(images); }

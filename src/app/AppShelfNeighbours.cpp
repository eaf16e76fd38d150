#include "AppShelfNeighbours.h"

#include "app/GlimmoraApp.h"
#include "shelf/widgets/CaptureShelfPresenter.h"
#include "shelf/widgets/PinnedScreenshotPresenter.h"
#include "shelf/widgets/QuickLookPreviewPresenter.h"
#include "shelf/widgets/ShelfEditorOpeners.h"

#include <QTimer>

void AppShelfNeighbours::showQuickLook(const QUrl &file) { m_app.quickLook().show(file); }

void AppShelfNeighbours::dismissQuickLook() { m_app.quickLook().dismiss(); }

std::optional<QUrl> AppShelfNeighbours::quickLookURL() const { return m_app.quickLook().previewURL(); }

bool AppShelfNeighbours::isQuickLookVisible() const { return m_app.quickLook().isVisible(); }

void AppShelfNeighbours::pin(const QUrl &file) { m_app.pins().pin(file); }

void AppShelfNeighbours::closePanelIfEmpty() { m_app.shelfPresenter().closeIfEmpty(); }

// An editor is a window's worth of work: it opens in a turn of its own, after
// the card and the notice of the capture that asked for it have been handled.
void AppShelfNeighbours::openAnnotation(const QUrl &file) {
  CaptureShelfPresenter &presenter = m_app.shelfPresenter();
  QTimer::singleShot(0, &presenter, [&presenter, file] { presenter.editors().annotate(file); });
}

void AppShelfNeighbours::openVideoEditor(const QUrl &movie) {
  CaptureShelfPresenter &presenter = m_app.shelfPresenter();
  QTimer::singleShot(0, &presenter, [&presenter, movie] { presenter.editors().editVideo(movie); });
}

#include "AppCaptureShelf.h"

#include "app/GlimmoraApp.h"
#include "shelf/CaptureShelf.h"
#include "shelf/widgets/CaptureShelfPresenter.h"

void AppCaptureShelf::placeShelf(std::optional<quint32> displayID) {
  CaptureShelfPresenter &presenter = m_app.shelfPresenter();
  presenter.targetDisplayID = displayID;
  presenter.applyPlacement();
}

void AppCaptureShelf::addToShelf(const QUrl &stored) { m_app.shelf().add(stored); }

void AppCaptureShelf::showShelf(std::optional<quint32> displayID) { m_app.shelfPresenter().show(displayID); }

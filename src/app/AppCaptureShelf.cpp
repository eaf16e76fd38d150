#include "AppCaptureShelf.h"

#include "app/GlimmoraApp.h"
#include "shelf/widgets/CaptureShelfPresenter.h"

void AppCaptureShelf::placeShelf(std::optional<quint32> displayID) {
  CaptureShelfPresenter &presenter = m_app.shelfPresenter();
  presenter.targetDisplayID = displayID;
  presenter.applyPlacement();
}


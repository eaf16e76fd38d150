#include "CaptureShelf.h"

#include "capture/AfterCaptureActions.h"

CaptureShelf &CaptureShelf::shared() {
  static CaptureShelf *instance = new CaptureShelf;
  return *instance;
}

void CaptureShelf::add(const QUrl &url) {
  auto &presenter = CaptureShelfPresenter::shared();
  if (AfterCaptureActions::isEnabled(AfterCaptureAction::annotate, AfterCaptureType::screenshot) && presenter.onAnnotate)
    presenter.onAnnotate(url);
}

void CaptureShelf::addVideo(const QUrl &url) {
  auto &presenter = CaptureShelfPresenter::shared();
  if (AfterCaptureActions::isEnabled(AfterCaptureAction::openVideoEditor, AfterCaptureType::recording) &&
      presenter.onEditVideo)
    presenter.onEditVideo(url);
}

void CaptureShelf::dismissVideo(const QUrl &) {}

void CaptureShelf::show(const QUrl &, PreviewMediaKind) {}

CaptureShelfPresenter &CaptureShelfPresenter::shared() {
  static CaptureShelfPresenter *instance = new CaptureShelfPresenter;
  return *instance;
}

void CaptureShelfPresenter::show(std::optional<quint32> displayID) { targetDisplayID = displayID; }

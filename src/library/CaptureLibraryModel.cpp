#include "CaptureLibraryModel.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

CaptureLibraryModel &CaptureLibraryModel::shared() {
  static CaptureLibraryModel *instance = new CaptureLibraryModel;
  return *instance;
}

CaptureLibraryModel::CaptureLibraryModel() {
  activateApplication = [] {
    if (QWidget *window = QApplication::activeWindow()) {
      window->raise();
      window->activateWindow();
    }
  };
}

void CaptureLibraryModel::installOpener(std::function<void()> opener) {
  m_openWindow = std::move(opener);
  if (m_pendingOpen && m_openWindow) {
    m_pendingOpen = false;
    QTimer::singleShot(0, this, [this] {
      if (m_openWindow) m_openWindow();
    });
  }
}

void CaptureLibraryModel::show(std::optional<CaptureLibraryFilter> filter) {
  if (filter) {
    m_scope = *filter;
    m_searchText.clear();
  }
  if (m_openWindow) {
    m_openWindow();
    if (activateApplication) activateApplication();
  } else {
    m_pendingOpen = true;
  }
}

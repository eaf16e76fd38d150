#include "CaptureCoordinator.h"

CaptureCoordinator &CaptureCoordinator::shared() {
  static CaptureCoordinator *instance = new CaptureCoordinator;
  return *instance;
}

void CaptureCoordinator::setOnShowPreview(PreviewHandler handler) {
  m_onShowPreview = std::move(handler);
  Q_EMIT onShowPreviewChanged();
}

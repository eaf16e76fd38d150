#include "CaptureLibraryView.h"

CaptureLibraryView::CaptureLibraryView(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CaptureLibraryView"));
}

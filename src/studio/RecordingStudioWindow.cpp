#include "RecordingStudioWindow.h"

RecordingStudioWindow::RecordingStudioWindow(const QUrl &url, QWidget *parent) : QWidget(parent), m_url(url) {
  setObjectName(QStringLiteral("RecordingStudioWindow"));
}

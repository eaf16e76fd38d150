#include "AnnotationEditorWindow.h"

AnnotationEditorWindow::AnnotationEditorWindow(const QUrl &url, QWidget *parent) : QWidget(parent), m_url(url) {
  setObjectName(QStringLiteral("AnnotationEditorWindow"));
}

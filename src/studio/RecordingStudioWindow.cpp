#include "RecordingStudioWindow.h"

#include "studio/RecordingStudioLookInspector.h"
#include "studio/look/RecordingStudioLookModel.h"
#include "studio/look/RecordingStudioStylePresetStore.h"

#include <QHBoxLayout>

RecordingStudioWindow::RecordingStudioWindow(const QUrl &url, QWidget *parent)
    : QWidget(parent), m_url(url), m_lookModel(new RecordingStudioLookModel(this)) {
  setObjectName(QStringLiteral("RecordingStudioWindow"));
  m_lookInspector = new RecordingStudioLookInspector(*m_lookModel, RecordingStudioStylePresetStore::shared());
  m_lookInspector->setFixedWidth(300);
  auto *columns = new QHBoxLayout(this);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->addStretch(1);
  columns->addWidget(m_lookInspector);
}

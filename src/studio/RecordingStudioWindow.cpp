#include "RecordingStudioWindow.h"

#include "studio/RecordingStudioLookInspector.h"
#include "studio/StudioActionFooter.h"
#include "studio/export/StudioProjectExport.h"
#include "studio/look/RecordingStudioLookModel.h"
#include "studio/look/RecordingStudioStylePresetStore.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

RecordingStudioWindow::RecordingStudioWindow(const QUrl &url, const StudioExportServices &exportServices, QWidget *parent)
    : QWidget(parent), m_url(url), m_lookModel(new RecordingStudioLookModel(this)),
      m_export(new StudioProjectExport(url, exportServices, this)) {
  setObjectName(QStringLiteral("RecordingStudioWindow"));
  m_lookInspector = new RecordingStudioLookInspector(*m_lookModel, RecordingStudioStylePresetStore::shared());
  m_lookInspector->setFixedWidth(300);
  // The window's footer: the export capsule, without the status line.
  m_footer = new StudioActionFooter(*m_export, exportServices.defaults, false);
  auto *stage = new QVBoxLayout;
  stage->setContentsMargins(0, 0, 0, 0);
  stage->addStretch(1);
  stage->addWidget(m_footer);
  auto *columns = new QHBoxLayout(this);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->addLayout(stage, 1);
  columns->addWidget(m_lookInspector);
}

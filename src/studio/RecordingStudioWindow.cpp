#include "RecordingStudioWindow.h"

#include "studio/RecordingStudioLookInspector.h"
#include "studio/StudioActionFooter.h"
#include "studio/StudioModelExport.h"
#include "studio/StudioPlayerView.h"
#include "studio/look/RecordingStudioLookModel.h"
#include "studio/model/RecordingStudioModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

RecordingStudioWindow::RecordingStudioWindow(const QUrl &url, const RecordingStudioServices &services, QWidget *parent)
    : QWidget(parent), m_url(url), m_model(new RecordingStudioModel(url, services, this)),
      m_export(new StudioModelExport(*m_model, services.notifier, this)) {
  setObjectName(QStringLiteral("RecordingStudioWindow"));
  m_lookInspector = new RecordingStudioLookInspector(m_model->lookModel(), services.presetStore);
  m_lookInspector->setFixedWidth(300);
  m_playerView = new StudioPlayerView(m_model->player());
  m_message = new QLabel;
  m_message->setTextFormat(Qt::PlainText);
  m_message->setWordWrap(true);
  m_message->setAlignment(Qt::AlignCenter);
  auto *stageHost = new QWidget;
  m_stage = new QStackedLayout(stageHost);
  m_stage->addWidget(m_message);
  m_stage->addWidget(m_playerView);
  // The window's footer: the export capsule, without the status line.
  m_footer = new StudioActionFooter(*m_export, services.defaults, false);
  auto *stage = new QVBoxLayout;
  stage->setContentsMargins(0, 0, 0, 0);
  stage->addWidget(stageHost, 1);
  stage->addWidget(m_footer);
  auto *columns = new QHBoxLayout(this);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->addLayout(stage, 1);
  columns->addWidget(m_lookInspector);
  connect(m_model, &RecordingStudioModel::isLoadedChanged, this, &RecordingStudioWindow::showState);
  connect(m_model, &RecordingStudioModel::loadErrorChanged, this, &RecordingStudioWindow::showState);
  showState();
  m_model->load();
}

RecordingStudioWindow::~RecordingStudioWindow() { m_model->teardown(); }

RecordingStudioLookModel &RecordingStudioWindow::lookModel() const { return m_model->lookModel(); }

void RecordingStudioWindow::showState() {
  if (m_model->isLoaded()) {
    m_stage->setCurrentWidget(m_playerView);
    return;
  }
  m_message->setText(m_model->loadError().value_or(tr("Opening the recording…")));
  m_stage->setCurrentWidget(m_message);
}

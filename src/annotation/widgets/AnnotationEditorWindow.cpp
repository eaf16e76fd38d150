#include "AnnotationEditorWindow.h"

#include "annotation/AnnotationEditorModel.h"
#include "annotation/widgets/AnnotationCanvas.h"
#include "annotation/widgets/AnnotationKeyCommandHandler.h"
#include "capture/PreviewWindowCaptureExclusion.h"

#include <QPointer>
#include <QVBoxLayout>

AnnotationEditorWindow::AnnotationEditorWindow(const QUrl &url, QWidget *parent)
    : QWidget(parent), m_url(url), m_model(std::make_unique<AnnotationEditorModel>()) {
  setObjectName(QStringLiteral("AnnotationEditorWindow"));
  PreviewWindowCaptureExclusion::shared().registerWindow(this);
  QPointer<AnnotationEditorWindow> self(this);
  // Dismissed after the opener has shown the window, never inside this constructor.
  m_model->load(url, [self] {
    QMetaObject::invokeMethod(
        self, [self] { if (self) self->close(); }, Qt::QueuedConnection);
  });
  m_canvas = new AnnotationCanvas(*m_model, {}, this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_canvas);
  AnnotationKeyCommandHandler::Callbacks keys;
  keys.isEnabled = [this] { return !m_model->isCommitting(); };
  keys.isCropping = [this] { return m_model->isCropping(); };
  keys.onCommand = [this](AnnotationKeyCommands::Command command) { runCommand(int(command)); };
  keys.onSelectTool = [this](Engine::AnnotationTool tool) { m_model->selectTool(tool); };
  m_keys = new AnnotationKeyCommandHandler(*this, std::move(keys));
}

AnnotationEditorWindow::~AnnotationEditorWindow() {
  delete m_canvas;
  m_model->releaseEditorResources();
}

void AnnotationEditorWindow::save() { (void)m_model->commitEdits(); }

void AnnotationEditorWindow::runCommand(int value) {
  using AnnotationKeyCommands::Command;
  switch (Command(value)) {
  case Command::remove: m_model->deleteSelectedAnnotation(); break;
  case Command::save: save(); break;
  case Command::undo: m_model->undo(); break;
  case Command::redo: m_model->redo(); break;
  case Command::selectAll: m_model->selectAllAnnotations(); break;
  case Command::zoomIn: m_model->zoomIn(); break;
  case Command::zoomOut: m_model->zoomOut(); break;
  case Command::fitCanvas: m_model->fitCanvas(); break;
  case Command::actualSize: m_model->setZoomPercent(100); break;
  case Command::toggleCrop:
    if (m_model->isCropping())
      m_model->cancelCrop();
    else
      m_model->beginCropping();
    break;
  case Command::applyCrop: m_model->applyCrop(); break;
  case Command::cancelCrop: m_model->cancelCrop(); break;
  }
}

#include "RecordingStudioLookInspector.h"

#include "studio/RecordingStudioStyleStrip.h"
#include "studio/StudioCameraLayoutPicker.h"
#include "studio/look/RecordingStudioLookModel.h"

#include <QVBoxLayout>

RecordingStudioLookInspector::RecordingStudioLookInspector(RecordingStudioLookModel &model,
                                                           RecordingStudioStylePresetStore &presetStore,
                                                           QWidget *parent)
    : QWidget(parent), m_model(model), m_strip(new RecordingStudioStyleStrip(model, presetStore)) {
  // The style's own layout: slider drags land at once, clicks too (no undo step).
  m_picker = new StudioCameraLayoutPicker(model, model.style().camera.layout,
                                          [this](const RecordingCameraLayout &layout, bool) {
                                            RecordingStudioStyle style = m_model.style();
                                            style.camera.layout = layout;
                                            m_model.setStyle(style);
                                          });
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(14, 14, 14, 14);
  stack->setSpacing(16);
  stack->addWidget(m_strip);
  stack->addWidget(m_picker);
  stack->addStretch(1);
  const auto follow = [this] {
    m_picker->setCameraLayout(m_model.style().camera.layout);
    m_picker->setVisible(m_model.hasCameraVideo());
  };
  connect(&m_model, &RecordingStudioLookModel::styleChanged, this, follow);
  connect(&m_model, &RecordingStudioLookModel::recordingChanged, this, follow);
  follow();
}

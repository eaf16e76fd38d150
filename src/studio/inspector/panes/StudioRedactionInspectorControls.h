#pragma once

#include "studio/inspector/panes/StudioPaneControls.h"
#include "studio/lanes/RecordingRedaction.h"

#include <QWidget>

class InspectorSegmented;
class RecordingStudioModel;

// The body of a pixelate or blur box's page: its style, strength, corners
// and fades. Every control edits a copy of the box through the model under
// its own undo name, so a burst of slider movement is one undo step; the
// pane follows the box as the model stores it (clamped, undone).
class StudioRedactionInspectorControls final : public QWidget {
  Q_OBJECT
public:
  StudioRedactionInspectorControls(RecordingStudioModel &model, const RecordingRedaction &redaction,
                                   QWidget *parent = nullptr);

  [[nodiscard]] const RecordingRedaction &redaction() const { return m_sliders.item(); }
  [[nodiscard]] InspectorSegmented *styleSwitch() const { return m_style; }

private:
  void follow();

  RecordingStudioModel &m_model;
  StudioPaneControls::Sliders<RecordingRedaction> m_sliders;
  InspectorSegmented *m_style;
};

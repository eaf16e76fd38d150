#pragma once

#include "studio/inspector/panes/StudioPaneControls.h"
#include "studio/lanes/RecordingImageOverlay.h"

#include <QWidget>

class RecordingStudioModel;

// The body of an image overlay's page: size, opacity, rotation, corners,
// shadow and fades as sliders. Each edits a copy of the overlay through the
// model under its own undo name; the pane follows the overlay as stored.
class StudioImageInspectorControls final : public QWidget {
  Q_OBJECT
public:
  StudioImageInspectorControls(RecordingStudioModel &model, const RecordingImageOverlay &image,
                               QWidget *parent = nullptr);

  [[nodiscard]] const RecordingImageOverlay &image() const { return m_sliders.item(); }

private:
  void follow();

  RecordingStudioModel &m_model;
  StudioPaneControls::Sliders<RecordingImageOverlay> m_sliders;
};

#pragma once

#include <QWidget>

class RecordingStudioLookModel;
class RecordingStudioStylePresetStore;
class RecordingStudioStyleStrip;
class StudioCameraLayoutPicker;

// The top of the Studio inspector's look page: the saved styles, then, for
// recordings with a camera, the camera layout of the recording's style.
class RecordingStudioLookInspector final : public QWidget {
  Q_OBJECT
public:
  RecordingStudioLookInspector(RecordingStudioLookModel &model, RecordingStudioStylePresetStore &presetStore,
                               QWidget *parent = nullptr);

  [[nodiscard]] RecordingStudioStyleStrip *styleStrip() const { return m_strip; }
  [[nodiscard]] StudioCameraLayoutPicker *cameraLayoutPicker() const { return m_picker; }

private:
  RecordingStudioLookModel &m_model;
  RecordingStudioStyleStrip *m_strip;
  StudioCameraLayoutPicker *m_picker;
};

#pragma once

#include <QWidget>

#include <functional>

struct AnnotationBackgroundPickerCollaborators;
class EditorSection;
class InspectorFillSwatchRow;
class InspectorResetButton;
class InspectorSegmented;
class InspectorSlider;
class RecordingStudioModel;
class RecordingStudioStylePresetStore;
class RecordingStudioStyleStrip;
class StudioCameraLayoutPicker;

// The top of the Studio inspector's look page: its title, the saved styles,
// the export canvas (aspect, fit or fill) and the frame (background fill,
// padding, corners, shadow). It also builds the camera controls (layout and touch-up) that the
// Camera feature section below it shows. Nothing here registers an undo step.
class RecordingStudioLookInspector final : public QWidget {
  Q_OBJECT
public:
  static constexpr double kDefaultPadding = 0.06;
  static constexpr double kDefaultCornerRadius = 0.02;
  static constexpr double kDefaultShadow = 0.45;

  // `pickWallpaper` opens the wallpaper panel for the fill row's "Choose…".
  RecordingStudioLookInspector(RecordingStudioModel &model, RecordingStudioStylePresetStore &presetStore,
                               const AnnotationBackgroundPickerCollaborators &background,
                               std::function<void()> pickWallpaper, QWidget *parent = nullptr);

  [[nodiscard]] RecordingStudioStyleStrip *styleStrip() const { return m_strip; }
  // Null until the Camera section first shows its controls.
  [[nodiscard]] StudioCameraLayoutPicker *cameraLayoutPicker() const { return m_picker; }
  // The camera layout picker over the touch-up sliders, built when first
  // shown; placed by the Camera section.
  [[nodiscard]] QWidget *cameraControls() const { return m_cameraControls; }
  [[nodiscard]] InspectorSegmented *aspectControl() const { return m_aspect; }
  [[nodiscard]] InspectorSegmented *fitControl() const { return m_fit; }
  [[nodiscard]] InspectorSlider *paddingSlider() const { return m_padding; }
  [[nodiscard]] InspectorSlider *cornersSlider() const { return m_corners; }
  [[nodiscard]] InspectorSlider *shadowSlider() const { return m_shadow; }
  // Null until the Camera section first shows its controls.
  [[nodiscard]] InspectorSlider *faceLightSlider() const { return m_faceLight; }
  [[nodiscard]] InspectorSlider *skinSmoothingSlider() const { return m_skinSmoothing; }
  [[nodiscard]] InspectorResetButton *frameResetButton() const { return m_reset; }
  [[nodiscard]] InspectorFillSwatchRow *fillRow() const { return m_fill; }

  // Padding, corners and shadow all within 1e-4 of their defaults.
  [[nodiscard]] static bool usesDefaultLayout(double padding, double cornerRadius, double shadow);

private:
  [[nodiscard]] QWidget *canvasControls();
  [[nodiscard]] QWidget *frameControls();
  [[nodiscard]] InspectorFillSwatchRow *fillSwatchRow(const AnnotationBackgroundPickerCollaborators &background,
                                                      std::function<void()> pickWallpaper);
  [[nodiscard]] QWidget *buildCameraControls();
  void refresh();
  void refreshCamera();

  RecordingStudioModel &m_model;
  RecordingStudioStyleStrip *m_strip;
  StudioCameraLayoutPicker *m_picker = nullptr;
  QWidget *m_cameraControls = nullptr;
  InspectorSegmented *m_aspect = nullptr;
  InspectorSegmented *m_fit = nullptr;
  InspectorSlider *m_padding = nullptr;
  InspectorSlider *m_corners = nullptr;
  InspectorSlider *m_shadow = nullptr;
  InspectorSlider *m_faceLight = nullptr;
  InspectorSlider *m_skinSmoothing = nullptr;
  InspectorResetButton *m_reset = nullptr;
  InspectorFillSwatchRow *m_fill = nullptr;
};

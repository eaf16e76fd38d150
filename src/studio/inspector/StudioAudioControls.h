#pragma once

#include <QPointer>
#include <QWidget>

class InspectorActionButton;
class InspectorHint;
class InspectorSlider;
class KitButton;
class QFileDialog;
class RecordingStudioModel;
class StudioExportController;

// The Audio section's controls: the volume, replacing (or adding) the
// narration, the chip of the replacement with its drift warning, the import
// error, and the export of the soundtrack alone with its options, progress
// and result.
class StudioAudioControls final : public QWidget {
  Q_OBJECT
public:
  StudioAudioControls(RecordingStudioModel &model, StudioExportController &exportController, QWidget *parent = nullptr);

  [[nodiscard]] InspectorSlider *volumeSlider() const { return m_volume; }
  [[nodiscard]] InspectorActionButton *replaceButton() const { return m_replace; }
  // The face of the export control for the current state.
  [[nodiscard]] QWidget *exportFace() const { return m_exportFace; }
  [[nodiscard]] QWidget *chip() const { return m_chip; }
  [[nodiscard]] InspectorHint *errorHint() const { return m_error; }
  [[nodiscard]] QWidget *optionsWindow() const { return m_optionsWindow; }
  [[nodiscard]] QWidget *filePanel() const { return m_panel; }

  void pickReplacementAudio();
  void openExportOptions();

private:
  void refresh();
  void rebuildExportFace();
  void rebuildChip();

  RecordingStudioModel &m_model;
  StudioExportController &m_exportController;
  InspectorSlider *m_volume;
  QWidget *m_exportRow;
  QWidget *m_exportSlot;
  QWidget *m_exportFace = nullptr;
  int m_facePhase = -1;
  InspectorActionButton *m_replace;
  QWidget *m_chipSlot;
  QWidget *m_chip = nullptr;
  InspectorHint *m_error;
  QPointer<QWidget> m_optionsWindow;
  QPointer<QWidget> m_panel;
};

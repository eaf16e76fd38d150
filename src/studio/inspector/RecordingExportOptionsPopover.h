#pragma once

#include "studio/exportsettings/VideoCompressionSettings.h"

#include <QWidget>

#include <functional>

class InspectorHint;
class InspectorPopover;
class InspectorSegmented;
class InspectorToggleRow;
class UserDefaults;

// The export options: quality, codec, resolution, frame rate, motion blur,
// format (with a hint about it) and whether the sound is kept, edited on a
// copy of the project's settings. "Export" stores the choice as the user's
// default and hands it on; "Cancel" changes nothing. A choice the user does
// not touch keeps a setting that was never made unset.
class RecordingExportOptionsPopover final : public QWidget {
  Q_OBJECT
public:
  RecordingExportOptionsPopover(VideoCompressionSettings initialSettings,
                                std::function<void(const VideoCompressionSettings &)> onConfirm,
                                std::function<void()> dismiss, UserDefaults &defaults, QWidget *parent = nullptr);

  [[nodiscard]] const VideoCompressionSettings &settings() const { return m_settings; }
  [[nodiscard]] InspectorPopover *popover() const { return m_popover; }
  // The row controls, in order: quality, codec, resolution, frame rate, format.
  [[nodiscard]] QList<InspectorSegmented *> segmentedRows() const { return m_segmented; }
  [[nodiscard]] InspectorToggleRow *motionBlurRow() const { return m_motionBlur; }
  [[nodiscard]] InspectorToggleRow *includeAudioRow() const { return m_includeAudio; }
  [[nodiscard]] QString hintText() const;

  // The hint under the Format row.
  [[nodiscard]] static QString formatHint(const VideoCompressionSettings &settings);

  void confirm();
  void cancel();

private:
  VideoCompressionSettings m_settings;
  std::function<void(const VideoCompressionSettings &)> m_onConfirm;
  std::function<void()> m_dismiss;
  UserDefaults &m_defaults;
  QList<InspectorSegmented *> m_segmented;
  InspectorToggleRow *m_motionBlur = nullptr;
  InspectorToggleRow *m_includeAudio = nullptr;
  InspectorHint *m_hint = nullptr;
  InspectorPopover *m_popover = nullptr;
};

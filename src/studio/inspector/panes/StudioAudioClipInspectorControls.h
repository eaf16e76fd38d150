#pragma once

#include "studio/inspector/panes/StudioPaneControls.h"
#include "studio/lanes/RecordingAudioClip.h"

#include <QWidget>

class InspectorHint;
class RecordingStudioModel;

// The body of an added audio clip's page: volume and fades as sliders, and
// one sentence saying which part of the file plays and where. Each slider
// edits a copy of the clip through the model under its own undo name; the
// pane follows the clip as stored, so the sentence follows trims on the
// timeline.
class StudioAudioClipInspectorControls final : public QWidget {
  Q_OBJECT
public:
  StudioAudioClipInspectorControls(RecordingStudioModel &model, const RecordingAudioClip &clip,
                                   QWidget *parent = nullptr);

  [[nodiscard]] const RecordingAudioClip &clip() const { return m_sliders.item(); }
  [[nodiscard]] QString placementText() const;

  // Seconds as the sentence shows them: "7.0s" below a minute, "1:15.5" from
  // one on; below 0 or not a number counts as 0.
  [[nodiscard]] static QString clock(double seconds);
  [[nodiscard]] static QString placement(const RecordingAudioClip &clip);

private:
  void follow();

  RecordingStudioModel &m_model;
  StudioPaneControls::Sliders<RecordingAudioClip> m_sliders;
  InspectorHint *m_placement;
};

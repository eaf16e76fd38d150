#include "StudioAudioClipInspectorControls.h"

#include "studio/model/RecordingStudioModel.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorHint.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString audioClipText(const char *text) { return QCoreApplication::translate("StudioAudioClipInspectorControls", text); }

}  // namespace

StudioAudioClipInspectorControls::StudioAudioClipInspectorControls(RecordingStudioModel &model,
                                                                   const RecordingAudioClip &clip, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_sliders(clip, [&model](const RecordingAudioClip &edited, const QString &actionName) {
        model.editAudioClip(edited, actionName);
      }) {
  setObjectName(QStringLiteral("StudioAudioClipInspectorControls"));
  const InspectorValueFormat &seconds = InspectorValueFormat::seconds();
  const QString fade = audioClipText("Change Audio Fade");
  auto *volume = new InspectorHalfField(m_sliders.add(audioClipText("Volume"), &RecordingAudioClip::volume, 0, 1,
                                                      StudioPaneControls::percent(), audioClipText("Change Audio Volume")));
  auto *fades = new InspectorFieldPair(
      m_sliders.add(audioClipText("Fade In"), &RecordingAudioClip::fadeIn, 0, 5, seconds, fade),
      m_sliders.add(audioClipText("Fade Out"), &RecordingAudioClip::fadeOut, 0, 5, seconds, fade));
  m_placement = new InspectorHint(placement(clip));
  m_placement->setObjectName(QStringLiteral("StudioAudioClipPlacement"));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  layout->addWidget(StudioPaneControls::column(8, {volume, fades}));
  layout->addWidget(m_placement);
  connect(&m_model, &RecordingStudioModel::audioClipsChanged, this, &StudioAudioClipInspectorControls::follow);
}

QString StudioAudioClipInspectorControls::placementText() const { return m_placement->text(); }

QString StudioAudioClipInspectorControls::clock(double seconds) {
  // Not a number, and anything below 0, reads as 0; a value too large for
  // whole minutes stays at the largest that fits.
  const double value = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, double(std::numeric_limits<int>::max()));
  if (value < 60) return QString::asprintf("%.1fs", value);
  const long long whole = static_cast<long long>(value);
  return QString::asprintf("%lld:%04.1f", whole / 60, std::fmod(value, 60.0));
}

QString StudioAudioClipInspectorControls::placement(const RecordingAudioClip &clip) {
  return audioClipText("Plays %1 of %2 from %3 in the video. Drag its edges on the timeline to trim it. It stays put when "
                   "the recording is cut.")
      .arg(clock(clip.trimEnd - clip.trimStart), clock(clip.fileDuration), clock(clip.start));
}

void StudioAudioClipInspectorControls::follow() {
  for (const RecordingAudioClip &stored : m_model.audioClips())
    if (stored.id == m_sliders.item().id) {
      m_sliders.show(stored);
      m_placement->setText(placement(stored));
      return;
    }
}

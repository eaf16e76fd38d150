#pragma once

#include "studio/lanes/RecordingAudioClip.h"
#include "studio/timeline/StudioTimelineLane.h"

#include <memory>

class MotionTransaction;
class RecordingStudioModel;

// The lanes of items, one source each; the dock builds them for its model.
// Their adds and removes run as animated actions of `motion`.
namespace StudioLaneSources {
[[nodiscard]] std::unique_ptr<StudioLaneSource> zooms(RecordingStudioModel &model, MotionTransaction &motion);
[[nodiscard]] std::unique_ptr<StudioLaneSource> layouts(RecordingStudioModel &model, MotionTransaction &motion);
[[nodiscard]] std::unique_ptr<StudioLaneSource> texts(RecordingStudioModel &model, MotionTransaction &motion);
// Images and pixelate or blur boxes share one lane.
[[nodiscard]] std::unique_ptr<StudioLaneSource> overlays(RecordingStudioModel &model, MotionTransaction &motion);
[[nodiscard]] std::unique_ptr<StudioLaneSource> audio(RecordingStudioModel &model, MotionTransaction &motion);

// The editor span of a source range: from the first clip part it overlaps to
// the last; none when it lies wholly in cut-away material.
[[nodiscard]] std::optional<std::pair<double, double>> editorSpan(const RecordingStudioModel &model, double start,
                                                                  double end);
// The source time under an editor time; 0 where the clip timeline has none.
[[nodiscard]] double sourceTimeAt(const RecordingStudioModel &model, double editorTime);
// The zoom value as the lane labels it: one fraction digit and "×".
[[nodiscard]] QString zoomLabel(double zoom);
// An audio clip after a drag of `seconds` from where it began: moved (never
// before 0, with no limit to the right), or trimmed within its file.
[[nodiscard]] RecordingAudioClip draggedAudioClip(const RecordingAudioClip &base, StudioLaneEdit kind, double seconds);
}  // namespace StudioLaneSources

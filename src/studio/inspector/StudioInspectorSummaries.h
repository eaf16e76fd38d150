#pragma once

#include "studio/lanes/RecordingClipTimeline.h"
#include "studio/motion/RecordingOverlayEffects.h"

#include <QString>

#include <optional>

class RecordingStudioModel;

// The one-line summaries of the inspector's feature sections and the values
// they share, read from the model when a section is drawn.
namespace StudioInspectorSummaries {

// " · ": the separator inside a summary.
[[nodiscard]] QString separator();
[[nodiscard]] QString cameraSummary(const RecordingStudioModel &model);
[[nodiscard]] QString zoomSummary(int zoomCount);
[[nodiscard]] QString cursorSummary(double cursorScale, bool showsClicks);
[[nodiscard]] QString placementSummary(RecordingKeystrokePlacement placement);
[[nodiscard]] QString clipSummary(const RecordingClipTimeline &timeline, const RecordingClipSegment &clip);
[[nodiscard]] QString lineCount(int lines);
[[nodiscard]] QString captionsSummary(const RecordingStudioModel &model);
[[nodiscard]] std::optional<QString> audioSummary(const RecordingStudioModel &model);
// The selected clip, else the clip under the playhead (the first one on a
// timeline without length).
[[nodiscard]] std::optional<RecordingClipSegment> shownClip(const RecordingStudioModel &model);
// The subtitle switch exists while subtitles exist and nothing is being transcribed or failed.
[[nodiscard]] bool hasCaptionsToggle(const RecordingStudioModel &model);
// "%d:%02d" of whole seconds, halves away from zero, never below 0; minutes run past 59.
[[nodiscard]] QString clockText(double seconds);
// Zoom target read-out: both coordinates as whole percents, "x, y".
[[nodiscard]] QString zoomTargetPositionText(double x, double y);
// Warning beside a replacement narration whose length differs from the cut by `drift` seconds.
[[nodiscard]] QString driftWarning(double drift);
// A number a pane shows: non-finite values read as 0.
[[nodiscard]] double shownNumber(double value);

}  // namespace StudioInspectorSummaries

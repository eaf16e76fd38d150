#pragma once

#include "studio/inspector/panes/RecordingZoomFocusPad.h"

#include <QUuid>

class RecordingStudioModel;

// The zoom page's focus pad for one zoom cue: it shows the cue's pinned
// point and zoom as the model stores them and writes every new point as a
// live change of that cue.
namespace StudioZoomFocusPadBinding {
[[nodiscard]] RecordingZoomFocusPad *make(RecordingStudioModel &model, const QUuid &cueID);
}

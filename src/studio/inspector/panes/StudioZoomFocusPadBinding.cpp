#include "StudioZoomFocusPadBinding.h"

#include "studio/inspector/panes/RecordingZoomFocusPad.h"
#include "studio/model/RecordingStudioModel.h"

namespace {

std::optional<ZoomCue> cueWithID(const RecordingStudioModel &model, const QUuid &id) {
  for (const ZoomCue &cue : model.zoomCues())
    if (cue.id == id) return cue;
  return std::nullopt;
}

}  // namespace

RecordingZoomFocusPad *StudioZoomFocusPadBinding::make(RecordingStudioModel &model, const QUuid &cueID) {
  const std::optional<ZoomCue> cue = cueWithID(model, cueID);
  auto *pad = new RecordingZoomFocusPad(cue ? cue->pinnedPoint : QPointF(0.5, 0.5), cue ? cue->zoom : 1,
                                        [&model, cueID](QPointF point) {
                                          std::optional<ZoomCue> edited = cueWithID(model, cueID);
                                          if (!edited) return;
                                          edited->pinnedPoint = point;
                                          model.updateZoomCue(*edited);
                                        });
  QObject::connect(&model, &RecordingStudioModel::zoomCuesChanged, pad, [pad, &model, cueID] {
    if (const std::optional<ZoomCue> stored = cueWithID(model, cueID)) {
      pad->setPosition(stored->pinnedPoint);
      pad->setMagnification(stored->zoom);
    }
  });
  return pad;
}

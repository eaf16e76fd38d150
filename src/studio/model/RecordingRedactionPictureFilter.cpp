#include "RecordingRedactionPictureFilter.h"

#include "studio/lanes/RecordingRedactionRenderer.h"

QImage RecordingRedactionPictureFilter::apply(QImage picture, MovieMicros editorTime) {
  const auto state = m_source->state(double(editorTime.count()) / 1e6);
  if (state.regions.empty()) return picture;
  return RecordingRedactionRenderer::apply(state, std::move(picture));
}

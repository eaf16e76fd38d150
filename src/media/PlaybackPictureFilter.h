#pragma once

#include "media/MovieReader.h"

#include <QImage>

// Changes a movie's pictures as they are decoded for playback (redactions
// over the screen, a touch-up over the camera).
// Thread-safety: apply runs on a player's decoding thread; an implementation
// reads what the GUI thread changes under its own lock.
class PlaybackPictureFilter {
public:
  virtual ~PlaybackPictureFilter() = default;
  // The picture shown at `editorTime`.
  [[nodiscard]] virtual QImage apply(QImage picture, MovieMicros editorTime) = 0;
};

#pragma once

#include "media/PlaybackPictureFilter.h"

#include <memory>

class RecordingRedactionPreviewSource;

// Draws the redactions of the Studio's preview source over every screen
// picture as it is decoded: the live redaction filter of playback.
class RecordingRedactionPictureFilter final : public PlaybackPictureFilter {
public:
  explicit RecordingRedactionPictureFilter(std::shared_ptr<const RecordingRedactionPreviewSource> source)
      : m_source(std::move(source)) {}
  [[nodiscard]] QImage apply(QImage picture, MovieMicros editorTime) override;

private:
  std::shared_ptr<const RecordingRedactionPreviewSource> m_source;
};

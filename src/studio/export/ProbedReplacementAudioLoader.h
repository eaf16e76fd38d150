#pragma once

#include "studio/export/RecordingReplacementAudio.h"

// Reads a narration file's tracks and duration with the movie probe, on a worker thread.
class ProbedReplacementAudioLoader final : public RecordingReplacementAudioLoader {
public:
  [[nodiscard]] QFuture<std::optional<RecordingReplacementAudio>> load(const QUrl &url,
                                                                      const QString &displayName) override;
  // The same on the calling thread.
  [[nodiscard]] static std::optional<RecordingReplacementAudio> loadNow(const QUrl &url, const QString &displayName);
};

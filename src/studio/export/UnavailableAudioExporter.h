#pragma once

#include "studio/export/RecordingAudioExporter.h"

// Stands in for the audio-only exporter where this build has none: every run
// fails at once with a message that says so.
class UnavailableAudioExporter final : public RecordingAudioExporter {
public:
  [[nodiscard]] QFuture<Result<QUrl>> exportAudio(const Configuration &configuration, Progress progress,
                                                  std::shared_ptr<CancelFlag> cancel) override;
  [[nodiscard]] static QString message();
};

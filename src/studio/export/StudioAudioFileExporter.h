#pragma once

#include "studio/export/RecordingAudioExporter.h"
#include "studio/export/StudioExportThreads.h"

// The sound of an edited recording alone, as M4A (AAC, 48 kHz stereo,
// 192 kbit/s) or WAV (16-bit little-endian PCM, 48 kHz stereo): the
// recording's sound as the clips cut it, or a narration in its place read
// from its own start, at the edit's volume. Each export runs on a thread of
// its own, which the destructor cancels and waits for.
class StudioAudioFileExporter final : public RecordingAudioExporter {
public:
  [[nodiscard]] QFuture<Result<QUrl>> exportAudio(const Configuration &configuration, Progress progress,
                                                  std::shared_ptr<CancelFlag> cancel) override;

  // One export on the calling thread. `progress` may be empty.
  [[nodiscard]] static Result<QUrl> run(const Configuration &configuration, const Progress &progress,
                                        const std::shared_ptr<CancelFlag> &cancel);

private:
  StudioExportThreads m_threads;
};

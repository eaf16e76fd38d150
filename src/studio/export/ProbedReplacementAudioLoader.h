#pragma once

#include "studio/export/RecordingReplacementAudio.h"

#include <QThreadPool>

// Reads a narration file's tracks and duration with the movie probe, on a
// worker of its own: not on Qt's global pool, which painting waits on.
class ProbedReplacementAudioLoader final : public RecordingReplacementAudioLoader {
public:
  [[nodiscard]] QFuture<std::optional<RecordingReplacementAudio>> load(const QUrl &url,
                                                                      const QString &displayName) override;
  // The same on the calling thread.
  [[nodiscard]] static std::optional<RecordingReplacementAudio> loadNow(const QUrl &url, const QString &displayName);

private:
  QThreadPool m_probing;
};

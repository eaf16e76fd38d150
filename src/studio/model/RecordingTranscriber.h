#pragma once

#include "platform/Result.h"
#include "studio/transcription/RecordingTranscriptionService.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

// Turns a recording's narration into subtitle cues and timed words.
class RecordingTranscriber {
public:
  virtual ~RecordingTranscriber() = default;
  // Works off the GUI thread; cancelling the future stops the work. Fails with
  // the transcription service's descriptions.
  [[nodiscard]] virtual QFuture<Result<RecordingTranscript>> transcribe(const QString &screenMoviePath) = 0;
};

// The on-device transcription service, on a pool of its own: a
// transcription takes minutes, and Qt's painting waits on the global pool.
class DeviceRecordingTranscriber final : public RecordingTranscriber {
public:
  [[nodiscard]] QFuture<Result<RecordingTranscript>> transcribe(const QString &screenMoviePath) override {
    return RecordingTranscriptionService::start(m_pool, screenMoviePath);
  }

private:
  QThreadPool m_pool;
};

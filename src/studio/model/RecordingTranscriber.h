#pragma once

#include "platform/Result.h"
#include "studio/motion/RecordingTranscriptionService.h"

#include <QFuture>
#include <QString>

// Turns a recording's narration into subtitle cues and timed words.
class RecordingTranscriber {
public:
  virtual ~RecordingTranscriber() = default;
  // Works off the GUI thread; cancelling the future stops the work. Fails with
  // the transcription service's descriptions.
  [[nodiscard]] virtual QFuture<Result<RecordingTranscript>> transcribe(const QString &screenMoviePath) = 0;
};

// The on-device transcription service.
class DeviceRecordingTranscriber final : public RecordingTranscriber {
public:
  [[nodiscard]] QFuture<Result<RecordingTranscript>> transcribe(const QString &screenMoviePath) override {
    return RecordingTranscriptionService::start(screenMoviePath);
  }
};

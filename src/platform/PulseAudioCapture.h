#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One source of the PulseAudio server (a microphone, or a sink's monitor).
struct AudioSourceInfo {
  QString name;  // the server's stable name: the identifier stored in settings
  QString description;
  bool isMonitor = false;
  bool operator==(const AudioSourceInfo &) const = default;
};

// Records one PulseAudio source as 32-bit float samples through the library's
// threaded main loop. Each buffer is stamped on CLOCK_MONOTONIC when it is
// read, moved back by the stream's latency, so that the stamp tells when its
// first sample was heard.
// Thread-safety: start() and stop() from one thread; the handlers run on the
// main loop's thread.
class PulseAudioCapture final {
public:
  // The monitor of the default sink: what the computer plays.
  static inline const QString kDefaultSinkMonitor = QStringLiteral("@DEFAULT_MONITOR@");

  using SampleHandler = std::function<void(const float *interleaved, int frameCount, double firstSampleUptime)>;
  using ErrorHandler = std::function<void(const Failure &)>;

  PulseAudioCapture();
  ~PulseAudioCapture();
  PulseAudioCapture(const PulseAudioCapture &) = delete;
  PulseAudioCapture &operator=(const PulseAudioCapture &) = delete;

  // Starts recording `source` (a source name, or kDefaultSinkMonitor). The
  // error handler is called at most once, when the stream ends by itself.
  [[nodiscard]] Result<void> start(const QString &source, int channels, int sampleRate, SampleHandler onSamples,
                                   ErrorHandler onError);
  void stop();
  [[nodiscard]] bool isRunning() const;

  // The server's sources, in its order; nothing when no server answers.
  [[nodiscard]] static std::optional<QList<AudioSourceInfo>> sources();

private:
  struct Private;
  std::unique_ptr<Private> d;
};

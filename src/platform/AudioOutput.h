#pragma once

#include <QtGlobal>

#include <memory>

class QIODevice;

// Float samples to the desktop's default sound output, pulled from a device
// as they are played. Qt's multimedia library, and the sound server's client
// under it, come in with the first output asked for, from a module of their
// own, rather than at start. GUI thread only.
class AudioOutput {
public:
  enum class State { active, suspended, stopped, idle };

  virtual ~AudioOutput() = default;

  // Starts pulling samples from `source`, which stays the caller's and must outlive the output's playing.
  virtual void start(QIODevice *source) = 0;
  virtual void stop() = 0;
  virtual void suspend() = 0;
  virtual void resume() = 0;
  [[nodiscard]] virtual State state() const = 0;
  // Bytes handed to the output and not played yet.
  [[nodiscard]] virtual qint64 bufferedBytes() const = 0;

  // Loads the output's module and its libraries, from any thread. A worker
  // that prepares playback calls it, so that the GUI thread's first output
  // does not wait for the dynamic loader (4 ms as the Studio opened).
  static void loadModule();
  // Whether the desktop has a default sound output.
  [[nodiscard]] static bool hasDefaultOutput();
  // An output of `channels` interleaved float channels at `sampleRate` on the
  // default output, with a buffer of `bufferBytes` (0: the library's own);
  // null when there is no output, it refuses the format or the module cannot be loaded.
  [[nodiscard]] static std::unique_ptr<AudioOutput> openDefault(int sampleRate, int channels, qint64 bufferBytes = 0);
};

#pragma once

#include "platform/PulseAudioCapture.h"
#include "platform/Result.h"
#include "platform/ScreenStream.h"

#include <functional>
#include <memory>

struct ScreenRecordingCaptureTarget;

// What an audio buffer of a recording carries: what the computer plays, or the microphone.
enum class ScreenRecordingAudioKind { system, microphone };

// The capture of one recording: the screen stream and the audio sources the
// target asks for. Frames arrive on the stream's thread, audio on each
// source's thread; the callbacks are assigned before a start and stay
// assigned after a stop. The manager owns one capture for the process.
class ScreenRecordingCapture final {
public:
  using VideoCallback = std::function<void(const ScreenStreamFrame &)>;
  using AudioCallback = std::function<void(const float *interleaved, int frameCount, int channels, double uptime,
                                           ScreenRecordingAudioKind kind)>;
  using ErrorCallback = std::function<void(const Failure &)>;

  static constexpr int kSampleRate = 48000;

  ScreenRecordingCapture();
  ~ScreenRecordingCapture();

  VideoCallback onVideoFrame;
  AudioCallback onAudioSample;
  // The error with which a source stopped by itself; any thread.
  ErrorCallback onError;

  // Starts the audio sources, then the stream; on a failure nothing keeps running.
  [[nodiscard]] Result<void> startCapture(const ScreenRecordingCaptureTarget &target);
  // Stops everything; returns at once when nothing runs.
  void stopCapture();
  [[nodiscard]] bool isRunning() const { return m_running; }
  [[nodiscard]] ScreenStream::Statistics streamStatistics() const;

private:
  ScreenStream m_stream;
  PulseAudioCapture m_systemAudio;
  PulseAudioCapture m_microphone;
  bool m_running = false;
};

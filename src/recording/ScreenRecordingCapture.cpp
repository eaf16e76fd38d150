#include "ScreenRecordingCapture.h"

#include "recording/ScreenRecordingCaptureTarget.h"

ScreenRecordingCapture::ScreenRecordingCapture() = default;

ScreenRecordingCapture::~ScreenRecordingCapture() { stopCapture(); }

Result<void> ScreenRecordingCapture::startCapture(const ScreenRecordingCaptureTarget &target) {
  stopCapture();
  const auto error = [this](const Failure &failure) {
    if (onError) onError(failure);
  };
  const auto audio = [this](ScreenRecordingAudioKind kind, int channels) {
    return [this, kind, channels](const float *samples, int frames, double uptime) {
      if (onAudioSample) onAudioSample(samples, frames, channels, uptime, kind);
    };
  };
  if (target.capturesAudio) {
    auto started = m_systemAudio.start(PulseAudioCapture::kDefaultSinkMonitor, 2, kSampleRate,
                                       audio(ScreenRecordingAudioKind::system, 2), error);
    if (!started) return started;
  }
  if (target.microphoneDeviceID) {
    auto started = m_microphone.start(*target.microphoneDeviceID, 1, kSampleRate,
                                      audio(ScreenRecordingAudioKind::microphone, 1), error);
    if (!started) {
      m_systemAudio.stop();
      return started;
    }
  }
  auto started = m_stream.start(
      target.stream,
      [this](const ScreenStreamFrame &frame) {
        if (onVideoFrame) onVideoFrame(frame);
      },
      error);
  if (!started) {
    m_systemAudio.stop();
    m_microphone.stop();
    return started;
  }
  m_running = true;
  return Result<void>::success();
}

void ScreenRecordingCapture::stopCapture() {
  if (!m_running) return;
  m_running = false;
  // The stream first: its last frame closes the movie's time, and the audio
  // after it would only be cut.
  m_stream.stop();
  m_systemAudio.stop();
  m_microphone.stop();
}

ScreenStream::Statistics ScreenRecordingCapture::streamStatistics() const { return m_stream.statistics(); }

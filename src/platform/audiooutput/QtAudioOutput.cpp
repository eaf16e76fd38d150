#include "platform/AudioOutputModule.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace {

class QtAudioOutput final : public AudioOutput {
public:
  QtAudioOutput(const QAudioDevice &device, const QAudioFormat &format) : m_sink(device, format) {}

  // The sink keeps the buffer the server granted as its size, and asks for that
  // at its next start; granted a quarter less each time, it soon held less than
  // it writes at once and took no more sound. Each start asks afresh.
  void start(QIODevice *source) override {
    m_sink.setBufferSize(m_bufferBytes);
    m_sink.start(source);
  }
  void stop() override { m_sink.stop(); }
  void suspend() override { m_sink.suspend(); }
  void resume() override { m_sink.resume(); }
  [[nodiscard]] State state() const override {
    switch (m_sink.state()) {
      case QAudio::ActiveState: return State::active;
      case QAudio::SuspendedState: return State::suspended;
      case QAudio::StoppedState: return State::stopped;
      case QAudio::IdleState: return State::idle;
    }
    return State::stopped;
  }
  [[nodiscard]] qint64 bufferedBytes() const override { return m_sink.bufferSize() - m_sink.bytesFree(); }
  void setBufferSize(qint64 bytes) { m_bufferBytes = bytes; }

private:
  QAudioSink m_sink;
  qint64 m_bufferBytes = 0;
};

bool hasDefaultOutput() { return !QMediaDevices::defaultAudioOutput().isNull(); }

AudioOutput *openDefault(int sampleRate, int channels, qint64 bufferBytes) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  QAudioFormat format;
  format.setSampleRate(sampleRate);
  format.setChannelCount(channels);
  format.setSampleFormat(QAudioFormat::Float);
  if (device.isNull() || !device.isFormatSupported(format)) return nullptr;
  auto *output = new QtAudioOutput(device, format);
  output->setBufferSize(bufferBytes);
  return output;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void *glimmora_audio_output() {
  static const AudioOutputBackend table{sizeof(AudioOutputBackend), &hasDefaultOutput, &openDefault};
  return &table;
}

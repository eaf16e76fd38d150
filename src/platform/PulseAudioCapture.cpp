#include "PulseAudioCapture.h"

#include "platform/PulseAudioModule.h"

struct PulseAudioCapture::Private {
  // Made at the first start: that loads the sound server's client.
  std::unique_ptr<PulseAudioStream> stream;
};

PulseAudioCapture::PulseAudioCapture() : d(std::make_unique<Private>()) {}

PulseAudioCapture::~PulseAudioCapture() { stop(); }

Result<void> PulseAudioCapture::start(const QString &source, int channels, int sampleRate, SampleHandler onSamples,
                                      ErrorHandler onError) {
  stop();
  if (!d->stream) {
    const PulseAudioBackend *backend = pulseAudioBackend();
    if (!backend) return PlatformModule::missingModule("sound server's client");
    d->stream.reset(backend->createStream());
  }
  return d->stream->start(source, channels, sampleRate, std::move(onSamples), std::move(onError));
}

void PulseAudioCapture::stop() {
  if (d->stream) d->stream->stop();
}

bool PulseAudioCapture::isRunning() const { return d->stream && d->stream->isRunning(); }

std::optional<QList<AudioSourceInfo>> PulseAudioCapture::sources() {
  const PulseAudioBackend *backend = pulseAudioBackend();
  if (!backend) return std::nullopt;
  return backend->sources();
}

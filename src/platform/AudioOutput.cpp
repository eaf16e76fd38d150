#include "AudioOutput.h"

#include "platform/AudioOutputModule.h"
#include "platform/PlatformModule.h"

namespace {

const AudioOutputBackend *audioOutputBackend() {
  return PlatformModule::table<AudioOutputBackend>(kAudioOutputModuleName, kAudioOutputModuleEntry);
}

}  // namespace

void AudioOutput::loadModule() { (void)audioOutputBackend(); }

bool AudioOutput::hasDefaultOutput() {
  const AudioOutputBackend *backend = audioOutputBackend();
  return backend && backend->hasDefaultOutput();
}

std::unique_ptr<AudioOutput> AudioOutput::openDefault(int sampleRate, int channels, qint64 bufferBytes) {
  const AudioOutputBackend *backend = audioOutputBackend();
  if (!backend) return nullptr;
  return std::unique_ptr<AudioOutput>(backend->openDefault(sampleRate, channels, bufferBytes));
}

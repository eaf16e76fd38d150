#include "MicrophoneAccess.h"

#include "platform/PulseAudioModule.h"

namespace MicrophoneAccess {

bool defaultSourceIsMicrophone() {
  const PulseAudioBackend *backend = pulseAudioBackend();
  return backend && backend->defaultSourceIsMicrophone();
}

bool recordStreamOpens() {
  const PulseAudioBackend *backend = pulseAudioBackend();
  return backend && backend->recordStreamOpens();
}

}  // namespace MicrophoneAccess

#pragma once

#include "platform/PlatformModule.h"
#include "platform/PulseAudioCapture.h"

#include <cstddef>

// The sound server's client library, and the codecs it brings (a dozen
// libraries), come in with the first recording of sound or the first look at
// the server, from a module of their own, rather than at start.

// One recording stream, as PulseAudioCapture documents its calls.
class PulseAudioStream {
public:
  virtual ~PulseAudioStream() = default;
  // Starts recording `source`; the error handler is called at most once, when the stream ends by itself.
  [[nodiscard]] virtual Result<void> start(const QString &source, int channels, int sampleRate,
                                           PulseAudioCapture::SampleHandler onSamples,
                                           PulseAudioCapture::ErrorHandler onError) = 0;
  // Ends the stream; no handler runs once it returns.
  virtual void stop() = 0;
  [[nodiscard]] virtual bool isRunning() const = 0;
};

// The functions do what PulseAudioCapture and MicrophoneAccess document.
struct PulseAudioBackend {
  std::size_t size = sizeof(PulseAudioBackend);
  PulseAudioStream *(*createStream)();
  std::optional<QList<AudioSourceInfo>> (*sources)();
  bool (*defaultSourceIsMicrophone)();
  bool (*recordStreamOpens)();
};

inline constexpr char kPulseAudioModuleName[] = "libglimmora_pulse.so";
inline constexpr char kPulseAudioModuleEntry[] = "glimmora_pulse_audio";

// The module's table, loaded at the first call; null when it cannot be loaded.
[[nodiscard]] inline const PulseAudioBackend *pulseAudioBackend() {
  return PlatformModule::table<PulseAudioBackend>(kPulseAudioModuleName, kPulseAudioModuleEntry);
}

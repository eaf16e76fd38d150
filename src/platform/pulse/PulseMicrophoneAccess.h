#pragma once

// What MicrophoneAccess documents, against the sound server's client library.
namespace PulseMicrophoneAccess {

[[nodiscard]] bool defaultSourceIsMicrophone();
[[nodiscard]] bool recordStreamOpens();

}  // namespace PulseMicrophoneAccess

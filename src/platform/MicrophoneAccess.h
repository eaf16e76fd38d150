#pragma once

// Whether the sound server lets the application record a microphone. Each
// call opens a short-lived connection of its own (never starting a server)
// and waits at most a second for each answer; any thread.
namespace MicrophoneAccess {

// The default source exists and listens to a device rather than to an output.
[[nodiscard]] bool defaultSourceIsMicrophone();
// A recording stream on the default source opens (and is closed again).
[[nodiscard]] bool recordStreamOpens();

}  // namespace MicrophoneAccess

#pragma once

#include "platform/CameraSource.h"
#include "platform/PulseAudioCapture.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The cameras and microphones a recording can use, found by the identifier
// stored in the settings. Asks the system anew on every call.
namespace RecordingDeviceCatalog {

// What the catalogue asks of the system; tests replace it.
struct Backend {
  std::function<QList<CameraDeviceInfo>()> cameras;
  // The sound server's sources; nothing when the server does not answer.
  std::function<std::optional<QList<AudioSourceInfo>>()> audioSources;
};
[[nodiscard]] Backend &backend();
// The system's backend.
[[nodiscard]] Backend systemBackend();

[[nodiscard]] QList<CameraDeviceInfo> cameras();
// None for the empty identifier (without asking the system) and for an unknown one.
[[nodiscard]] std::optional<CameraDeviceInfo> camera(const QString &uniqueID);
// The sound server's sources that are not monitors, in its order.
[[nodiscard]] QList<AudioSourceInfo> microphones();
// A source of the sound server that is not a monitor.
[[nodiscard]] std::optional<AudioSourceInfo> microphone(const QString &uniqueID);

}  // namespace RecordingDeviceCatalog

#include "RecordingDeviceCatalog.h"

namespace RecordingDeviceCatalog {

Backend systemBackend() { return {&CameraDevices::list, &PulseAudioCapture::sources}; }

Backend &backend() {
  static Backend instance = systemBackend();
  return instance;
}

QList<CameraDeviceInfo> cameras() { return backend().cameras ? backend().cameras() : QList<CameraDeviceInfo>(); }

std::optional<CameraDeviceInfo> camera(const QString &uniqueID) {
  if (uniqueID.isEmpty()) return std::nullopt;
  for (const CameraDeviceInfo &device : cameras())
    if (device.uniqueID == uniqueID) return device;
  return std::nullopt;
}

QList<AudioSourceInfo> microphones() {
  QList<AudioSourceInfo> found;
  if (!backend().audioSources) return found;
  for (const AudioSourceInfo &source : backend().audioSources().value_or(QList<AudioSourceInfo>{}))
    if (!source.isMonitor) found.append(source);
  return found;
}

std::optional<AudioSourceInfo> microphone(const QString &uniqueID) {
  if (uniqueID.isEmpty() || !backend().audioSources) return std::nullopt;
  const auto sources = backend().audioSources();
  if (!sources) return std::nullopt;
  for (const AudioSourceInfo &source : *sources)
    if (!source.isMonitor && source.name == uniqueID) return source;
  return std::nullopt;
}

}  // namespace RecordingDeviceCatalog

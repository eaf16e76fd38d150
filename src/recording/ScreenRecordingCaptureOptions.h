#pragma once

#include "recording/RecordingAlert.h"

#include <QString>
#include <QStringList>

#include <optional>

class UserDefaults;

// Where the recording's inputs are stored.
namespace RecordingPreferenceKeys {
inline const QString kSystemAudio = QStringLiteral("recordingSystemAudio");
inline const QString kMicrophoneDeviceID = QStringLiteral("recordingMicrophoneDeviceID");
inline const QString kCameraDeviceID = QStringLiteral("recordingCameraDeviceID");
}  // namespace RecordingPreferenceKeys

// The inputs of one recording: system audio, a microphone and a camera.
struct ScreenRecordingCaptureOptions {
  bool includesSystemAudio = false;
  std::optional<QString> microphoneDeviceID;
  std::optional<QString> cameraDeviceID;

  bool operator==(const ScreenRecordingCaptureOptions &) const = default;

  // "recordingSystemAudio", "recordingMicrophoneDeviceID" and
  // "recordingCameraDeviceID"; an empty identifier reads as none.
  [[nodiscard]] static ScreenRecordingCaptureOptions fromPreferences(const UserDefaults &defaults);

  struct Resolved;
  // Drops a microphone or camera that is gone or may not be used, also from
  // the stored settings, with one warning line for each, in that order.
  [[nodiscard]] static Resolved resolve(const ScreenRecordingCaptureOptions &options, UserDefaults &defaults);

  // Whether the chosen devices are there and may be used. Asking lists the
  // sound server's sources and the cameras: any thread, never the GUI's.
  struct Availability;
  [[nodiscard]] static Availability checkDevices(const ScreenRecordingCaptureOptions &options);
  // `resolve` with the devices already checked (GUI thread: it writes the settings).
  [[nodiscard]] static Resolved resolve(const ScreenRecordingCaptureOptions &options, const Availability &devices,
                                        UserDefaults &defaults);
  // The one alert listing the warnings; nothing without warnings.
  [[nodiscard]] static std::optional<RecordingAlert> inputWarningsAlert(const QStringList &warnings);
};

struct ScreenRecordingCaptureOptions::Resolved {
  ScreenRecordingCaptureOptions options;
  QStringList warnings;
};

struct ScreenRecordingCaptureOptions::Availability {
  enum class Device { usable, gone, refused };
  Device microphone = Device::usable;
  Device camera = Device::usable;
};

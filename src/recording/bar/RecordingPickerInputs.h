#pragma once

#include "platform/CameraSource.h"

#include <QList>
#include <QString>

#include <array>

class RecordingAlerts;
class UserDefaults;

// The inputs chosen on the recording bar's picker row: camera, microphone,
// system audio and the start timer. They live in the settings, where the
// recording manager and the capture coordinator read them at a start.
namespace RecordingPickerInputs {

inline constexpr std::array<int, 4> kTimerOptions{0, 1, 3, 5};

[[nodiscard]] QString cameraID(const UserDefaults &defaults);
[[nodiscard]] QString microphoneID(const UserDefaults &defaults);
[[nodiscard]] bool systemAudio(const UserDefaults &defaults);
[[nodiscard]] int startDelaySeconds(const UserDefaults &defaults);
[[nodiscard]] bool teleprompterEnabled(const UserDefaults &defaults);

void setSystemAudio(UserDefaults &defaults, bool on);
void setStartDelaySeconds(UserDefaults &defaults, int seconds);
void clearCamera(UserDefaults &defaults);
void clearMicrophone(UserDefaults &defaults);
// Asks for the device; a refusal shows the denied alert through `alerts` and
// clears the choice. Returns whether the device is now the chosen one.
bool selectCamera(UserDefaults &defaults, RecordingAlerts &alerts, const QString &uniqueID);
bool selectMicrophone(UserDefaults &defaults, RecordingAlerts &alerts, const QString &uniqueID);

// A control's tooltip and the longer text read out for it.
struct Texts {
  QString tooltip;
  QString accessibility;
  bool operator==(const Texts &) const = default;
};
[[nodiscard]] Texts cameraTexts(const QString &cameraID, const QList<CameraDeviceInfo> &cameras);
[[nodiscard]] Texts microphoneTexts(const QString &microphoneID);
[[nodiscard]] QString timerLabel(int seconds);
[[nodiscard]] Texts timerTexts(int seconds);

}  // namespace RecordingPickerInputs

#include "RecordingPickerInputs.h"

#include "desktop/GlimmoraPreferences.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingDeviceCatalog.h"
#include "recording/RecordingInputAuthorization.h"
#include "recording/ScreenRecordingCaptureOptions.h"
#include "recording/teleprompter/TeleprompterController.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

const QString &kPickerCameraKey = RecordingPreferenceKeys::kCameraDeviceID;
const QString &kPickerMicrophoneKey = RecordingPreferenceKeys::kMicrophoneDeviceID;
const QString &kPickerSystemAudioKey = RecordingPreferenceKeys::kSystemAudio;
const QString &kPickerDelayKey = GlimmoraPreferenceKeys::kRecordingStartDelaySeconds;
const QString &kPickerTeleprompterKey = TeleprompterPreferenceKeys::kEnabled;

QString pickerTr(const char *text) { return QCoreApplication::translate("RecordingPicker", text); }

bool pickerSelect(UserDefaults &defaults, RecordingAlerts &alerts, RecordingInputAuthorization::Input input,
                  const QString &key, const QString &uniqueID) {
  if (!RecordingInputAuthorization::ensureAccess(input, uniqueID, alerts)) {
    defaults.setString(key, QString());
    return false;
  }
  defaults.setString(key, uniqueID);
  return true;
}

}  // namespace

namespace RecordingPickerInputs {

QString cameraID(const UserDefaults &defaults) { return defaults.string(kPickerCameraKey).value_or(QString()); }
QString microphoneID(const UserDefaults &defaults) { return defaults.string(kPickerMicrophoneKey).value_or(QString()); }
bool systemAudio(const UserDefaults &defaults) { return defaults.boolValue(kPickerSystemAudioKey); }
int startDelaySeconds(const UserDefaults &defaults) { return int(defaults.integerValue(kPickerDelayKey)); }
bool teleprompterEnabled(const UserDefaults &defaults) { return defaults.boolValue(kPickerTeleprompterKey); }

void setSystemAudio(UserDefaults &defaults, bool on) { defaults.setBool(kPickerSystemAudioKey, on); }
void setStartDelaySeconds(UserDefaults &defaults, int seconds) { defaults.setInteger(kPickerDelayKey, seconds); }
void clearCamera(UserDefaults &defaults) { defaults.setString(kPickerCameraKey, QString()); }
void clearMicrophone(UserDefaults &defaults) { defaults.setString(kPickerMicrophoneKey, QString()); }

bool selectCamera(UserDefaults &defaults, RecordingAlerts &alerts, const QString &uniqueID) {
  return pickerSelect(defaults, alerts, RecordingInputAuthorization::Input::camera, kPickerCameraKey, uniqueID);
}

bool selectMicrophone(UserDefaults &defaults, RecordingAlerts &alerts, const QString &uniqueID) {
  return pickerSelect(defaults, alerts, RecordingInputAuthorization::Input::microphone, kPickerMicrophoneKey, uniqueID);
}

Texts cameraTexts(const QString &cameraID, const QList<CameraDeviceInfo> &cameras) {
  if (cameraID.isEmpty()) return {pickerTr("Camera off"), pickerTr("Camera off - click to choose a camera")};
  const auto found = std::find_if(cameras.cbegin(), cameras.cend(),
                                  [&](const CameraDeviceInfo &camera) { return camera.uniqueID == cameraID; });
  if (found == cameras.cend())
    return {pickerTr("Camera unavailable"), pickerTr("Camera unavailable - click to choose another camera")};
  return {pickerTr("Camera: %1").arg(found->name), pickerTr("Camera on - %1, click to switch").arg(found->name)};
}

Texts microphoneTexts(const QString &microphoneID) {
  if (microphoneID.isEmpty())
    return {pickerTr("Microphone off"), pickerTr("Microphone off - click to choose an input")};
  const auto found = RecordingDeviceCatalog::microphone(microphoneID);
  if (!found)
    return {pickerTr("Microphone unavailable"), pickerTr("Microphone unavailable - choose another input")};
  return {pickerTr("Microphone on"), pickerTr("Microphone on - %1").arg(found->description)};
}

QString timerLabel(int seconds) {
  if (seconds == 0) return pickerTr("None");
  if (seconds == 1) return pickerTr("1 second");
  return pickerTr("%1 seconds").arg(seconds);
}

Texts timerTexts(int seconds) {
  if (seconds == 0) return {pickerTr("Timer off"), pickerTr("Timer off - click to add a countdown before recording starts")};
  return {pickerTr("Timer %1s").arg(seconds), pickerTr("Timer: %1 before recording starts").arg(timerLabel(seconds))};
}

}  // namespace RecordingPickerInputs

#include "ScreenRecordingCaptureOptions.h"

#include "platform/UserDefaults.h"
#include "recording/RecordingDeviceCatalog.h"
#include "recording/RecordingInputAuthorization.h"

#include <QCoreApplication>

namespace {

const QString &kSystemAudioKey = RecordingPreferenceKeys::kSystemAudio;
const QString &kMicrophoneKey = RecordingPreferenceKeys::kMicrophoneDeviceID;
const QString &kCameraKey = RecordingPreferenceKeys::kCameraDeviceID;

QString optionsTr(const char *text) { return QCoreApplication::translate("ScreenRecordingManager", text); }

std::optional<QString> storedIdentifier(const UserDefaults &defaults, const QString &key) {
  const auto value = defaults.object(key);
  if (!value || !value->isString() || value->toString().isEmpty()) return std::nullopt;
  return value->toString();
}

}  // namespace

ScreenRecordingCaptureOptions ScreenRecordingCaptureOptions::fromPreferences(const UserDefaults &defaults) {
  ScreenRecordingCaptureOptions options;
  options.includesSystemAudio = defaults.boolValue(kSystemAudioKey);
  options.microphoneDeviceID = storedIdentifier(defaults, kMicrophoneKey);
  options.cameraDeviceID = storedIdentifier(defaults, kCameraKey);
  return options;
}

ScreenRecordingCaptureOptions::Availability
ScreenRecordingCaptureOptions::checkDevices(const ScreenRecordingCaptureOptions &options) {
  using RecordingInputAuthorization::Input;
  using Device = Availability::Device;
  Availability devices;
  if (const auto microphone = options.microphoneDeviceID)
    devices.microphone = !RecordingDeviceCatalog::microphone(*microphone) ? Device::gone
                         : !RecordingInputAuthorization::requestAccess(Input::microphone, *microphone)
                             ? Device::refused
                             : Device::usable;
  if (const auto camera = options.cameraDeviceID)
    devices.camera = !RecordingDeviceCatalog::camera(*camera) ? Device::gone
                     : !RecordingInputAuthorization::requestAccess(Input::camera, *camera) ? Device::refused
                                                                                           : Device::usable;
  return devices;
}

ScreenRecordingCaptureOptions::Resolved ScreenRecordingCaptureOptions::resolve(const ScreenRecordingCaptureOptions &options,
                                                                               UserDefaults &defaults) {
  return resolve(options, checkDevices(options), defaults);
}

ScreenRecordingCaptureOptions::Resolved ScreenRecordingCaptureOptions::resolve(const ScreenRecordingCaptureOptions &options,
                                                                               const Availability &devices,
                                                                               UserDefaults &defaults) {
  using Device = Availability::Device;
  Resolved resolved{options, {}};
  if (options.microphoneDeviceID && devices.microphone != Device::usable) {
    defaults.setString(kMicrophoneKey, QString());
    resolved.options.microphoneDeviceID.reset();
    resolved.warnings << (devices.microphone == Device::gone
                              ? optionsTr("The selected microphone is no longer available, so it was turned off.")
                              : optionsTr("Microphone access is not allowed, so this recording will not include narration."));
  }
  if (options.cameraDeviceID && devices.camera != Device::usable) {
    defaults.setString(kCameraKey, QString());
    resolved.options.cameraDeviceID.reset();
    resolved.warnings << (devices.camera == Device::gone
                              ? optionsTr("The selected camera is no longer available, so it was turned off.")
                              : optionsTr("Camera access is not allowed, so this recording will not include a camera bubble."));
  }
  return resolved;
}

std::optional<RecordingAlert> ScreenRecordingCaptureOptions::inputWarningsAlert(const QStringList &warnings) {
  if (warnings.isEmpty()) return std::nullopt;
  RecordingAlert alert;
  alert.style = RecordingAlert::Style::warning;
  alert.message = optionsTr("Some recording inputs are unavailable");
  alert.information = warnings.join(QStringLiteral("\n\n"));
  alert.buttons = {optionsTr("Continue")};
  return alert;
}

#include "RecordingInputAuthorization.h"

#include "recording/RecordingAlerts.h"
#include "recording/RecordingDeviceCatalog.h"

#include <QCoreApplication>

namespace {

QString authorizationTr(const char *text) { return QCoreApplication::translate("RecordingInputAuthorization", text); }

}  // namespace

namespace RecordingInputAuthorization {

Status systemStatus(Input input, const QString &deviceID) {
  if (input == Input::microphone) return Status::authorized;
  const auto device = RecordingDeviceCatalog::camera(deviceID);
  return device && CameraDevices::isAccessible(*device) ? Status::authorized : Status::restricted;
}

StatusReader &statusReader() {
  static StatusReader reader = &systemStatus;
  return reader;
}

QString title(Input input) {
  return input == Input::camera ? authorizationTr("Camera") : authorizationTr("Microphone");
}

bool requestAccess(Input input, const QString &deviceID) {
  // Nothing here ever asks the user, so an undecided status cannot arise; it reads as refused.
  return statusReader()(input, deviceID) == Status::authorized;
}

RecordingAlert deniedAlert(Input input, bool isRestricted) {
  RecordingAlert alert;
  alert.style = RecordingAlert::Style::warning;
  alert.message = authorizationTr("%1 access needed").arg(title(input));
  if (isRestricted) {
    alert.information =
        authorizationTr("Glimmora can't use the %1 because access is restricted on this computer.").arg(title(input).toLower());
    alert.buttons = {authorizationTr("OK")};
  } else {
    alert.information = authorizationTr("Allow Glimmora to use the %1 in Privacy & Security, then select it again.")
                            .arg(title(input).toLower());
    alert.buttons = {authorizationTr("Open System Settings"), authorizationTr("Cancel")};
  }
  return alert;
}

bool ensureAccess(Input input, const QString &deviceID, RecordingAlerts &alerts) {
  const Status status = statusReader()(input, deviceID);
  if (requestAccess(input, deviceID)) return true;
  alerts.run(deniedAlert(input, status == Status::restricted), {});
  return false;
}

}  // namespace RecordingInputAuthorization

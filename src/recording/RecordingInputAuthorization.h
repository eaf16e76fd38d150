#pragma once

#include "recording/RecordingAlert.h"

class RecordingAlerts;

#include <QString>

#include <functional>

// Whether the camera and the microphone may be used, and the alert that
// explains a refusal. A Linux desktop asks no questions: a sound server's
// sources are open to every client, and a camera is usable when the user may
// open its device (otherwise it is restricted: membership of the "video"
// group is the administrator's to grant, so the alert offers no link).
namespace RecordingInputAuthorization {

enum class Input { camera, microphone };
enum class Status { notDetermined, restricted, denied, authorized };

// What the system says; tests replace it.
using StatusReader = std::function<Status(Input input, const QString &deviceID)>;
[[nodiscard]] StatusReader &statusReader();
[[nodiscard]] Status systemStatus(Input input, const QString &deviceID);

[[nodiscard]] QString title(Input input);
// Granted or not; shows nothing.
[[nodiscard]] bool requestAccess(Input input, const QString &deviceID);
// Granted or not; on refusal the alert has been shown through `alerts`.
[[nodiscard]] bool ensureAccess(Input input, const QString &deviceID, RecordingAlerts &alerts);
// The alert a refusal shows.
[[nodiscard]] RecordingAlert deniedAlert(Input input, bool isRestricted);

}  // namespace RecordingInputAuthorization

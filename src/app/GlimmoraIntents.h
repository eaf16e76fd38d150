#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

class CaptureCoordinator;
class IntentDisplays;
class IntentRecorder;

// The failures an intent reports.
enum class GlimmoraIntentError { captureCancelled, noTextRecognized, recordingAlreadyActive, noActiveRecording, noDisplayAvailable };

[[nodiscard]] QString message(GlimmoraIntentError error);
// "app.glimmora.Error." and the case name with its first letter upper-case.
[[nodiscard]] QString dbusErrorName(GlimmoraIntentError error);
// A capture that was taken but could not be stored: its own error name, with
// the failure's message, so that a caller never takes it for a cancellation.
inline const QString kCaptureNotSavedErrorName = QStringLiteral("app.glimmora.Error.CaptureNotSaved");
// The D-Bus error of a capture that failed (its kind a CaptureFailureKind):
// "app.glimmora.Error." and a name per cause, so that none reads as a cancel.
[[nodiscard]] QString dbusErrorName(const Failure &captureFailure);

// The actions offered to other programs (over D-Bus): screenshots, a text
// capture and the screen recording. They run the same entries as the hot keys.
namespace GlimmoraIntents {

template <typename T>
using Result = std::variant<T, GlimmoraIntentError, Failure>;

// The stored capture's file, captureCancelled when the user cancelled, or the
// failure that kept a capture from being made or stored.
void takeFullScreenScreenshot(CaptureCoordinator &capture, std::function<void(Result<QUrl>)> done);
void takeWindowScreenshot(CaptureCoordinator &capture, std::function<void(Result<QUrl>)> done);
void takeAreaScreenshot(CaptureCoordinator &capture, std::function<void(Result<QUrl>)> done);
// The recognised text, captureCancelled / noTextRecognized, or the failure
// that kept the capture from being made.
void captureText(CaptureCoordinator &capture, std::function<void(Result<QString>)> done);

// Starts a whole-display recording of the active display, or of the first
// recordable one when the active one cannot be recorded.
[[nodiscard]] std::optional<GlimmoraIntentError> startScreenRecording(IntentRecorder &recorder, const IntentDisplays &displays);
[[nodiscard]] std::optional<GlimmoraIntentError> stopScreenRecording(IntentRecorder &recorder);
[[nodiscard]] std::optional<GlimmoraIntentError> toggleScreenRecording(IntentRecorder &recorder, const IntentDisplays &displays);

}  // namespace GlimmoraIntents

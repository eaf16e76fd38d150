#include "GlimmoraIntents.h"

#include "app/IntentDisplays.h"
#include "app/IntentRecorder.h"
#include "capture/CaptureCoordinator.h"

#include <QCoreApplication>

QString message(GlimmoraIntentError error) {
  switch (error) {
  case GlimmoraIntentError::captureCancelled:
    return QCoreApplication::translate("GlimmoraIntentError", "The screenshot was cancelled before it could be captured.");
  case GlimmoraIntentError::noTextRecognized:
    return QCoreApplication::translate("GlimmoraIntentError", "No text was recognized in the captured area.");
  case GlimmoraIntentError::recordingAlreadyActive:
    return QCoreApplication::translate("GlimmoraIntentError", "Glimmora is already recording.");
  case GlimmoraIntentError::noActiveRecording:
    return QCoreApplication::translate("GlimmoraIntentError", "Glimmora isn't currently recording.");
  case GlimmoraIntentError::noDisplayAvailable:
    return QCoreApplication::translate("GlimmoraIntentError", "No display was available to record.");
  }
  return {};
}

QString dbusErrorName(GlimmoraIntentError error) {
  switch (error) {
  case GlimmoraIntentError::captureCancelled: return QStringLiteral("app.glimmora.Error.CaptureCancelled");
  case GlimmoraIntentError::noTextRecognized: return QStringLiteral("app.glimmora.Error.NoTextRecognized");
  case GlimmoraIntentError::recordingAlreadyActive: return QStringLiteral("app.glimmora.Error.RecordingAlreadyActive");
  case GlimmoraIntentError::noActiveRecording: return QStringLiteral("app.glimmora.Error.NoActiveRecording");
  case GlimmoraIntentError::noDisplayAvailable: return QStringLiteral("app.glimmora.Error.NoDisplayAvailable");
  }
  return {};
}

QString dbusErrorName(const Failure &captureFailure) {
  if (const auto kind = captureFailure.kind<CaptureFailureKind>()) {
    switch (*kind) {
    case CaptureFailureKind::notSaved: return kCaptureNotSavedErrorName;
    case CaptureFailureKind::noTemporaryFolder: return QStringLiteral("app.glimmora.Error.NoTemporaryFolder");
    case CaptureFailureKind::toolMissing: return QStringLiteral("app.glimmora.Error.CaptureToolMissing");
    case CaptureFailureKind::toolFailed: return QStringLiteral("app.glimmora.Error.CaptureFailed");
    case CaptureFailureKind::countdownRunning: return QStringLiteral("app.glimmora.Error.CountdownRunning");
    case CaptureFailureKind::selectionEnded: return QStringLiteral("app.glimmora.Error.SelectionEnded");
    case CaptureFailureKind::selectionTimedOut: return QStringLiteral("app.glimmora.Error.SelectionTimedOut");
    case CaptureFailureKind::tooManyWaiting: return QStringLiteral("app.glimmora.Error.CaptureFailed");
    }
  }
  return QStringLiteral("app.glimmora.Error.CaptureFailed");
}

namespace GlimmoraIntents {

namespace {

std::function<void(StillCaptureOutcome)> fileResult(std::function<void(Result<QUrl>)> done) {
  return [done = std::move(done)](const StillCaptureOutcome &outcome) {
    if (!outcome)
      done(outcome.error());
    else if (outcome.value())
      done(*outcome.value());
    else
      done(GlimmoraIntentError::captureCancelled);
  };
}

}  // namespace

void takeFullScreenScreenshot(CaptureCoordinator &capture, std::function<void(Result<QUrl>)> done) {
  capture.performCaptureFullscreen(fileResult(std::move(done)));
}

void takeWindowScreenshot(CaptureCoordinator &capture, std::function<void(Result<QUrl>)> done) {
  capture.performCaptureWindow(fileResult(std::move(done)));
}

void takeAreaScreenshot(CaptureCoordinator &capture, std::function<void(Result<QUrl>)> done) {
  capture.performCaptureArea(fileResult(std::move(done)));
}

void captureText(CaptureCoordinator &capture, std::function<void(Result<QString>)> done) {
  capture.performCaptureText([done = std::move(done)](const CaptureTextOutcome &outcome) {
    switch (outcome.kind) {
    case CaptureTextOutcome::Kind::copied: return done(outcome.text);
    case CaptureTextOutcome::Kind::cancelled: return done(GlimmoraIntentError::captureCancelled);
    case CaptureTextOutcome::Kind::noTextFound: return done(GlimmoraIntentError::noTextRecognized);
    case CaptureTextOutcome::Kind::failed: return done(outcome.failure);
    }
  });
}

std::optional<GlimmoraIntentError> startScreenRecording(IntentRecorder &recorder, const IntentDisplays &displays) {
  if (!recorder.isIdle()) return GlimmoraIntentError::recordingAlreadyActive;
  const std::optional<quint32> chosen = displays.activeDisplayID();
  const std::optional<QList<quint32>> recordable = displays.recordableDisplays();
  if (!recordable || recordable->isEmpty()) return GlimmoraIntentError::noDisplayAvailable;
  const quint32 display = chosen && recordable->contains(*chosen) ? *chosen : recordable->first();
  recorder.recordFullscreen(display);
  return std::nullopt;
}

std::optional<GlimmoraIntentError> stopScreenRecording(IntentRecorder &recorder) {
  if (recorder.isIdle()) return GlimmoraIntentError::noActiveRecording;
  recorder.stopRecording();
  return std::nullopt;
}

std::optional<GlimmoraIntentError> toggleScreenRecording(IntentRecorder &recorder, const IntentDisplays &displays) {
  if (!recorder.isIdle()) {
    recorder.stopRecording();
    return std::nullopt;
  }
  return startScreenRecording(recorder, displays);
}

}  // namespace GlimmoraIntents

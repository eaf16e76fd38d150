#include "app/GlimmoraIntents.h"

#include "app/IntentsAdaptor.h"
#include "app/LaunchTurns.h"
#include "capture/CaptureCoordinator.h"
#include "support/FakeCaptureServices.h"
#include "platform/SingleInstance.h"
#include "support/FakeAppServices.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Scripts what the coordinator's capture tool and recogniser answer.
struct ScriptedCaptures {
  testsupport::FakeCaptureServices fakes;
  // The file the tool answers; none is a cancel.
  std::optional<QString> &toolFile = fakes.tool.file;
  QString &recognized = fakes.recognition.recognized;
  std::optional<int> &answerAfterMs = fakes.tool.answerAfterMs;
  std::optional<Failure> &importFailure = fakes.preview.failure;  // the history refuses every capture handed over
  std::optional<Failure> &toolFailure = fakes.tool.failure;              // the tool makes no capture, for this reason
  bool &countdownBusy = fakes.desktop.countdownBusy;
  CaptureCoordinator &coordinator = fakes.coordinator;

  ScriptedCaptures() {
    fakes.tool.writesFile = false;
    answerAfterMs = 0;
  }
};

template <typename T>
GlimmoraIntents::Result<T> wait(ScriptedCaptures &scripted,
                                void (*intent)(CaptureCoordinator &, std::function<void(GlimmoraIntents::Result<T>)>)) {
  std::optional<GlimmoraIntents::Result<T>> result;
  intent(scripted.coordinator, [&](GlimmoraIntents::Result<T> value) { result = value; });
  EXPECT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }));
  return result.value_or(GlimmoraIntents::Result<T>(GlimmoraIntentError::noDisplayAvailable));
}

}  // namespace

TEST(GlimmoraIntentError, MessagesAndBusNames) {
  EXPECT_EQ(message(GlimmoraIntentError::captureCancelled), QStringLiteral("The screenshot was cancelled before it could be captured."));
  EXPECT_EQ(message(GlimmoraIntentError::noTextRecognized), QStringLiteral("No text was recognized in the captured area."));
  EXPECT_EQ(message(GlimmoraIntentError::recordingAlreadyActive), QStringLiteral("Glimmora is already recording."));
  EXPECT_EQ(message(GlimmoraIntentError::noActiveRecording), QStringLiteral("Glimmora isn't currently recording."));
  EXPECT_EQ(message(GlimmoraIntentError::noDisplayAvailable), QStringLiteral("No display was available to record."));
  EXPECT_EQ(dbusErrorName(GlimmoraIntentError::noActiveRecording), QStringLiteral("app.glimmora.Error.NoActiveRecording"));
}

TEST(GlimmoraIntents, ScreenshotsReturnTheStoredFileOrCancelled) {
  ScriptedCaptures scripted;
  const auto cancelled = wait<QUrl>(scripted, &GlimmoraIntents::takeAreaScreenshot);
  EXPECT_EQ(std::get<GlimmoraIntentError>(cancelled), GlimmoraIntentError::captureCancelled);
  scripted.toolFile = QStringLiteral("/tmp/shot.png");
  const auto taken = wait<QUrl>(scripted, &GlimmoraIntents::takeWindowScreenshot);
  EXPECT_EQ(std::get<QUrl>(taken), QUrl::fromLocalFile(QStringLiteral("/tmp/shot.png.stored")));
  // Taken but not stored: the failure itself, never a cancellation.
  scripted.importFailure = Failure(QStringLiteral("The capture could not be added to the history: disk full"));
  const auto unsaved = wait<QUrl>(scripted, &GlimmoraIntents::takeFullScreenScreenshot);
  ASSERT_TRUE(std::holds_alternative<Failure>(unsaved));
  EXPECT_EQ(std::get<Failure>(unsaved).message, scripted.importFailure->message);
  EXPECT_EQ(dbusErrorName(std::get<Failure>(unsaved)), kCaptureNotSavedErrorName);
}

// Whatever kept a capture from being made reaches the caller as itself,
// never as a cancel: screenshots and the text capture alike.
TEST(GlimmoraIntents, CaptureFailuresAreNoCancellations) {
  ScriptedCaptures scripted;
  scripted.toolFailure = Failure(CaptureFailureKind::toolFailed, QStringLiteral("No space left on device"));
  const auto screenshot = wait<QUrl>(scripted, &GlimmoraIntents::takeAreaScreenshot);
  ASSERT_TRUE(std::holds_alternative<Failure>(screenshot));
  EXPECT_EQ(std::get<Failure>(screenshot), *scripted.toolFailure);
  const auto text = wait<QString>(scripted, &GlimmoraIntents::captureText);
  ASSERT_TRUE(std::holds_alternative<Failure>(text));
  EXPECT_EQ(std::get<Failure>(text), *scripted.toolFailure);

  scripted.toolFailure.reset();
  scripted.countdownBusy = true;
  const auto counting = wait<QUrl>(scripted, &GlimmoraIntents::takeFullScreenScreenshot);
  ASSERT_TRUE(std::holds_alternative<Failure>(counting));
  EXPECT_EQ(std::get<Failure>(counting).kind<CaptureFailureKind>(), CaptureFailureKind::countdownRunning);
}

TEST(GlimmoraIntents, TextCaptureOutcomes) {
  ScriptedCaptures scripted;
  EXPECT_EQ(std::get<GlimmoraIntentError>(wait<QString>(scripted, &GlimmoraIntents::captureText)), GlimmoraIntentError::captureCancelled);
  scripted.toolFile = testsupport::sandboxHome() + QStringLiteral("/text.png");
  scripted.recognized = QStringLiteral("  \n");
  EXPECT_EQ(std::get<GlimmoraIntentError>(wait<QString>(scripted, &GlimmoraIntents::captureText)), GlimmoraIntentError::noTextRecognized);
  scripted.recognized = QStringLiteral("Hello there");
  EXPECT_EQ(std::get<QString>(wait<QString>(scripted, &GlimmoraIntents::captureText)), QStringLiteral("Hello there"));
}

TEST(GlimmoraIntents, RecordingStartStopAndToggle) {
  testsupport::FakeIntentRecording r;
  r.active = 12;
  EXPECT_EQ(GlimmoraIntents::stopScreenRecording(r), GlimmoraIntentError::noActiveRecording);
  EXPECT_EQ(GlimmoraIntents::startScreenRecording(r, r), std::nullopt);
  EXPECT_EQ(r.started, QList<quint32>{12});
  r.active = 99;  // not recordable: the first display stands in
  EXPECT_EQ(GlimmoraIntents::toggleScreenRecording(r, r), std::nullopt);
  EXPECT_EQ(r.started, (QList<quint32>{12, 11}));

  r.idle = false;
  EXPECT_EQ(GlimmoraIntents::startScreenRecording(r, r), GlimmoraIntentError::recordingAlreadyActive);
  EXPECT_EQ(GlimmoraIntents::toggleScreenRecording(r, r), std::nullopt);
  EXPECT_EQ(GlimmoraIntents::stopScreenRecording(r), std::nullopt);
  EXPECT_EQ(r.stops, 2);
  EXPECT_EQ(r.started.size(), 2);
}

TEST(GlimmoraIntents, NoDisplayToRecord) {
  testsupport::FakeIntentRecording r;
  r.displays = std::nullopt;
  EXPECT_EQ(GlimmoraIntents::startScreenRecording(r, r), GlimmoraIntentError::noDisplayAvailable);
  r.displays = QList<quint32>{};
  EXPECT_EQ(GlimmoraIntents::toggleScreenRecording(r, r), GlimmoraIntentError::noDisplayAvailable);
  EXPECT_TRUE(r.started.isEmpty());
}

TEST(IntentsAdaptor, AnswersOverTheBusWithoutBlocking) {
  if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "needs a session bus (the test script provides one)";
  ScriptedCaptures scripted;
  scripted.answerAfterMs = 300;
  const QString service = QStringLiteral("app.glimmora.Test.intents%1").arg(::getpid());
  SingleInstance instance(service);
  ASSERT_EQ(instance.claim(), SingleInstance::Role::Primary);
  testsupport::FakeIntentRecording recording;
  LaunchTurns launch;
  new IntentsAdaptor(instance.busObject(), scripted.coordinator, recording, recording, launch);

  auto call = [&](const QString &method) {
    QProcess process;
    process.start(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                                QStringLiteral("--reply-timeout=10000"), QStringLiteral("--dest=") + service,
                                                SingleInstance::kObjectPath, QStringLiteral("app.glimmora.Intents.") + method});
    // The event loop keeps running while the capture is pending.
    EXPECT_TRUE(testsupport::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 15000));
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
  };

  const QString cancelled = call(QStringLiteral("TakeAreaScreenshot"));
  EXPECT_TRUE(cancelled.contains(QLatin1String("app.glimmora.Error.CaptureCancelled"))) << cancelled.toStdString();
  EXPECT_TRUE(cancelled.contains(QLatin1String("The screenshot was cancelled before it could be captured.")));

  scripted.toolFile = QStringLiteral("/tmp/area.png");
  const QString taken = call(QStringLiteral("TakeAreaScreenshot"));
  EXPECT_TRUE(taken.contains(QLatin1String("string \"/tmp/area.png.stored\""))) << taken.toStdString();

  scripted.importFailure = Failure(QStringLiteral("The capture could not be added to the history: disk full"));
  const QString unsaved = call(QStringLiteral("TakeAreaScreenshot"));
  EXPECT_TRUE(unsaved.contains(QLatin1String("app.glimmora.Error.CaptureNotSaved"))) << unsaved.toStdString();
  EXPECT_TRUE(unsaved.contains(QLatin1String("disk full"))) << unsaved.toStdString();

  // Each cause of a capture that was not made has its own error, with the cause in its message.
  scripted.importFailure.reset();
  const std::pair<CaptureFailureKind, QString> failures[] = {
      {CaptureFailureKind::noTemporaryFolder, QStringLiteral("app.glimmora.Error.NoTemporaryFolder")},
      {CaptureFailureKind::toolMissing, QStringLiteral("app.glimmora.Error.CaptureToolMissing")},
      {CaptureFailureKind::toolFailed, QStringLiteral("app.glimmora.Error.CaptureFailed")},
      {CaptureFailureKind::selectionEnded, QStringLiteral("app.glimmora.Error.SelectionEnded")},
      {CaptureFailureKind::selectionTimedOut, QStringLiteral("app.glimmora.Error.SelectionTimedOut")},
  };
  QSet<QString> names;
  for (const auto &[kind, name] : failures) {
    scripted.toolFailure = Failure(kind, QStringLiteral("cause %1").arg(int(kind)));
    const QString answer = call(QStringLiteral("TakeWindowScreenshot"));
    EXPECT_TRUE(answer.contains(name)) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral("cause %1").arg(int(kind)))) << answer.toStdString();
    names.insert(name);
  }
  EXPECT_EQ(names.size(), qsizetype(std::size(failures)));
  scripted.toolFailure.reset();
  scripted.countdownBusy = true;
  const QString counting = call(QStringLiteral("TakeFullScreenScreenshot"));
  EXPECT_TRUE(counting.contains(QLatin1String("app.glimmora.Error.CountdownRunning"))) << counting.toStdString();
  scripted.countdownBusy = false;

  const QString stop = call(QStringLiteral("StopScreenRecording"));
  EXPECT_TRUE(stop.contains(QLatin1String("app.glimmora.Error.NoActiveRecording"))) << stop.toStdString();
}

// A capture asked for while the launch goes on is taken before the launch
// shows its windows, which would otherwise land in the picture.
TEST(IntentsAdaptor, ACaptureHoldsTheRestOfTheLaunchUntilItIsAnswered) {
  if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "needs a session bus (the test script provides one)";
  ScriptedCaptures scripted;
  scripted.answerAfterMs = 400;
  scripted.toolFile = QStringLiteral("/tmp/full.png");
  const QString service = QStringLiteral("app.glimmora.Test.launch%1").arg(::getpid());
  SingleInstance instance(service);
  ASSERT_EQ(instance.claim(), SingleInstance::Role::Primary);
  testsupport::FakeIntentRecording recording;
  LaunchTurns launch;
  new IntentsAdaptor(instance.busObject(), scripted.coordinator, recording, recording, launch);
  // The launch's next step waits for the call to come in, as the first step under way would.
  std::shared_ptr<void> underWay = launch.hold();
  bool windowsShown = false;
  launch.then([&] { windowsShown = true; });

  QProcess process;
  process.start(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                              QStringLiteral("--reply-timeout=10000"), QStringLiteral("--dest=") + service,
                                              SingleInstance::kObjectPath,
                                              QStringLiteral("app.glimmora.Intents.TakeFullScreenScreenshot")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return scripted.fakes.tool.roads.contains(QStringLiteral("fullscreen")); }, 10000));
  underWay.reset();
  testsupport::waitUntil([] { return false; }, 150);
  EXPECT_FALSE(windowsShown) << "the launch went on while the capture ran";
  ASSERT_TRUE(testsupport::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 15000));
  EXPECT_TRUE(process.readAllStandardOutput().contains("/tmp/full.png.stored"));
  EXPECT_TRUE(testsupport::waitUntil([&] { return windowsShown; }));
}

// The teleprompter of the built application: a recording started over D-Bus
// shows the stored script at the top of the screen, and its end closes it.
// The application's own windows are let into recordings, or the island would
// leave the recorded display.
#include "GlimmoraProcess.h"

#include <QDBusPendingCall>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString prompterRecordingsFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings"); }

bool prompterIntent(const QString &method) {
  QDBusPendingCall call = callIntent(method);
  if (!finished(call)) return false;
  if (call.isError()) ADD_FAILURE() << call.error().message().toStdString();
  return !call.isError();
}

bool prompterMovieWritten() {
  const QStringList names = QDir(prompterRecordingsFolder()).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 &&
         QFileInfo::exists(prompterRecordingsFolder() + QLatin1Char('/') + names[0] + QStringLiteral("/screen.mov"));
}

}  // namespace

TEST(Teleprompter, ARecordingShowsTheStoredScriptAtTheTopAndItsEndClosesIt) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false,
                    "afterCapture.recording.openVideoEditor": false, "afterCapture.recording.showOverlay": false,
                    "recordingSystemAudio": false, "includeAppWindowsInCaptures": true, "recordingTeleprompterEnabled": true,
                    "recordingTeleprompterScript": "Welcome to this short demo of the recorder."})");
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  const QString title = QStringLiteral("Teleprompter");
  EXPECT_TRUE(visibleWindows(title).isEmpty());

  ASSERT_TRUE(prompterIntent(QStringLiteral("StartScreenRecording")));
  ASSERT_TRUE(testsupport::waitUntil(prompterMovieWritten, 15000));
  ASSERT_TRUE(waitForWindow(title));
  const QRect island = windowGeometry(visibleWindows(title).first());
  EXPECT_EQ(island.top(), 0);
  EXPECT_NEAR(island.center().x(), 960, 2);
  screenshot(QStringLiteral("teleprompter-while-recording"));

  ASSERT_TRUE(prompterIntent(QStringLiteral("StopScreenRecording")));
  EXPECT_TRUE(testsupport::waitUntil([&] { return visibleWindows(title).isEmpty(); }, 10000));
}

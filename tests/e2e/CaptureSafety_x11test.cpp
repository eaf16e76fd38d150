// What the built application does with captures when things go wrong: a
// history that cannot take a capture, hostile files opened with it, a kill
// in the middle of a selection, and a flood of selection requests.
#include "GlimmoraProcess.h"

#include <QDBusPendingReply>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

using namespace e2e;

namespace {

const QStringList kQuietLaunch{QStringLiteral("--autostart")};

void writeQuietDefaults() { writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false})"); }

QList<qint64> captureTools(const GlimmoraProcess &app) { return runningChildren(app.pid(), "glimmora-screencapture"); }

// Answers at once from the interface thread: proof that it is not blocked.
bool answersAtOnce() {
  QDBusPendingCall call = callIntent(QStringLiteral("StopScreenRecording"));
  return finished(call, 5000) && call.isError() &&
         call.error().name() == QStringLiteral("app.glimmora.Error.NoActiveRecording");
}

}  // namespace

// A capture the history cannot take is an error over the bus, not a path to a
// file that the next launch would sweep away; the next launch brings it in.
TEST(CaptureSafety, ACaptureTheHistoryCannotTakeFailsAndArrivesAtTheNextLaunch) {
  writeQuietDefaults();
  // The History folder cannot be made: a file stands in its place.
  const QString blocker = historyFolder();
  testsupport::writeFile(blocker, "in the way");
  {
    GlimmoraProcess app(kQuietLaunch);
    ASSERT_TRUE(app.waitForService());
    QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
    ASSERT_TRUE(finished(call));
    ASSERT_TRUE(call.isError()) << "answered with " << QDBusPendingReply<QString>(call).value().toStdString();
    EXPECT_EQ(call.error().name(), QStringLiteral("app.glimmora.Error.CaptureNotSaved"));
    EXPECT_TRUE(call.error().message().contains(QLatin1String("next time Glimmora starts"))) << call.error().message().toStdString();
    EXPECT_EQ(app.terminate(), 0);
  }
  EXPECT_TRUE(historyRecords().isEmpty());

  QFile::remove(blocker);
  GlimmoraProcess relaunched(kQuietLaunch);
  ASSERT_TRUE(relaunched.waitForService());
  ASSERT_TRUE(testsupport::waitUntil([] { return historyRecords().size() == 1; }, 10000));
  const QString stored = historyFolder() + QLatin1Char('/') +
                         historyRecords().first().toObject().value(QStringLiteral("fileName")).toString();
  EXPECT_FALSE(QImage(stored).isNull());
  EXPECT_EQ(relaunched.terminate(), 0);
}

// A pipe named like an image, a link to an endless device and a file larger
// than any image: none is read, none hangs the interface, nothing opens.
TEST(CaptureSafety, OpeningFilesThatAreNoImagesNeitherBlocksNorFillsTheDisk) {
  writeQuietDefaults();
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/hostile");
  QDir().mkpath(folder);
  const QString pipe = folder + QStringLiteral("/pipe.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString zero = folder + QStringLiteral("/zero.png");
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
  const QString huge = folder + QStringLiteral("/huge.png");
  {
    QFile sparse(huge);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(600LL * 1024 * 1024));
  }

  const qsizetype records = historyRecords().size();
  GlimmoraProcess app({pipe, zero, huge});
  ASSERT_TRUE(app.waitForService());
  EXPECT_TRUE(answersAtOnce());
  // A second launch hands its files to this one: the same refusal.
  int status = -1;
  run(QStringLiteral(GLIMMORA_BINARY), {pipe}, &status);
  EXPECT_EQ(status, 0);
  pause(1000);
  EXPECT_TRUE(answersAtOnce());
  EXPECT_TRUE(visibleWindows(kAnnotationWindowTitle).isEmpty());
  EXPECT_EQ(historyRecords().size(), records);
  for (const QFileInfo &file : QDir(historyFolder()).entryInfoList(QDir::Files | QDir::Hidden))
    EXPECT_LT(file.size(), 1024 * 1024) << file.fileName().toStdString();
  EXPECT_EQ(app.terminate(), 0);
}

// However the application ends during a selection (a quit, a crash, a kill),
// the capture tool goes with it and its overlay leaves the screen.
TEST(CaptureSafety, NoCaptureToolOutlivesTheApplication) {
  for (const int signal : {SIGTERM, SIGKILL}) {
    writeQuietDefaults();
    GlimmoraProcess app(kQuietLaunch);
    ASSERT_TRUE(app.waitForService());
    QDBusPendingCall call = callIntent(QStringLiteral("TakeAreaScreenshot"));
    ASSERT_TRUE(waitForSelection());
    const QList<qint64> tools = captureTools(app);
    ASSERT_EQ(tools.size(), 1) << signal;

    ASSERT_TRUE(app.signalAndWait(signal)) << signal;
    EXPECT_TRUE(testsupport::waitUntil([&] { return !processRunning(tools.first()); }, 5000)) << signal;
    EXPECT_TRUE(testsupport::waitUntil(
        [] { return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--class"), QStringLiteral("glimmora-screencapture")})
                        .isEmpty(); },
        5000))
        << signal;
  }
}

// Selections never stack: of twenty requests one shows its overlay, the others
// are turned away as cancelled, and one Escape ends it.
TEST(CaptureSafety, TwentyAreaRequestsShowOneOverlay) {
  writeQuietDefaults();
  const qsizetype records = historyRecords().size();
  GlimmoraProcess app(kQuietLaunch);
  ASSERT_TRUE(app.waitForService());
  QList<QDBusPendingCall> calls;
  for (int i = 0; i < 20; ++i) calls << callIntent(QStringLiteral("TakeAreaScreenshot"));
  ASSERT_TRUE(waitForSelection());
  EXPECT_EQ(captureTools(app).size(), 1);
  screenshot(QStringLiteral("one_overlay"));

  int cancelled = 0;
  for (QDBusPendingCall &call : calls) {
    if (!call.isFinished()) continue;
    EXPECT_EQ(call.error().name(), QStringLiteral("app.glimmora.Error.CaptureCancelled"));
    ++cancelled;
  }
  EXPECT_EQ(cancelled, 19);

  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  for (QDBusPendingCall &call : calls) ASSERT_TRUE(finished(call, 10000));
  EXPECT_TRUE(testsupport::waitUntil([&] { return captureTools(app).isEmpty(); }, 5000));
  EXPECT_EQ(historyRecords().size(), records);
  EXPECT_EQ(app.terminate(), 0);
}

// Many captures asked for at once over D-Bus, as a script in a loop would:
// the application takes them in turn with one screen-capture tool at a time,
// refuses at once what would wait too long, and leaves the X server usable.
#include "GlimmoraProcess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

using namespace e2e;

namespace {

constexpr int kCalls = 300;

QDBusPendingCall sendIntent(const QString &method) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/app/glimmora/Glimmora"),
                                                     QStringLiteral("app.glimmora.Intents"), method);
  return QDBusConnection::sessionBus().asyncCall(call, 120000);
}

}  // namespace

TEST(CaptureQueue, ThreeHundredFullScreenCapturesAtOnceRunOneToolAtATime) {
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "afterCapture.screenshot.showOverlay": false})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());

  std::vector<QDBusPendingCall> calls;
  calls.reserve(kCalls);
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < kCalls; ++i) calls.push_back(sendIntent(QStringLiteral("TakeFullScreenScreenshot")));
  QDBusConnection::sessionBus().interface()->isServiceRegistered(kService);  // flushes the queue of calls

  std::vector<qint64> finishedAt(kCalls, -1);
  qsizetype mostTools = 0;
  const bool allFinished = testsupport::waitUntil(
      [&] {
        mostTools = std::max(mostTools, runningChildren(app.pid(), "glimmora-screencapture").size());
        bool all = true;
        for (int i = 0; i < kCalls; ++i) {
          if (finishedAt[i] < 0 && calls[i].isFinished()) finishedAt[i] = clock.elapsed();
          all = all && finishedAt[i] >= 0;
        }
        return all;
      },
      90000);
  ASSERT_TRUE(allFinished) << "some calls were never answered";
  EXPECT_LE(mostTools, 1) << "tools ran side by side";

  QList<qint64> takenAt;
  QList<qint64> refusedAt;
  QSet<QString> files;
  for (int i = 0; i < kCalls; ++i) {
    QDBusPendingReply<QString> reply = calls[i];
    if (reply.isError()) {
      EXPECT_EQ(reply.error().name(), QStringLiteral("app.glimmora.Error.CaptureFailed"))
          << reply.error().message().toStdString();
      EXPECT_TRUE(reply.error().message().contains(QLatin1String("waiting"))) << reply.error().message().toStdString();
      refusedAt << finishedAt[i];
      continue;
    }
    EXPECT_TRUE(QFileInfo(reply.value()).isFile()) << reply.value().toStdString();
    files.insert(reply.value());
    takenAt << finishedAt[i];
  }
  // One running and sixteen waiting are taken; the first may end while the
  // last calls still arrive, which makes room for a few more.
  EXPECT_GE(takenAt.size(), 17);
  EXPECT_LE(takenAt.size(), 40);
  EXPECT_EQ(files.size(), takenAt.size()) << "every capture has a file of its own";
  ASSERT_FALSE(refusedAt.isEmpty());
  std::sort(takenAt.begin(), takenAt.end());
  // A refused call does not wait its turn: all are answered before half the
  // queue has been worked through.
  EXPECT_LT(*std::max_element(refusedAt.begin(), refusedAt.end()), takenAt[takenAt.size() / 2]);
  ASSERT_TRUE(testsupport::waitUntil([&] { return historyRecords().size() == takenAt.size(); }, 10000));

  // The X server still takes new clients, and the application still captures.
  int status = -1;
  run(QStringLiteral("xdpyinfo"), {}, &status);
  EXPECT_EQ(status, 0);
  QDBusPendingCall after = sendIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(after));
  EXPECT_FALSE(after.isError()) << after.error().message().toStdString();
  EXPECT_EQ(app.terminate(), 0);
}

// Area selections asked for at once give way to the newest: each ends as the
// next is asked for, holding no place in the queue, and one overlay shows.
TEST(CaptureQueue, ThreeHundredAreaCapturesAtOnceShowOneSelection) {
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "afterCapture.screenshot.showOverlay": false})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());

  std::vector<QDBusPendingCall> calls;
  calls.reserve(kCalls);
  for (int i = 0; i < kCalls; ++i) calls.push_back(sendIntent(QStringLiteral("TakeAreaScreenshot")));
  qsizetype mostTools = 0;
  const auto unanswered = [&] {
    return std::count_if(calls.begin(), calls.end(), [](const QDBusPendingCall &call) { return !call.isFinished(); });
  };
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        mostTools = std::max(mostTools, runningChildren(app.pid(), "glimmora-screencapture").size());
        return unanswered() == 1;
      },
      30000));
  ASSERT_TRUE(waitForSelection());
  screenshot(QStringLiteral("capture-queue-one-selection"));
  EXPECT_EQ(run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--class"), QStringLiteral("glimmora-screencapture")})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                .size(),
            1);
  int status = -1;
  run(QStringLiteral("xdpyinfo"), {}, &status);
  EXPECT_EQ(status, 0) << "the X server takes clients while the selection waits";
  EXPECT_LE(std::max(mostTools, runningChildren(app.pid(), "glimmora-screencapture").size()), 1);

  // The newest request is the one on screen; every earlier one was ended.
  ASSERT_FALSE(calls.back().isFinished());
  for (int i = 0; i + 1 < kCalls; ++i) {
    ASSERT_TRUE(calls[i].isError()) << i;
    EXPECT_EQ(calls[i].error().name(), QStringLiteral("app.glimmora.Error.SelectionEnded"))
        << i << ": " << calls[i].error().message().toStdString();
  }

  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(finished(calls.back()));
  EXPECT_EQ(calls.back().error().name(), QStringLiteral("app.glimmora.Error.CaptureCancelled"));
  EXPECT_TRUE(historyRecords().isEmpty());
  EXPECT_EQ(app.terminate(), 0);
}

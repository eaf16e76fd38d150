// A quit the system asks for (a signal, as at a logout or a service stop):
// the built application ends without asking, and nothing is lost.
#include "GlimmoraProcess.h"

#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString quitTakeCapture() {
  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  if (!finished(call)) return {};
  QDBusPendingReply<QString> reply = call;
  return reply.isError() ? QString() : reply.value();
}

QStringList quitHistoryFiles() {
  QStringList files;
  for (const QJsonValue &record : e2e::historyRecords())
    files << record.toObject().value(QStringLiteral("fileName")).toString();
  files.sort();
  return files;
}

class SystemQuit : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(SystemQuit, EndsAtOnceWithUnsavedCapturesAndKeepsThemInTheHistory) {
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false})");
  QStringList kept;
  {
    GlimmoraProcess app({QStringLiteral("--autostart")});
    ASSERT_TRUE(app.waitForService());
    // Two cards on the shelf, saved nowhere but the history.
    for (int shot = 0; shot < 2; ++shot) ASSERT_FALSE(quitTakeCapture().isEmpty());
    ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Shelf")));
    ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == 2; }));
    kept = quitHistoryFiles();

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(app.signalAndWait(GetParam())) << "the process is still running";
    EXPECT_LT(clock.elapsed(), 5000);
  }
  ASSERT_EQ(kept.size(), 2);
  for (const QString &file : kept) EXPECT_TRUE(QFileInfo::exists(historyFolder() + QLatin1Char('/') + file)) << file.toStdString();

  // The next launch finds every capture in its history.
  GlimmoraProcess again({QStringLiteral("--autostart")});
  ASSERT_TRUE(again.waitForService());
  EXPECT_EQ(quitHistoryFiles(), kept);
  EXPECT_EQ(again.terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, SystemQuit, testing::Values(SIGTERM, SIGINT),
                         [](const auto &info) { return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT"); });

// Captures asked for over D-Bus, as another program would, against the built
// application, its screen-capture tool and the test X server.
#include "GlimmoraProcess.h"

#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// The application with its welcome done, started as at login: no window of
// its own, and no shelf card (an unsaved card would make quitting ask first).
struct QuietGlimmora {
  QuietGlimmora()
      : process((writeDefaults(
                     R"({"glimmora.welcomeDone": true, "playSounds": false, "afterCapture.screenshot.showOverlay": false})"),
                 QStringList{QStringLiteral("--autostart")})) {}
  GlimmoraProcess process;
};

void drag(QPoint from, QPoint to) {
  xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()), QStringLiteral("mousedown"),
           QStringLiteral("1")});
  pause(100);
  xdotool({QStringLiteral("mousemove"), QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2)});
  pause(100);
  xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
  pause(100);
  xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// A plain window showing known words in large print.
class TextWindow final : public QWidget {
public:
  explicit TextWindow(QStringList lines) : m_lines(std::move(lines)) {
    setWindowTitle(QStringLiteral("Release notes"));
    setFixedSize(720, 60 + 56 * int(m_lines.size()));
    move(200, 200);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(30);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < m_lines.size(); ++i) painter.drawText(30, 60 + 56 * i, m_lines[i]);
  }

private:
  QStringList m_lines;
};

}  // namespace

TEST(CaptureIntents, FullScreenScreenshotLandsInTheHistory) {
  QuietGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  QDBusPendingReply<QString> reply = call;
  ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
  const QString path = reply.value();
  EXPECT_TRUE(QFileInfo(path).isFile());
  EXPECT_EQ(QFileInfo(path).absolutePath(), historyFolder());

  // The file follows the history in memory on a thread of its own.
  ASSERT_TRUE(testsupport::waitUntil([] { return !historyRecords().isEmpty(); }));
  const QJsonArray records = historyRecords();
  ASSERT_EQ(records.size(), 1);
  const QJsonObject record = records.first().toObject();
  EXPECT_EQ(record.value(QStringLiteral("kind")).toString(), QStringLiteral("image"));
  EXPECT_EQ(record.value(QStringLiteral("fileName")).toString(), QFileInfo(path).fileName());
  const QSize screen = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(record.value(QStringLiteral("pixelWidth")).toInt(), screen.width());
  EXPECT_EQ(record.value(QStringLiteral("pixelHeight")).toInt(), screen.height());
  EXPECT_EQ(QImage(path).size(), screen);
  EXPECT_EQ(app.process.terminate(), 0);
}

TEST(CaptureIntents, AnAreaSelectionCancelledWithEscapeFailsWithItsMessage) {
  QuietGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  QDBusPendingCall call = callIntent(QStringLiteral("TakeAreaScreenshot"));
  ASSERT_TRUE(waitForSelection());
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(finished(call));
  ASSERT_TRUE(call.isError());
  EXPECT_EQ(call.error().name(), QStringLiteral("app.glimmora.Error.CaptureCancelled"));
  EXPECT_EQ(call.error().message(), QStringLiteral("The screenshot was cancelled before it could be captured."));
  EXPECT_TRUE(historyRecords().isEmpty());
  EXPECT_EQ(app.process.terminate(), 0);
}

TEST(CaptureIntents, ADraggedAreaIsStoredAtItsSize) {
  QuietGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  QDBusPendingCall call = callIntent(QStringLiteral("TakeAreaScreenshot"));
  ASSERT_TRUE(waitForSelection());
  drag(QPoint(100, 120), QPoint(420, 360));
  ASSERT_TRUE(finished(call));
  QDBusPendingReply<QString> reply = call;
  ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
  EXPECT_EQ(QImage(reply.value()).size(), QSize(320, 240));
  ASSERT_TRUE(testsupport::waitUntil([] { return !historyRecords().isEmpty(); }));
  const QJsonArray records = historyRecords();
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records.first().toObject().value(QStringLiteral("pixelWidth")).toInt(), 320);
  EXPECT_EQ(app.process.terminate(), 0);
}

TEST(CaptureIntents, CaptureTextReturnsTheWordsAndCopiesThem) {
  TextWindow window({QStringLiteral("Quarterly report ready"), QStringLiteral("Send it to the team today")});
  window.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return window.isVisible(); }));
  pause(500);
  const QRect area = window.geometry();

  QuietGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  QDBusPendingCall call = callIntent(QStringLiteral("CaptureText"));
  ASSERT_TRUE(waitForSelection());
  drag(area.topLeft() + QPoint(5, 5), area.bottomRight() - QPoint(5, 5));
  ASSERT_TRUE(finished(call));
  QDBusPendingReply<QString> reply = call;
  ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
  EXPECT_EQ(reply.value(), QStringLiteral("Quarterly report ready\nSend it to the team today"));
  EXPECT_EQ(run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}),
            reply.value());
  // The text capture is kept in the history with its text.
  ASSERT_TRUE(testsupport::waitUntil([] { return !historyRecords().isEmpty(); }));
  const QJsonArray records = historyRecords();
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records.first().toObject().value(QStringLiteral("capturedText")).toString(), reply.value());
  EXPECT_EQ(app.process.terminate(), 0);
}

TEST(CaptureIntents, StopWithoutARecordingFailsWithItsMessage) {
  QuietGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  QDBusPendingCall call = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(call));
  ASSERT_TRUE(call.isError());
  EXPECT_EQ(call.error().name(), QStringLiteral("app.glimmora.Error.NoActiveRecording"));
  EXPECT_EQ(call.error().message(), QStringLiteral("Glimmora isn't currently recording."));
  EXPECT_EQ(app.process.terminate(), 0);
}

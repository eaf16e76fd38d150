// Captures asked for over D-Bus, as another program would, against the built
// application, its screen-capture tool and the test X server.
#include "GlimmoraProcess.h"
#include "support/FullDisk.h"
#include "support/ProcessThreads.h"

#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QScreen>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <sched.h>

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
  ownWindowSettles(window);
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

// The text recogniser (its library and its model) is not set up at start but
// as the first text capture begins; that capture still reads its words.
TEST(CaptureIntents, TheTextRecognizerComesWithTheFirstTextCapture) {
  TextWindow window({QStringLiteral("Meeting moved to Friday")});
  window.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return window.isVisible(); }));
  ownWindowSettles(window);
  const QRect area = window.geometry();

  QuietGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  const auto mapsRecognizer = [pid = app.process.pid()] {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libtesseract");
  };
  // Idle after the start, as a login launch sits.
  pause(2000);
  EXPECT_FALSE(mapsRecognizer());

  QDBusPendingCall call = callIntent(QStringLiteral("CaptureText"));
  ASSERT_TRUE(waitForSelection());
  drag(area.topLeft() + QPoint(5, 5), area.bottomRight() - QPoint(5, 5));
  ASSERT_TRUE(finished(call));
  QDBusPendingReply<QString> reply = call;
  ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
  EXPECT_EQ(reply.value(), QStringLiteral("Meeting moved to Friday"));
  EXPECT_TRUE(mapsRecognizer());
  EXPECT_EQ(app.process.terminate(), 0);
}

// The first text capture sets the recogniser up at idle priority and hands it
// to the text thread; the captures after it are read there at the
// application's own priority, which a busy machine does not starve.
TEST(CaptureIntents, TextCapturesAfterTheFirstAreReadAtTheApplicationsPriority) {
  TextWindow window({QStringLiteral("Meeting moved to Friday")});
  window.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return window.isVisible(); }));
  ownWindowSettles(window);
  const QRect area = window.geometry();

  QuietGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  for (int capture = 0; capture < 2; ++capture) {
    QDBusPendingCall call = callIntent(QStringLiteral("CaptureText"));
    ASSERT_TRUE(waitForSelection());
    // The warm-up began as the capture did; it has handed over once its thread is gone.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return testsupport::threadPolicies(app.process.pid(), "Text warm-up").isEmpty(); }, 60'000));
    drag(area.topLeft() + QPoint(5, 5), area.bottomRight() - QPoint(5, 5));
    ASSERT_TRUE(finished(call));
    QDBusPendingReply<QString> reply = call;
    ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
    EXPECT_EQ(reply.value(), QStringLiteral("Meeting moved to Friday"));
  }
  EXPECT_EQ(testsupport::threadPolicies(app.process.pid(), "Text recognition"), QList<int>{SCHED_OTHER});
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

namespace {

// A full-screen window of one colour behind everything else.
class SolidBackdrop final : public QWidget {
public:
  SolidBackdrop() {
    setWindowTitle(QStringLiteral("Backdrop"));
    setGeometry(QGuiApplication::primaryScreen()->geometry());
    setWindowFlag(Qt::FramelessWindowHint);
  }

protected:
  void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kBackdropColour); }

public:
  static constexpr QRgb kBackdropColour = 0xFFFF00FF;
};

// The share of the rectangle's pixels that are not the backdrop's colour.
double foreignShare(const QImage &image, const QRect &area) {
  const QRect inside = area.intersected(image.rect());
  if (inside.isEmpty()) return 1.0;
  qint64 foreign = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) foreign += image.pixel(x, y) != SolidBackdrop::kBackdropColour;
  return double(foreign) / (qint64(inside.width()) * inside.height());
}

// Where the library's "New capture" glyph stands in its window.
constexpr QPoint kNewCaptureGlyph(667, 5);

// The bounding rectangle of the pixels that differ between two pictures of the screen.
QRect changedArea(const QImage &before, const QImage &after) {
  QRect changed;
  for (int y = 0; y < std::min(before.height(), after.height()); ++y)
    for (int x = 0; x < std::min(before.width(), after.width()); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  return changed;
}

QImage namedScreenPicture(const QString &name) {
  const QString path = testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
  return QImage(path).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// The library and a menu of Qt's own class open over it are windows of the
// application alike: the capture leaves both out, and the library comes back.
TEST(CaptureIntents, AFullScreenCaptureLeavesTheLibraryWindowAndItsOpenMenuOut) {
  SolidBackdrop backdrop;
  backdrop.show();
  ASSERT_TRUE(waitForWindow(QStringLiteral("Backdrop")));
  e2e::screenSettles();
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false, "poboSideTab": false,
                    "afterCapture.screenshot.showOverlay": false})");
  GlimmoraProcess process;
  ASSERT_TRUE(process.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Library")));
  e2e::screenSettles(windowGeometry(visibleWindows(QStringLiteral("Glimmora Library")).value(0)), 300, 10000, e2e::kBusyIndicatorPixels);
  const QStringList library = visibleWindows(QStringLiteral("Glimmora Library"));
  ASSERT_EQ(library.size(), 1);
  const QRect window = windowGeometry(library.first());
  const QRect area = window.adjusted(8, 8, -8, -8);
  ASSERT_FALSE(area.isEmpty());
  // On the screen the library covers the backdrop.
  const QImage closed = namedScreenPicture(QStringLiteral("library-on-screen"));
  EXPECT_GT(foreignShare(closed, area), 0.5);
  const QRect below(window.topLeft() + kNewCaptureGlyph + QPoint(-300, 12), QSize(600, 400));
  const QImage belowClosed = e2e::screenPicture(below);
  clickScreen(window.topLeft() + kNewCaptureGlyph);
  e2e::screenChanges(below, belowClosed);
  const QImage open = namedScreenPicture(QStringLiteral("library-menu-open"));
  // The menu is what changed below the glyph.
  const QRect menu = changedArea(closed, open).intersected(
      QRect(window.topLeft() + kNewCaptureGlyph + QPoint(-300, 12), QSize(600, 400)));
  ASSERT_GT(menu.width() * menu.height(), 100 * 60) << "the menu did not open";

  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  QDBusPendingReply<QString> reply = call;
  ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
  const QImage captured = QImage(reply.value()).convertToFormat(QImage::Format_RGB32);
  captured.save(testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/library-left-out.png"));
  EXPECT_EQ(foreignShare(captured, area), 0.0);
  EXPECT_EQ(foreignShare(captured, menu), 0.0);
  // And the library comes back afterwards.
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  EXPECT_TRUE(waitForWindow(QStringLiteral("Glimmora Library"), 5000));
  EXPECT_EQ(process.terminate(), 0);
}

// A capture asked for while a selection waits for a click ends that
// selection (its caller hears so) and is taken; nothing waits for ever.
TEST(CaptureIntents, ANewRequestEndsTheSelectionWaitingForAClick) {
  QuietGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  QDBusPendingCall waiting = callIntent(QStringLiteral("TakeWindowScreenshot"));
  ASSERT_TRUE(waitForSelection());
  QDBusPendingCall fullScreen = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(waiting));
  ASSERT_TRUE(waiting.isError());
  EXPECT_EQ(waiting.error().name(), QStringLiteral("app.glimmora.Error.SelectionEnded"));
  ASSERT_TRUE(finished(fullScreen));
  QDBusPendingReply<QString> reply = fullScreen;
  ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
  EXPECT_TRUE(QFileInfo(reply.value()).isFile());
  EXPECT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                              QStringLiteral("glimmora-screencapture")})
                  .isEmpty());
  EXPECT_EQ(app.process.terminate(), 0);
}

// A full-screen capture while another one's countdown is on screen is
// refused as that, not as a cancel; the first goes ahead.
TEST(CaptureIntents, ACountdownAlreadyRunningIsAnErrorOfItsOwn) {
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "afterCapture.screenshot.showOverlay": false,
                    "captureDelaySeconds": 1})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  QDBusPendingCall first = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  pause(200);
  QDBusPendingCall second = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(second, 5000));
  ASSERT_TRUE(second.isError());
  EXPECT_EQ(second.error().name(), QStringLiteral("app.glimmora.Error.CountdownRunning"));
  ASSERT_TRUE(finished(first));
  EXPECT_FALSE(first.isError()) << first.error().message().toStdString();
  EXPECT_EQ(app.terminate(), 0);
}

// The capture's file goes to a private folder of the user's runtime folder;
// when that is full, the caller hears the tool's reason, not a cancel.
TEST(CaptureIntents, AFullTemporaryFolderIsAFailureWithItsCause) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file system of its own to fill (root)";
  testsupport::FullDisk disk(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/Glimmora"));
  QuietGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  // Something in it, so that filling leaves it no room at all.
  testsupport::writeFile(disk.folder() + QStringLiteral("/filler"), QByteArray(16384, 'f'));
  disk.fill();
  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  disk.release();
  ASSERT_TRUE(call.isError());
  EXPECT_EQ(call.error().name(), QStringLiteral("app.glimmora.Error.CaptureFailed"));
  EXPECT_TRUE(call.error().message().contains(QLatin1String("No space left on device"))) << call.error().message().toStdString();
  EXPECT_TRUE(historyRecords().isEmpty());
  EXPECT_EQ(app.process.terminate(), 0);
}

// With no private folder to be had (no runtime folder, the cache folder
// blocked by a file), no capture is attempted and the caller hears why.
TEST(CaptureIntents, NoUsableTemporaryFolderIsAnErrorOfItsOwn) {
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "afterCapture.screenshot.showOverlay": false})");
  const QString blocked = testsupport::sandboxHome() + QStringLiteral("/blocked-cache");
  testsupport::writeFile(blocked, "a file where the cache folder should be");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), blocked);
  GlimmoraProcess app({QStringLiteral("--autostart")}, {}, environment);
  ASSERT_TRUE(app.waitForService());
  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  ASSERT_TRUE(call.isError());
  EXPECT_EQ(call.error().name(), QStringLiteral("app.glimmora.Error.NoTemporaryFolder"));
  EXPECT_EQ(app.terminate(), 0);
}

// A long history is not rewritten for each capture: the capture is appended
// to the journal beside the file, and the file is written whole at quit, for
// readers that know no journal.
TEST(CaptureIntents, ALongHistoryTakesACaptureAsAJournalLineAndIsWrittenWholeAtQuit) {
  const QString data = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora");
  QDir().mkpath(historyFolder());
  QJsonArray records;
  for (int i = 0; i < 5000; ++i) {
    const QString name = QStringLiteral("Glimmora_2024-01-01-00-00-00-%1.png").arg(i);
    QFile(historyFolder() + QLatin1Char('/') + name).open(QIODevice::WriteOnly);
    records.append(QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                               {QStringLiteral("createdAt"), 700000000.0 + i},
                               {QStringLiteral("updatedAt"), 700000000.0 + i},
                               {QStringLiteral("fileName"), name},
                               {QStringLiteral("pixelWidth"), 2880},
                               {QStringLiteral("pixelHeight"), 1800},
                               {QStringLiteral("kind"), QStringLiteral("image")},
                               {QStringLiteral("hasEdits"), false},
                               {QStringLiteral("displayName"), QStringLiteral("A capture with a name long enough")}});
  }
  testsupport::writeFile(data + QStringLiteral("/history.json"), QJsonDocument(records).toJson(QJsonDocument::Compact));
  const QFileInfo before(data + QStringLiteral("/history.json"));
  const QDateTime written = before.lastModified();

  QuietGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  ASSERT_FALSE(call.isError()) << call.error().message().toStdString();
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(data + QStringLiteral("/history.journal")); }, 10000));
  EXPECT_EQ(QFileInfo(data + QStringLiteral("/history.json")).lastModified(), written) << "the file itself waits";
  EXPECT_EQ(historyRecords().size(), 5000);

  EXPECT_EQ(app.process.terminate(), 0);
  EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/history.journal")));
  const QJsonArray after = historyRecords();
  ASSERT_EQ(after.size(), 5001);
  EXPECT_EQ(after.first().toObject().value(QStringLiteral("fileName")).toString(),
            QFileInfo(QDBusPendingReply<QString>(call).value()).fileName());
}

// What the built application does with captures when things go wrong: a
// history that cannot take a capture, hostile files opened with it, a kill
// in the middle of a selection, and a flood of selection requests.
#include "GlimmoraProcess.h"

#include <QDBusPendingReply>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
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
// than any image: none is read, none hangs the interface, nothing opens. Nor
// does what is no image (garbage, a decompression bomb) enter the history.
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
  // Read, but no image the history can hold: garbage, and a header claiming 60000 by 60000 pixels.
  const QString garbage = folder + QStringLiteral("/garbage.png");
  testsupport::writeFile(garbage, QByteArray(4096, 'g'));
  const QString bomb = folder + QStringLiteral("/bomb.png");
  testsupport::writeFile(bomb, QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000ea600000ea600802000000"
                                                   "00000000"));

  const qsizetype records = historyRecords().size();
  GlimmoraProcess app({pipe, zero, huge, garbage, bomb});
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

// Selections never stack: of twenty requests one shows its overlay, each
// earlier one ended by the next (an error of its own, no cancel), and one
// Escape ends the last.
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

  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return std::count_if(calls.begin(), calls.end(), [](const QDBusPendingCall &c) { return c.isFinished(); }) == 19; },
      10000));
  for (int i = 0; i < 19; ++i) {
    ASSERT_TRUE(calls[i].isFinished()) << i;
    EXPECT_EQ(calls[i].error().name(), QStringLiteral("app.glimmora.Error.SelectionEnded")) << i;
  }
  EXPECT_FALSE(calls.last().isFinished()) << "the newest request is the one on screen";

  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  for (QDBusPendingCall &call : calls) ASSERT_TRUE(finished(call, 10000));
  EXPECT_EQ(calls.last().error().name(), QStringLiteral("app.glimmora.Error.CaptureCancelled"));
  EXPECT_TRUE(testsupport::waitUntil([&] { return captureTools(app).isEmpty(); }, 5000));
  EXPECT_EQ(historyRecords().size(), records);
  EXPECT_EQ(app.terminate(), 0);
}

// A capture in the History folder that no record names (lost to a crash, or
// to a second writer of the file) is recorded again at launch.
TEST(CaptureSafety, ACaptureWithoutARecordIsRecoveredAtLaunch) {
  writeQuietDefaults();
  QDir().mkpath(historyFolder());
  QImage image(48, 32, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(historyFolder() + QStringLiteral("/Glimmora_2023-05-06-07-08-09.png"), "PNG"));
  GlimmoraProcess app(kQuietLaunch);
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(testsupport::waitUntil([] { return historyRecords().size() == 1; }, 10000));
  const QJsonObject record = historyRecords().first().toObject();
  EXPECT_EQ(record.value(QStringLiteral("fileName")).toString(), QStringLiteral("Glimmora_2023-05-06-07-08-09.png"));
  EXPECT_EQ(record.value(QStringLiteral("pixelWidth")).toInt(), 48);
  EXPECT_EQ(app.terminate(), 0);
}

// Links planted at the application's documents (settings, history) are
// replaced when the documents are written; what they point at outside the
// data folder is never touched.
TEST(CaptureSafety, LinksPlantedAtItsDocumentsLeaveTheirTargetsUntouched) {
  const QString outside = testsupport::sandboxHome() + QStringLiteral("/outside");
  const QByteArray settings =
      R"({"glimmora.welcomeDone": true, "playSounds": false, "afterCapture.screenshot.showOverlay": false})";
  testsupport::writeFile(outside + QStringLiteral("/settings.json"), settings);
  testsupport::writeFile(outside + QStringLiteral("/history.json"), "[]");
  const QString defaults = testsupport::sandboxHome() + QStringLiteral("/config/Glimmora/defaults.json");
  const QString history = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/history.json");
  QDir().mkpath(QFileInfo(defaults).absolutePath());
  QDir().mkpath(QFileInfo(history).absolutePath());
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/settings.json"), defaults));
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/history.json"), history));
  {
    GlimmoraProcess app(kQuietLaunch);
    ASSERT_TRUE(app.waitForService());
    QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
    ASSERT_TRUE(finished(call));
    ASSERT_FALSE(call.isError()) << call.error().message().toStdString();
    ASSERT_TRUE(testsupport::waitUntil([] { return historyRecords().size() == 1; }, 10000));
    // The application writes its settings on its own at launch (the mascot's first greeting).
    EXPECT_TRUE(testsupport::waitUntil([&] { return !QFileInfo(defaults).isSymLink(); }, 10000));
    EXPECT_EQ(app.terminate(), 0);
  }
  EXPECT_EQ(testsupport::readFile(outside + QStringLiteral("/history.json")), QByteArray("[]"));
  EXPECT_EQ(testsupport::readFile(outside + QStringLiteral("/settings.json")), settings);
  EXPECT_FALSE(QFileInfo(history).isSymLink());
  EXPECT_EQ(historyRecords().size(), 1);
}

// A capture whose stored name was planted at 900 000 characters: the library
// lists it and the editor opened from there is titled with the start of the
// name, bounded; the history keeps the whole name.
TEST(CaptureSafety, ACaptureNamedWithNineHundredThousandCharactersOpensUnderABoundedTitle) {
  writeQuietDefaults();
  {
    GlimmoraProcess app(kQuietLaunch);
    ASSERT_TRUE(app.waitForService());
    QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
    ASSERT_TRUE(finished(call) && !call.isError()) << call.error().message().toStdString();
    ASSERT_TRUE(testsupport::waitUntil([] { return historyRecords().size() == 1; }, 10000));
    EXPECT_EQ(app.terminate(), 0);
  }
  QJsonArray records = historyRecords();
  ASSERT_EQ(records.size(), 1);
  QJsonObject record = records.first().toObject();
  const QString name = QStringLiteral("Planted ") + QString(900'000, QLatin1Char('x'));
  record.insert(QStringLiteral("displayName"), name);
  records.replace(0, record);
  testsupport::writeFile(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/history.json"),
                         QJsonDocument(records).toJson(QJsonDocument::Compact));

  GlimmoraProcess app(kQuietLaunch);
  ASSERT_TRUE(app.waitForService());
  // A second launch opens the library, as the launcher's icon does.
  int status = -1;
  run(QStringLiteral(GLIMMORA_BINARY), {}, &status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Library")));
  const QString library = visibleWindows(QStringLiteral("Glimmora Library")).first();
  screenSettles(windowGeometry(library), 300, 10000, kBusyIndicatorPixels);  // the scan and the thumbnail
  screenshot(QStringLiteral("capture-huge-name-library"));
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), library});
  const QPoint tile = windowGeometry(library).topLeft() + QPoint(370, 200);
  // "Edit" in the tile's menu, after "Quick Look".
  const QRect menu(tile, QSize(300, 300));
  const QImage closed = screenPicture(menu);
  xdotool({QStringLiteral("mousemove"), QString::number(tile.x()), QString::number(tile.y()), QStringLiteral("click"),
           QStringLiteral("3")});
  screenChanges(menu, closed);
  xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
  QStringList editors;
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        editors = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                  QStringLiteral("--name"), QStringLiteral("^Planted x")})
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return editors.size() == 1;
      },
      15000));
  const QString title = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), editors.first()});
  EXPECT_LE(title.size(), 201) << "a title of " << title.size() << " characters";
  EXPECT_TRUE(title.endsWith(QChar(0x2026))) << title.right(20).toStdString();
  screenSettles(windowGeometry(editors.first()), 300);
  screenshot(QStringLiteral("capture-huge-name-editor"));
  EXPECT_EQ(app.terminate(), 0);
  ASSERT_EQ(historyRecords().size(), 1);
  EXPECT_EQ(historyRecords().first().toObject().value(QStringLiteral("displayName")).toString(), name)
      << "the stored name is kept whole";
}

// What the library does to the rest of the application, against the built
// application: Quick Look and the Trash reach the preview panel and the shelf,
// an open editor keeps its capture, a recording being written stays out of the
// list, and the mascot shows the index reading.
#include "GlimmoraProcess.h"
#include "LoggedGlimmora.h"
#include "support/Sanitizer.h"

#include "library/CaptureAnalysis.h"

#include <QDBusPendingCall>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

const QString kLibrary = QStringLiteral("Glimmora Library");
const QString kShelf = QStringLiteral("Glimmora Shelf");
const QString kTrashAlert = QStringLiteral("Move capture to Trash?");
const QString kFailureAlert = QStringLiteral("The Library action could not be completed");

struct RoadsGlimmora {
  explicit RoadsGlimmora(const QByteArray &settings)
      : process((writeDefaults(QByteArrayLiteral(R"({"glimmora.welcomeDone": true, "playSounds": false)") + settings +
                               QByteArrayLiteral("}")),
                 QStringList{QStringLiteral("--autostart")})) {}
  GlimmoraProcess process;
};

QList<CaptureAnalysis> roadsAnalyses() {
  QList<CaptureAnalysis> analyses;
  QDirIterator files(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Library Index"), {QStringLiteral("*.json")},
                     QDir::Files);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    if (auto analysis = CaptureAnalysis::decode(file.readAll())) analyses << *analysis;
  }
  return analyses;
}

void takeFullScreenCapture() {
  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  ASSERT_FALSE(call.isError()) << call.error().message().toStdString();
}

// A second launch opens the library of the first, as the launcher's icon does.
QString openLibrary() {
  int status = -1;
  run(QStringLiteral(GLIMMORA_BINARY), {}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(waitForWindow(kLibrary));
  const QStringList shown = visibleWindows(kLibrary);
  return shown.isEmpty() ? QString() : shown.first();
}

// Selects the only tile with a click and leaves the keyboard on the grid.
void selectOnlyTile(const QString &library) {
  pause(1200);  // the scan and the thumbnail
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), library});
  const QPoint tile = windowGeometry(library).topLeft() + QPoint(370, 200);
  xdotool({QStringLiteral("mousemove"), QString::number(tile.x()), QString::number(tile.y()), QStringLiteral("click"),
           QStringLiteral("1")});
  pause(400);
}

// Confirms the Trash alert with its "Move to Trash" button.
void confirmTrash() {
  ASSERT_TRUE(waitForWindow(kTrashAlert, 5000)) << "no Trash alert for one capture";
  const QString alert = visibleWindows(kTrashAlert).first();
  windowComesToRest(kTrashAlert);
  screenshot(QStringLiteral("library-roads-trash-alert"));
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), alert});
  // Cancel is the default button: Shift+Tab moves the focus to "Move to Trash".
  xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("space")});
}

bool historyHolds(const QString &path) {
  const QString name = QFileInfo(path).fileName();
  for (const QJsonValue &record : e2e::historyRecords())
    if (record.toObject().value(QStringLiteral("fileName")).toString() == name) return true;
  return false;
}

}  // namespace

TEST(LibraryRoads, QuickLookShowsACaptureFromTheLibraryAndTheTrashTakesItsShelfCard) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  RoadsGlimmora app(R"(, "poboEnabled": false)");
  ASSERT_TRUE(app.process.waitForService());
  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  QDBusPendingReply<QString> capture = call;
  ASSERT_FALSE(capture.isError()) << capture.error().message().toStdString();
  const QUrl stored(capture.value());
  const QString file = stored.isLocalFile() ? stored.toLocalFile() : capture.value();
  ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
  ASSERT_TRUE(waitForWindow(kShelf)) << "the capture made no shelf card";

  const QString library = openLibrary();
  ASSERT_FALSE(library.isEmpty());
  selectOnlyTile(library);
  xdotool({QStringLiteral("key"), QStringLiteral("space")});
  ASSERT_TRUE(waitForWindow(QStringLiteral("Quick Look"), 8000)) << "Quick Look never showed the capture";
  windowComesToRest(QStringLiteral("Quick Look"));
  screenshot(QStringLiteral("library-roads-quick-look"));

  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), library});
  xdotool({QStringLiteral("key"), QStringLiteral("Delete")});
  confirmTrash();
  EXPECT_TRUE(testsupport::waitUntil([&] { return !QFileInfo::exists(file); }, 8000)) << "the file is still there";
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(kShelf).isEmpty(); }, 5000))
      << "the trashed capture kept its shelf card";
  EXPECT_TRUE(visibleWindows(QStringLiteral("Quick Look")).isEmpty());
  // The history file is rewritten after the Trash has taken the capture.
  EXPECT_TRUE(testsupport::waitUntil([&] { return !historyHolds(file); }, 5000)) << "the history still lists it";
  screenshot(QStringLiteral("library-roads-after-trash"));
  EXPECT_EQ(app.process.terminate(), 0);
}

TEST(LibraryRoads, CopyPutsTheSelectedCaptureAndItsPixelsOnTheClipboard) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  // Nothing else copies the capture: only the library's Copy can put it there.
  RoadsGlimmora app(R"(, "poboEnabled": false, "autoCopyScreenshotsToClipboard": false)");
  ASSERT_TRUE(app.process.waitForService());
  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  QDBusPendingReply<QString> capture = call;
  ASSERT_FALSE(capture.isError()) << capture.error().message().toStdString();
  const QUrl stored(capture.value());
  const QString file = stored.isLocalFile() ? stored.toLocalFile() : capture.value();

  const QString library = openLibrary();
  ASSERT_FALSE(library.isEmpty());
  selectOnlyTile(library);
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
  const auto clipboard = [](const QString &target) {
    return run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                         QStringLiteral("-t"), target});
  };
  ASSERT_TRUE(testsupport::waitUntil([&] { return clipboard(QStringLiteral("TARGETS")).contains(QStringLiteral("image/png")); },
                                     8000))
      << clipboard(QStringLiteral("TARGETS")).toStdString();
  EXPECT_TRUE(clipboard(QStringLiteral("text/uri-list")).contains(QUrl::fromLocalFile(file).toString()));
  pause(300);
  screenshot(QStringLiteral("library-roads-copied"));
  EXPECT_EQ(app.process.terminate(), 0);
}

TEST(LibraryRoads, AnOpenAnnotationWindowKeepsItsCaptureOutOfTheTrash) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  RoadsGlimmora app(R"(, "poboEnabled": false)");
  ASSERT_TRUE(app.process.waitForService());
  QImage image(320, 200, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const QString source = testsupport::sandboxHome() + QStringLiteral("/kept.png");
  ASSERT_TRUE(image.save(source));
  // Opened with the application: copied into the history and annotated there.
  int status = -1;
  run(QStringLiteral(GLIMMORA_BINARY), {source}, &status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(waitForWindow(kAnnotationWindowTitle));
  ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == 1; }, 5000));
  const QString copy = historyFolder() + QLatin1Char('/') +
                       e2e::historyRecords().first().toObject().value(QStringLiteral("fileName")).toString();

  const QString library = openLibrary();
  ASSERT_FALSE(library.isEmpty());
  selectOnlyTile(library);
  xdotool({QStringLiteral("key"), QStringLiteral("Delete")});
  confirmTrash();
  EXPECT_TRUE(waitForWindow(kFailureAlert, 8000)) << "the Trash was not refused";
  pause(300);
  screenshot(QStringLiteral("library-roads-trash-refused"));
  EXPECT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(e2e::historyRecords().size(), 1);
  EXPECT_EQ(app.process.terminate(), 0);
}

// While it records, the library lists only the capture beside it: selecting
// everything and asking for the Trash names one capture, and the recording is
// still written whole; once stopped it is listed and read from its movie.
TEST(LibraryRoads, ARecordingIsListedOnlyOnceItStops) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  RoadsGlimmora app(R"(, "poboEnabled": false, "afterCapture.screenshot.showOverlay": false,
                       "afterCapture.recording.showOverlay": false, "afterCapture.recording.openVideoEditor": false)");
  ASSERT_TRUE(app.process.waitForService());
  const QString library = openLibrary();
  ASSERT_FALSE(library.isEmpty());
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start));
  ASSERT_FALSE(start.isError()) << start.error().message().toStdString();
  pause(1000);
  // A capture while it records: the library scans again.
  takeFullScreenCapture();
  ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == 1; }, 5000));
  const QString recordings = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  ASSERT_EQ(QDir(recordings).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1) << "no recording is being written";
  selectOnlyTile(library);
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("Delete")});
  confirmTrash();
  ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().isEmpty(); }, 8000)) << "the capture stayed";
  EXPECT_EQ(QDir(recordings).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1) << "the recording went to the Trash";

  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop));
  ASSERT_FALSE(stop.isError()) << stop.error().message().toStdString();
  ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == 1; }, 20000));
  // Listed now, and read from a frame of its movie.
  ASSERT_TRUE(testsupport::waitUntil([] { return roadsAnalyses().size() == 1; }, 60000));
  EXPECT_TRUE(roadsAnalyses().first().hasFeaturePrint);
  EXPECT_EQ(app.process.terminate(), 0);
}

TEST(LibraryRoads, TheMascotWearsItsReadingChipWhileTheIndexReads) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  RoadsGlimmora app(R"(, "poboEnabled": true, "poboBalloons": "none", "afterCapture.screenshot.showOverlay": false)");
  ASSERT_TRUE(app.process.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pobo")));
  // The index reads only once the library has been opened: six captures wait for it.
  constexpr int kShots = 6;
  for (int shot = 0; shot < kShots; ++shot) takeFullScreenCapture();
  ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == kShots; }, 10000));
  EXPECT_TRUE(roadsAnalyses().isEmpty());
  ASSERT_FALSE(openLibrary().isEmpty());
  EXPECT_TRUE(waitForWindow(QStringLiteral("Pobo progress"), 15000)) << "no reading chip";
  screenshot(QStringLiteral("library-roads-mascot-reading"));
  // It goes once everything is read.
  EXPECT_TRUE(testsupport::waitUntil([] { return roadsAnalyses().size() == kShots; }, 60000));
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Pobo progress")).isEmpty(); }, 10000));
  EXPECT_EQ(app.process.terminate(), 0);
}

// What the index's reading freed goes back to the system once it has read
// every capture; the library goes on showing them.
TEST(LibraryRoads, TheIndexGivesBackWhatItsReadingFreedOnceEverythingIsRead) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false, "poboSideTab": false,)"
                R"( "afterCapture.screenshot.showOverlay": false})");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("glimmora.app.memory.debug=true"));
  environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));
  LoggedGlimmora app({QStringLiteral("--autostart")}, environment);
  ASSERT_TRUE(app.waitForService());
  constexpr int kShots = 4;
  for (int shot = 0; shot < kShots; ++shot) takeFullScreenCapture();
  ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == kShots; }, 10000));
  ASSERT_FALSE(openLibrary().isEmpty());
  ASSERT_TRUE(testsupport::waitUntil([] { return roadsAnalyses().size() == kShots; }, 60000));
  // The index's end starts a quiet period, and memory goes back after it.
  const QString indexRead = QStringLiteral("glimmora.app.memory: quiet period after the library's index read everything");
  // The sanitizer's allocator is not the C library's: nothing it frees can go back, only the attempt shows.
  const QString givenBack = testsupport::kUnderAddressSanitizer
                                ? QStringLiteral("glimmora.app.memory: no freed memory to give back")
                                : QStringLiteral("glimmora.app.memory: gave back");
  EXPECT_TRUE(testsupport::waitUntil(
      [&] {
        const QString log = app.log();
        const qsizetype read = log.lastIndexOf(indexRead);
        return read >= 0 && log.indexOf(givenBack, read) > read;
      },
      10000))
      << app.log().toStdString();
  EXPECT_EQ(visibleWindows(kLibrary).size(), 1);
  EXPECT_EQ(roadsAnalyses().size(), kShots);
  EXPECT_EQ(app.terminate(), 0);
}

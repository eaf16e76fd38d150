// Recordings planted before launch as our recorder writes them, at odd sizes,
// and damaged as a full disk, a crash or a stray copy leaves them: the
// application starts and stays up while it recovers, lists, thumbnails and
// reads them, shows each it cannot read as such, opens one in the Studio with
// its load error and moves one to the Trash without a trace.
#include "GlimmoraProcess.h"

#include "library/CaptureAnalysis.h"
#include "library/LibraryRecordings.h"

#include <QDirIterator>
#include <QFileInfo>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace e2e;

namespace unreadablerecordings {

const QString kLibrary = QStringLiteral("Glimmora Library");
const QString kTrashAlert = QStringLiteral("Move capture to Trash?");
// Where the first tile of the grid stands in the window.
constexpr int kFirstTileX = 350;
constexpr int kFirstTileY = 120;
// From one tile to the next in a row, and from row to row.
constexpr int kTileStep = 200;
constexpr int kRowStep = 186;

QString recordingsFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings"); }
QString trashFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Trash/files"); }

// A recording folder as the recorder names and leaves one, made `minutesAgo`.
QString plantRecording(int minutesAgo, QSize size, double seconds) {
  const QDateTime made = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
  const QString folder = recordingsFolder() + QStringLiteral("/Glimmora_%1_%2.glimmora-rec")
                                                  .arg(made.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")))
                                                  .arg(QString::number(minutesAgo, 16).toUpper().rightJustified(6, QLatin1Char('0')));
  const auto written = librarytest::writeRecording(folder + QStringLiteral("/screen.mov"), size, seconds);
  EXPECT_TRUE(written) << written.errorMessage().toStdString();
  const auto manifest = librarytest::writeManifest(folder, size, seconds, made.toUTC());
  EXPECT_TRUE(manifest) << manifest.errorMessage().toStdString();
  return folder;
}

QString moviePath(const QString &folder) { return folder + QStringLiteral("/screen.mov"); }

// The recording with its video track taken out, as a tool that kept only the sound leaves it.
void keepOnlySound(const QString &folder) {
  const QString movie = moviePath(folder);
  const QString sound = folder + QStringLiteral("/sound.mov");
  int status = -1;
  run(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                                 movie, QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-c"), QStringLiteral("copy"),
                                 QStringLiteral("-f"), QStringLiteral("mov"), sound},
      &status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(QFile::remove(movie));
  ASSERT_TRUE(QFile::rename(sound, movie));
}

// The history's record of a recording, as a finished recording gets one.
void recordInHistory(const QString &folder, QSize size, double seconds) {
  const QString data = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora");
  QDir().mkpath(historyFolder());
  QJsonArray records = historyRecords();
  records.append(QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                             {QStringLiteral("createdAt"), 700000000.0},
                             {QStringLiteral("updatedAt"), 700000000.0},
                             {QStringLiteral("fileName"), QString(QFileInfo(folder).completeBaseName() + QStringLiteral(".mov"))},
                             {QStringLiteral("pixelWidth"), size.width()},
                             {QStringLiteral("pixelHeight"), size.height()},
                             {QStringLiteral("duration"), seconds},
                             {QStringLiteral("kind"), QStringLiteral("video")},
                             {QStringLiteral("hasEdits"), false},
                             {QStringLiteral("recordingSessionPath"), folder}});
  testsupport::writeFile(data + QStringLiteral("/history.json"), QJsonDocument(records).toJson(QJsonDocument::Compact));
}

bool historyNames(const QString &folder) {
  for (const QJsonValue &record : historyRecords())
    if (record.toObject().value(QStringLiteral("recordingSessionPath")).toString() == folder) return true;
  return false;
}

// The analyses the index has written, by item id.
QHash<QString, CaptureAnalysis> storedAnalyses() {
  QHash<QString, CaptureAnalysis> analyses;
  QDirIterator files(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Library Index"), {QStringLiteral("*.json")},
                     QDir::Files);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    if (auto analysis = CaptureAnalysis::decode(file.readAll())) analyses.insert(analysis->id, *analysis);
  }
  return analyses;
}

QString itemID(const QString &folder) { return QStringLiteral("recording:") + folder; }

// A window, photographed as `name` and read back with the text recogniser.
QString windowText(const QString &window, const QString &name) {
  const QString picture = testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png");
  const QString enlarged = testsupport::sandboxHome() + QStringLiteral("/library-large.png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), window, picture});
  run(QStringLiteral("convert"), {picture, QStringLiteral("-resize"), QStringLiteral("300%"), enlarged});
  return run(QStringLiteral("tesseract"), {enlarged, QStringLiteral("-"), QStringLiteral("--psm"), QStringLiteral("11")}).simplified();
}

// How many tiles say they cannot be read.
int unreadableTiles(const QString &text) {
  static const QRegularExpression said(QStringLiteral("can.t read this"), QRegularExpression::CaseInsensitiveOption);
  int count = 0;
  for (auto matches = said.globalMatch(text); matches.hasNext(); matches.next()) ++count;
  return count;
}

// Seconds of processor time the process has used so far.
double processorSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  // pid (comm) state ppid ...: utime and stime are the 14th and 15th fields.
  const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (rest.size() < 13) return 0;
  return double(rest[11].toLongLong() + rest[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The text of the first dialog `pid` shows, read back with the text recogniser, then closed with its default button.
QString readAndCloseDialog(qint64 pid, const QString &name) {
  QString dialog;
  testsupport::waitUntil(
      [&] {
        const QStringList windows = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                   QStringLiteral("--pid"), QString::number(pid)})
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &window : windows)
          if (run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")})
                  .contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")))
            dialog = window;
        return !dialog.isEmpty();
      },
      20000);
  if (dialog.isEmpty()) return {};
  screenSettles(windowGeometry(dialog));
  const QString text = windowText(dialog, name);
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  return text;
}

struct LibraryGlimmora {
  LibraryGlimmora()
      : process((writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false,
                                   "poboSideTab": false})"),
                 QStringList{})) {}
  GlimmoraProcess process;
};

// The application's library window once it shows, activated.
QString shownLibrary() {
  if (!waitForWindow(kLibrary, 15000)) return {};
  const QString library = visibleWindows(kLibrary).first();
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), library});
  return library;
}

QPoint tile(const QString &library, int index) {
  return windowGeometry(library).topLeft() + QPoint(kFirstTileX + kTileStep * (index % 3), kFirstTileY + kRowStep * (index / 3));
}

}  // namespace unreadablerecordings

using namespace unreadablerecordings;

TEST(UnreadableRecordings, DamagedMoviesAreListedAsUnreadableOpenWithTheirErrorAndGoToTheTrash) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data")).removeRecursively();
  const QSize size(1280, 720);
  // Newest first in the library: the garbage one is the first tile, the empty one the second.
  const QString garbage = plantRecording(1, size, 3);
  const QString empty = plantRecording(2, size, 3);
  const QString header = plantRecording(3, size, 3);
  const QString sound = plantRecording(4, size, 3);
  const QString half = plantRecording(5, size, 6);
  // Read last by the index, which reads newest first: once it is read, every other one was tried.
  const QString whole = plantRecording(6, size, 3);
  ASSERT_TRUE(librarytest::damageMovie(moviePath(garbage), librarytest::MovieDamage::garbage));
  ASSERT_TRUE(librarytest::damageMovie(moviePath(empty), librarytest::MovieDamage::empty));
  ASSERT_TRUE(librarytest::damageMovie(moviePath(header), librarytest::MovieDamage::cutInHeader));
  ASSERT_TRUE(librarytest::damageMovie(moviePath(half), librarytest::MovieDamage::cutInHalf));
  keepOnlySound(sound);
  recordInHistory(garbage, size, 3);

  LibraryGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  // The library window opens at launch and starts the index.
  const QString library = shownLibrary();
  ASSERT_FALSE(library.isEmpty());
  ASSERT_TRUE(testsupport::waitUntil([&] { return storedAnalyses().contains(itemID(whole)) || !processRunning(app.process.pid()); },
                                     60000))
      << "the index never read the whole recording";
  ASSERT_TRUE(processRunning(app.process.pid()));
  const auto analyses = storedAnalyses();
  EXPECT_TRUE(analyses.value(itemID(whole)).hasFeaturePrint);
  // What plays up to its cut is read as far as it plays.
  EXPECT_TRUE(analyses.value(itemID(half)).hasFeaturePrint);
  for (const QString &folder : {garbage, empty, header, sound})
    EXPECT_FALSE(analyses.contains(itemID(folder))) << folder.toStdString();
  screenSettles(clientArea(library), 300, 10000, kBusyIndicatorPixels);
  const QString listed = windowText(library, QStringLiteral("unreadable-recordings-listed"));
  EXPECT_EQ(unreadableTiles(listed), 4) << listed.toStdString();
  // Shown and read, nothing more is done with them: the application idles.
  const double busyBefore = processorSeconds(app.process.pid());
  pause(3000);
  EXPECT_LT(processorSeconds(app.process.pid()) - busyBefore, 1.0) << "the application keeps working on what it cannot read";

  // Opened, the empty one shows the Studio's load error.
  clickScreen(tile(library, 1));
  screenSettles(clientArea(library), 200, 10000, kBusyIndicatorPixels);
  screenshot(QStringLiteral("unreadable-recordings-selected"));
  xdotool({QStringLiteral("key"), QStringLiteral("space")});
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000)) << "no Studio window";
  const QString studio = studioMainWindow();
  screenSettles(clientArea(studio), 300, 20000);
  const QString opened = windowText(studio, QStringLiteral("unreadable-recordings-studio"));
  EXPECT_TRUE(opened.contains(QStringLiteral("open recording"))) << opened.toStdString();
  xdotool({QStringLiteral("windowclose"), studio});
  ASSERT_TRUE(testsupport::waitUntil([] { return studioMainWindow().isEmpty(); }, 10000));
  ASSERT_TRUE(processRunning(app.process.pid()));

  // The first tile is the garbage one: into the Trash with it.
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), library});
  clickScreen(tile(library, 0));
  pause(300);
  xdotool({QStringLiteral("key"), QStringLiteral("Delete")});
  ASSERT_TRUE(waitForWindow(kTrashAlert, 5000)) << "no Trash alert";
  const QString alert = visibleWindows(kTrashAlert).first();
  screenSettles(windowGeometry(alert));
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), alert});
  // Cancel is the default button: Shift+Tab moves the focus to "Move to Trash".
  xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("space")});
  EXPECT_TRUE(testsupport::waitUntil([&] { return !QFileInfo::exists(garbage); }, 8000)) << "the folder is still there";
  EXPECT_TRUE(QFileInfo::exists(trashFolder() + QLatin1Char('/') + QFileInfo(garbage).fileName()));
  EXPECT_TRUE(testsupport::waitUntil([&] { return !historyNames(garbage); }, 5000)) << "the history kept its record";
  screenSettles(clientArea(library), 300, 10000, kBusyIndicatorPixels);
  const QString trashed = windowText(library, QStringLiteral("unreadable-recordings-after-trash"));
  EXPECT_EQ(unreadableTiles(trashed), 3) << trashed.toStdString();
  EXPECT_TRUE(trashed.contains(QStringLiteral("5 captures"))) << trashed.toStdString();
  EXPECT_TRUE(processRunning(app.process.pid()));
  EXPECT_EQ(app.process.terminate(), 0);
}

// Recordings of an area of 1020 × 480 and of a display of 1021 × 767 (recorded
// at 1020 × 766) crashed the application at every launch while their
// thumbnails were made and they were read.
TEST(UnreadableRecordings, OddSizedRecordingsAreThumbnailedAndReadAtLaunch) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data")).removeRecursively();
  const QString area = plantRecording(1, QSize(1020, 480), 4);
  const QString display = plantRecording(2, QSize(1020, 766), 4);
  recordInHistory(area, QSize(1020, 480), 4);

  LibraryGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  const QString library = shownLibrary();
  ASSERT_FALSE(library.isEmpty());
  const auto bothRead = [&] {
    const auto analyses = storedAnalyses();
    return analyses.contains(itemID(area)) && analyses.contains(itemID(display));
  };
  testsupport::waitUntil([&] { return bothRead() || !processRunning(app.process.pid()); }, 60000);
  ASSERT_TRUE(processRunning(app.process.pid())) << "the application ended while it read the recordings";
  EXPECT_TRUE(bothRead());
  screenSettles(clientArea(library), 300, 10000, kBusyIndicatorPixels);
  const QString listed = windowText(library, QStringLiteral("unreadable-recordings-odd-sizes"));
  EXPECT_EQ(unreadableTiles(listed), 0) << listed.toStdString();
  EXPECT_TRUE(listed.contains(QStringLiteral("2 captures"))) << listed.toStdString();
  EXPECT_EQ(app.process.terminate(), 0);
}

// Interrupted recordings (no manifest) are recovered at launch as far as
// their movie plays; one whose movie is garbage is left as it is and listed
// as unreadable.
TEST(UnreadableRecordings, InterruptedRecordingsComeBackAsFarAsTheyPlay) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data")).removeRecursively();
  const QSize size(1280, 720);
  const QString garbage = plantRecording(1, size, 3);
  const QString half = plantRecording(2, size, 6);
  ASSERT_TRUE(librarytest::damageMovie(moviePath(garbage), librarytest::MovieDamage::garbage));
  ASSERT_TRUE(librarytest::damageMovie(moviePath(half), librarytest::MovieDamage::cutInHalf));
  const QByteArray garbageBytes = testsupport::readFile(moviePath(garbage));
  for (const QString &folder : {garbage, half}) ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/capture.json")));

  LibraryGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  const QString recovered = readAndCloseDialog(app.process.pid(), QStringLiteral("unreadable-recordings-recovered"));
  EXPECT_TRUE(recovered.contains(QStringLiteral("Recovered an interrupted recording"))) << recovered.toStdString();
  EXPECT_TRUE(QFileInfo::exists(half + QStringLiteral("/capture.json")));
  EXPECT_FALSE(QFileInfo::exists(garbage + QStringLiteral("/capture.json")));
  EXPECT_EQ(testsupport::readFile(moviePath(garbage)), garbageBytes) << "a movie that is none is left as it is";
  const QString library = shownLibrary();
  ASSERT_FALSE(library.isEmpty());
  ASSERT_TRUE(testsupport::waitUntil([&] { return storedAnalyses().contains(itemID(half)) || !processRunning(app.process.pid()); },
                                     60000));
  ASSERT_TRUE(processRunning(app.process.pid()));
  screenSettles(clientArea(library), 300, 10000, kBusyIndicatorPixels);
  const QString listed = windowText(library, QStringLiteral("unreadable-recordings-interrupted"));
  EXPECT_EQ(unreadableTiles(listed), 1) << listed.toStdString();
  EXPECT_TRUE(listed.contains(QStringLiteral("2 captures"))) << listed.toStdString();
  EXPECT_EQ(app.process.terminate(), 0);
}

// A screen movie of 16000 × 16000 took the library's tile to 4.9 GB: its
// decoder was opened at a size no display has. A picture side beyond the
// largest display (here 16000 × 16, cheap to write) makes it unreadable, and
// nothing is decoded for it.
TEST(UnreadableRecordings, AMovieLargerThanAnyDisplayIsListedAsUnreadable) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data")).removeRecursively();
  const QString huge = plantRecording(1, QSize(16000, 16), 2);
  const QString whole = plantRecording(2, QSize(1280, 720), 2);
  LibraryGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  const QString library = shownLibrary();
  ASSERT_FALSE(library.isEmpty());
  ASSERT_TRUE(testsupport::waitUntil([&] { return storedAnalyses().contains(itemID(whole)) || !processRunning(app.process.pid()); },
                                     60000))
      << "the index never read the whole recording";
  ASSERT_TRUE(processRunning(app.process.pid()));
  EXPECT_FALSE(storedAnalyses().contains(itemID(huge)));
  screenSettles(clientArea(library), 300, 10000, kBusyIndicatorPixels);
  const QString listed = windowText(library, QStringLiteral("unreadable-recordings-too-large"));
  EXPECT_EQ(unreadableTiles(listed), 1) << listed.toStdString();
  EXPECT_EQ(app.process.terminate(), 0);
}

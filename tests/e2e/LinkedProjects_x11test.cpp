// A recording whose history record spells its folder through a symbolic link
// (a home folder reached through a link, a link the user made to the
// recordings): the library lists it once, it opens in one Studio window, and
// an edit saved there is still there at the next launch.
#include "LoggedGlimmora.h"

#include "library/CaptureAnalysis.h"
#include "library/LibraryRecordings.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace e2e;

namespace linkedprojects {

const QString kLinkedLibrary = QStringLiteral("Glimmora Library");
// Where the first tile of the grid stands in the window.
constexpr int kLinkedTileX = 350;
constexpr int kLinkedTileY = 120;

QString recordingsFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings"); }

QJsonObject jsonFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

int clipCount(const QString &path) { return jsonFile(path).value(QStringLiteral("clips")).toArray().size(); }

// The analyses the library's index has written, by item id.
QStringList analysedRecordings() {
  QStringList ids;
  QDirIterator files(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Library Index"), {QStringLiteral("*.json")},
                     QDir::Files);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    if (auto analysis = CaptureAnalysis::decode(file.readAll()); analysis && analysis->id.startsWith(QLatin1String("recording:")))
      ids << analysis->id;
  }
  return ids;
}

// The Studio windows on the screen (each titled by its recording).
QStringList studioWindows() {
  QStringList large;
  const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("^Recording ")});
  for (const QString &window : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (windowGeometry(window).width() > 900) large << window;
  return large;
}

// Keys go to the active window: a click on the stage's margin makes the Studio window active first.
void studioKey(const QString &window, const QString &keys) {
  const QRect frame = clientArea(window);
  xdotool({QStringLiteral("mousemove"), QString::number(frame.left() + 12), QString::number(frame.top() + 120)});
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  pause(150);
  xdotool({QStringLiteral("key"), keys});
  pause(100);
}

struct LinkedGlimmora {
  LinkedGlimmora()
      : process((writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false,
                                   "poboSideTab": false})"),
                 QStringList{})) {}
  LoggedGlimmora process;
};

// The library window once it shows, activated; its first tile opened in the Studio.
QString openFirstTileInTheStudio() {
  if (!waitForWindow(kLinkedLibrary, 15000)) return {};
  const QString library = visibleWindows(kLinkedLibrary).first();
  activateAndSettle(library, kBusyIndicatorPixels);
  clickScreen(windowGeometry(library).topLeft() + QPoint(kLinkedTileX, kLinkedTileY));
  pause(300);
  xdotool({QStringLiteral("key"), QStringLiteral("space")});
  if (!testsupport::waitUntil([] { return !studioWindows().isEmpty(); }, 20000)) return {};
  return studioWindows().first();
}

}  // namespace linkedprojects

using namespace linkedprojects;

TEST(LinkedProjects, ARecordingReachedThroughALinkIsOneItemInOneStudioWindowAndItsEditSurvives) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data")).removeRecursively();
  const QSize size(1020, 480);
  const QDateTime made = QDateTime::currentDateTime().addSecs(-120);
  const QString name = QStringLiteral("Glimmora_%1_00001A.glimmora-rec").arg(made.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")));
  const QString folder = recordingsFolder() + QLatin1Char('/') + name;
  const auto written = librarytest::writeRecording(folder + QStringLiteral("/screen.mov"), size, 6);
  ASSERT_TRUE(written) << written.errorMessage().toStdString();
  ASSERT_TRUE(librarytest::writeManifest(folder, size, 6, made.toUTC()));
  // The history knows the recording by a path through a link to the Recordings folder.
  const QString link = testsupport::sandboxHome() + QStringLiteral("/Movies");
  QFile::remove(link);
  ASSERT_TRUE(QFile::link(recordingsFolder(), link));
  QDir().mkpath(historyFolder());
  const QJsonArray records{QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                                       {QStringLiteral("createdAt"), 700000000.0},
                                       {QStringLiteral("updatedAt"), 700000000.0},
                                       {QStringLiteral("fileName"), QString(QFileInfo(folder).completeBaseName() + QStringLiteral(".mov"))},
                                       {QStringLiteral("pixelWidth"), size.width()},
                                       {QStringLiteral("pixelHeight"), size.height()},
                                       {QStringLiteral("duration"), 6.0},
                                       {QStringLiteral("kind"), QStringLiteral("video")},
                                       {QStringLiteral("hasEdits"), false},
                                       {QStringLiteral("recordingSessionPath"), QString(link + QLatin1Char('/') + name)}}};
  testsupport::writeFile(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/history.json"),
                         QJsonDocument(records).toJson(QJsonDocument::Compact));
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});

  {
    LinkedGlimmora app;
    ASSERT_TRUE(app.process.waitForService());
    ASSERT_TRUE(waitForWindow(kLinkedLibrary, 15000));
    // The index reads every item it lists: one recording, under the path the Recordings folder gives.
    ASSERT_TRUE(testsupport::waitUntil([&] { return analysedRecordings().contains(QStringLiteral("recording:") + folder); }, 60000))
        << analysedRecordings().join(QStringLiteral(", ")).toStdString();
    pause(1500);
    EXPECT_EQ(analysedRecordings(), QStringList{QStringLiteral("recording:") + folder});
    const QString listed = readWindowText(visibleWindows(kLinkedLibrary).first(), QStringLiteral("linked-projects-library"));
    EXPECT_TRUE(listed.contains(QStringLiteral("1 capture")) && !listed.contains(QStringLiteral("2 captures"))) << listed.toStdString();

    const QString studio = openFirstTileInTheStudio();
    ASSERT_FALSE(studio.isEmpty()) << "no Studio window";
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return jsonFile(folder + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt")); }, 20000));
    screenSettles(clientArea(studio), 300);
    // Opened again from the library, the project comes forward in the same window.
    const QString again = openFirstTileInTheStudio();
    EXPECT_EQ(again, studio);
    EXPECT_EQ(studioWindows(), QStringList{studio});

    // Space plays, a second Space pauses further on, Ctrl+B splits there; on a
    // busy machine the player may take longer to start: play on and try again.
    const QString draft = folder + QStringLiteral("/edit.draft.json");
    for (int attempt = 0; attempt < 3 && clipCount(draft) != 2; ++attempt) {
      studioKey(studio, QStringLiteral("space"));
      pause(900);
      studioKey(studio, QStringLiteral("space"));
      studioKey(studio, QStringLiteral("ctrl+b"));
      testsupport::waitUntil([&] { return clipCount(draft) == 2; }, 3000);
    }
    ASSERT_EQ(clipCount(draft), 2) << "the split reached the draft";
    pressInWindow(studio, QStringLiteral("ctrl+s"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return clipCount(folder + QStringLiteral("/edit.json")) == 2; }, 5000));
    screenshot(QStringLiteral("linked-projects-studio-split"));
    EXPECT_EQ(studioWindows(), QStringList{studio});
    EXPECT_EQ(app.process.terminate(), 0);
  }

  // The next launch lists it once and opens it with its split.
  LinkedGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  const QString studio = openFirstTileInTheStudio();
  ASSERT_FALSE(studio.isEmpty()) << "no Studio window";
  screenSettles(clientArea(studio), 300, 20000);
  screenshot(QStringLiteral("linked-projects-reopened"));
  EXPECT_EQ(studioWindows(), QStringList{studio});
  EXPECT_EQ(clipCount(folder + QStringLiteral("/edit.json")), 2);
  EXPECT_EQ(e2e::historyRecords().size(), 1);
  EXPECT_EQ(analysedRecordings(), QStringList{QStringLiteral("recording:") + folder});
  EXPECT_EQ(app.process.terminate(), 0);
}

// The look page's background and the captions page in the running
// application: a swatch and a picked wallpaper become the recording's fill,
// and the saved wallpaper is in the export and on the canvas when the project
// opens again; a project that already holds a transcript lists its lines,
// takes a correction and cuts the video by its words.
#include "GlimmoraProcess.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace e2e;

namespace {

QString lookProject() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

QJsonObject lookJson(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

void lookClick(QPoint at, const QStringList &modifiers = {}) {
  xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
  pause(150);
  for (const QString &key : modifiers) xdotool({QStringLiteral("keydown"), key});
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  for (const QString &key : modifiers) xdotool({QStringLiteral("keyup"), key});
  pause(300);
}

// Records a few seconds over D-Bus; whether the Studio opens on stop is the
// settings' "afterCapture.recording.openVideoEditor".
bool lookRecord(GlimmoraProcess &app) {
  if (!app.waitForService()) return false;
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  if (!finished(start) || start.isError()) return false;
  if (!testsupport::waitUntil([] { return QFileInfo::exists(lookProject() + QStringLiteral("/screen.mov")); }, 15000))
    return false;
  pause(3000);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  return finished(stop) && !stop.isError();
}

// Exports are small and quick.
QByteArray lookDefaults(bool opensStudio) {
  return QByteArray(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                    R"( "recordingSystemAudio": true, "revealExportInFinder": false,)"
                    R"( "recordingExportDefaultsMovedToHEVC": true, "recordingExportDefaultSettings":)"
                    R"( "{\"quality\":\"Low\",\"speed\":\"Ultrafast\",\"codec\":\"H.264\",\"resolution\":\"480p\",)"
                    R"(\"removeAudio\":false,\"frameRate\":\"30 fps\"}",)"
                    R"( "afterCapture.recording.showOverlay": false, "afterCapture.recording.openVideoEditor": )") +
         (opensStudio ? "true}" : "false}");
}

// Waits for the Studio of the only project and answers its inside on the screen.
QRect lookOpenedStudio(const QString &project) {
  if (!testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000)) return {};
  if (!testsupport::waitUntil(
          [&] { return lookJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt")); },
          20000))
    return {};
  const QRect frame = clientArea(studioMainWindow());
  screenSettles(frame, 300, 20000);
  return frame;
}

bool lookNear(QColor shown, QColor colour, int tolerance) {
  return std::abs(shown.red() - colour.red()) <= tolerance && std::abs(shown.green() - colour.green()) <= tolerance &&
         std::abs(shown.blue() - colour.blue()) <= tolerance;
}

// How many pixels inside `area` of a screenshot show `colour`.
int lookPixelsOf(const QString &shot, const QRect &area, QColor colour) {
  const QImage picture(testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + shot + QStringLiteral(".png"));
  int count = 0;
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); y += 2)
    for (int x = inside.left(); x <= inside.right(); x += 2)
      if (lookNear(picture.pixelColor(x, y), colour, 12)) ++count;
  return count;
}

// The movie's picture at `seconds`, as ffmpeg decodes it, kept beside the screenshots.
QImage lookMovieFrame(const QString &movie, double seconds, const QString &name) {
  const QString path = testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png");
  QFile::remove(path);
  run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"), QString::number(seconds),
                                 QStringLiteral("-i"), movie, QStringLiteral("-frames:v"), QStringLiteral("1"), path});
  return QImage(path);
}

QStringList lookStreamsOf(const QString &movie) {
  const QString out = run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                                      QStringLiteral("stream=codec_type"), QStringLiteral("-of"),
                                                      QStringLiteral("csv=p=0"), movie});
  return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

// Opens the only project from the library: its first tile, then Space.
QRect lookOpenedFromLibrary(const QString &project) {
  if (!waitForWindow(QStringLiteral("Glimmora Library"))) return {};
  const QString library = visibleWindows(QStringLiteral("Glimmora Library")).first();
  activateAndSettle(library, kBusyIndicatorPixels);
  clickScreen(windowGeometry(library).topLeft() + QPoint(350, 120));
  pause(300);
  xdotool({QStringLiteral("key"), QStringLiteral("space")});
  return lookOpenedStudio(project);
}

TEST(StudioLook, ASwatchAndAPickedWallpaperBecomeTheRecordingsBackground) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  const QString pictures = testsupport::sandboxHome() + QStringLiteral("/look-pictures");
  QDir().mkpath(pictures);
  const QString beach = pictures + QStringLiteral("/beach.png");
  QImage image(64, 40, QImage::Format_RGB32);
  image.fill(QColor(20, 160, 90));
  ASSERT_TRUE(image.save(beach, "PNG"));
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  writeDefaults(lookDefaults(true));
  GlimmoraProcess app(QStringList{QStringLiteral("--autostart")});
  ASSERT_TRUE(lookRecord(app));
  const QString project = lookProject();
  const QRect frame = lookOpenedStudio(project);
  ASSERT_FALSE(frame.isEmpty());
  const auto at = [&](int fromRight, int fromTop) { return QPoint(frame.right() + 1 + fromRight, frame.top() + fromTop); };
  const auto background = [&] {
    return lookJson(project + QStringLiteral("/edit.draft.json"))
        .value(QStringLiteral("style"))
        .toObject()
        .value(QStringLiteral("background"))
        .toObject();
  };
  const auto dump = [&] { return QJsonDocument(background()).toJson().toStdString(); };
  screenshot(QStringLiteral("look-background-row"));

  // The third swatch of the row.
  lookClick(at(-219, 260));
  ASSERT_TRUE(testsupport::waitUntil([&] { return background().contains(QStringLiteral("gradient")); }, 5000)) << dump();
  const QJsonObject gradient = background().value(QStringLiteral("gradient")).toObject();
  screenSettles(frame);
  screenshot(QStringLiteral("look-background-swatch"));

  // "More backgrounds" opens the chooser beside the row; its wallpaper tile opens the panel.
  const QImage beforeChooser = screenPicture();
  lookClick(at(-37, 260));
  screenChanges({}, beforeChooser);
  screenshot(QStringLiteral("look-background-chooser"));
  lookClick(at(-318, 309));
  ASSERT_TRUE(waitForWindow(QStringLiteral("Choose Video Background Wallpaper"), 5000));
  waitForFocus(QStringLiteral("Choose Video Background Wallpaper"));
  screenshot(QStringLiteral("look-wallpaper-panel"));
  xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), beach});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return background().contains(QStringLiteral("customWallpaper")); }, 5000))
      << dump();
  // The picked file itself is the background, with no copy in the project, and the newest recent wallpaper.
  EXPECT_EQ(background().value(QStringLiteral("customWallpaper")).toObject().value(QStringLiteral("path")).toString(),
            beach)
      << dump();
  EXPECT_TRUE(QDir(project + QStringLiteral("/media")).isEmpty());
  ASSERT_TRUE(testsupport::waitUntil(
      [] {
        return lookJson(testsupport::sandboxHome() + QStringLiteral("/config/Glimmora/defaults.json"))
            .value(QStringLiteral("annotationBackground.recentWallpaperPaths"))
            .toArray()
            .contains(QJsonValue(testsupport::sandboxHome() + QStringLiteral("/look-pictures/beach.png")));
      },
      5000));
  EXPECT_NE(gradient, background().value(QStringLiteral("gradient")).toObject());
  screenSettles(frame, 300);
  screenshot(QStringLiteral("look-background-wallpaper"));
  const QColor green(20, 160, 90);
  // The canvas, left of the inspector, shows the wallpaper around the video.
  const QRect canvas(frame.left(), frame.top(), frame.width() - 360, frame.height() / 2);
  EXPECT_GT(lookPixelsOf(QStringLiteral("look-background-wallpaper"), canvas, green), 500);

  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(project + QStringLiteral("/edit.json")); }, 5000));
  EXPECT_TRUE(QFileInfo::exists(beach));

  // The saved look exports with the wallpaper around the video.
  const QString exportFolder = testsupport::sandboxHome() + QStringLiteral("/Pictures/Glimmora");
  QDir(exportFolder).removeRecursively();
  const QImage beforeOptions = screenPicture(frame);
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+e")});
  screenChanges(frame, beforeOptions);
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  const QString exported = exportFolder + QLatin1Char('/') + QFileInfo(project).completeBaseName() + QStringLiteral(".mp4");
  ASSERT_TRUE(testsupport::waitUntil([&] { return lookStreamsOf(exported).contains(QStringLiteral("video")); }, 120000))
      << QDir(exportFolder).entryList().join(QStringLiteral(", ")).toStdString();
  const QImage movieFrame = lookMovieFrame(exported, 1, QStringLiteral("look-wallpaper-exported-frame"));
  ASSERT_FALSE(movieFrame.isNull());
  for (const QPoint margin : {QPoint(6, movieFrame.height() / 2), QPoint(movieFrame.width() / 2, 6)})
    EXPECT_TRUE(lookNear(movieFrame.pixelColor(margin), green, 24)) << movieFrame.pixelColor(margin).name().toStdString();
  pause(800);
  EXPECT_EQ(app.terminate(), 0);

  // Opened again, the saved wallpaper is still the background on the canvas.
  GlimmoraProcess again;
  ASSERT_TRUE(again.waitForService());
  const QRect reopened = lookOpenedFromLibrary(project);
  ASSERT_FALSE(reopened.isEmpty());
  screenSettles(reopened, 300);
  screenshot(QStringLiteral("look-wallpaper-reopened"));
  const QRect reopenedCanvas(reopened.left(), reopened.top(), reopened.width() - 360, reopened.height() / 2);
  EXPECT_GT(lookPixelsOf(QStringLiteral("look-wallpaper-reopened"), reopenedCanvas, green), 500);
  EXPECT_TRUE(QFileInfo::exists(beach));
  EXPECT_EQ(again.terminate(), 0);
}

// Four spoken words in one line, as a finished transcription leaves them.
QJsonObject lookTranscribedEdit() {
  QJsonArray words;
  const QList<std::tuple<QString, double, double>> spoken = {
      {QStringLiteral("Hello"), 0.4, 0.8}, {QStringLiteral(" brave"), 0.9, 1.3}, {QStringLiteral(" new"), 1.4, 1.7},
      {QStringLiteral(" world"), 1.8, 2.3}};
  for (const auto &[text, start, end] : spoken)
    words.append(QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("start"), start}, {QStringLiteral("end"), end}});
  const QJsonObject cue{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                        {QStringLiteral("start"), 0.4},
                        {QStringLiteral("end"), 2.3},
                        {QStringLiteral("text"), QStringLiteral("Hello brave new world")}};
  return {{QStringLiteral("subtitleWords"), words},
          {QStringLiteral("subtitleCues"), QJsonArray{cue}},
          {QStringLiteral("showsSubtitles"), true}};
}

TEST(StudioCaptions, ATranscribedProjectListsItsLinesAndCutsByItsWords) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  // A recording opened and exported once, which saves its edit, then given a
  // transcript while the application is away.
  writeDefaults(lookDefaults(true));
  {
    GlimmoraProcess recorder(QStringList{QStringLiteral("--autostart")});
    ASSERT_TRUE(lookRecord(recorder));
    const QRect opened = lookOpenedStudio(lookProject());
    ASSERT_FALSE(opened.isEmpty());
    const QImage beforeOptions = screenPicture(opened);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+e")});
    screenChanges(opened, beforeOptions);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(lookProject() + QStringLiteral("/edit.json")); }, 60000));
    EXPECT_EQ(recorder.terminate(), 0);
  }
  const QString project = lookProject();
  ASSERT_FALSE(project.isEmpty());
  {
    QJsonObject document = lookJson(project + QStringLiteral("/edit.json"));
    ASSERT_TRUE(document.contains(QStringLiteral("style")));
    const QJsonObject transcript = lookTranscribedEdit();
    for (auto it = transcript.begin(); it != transcript.end(); ++it) document.insert(it.key(), it.value());
    QFile edit(project + QStringLiteral("/edit.json"));
    ASSERT_TRUE(edit.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edit.write(QJsonDocument(document).toJson());
    QFile::remove(project + QStringLiteral("/edit.draft.json"));
  }

  // Opened from the library: its first tile, then Space.
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  const QRect frame = lookOpenedFromLibrary(project);
  ASSERT_FALSE(frame.isEmpty());
  const auto at = [&](int fromRight, int fromTop) { return QPoint(frame.right() + 1 + fromRight, frame.top() + fromTop); };
  const auto draft = [&] { return lookJson(project + QStringLiteral("/edit.draft.json")); };
  const auto dump = [&] { return QJsonDocument(draft()).toJson().toStdString(); };
  screenshot(QStringLiteral("captions-look-page"));


  // The Captions section's "Edit 1 subtitle" opens the captions page with the line listed.
  const QImage lookPage = screenPicture(frame);
  lookClick(at(-155, 679));
  screenChanges(frame, lookPage);
  screenshot(QStringLiteral("captions-page"));
  // A correction typed into the line.
  lookClick(at(-190, 223));
  xdotool({QStringLiteral("key"), QStringLiteral("End")});
  xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral(" again")});
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        return draft().value(QStringLiteral("subtitleCues")).toArray().at(0).toObject().value(QStringLiteral("text")).toString() ==
               QStringLiteral("Hello brave new world again");
      },
      5000))
      << dump();
  screenshot(QStringLiteral("captions-corrected"));

  // "Edit Video": "brave" then Shift-click "new", and Delete cuts them out of the video.
  const QImage captionsPage = screenPicture(frame);
  lookClick(at(-95, 103));
  screenChanges(frame, captionsPage);
  screenshot(QStringLiteral("captions-edit-video"));
  lookClick(at(-246, 141));
  lookClick(at(-218, 141), {QStringLiteral("shift")});
  screenSettles(frame);
  screenshot(QStringLiteral("captions-words-selected"));
  xdotool({QStringLiteral("key"), QStringLiteral("Delete")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return draft().value(QStringLiteral("clips")).toArray().size() == 2; }, 5000))
      << dump();
  const QJsonArray clips = draft().value(QStringLiteral("clips")).toArray();
  const double firstEnd = clips.at(0).toObject().value(QStringLiteral("sourceEnd")).toDouble();
  const double secondStart = clips.at(1).toObject().value(QStringLiteral("sourceStart")).toDouble();
  EXPECT_GT(firstEnd, 0.7) << dump();
  EXPECT_LT(firstEnd, 1.0) << dump();
  EXPECT_GT(secondStart, 1.6) << dump();
  EXPECT_LT(secondStart, 1.9) << dump();
  screenSettles(frame);
  screenshot(QStringLiteral("captions-cut"));

  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return lookJson(project + QStringLiteral("/edit.json")).contains(QStringLiteral("clips")); }, 5000));
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace

// The words picked on the "Edit Video" tab of a transcribed recording stay
// picked while the recording changes under them: split on the timeline, the
// selection still names the same words, and Delete cuts exactly those.
#include "GlimmoraProcess.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString selectionProject() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

QJsonObject selectionJson(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

void selectionClick(QPoint at, const QStringList &modifiers = {}) {
  xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
  pause(150);
  for (const QString &key : modifiers) xdotool({QStringLiteral("keydown"), key});
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  for (const QString &key : modifiers) xdotool({QStringLiteral("keyup"), key});
  pause(300);
}

// Waits for the Studio of the only project and answers its inside on the screen.
QRect selectionStudio(const QString &project) {
  if (!testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000)) return {};
  if (!testsupport::waitUntil(
          [&] { return selectionJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt")); },
          20000))
    return {};
  pause(2500);
  return clientArea(studioMainWindow());
}

// Four spoken words in one line, as a finished transcription leaves them.
QJsonObject selectionTranscript() {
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

TEST(StudioTranscriptSelection, PickedWordsStayPickedWhenTheRecordingIsSplitUnderThem) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                R"( "recordingSystemAudio": true, "revealExportInFinder": false,)"
                R"( "recordingExportDefaultSettings":)"
                R"( "{\"quality\":\"Low\",\"speed\":\"Ultrafast\",\"codec\":\"H.264\",\"resolution\":\"480p\",)"
                R"(\"removeAudio\":false,\"frameRate\":\"30 fps\"}",)"
                R"( "afterCapture.recording.showOverlay": false, "afterCapture.recording.openVideoEditor": true})");
  // A recording opened and exported once, which saves its edit, then given a
  // transcript while the application is away.
  {
    GlimmoraProcess recorder(QStringList{QStringLiteral("--autostart")});
    ASSERT_TRUE(recorder.waitForService());
    QDBusPendingCall begin = callIntent(QStringLiteral("StartScreenRecording"));
    ASSERT_TRUE(finished(begin) && !begin.isError());
    ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(selectionProject() + QStringLiteral("/screen.mov")); }, 15000));
    pause(3000);
    QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
    ASSERT_TRUE(finished(stop) && !stop.isError());
    ASSERT_FALSE(selectionStudio(selectionProject()).isEmpty());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+e")});
    pause(800);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(selectionProject() + QStringLiteral("/edit.json")); }, 60000));
    EXPECT_EQ(recorder.terminate(), 0);
  }
  const QString project = selectionProject();
  ASSERT_FALSE(project.isEmpty());
  {
    QJsonObject document = selectionJson(project + QStringLiteral("/edit.json"));
    ASSERT_TRUE(document.contains(QStringLiteral("style")));
    const QJsonObject transcript = selectionTranscript();
    for (auto it = transcript.begin(); it != transcript.end(); ++it) document.insert(it.key(), it.value());
    QFile edit(project + QStringLiteral("/edit.json"));
    ASSERT_TRUE(edit.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edit.write(QJsonDocument(document).toJson());
    QFile::remove(project + QStringLiteral("/edit.draft.json"));
  }

  // Opened from the library: its first tile, then Space.
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Library")));
  const QString library = visibleWindows(QStringLiteral("Glimmora Library")).first();
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), library});
  pause(1500);
  clickScreen(windowGeometry(library).topLeft() + QPoint(350, 120));
  pause(300);
  xdotool({QStringLiteral("key"), QStringLiteral("space")});
  const QRect frame = selectionStudio(project);
  ASSERT_FALSE(frame.isEmpty());
  const auto at = [&](int fromRight, int fromTop) { return QPoint(frame.right() + 1 + fromRight, frame.top() + fromTop); };
  const auto draft = [&] { return selectionJson(project + QStringLiteral("/edit.draft.json")); };
  const auto dump = [&] { return QJsonDocument(draft()).toJson().toStdString(); };
  const auto clips = [&] { return draft().value(QStringLiteral("clips")).toArray(); };

  // The Captions section's "Edit 1 subtitle", then "Edit Video": "brave", then Shift-click "new".
  selectionClick(at(-155, 679));
  pause(600);
  selectionClick(at(-95, 103));
  pause(500);
  selectionClick(at(-246, 141));
  selectionClick(at(-218, 141), {QStringLiteral("shift")});
  pause(300);
  screenshot(QStringLiteral("selection-two-words"));

  // Split at the playhead, which the click on "brave" put at its start: the
  // recording's clips change under the selection.
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+b")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return clips().size() == 2; }, 5000)) << dump();
  const double split = clips().at(0).toObject().value(QStringLiteral("sourceEnd")).toDouble();
  EXPECT_NEAR(split, 0.9, 0.1) << dump();
  pause(500);
  screenshot(QStringLiteral("selection-after-split"));

  // Delete cuts the two words still picked: the video closes over "brave new".
  xdotool({QStringLiteral("key"), QStringLiteral("Delete")});
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return clips().size() == 2 && clips().at(1).toObject().value(QStringLiteral("sourceStart")).toDouble() > 1.5; },
      5000))
      << dump();
  const double firstEnd = clips().at(0).toObject().value(QStringLiteral("sourceEnd")).toDouble();
  const double secondStart = clips().at(1).toObject().value(QStringLiteral("sourceStart")).toDouble();
  EXPECT_GT(firstEnd, 0.7) << dump();
  EXPECT_LT(firstEnd, 0.9) << dump();
  EXPECT_GT(secondStart, 1.6) << dump();
  EXPECT_LT(secondStart, 1.9) << dump();
  pause(500);
  screenshot(QStringLiteral("selection-cut"));

  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return selectionJson(project + QStringLiteral("/edit.json")).contains(QStringLiteral("clips")); }, 5000));
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace

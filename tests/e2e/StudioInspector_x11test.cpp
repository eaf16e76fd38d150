// A recording made over D-Bus opens in the Studio window, and its inspector
// column edits it as a user would: the look page's canvas and frame, the
// feature sections, a zoom's page, a clip's speed, the volume, and the
// soundtrack exported on its own and offered again after an edit.
#include "GlimmoraProcess.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString inspectorProject() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

QJsonObject inspectorJson(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject inspectorDraft(const QString &project) { return inspectorJson(project + QStringLiteral("/edit.draft.json")); }

void inspectorClick(QPoint at) {
  xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
  pause(150);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  pause(250);
}

// Types into the field under `at` (a slider's number) and commits with Return.
void inspectorType(QPoint at, const QString &text) {
  inspectorClick(at);
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
  xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  pause(300);
}

TEST(StudioInspector, TheInspectorPagesEditARecording) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  const QString exportFolder = testsupport::sandboxHome() + QStringLiteral("/Pictures/Glimmora");
  QDir(exportFolder).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  GlimmoraProcess app((writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                                     R"( "recordingSystemAudio": true, "revealExportInFinder": false,)"
                                     R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false})"),
                       QStringList{QStringLiteral("--autostart")}));
  ASSERT_TRUE(app.waitForService());
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start) && !start.isError());
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(inspectorProject() + QStringLiteral("/screen.mov")); }, 15000));
  pause(4000);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError());
  const QString project = inspectorProject();
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return inspectorJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt")); },
      20000));
  const QString window = studioMainWindow();
  screenSettles(clientArea(window), 300, 20000);
  // Tall enough that the Audio section's buttons clear the footer.
  xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("200"), QStringLiteral("0")});
  xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1360"), QStringLiteral("1040")});
  screenSettles(clientArea(window), 300);
  const QRect frame = clientArea(window);
  // Points of the inspector column, from the client's right edge and top.
  const auto at = [&](int fromRight, int fromTop) { return QPoint(frame.right() + 1 + fromRight, frame.top() + fromTop); };
  const auto draft = [&] { return inspectorDraft(project); };
  const auto dump = [&] { return QJsonDocument(draft()).toJson().toStdString(); };
  screenshot(QStringLiteral("inspector-look"));

  // The frame's padding, typed as a percent.
  inspectorType(at(-51, 293), QStringLiteral("12"));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return std::abs(draft().value(QStringLiteral("style")).toObject().value(QStringLiteral("padding")).toDouble() - 0.12) < 1e-9; },
      5000))
      << dump();

  // The volume of the Audio section, then the soundtrack exported on its own.
  inspectorType(at(-40, 745), QStringLiteral("50"));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return std::abs(draft().value(QStringLiteral("audioVolume")).toDouble() - 0.5) < 1e-9; }, 5000))
      << dump();
  const auto exported = [&] {
    return QDir(exportFolder).entryList({QFileInfo(project).completeBaseName() + QStringLiteral("*.m4a")}, QDir::Files);
  };
  const QImage beforeOptions = screenPicture(frame);
  inspectorClick(at(-237, 797));
  screenChanges(frame, beforeOptions);
  screenshot(QStringLiteral("inspector-audio-options"));
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return exported().size() == 1; }, 60000));
  screenSettles(frame);
  screenshot(QStringLiteral("inspector-audio-exported"));
  // After an edit the face offers the export again, and it runs again.
  inspectorType(at(-40, 745), QStringLiteral("60"));
  screenSettles(frame);
  screenshot(QStringLiteral("inspector-audio-again"));
  const QImage beforeOptionsAgain = screenPicture(frame);
  inspectorClick(at(-237, 797));
  screenChanges(frame, beforeOptionsAgain);
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return exported().size() == 2; }, 60000)) << exported().join(' ').toStdString();

  // The clip's speed: one segment of the Clip section.
  inspectorClick(at(-188, 677));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        return draft().value(QStringLiteral("clips")).toArray().at(0).toObject().value(QStringLiteral("speed")).toDouble() == 2;
      },
      5000))
      << dump();
  screenSettles(frame);
  screenshot(QStringLiteral("inspector-clip-speed"));

  // "Add Zoom" opens the new zoom's page, whose focus is then fixed.
  inspectorClick(at(-89, 475));
  ASSERT_TRUE(testsupport::waitUntil([&] { return draft().value(QStringLiteral("zoomCues")).toArray().size() == 1; }, 5000))
      << dump();
  screenSettles(frame);
  screenshot(QStringLiteral("inspector-zoom-page"));
  const auto zoomCue = [&] { return draft().value(QStringLiteral("zoomCues")).toArray().at(0).toObject(); };
  inspectorClick(at(-71, 127));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return zoomCue().value(QStringLiteral("anchorMode")).toString() == QStringLiteral("pinnedAnchor"); }, 5000))
      << dump();
  screenSettles(frame);
  screenshot(QStringLiteral("inspector-zoom-fixed"));
  // "Use this zoom" off: the cue stays but no longer takes effect.
  inspectorClick(at(-39, 66));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !zoomCue().value(QStringLiteral("isEnabled")).toBool(true); }, 5000))
      << dump();
  screenSettles(frame);
  screenshot(QStringLiteral("inspector-zoom-off"));
  // Escape goes back to the look page, where the canvas takes the vertical shape.
  const QImage zoomPage = screenPicture(frame);
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  screenChanges(frame, zoomPage);
  inspectorClick(at(-164, 177));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return draft().value(QStringLiteral("exportAspect")).toString() == QStringLiteral("vertical9x16"); }, 5000))
      << dump();
  screenSettles(frame, 300);
  screenshot(QStringLiteral("inspector-vertical"));

  // Saved so that quitting does not ask.
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(project + QStringLiteral("/edit.json")); }, 5000));
  EXPECT_EQ(app.terminate(), 0);
}

// The recent wallpapers are read again each time the inspector column comes
// back: one whose file went meanwhile is no longer offered, nor stored.
TEST(StudioInspector, TheColumnReadsTheWallpapersAgainWhenItComesBack) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  const QString pictures = testsupport::sandboxHome() + QStringLiteral("/wallpapers");
  QDir().mkpath(pictures);
  const QString kept = pictures + QStringLiteral("/kept.png");
  const QString removed = pictures + QStringLiteral("/removed.png");
  for (const QString &path : {kept, removed}) {
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path));
  }
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  GlimmoraProcess app((writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                                     R"( "recordingSystemAudio": false,)"
                                     R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false,)"
                                     R"( "annotationBackground.recentWallpaperPaths": [")" +
                                     kept.toUtf8() + R"(", ")" + removed.toUtf8() + R"("]})"),
                       QStringList{QStringLiteral("--autostart")}));
  ASSERT_TRUE(app.waitForService());
  const auto storedRecent = [] {
    return inspectorJson(testsupport::sandboxHome() + QStringLiteral("/config/Glimmora/defaults.json"))
        .value(QStringLiteral("annotationBackground.recentWallpaperPaths"))
        .toArray();
  };
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start) && !start.isError());
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(inspectorProject() + QStringLiteral("/screen.mov")); }, 15000));
  pause(1500);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError());
  const QString project = inspectorProject();
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return inspectorJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt")); },
      20000));
  const QString window = studioMainWindow();
  screenSettles(clientArea(window), 300, 20000);
  ASSERT_EQ(storedRecent().size(), 2) << "both files are there while the column first shows";

  ASSERT_TRUE(QFile::remove(removed));
  pause(1500);
  EXPECT_EQ(storedRecent().size(), 2) << "while the column stays, nothing reads the wallpapers again";
  // The toggle is the header's last control, 14 points in from the column's edge (328 points wide).
  const QRect frame = clientArea(window);
  inspectorClick(QPoint(frame.right() + 1 - 328 - 14 - 16, frame.top() + 26));
  screenSettles(frame, 300);
  screenshot(QStringLiteral("studio-inspector-hidden"));
  inspectorClick(QPoint(frame.right() + 1 - 14 - 16, frame.top() + 26));
  EXPECT_TRUE(testsupport::waitUntil([&] { return storedRecent().size() == 1; }, 10000))
      << QJsonDocument(storedRecent()).toJson().toStdString();
  EXPECT_EQ(storedRecent().at(0).toString(), kept);
  screenshot(QStringLiteral("studio-inspector-shown-again"));
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace

// The overlay lane's menus in the running Studio: a right click on the empty
// lane adds a pixelate box at the playhead, the box's own menu switches it
// to blur through its "Style" submenu and deletes it, each one undo step.
// The playhead's handle scrubs to where the box is added.
#include "GlimmoraProcess.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString laneMenusProject() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

QJsonObject laneMenusJson(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonArray laneMenusDraft(const QString &project, const char *key) {
  return laneMenusJson(project + QStringLiteral("/edit.draft.json")).value(QLatin1String(key)).toArray();
}

void laneMenusMoveTo(QPoint at) {
  xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
  pause(150);
}

void laneMenusClick(QPoint at, const char *button = "1") {
  laneMenusMoveTo(at);
  xdotool({QStringLiteral("click"), QString::fromLatin1(button)});
  pause(400);
}

void laneMenusKeys(const QStringList &keys) {
  for (const QString &key : keys) {
    xdotool({QStringLiteral("key"), key});
    pause(150);
  }
}

QString redactionStyle(const QString &project) {
  return laneMenusDraft(project, "redactions").at(0).toObject().value(QStringLiteral("style")).toString();
}

TEST(StudioLaneMenus, TheOverlayLaneMenusAddRestyleAndDeleteThroughTheRunningStudio) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  GlimmoraProcess app((writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                                     R"( "recordingSystemAudio": true,)"
                                     R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false})"),
                       QStringList{QStringLiteral("--autostart")}));
  ASSERT_TRUE(app.waitForService());
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start) && !start.isError());
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(laneMenusProject() + QStringLiteral("/screen.mov")); }, 15000));
  pause(4000);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError());
  const QString project = laneMenusProject();
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return laneMenusJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt")); },
      20000));
  const QString window = studioMainWindow();
  screenSettles(clientArea(window), 300, 20000);

  // Lanes start 40 points in (the gutter) and leave the inspector's 328 on the
  // right; the tracks begin 204 points above the bottom: text lane first, the
  // overlay lane 34 points below it. The playhead's handle sits 33 points
  // above the tracks.
  const QRect frame = clientArea(window);
  const int lanesLeft = frame.left() + 40;
  const int lanesWidth = frame.width() - 328 - 40;
  const int tracksTop = frame.bottom() + 1 - 204;
  const int overlayY = tracksTop + 34 + 15;
  const int handleY = tracksTop - 33;

  // A click on the empty overlay lane puts the playhead there; its handle
  // grows the pin on hover and drags it further.
  const QPoint quarter(lanesLeft + lanesWidth / 4, overlayY);
  laneMenusClick(quarter);
  laneMenusMoveTo(QPoint(quarter.x(), handleY));
  screenSettles(frame);
  screenshot(QStringLiteral("studio-lanes-playhead-hovered"));
  const int halfX = lanesLeft + lanesWidth / 2;
  xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int i = 1; i <= 6; ++i) laneMenusMoveTo(QPoint(quarter.x() + (halfX - quarter.x()) * i / 6, handleY));
  screenshot(QStringLiteral("studio-lanes-playhead-dragged"));
  xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
  pause(200);

  // The empty lane's menu: its first entry adds a pixelate box at the playhead.
  const QPoint emptySpot(lanesLeft + lanesWidth / 10, overlayY);
  laneMenusClick(emptySpot, "3");
  screenshot(QStringLiteral("studio-lanes-overlay-menu"));
  laneMenusKeys({QStringLiteral("Down"), QStringLiteral("Return")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return laneMenusDraft(project, "redactions").size() == 1; }, 5000))
      << QJsonDocument(laneMenusJson(project + QStringLiteral("/edit.draft.json"))).toJson().toStdString();
  EXPECT_EQ(redactionStyle(project), QStringLiteral("pixelate"));
  const QJsonObject added = laneMenusDraft(project, "redactions").at(0).toObject();
  const double addedStart = added.value(QStringLiteral("start")).toDouble();
  EXPECT_GT(addedStart, 1.2) << "added where the handle left the playhead, not where the click put it";
  EXPECT_LT(addedStart, 3.2);

  // The box's menu: "Style" then "Blur" switches it, one undo step.
  const QPoint onBox(halfX + 20, overlayY);
  laneMenusClick(onBox, "3");
  laneMenusKeys({QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Down")});
  screenshot(QStringLiteral("studio-lanes-redaction-menu"));
  laneMenusKeys({QStringLiteral("Return")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return redactionStyle(project) == QStringLiteral("blur"); }, 5000));
  screenshot(QStringLiteral("studio-lanes-blur"));
  laneMenusClick(QPoint(frame.left() + 12, frame.top() + 120));
  laneMenusKeys({QStringLiteral("ctrl+z")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return redactionStyle(project) == QStringLiteral("pixelate"); }, 5000))
      << "one undo restored the style";
  EXPECT_EQ(laneMenusDraft(project, "redactions").size(), 1) << "the box itself stays";

  // Its last entry deletes it.
  laneMenusClick(onBox, "3");
  laneMenusKeys({QStringLiteral("Up"), QStringLiteral("Return")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return laneMenusDraft(project, "redactions").isEmpty(); }, 5000))
      << "Delete Pixelate removed the box";

  // Back to the recording as made: no draft is left and nothing asks to be saved.
  ASSERT_TRUE(testsupport::waitUntil([&] { return !QFileInfo::exists(project + QStringLiteral("/edit.draft.json")); }, 5000));
  const QString title = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
  EXPECT_FALSE(title.endsWith(QStringLiteral(" - Edited"))) << title.toStdString();
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace

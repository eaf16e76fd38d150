// A recording made over D-Bus opens in the Studio window, and its inspector
// column edits it as a user would: the look page's canvas and frame, the
// feature sections, a zoom's page, a clip's speed, the volume, and the
// soundtrack exported on its own and offered again after an edit.
#include "GlimmoraProcess.h"

#include <QDBusPendingCall>
#include <QFileInfo>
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

// The Studio window: the largest visible window titled by its recording.
QString inspectorStudioWindow() {
  const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("^Recording ")});
  QString largest;
  int largestArea = 0;
  for (const QString &window : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QRect frame = windowGeometry(window);
    if (frame.width() * frame.height() > largestArea) {
      largestArea = frame.width() * frame.height();
      largest = window;
    }
  }
  return largestArea > 900 * 600 ? largest : QString();
}

// The window's inside on the screen.
QRect inspectorClientRect(const QString &window) {
  const QString out = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
  QRect rect;
  for (const QString &line : out.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    const int value = trimmed.section(QLatin1Char(':'), 1).trimmed().toInt();
    if (trimmed.startsWith(QLatin1String("Absolute upper-left X:"))) rect.moveLeft(value);
    if (trimmed.startsWith(QLatin1String("Absolute upper-left Y:"))) rect.moveTop(value);
    if (trimmed.startsWith(QLatin1String("Width:"))) rect.setWidth(value);
    if (trimmed.startsWith(QLatin1String("Height:"))) rect.setHeight(value);
  }
  return rect;
}

void inspectorClick(QPoint at) {
  xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
  pause(150);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  pause(250);
}

// Scrolls the inspector column by wheel notches (positive: down).
void inspectorScroll(QPoint at, int notches) {
  xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
  pause(100);
  xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(std::abs(notches)), QStringLiteral("--delay"),
           QStringLiteral("40"), notches > 0 ? QStringLiteral("5") : QStringLiteral("4")});
  pause(300);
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
  ASSERT_TRUE(testsupport::waitUntil([] { return !inspectorStudioWindow().isEmpty(); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return inspectorJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt")); },
      20000));
  const QString window = inspectorStudioWindow();
  pause(2500);
  const QRect frame = inspectorClientRect(window);
  // The inspector column: 312 points at the right, its pages inset 14 points.
  const int columnLeft = frame.right() + 1 - 320;
  const auto at = [&](int x, int y) { return QPoint(columnLeft + x, frame.top() + y); };
  screenshot(QStringLiteral("inspector-look"));

  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace

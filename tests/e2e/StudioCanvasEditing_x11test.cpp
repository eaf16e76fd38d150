// A recording with a pixelate box opens in the Studio window: dragging the box on the paused canvas moves it in the project's
// draft as one edit, and one undo puts it back.
#include "GlimmoraProcess.h"

#include "studio/document/RecordingEditDocument.h"

#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString canvasRecordingsFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings"); }

bool canvasIntent(const QString &method) {
  QDBusInterface intents(kService, QStringLiteral("/app/glimmora/Glimmora"), QStringLiteral("app.glimmora.Intents"));
  intents.setTimeout(30000);
  QDBusPendingCall call = intents.asyncCall(method);
  if (!testsupport::waitUntil([&] { return call.isFinished(); }, 30000)) return false;
  return !call.isError();
}

QJsonObject canvasJson(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

// The box's rectangle in the draft, [[x, y], [width, height]]; none without a draft.
std::optional<QRectF> draftBox(const QString &project) {
  const QJsonArray boxes = canvasJson(project + QStringLiteral("/edit.draft.json")).value(QStringLiteral("redactions")).toArray();
  if (boxes.isEmpty()) return std::nullopt;
  const QJsonArray rect = boxes.first().toObject().value(QStringLiteral("rect")).toArray();
  const QJsonArray origin = rect.at(0).toArray();
  const QJsonArray size = rect.at(1).toArray();
  return QRectF(origin.at(0).toDouble(), origin.at(1).toDouble(), size.at(0).toDouble(), size.at(1).toDouble());
}

void canvasDrag(QPoint from, QPoint to) {
  xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
  pause(300);
  xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int i = 1; i <= 10; ++i) {
    const QPoint at = from + (to - from) * i / 10;
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    pause(40);
  }
  pause(200);
  xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

const QRectF kBox(0.15, 0.15, 0.7, 0.7);

TEST(StudioCanvasEditing, APixelateBoxDraggedOnTheCanvasMovesInOneUndoStep) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                R"( "recordingSystemAudio": false, "afterCapture.recording.openVideoEditor": true,)"
                R"( "afterCapture.recording.showOverlay": false, "afterCapture.recording.save": false})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
  ASSERT_TRUE(canvasIntent(QStringLiteral("StartScreenRecording")));
  QString project;
  ASSERT_TRUE(testsupport::waitUntil([&] {
    const QStringList names = QDir(canvasRecordingsFolder()).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
    if (names.size() != 1) return false;
    project = canvasRecordingsFolder() + QLatin1Char('/') + names.first();
    return QFileInfo::exists(project + QStringLiteral("/screen.mov"));
  }, 15000));

  // The edit, there before the Studio opens the recording: one large pixelate box over all of it.
  RecordingRedaction box;
  box.id = QUuid::createUuid();
  box.start = 0;
  box.end = 60;
  box.rect = kBox;
  box.amount = 0.8;
  RecordingEditDocument document;
  document.redactions = std::vector{box};
  {
    QFile file(project + QStringLiteral("/edit.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write(QJsonDocument(document.toJson()).toJson()), 0);
  }
  pause(2000);
  ASSERT_TRUE(canvasIntent(QStringLiteral("StopScreenRecording")));
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  const QString window = studioMainWindow();
  activateAndSettle(window);
  screenshot(QStringLiteral("studio-canvas-box-open"));

  // The box covers the middle of the picture, which sits in the middle of the stage.
  const QRect frame = windowGeometry(window);
  const QPoint middle(frame.left() + (frame.width() - 328) / 2, frame.top() + 52 + (frame.height() - 52 - 300) / 2);
  xdotool({QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y())});
  screenSettles(frame);
  screenshot(QStringLiteral("studio-canvas-box-hovered"));
  canvasDrag(middle, middle + QPoint(70, 40));
  screenSettles(frame);
  screenshot(QStringLiteral("studio-canvas-box-moved"));
  ASSERT_TRUE(testsupport::waitUntil([&] {
    const auto moved = draftBox(project);
    return moved && moved->x() > kBox.x() + 0.01;
  }, 5000)) << QJsonDocument(canvasJson(project + QStringLiteral("/edit.draft.json"))).toJson().toStdString();
  const QRectF moved = *draftBox(project);
  EXPECT_GT(moved.y(), kBox.y() + 0.01) << "it moved down too";
  EXPECT_NEAR(moved.width(), kBox.width(), 1e-9) << "a move keeps the size";
  EXPECT_NEAR(moved.height(), kBox.height(), 1e-9);
  EXPECT_LE(moved.right(), 1 + 1e-9) << "held inside the picture";
  // The drag did not play the recording: the canvas took the press.
  EXPECT_TRUE(studioMainWindow() == window);

  // One undo puts the whole drag back.
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")});
  ASSERT_TRUE(testsupport::waitUntil([&] {
    const auto box = draftBox(project);
    return !box || std::abs(box->x() - kBox.x()) < 1e-9;
  }, 5000)) << QJsonDocument(canvasJson(project + QStringLiteral("/edit.draft.json"))).toJson().toStdString();
  screenSettles(frame);
  screenshot(QStringLiteral("studio-canvas-box-undone"));
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace

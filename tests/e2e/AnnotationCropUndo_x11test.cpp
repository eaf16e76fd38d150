// The annotation editor's Undo and Redo over a crop, on a capture the
// application took: a rectangle, a crop and a second rectangle. Undo takes the
// second rectangle, then the crop back to the first rectangle on the whole
// capture, and then has nothing left, since the crop's undo replaced the
// shapes' history; Redo brings the crop back as it was undone, without the
// second rectangle, and that is the file "Done" saves.
#include "LoggedGlimmora.h"

#include <QDBusPendingReply>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace e2e;

namespace annotationcropundo {

// A plain window with a blue title bar, which tells where the capture shows.
class PlainWindow final : public QWidget {
public:
  PlainWindow() {
    setWindowTitle(QStringLiteral("Crop undo"));
    setFixedSize(640, 360);
    move(160, 140);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xfa, 0xfa, 0xf7));
    painter.fillRect(QRect(0, 0, width(), 44), QColor(0x2a, 0x5d, 0x9f));
  }
};

void drag(QPoint from, QPoint to, int steps = 10) {
  xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
  pause(120);
  xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int step = 1; step <= steps; ++step) {
    const QPoint at = from + (to - from) * step / steps;
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    pause(20);
  }
  pause(20);
  xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
  pause(150);
}

QImage screenImage() {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/crop-undo-screen.png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
  return QImage(path).convertToFormat(QImage::Format_RGB32);
}

bool differ(const QColor &a, const QColor &b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60;
}

// Where the capture shows: its blue title bar, as wide as the capture.
struct ShownCapture {
  QPointF origin;
  double scale = 0;
  int width = 0;  // on the screen
  [[nodiscard]] QPoint at(double x, double y) const { return (origin + QPointF(x, y) * scale).toPoint(); }
};

std::optional<ShownCapture> shownCapture(const QImage &shot, const QRect &within, int captureWidth) {
  QRect bar;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.blue() > 0x40 && c.blue() - c.red() > 0x30 && c.blue() - c.green() > 0x18) bar = bar.united(QRect(x, y, 1, 1));
    }
  if (bar.width() < captureWidth / 4) return std::nullopt;
  return ShownCapture{QPointF(bar.topLeft()), double(bar.width()) / captureWidth, bar.width()};
}

// The left edge of a rectangle drawn from (x, 220) to (x + 120, 300), in capture pixels.
constexpr int kFirstX = 60;
constexpr int kSecondX = 300;
constexpr int kEdgeY = 260;
constexpr QPoint kDone(953, 721);

TEST(AnnotationCropUndo, UndoStopsAtTheStateBeforeTheCropAndRedoBringsTheCropBackAsItWasUndone) {
  PlainWindow window;
  window.show();
  ASSERT_TRUE(waitForWindow(QStringLiteral("Crop undo")));
  ownWindowSettles(window);
  const QRect area = window.geometry();

  LoggedGlimmora app((writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false,
                                        "poboSideTab": false, "afterCapture.screenshot.showOverlay": false})"),
                      QStringList{QStringLiteral("--autostart")}));
  ASSERT_TRUE(app.waitForService());
  QDBusPendingCall captureCall = callIntent(QStringLiteral("TakeAreaScreenshot"));
  ASSERT_TRUE(waitForSelection());
  drag(area.topLeft(), area.bottomRight() + QPoint(1, 1), 3);
  ASSERT_TRUE(finished(captureCall));
  QDBusPendingReply<QString> captured = captureCall;
  ASSERT_FALSE(captured.isError()) << captured.error().message().toStdString();
  const QImage original = QImage(captured.value()).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(original.isNull());
  window.hide();

  const QDBusMessage opened = openFilesOverTheBus({captured.value()});
  ASSERT_NE(opened.type(), QDBusMessage::ErrorMessage) << opened.errorMessage().toStdString();
  ASSERT_TRUE(waitForWindow(kAnnotationWindowTitle)) << app.log().toStdString();
  const QString editor = visibleWindows(kAnnotationWindowTitle).first();
  const QRect client = clientArea(editor);
  const QRect canvas(client.topLeft() + QPoint(0, 40), QSize(760, 620));
  screenSettles(client, 300);
  const auto key = [&](const QString &name) { pressInWindow(editor, name); };
  const QImage untouched = screenImage();
  const std::optional<ShownCapture> shown = shownCapture(untouched, canvas, original.width());
  ASSERT_TRUE(shown) << "the capture does not show in the editor";
  const auto rectangleAt = [&](const ShownCapture &capture, int x) {
    key(QStringLiteral("r"));
    drag(capture.at(x, 220), capture.at(x + 120, 300));
  };

  // A rectangle, a crop of 100 × 60 pixels off the bottom right, a second rectangle.
  rectangleAt(*shown, kFirstX);
  key(QStringLiteral("h"));
  key(QStringLiteral("Escape"));
  screenSettles(canvas);
  const QImage beforeCrop = screenPicture(canvas);
  key(QStringLiteral("c"));
  screenChanges(canvas, beforeCrop);
  const std::optional<ShownCapture> cropping = shownCapture(screenImage(), canvas, original.width());
  ASSERT_TRUE(cropping) << "the capture does not show while cropping";
  drag(cropping->at(original.width() - 1, original.height() - 1),
       cropping->at(original.width() - 101, original.height() - 61));
  screenSettles(canvas);
  const QImage dragged = screenPicture(canvas);
  key(QStringLiteral("Return"));
  screenChanges(canvas, dragged);
  const int croppedWidth = original.width() - 100;
  const std::optional<ShownCapture> cropped = shownCapture(screenImage(), canvas, croppedWidth);
  ASSERT_TRUE(cropped) << "the cropped capture does not show";
  rectangleAt(*cropped, kSecondX);
  key(QStringLiteral("h"));
  key(QStringLiteral("Escape"));
  screenSettles(canvas);
  screenshot(QStringLiteral("annotation-crop-undo-drawn"));

  // Three undos: the second rectangle, the crop, then nothing.
  for (int i = 0; i < 2; ++i) {
    const QImage before = screenPicture(canvas);
    key(QStringLiteral("ctrl+z"));
    screenChanges(canvas, before);
  }
  key(QStringLiteral("ctrl+z"));
  screenSettles(canvas, 300);
  screenshot(QStringLiteral("annotation-crop-undo-undone"));
  const QImage undone = screenImage();
  const std::optional<ShownCapture> back = shownCapture(undone, canvas, original.width());
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->width, shown->width, 2) << "the crop is still applied";
  const QPoint firstEdge = back->at(kFirstX, kEdgeY);
  EXPECT_TRUE(differ(undone.pixelColor(firstEdge), untouched.pixelColor(firstEdge)))
      << "the third undo took the rectangle drawn before the crop";
  const QPoint secondEdge = back->at(kSecondX, kEdgeY);
  EXPECT_FALSE(differ(undone.pixelColor(secondEdge), untouched.pixelColor(secondEdge)))
      << "the rectangle drawn after the crop is still there";

  // One redo: the crop as it was undone, and "Done" saves it.
  const QImage beforeRedo = screenPicture(canvas);
  key(QStringLiteral("ctrl+shift+z"));
  screenChanges(canvas, beforeRedo);
  screenshot(QStringLiteral("annotation-crop-undo-redone"));
  clickScreen(client.topLeft() + kDone);
  QString edited;
  const auto saved = [&] {
    for (const QJsonValue &value : historyRecords())
      if (value.toObject().value(QStringLiteral("hasEdits")).toBool())
        edited = historyFolder() + QLatin1Char('/') + value.toObject().value(QStringLiteral("fileName")).toString();
    return !edited.isEmpty();
  };
  ASSERT_TRUE(testsupport::waitUntil(saved, 15000)) << QJsonDocument(historyRecords()).toJson().toStdString();
  const QImage result = QImage(edited).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(result.isNull());
  EXPECT_NEAR(result.width(), original.width() - 100, 4);
  EXPECT_NEAR(result.height(), original.height() - 60, 4);
  EXPECT_TRUE(differ(result.pixelColor(kFirstX, kEdgeY), original.pixelColor(kFirstX, kEdgeY)))
      << "the first rectangle is not in the file";
  EXPECT_FALSE(differ(result.pixelColor(kSecondX, kEdgeY), original.pixelColor(kSecondX, kEdgeY)))
      << "the rectangle drawn after the crop came back with it";

  EXPECT_EQ(app.terminate(), 0) << app.log().toStdString();
}

}  // namespace annotationcropundo

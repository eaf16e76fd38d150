// One annotation editor session as a user has it, on a capture the
// application took of a window with text: every tool draws, the wand
// redacts (and is undone and redone), a text capture reads the window,
// the crop and the save land in the file, and the application stays up and
// quits cleanly.
#include "LoggedGlimmora.h"

#include <QDBusPendingReply>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace e2e;

namespace annotationroads {

// A settings window with the kind of text the wand looks for, at a size
// interface text has.
class AccountWindow final : public QWidget {
public:
  AccountWindow() {
    setWindowTitle(QStringLiteral("Account settings"));
    setFixedSize(760, 420);
    move(120, 120);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xfa, 0xfa, 0xf7));
    painter.fillRect(QRect(0, 0, width(), 44), QColor(0x2a, 0x5d, 0x9f));
    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(20, 29, QStringLiteral("Account settings"));
    painter.setPen(QColor(0x20, 0x20, 0x20));
    const QStringList lines{QStringLiteral("Signed in as maria.lopez@example.com"),
                            QStringLiteral("Server address 192.168.40.17"),
                            QStringLiteral("Phone +1 415 555 0142"),
                            QStringLiteral("Billing plan renews on the first of June")};
    for (int i = 0; i < lines.size(); ++i) painter.drawText(28, 96 + 40 * i, lines[i]);
    painter.fillRect(QRect(420, 280, 300, 110), QColor(0xe4, 0x57, 0x2e));
  }
};

void drag(QPoint from, QPoint to, int steps = 8, int stepMs = 20) {
  xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
  pause(120);
  xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int step = 1; step <= steps; ++step) {
    const QPoint at = from + (to - from) * step / steps;
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    pause(stepMs);
  }
  pause(stepMs);
  xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
  pause(150);
}

// The screen as it shows now.
QImage screenImage() {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/roads-screen.png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
  return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Pixels of `area` that differ clearly between two pictures of the screen.
int changedPixels(const QImage &before, const QImage &after, const QRect &area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
      if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60) ++count;
    }
  return count;
}

// Where the capture shows on the screen: its blue title bar, as wide as the
// capture, gives its place and scale (the canvas shows nothing else as blue).
struct ShownCapture {
  QPointF origin;
  double scale = 0;
  [[nodiscard]] QPoint at(double x, double y) const { return (origin + QPointF(x, y) * scale).toPoint(); }
  [[nodiscard]] QRect area(const QRect &pixels) const { return QRect(at(pixels.left(), pixels.top()), at(pixels.right(), pixels.bottom())); }
};

std::optional<ShownCapture> shownCapture(const QRect &within, int captureWidth) {
  const QImage shot = screenImage();
  QRect bar;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      // As drawn, or dimmed around a highlight.
      if (c.blue() > 0x40 && c.blue() - c.red() > 0x30 && c.blue() - c.green() > 0x18) bar = bar.united(QRect(x, y, 1, 1));
    }
  if (bar.width() < captureWidth / 4) return std::nullopt;
  return ShownCapture{QPointF(bar.topLeft()), double(bar.width()) / captureWidth};
}

// Where the dock's buttons and "Done" lie in the editor window.
constexpr int kDockY = 722;
constexpr int kFilledRectangleX = 198;
constexpr int kHighlightX = 275;
constexpr int kFreehandX = 400;
constexpr int kNumberedCircleX = 486;
constexpr int kWandX = 612;
constexpr QPoint kDone(953, 721);

struct RoadsGlimmora {
  RoadsGlimmora()
      : process((writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false,
                                   "poboSideTab": false, "afterCapture.screenshot.showOverlay": false})"),
                 QStringList{QStringLiteral("--autostart")})) {}
  LoggedGlimmora process;
};

}  // namespace annotationroads

TEST(AnnotationRoads, EveryToolTheWandTextCaptureCropAndSaveInOneSession) {
  annotationroads::AccountWindow window;
  window.show();
  ASSERT_TRUE(waitForWindow(QStringLiteral("Account settings")));
  ownWindowSettles(window);
  const QRect area = window.geometry();

  annotationroads::RoadsGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  QDBusPendingCall captureCall = callIntent(QStringLiteral("TakeAreaScreenshot"));
  ASSERT_TRUE(waitForSelection());
  annotationroads::drag(area.topLeft(), area.bottomRight() + QPoint(1, 1), 3);
  ASSERT_TRUE(finished(captureCall));
  QDBusPendingReply<QString> captured = captureCall;
  ASSERT_FALSE(captured.isError()) << captured.error().message().toStdString();
  const QString path = captured.value();
  const QImage original(path);
  ASSERT_FALSE(original.isNull()) << path.toStdString();
  window.hide();

  const QDBusMessage opened = openFilesOverTheBus({path});
  ASSERT_NE(opened.type(), QDBusMessage::ErrorMessage) << opened.errorMessage().toStdString();
  ASSERT_TRUE(waitForWindow(kAnnotationWindowTitle)) << app.process.log().toStdString();
  const QString editor = visibleWindows(kAnnotationWindowTitle).first();
  const QRect client = clientArea(editor);
  screenSettles(client, 300);
  // The canvas, left of the inspector (whose style tiles show the capture too).
  const QRect canvas(client.topLeft() + QPoint(0, 40), QSize(760, 620));
  screenshot(QStringLiteral("annotation-roads-opened"));
  const std::optional<annotationroads::ShownCapture> shown = annotationroads::shownCapture(canvas, original.width());
  ASSERT_TRUE(shown) << "the capture does not show in the editor";
  const annotationroads::ShownCapture &capture = *shown;
  const auto dock = [&](int x) { return client.topLeft() + QPoint(x, annotationroads::kDockY); };
  const auto key = [&](const QString &name) { pressInWindow(editor, name); };
  const auto drawWith = [&](const QString &toolKey, QPoint from, QPoint to) {
    key(toolKey);
    annotationroads::drag(capture.at(from.x(), from.y()), capture.at(to.x(), to.y()));
  };
  const auto drawWithButton = [&](int buttonX, QPoint from, QPoint to) {
    clickScreen(dock(buttonX));
    pause(150);
    annotationroads::drag(capture.at(from.x(), from.y()), capture.at(to.x(), to.y()), 14);
  };

  // Every tool draws on the capture, each where nothing else lies.
  drawWith(QStringLiteral("r"), {460, 70}, {560, 130});
  drawWithButton(annotationroads::kFilledRectangleX, {590, 70}, {700, 130});
  drawWith(QStringLiteral("o"), {460, 150}, {560, 220});
  drawWithButton(annotationroads::kHighlightX, {16, 64}, {430, 232});
  drawWith(QStringLiteral("a"), {40, 280}, {200, 360});
  drawWith(QStringLiteral("l"), {220, 280}, {380, 360});
  drawWithButton(annotationroads::kFreehandX, {40, 380}, {380, 405});
  key(QStringLiteral("t"));
  clickScreen(capture.at(590, 170));
  pause(300);
  xdotool({QStringLiteral("type"), QStringLiteral("Call back")});
  pause(200);
  // The next tool's button ends the typing (a key would be typed).
  clickScreen(dock(annotationroads::kNumberedCircleX));
  pause(150);
  clickScreen(capture.at(720, 240));
  drawWith(QStringLiteral("p"), {420, 240}, {470, 270});
  drawWith(QStringLiteral("b"), {500, 240}, {560, 270});
  key(QStringLiteral("h"));
  screenSettles(canvas, 300);
  screenshot(QStringLiteral("annotation-roads-drawn"));
  const QImage drawn = annotationroads::screenImage();

  // The wand: its menu's first entry pixelates what it finds. While it
  // works, the wand is clicked again and the canvas on text and on nothing.
  const QRect email = capture.area(QRect(150, 80, 180, 24));
  const auto wand = [&] {
    clickScreen(dock(annotationroads::kWandX));
    pause(300);
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
  };
  wand();
  clickScreen(dock(annotationroads::kWandX));
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  const auto emailCovered = [&] { return annotationroads::changedPixels(drawn, annotationroads::screenImage(), email) > email.width() * email.height() / 10; };
  ASSERT_TRUE(testsupport::waitUntil(emailCovered, 20000)) << "the wand did not cover the address";
  screenshot(QStringLiteral("annotation-roads-wand"));
  // Undone the address shows again; redone it is covered again.
  key(QStringLiteral("ctrl+z"));
  EXPECT_TRUE(testsupport::waitUntil([&] { return !emailCovered(); }, 5000)) << "undo left the address covered";
  screenshot(QStringLiteral("annotation-roads-wand-undone"));
  key(QStringLiteral("ctrl+shift+z"));
  EXPECT_TRUE(testsupport::waitUntil(emailCovered, 5000)) << "redo did not cover the address again";
  // Clicks with the selection tool on text and on nothing leave the redactions as they are.
  key(QStringLiteral("h"));
  clickScreen(capture.at(200, 92));
  clickScreen(capture.at(300, 250));
  // A click with the pixelate tool on text covers a square there.
  key(QStringLiteral("p"));
  clickScreen(capture.at(60, 132));
  key(QStringLiteral("h"));

  // A second run (blur) is undone under it while it works, the text capture
  // reads the capture, and a third run follows.
  wand();
  xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
  key(QStringLiteral("ctrl+z"));
  key(QStringLiteral("ctrl+shift+z"));
  // Captures leave the application's own windows out: the text capture
  // reads the window the capture was taken of, brought back over the editor.
  window.show();
  window.raise();
  ASSERT_TRUE(waitForWindow(QStringLiteral("Account settings")));
  ownWindowSettles(window);
  QDBusPendingCall text = callIntent(QStringLiteral("CaptureText"));
  ASSERT_TRUE(waitForSelection());
  annotationroads::drag(area.topLeft() + QPoint(18, 66), area.topLeft() + QPoint(428, 230), 3, 150);
  screenshot(QStringLiteral("annotation-roads-text-selected"));
  ASSERT_TRUE(finished(text));
  QDBusPendingReply<QString> read = text;
  EXPECT_FALSE(read.isError()) << read.error().message().toStdString();
  EXPECT_TRUE(read.value().contains(QStringLiteral("first of June"))) << read.value().toStdString();
  window.hide();
  pause(300);
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
  wand();
  screenSettles(canvas, 300);
  screenshot(QStringLiteral("annotation-roads-after-text"));
  // The editor is still there (titled "Screenshot*" now that it has edits).
  ASSERT_FALSE(run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), editor}).isEmpty())
      << app.process.log().toStdString();

  // Crop: the top left corner goes in by 100 × 50 capture pixels.
  key(QStringLiteral("h"));
  key(QStringLiteral("Escape"));
  screenSettles(canvas);
  const QImage beforeCrop = screenPicture(canvas);
  key(QStringLiteral("c"));
  screenChanges(canvas, beforeCrop);
  const std::optional<annotationroads::ShownCapture> cropping = annotationroads::shownCapture(canvas, original.width());
  ASSERT_TRUE(cropping) << "the capture does not show while cropping";
  screenshot(QStringLiteral("annotation-roads-cropping"));
  annotationroads::drag(cropping->at(1, 1), cropping->at(101, 51), 10);
  screenSettles(canvas);
  screenshot(QStringLiteral("annotation-roads-crop-dragged"));
  const QImage dragged = screenPicture(canvas);
  key(QStringLiteral("Return"));
  screenChanges(canvas, dragged);
  screenshot(QStringLiteral("annotation-roads-cropped"));

  // "Done" saves the capture as edited.
  clickScreen(client.topLeft() + annotationroads::kDone);
  // The opened copy's record is the one with edits; its file is the rendering.
  QString edited;
  const auto saved = [&] {
    for (const QJsonValue &value : historyRecords())
      if (value.toObject().value(QStringLiteral("hasEdits")).toBool())
        edited = historyFolder() + QLatin1Char('/') + value.toObject().value(QStringLiteral("fileName")).toString();
    return !edited.isEmpty();
  };
  ASSERT_TRUE(testsupport::waitUntil(saved, 15000)) << QJsonDocument(historyRecords()).toJson().toStdString();
  screenshot(QStringLiteral("annotation-roads-saved"));
  const QImage result = QImage(edited).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(result.isNull());
  EXPECT_NEAR(result.width(), original.width() - 100, 4);
  EXPECT_NEAR(result.height(), original.height() - 50, 4);
  // Where the rectangles were drawn the file differs from the capture.
  const QPoint offset(original.width() - result.width(), original.height() - result.height());
  const QImage before = original.convertToFormat(QImage::Format_RGB32);
  const auto differs = [&](QPoint at) {
    const QColor a = before.pixelColor(at), b = result.pixelColor(at - offset);
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60;
  };
  EXPECT_TRUE(differs({650, 100})) << "the solid rectangle is not in the file";
  EXPECT_TRUE(differs({460, 100})) << "the rectangle's edge is not in the file";
  // The highlight dims all but its area, which keeps the capture's pixels.
  EXPECT_TRUE(differs({300, 30})) << "the title bar outside the highlight is not dimmed";
  EXPECT_FALSE(differs({400, 190})) << "the highlighted area changed";

  // The application still answers, and quits cleanly.
  EXPECT_TRUE(processRunning(app.process.pid()));
  QDBusPendingCall answer = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(answer, 5000));
  EXPECT_EQ(answer.error().name(), QStringLiteral("app.glimmora.Error.NoActiveRecording"));
  EXPECT_EQ(app.process.terminate(), 0) << app.process.log().toStdString();
  const QString log = app.process.log();
  EXPECT_FALSE(log.contains(QLatin1String("runtime error:")) || log.contains(QLatin1String("AddressSanitizer")))
      << log.toStdString();
}

// A text typed near the capture's right edge runs past it: the editor shows
// it up to the edge and not beyond, as the saved file, the capture's size,
// holds it.
TEST(AnnotationRoads, TextPastTheCapturesEdgeShowsOnlyAsTheFileHoldsIt) {
  annotationroads::AccountWindow window;
  window.show();
  ASSERT_TRUE(waitForWindow(QStringLiteral("Account settings")));
  ownWindowSettles(window);
  const QRect area = window.geometry();

  annotationroads::RoadsGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  QDBusPendingCall captureCall = callIntent(QStringLiteral("TakeAreaScreenshot"));
  ASSERT_TRUE(waitForSelection());
  annotationroads::drag(area.topLeft(), area.bottomRight() + QPoint(1, 1), 3);
  ASSERT_TRUE(finished(captureCall));
  QDBusPendingReply<QString> captured = captureCall;
  ASSERT_FALSE(captured.isError()) << captured.error().message().toStdString();
  const QImage original = QImage(captured.value()).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(original.isNull());
  window.hide();

  const QDBusMessage opened = openFilesOverTheBus({captured.value()});
  ASSERT_NE(opened.type(), QDBusMessage::ErrorMessage) << opened.errorMessage().toStdString();
  ASSERT_TRUE(waitForWindow(kAnnotationWindowTitle)) << app.process.log().toStdString();
  const QString editor = visibleWindows(kAnnotationWindowTitle).first();
  const QRect client = clientArea(editor);
  screenSettles(client, 300);
  const QRect canvas(client.topLeft() + QPoint(0, 40), QSize(760, 620));
  const std::optional<annotationroads::ShownCapture> shown = annotationroads::shownCapture(canvas, original.width());
  ASSERT_TRUE(shown) << "the capture does not show in the editor";
  const QImage before = annotationroads::screenImage();

  const int lineY = 200;
  pressInWindow(editor, QStringLiteral("t"));
  clickScreen(shown->at(original.width() - 70, lineY));
  pause(300);
  xdotool({QStringLiteral("type"), QStringLiteral("Overflowing words")});
  pause(200);
  // The next tool's button ends the typing.
  clickScreen(client.topLeft() + QPoint(annotationroads::kNumberedCircleX, annotationroads::kDockY));
  screenSettles(canvas, 300);
  screenshot(QStringLiteral("annotation-roads-text-past-the-edge"));
  const QImage after = annotationroads::screenImage();

  const int edge = shown->at(original.width(), 0).x();
  const int top = shown->at(0, lineY - 40).y();
  const int bottom = shown->at(0, lineY + 40).y();
  const QRect inside(QPoint(edge - int(40 * shown->scale), top), QPoint(edge - 3, bottom));
  const QRect outside(QPoint(edge + 3, top), QPoint(std::min(edge + 200, canvas.right()), bottom));
  EXPECT_GT(annotationroads::changedPixels(before, after, inside), 0) << "the text reaches the edge on screen";
  EXPECT_EQ(annotationroads::changedPixels(before, after, outside), 0) << "the text shows past the capture's edge";

  clickScreen(client.topLeft() + annotationroads::kDone);
  QString edited;
  const auto saved = [&] {
    for (const QJsonValue &value : historyRecords())
      if (value.toObject().value(QStringLiteral("hasEdits")).toBool())
        edited = historyFolder() + QLatin1Char('/') + value.toObject().value(QStringLiteral("fileName")).toString();
    return !edited.isEmpty();
  };
  ASSERT_TRUE(testsupport::waitUntil(saved, 15000)) << QJsonDocument(historyRecords()).toJson().toStdString();
  const QImage result = QImage(edited).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(result.size(), original.size()) << "the file is the capture's size";
  const QRect lastColumns(QPoint(original.width() - 12, lineY - 40), QPoint(original.width() - 1, lineY + 40));
  EXPECT_GT(annotationroads::changedPixels(original, result, lastColumns), 0) << "the text reaches the file's edge";
  EXPECT_EQ(app.process.terminate(), 0) << app.process.log().toStdString();
}

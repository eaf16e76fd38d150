#include "ToolRun.h"

#include "support/FullDisk.h"

#include "platform/Displays.h"
#include "platform/MonotonicClock.h"
#include "platform/ScreenGrabber.h"
#include "platform/ScreenGrabberX11.h"
#include "tools/screencapture/ScreenCaptureOptions.h"
#include "tools/screencapture/WindowShadow.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

using tooltest::ToolRun;
using x11test::TestWindow;
using x11test::WindowOptions;
using x11test::xdotool;

namespace {

// Table rows print by their name.
using ::PrintTo;

// Unmanaged and exactly placed: grey, with a red and a green patch.
WindowOptions patterned(QRect geometry = QRect(100, 120, 400, 300)) {
  WindowOptions options;
  options.overrideRedirect = true;
  options.geometry = geometry;
  options.background = 0x808080;
  options.patches = {{QRect(0, 0, 50, 40), 0xff0000}, {QRect(350, 260, 50, 40), 0x00ff00}};
  return options;
}

QImage serverPicture(QRect area) {
  auto grabber = ScreenGrabberX11::create();
  return grabber ? grabber->grab(area).value_or(QImage()) : QImage();
}

QImage readPng(const QString &path) { return QImage(path).convertToFormat(QImage::Format_RGB32); }

void photograph(const QString &name) {
  QProcess::execute(QStringLiteral("import"),
                    {QStringLiteral("-window"), QStringLiteral("root"),
                     QDir(testsupport::outputDir(QStringLiteral("tools"))).filePath(name + QStringLiteral(".png"))});
}

class ScreenCaptureToolTest : public testing::Test {
protected:
  void SetUp() override {
    folder = tooltest::freshFolder(QStringLiteral("tool-%1").arg(testing::UnitTest::GetInstance()->current_test_info()->name()));
    out = QDir(folder).filePath(QStringLiteral("capture.png"));
    // Park the pointer away from anything a test clicks.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
  }

  // A test that cancels in mid-drag leaves the button down; a button that is
  // already down makes no press for the next test.
  void TearDown() override { xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}); }

  // Nothing but the expected file (if any): no half-written leftovers.
  QStringList filesLeft() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); }

  QString folder;
  QString out;
};

TEST_F(ScreenCaptureToolTest, AWholeDisplayEqualsTheServersPicture) {
  TestWindow window(patterned());
  ASSERT_TRUE(window.show());
  EXPECT_EQ(ToolRun({QStringLiteral("-D"), QStringLiteral("1"), QStringLiteral("-x"), QStringLiteral("-t"),
                     QStringLiteral("png"), out})
                .wait(),
            ScreenCaptureExit::kSuccess);
  const QImage written = readPng(out);
  const DisplayInfo display = Displays::list().first();
  ASSERT_EQ(written.size(), display.bounds.size());
  EXPECT_EQ(written, serverPicture(display.bounds));
  EXPECT_EQ(written.pixel(100, 120), qRgb(255, 0, 0));
  EXPECT_EQ(written.pixel(499, 419), qRgb(0, 255, 0));
  EXPECT_EQ(written.pixel(300, 250), qRgb(128, 128, 128));
  EXPECT_EQ(filesLeft(), QStringList{QStringLiteral("capture.png")});
}

// A whole display starts no graphical application: no platform plugin is
// looked for, while a selection loads one as before.
TEST_F(ScreenCaptureToolTest, AWholeDisplayStartsWithoutThePlatformPlugin) {
  QProcessEnvironment traced = QProcessEnvironment::systemEnvironment();
  traced.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
  TestWindow window(patterned());
  ASSERT_TRUE(window.show());

  QProcess display;
  display.setProcessEnvironment(traced);
  display.start(tooltest::toolPath(), {QStringLiteral("-D"), QStringLiteral("1"), QStringLiteral("-x"), out});
  ASSERT_TRUE(display.waitForFinished(10000));
  EXPECT_EQ(display.exitCode(), ScreenCaptureExit::kSuccess);
  EXPECT_FALSE(display.readAllStandardError().contains("platforms"));
  EXPECT_EQ(readPng(out), serverPicture(Displays::list().first().bounds));

  QProcess area;
  area.setProcessEnvironment(traced);
  area.start(tooltest::toolPath(), {QStringLiteral("-i"), QStringLiteral("-x"), out});
  ASSERT_TRUE(testsupport::waitUntil(tooltest::overlayShown, 10000));
  area.kill();
  area.waitForFinished(5000);
  EXPECT_TRUE(area.readAllStandardError().contains("platforms"));
}

TEST_F(ScreenCaptureToolTest, DisplaysAreCountedFromTheFirstWithThePrimaryFirst) {
  // Two monitors side by side over the whole screen, the right one primary.
  const QSize screen = QGuiApplication::primaryScreen()->virtualSize();
  const QRect leftHalf(0, 0, screen.width() / 2, screen.height());
  const QRect rightHalf(leftHalf.right() + 1, 0, screen.width() - leftHalf.width(), screen.height());
  TestWindow window(patterned(QRect(leftHalf.right() - 60, 100, 400, 300)));
  ASSERT_TRUE(window.show());
  x11test::ScopedMonitors monitors({{"GLIMMORA-LEFT", leftHalf, false, true}, {"GLIMMORA-RIGHT", rightHalf, true, false}});
  ASSERT_TRUE(monitors.allSet(2));
  ASSERT_EQ(ToolRun({QStringLiteral("-D"), QStringLiteral("1"), out}).wait(), ScreenCaptureExit::kSuccess);
  EXPECT_EQ(readPng(out), serverPicture(rightHalf));
  ASSERT_EQ(ToolRun({QStringLiteral("-D"), QStringLiteral("2"), out}).wait(), ScreenCaptureExit::kSuccess);
  const QImage left = readPng(out);
  EXPECT_EQ(left, serverPicture(leftHalf));
  EXPECT_EQ(left.pixel(leftHalf.right() - 60, 100), qRgb(255, 0, 0));

  QFile::remove(out);
  EXPECT_EQ(ToolRun({QStringLiteral("-D"), QStringLiteral("3"), out}).wait(), ScreenCaptureExit::kFailure);
  EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(ScreenCaptureToolTest, ADraggedAreaGivesAPictureOfThatArea) {
  TestWindow window(patterned());
  ASSERT_TRUE(window.show());
  const QImage before = serverPicture(QRect(0, 0, 800, 600));
  ToolRun tool({QStringLiteral("-i"), QStringLiteral("-x"), QStringLiteral("-t"), QStringLiteral("png"), out});
  ASSERT_TRUE(tool.waitForOverlay());
  ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("80"), QStringLiteral("100"),
                       QStringLiteral("mousedown"), QStringLiteral("1")}));
  x11test::settle(100);
  ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("250"), QStringLiteral("220")}));
  x11test::settle(100);
  ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("380"), QStringLiteral("310")}));
  x11test::settle(200);
  photograph(QStringLiteral("tool_area_dragging"));
  ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
  ASSERT_EQ(tool.wait(), ScreenCaptureExit::kSuccess);

  const QImage written = readPng(out);
  ASSERT_EQ(written.size(), QSize(300, 210));
  EXPECT_EQ(written, before.copy(80, 100, 300, 210));
  EXPECT_EQ(written.pixel(20, 20), qRgb(255, 0, 0));
  EXPECT_FALSE(tooltest::overlayShown());
}

struct CancelCase {
  const char *name;
  QStringList mode;
  QStringList input;
};

class ScreenCaptureToolCancel : public ScreenCaptureToolTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(ScreenCaptureToolCancel, LeavesNoFileAndANonZeroStatus) {
  TestWindow window(patterned());
  ASSERT_TRUE(window.show());
  ToolRun tool(GetParam().mode + QStringList{QStringLiteral("-x"), QStringLiteral("-t"), QStringLiteral("png"), out});
  ASSERT_TRUE(tool.waitForOverlay());
  ASSERT_TRUE(xdotool(GetParam().input));
  EXPECT_EQ(tool.wait(), ScreenCaptureExit::kCancelled);
  EXPECT_FALSE(QFileInfo::exists(out));
  EXPECT_TRUE(filesLeft().isEmpty());
  EXPECT_TRUE(testsupport::waitUntil([] { return !tooltest::overlayShown(); }));
}

const CancelCase kCancelCases[] = {
    {"escape_in_area_mode", {"-i"}, {"key", "Escape"}},
    {"right_click_in_area_mode", {"-i"}, {"mousemove", "300", "300", "click", "3"}},
    {"escape_while_dragging", {"-i"}, {"mousemove", "150", "150", "mousedown", "1", "mousemove", "300", "300", "key", "Escape"}},
    {"escape_in_window_mode", {"-w"}, {"key", "Escape"}},
    {"right_click_on_a_window", {"-w", "-o"}, {"mousemove", "300", "250", "click", "3"}},
};

INSTANTIATE_TEST_SUITE_P(Input, ScreenCaptureToolCancel, testing::ValuesIn(kCancelCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScreenCaptureToolTest, EscapeDuringTheDelayCancelsBeforeAnythingShows) {
  QElapsedTimer clock;
  clock.start();
  ToolRun tool({QStringLiteral("-i"), QStringLiteral("-T"), QStringLiteral("4"), out});
  x11test::settle(800);
  EXPECT_FALSE(tooltest::overlayShown());
  ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
  EXPECT_EQ(tool.wait(), ScreenCaptureExit::kCancelled);
  EXPECT_LT(clock.elapsed(), 3500);
  EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(ScreenCaptureToolTest, ARightClickDuringTheDelayCancels) {
  ToolRun tool({QStringLiteral("-D"), QStringLiteral("1"), QStringLiteral("-T"), QStringLiteral("4"), out});
  x11test::settle(800);
  ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
  EXPECT_EQ(tool.wait(), ScreenCaptureExit::kCancelled);
  EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(ScreenCaptureToolTest, TheDelayIsWaitedBeforeTheGrab) {
  QElapsedTimer clock;
  clock.start();
  ToolRun tool({QStringLiteral("-D"), QStringLiteral("1"), QStringLiteral("-T"), QStringLiteral("1"), out});
  // A window that appears during the delay is in the picture.
  x11test::settle(300);
  TestWindow late(patterned());
  ASSERT_TRUE(late.show());
  EXPECT_EQ(tool.wait(), ScreenCaptureExit::kSuccess);
  EXPECT_GE(clock.elapsed(), 1000);
  EXPECT_EQ(readPng(out).pixel(100, 120), qRgb(255, 0, 0));
}

// The application starts the tool while its own windows leave the screen and
// names the moment they are gone: the picture is what the screen shows then,
// not what it showed while the tool started.
TEST_F(ScreenCaptureToolTest, TheGrabWaitsForTheMomentTheApplicationNames) {
  QElapsedTimer clock;
  clock.start();
  const qint64 notBefore = qint64(MonotonicClock::now() * 1000.0) + 1000;
  qputenv(kGrabNotBeforeVariable, QByteArray::number(notBefore));
  ToolRun tool({QStringLiteral("-D"), QStringLiteral("1"), QStringLiteral("-x"), QStringLiteral("-t"), QStringLiteral("png"), out});
  qunsetenv(kGrabNotBeforeVariable);
  x11test::settle(600);
  TestWindow late(patterned());
  ASSERT_TRUE(late.show());
  EXPECT_EQ(tool.wait(), ScreenCaptureExit::kSuccess);
  EXPECT_GE(clock.elapsed(), 1000);
  EXPECT_EQ(readPng(out).pixel(100, 120), qRgb(255, 0, 0));
}

// A moment far off, or no number, is not waited for (the run would outlast
// its time).
TEST_F(ScreenCaptureToolTest, AMomentFarOffOrMalformedIsNotWaitedFor) {
  for (const QByteArray &value : {QByteArray::number(qint64(MonotonicClock::now() * 1000.0) + 3600 * 1000), QByteArray("soon")}) {
    SCOPED_TRACE(value.toStdString());
    qputenv(kGrabNotBeforeVariable, value);
    ToolRun tool({QStringLiteral("-D"), QStringLiteral("1"), QStringLiteral("-x"), QStringLiteral("-t"), QStringLiteral("png"), out});
    qunsetenv(kGrabNotBeforeVariable);
    EXPECT_EQ(tool.wait(), ScreenCaptureExit::kSuccess);
    EXPECT_TRUE(QFileInfo::exists(out));
  }
}

// Told which of the application's windows are leaving, the tool grabs as
// soon as they are off a screen the server repaints itself, long before the
// moment, and never while one is still shown.
TEST_F(ScreenCaptureToolTest, NamedWindowsLeavingTheBareScreenAreNotWaitedForLonger) {
  for (const bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "framed by the window manager" : "unmanaged");
    // Clear of the corner, where earlier tests' clicks may have left the
    // window manager's menu.
    WindowOptions options = patterned(QRect(600, 400, 400, 300));
    options.overrideRedirect = !managed;
    TestWindow ours(options);
    ASSERT_TRUE(ours.show());
    const QRect covered = managed ? ours.listed()->frame : options.geometry;
    const QPoint redPatch = managed ? ours.clientGeometry().topLeft() : options.geometry.topLeft();
    QElapsedTimer clock;
    clock.start();
    qputenv(kGrabNotBeforeVariable, QByteArray::number(qint64(MonotonicClock::now() * 1000.0) + 1000));
    qputenv(kLeftWindowsVariable, encodeLeftWindows({{ours.id(), covered}}));
    ToolRun tool({QStringLiteral("-D"), QStringLiteral("1"), QStringLiteral("-x"), QStringLiteral("-t"), QStringLiteral("png"), out});
    qunsetenv(kGrabNotBeforeVariable);
    qunsetenv(kLeftWindowsVariable);
    x11test::settle(300);
    ours.hide();
    EXPECT_EQ(tool.wait(), ScreenCaptureExit::kSuccess);
    EXPECT_LT(clock.elapsed(), 900);
    const QImage written = readPng(out);
    EXPECT_EQ(written.copy(covered), serverPicture(covered));
    EXPECT_NE(written.pixel(redPatch), qRgb(255, 0, 0));
  }
}

// Over another window, what shows once they are gone is that client's to
// repaint: the moment is waited for.
TEST_F(ScreenCaptureToolTest, NamedWindowsLeavingAnotherWindowWaitForTheMoment) {
  WindowOptions beneathOptions = patterned(QRect(50, 50, 200, 200));
  beneathOptions.patches.clear();
  beneathOptions.background = 0x0000ff;
  TestWindow beneath(beneathOptions);
  ASSERT_TRUE(beneath.show());
  TestWindow ours(patterned());
  ASSERT_TRUE(ours.show());
  QElapsedTimer clock;
  clock.start();
  qputenv(kGrabNotBeforeVariable, QByteArray::number(qint64(MonotonicClock::now() * 1000.0) + 1000));
  qputenv(kLeftWindowsVariable, encodeLeftWindows({{ours.id(), patterned().geometry}}));
  ToolRun tool({QStringLiteral("-D"), QStringLiteral("1"), QStringLiteral("-x"), QStringLiteral("-t"), QStringLiteral("png"), out});
  qunsetenv(kGrabNotBeforeVariable);
  qunsetenv(kLeftWindowsVariable);
  ours.hide();
  EXPECT_EQ(tool.wait(), ScreenCaptureExit::kSuccess);
  EXPECT_GE(clock.elapsed(), 1000);
  EXPECT_EQ(readPng(out).pixel(60, 60), qRgb(0, 0, 255));
}

// Named by its client rectangle only, a framed window still covered its
// title bar: another window meeting that alone is waited for too.
TEST_F(ScreenCaptureToolTest, AWindowMeetingOnlyTheFrameOfANamedWindowWaitsForTheMoment) {
  WindowOptions options = patterned(QRect(600, 400, 400, 300));
  options.overrideRedirect = false;
  TestWindow ours(options);
  ASSERT_TRUE(ours.show());
  const QRect client = ours.clientGeometry();
  const QRect frame = ours.listed()->frame;
  ASSERT_LT(frame.top(), client.top());
  WindowOptions beneathOptions = patterned(QRect(frame.left() + 20, frame.top(), 40, client.top() - frame.top()));
  beneathOptions.patches.clear();
  beneathOptions.background = 0x0000ff;
  TestWindow beneath(beneathOptions);
  ASSERT_TRUE(beneath.show());

  QElapsedTimer clock;
  clock.start();
  qputenv(kGrabNotBeforeVariable, QByteArray::number(qint64(MonotonicClock::now() * 1000.0) + 1000));
  qputenv(kLeftWindowsVariable, encodeLeftWindows({{ours.id(), client}}));
  ToolRun tool({QStringLiteral("-D"), QStringLiteral("1"), QStringLiteral("-x"), QStringLiteral("-t"), QStringLiteral("png"), out});
  qunsetenv(kGrabNotBeforeVariable);
  qunsetenv(kLeftWindowsVariable);
  x11test::settle(300);
  ours.hide();
  EXPECT_EQ(tool.wait(), ScreenCaptureExit::kSuccess);
  EXPECT_GE(clock.elapsed(), 1000);
}

namespace {

// A window of another client with no background of its own: what shows where
// it is uncovered is whatever was there until it paints. Told that it is
// exposed, it paints slowly, in two steps: the left half of what was exposed
// after `firstMs`, the right half `thenMs` later. It runs on a thread of its
// own, as another client would, while the test waits for the tool.
class SlowPainter {
public:
  SlowPainter(QRect geometry, quint32 colour, int firstMs, int thenMs)
      : m_colour(colour), m_firstMs(firstMs), m_thenMs(thenMs) {
    xcb_connection_t *c = m_x.get();
    m_id = xcb_generate_id(c);
    const quint32 values[] = {XCB_BACK_PIXMAP_NONE, 1u, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_id, m_x.root(), qint16(geometry.x()), qint16(geometry.y()),
                      quint16(geometry.width()), quint16(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    m_gc = xcb_generate_id(c);
    xcb_create_gc(c, m_gc, m_id, XCB_GC_FOREGROUND, &m_colour);
    xcb_map_window(c, m_id);
    xcb_flush(c);
    m_thread = std::thread([this] { paintWhenExposed(); });
  }
  ~SlowPainter() {
    m_stop = true;
    m_thread.join();
    xcb_destroy_window(m_x.get(), m_id);
    m_x.sync();
  }
  SlowPainter(const SlowPainter &) = delete;
  SlowPainter &operator=(const SlowPainter &) = delete;

private:
  void paintWhenExposed() {
    xcb_connection_t *c = m_x.get();
    while (!m_stop) {
      XcbReply<xcb_generic_event_t> event(xcb_poll_for_event(c));
      if (!event) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if ((event->response_type & 0x7f) != XCB_EXPOSE) continue;
      const auto *exposed = reinterpret_cast<const xcb_expose_event_t *>(event.get());
      const qint16 half = qint16(exposed->width / 2);
      const xcb_rectangle_t left{qint16(exposed->x), qint16(exposed->y), quint16(half), exposed->height};
      const xcb_rectangle_t right{qint16(exposed->x + half), qint16(exposed->y), quint16(exposed->width - half),
                                  exposed->height};
      std::this_thread::sleep_for(std::chrono::milliseconds(m_firstMs));
      xcb_poly_fill_rectangle(c, m_id, m_gc, 1, &left);
      xcb_flush(c);
      std::this_thread::sleep_for(std::chrono::milliseconds(m_thenMs));
      xcb_poly_fill_rectangle(c, m_id, m_gc, 1, &right);
      xcb_flush(c);
    }
  }

  XcbConnection m_x;
  quint32 m_colour;
  int m_firstMs;
  int m_thenMs;
  quint32 m_id = 0;
  quint32 m_gc = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace

// Over a window of another client, what shows once the named windows are
// gone is that client's to paint, and it may be slow: the tool grabs once it
// has painted all they covered, not at its first stroke.
TEST_F(ScreenCaptureToolTest, AClientBeneathThatPaintsSlowlyLeavesNoHoleInThePicture) {
  const QRect beneathArea(60, 60, 400, 300);
  SlowPainter beneath(beneathArea, 0x0000ff, 40, 150);
  ASSERT_TRUE(testsupport::waitUntil([&] { return serverPicture(QRect(440, 340, 1, 1)).pixel(0, 0) == qRgb(0, 0, 255); }));
  TestWindow ours(patterned());
  ASSERT_TRUE(ours.show());
  const QRect covered = patterned().geometry.intersected(beneathArea);
  qputenv(kGrabNotBeforeVariable, QByteArray::number(qint64(MonotonicClock::now() * 1000.0) + 1000));
  qputenv(kLeftWindowsVariable, encodeLeftWindows({{ours.id(), patterned().geometry}}));
  ToolRun tool({QStringLiteral("-D"), QStringLiteral("1"), QStringLiteral("-x"), QStringLiteral("-t"), QStringLiteral("png"), out});
  qunsetenv(kGrabNotBeforeVariable);
  qunsetenv(kLeftWindowsVariable);
  x11test::settle(300);
  ours.hide();
  EXPECT_EQ(tool.wait(), ScreenCaptureExit::kSuccess);
  const QImage written = readPng(out);
  // Both halves of the uncovered part are the client's, none still ours.
  for (const QPoint point : {covered.topLeft() + QPoint(5, 5), covered.center(), covered.bottomRight() - QPoint(5, 5)})
    EXPECT_EQ(written.pixel(point), qRgb(0, 0, 255)) << point.x() << "," << point.y();
  EXPECT_EQ(written.copy(covered), serverPicture(covered));
}

class ScreenCaptureToolWindow : public ScreenCaptureToolTest {
protected:
  // A managed window: the window manager frames it.
  void SetUp() override {
    ScreenCaptureToolTest::SetUp();
    WindowOptions options = patterned(QRect(300, 200, 400, 300));
    options.overrideRedirect = false;
    options.title = "Pick me";
    window = std::make_unique<TestWindow>(options);
    ASSERT_TRUE(window->show());
    ASSERT_TRUE(window->activate());
    frame = window->listed()->frame;
    client = window->clientGeometry();
  }

  // Hovers over the client and clicks.
  int pick(const QStringList &mode, const QString &photo = {}) {
    ToolRun tool(mode + QStringList{QStringLiteral("-x"), QStringLiteral("-t"), QStringLiteral("png"), out});
    if (!tool.waitForOverlay()) return -1;
    const QPoint inside = client.center();
    xdotool({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())});
    x11test::settle(200);
    if (!photo.isEmpty()) photograph(photo);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    return tool.wait();
  }

  std::unique_ptr<TestWindow> window;
  QRect frame;
  QRect client;
};

TEST_F(ScreenCaptureToolWindow, AClickTakesTheWindowsFrame) {
  ASSERT_EQ(pick({QStringLiteral("-w"), QStringLiteral("-o")}, QStringLiteral("tool_window_hover")),
            ScreenCaptureExit::kSuccess);
  const QImage written = readPng(out);
  ASSERT_EQ(written.size(), frame.size());
  const QPoint clientInFrame = client.topLeft() - frame.topLeft();
  EXPECT_EQ(written.pixel(clientInFrame), qRgb(255, 0, 0));
  EXPECT_EQ(written.pixel(clientInFrame + QPoint(399, 299)), qRgb(0, 255, 0));
  EXPECT_EQ(written, serverPicture(frame));
}

TEST_F(ScreenCaptureToolWindow, WithoutTheNoShadowOptionTheWindowCarriesAShadow) {
  ASSERT_EQ(pick({QStringLiteral("-w")}), ScreenCaptureExit::kSuccess);
  const QImage written(out);
  const QMargins m = WindowShadow::margins();
  ASSERT_EQ(written.size(), frame.size().grownBy(m));
  EXPECT_TRUE(written.hasAlphaChannel());
  EXPECT_EQ(qAlpha(written.pixel(0, 0)), 0);
  const QPoint clientInImage = client.topLeft() - frame.topLeft() + QPoint(m.left(), m.top());
  EXPECT_EQ(written.pixel(clientInImage), qRgb(255, 0, 0));
  // Along each straight side the shadow is the same all the way, up to where
  // the corner's blur begins (the shadow's outline lies one reach in from the
  // picture's edges, and the blur reaches as far again), and it fades outwards.
  const auto alpha = [&](int x, int y) { return qAlpha(written.pixel(x, y)); };
  const int below = written.height() - m.bottom() / 2;
  const int beside = m.left() / 2;
  const int lastAcross = written.width() - 1 - 2 * m.left();
  const int lastDown = written.height() - 1 - 2 * m.left();
  EXPECT_GT(alpha(lastAcross, below), 0);
  EXPECT_GT(alpha(beside, lastDown), 0);
  for (const int x : {2 * m.left(), written.width() / 4, written.width() / 2})
    EXPECT_EQ(alpha(x, below), alpha(lastAcross, below)) << "below the window, at " << x;
  for (const int y : {2 * m.left(), written.height() / 4, written.height() / 2}) {
    EXPECT_EQ(alpha(beside, y), alpha(beside, lastDown)) << "left of the window, at " << y;
    EXPECT_EQ(alpha(written.width() - 1 - beside, y), alpha(beside, y)) << "right of the window, at " << y;
  }
  EXPECT_LT(alpha(written.width() / 2, written.height() - 2), alpha(written.width() / 2, below));
}

TEST_F(ScreenCaptureToolTest, AClickOnTheBareDesktopTakesNoWindow) {
  ToolRun tool({QStringLiteral("-w"), out});
  ASSERT_TRUE(tool.waitForOverlay());
  ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("1900"), QStringLiteral("1060"),
                       QStringLiteral("click"), QStringLiteral("1")}));
  x11test::settle(300);
  EXPECT_TRUE(tooltest::overlayShown());
  ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
  EXPECT_EQ(tool.wait(), ScreenCaptureExit::kCancelled);
  EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(ScreenCaptureToolTest, AWrongCommandLineOrAnUnwritablePathFails) {
  EXPECT_EQ(ToolRun({QStringLiteral("-q"), out}).wait(), ScreenCaptureExit::kUsage);
  EXPECT_EQ(ToolRun({}).wait(), ScreenCaptureExit::kUsage);
  const QString nowhere = QDir(folder).filePath(QStringLiteral("missing/capture.png"));
  EXPECT_EQ(ToolRun({QStringLiteral("-D"), QStringLiteral("1"), nowhere}).wait(), ScreenCaptureExit::kFailure);
  EXPECT_FALSE(QFileInfo::exists(nowhere));
  EXPECT_TRUE(filesLeft().isEmpty());
}

// A disk that fills up under the write: the tool says so with its status and
// leaves no file, rather than a picture cut short that looks like a capture.
TEST_F(ScreenCaptureToolTest, AFullDiskEndsInFailureWithNoFile) {
  testsupport::FullDisk disk(QDir(folder).filePath(QStringLiteral("full")));
  const QString target = QDir(disk.folder()).filePath(QStringLiteral("capture.png"));
  testsupport::writeFile(QDir(disk.folder()).filePath(QStringLiteral("other")), "a file that was there");
  disk.fill();
  const int status = ToolRun({QStringLiteral("-D"), QStringLiteral("1"), QStringLiteral("-x"), QStringLiteral("-t"),
                              QStringLiteral("png"), target})
                         .wait();
  disk.release();
  EXPECT_EQ(status, ScreenCaptureExit::kFailure);
  EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("other")});
}

// Whoever started the tool may die while the overlay is up (a crash, a kill):
// the tool goes with it instead of holding the screen.
TEST_F(ScreenCaptureToolTest, TheToolDiesWithTheProcessThatStartedIt) {
  QProcess parent;
  parent.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("\"$0\" -i -x -t png \"$1\" & echo $!; wait"),
                                      tooltest::toolPath(), out});
  ASSERT_TRUE(parent.waitForStarted(5000));
  ASSERT_TRUE(testsupport::waitUntil([&] { return parent.canReadLine(); }, 5000));
  const qint64 toolPid = parent.readLine().trimmed().toLongLong();
  ASSERT_GT(toolPid, 0);
  ASSERT_TRUE(testsupport::waitUntil(tooltest::overlayShown, 10000));

  ::kill(pid_t(parent.processId()), SIGKILL);
  parent.waitForFinished(5000);
  EXPECT_TRUE(testsupport::waitUntil([&] { return !tooltest::processRunning(toolPid); }, 5000));
  EXPECT_TRUE(testsupport::waitUntil([] { return !tooltest::overlayShown(); }, 5000));
  EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(ScreenCaptureToolTest, AnExistingFileIsReplacedWhole) {
  {
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a picture");
  }
  ASSERT_EQ(ToolRun({QStringLiteral("-D"), QStringLiteral("1"), out}).wait(), ScreenCaptureExit::kSuccess);
  EXPECT_FALSE(readPng(out).isNull());
  EXPECT_EQ(filesLeft(), QStringList{QStringLiteral("capture.png")});
}

}  // namespace

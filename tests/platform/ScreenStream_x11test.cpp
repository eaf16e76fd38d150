#include "platform/ScreenStream.h"

#include "X11TestWindow.h"
#include "platform/MonotonicClock.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// A loaded machine can take seconds to start a stream; its first frame is
// what these tests wait for, not how soon it comes.
constexpr int kStreamFirstFrameMs = 20000;

using x11test::TestWindow;
using x11test::WindowOptions;

// What a stream sent, gathered on its thread.
struct StreamLog {
  std::mutex mutex;
  QList<ScreenStreamFrame> frames;
  QList<Failure> errors;

  ScreenStream::FrameHandler onFrame() {
    return [this](const ScreenStreamFrame &frame) {
      std::lock_guard lock(mutex);
      // A copy: the stream's buffer goes back to its pool.
      ScreenStreamFrame kept = frame;
      kept.image = frame.image.copy();
      frames.append(kept);
    };
  }
  ScreenStream::ErrorHandler onError() {
    return [this](const Failure &failure) {
      std::lock_guard lock(mutex);
      errors.append(failure);
    };
  }
  int frameCount() {
    std::lock_guard lock(mutex);
    return int(frames.size());
  }
  ScreenStreamFrame last() {
    std::lock_guard lock(mutex);
    return frames.last();
  }
};

// A window the window manager leaves where it is put.
WindowOptions placedWindow(QRect geometry) {
  WindowOptions options;
  options.geometry = geometry;
  options.overrideRedirect = true;
  return options;
}

// A stream of `area`, at its own size.
ScreenStreamConfiguration areaStream(QRect area) {
  ScreenStreamConfiguration configuration;
  configuration.area = area;
  configuration.outputSize = area.size();
  return configuration;
}

void repaint(TestWindow &window, quint32 colour) {
  xcb_connection_t *c = window.connection().get();
  xcb_change_window_attributes(c, window.id(), XCB_CW_BACK_PIXEL, &colour);
  xcb_clear_area(c, 0, window.id(), 0, 0, 0, 0);
  window.connection().sync();
}

TEST(ScreenStream, SendsTheAreasPixelsAtItsSizeStampedWhenTaken) {
  WindowOptions options = placedWindow(QRect(200, 150, 300, 200));
  options.background = 0x2060c0;
  TestWindow window(options);
  ASSERT_TRUE(window.show());
  ScreenStream stream;
  StreamLog log;
  const ScreenStreamConfiguration configuration = areaStream(QRect(180, 130, 100, 60));
  const double before = MonotonicClock::now();
  ASSERT_TRUE(stream.start(configuration, log.onFrame(), log.onError()).ok());
  ASSERT_TRUE(testsupport::waitUntil([&] { return log.frameCount() >= 1; }, kStreamFirstFrameMs));
  stream.stop();
  const ScreenStreamFrame frame = log.last();
  EXPECT_EQ(frame.image.size(), QSize(100, 60));
  EXPECT_EQ(frame.screenRect, QRectF(180, 130, 100, 60));
  EXPECT_GE(frame.uptime, before);
  EXPECT_LE(frame.uptime, MonotonicClock::now());
  EXPECT_EQ(QColor(frame.image.pixel(50, 40)), QColor(0x20, 0x60, 0xc0)) << "inside the window";
  EXPECT_NE(QColor(frame.image.pixel(5, 5)), QColor(0x20, 0x60, 0xc0)) << "outside it";
}

TEST(ScreenStream, AStillScreenSendsAFrameASecondAndOneAtTheStop) {
  TestWindow window(placedWindow(QRect(600, 400, 200, 200)));
  ASSERT_TRUE(window.show());
  ScreenStream stream;
  StreamLog log;
  const ScreenStreamConfiguration configuration = areaStream(QRect(600, 400, 200, 200));
  ASSERT_TRUE(stream.start(configuration, log.onFrame(), log.onError()).ok());
  x11test::settle(2500);
  const int still = log.frameCount();
  EXPECT_GE(still, 2);
  EXPECT_LE(still, 6) << "not sixty a second";
  // A window that changes all the time is sent at the stream's rate.
  for (int i = 0; i < 50; ++i) {
    repaint(window, i % 2 ? 0xff0000 : 0x00ff00);
    x11test::settle(20);
  }
  const double stopped = MonotonicClock::now();
  stream.stop();
  EXPECT_GE(log.frameCount() - still, 25);
  EXPECT_GE(log.last().uptime, stopped - 0.05) << "the last frame is taken at the stop";
  EXPECT_TRUE(log.errors.isEmpty());
}

// A stop between two frames of a slow stream ends it then, with a frame of
// that moment, rather than at the next frame's time.
TEST(ScreenStream, AStopBetweenFramesEndsTheStreamAtOnce) {
  TestWindow window(placedWindow(QRect(300, 300, 120, 80)));
  ASSERT_TRUE(window.show());
  ScreenStream stream;
  StreamLog log;
  ScreenStreamConfiguration configuration = areaStream(QRect(300, 300, 120, 80));
  configuration.maximumFrameRate = 1;
  ASSERT_TRUE(stream.start(configuration, log.onFrame(), log.onError()).ok());
  ASSERT_TRUE(testsupport::waitUntil([&] { return log.frameCount() >= 1; }, kStreamFirstFrameMs));
  const int before = log.frameCount();
  // Over half an interval on: the stop takes a frame of its own.
  x11test::settle(600);
  const double stopped = MonotonicClock::now();
  stream.stop();
  ASSERT_EQ(log.frameCount(), before + 1) << "one frame at the stop";
  EXPECT_LT(log.last().uptime - stopped, 0.25) << "taken at the stop, not at the next frame's time";
  EXPECT_TRUE(log.errors.isEmpty());
}

TEST(ScreenStream, AWindowIsRecordedEvenWhereAnotherCoversIt) {
  WindowOptions recordedOptions;
  recordedOptions.geometry = QRect(300, 300, 240, 160);
  recordedOptions.background = 0xcc2222;
  TestWindow recorded(recordedOptions);
  ASSERT_TRUE(recorded.show());
  WindowOptions coverOptions;
  coverOptions.geometry = QRect(320, 320, 100, 100);
  coverOptions.background = 0x2222cc;
  coverOptions.overrideRedirect = true;
  TestWindow cover(coverOptions);
  ASSERT_TRUE(cover.show());
  ScreenStream stream;
  StreamLog log;
  ScreenStreamConfiguration configuration;
  configuration.kind = ScreenStreamConfiguration::Kind::window;
  configuration.window = recorded.id();
  configuration.outputSize = QSize(240, 160);
  ASSERT_TRUE(stream.start(configuration, log.onFrame(), log.onError()).ok());
  ASSERT_TRUE(testsupport::waitUntil([&] { return log.frameCount() >= 1; }, kStreamFirstFrameMs));
  stream.stop();
  const ScreenStreamFrame frame = log.last();
  EXPECT_EQ(frame.image.size(), QSize(240, 160));
  EXPECT_EQ(QColor(frame.image.pixel(60, 60)), QColor(0xcc, 0x22, 0x22)) << "under the covering window";
  EXPECT_EQ(frame.screenRect.topLeft(), QPointF(recorded.clientGeometry().topLeft()));
}

TEST(ScreenStream, AResizedWindowIsFittedIntoTheFrameAndSaysWhere) {
  WindowOptions options;
  options.geometry = QRect(700, 200, 200, 100);
  options.background = 0x11aa11;
  options.overrideRedirect = true;
  TestWindow window(options);
  ASSERT_TRUE(window.show());
  ScreenStream stream;
  StreamLog log;
  ScreenStreamConfiguration configuration;
  configuration.kind = ScreenStreamConfiguration::Kind::window;
  configuration.window = window.id();
  configuration.outputSize = QSize(200, 100);
  ASSERT_TRUE(stream.start(configuration, log.onFrame(), log.onError()).ok());
  ASSERT_TRUE(testsupport::waitUntil([&] { return log.frameCount() >= 1; }, kStreamFirstFrameMs));
  const quint32 size[] = {100, 100};
  xcb_configure_window(window.connection().get(), window.id(), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  window.connection().sync();
  ASSERT_TRUE(testsupport::waitUntil([&] { return log.last().screenRect.width() == 100; }));
  stream.stop();
  const ScreenStreamFrame frame = log.last();
  EXPECT_EQ(frame.image.size(), QSize(200, 100)) << "the movie keeps its size";
  EXPECT_EQ(frame.contentRect, QRectF(50, 0, 100, 100));
  EXPECT_EQ(QColor(frame.image.pixel(100, 50)), QColor(0x11, 0xaa, 0x11));
  EXPECT_EQ(QColor(frame.image.pixel(10, 50)), QColor(Qt::black));
}

TEST(ScreenStream, AClosedWindowStopsTheStreamWithOneError) {
  WindowOptions options;
  options.geometry = QRect(100, 600, 120, 80);
  options.overrideRedirect = true;
  auto window = std::make_unique<TestWindow>(options);
  ASSERT_TRUE(window->show());
  ScreenStream stream;
  StreamLog log;
  ScreenStreamConfiguration configuration;
  configuration.kind = ScreenStreamConfiguration::Kind::window;
  configuration.window = window->id();
  configuration.outputSize = QSize(120, 80);
  ASSERT_TRUE(stream.start(configuration, log.onFrame(), log.onError()).ok());
  window.reset();
  ASSERT_TRUE(testsupport::waitUntil([&] {
    std::lock_guard lock(log.mutex);
    return !log.errors.isEmpty();
  }));
  x11test::settle(200);
  stream.stop();
  ASSERT_EQ(log.errors.size(), 1);
  EXPECT_EQ(log.errors[0].message, QStringLiteral("The recorded window was closed."));
}

TEST(ScreenStream, RefusesAnAreaOffTheScreenOrAnOddSize) {
  ScreenStream stream;
  StreamLog log;
  ScreenStreamConfiguration configuration;
  configuration.area = QRect(-10, 0, 100, 100);
  configuration.outputSize = QSize(100, 100);
  EXPECT_FALSE(stream.start(configuration, log.onFrame(), log.onError()).ok());
  configuration.area = QRect(0, 0, 101, 100);
  configuration.outputSize = QSize(101, 100);
  EXPECT_FALSE(stream.start(configuration, log.onFrame(), log.onError()).ok());
  EXPECT_FALSE(stream.isRunning());
}

}  // namespace

#include "platform/XInputCapture.h"

#include "X11TestWindow.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

struct InputLog {
  std::mutex mutex;
  QList<XInputCapture::Event> events;

  XInputCapture::Handler handler() {
    return [this](const XInputCapture::Event &event) {
      std::lock_guard lock(mutex);
      events.append(event);
    };
  }
  QList<XInputCapture::Event> of(XInputCapture::Event::Kind kind) {
    std::lock_guard lock(mutex);
    QList<XInputCapture::Event> found;
    for (const auto &event : events)
      if (event.kind == kind) found.append(event);
    return found;
  }
};

TEST(XInputCapture, ReportsPointerButtonsAndTheirPositions) {
  x11test::xdotool({QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("10")});
  XInputCapture capture;
  InputLog log;
  ASSERT_TRUE(capture.start(XInputCapture::Source::pointer | XInputCapture::Source::cursor, log.handler()).ok());
  EXPECT_TRUE(testsupport::waitUntil([&] { return !log.of(XInputCapture::Event::Kind::cursorChanged).isEmpty(); }))
      << "the current cursor is sent at once";
  x11test::xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("250")});
  x11test::xdotool({QStringLiteral("click"), QStringLiteral("3")});
  x11test::xdotool({QStringLiteral("click"), QStringLiteral("4")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return log.of(XInputCapture::Event::Kind::buttonRelease).size() >= 2; }));
  capture.stop();
  const auto motion = log.of(XInputCapture::Event::Kind::motion);
  ASSERT_FALSE(motion.isEmpty());
  EXPECT_EQ(motion.last().position, QPoint(300, 250));
  const auto presses = log.of(XInputCapture::Event::Kind::buttonPress);
  ASSERT_EQ(presses.size(), 2);
  EXPECT_EQ(presses[0].detail, 3);
  EXPECT_EQ(presses[0].position, QPoint(300, 250));
  EXPECT_EQ(presses[1].detail, 4) << "the wheel is reported; the recorder ignores it";
  EXPECT_GE(presses[0].uptime, motion.first().uptime);
  const auto cursor = log.of(XInputCapture::Event::Kind::cursorChanged).first().cursor;
  ASSERT_TRUE(cursor);
  EXPECT_FALSE(cursor->image.isNull());
}

TEST(XInputCapture, ButtonsAloneComeWithTheirPositionsButNoMotion) {
  x11test::xdotool({QStringLiteral("mousemove"), QStringLiteral("20"), QStringLiteral("20")});
  XInputCapture capture;
  InputLog log;
  ASSERT_TRUE(capture.start(XInputCapture::Source::buttons, log.handler()).ok());
  x11test::xdotool({QStringLiteral("mousemove"), QStringLiteral("220"), QStringLiteral("140")});
  x11test::xdotool({QStringLiteral("click"), QStringLiteral("1")});
  x11test::xdotool({QStringLiteral("key"), QStringLiteral("a")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return !log.of(XInputCapture::Event::Kind::buttonRelease).isEmpty(); }));
  capture.stop();
  const auto presses = log.of(XInputCapture::Event::Kind::buttonPress);
  ASSERT_EQ(presses.size(), 1);
  EXPECT_EQ(presses[0].detail, 1);
  EXPECT_EQ(presses[0].position, QPoint(220, 140));
  EXPECT_TRUE(log.of(XInputCapture::Event::Kind::motion).isEmpty()) << "a moved pointer is no event of its own here";
  EXPECT_TRUE(log.of(XInputCapture::Event::Kind::keyPress).isEmpty());
}

TEST(XInputCapture, ReportsKeysWithTheirKeysyms) {
  XInputCapture capture;
  InputLog log;
  ASSERT_TRUE(capture.start(XInputCapture::Source::keys, log.handler()).ok());
  x11test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return log.of(XInputCapture::Event::Kind::keyRelease).size() >= 2; }));
  capture.stop();
  QList<quint32> pressed;
  for (const auto &event : log.of(XInputCapture::Event::Kind::keyPress)) pressed << capture.keysym(event.detail);
  EXPECT_EQ(pressed, (QList<quint32>{0xffe3, 0x63}));
  EXPECT_TRUE(log.of(XInputCapture::Event::Kind::motion).isEmpty()) << "only what was asked for";
}

}  // namespace

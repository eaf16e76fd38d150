#include "X11TestWindow.h"
#include "platform/ScreenGrabber.h"
#include "platform/ScreenGrabberX11.h"
#include "platform/XcbConnection.h"

#include <gtest/gtest.h>

using x11test::TestWindow;
using x11test::WindowOptions;

namespace {

// An unmanaged window at a known place: blue, with a red and a green patch.
WindowOptions patterned() {
  WindowOptions options;
  options.overrideRedirect = true;
  options.geometry = QRect(40, 60, 200, 120);
  options.background = 0x0000ff;
  options.patches = {{QRect(10, 10, 30, 20), 0xff0000}, {QRect(150, 90, 50, 30), 0x00ff00}};
  return options;
}

}  // namespace

TEST(ScreenGrabber, GrabsTheExactPixelsOfAnArea) {
  TestWindow window(patterned());
  ASSERT_TRUE(window.show());
  auto grabber = ScreenGrabberX11::create();
  ASSERT_NE(grabber, nullptr);
  EXPECT_EQ(grabber->screenBounds(), XcbConnection().rootBounds());

  const auto image = grabber->grab(QRect(40, 60, 200, 120));
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->size(), QSize(200, 120));
  EXPECT_EQ(image->pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(image->pixel(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(image->pixel(39, 29), qRgb(255, 0, 0));
  EXPECT_EQ(image->pixel(40, 30), qRgb(0, 0, 255));
  EXPECT_EQ(image->pixel(199, 119), qRgb(0, 255, 0));
  EXPECT_EQ(qAlpha(image->pixel(100, 50)), 255);
}

TEST(ScreenGrabber, SharedMemoryAndPlainRequestsGiveTheSamePicture) {
  TestWindow window(patterned());
  ASSERT_TRUE(window.show());
  auto shared = ScreenGrabberX11::create();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->transport(), ScreenGrabberX11::Transport::sharedMemory);
  auto plain = ScreenGrabberX11::create();
  plain->disableSharedMemory();

  for (const QRect area : {QRect(30, 50, 230, 140), QRect(0, 0, 1, 1), shared->screenBounds()}) {
    const auto a = shared->grab(area);
    const auto b = plain->grab(area);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
  }
  // The segment grows for a larger area after a small one and is reused.
  EXPECT_EQ(shared->transport(), ScreenGrabberX11::Transport::sharedMemory);
}

TEST(ScreenGrabber, RefusesAreasThatAreEmptyOrLeaveTheScreen) {
  auto grabber = makeScreenGrabber();
  const QRect screen = grabber->screenBounds();
  ASSERT_FALSE(screen.isEmpty());
  EXPECT_FALSE(grabber->grab(QRect()).has_value());
  EXPECT_FALSE(grabber->grab(QRect(10, 10, 0, 5)).has_value());
  EXPECT_FALSE(grabber->grab(QRect(-1, 0, 10, 10)).has_value());
  EXPECT_FALSE(grabber->grab(QRect(screen.right() - 5, 0, 10, 10)).has_value());
  EXPECT_TRUE(grabber->grab(QRect(screen.right() - 9, screen.bottom() - 9, 10, 10)).has_value());
}

// A picture is the grabber's shared memory itself: a later grab, into the
// same place or a larger one, must not paint over a picture still held, and
// the picture outlives its grabber.
TEST(ScreenGrabber, APictureKeepsItsPixelsThroughLaterGrabsAndItsGrabber) {
  auto grabber = ScreenGrabberX11::create();
  ASSERT_NE(grabber, nullptr);
  ASSERT_EQ(grabber->transport(), ScreenGrabberX11::Transport::sharedMemory);
  const QRect area(40, 60, 200, 120);
  std::optional<QImage> first;
  {
    TestWindow window(patterned());
    ASSERT_TRUE(window.show());
    first = grabber->grab(area);
  }
  ASSERT_TRUE(first.has_value());
  const QImage expected = first->copy();
  EXPECT_EQ(expected.pixel(10, 10), qRgb(255, 0, 0));

  WindowOptions green = patterned();
  green.background = 0x00ff00;
  green.patches.clear();
  TestWindow window(green);
  ASSERT_TRUE(window.show());
  for (const QRect later : {area, QRect(0, 0, 400, 300)}) {
    const auto again = grabber->grab(later);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->pixel(area.x() - later.x() + 10, area.y() - later.y() + 10), qRgb(0, 255, 0));
    EXPECT_EQ(*first, expected);
  }
  grabber.reset();
  EXPECT_EQ(*first, expected);
}

#include "X11TestWindow.h"
#include "platform/InputMonitor.h"
#include "platform/XcbConnection.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct Press {
  int button;
  QPoint position;
  bool operator==(const Press &) const = default;
};

}  // namespace

class InputMonitorTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(monitor.start());
    connect();
  }

  void connect() {
    QObject::connect(&monitor, &InputMonitor::buttonPressed, &monitor,
                     [this](int button, QPoint at) { presses.push_back({button, at}); });
    QObject::connect(&monitor, &InputMonitor::buttonReleased, &monitor,
                     [this](int button, QPoint at) { releases.push_back({button, at}); });
    QObject::connect(&monitor, &InputMonitor::keyPressed, &monitor, [this](quint32 keysym) { keys.push_back(keysym); });
  }

  InputMonitor monitor;
  std::vector<Press> presses;
  std::vector<Press> releases;
  std::vector<quint32> keys;
};

TEST_F(InputMonitorTest, SeesClicksAndKeysWithoutTakingThem) {
  ASSERT_TRUE(x11test::xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")}));
  ASSERT_TRUE(x11test::xdotool({QStringLiteral("click"), QStringLiteral("3")}));
  ASSERT_TRUE(testsupport::waitUntil([this] { return !releases.empty(); }));
  EXPECT_EQ(presses, (std::vector<Press>{{3, QPoint(400, 300)}}));
  EXPECT_EQ(releases, (std::vector<Press>{{3, QPoint(400, 300)}}));

  ASSERT_TRUE(x11test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
  ASSERT_TRUE(testsupport::waitUntil([this] { return !keys.empty(); }));
  EXPECT_EQ(keys.front(), InputMonitor::kEscapeKeysym);
}

TEST_F(InputMonitorTest, StillSeesClicksWhileAnotherClientGrabsThePointer) {
  x11test::WindowOptions options;
  options.overrideRedirect = true;
  x11test::TestWindow grabber(options);
  ASSERT_TRUE(grabber.show());
  XcbConnection &x = grabber.connection();
  auto *grab = xcb_grab_pointer_reply(
      x.get(),
      xcb_grab_pointer(x.get(), 0, grabber.id(), XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
      nullptr);
  ASSERT_NE(grab, nullptr);
  EXPECT_EQ(grab->status, XCB_GRAB_STATUS_SUCCESS);
  std::free(grab);

  ASSERT_TRUE(x11test::xdotool({QStringLiteral("mousemove"), QStringLiteral("150"), QStringLiteral("160"),
                                QStringLiteral("mousedown"), QStringLiteral("1")}));
  ASSERT_TRUE(testsupport::waitUntil([this] { return !presses.empty(); }));
  ASSERT_TRUE(x11test::xdotool({QStringLiteral("mousemove"), QStringLiteral("250"), QStringLiteral("260")}));
  x11test::settle(100);
  ASSERT_TRUE(x11test::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
  ASSERT_TRUE(testsupport::waitUntil([this] { return !releases.empty(); }));
  EXPECT_EQ(presses, (std::vector<Press>{{1, QPoint(150, 160)}}));
  EXPECT_EQ(releases, (std::vector<Press>{{1, QPoint(250, 260)}}));
  xcb_ungrab_pointer(x.get(), XCB_CURRENT_TIME);
  x.sync();
}

TEST_F(InputMonitorTest, StopsReportingOnceStopped) {
  monitor.stop();
  EXPECT_FALSE(monitor.isRunning());
  ASSERT_TRUE(x11test::xdotool({QStringLiteral("click"), QStringLiteral("1")}));
  x11test::settle(200);
  EXPECT_TRUE(presses.empty());
  EXPECT_TRUE(monitor.start());
}

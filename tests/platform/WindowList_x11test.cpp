#include "X11TestWindow.h"
#include "platform/WindowList.h"

#include <gtest/gtest.h>

using x11test::TestWindow;
using x11test::WindowOptions;

namespace {

qsizetype positionOf(const QList<WindowList::Window> &windows, quint32 id) {
  for (qsizetype i = 0; i < windows.size(); ++i) {
    if (windows[i].id == id) return i;
  }
  return -1;
}

}  // namespace

TEST(WindowList, NamesAManagedWindowByClassTitleAndProcess) {
  WindowOptions options;
  options.geometry = QRect(200, 150, 320, 240);
  options.instanceName = "probe-instance";
  options.className = "ProbeClass";
  options.title = "Résumé – draft";
  options.pid = 4242;
  TestWindow window(options);
  ASSERT_TRUE(window.show());

  const auto listed = window.listed();
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(listed->className, QStringLiteral("ProbeClass"));
  EXPECT_EQ(listed->instanceName, QStringLiteral("probe-instance"));
  EXPECT_EQ(listed->title, QStringLiteral("Résumé – draft"));
  EXPECT_EQ(listed->pid, 4242);
  EXPECT_EQ(listed->layer, WindowList::kNormalLayer);
  EXPECT_FALSE(listed->opacity.has_value());
  // The frame is the window manager's: the client plus its decoration.
  const QRect client = window.clientGeometry();
  EXPECT_EQ(client.size(), QSize(320, 240));
  EXPECT_TRUE(listed->frame.contains(client)) << "frame does not hold the client";
}

TEST(WindowList, ListsFrontToBackAndFollowsRaising) {
  WindowOptions first;
  first.title = "first";
  WindowOptions second;
  second.title = "second";
  second.geometry = QRect(150, 150, 300, 200);
  TestWindow back(first);
  ASSERT_TRUE(back.show());
  TestWindow front(second);
  ASSERT_TRUE(front.show());
  ASSERT_TRUE(front.activate());

  auto windows = WindowList::onScreenWindows();
  EXPECT_LT(positionOf(windows, front.id()), positionOf(windows, back.id()));
  EXPECT_EQ(WindowList::activeWindow(), front.id());

  ASSERT_TRUE(back.activate());
  windows = WindowList::onScreenWindows();
  EXPECT_LT(positionOf(windows, back.id()), positionOf(windows, front.id()));
}

TEST(WindowList, LeavesOutHiddenAndMinimisedWindows) {
  TestWindow hidden({});
  ASSERT_TRUE(hidden.show());
  hidden.hide();
  EXPECT_FALSE(hidden.listed().has_value());

  TestWindow minimised({});
  ASSERT_TRUE(minimised.show());
  minimised.minimise();
  EXPECT_FALSE(minimised.listed().has_value());
}

TEST(WindowList, DockWindowsCarryTheDockLayer) {
  WindowOptions options;
  options.windowType = "_NET_WM_WINDOW_TYPE_DOCK";
  options.geometry = QRect(0, 0, 400, 30);
  TestWindow dock(options);
  ASSERT_TRUE(dock.show());
  const auto listed = dock.listed();
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(listed->layer, WindowList::kDockLayer);
}

TEST(WindowList, TheFrontmostProcessIsTheActiveWindowsOwner) {
  WindowOptions options;
  options.pid = 31337;
  TestWindow window(options);
  ASSERT_TRUE(window.show());
  ASSERT_TRUE(window.activate());
  EXPECT_EQ(WindowList::frontmostPid(), 31337);
}

TEST(WindowList, ReportsThePointerInRootCoordinates) {
  ASSERT_TRUE(x11test::xdotool({QStringLiteral("mousemove"), QStringLiteral("321"), QStringLiteral("123")}));
  EXPECT_EQ(WindowList::pointerPosition(), QPoint(321, 123));
}

TEST(WindowList, ATitleOrIconChangedAfterListingIsReadAnew) {
  WindowOptions options;
  options.title = "before";
  TestWindow window(options);
  ASSERT_TRUE(window.show());
  ASSERT_EQ(window.listed().value_or(WindowList::Window{}).title, QStringLiteral("before"));
  // Read once here, so that what follows must come from the server's news.
  (void)WindowList::icon(window.id());

  XcbConnection &x = window.connection();
  const auto setIcon = [&](quint32 side, quint32 argb) {
    QList<quint32> words{side, side};
    words.resize(2 + side * side, argb);
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window.id(), x.atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                        quint32(words.size()), words.constData());
  };
  // Two sizes: the one nearer 128 pixels is taken.
  QList<quint32> twoSizes{16, 16};
  twoSizes.resize(2 + 16 * 16, 0xff0000ffu);
  twoSizes << 96 << 96;
  twoSizes.resize(twoSizes.size() + 96 * 96, 0xffff0000u);
  xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window.id(), x.atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                      quint32(twoSizes.size()), twoSizes.constData());
  const QByteArray title = "after";
  xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window.id(), x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"), 8,
                      quint32(title.size()), title.constData());
  x.sync();
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return window.listed().value_or(WindowList::Window{}).title == QStringLiteral("after"); }, 3000));
  QImage icon = WindowList::icon(window.id());
  EXPECT_EQ(icon.size(), QSize(96, 96));
  EXPECT_EQ(icon.pixel(5, 5), 0xffff0000u);

  setIcon(32, 0xff00ff00u);
  x.sync();
  ASSERT_TRUE(testsupport::waitUntil([&] { return WindowList::icon(window.id()).size() == QSize(32, 32); }, 3000));
  EXPECT_EQ(WindowList::icon(window.id()).pixel(0, 0), 0xff00ff00u);
}

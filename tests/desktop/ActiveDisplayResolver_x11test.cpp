#include "desktop/ActiveDisplayResolver.h"

#include "platform/Displays.h"
#include "platform/X11TestWindow.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

using namespace ActiveDisplayResolver;

TEST(ActiveDisplayResolverX11, ScreensAndDisplayIdentifiersMapBothWays) {
  const QList<DisplayInfo> displays = Displays::list();
  ASSERT_FALSE(displays.isEmpty());
  QScreen *primary = QGuiApplication::primaryScreen();
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(displayID(primary), displays.first().id)
      << primary->name().toStdString() << " vs " << displays.first().name.toStdString() << " on "
      << QGuiApplication::platformName().toStdString();
  EXPECT_EQ(screen(displays.first().id), primary);
  EXPECT_EQ(screen(std::nullopt), nullptr);
  EXPECT_EQ(screen(0x7ffffff0u), nullptr);
  EXPECT_EQ(displayID(nullptr), std::nullopt);
}

TEST(ActiveDisplayResolverX11, TwoDisplaysFollowThePointerOrTheFrontWindow) {
  x11test::ScopedMonitors monitors({{"GLIMMORA-A", QRect(0, 0, 960, 1080), true, true},
                                    {"GLIMMORA-B", QRect(960, 0, 960, 1080), false, false}});
  ASSERT_TRUE(monitors.allSet(2));
  // Qt learns of the new monitors from the server's change notice.
  if (!testsupport::waitUntil([] { return QGuiApplication::screens().size() == 2; }, 3000))
    GTEST_SKIP() << "this Qt does not follow RandR monitor changes";
  QScreen *a = screen(XcbConnection().atom("GLIMMORA-A"));
  QScreen *b = screen(XcbConnection().atom("GLIMMORA-B"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);

  // A window of another process, active on display B; the pointer on A.
  QProcess sleeper;
  sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(sleeper.waitForStarted());
  x11test::WindowOptions options;
  options.geometry = QRect(1200, 200, 400, 300);
  options.pid = quint32(sleeper.processId());
  x11test::TestWindow window(options);
  ASSERT_TRUE(window.show());
  ASSERT_TRUE(window.activate());
  ASSERT_TRUE(x11test::xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100")}));

  EXPECT_EQ(activeScreen(Preference::frontmostWindow), b);
  EXPECT_EQ(activeScreen(Preference::pointer), a);

  // With this process's own window in front, the pointer decides.
  window.hide();
  EXPECT_EQ(activeScreen(Preference::frontmostWindow), a);
  sleeper.kill();
  sleeper.waitForFinished();
}

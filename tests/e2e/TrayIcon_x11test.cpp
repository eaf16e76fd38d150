// The tray icon of the built application, docked in a real tray host.
#include "GlimmoraProcess.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// The windows of the tray host's panel, as `xwininfo -tree` lists them.
QString trayTree() {
  // trayer's panel: the instance name "panel" of its class "trayer".
  const QString panel =
      run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--classname"), QStringLiteral("^panel$")})
          .section(QLatin1Char('\n'), 0, 0);
  if (panel.isEmpty()) return {};
  return run(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), panel});
}

bool iconDocked() { return trayTree().contains(QStringLiteral("(\"glimmora\" \"Glimmora\")")); }

// A tray host at the top right of the screen, for as long as it lives.
class TrayHost {
public:
  TrayHost() {
    m_process.start(QStringLiteral("trayer"),
                    {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                     QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"),
                     QStringLiteral("32"), QStringLiteral("--SetDockType"), QStringLiteral("true"),
                     QStringLiteral("--transparent"), QStringLiteral("false")});
  }
  ~TrayHost() {
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) m_process.kill();
    m_process.waitForFinished(3000);
  }
  bool waitUntilReady() {
    return m_process.waitForStarted(5000) && testsupport::waitUntil([] { return !trayTree().isEmpty(); }, 10000);
  }

private:
  QProcess m_process;
};

}  // namespace

TEST(TrayIcon, StaysDockedThroughTenCaptures) {
  TrayHost tray;
  ASSERT_TRUE(tray.waitUntilReady()) << "the tray host did not start";
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false,
                    "afterCapture.screenshot.showOverlay": false})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(testsupport::waitUntil(iconDocked, 10000)) << trayTree().toStdString();
  for (int shot = 0; shot < 10; ++shot) {
    QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
    ASSERT_TRUE(finished(call));
    ASSERT_FALSE(call.isError()) << call.error().message().toStdString();
  }
  pause(1000);
  screenshot(QStringLiteral("tray-icon-after-ten-captures"));
  EXPECT_TRUE(iconDocked()) << "the icon left the tray: " << trayTree().toStdString();
  EXPECT_EQ(app.terminate(), 0);
}

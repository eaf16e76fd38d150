// The global capture shortcuts of the built application under the test X server.
#include "GlimmoraProcess.h"
#include "support/X11OtherClient.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QList<xcb_keysym_t> kDigits{XK_1, XK_2, XK_3, XK_4, XK_5};

using e2e::run;

void key(const QString &combination) { run(QStringLiteral("xdotool"), {QStringLiteral("key"), combination}); }

int historyRecords() { return int(e2e::historyRecords().size()); }

class Glimmora : public e2e::GlimmoraProcess {
public:
  // The welcome window of a first launch comes after the launch sequence has
  // registered the hot keys.
  bool waitForLaunch() {
    return testsupport::waitUntil([] { return !e2e::visibleWindows(QStringLiteral("Welcome to Glimmora")).isEmpty(); }, 10000);
  }
};

constexpr uint16_t kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

// Another client can no longer grab a combination the application holds.
bool heldByTheApplication(xcb_keysym_t keysym, uint16_t modifiers = kCtrlAlt) {
  testsupport::X11OtherClient probe;
  return !probe.grab(keysym, modifiers);
}

bool hasChildProcess(qint64 pid) {
  return !run(QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(pid)}).isEmpty();
}

TEST(Hotkeys, TheApplicationHoldsCtrlAltOneToFiveAndLeavesAltAlone) {
  Glimmora app;
  ASSERT_TRUE(app.waitForLaunch());
  for (xcb_keysym_t digit : kDigits) {
    EXPECT_TRUE(heldByTheApplication(digit)) << "keysym " << digit;
    // Alt with a digit switches tabs in browsers and terminals: it stays theirs.
    EXPECT_FALSE(heldByTheApplication(digit, XCB_MOD_MASK_1)) << "keysym " << digit;
  }
}

TEST(Hotkeys, AKeyAnotherClientHoldsLeavesTheOthersToTheApplication) {
  testsupport::X11OtherClient other;
  ASSERT_TRUE(other.grab(XK_2, kCtrlAlt));
  Glimmora app;
  ASSERT_TRUE(app.waitForLaunch());
  for (xcb_keysym_t digit : {XK_1, XK_3, XK_4, XK_5}) EXPECT_TRUE(heldByTheApplication(digit)) << "keysym " << digit;
}

TEST(Hotkeys, CtrlAltOneTakesAFullScreenCaptureIntoTheHistory) {
  Glimmora app;
  ASSERT_TRUE(app.waitForLaunch());
  key(QStringLiteral("ctrl+alt+1"));
  EXPECT_TRUE(testsupport::waitUntil([] { return historyRecords() == 1; }, 10000));
  const QStringList stored = QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/History")).entryList(QDir::Files);
  EXPECT_EQ(stored.size(), 1) << stored.join(QLatin1Char(' ')).toStdString();
}

TEST(Hotkeys, CtrlAltThreeStartsAnAreaSelectionThatEscapeCancels) {
  Glimmora app;
  ASSERT_TRUE(app.waitForLaunch());
  key(QStringLiteral("ctrl+alt+3"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return hasChildProcess(app.pid()); }, 5000));
  // An Escape sent before the selection holds the keyboard goes elsewhere; a
  // loaded machine can take seconds to show it, so Escape is pressed until the
  // selection ends.
  EXPECT_TRUE(testsupport::waitUntil([&] {
    key(QStringLiteral("Escape"));
    return testsupport::waitUntil([&] { return !hasChildProcess(app.pid()); }, 500);
  }, 10000));
  testsupport::waitUntil([] { return false; }, 1000);
  EXPECT_LE(historyRecords(), 0);
  EXPECT_TRUE(QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/History")).entryList(QDir::Files).isEmpty());
}

// The text capture's selection says what it is for and differs from the area
// capture's: each shows its own hint at the top of the screen.
TEST(Hotkeys, TheTextAndAreaSelectionsEachSayWhatTheyAreFor) {
  Glimmora app;
  ASSERT_TRUE(app.waitForLaunch());
  auto overlayTop = [&](const QString &combination, const QString &name) {
    key(combination);
    EXPECT_TRUE(e2e::waitForSelection());
    e2e::screenshot(name);
    const QImage shot(testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png"));
    testsupport::waitUntil([&] {
      key(QStringLiteral("Escape"));
      return testsupport::waitUntil([&] { return !hasChildProcess(app.pid()); }, 500);
    }, 10000);
    // The band at the top of the screen where the hint stands.
    return shot.copy(QRect(shot.width() / 2 - 300, 20, 600, 50));
  };
  const QImage area = overlayTop(QStringLiteral("ctrl+alt+3"), QStringLiteral("hotkeys_area_selection"));
  const QImage text = overlayTop(QStringLiteral("ctrl+alt+5"), QStringLiteral("hotkeys_text_selection"));
  ASSERT_FALSE(area.isNull());
  ASSERT_FALSE(text.isNull());
  EXPECT_NE(area, text);
  // White print of the hint on its dark pill.
  int light = 0;
  for (int y = 0; y < text.height(); ++y)
    for (int x = 0; x < text.width(); ++x) light += qGray(text.pixel(x, y)) > 200 ? 1 : 0;
  EXPECT_GT(light, 200);
}

}  // namespace

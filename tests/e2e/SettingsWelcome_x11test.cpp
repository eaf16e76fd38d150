// The first-run welcome of the built application: resumed after a quit,
// dismissed by its close button.
#include "GlimmoraProcess.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QJsonObject storedDefaults() {
  QFile file(testsupport::sandboxHome() + QStringLiteral("/config/Glimmora/defaults.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

const QString kWelcomeTitle = QStringLiteral("Welcome to Glimmora");

// Presses a key in the welcome window, the way a user at the keyboard would.
void pressInWelcome(const QString &key) {
  const QStringList windows = visibleWindows(kWelcomeTitle);
  ASSERT_EQ(windows.size(), 1);
  pressInWindow(windows[0], key);
}

bool storedStepIs(int step) {
  return testsupport::waitUntil([step] {
    const QJsonObject stored = storedDefaults();
    return stored.contains(QStringLiteral("glimmora.welcomeStep")) &&
           stored.value(QStringLiteral("glimmora.welcomeStep")).toInt() == step;
  });
}

}  // namespace

TEST(SettingsWelcome, QuittingOnTheShortcutsStepResumesThereAtTheNextLaunch) {
  {
    GlimmoraProcess app;
    ASSERT_TRUE(app.waitForService());
    ASSERT_TRUE(testsupport::waitUntil([] { return visibleWindows(kWelcomeTitle).size() == 1; }));
    screenshot(QStringLiteral("welcome-step-1"));
    pressInWelcome(QStringLiteral("Return"));
    ASSERT_TRUE(storedStepIs(1));
    // The test X server lets the screen be captured (read since the window came
    // on screen), so the permissions step lets the user on.
    pressInWelcome(QStringLiteral("Return"));
    ASSERT_TRUE(storedStepIs(2));
    screenshot(QStringLiteral("welcome-step-3"));
    EXPECT_EQ(app.terminate(), 0);
  }
  EXPECT_EQ(storedDefaults().value(QStringLiteral("glimmora.welcomeStep")).toInt(), 2);
  EXPECT_FALSE(storedDefaults().contains(QStringLiteral("glimmora.welcomeDone")));

  GlimmoraProcess again;
  ASSERT_TRUE(again.waitForService());
  ASSERT_TRUE(testsupport::waitUntil([] { return visibleWindows(kWelcomeTitle).size() == 1; }));
  // From the shortcuts step, Return goes on to the last step.
  pressInWelcome(QStringLiteral("Return"));
  EXPECT_TRUE(storedStepIs(3));
  EXPECT_EQ(again.terminate(), 0);
}

TEST(SettingsWelcome, TheCloseButtonDismissesTheWelcomeAndOpensTheLibrary) {
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(testsupport::waitUntil([] { return visibleWindows(kWelcomeTitle).size() == 1; }));
  // The window manager asks the window to close, as its close button does.
  pressInWelcome(QStringLiteral("alt+F4"));
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Glimmora Library")).size() == 1; }));
  EXPECT_TRUE(visibleWindows(kWelcomeTitle).isEmpty());
  // The library may come up before the defaults file is written.
  testsupport::waitUntil([] { return storedDefaults().value(QStringLiteral("glimmora.welcomeDone")) == QJsonValue(true); });
  EXPECT_EQ(storedDefaults().value(QStringLiteral("glimmora.welcomeDone")), QJsonValue(true));
  EXPECT_FALSE(storedDefaults().contains(QStringLiteral("glimmora.welcomeStep")));
  EXPECT_EQ(app.terminate(), 0);
}

// The update controls of the About pane and the welcome's question, over a
// real updater owner that never goes online here.
#include "SettingsTestSupport.h"

#include "platform/PackageInstaller.h"
#include "settings/SettingsAboutPane.h"
#include "settings/SettingsPill.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsToggleRow.h"
#include "settings/WelcomeView.h"
#include "updates/SystemUpdateClock.h"
#include "updates/UpdateApplication.h"
#include "updates/UpdateWindow.h"
#include "updates/UpdaterManager.h"

#include <gtest/gtest.h>

namespace {

using settingstest::TestSettingsContext;

class NoWindow final : public UpdateWindow {
public:
  void present(bool) override {}
  void close() override {}
  [[nodiscard]] bool isOpen() const override { return false; }
  void setOnUserClose(std::function<void()>) override {}
};

class QuietApplication final : public UpdateApplication {
public:
  [[nodiscard]] RelaunchHold relaunchHold() const override { return RelaunchHold::none; }
  void quitAndRelaunch(std::function<void(bool)> answer) override { answer(false); }
  void openPage(const QUrl &) override {}
};

class SettingsUpdatesTest : public testing::Test {
protected:
  // `feed`: an https feed starts the updater; anything else keeps it stopped.
  void makeUpdater(const QString &feed = QStringLiteral("https://updates.example.org/feed.json")) {
    UpdaterConfiguration configuration;
    configuration.feedUrl = QUrl(feed);
    configuration.runningVersion = QStringLiteral("1.0.0");
    updater = std::make_unique<UpdaterManager>(
        configuration, [](UpdateModel &) { return std::make_unique<NoWindow>(); }, application, test.defaults, clock,
        installer);
    updater->start();
    test.context.updater = updater.get();
  }

  TestSettingsContext test;
  QuietApplication application;
  SystemUpdateClock clock;
  PackageInstaller installer{QStringList{QStringLiteral("/bin/false")}};
  std::unique_ptr<UpdaterManager> updater;
};

TEST_F(SettingsUpdatesTest, TheWelcomeAsksAboutAutomaticChecksAndTheAboutPaneReadsTheAnswerBack) {
  makeUpdater();
  EXPECT_TRUE(updater->driver().hasPendingPermission());
  WelcomeView welcome(test.context, 3);
  auto *question = welcome.findChild<SettingsSwitch *>(QStringLiteral("automaticUpdatesSwitch"));
  ASSERT_NE(question, nullptr);
  EXPECT_FALSE(question->isOn());
  question->click();
  EXPECT_EQ(test.defaults.storedBool(QStringLiteral("updateAutomaticChecks")), true);
  EXPECT_FALSE(updater->driver().hasPendingPermission());

  SettingsAboutPane pane(test.context);
  SettingsToggleRow *row = pane.automaticUpdatesRow();
  EXPECT_FALSE(row->isDimmed());
  EXPECT_TRUE(row->control()->isOn());
  EXPECT_TRUE(pane.checkButton()->isEnabled());
  row->control()->click();
  EXPECT_EQ(test.defaults.storedBool(QStringLiteral("updateAutomaticChecks")), false);
  EXPECT_FALSE(question->isOn());
}

TEST_F(SettingsUpdatesTest, AnUpdaterThatDidNotStartDimsTheSwitchAndTheCheck) {
  makeUpdater(QStringLiteral("http://updates.example.org/feed.json"));
  SettingsAboutPane pane(test.context);
  EXPECT_TRUE(pane.automaticUpdatesRow()->isDimmed());
  EXPECT_FALSE(pane.automaticUpdatesRow()->control()->isOn());
  EXPECT_FALSE(pane.checkButton()->isEnabled());
  WelcomeView welcome(test.context, 3);
  EXPECT_EQ(welcome.findChild<SettingsSwitch *>(QStringLiteral("automaticUpdatesSwitch")), nullptr);
}

}  // namespace

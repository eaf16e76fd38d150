// Every pane and every welcome step drawn in the light and the dark
// appearance, with the grounds each must stand on. The pictures are kept
// under the test output ("settings/") to be looked at.
#include "SettingsTestSupport.h"

#include "platform/Appearance.h"
#include "settings/SettingsStyle.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindowController.h"
#include "settings/WelcomeView.h"
#include "settings/WelcomeWindowController.h"
#include "settings/model/SettingsNavigation.h"
#include "settings/model/WelcomeFlow.h"
#include "ui/AppearanceScope.h"
#include "ui/Palette.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

using settingstest::TestSettingsContext;

struct AppearanceRow {
  const char *name;
  bool dark;
};

class SettingsPhotographs : public testing::TestWithParam<AppearanceRow> {
protected:
  SettingsPhotographs() { Appearance::shared().forceReducedMotion(true); }
  ~SettingsPhotographs() override {
    if (QWidget *window = settingsWindow.window()) window->close();
    if (QWidget *window = welcomeWindow.window()) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Appearance::shared().forceReducedMotion(std::nullopt);
  }

  QImage photograph(QWidget *window, const QString &name) {
    AppearanceScope::setForcedDark(window, GetParam().dark);
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    image.save(testsupport::outputDir(QStringLiteral("settings")) + u'/' + name + u'-' +
               QString::fromLatin1(GetParam().name) + QStringLiteral(".png"));
    return image;
  }
  QRgb expected(const DynamicColor &color) { return color.resolve(GetParam().dark).rgb(); }

  TestSettingsContext test;
  SettingsWindowController settingsWindow{test.context};
  WelcomeWindowController welcomeWindow{test.context};
};

TEST_P(SettingsPhotographs, EachPaneStandsOnThePageBesideTheSidebar) {
  test.probe->setGrants({SettingsPermissions::Kind::screenRecording});
  settingsWindow.show(SettingsTab::general);
  QWidget *window = settingsWindow.window();
  SettingsView *view = settingsWindow.view();
  ASSERT_TRUE(testsupport::waitUntil([&] { return view->permissions().isGranted(SettingsPermissions::Kind::screenRecording); }));
  for (SettingsTab tab : enumCases<SettingsTab>()) {
    view->sidebarRow(tab)->click();
    const QImage image = photograph(window, QStringLiteral("settings-") + enumName(tab));
    ASSERT_EQ(image.size(), QSize(900, 720) * image.devicePixelRatio());
    EXPECT_EQ(image.pixel(2, 360), expected(SettingsStyle::sidebarColumn())) << enumName(tab).toStdString();
    EXPECT_EQ(image.pixel(20, 300), expected(SettingsStyle::sidebarPanel())) << enumName(tab).toStdString();
    EXPECT_EQ(image.pixel(SettingsView::kSidebarWidth + 4, 10), expected(Palette::page())) << enumName(tab).toStdString();
    // Beside the pane's groups, inside the scrolled area.
    EXPECT_EQ(image.pixel(SettingsView::kSidebarWidth + 14, 400), expected(Palette::page())) << enumName(tab).toStdString();
  }
}

TEST_P(SettingsPhotographs, TheReadinessCardTurnsFromOrangeToGreen) {
  settingsWindow.show(SettingsTab::general);
  QWidget *window = settingsWindow.window();
  QWidget *card = settingsWindow.view()->readiness();
  ASSERT_TRUE(testsupport::waitUntil([&] { return test.probe->grantReads() > 0; }));
  const auto dotColour = [card] {
    const QImage image = card->grab().toImage();
    return image.pixel(int(16.5 * image.devicePixelRatio()), image.height() / 2);
  };
  photograph(window, QStringLiteral("settings-needs-permission"));
  EXPECT_EQ(dotColour(), expected(Palette::warning()));
  test.probe->setGrants({SettingsPermissions::Kind::screenRecording});
  EXPECT_TRUE(testsupport::waitUntil([&] { return dotColour() == expected(Palette::dot()); },
                                     SettingsPermissions::kPollIntervalMs + 1500));
}

TEST_P(SettingsPhotographs, EachWelcomeStepStandsOnThePanel) {
  test.probe->setGrants({SettingsPermissions::Kind::screenRecording});
  welcomeWindow.show(false, false);
  QWidget *window = welcomeWindow.window();
  WelcomeFlow &flow = welcomeWindow.view()->flow();
  ASSERT_TRUE(testsupport::waitUntil([&] { return flow.screenAllowed(); }));
  for (int step = 0; step < WelcomeFlow::kStepCount; ++step) {
    flow.jumpTo(step);
    const QImage image = photograph(window, QStringLiteral("welcome-%1").arg(step));
    ASSERT_EQ(image.size(), QSize(720, 700) * image.devicePixelRatio());
    EXPECT_EQ(image.pixel(4, 4), expected(Palette::panel())) << step;
    EXPECT_EQ(image.pixel(4, 700 - 40), expected(Palette::panel())) << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Appearances, SettingsPhotographs,
                         testing::Values(AppearanceRow{"light", false}, AppearanceRow{"dark", true}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

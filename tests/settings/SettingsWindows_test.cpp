#include "SettingsTestSupport.h"

#include "capture/CaptureHotkeyPreferences.h"
#include "platform/AppWindowSharing.h"
#include "platform/Appearance.h"
#include "settings/PermissionHelpDialog.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindowController.h"
#include "settings/SettingsWindowPlacement.h"
#include "settings/SettingsKeyCap.h"
#include "settings/WelcomeView.h"
#include "settings/model/AppVersion.h"
#include "settings/WelcomeWindowController.h"
#include "settings/model/SettingsHistory.h"
#include "settings/model/SettingsNavigation.h"
#include "settings/model/WelcomeFlow.h"
#include "settings/model/WelcomeProgress.h"
#include "ui/KitLabel.h"

#include <QAbstractButton>
#include <QCursor>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using settingstest::TestSettingsContext;

class SettingsWindowTest : public testing::Test {
protected:
  SettingsWindowTest() { Appearance::shared().forceReducedMotion(true); }
  ~SettingsWindowTest() override {
    if (QWidget *window = settingsWindow.window()) window->close();
    if (QWidget *window = welcomeWindow.window()) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Appearance::shared().forceReducedMotion(std::nullopt);
  }

  SettingsView *view() { return settingsWindow.view(); }

  TestSettingsContext test;
  SettingsWindowController settingsWindow{test.context};
  WelcomeWindowController welcomeWindow{test.context};
};

TEST_F(SettingsWindowTest, OpensOnTheSelectedTabAtItsDefaultFrame) {
  test.navigation.setSelectedTab(SettingsTab::video);
  settingsWindow.show(std::nullopt);
  QWidget *window = settingsWindow.window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Settings"));
  EXPECT_EQ(window->size(), QSize(900, 720));
  EXPECT_EQ(window->minimumSize(), QSize(700, 480));
  EXPECT_EQ(view()->shownTab(), SettingsTab::video);
  EXPECT_EQ(view()->detailTitle(), QStringLiteral("Recordings"));
  EXPECT_EQ(view()->pane()->objectName(), QStringLiteral("pane.video"));
  EXPECT_EQ(view()->history().entries(), QList<SettingsTab>{SettingsTab::video});
  EXPECT_FALSE(view()->backButton()->isEnabled());
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(window));
  EXPECT_EQ(test.policyEnters, 1);
}

TEST_F(SettingsWindowTest, ShowingAgainSelectsTheTabAsOneVisitAndTakesNoSecondCount) {
  settingsWindow.show(SettingsTab::video);
  QWidget *first = settingsWindow.window();
  settingsWindow.show(SettingsTab::general);
  EXPECT_EQ(settingsWindow.window(), first);
  EXPECT_EQ(view()->shownTab(), SettingsTab::general);
  EXPECT_EQ(view()->history().entries(), (QList<SettingsTab>{SettingsTab::video, SettingsTab::general}));
  EXPECT_TRUE(view()->backButton()->isEnabled());
  EXPECT_EQ(test.policyEnters, 1);
  EXPECT_DOUBLE_EQ(settingsWindow.window()->windowOpacity(), 1.0);

  view()->backButton()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(view()->shownTab(), SettingsTab::video);
}

TEST_F(SettingsWindowTest, SidebarClicksMakeANewPaneEachVisit) {
  settingsWindow.show(SettingsTab::general);
  QPointer<QWidget> general = view()->pane();
  view()->sidebarRow(SettingsTab::about)->click();
  EXPECT_EQ(view()->pane()->objectName(), QStringLiteral("pane.about"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(general.isNull());
  EXPECT_TRUE(view()->sidebarRow(SettingsTab::about)->isChecked());
  EXPECT_FALSE(view()->sidebarRow(SettingsTab::general)->isChecked());
}

TEST_F(SettingsWindowTest, ClosingGivesBackTheCountAndAReopenedWindowKeepsItsFrame) {
  settingsWindow.show(SettingsTab::general);
  QWidget *window = settingsWindow.window();
  window->setGeometry(QRect(40, 30, 760, 600));
  window->close();
  EXPECT_EQ(settingsWindow.window(), nullptr);
  EXPECT_EQ(view(), nullptr);
  EXPECT_EQ(test.policyLeaves, 1);
  const auto stored = test.defaults.object(SettingsWindowController::kFrameKey);
  ASSERT_TRUE(stored && stored->isArray());
  EXPECT_EQ(stored->toArray()[1].toArray(), (QJsonArray{760, 600}));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  settingsWindow.show(SettingsTab::general);
  EXPECT_EQ(settingsWindow.window()->geometry(), QRect(40, 30, 760, 600));
  EXPECT_EQ(test.policyEnters, 2);
  EXPECT_EQ(view()->history().entries().size(), 1);

  // A kept frame that hangs over its screen's edge comes back inside it.
  settingsWindow.window()->setGeometry(QRect(1500, 700, 760, 600));
  settingsWindow.window()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  settingsWindow.show(SettingsTab::general);
  EXPECT_EQ(settingsWindow.window()->geometry(), QRect(1160, 480, 760, 600));
}

// The window calls back into its controller: it cannot outlive it.
TEST_F(SettingsWindowTest, AnOpenWindowGoesWithItsController) {
  QPointer<QWidget> settings;
  QPointer<QWidget> welcome;
  {
    SettingsWindowController settingsOwner(test.context);
    WelcomeWindowController welcomeOwner(test.context);
    settingsOwner.show(SettingsTab::general);
    welcomeOwner.show(true, true);
    settings = settingsOwner.window();
    welcome = welcomeOwner.window();
    ASSERT_TRUE(settings && welcome);
  }
  EXPECT_TRUE(settings.isNull());
  EXPECT_TRUE(welcome.isNull());
  EXPECT_TRUE(test.libraryShows.empty());
}

// The test screens: 1920 × 1080 at the origin, and a small 1024 × 600 to its right.
TEST_F(SettingsWindowTest, OpensCentredOnThePointersScreenAndFitsIt) {
  const QList<QScreen *> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2) << "the tests' two offscreen screens";
  const QRect small = screens[1]->availableGeometry();
  ASSERT_EQ(small, QRect(1920, 0, 1024, 600));

  QCursor::setPos(2300, 300);
  settingsWindow.show(SettingsTab::general);
  QWidget *window = settingsWindow.window();
  EXPECT_TRUE(small.contains(window->geometry())) << "the 900 × 720 window fits the small screen";
  EXPECT_EQ(window->geometry(), QRect(1982, 0, 900, 600));
  EXPECT_LE(window->minimumHeight(), small.height());
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  test.defaults.remove(SettingsWindowController::kFrameKey);

  QCursor::setPos(300, 300);
  settingsWindow.show(SettingsTab::general);
  EXPECT_EQ(settingsWindow.window()->geometry(), QRect(510, 180, 900, 720)) << "centred on the large one";
}

struct PlacementRow {
  const char *name;
  QSize preferred;
  QRect available;
  QRect frame;
};

class SettingsPlacement : public testing::TestWithParam<PlacementRow> {};

TEST_P(SettingsPlacement, CentresInTheFreeAreaAndFitsIt) {
  EXPECT_EQ(SettingsWindowPlacement::centredFrame(GetParam().preferred, GetParam().available), GetParam().frame);
}

const PlacementRow kPlacementRows[] = {
    {"room_to_spare", {900, 720}, QRect(0, 0, 1920, 1080), QRect(510, 180, 900, 720)},
    {"second_screen_to_the_right", {900, 720}, QRect(1920, 0, 1280, 1024), QRect(2110, 152, 900, 720)},
    {"below_a_top_panel", {720, 700}, QRect(0, 28, 1366, 740), QRect(323, 48, 720, 700)},
    {"too_small_a_screen", {900, 720}, QRect(1366, 24, 1024, 576), QRect(1428, 24, 900, 576)},
};
INSTANTIATE_TEST_SUITE_P(Screens, SettingsPlacement, testing::ValuesIn(kPlacementRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SettingsPlacementFit, MovesTheLeastThatBringsAFrameInside) {
  const QRect screen(0, 0, 1280, 800);
  EXPECT_EQ(SettingsWindowPlacement::fittedFrame(QRect(100, 100, 700, 500), screen), QRect(100, 100, 700, 500));
  EXPECT_EQ(SettingsWindowPlacement::fittedFrame(QRect(900, 500, 700, 500), screen), QRect(580, 300, 700, 500));
  EXPECT_EQ(SettingsWindowPlacement::fittedFrame(QRect(-50, -20, 700, 500), screen), QRect(0, 0, 700, 500));
  EXPECT_EQ(SettingsWindowPlacement::fittedFrame(QRect(10, 10, 2000, 900), screen), QRect(0, 0, 1280, 800));
}

TEST_F(SettingsWindowTest, ShowMeHowOpensOneHelpAtATime) {
  QWidget parent;
  PermissionHelpDialog::show(PermissionHelpTopic::camera, &parent);
  PermissionHelpDialog::show(PermissionHelpTopic::microphone, &parent);
  QWidget other;
  PermissionHelpDialog::show(PermissionHelpTopic::screenRecording, &other);
  QList<QMessageBox *> open;
  for (QWidget *window : QApplication::topLevelWidgets())
    if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible()) open.append(box);
  ASSERT_EQ(open.size(), 1);
  EXPECT_EQ(open.first()->windowTitle(), PermissionHelpDialog::title(PermissionHelpTopic::screenRecording));
  EXPECT_EQ(open.first()->text(), PermissionHelpDialog::text(PermissionHelpTopic::screenRecording)) << "the newest topic";
  open.first()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  PermissionHelpDialog::show(PermissionHelpTopic::camera, &parent);
  EXPECT_NE(parent.findChild<QMessageBox *>(QStringLiteral("PermissionHelpDialog")), nullptr) << "a closed one makes way";
}

TEST_F(SettingsWindowTest, PermissionsAreWatchedOnlyWhileTheWindowIsOpen) {
  settingsWindow.show(SettingsTab::general);
  SettingsPermissions &permissions = view()->permissions();
  EXPECT_EQ(permissions.watchers(), 1);
  EXPECT_TRUE(permissions.isPolling());
  settingsWindow.window()->hide();
  EXPECT_EQ(permissions.watchers(), 0);
  EXPECT_FALSE(permissions.isPolling());
}

TEST_F(SettingsWindowTest, TheReadinessCardAsksForTheScreenWhileItIsMissing) {
  settingsWindow.show(SettingsTab::general);
  auto *card = static_cast<QAbstractButton *>(view()->readiness());
  ASSERT_TRUE(testsupport::waitUntil([&] { return test.probe->grantReads() > 0; }));
  EXPECT_EQ(card->accessibleName(), QStringLiteral("Needs a permission, Allow screen recording"));
  card->click();
  ASSERT_TRUE(testsupport::waitUntil([&] { return test.helpShown == QStringList{QStringLiteral("screenRecording")}; }));

  test.probe->setGrants({SettingsPermissions::Kind::screenRecording});
  ASSERT_TRUE(testsupport::waitUntil([&] { return card->accessibleName().startsWith(QStringLiteral("Ready")); },
                                     SettingsPermissions::kPollIntervalMs + 1500));
  EXPECT_EQ(card->accessibleName(), QStringLiteral("Ready to capture, Version ") + AppVersion::current());
  test.helpShown.clear();
  card->click();
  testsupport::waitUntil([] { return false; }, 200);
  EXPECT_TRUE(test.helpShown.isEmpty());
}

// How far to the right anything is painted on a widget's ground.
int paintedExtent(QWidget *widget) {
  const QImage image = widget->grab().toImage();
  const QRgb ground = image.pixel(image.width() - 1, image.height() - 1);
  int extent = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != ground) extent = std::max(extent, x);
  return extent;
}

TEST_F(SettingsWindowTest, ErrorTextsShowTheirCharactersNotMarkup) {
  // A system message is shown as written: markup in it stays visible text.
  SettingsRow marked(QStringLiteral("Row"), nullptr);
  SettingsRow plain(QStringLiteral("Row"), nullptr);
  marked.setError(QStringLiteral("<b>full</b>"));
  plain.setError(QStringLiteral("full"));
  for (SettingsRow *row : {&marked, &plain}) {
    row->resize(600, 80);
    row->show();
  }
  QCoreApplication::processEvents();
  QWidget *markedLine = marked.findChild<QWidget *>(QStringLiteral("error"));
  QWidget *plainLine = plain.findChild<QWidget *>(QStringLiteral("error"));
  EXPECT_GT(paintedExtent(markedLine), paintedExtent(plainLine) * 2);

  QWidget parent;
  PermissionHelpDialog::show(PermissionHelpTopic::camera, &parent);
  auto *box = parent.findChild<QMessageBox *>(QStringLiteral("PermissionHelpDialog"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_TRUE(box->text().contains(QStringLiteral("video")));
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(box));
}

// --- The welcome window

class WelcomeWindowTest : public SettingsWindowTest {
protected:
  QWidget *welcome() { return welcomeWindow.window(); }
  WelcomeView *welcomeView() { return welcomeWindow.view(); }
  void grantScreen() {
    test.probe->setGrants({SettingsPermissions::Kind::screenRecording});
    ASSERT_TRUE(testsupport::waitUntil([&] { return welcomeView()->flow().screenAllowed(); },
                                       SettingsPermissions::kPollIntervalMs + 1500));
  }
  // Keys reach the window's shortcuts only while it is the active window.
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *window = welcome();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key(key), modifiers);
  }
};

TEST_F(WelcomeWindowTest, OpensCentredOnThePointersScreenAndFitsIt) {
  QCursor::setPos(2300, 300);
  welcomeWindow.show(true, false);
  QWidget *window = welcome();
  EXPECT_EQ(window->geometry(), QRect(2072, 0, 720, 600)) << "720 × 700 held to the small screen's 600";
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCursor::setPos(300, 300);
  welcomeWindow.show(true, false);
  EXPECT_EQ(welcome()->geometry(), QRect(600, 190, 720, 700));
}

TEST_F(WelcomeWindowTest, ASecondShowOnlyBringsTheWindowForward) {
  welcomeWindow.show(true, true);
  QWidget *first = welcome();
  welcomeWindow.show(false, false);
  EXPECT_EQ(welcome(), first);
  EXPECT_TRUE(welcomeWindow.opensLibraryOnClose());
  EXPECT_EQ(test.policyEnters, 1);
  EXPECT_EQ(welcome()->size(), QSize(720, 700));
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(welcome()));
}

TEST_F(WelcomeWindowTest, ResumesAtTheStoredStepAndStoresEveryChange) {
  test.defaults.setInteger(WelcomeProgress::kStepKey, 1);
  welcomeWindow.show(true, true);
  EXPECT_EQ(welcomeView()->flow().step(), 1);
  EXPECT_EQ(welcomeView()->counterText(), QStringLiteral("Step 2 of 4"));
  welcomeView()->backButton()->click();
  EXPECT_EQ(test.defaults.integerValue(WelcomeProgress::kStepKey), 0);
  EXPECT_EQ(welcomeView()->counterText(), QStringLiteral("Step 1 of 4"));
  EXPECT_TRUE(welcomeView()->backButton()->isHidden());
}

TEST_F(WelcomeWindowTest, EscapeAtFirstLaunchEndsTheWelcomeAndOpensTheLibrary) {
  test.defaults.setInteger(WelcomeProgress::kStepKey, 1);
  welcomeWindow.show(true, true);
  press(Qt::Key_Escape);
  EXPECT_EQ(welcome(), nullptr);
  EXPECT_EQ(test.defaults.storedBool(WelcomeProgress::kDoneKey), true);
  EXPECT_FALSE(test.defaults.contains(WelcomeProgress::kStepKey));
  ASSERT_EQ(test.libraryShows.size(), 1u);
  EXPECT_EQ(test.libraryShows[0], std::nullopt);
  EXPECT_EQ(test.policyLeaves, 1);
}

TEST_F(WelcomeWindowTest, SeenAgainFromAboutItStartsOverAndOpensTheLibraryOnlyWhenAsked) {
  test.defaults.setBool(WelcomeProgress::kDoneKey, true);
  test.defaults.setInteger(WelcomeProgress::kStepKey, 2);
  welcomeWindow.show(false, false);
  EXPECT_EQ(welcomeView()->flow().step(), 0);
  press(Qt::Key_Return);
  EXPECT_EQ(welcomeView()->flow().step(), 1);
  EXPECT_EQ(test.defaults.integerValue(WelcomeProgress::kStepKey), 2);  // nothing stored once done
  press(Qt::Key_Escape);
  EXPECT_TRUE(test.libraryShows.empty());

  welcomeWindow.show(false, false);
  grantScreen();
  ASSERT_TRUE(welcomeView()->flow().jumpTo(3));
  EXPECT_EQ(welcomeView()->primaryButton()->text(), QStringLiteral("Open the library"));
  welcomeView()->primaryButton()->click();
  EXPECT_EQ(welcome(), nullptr);
  EXPECT_EQ(test.libraryShows.size(), 1u);
}

TEST_F(WelcomeWindowTest, QuittingWithTheWindowOpenKeepsTheStep) {
  welcomeWindow.show(true, true);
  press(Qt::Key_Return);
  // Quitting closes windows without the user asking.
  welcome()->close();
  EXPECT_EQ(test.defaults.integerValue(WelcomeProgress::kStepKey), 1);
  EXPECT_FALSE(test.defaults.contains(WelcomeProgress::kDoneKey));
  EXPECT_TRUE(test.libraryShows.empty());
}

// What one window was shown with does not carry over to the next.
TEST_F(WelcomeWindowTest, ANewWindowOpensTheLibraryOnlyAsItsOwnShowAsks) {
  welcomeWindow.show(true, true);
  welcome()->close();  // quitting: not dismissed
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  welcomeWindow.show(false, false);
  EXPECT_FALSE(welcomeWindow.opensLibraryOnClose());
  press(Qt::Key_Escape);
  EXPECT_TRUE(test.libraryShows.empty()) << "seen again from About";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  welcomeWindow.show(true, true);
  welcome()->close();  // dismissed before, but not this window
  EXPECT_TRUE(test.libraryShows.empty());
  EXPECT_EQ(test.policyEnters, 3);
  EXPECT_EQ(test.policyLeaves, 3);
}

TEST_F(WelcomeWindowTest, TheCloseCommandDismissesTheWelcome) {
  welcomeWindow.show(true, true);
  press(Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(welcome(), nullptr);
  EXPECT_EQ(test.defaults.storedBool(WelcomeProgress::kDoneKey), true);
  EXPECT_EQ(test.libraryShows.size(), 1u);
}

TEST_F(WelcomeWindowTest, WaitingForTheScreenShowsLaterAndIgnoresReturn) {
  test.defaults.setInteger(WelcomeProgress::kStepKey, 1);
  welcomeWindow.show(true, true);
  ASSERT_TRUE(testsupport::waitUntil([&] { return test.probe->grantReads() > 0; }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(welcomeView()->laterButton()->isHidden());
  EXPECT_FALSE(welcomeView()->waitingNote()->isHidden());
  EXPECT_TRUE(welcomeView()->primaryButton()->isHidden());
  EXPECT_FALSE(welcomeView()->stepContent()->findChild<QWidget *>(QStringLiteral("permissionsFootnote"))->isHidden());
  press(Qt::Key_Return);
  EXPECT_EQ(welcomeView()->flow().step(), 1);
  welcomeView()->progressMark(3)->click();
  EXPECT_EQ(welcomeView()->flow().step(), 1);

  grantScreen();
  EXPECT_TRUE(welcomeView()->laterButton()->isHidden());
  EXPECT_EQ(welcomeView()->primaryButton()->text(), QStringLiteral("Continue"));
  EXPECT_TRUE(welcomeView()->stepContent()->findChild<QWidget *>(QStringLiteral("permissionsFootnote"))->isHidden());
  press(Qt::Key_Return);
  EXPECT_EQ(welcomeView()->flow().step(), 2);
}

QStringList shortcutCardNames(QWidget *step) {
  QStringList names;
  for (const QWidget *card : step->findChildren<QWidget *>(QStringLiteral("shortcutCard"))) names << card->accessibleName();
  return names;
}

// Under "The shortcuts work in any app." stand only keys that do: the five
// capture keys and the side panel's. The library's window key is named in
// the text as working in the application's windows.
TEST_F(WelcomeWindowTest, TheShortcutCardsShowTheStoredShortcutsAndTheSidePanels) {
  using Modifiers = HotkeyShortcut::Modifiers;
  CaptureHotkeyPreferences::saveShortcut(HotkeyShortcut{Modifiers{Modifiers::control | Modifiers::shift}, 0},
                                         CaptureHotkeyAction::area, test.defaults);
  test.defaults.setData(CaptureHotkeyPreferences::storageKey(CaptureHotkeyAction::window), "{not json");
  test.defaults.setData(CaptureHotkeyPreferences::storageKey(CaptureHotkeyAction::fullscreen),
                        R"({"modifiers":0,"keyCode":5})");
  test.defaults.setInteger(WelcomeProgress::kStepKey, 2);
  welcomeWindow.show(true, true);
  const auto keys = [](CaptureHotkeyAction action) -> QString {
    return CaptureHotkeyPreferences::defaultShortcut(action).displayText();
  };
  EXPECT_EQ(shortcutCardNames(welcomeView()->stepContent()),
            (QStringList{QStringLiteral("Full screen: ") + keys(CaptureHotkeyAction::fullscreen),
                         QStringLiteral("Window: ") + keys(CaptureHotkeyAction::window),
                         QStringLiteral("Area: Super+Shift+A"),
                         QStringLiteral("Record the screen: ") + keys(CaptureHotkeyAction::screenRecording),
                         QStringLiteral("Capture text: ") + keys(CaptureHotkeyAction::textCapture),
                         QStringLiteral("Side panel: Ctrl+Alt+6")}));
  EXPECT_EQ(WelcomeView::keysOf(CaptureHotkeyPreferences::shortcut(CaptureHotkeyAction::area, test.defaults)),
            (QStringList{QStringLiteral("Super"), QStringLiteral("Shift"), QStringLiteral("A")}));
  // Every card title shows whole, inside the window.
  for (const KitLabel *title : welcomeView()->stepContent()->findChildren<KitLabel *>(QStringLiteral("shortcutTitle"))) {
    EXPECT_GE(title->width(), QFontMetricsF(title->font()).horizontalAdvance(title->text())) << title->text().toStdString();
    EXPECT_LE(title->mapTo(welcomeView()->window(), QPoint(title->width(), 0)).x(), welcomeView()->window()->width());
  }

  // The done step's hint spells the same area shortcut with its key caps.
  grantScreen();
  welcomeView()->flow().jumpTo(3);
  QStringList caps;
  for (const SettingsKeyCap *cap :
       welcomeView()->stepContent()->findChild<QWidget *>(QStringLiteral("firstCaptureHint"))->findChildren<SettingsKeyCap *>())
    caps << cap->label();
  EXPECT_EQ(caps, (QStringList{QStringLiteral("Super"), QStringLiteral("Shift"), QStringLiteral("A")}));
}

TEST_F(WelcomeWindowTest, TheOpenAtLoginSwitchShowsItsFailure) {
  test.launchFailure = QStringLiteral("Read-only file system");
  test.defaults.setInteger(WelcomeProgress::kStepKey, 2);
  welcomeWindow.show(true, true);
  auto *toggle = welcomeView()->stepContent()->findChild<QAbstractButton *>(QStringLiteral("launchAtLoginSwitch"));
  toggle->click();
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_EQ(welcomeView()->launchAtLogin().error(), QStringLiteral("I could not change that: Read-only file system"));
  test.launchFailure.reset();
  toggle->click();
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_TRUE(welcomeView()->launchAtLogin().error().isEmpty());
}

}  // namespace

#include "capture/CaptureHotkeyPreferences.h"
#include "capture/HotkeyManager.h"
#include "capture/Notices.h"

#include "platform/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/FakeGlobalHotkeys.h"
#include "support/FakeNoticeSink.h"
#include "support/TestEnvironment.h"

#include <X11/keysym.h>

#include <QStringList>

#include <gtest/gtest.h>


namespace {

using Modifiers = HotkeyShortcut::Modifiers;

HotkeyShortcut makeHotkeyManagerShortcut(qint64 modifiers, qint64 keyCode) { return HotkeyShortcut{Modifiers{modifiers}, keyCode}; }

using FakeHotkeys = testsupport::FakeGlobalHotkeys;

class Hotkeys : public testing::Test {
protected:
  Hotkeys() : defaults(testsupport::sandboxHome() + QStringLiteral("/") + QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name()) + QStringLiteral(".json")) {
    auto owned = std::make_unique<FakeHotkeys>();
    fake = owned.get();
    manager = std::make_unique<HotkeyManager>(std::move(owned), defaults, notices);
    QObject::connect(manager.get(), &HotkeyManager::actionPressed,
                     [this](CaptureHotkeyAction action) { performed << action; });
  }

  void launch() {
    manager->installEventHandlerIfNeeded();
    manager->reloadHotkeys();
  }

  void store(CaptureHotkeyAction action, const HotkeyShortcut &shortcut) {
    defaults.setData(CaptureHotkeyPreferences::storageKey(action), shortcut.toJson());
  }

  UserDefaults defaults;
  testsupport::FakeNoticeSink notices;
  FakeHotkeys *fake = nullptr;
  std::unique_ptr<HotkeyManager> manager;
  QList<CaptureHotkeyAction> performed;
};

const QString kRefusedTail =
    QStringLiteral(" could not be registered. It may be used by another app. Choose a different shortcut.");
const QString kNoHandler = QStringLiteral("Keyboard shortcuts could not be initialized. Try reopening Glimmora.");

TEST_F(Hotkeys, LaunchRegistersCtrlAltOneToFiveUnderIdsOneToFive) {
  launch();
  EXPECT_EQ(fake->grabbedIds(), (QList<quint32>{1, 2, 3, 4, 5}));
  const QList<quint32> keysyms{XK_1, XK_2, XK_3, XK_4, XK_5};
  for (quint32 id = 1; id <= 5; ++id) {
    ASSERT_TRUE(fake->grabOf(id));
    EXPECT_EQ(fake->grabOf(id)->keysym, keysyms[qsizetype(id - 1)]);
    EXPECT_EQ(fake->grabOf(id)->modifiers, Qt::ControlModifier | Qt::AltModifier);
  }
  EXPECT_TRUE(manager->registrationErrors().empty());
  for (CaptureHotkeyAction action : kAllCaptureHotkeyActions) EXPECT_TRUE(manager->isRegistered(action));
}

TEST_F(Hotkeys, PressesRunTheirActionAndOtherIdentifiersNothing) {
  launch();
  for (quint32 id : {0u, 3u, 6u, 1u, 5u, 4u, 2u, 0xffffffffu}) fake->press(id);
  EXPECT_EQ(performed, (QList<CaptureHotkeyAction>{CaptureHotkeyAction::area, CaptureHotkeyAction::fullscreen,
                                                   CaptureHotkeyAction::textCapture,
                                                   CaptureHotkeyAction::screenRecording, CaptureHotkeyAction::window}));
}

TEST_F(Hotkeys, ADuplicateIsSkippedWithAConsoleLineAndNoError) {
  store(CaptureHotkeyAction::window, makeHotkeyManagerShortcut(3, 18));
  testsupport::LogCapture log;
  launch();
  EXPECT_EQ(log.count(QStringLiteral("glimmora.capture"), QStringLiteral("Skipping duplicate hotkey for Window: Ctrl+Alt+1")), 1);
  EXPECT_EQ(fake->grabbedIds(), (QList<quint32>{1, 3, 4, 5}));
  EXPECT_FALSE(manager->isRegistered(CaptureHotkeyAction::window));
  EXPECT_TRUE(manager->registrationErrors().empty());
}

TEST_F(Hotkeys, ARefusedCombinationFailsForItsActionOnly) {
  fake->refuse(XK_3, Qt::ControlModifier | Qt::AltModifier);
  QObject context;
  int changes = 0;
  QObject::connect(manager.get(), &HotkeyManager::registrationErrorsChanged, &context, [&] { ++changes; });
  launch();
  const std::map<CaptureHotkeyAction, QString> expected{{CaptureHotkeyAction::area, QStringLiteral("Ctrl+Alt+3") + kRefusedTail}};
  EXPECT_EQ(manager->registrationErrors(), expected);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(fake->grabbedIds(), (QList<quint32>{1, 2, 4, 5}));
}

TEST_F(Hotkeys, ADuplicateOfAFailedRegistrationIsStillSkipped) {
  fake->refuse(XK_1, Qt::ControlModifier | Qt::AltModifier);
  store(CaptureHotkeyAction::textCapture, makeHotkeyManagerShortcut(3, 18));
  launch();
  EXPECT_EQ(manager->registrationErrors().size(), 1u);
  EXPECT_TRUE(manager->registrationErrors().count(CaptureHotkeyAction::fullscreen));
  EXPECT_FALSE(manager->isRegistered(CaptureHotkeyAction::textCapture));
}

TEST_F(Hotkeys, WithoutAHandlerEveryActionGetsTheInitialisationText) {
  fake->installStatus = GlobalHotkeys::kNoDisplay;
  testsupport::LogCapture log;
  launch();
  // The console line, then the failure told once through the notices.
  ASSERT_EQ(log.messages().size(), 1);
  EXPECT_EQ(log.messages()[0].category, QStringLiteral("glimmora.capture"));
  EXPECT_EQ(log.messages()[0].text, QStringLiteral("Failed to install hotkey handler, status=-1"));
  ASSERT_EQ(notices.shown.size(), 1);
  EXPECT_EQ(notices.shown[0].title, kNoHandler);
  EXPECT_FALSE(manager->isEventHandlerInstalled());
  ASSERT_EQ(manager->registrationErrors().size(), 5u);
  for (const auto &[action, text] : manager->registrationErrors()) EXPECT_EQ(text, kNoHandler);
  EXPECT_TRUE(fake->grabs.empty());

  // The next installation tries again.
  fake->installStatus = 0;
  manager->installEventHandlerIfNeeded();
  manager->installEventHandlerIfNeeded();
  EXPECT_TRUE(manager->isEventHandlerInstalled());
  EXPECT_EQ(fake->log.count(QStringLiteral("install")), 2);
}

TEST_F(Hotkeys, ReloadReleasesEverythingFirst) {
  launch();
  store(CaptureHotkeyAction::area, makeHotkeyManagerShortcut(9, 0));
  fake->log.clear();
  manager->reloadHotkeys();
  EXPECT_EQ(fake->log.mid(0, 5), (QStringList{QStringLiteral("release 1"), QStringLiteral("release 2"),
                                              QStringLiteral("release 3"), QStringLiteral("release 4"),
                                              QStringLiteral("release 5")}));
  ASSERT_TRUE(fake->grabOf(3));
  EXPECT_EQ(fake->grabOf(3)->keysym, quint32(XK_a));
  EXPECT_EQ(fake->grabOf(3)->modifiers, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(fake->grabs.size(), 5u);
}

TEST_F(Hotkeys, StoredCodesThatCannotBeGrabbedFailOnlyTheirAction) {
  store(CaptureHotkeyAction::window, makeHotkeyManagerShortcut(2, 1LL << 40));
  store(CaptureHotkeyAction::area, makeHotkeyManagerShortcut(2, 10));
  store(CaptureHotkeyAction::textCapture, makeHotkeyManagerShortcut(2, -4));
  launch();
  EXPECT_EQ(manager->registrationErrors().at(CaptureHotkeyAction::window),
            QStringLiteral("Alt+Key 1099511627776") + kRefusedTail);
  EXPECT_EQ(manager->registrationErrors().at(CaptureHotkeyAction::area), QStringLiteral("Alt+Key 10") + kRefusedTail);
  EXPECT_EQ(manager->registrationErrors().at(CaptureHotkeyAction::textCapture), QStringLiteral("Alt+Key -4") + kRefusedTail);
  EXPECT_EQ(fake->grabbedIds(), (QList<quint32>{1, 4}));
}

TEST_F(Hotkeys, SettingTheCurrentRegisteredShortcutDoesNothing) {
  launch();
  fake->log.clear();
  EXPECT_TRUE(manager->setShortcut(makeHotkeyManagerShortcut(3, 19), CaptureHotkeyAction::window).ok());
  EXPECT_TRUE(fake->log.isEmpty());
  EXPECT_FALSE(defaults.contains(QStringLiteral("captureHotkey.window")));
}

TEST_F(Hotkeys, SettingANewShortcutRegistersItBeforeReleasingTheOld) {
  launch();
  fake->log.clear();
  EXPECT_TRUE(manager->setShortcut(makeHotkeyManagerShortcut(9, 0), CaptureHotkeyAction::window).ok());
  EXPECT_EQ(fake->log, (QStringList{QStringLiteral("grab 61 2"), QStringLiteral("release 2")}));
  EXPECT_EQ(defaults.data(QStringLiteral("captureHotkey.window")), QByteArray(R"({"modifiers":9,"keyCode":0})"));
  fake->press(2);
  EXPECT_EQ(performed, QList<CaptureHotkeyAction>{CaptureHotkeyAction::window});

  // Back to the default removes the stored key.
  EXPECT_TRUE(manager->setShortcut(makeHotkeyManagerShortcut(3, 19), CaptureHotkeyAction::window).ok());
  EXPECT_FALSE(defaults.contains(QStringLiteral("captureHotkey.window")));
  EXPECT_EQ(fake->grabOf(2)->keysym, quint32(XK_2));
}

TEST_F(Hotkeys, ARefusedChangeKeepsEverythingAsItWas) {
  store(CaptureHotkeyAction::fullscreen, makeHotkeyManagerShortcut(1, 1));
  fake->refuse(XK_2, Qt::ControlModifier | Qt::AltModifier);
  launch();
  const auto errorsBefore = manager->registrationErrors();
  fake->refuse(XK_9, Qt::AltModifier | Qt::ShiftModifier);

  const auto error = manager->setShortcut(makeHotkeyManagerShortcut(10, 25), CaptureHotkeyAction::fullscreen);
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(error.error().kind<GlobalHotkeys::Refusal>(), GlobalHotkeys::Refusal::accessDenied);
  EXPECT_EQ(error.errorMessage(), QStringLiteral("Alt+Shift+9") + kRefusedTail);
  EXPECT_EQ(defaults.data(QStringLiteral("captureHotkey.fullscreen")), makeHotkeyManagerShortcut(1, 1).toJson());
  EXPECT_EQ(manager->registrationErrors(), errorsBefore);
  fake->press(1);
  EXPECT_EQ(performed, QList<CaptureHotkeyAction>{CaptureHotkeyAction::fullscreen});
  EXPECT_EQ(fake->grabOf(1)->keysym, quint32(XK_s));
}

TEST_F(Hotkeys, RetryingAFailedCombinationClearsItsErrorOnSuccess) {
  fake->refuse(XK_2, Qt::ControlModifier | Qt::AltModifier);
  launch();
  ASSERT_TRUE(manager->registrationErrors().count(CaptureHotkeyAction::window));
  fake->refused.clear();
  EXPECT_TRUE(manager->setShortcut(makeHotkeyManagerShortcut(3, 19), CaptureHotkeyAction::window).ok());
  EXPECT_TRUE(manager->registrationErrors().empty());
  EXPECT_TRUE(manager->isRegistered(CaptureHotkeyAction::window));
}

TEST_F(Hotkeys, SettingAShortcutInstallsTheHandlerFirst) {
  EXPECT_TRUE(manager->setShortcut(makeHotkeyManagerShortcut(2, 0), CaptureHotkeyAction::area).ok());
  EXPECT_TRUE(manager->isEventHandlerInstalled());

  fake->installStatus = 7;
  auto owned = std::make_unique<FakeHotkeys>();
  owned->installStatus = 7;
  HotkeyManager broken(std::move(owned), defaults, notices);
  const auto error = broken.setShortcut(makeHotkeyManagerShortcut(2, 1), CaptureHotkeyAction::area);
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(error.error(), Failure(HotkeyManager::FailureKind::noHandler, kNoHandler));
  EXPECT_EQ(defaults.data(QStringLiteral("captureHotkey.area")), makeHotkeyManagerShortcut(2, 0).toJson());
}

}  // namespace

TEST_F(Hotkeys, AFailedRegistrationIsToldOnceThroughTheNotices) {
  QList<Notice> &told = notices.shown;
  fake->refuse(XK_2, Qt::ControlModifier | Qt::AltModifier);
  launch();
  manager->reloadHotkeys();
  ASSERT_EQ(told.size(), 1);
  EXPECT_EQ(told[0].kind, NoticeKind::warning);
  EXPECT_EQ(told[0].title, QStringLiteral("Ctrl+Alt+2") + kRefusedTail);
  EXPECT_EQ(told[0].detail, QStringLiteral("Window"));

  // A refused change is told too, once; a working one tells nothing.
  fake->refuse(XK_9, Qt::AltModifier);
  EXPECT_FALSE(manager->setShortcut(makeHotkeyManagerShortcut(2, 25), CaptureHotkeyAction::area).ok());
  EXPECT_FALSE(manager->setShortcut(makeHotkeyManagerShortcut(2, 25), CaptureHotkeyAction::area).ok());
  EXPECT_TRUE(manager->setShortcut(makeHotkeyManagerShortcut(2, 0), CaptureHotkeyAction::area).ok());
  ASSERT_EQ(told.size(), 2);
  EXPECT_EQ(told[1].title, QStringLiteral("Alt+9") + kRefusedTail);
}

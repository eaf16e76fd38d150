// The hot-key manager over the real X11 hot keys, pressed with xdotool.
#include "capture/CaptureHotkeyPreferences.h"
#include "capture/HotkeyManager.h"

#include "platform/UserDefaults.h"
#include "support/FakeNoticeSink.h"
#include "support/TestEnvironment.h"
#include "support/X11OtherClient.h"

#include <QProcess>

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace {

void key(const QString &combination) {
  QProcess process;
  process.start(QStringLiteral("xdotool"), {QStringLiteral("key"), combination});
  ASSERT_TRUE(process.waitForFinished(10000));
  ASSERT_EQ(process.exitCode(), 0);
}

class X11HotkeyManager : public testing::Test {
protected:
  X11HotkeyManager()
      : defaults(testsupport::sandboxHome() + QStringLiteral("/") +
                 QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name())),
        manager(makeGlobalHotkeys(), defaults, notices) {
    QObject::connect(&manager, &HotkeyManager::actionPressed,
                     [this](CaptureHotkeyAction action) { performed << action; });
  }

  void launch() {
    manager.installEventHandlerIfNeeded();
    manager.reloadHotkeys();
  }

  UserDefaults defaults;
  testsupport::FakeNoticeSink notices;
  HotkeyManager manager;
  QList<CaptureHotkeyAction> performed;
};

TEST_F(X11HotkeyManager, CtrlAltOneToFiveRunTheirActions) {
  launch();
  EXPECT_TRUE(manager.registrationErrors().empty());
  for (const char *combination : {"ctrl+alt+1", "ctrl+alt+2", "ctrl+alt+3", "ctrl+alt+4", "ctrl+alt+5"}) key(QString::fromLatin1(combination));
  ASSERT_TRUE(testsupport::waitUntil([&] { return performed.size() == 5; }));
  EXPECT_EQ(performed, QList<CaptureHotkeyAction>(kAllCaptureHotkeyActions.begin(), kAllCaptureHotkeyActions.end()));
  // Alt with a digit stays with the focused application: nobody holds it.
  testsupport::X11OtherClient other;
  for (const quint32 digit : {XK_1, XK_2, XK_3, XK_4, XK_5}) EXPECT_TRUE(other.grab(digit, XCB_MOD_MASK_1)) << digit;
}

TEST_F(X11HotkeyManager, AKeyAnotherClientHoldsFailsThatActionOnly) {
  testsupport::X11OtherClient other;
  ASSERT_TRUE(other.grab(XK_2, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
  launch();
  const std::map<CaptureHotkeyAction, QString> expected{
      {CaptureHotkeyAction::window,
       QStringLiteral("Ctrl+Alt+2 could not be registered. It may be used by another app. Choose a different shortcut.")}};
  EXPECT_EQ(manager.registrationErrors(), expected);

  key(QStringLiteral("ctrl+alt+1"));
  key(QStringLiteral("ctrl+alt+3"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return performed.size() == 2; }));
  EXPECT_EQ(performed, (QList<CaptureHotkeyAction>{CaptureHotkeyAction::fullscreen, CaptureHotkeyAction::area}));
}

TEST_F(X11HotkeyManager, AChangedShortcutFiresAndTheOldOneIsFree) {
  launch();
  const HotkeyShortcut shiftCommandA{HotkeyShortcut::Modifiers{9}, 0};
  ASSERT_TRUE(manager.setShortcut(shiftCommandA, CaptureHotkeyAction::area).ok());
  key(QStringLiteral("ctrl+shift+a"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return performed.size() == 1; }));
  EXPECT_EQ(performed.first(), CaptureHotkeyAction::area);
  testsupport::X11OtherClient other;
  EXPECT_TRUE(other.grab(XK_3, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
  EXPECT_EQ(CaptureHotkeyPreferences::shortcut(CaptureHotkeyAction::area, defaults), shiftCommandA);
}

TEST_F(X11HotkeyManager, AChangeToAHeldKeyKeepsTheOldShortcutWorking) {
  launch();
  testsupport::X11OtherClient other;
  ASSERT_TRUE(other.grab(XK_F5, XCB_MOD_MASK_CONTROL));
  const auto error = manager.setShortcut(HotkeyShortcut{HotkeyShortcut::Modifiers{1}, 96}, CaptureHotkeyAction::textCapture);
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(error.errorMessage(),
            QStringLiteral("Ctrl+F5 could not be registered. It may be used by another app. Choose a different shortcut."));
  key(QStringLiteral("ctrl+alt+5"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return performed.size() == 1; }));
  EXPECT_EQ(performed.first(), CaptureHotkeyAction::textCapture);
}

}  // namespace

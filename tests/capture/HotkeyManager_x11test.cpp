// The hot-key manager over the real X11 hot keys, pressed with xdotool.
#include "capture/CaptureHotkeyPreferences.h"
#include "capture/HotkeyManager.h"

#include "platform/UserDefaults.h"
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
        manager(makeGlobalHotkeys(), defaults) {
    manager.performAction = [this](CaptureHotkeyAction action) { performed << action; };
  }

  void launch() {
    manager.installEventHandlerIfNeeded();
    manager.reloadHotkeys();
  }

  UserDefaults defaults;
  HotkeyManager manager;
  QList<CaptureHotkeyAction> performed;
};

TEST_F(X11HotkeyManager, AltOneToFiveRunTheirActions) {
  launch();
  EXPECT_TRUE(manager.registrationErrors().empty());
  for (const char *combination : {"alt+1", "alt+2", "alt+3", "alt+4", "alt+5"}) key(QString::fromLatin1(combination));
  ASSERT_TRUE(testsupport::waitUntil([&] { return performed.size() == 5; }));
  EXPECT_EQ(performed, QList<CaptureHotkeyAction>(kAllCaptureHotkeyActions.begin(), kAllCaptureHotkeyActions.end()));
}

TEST_F(X11HotkeyManager, AKeyAnotherClientHoldsFailsThatActionOnly) {
  testsupport::X11OtherClient other;
  ASSERT_TRUE(other.grab(XK_2, XCB_MOD_MASK_1));
  launch();
  const std::map<CaptureHotkeyAction, QString> expected{
      {CaptureHotkeyAction::window,
       QStringLiteral("⌥ 2 could not be registered. It may be used by another app. Choose a different shortcut.")}};
  EXPECT_EQ(manager.registrationErrors(), expected);

  key(QStringLiteral("alt+1"));
  key(QStringLiteral("alt+3"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return performed.size() == 2; }));
  EXPECT_EQ(performed, (QList<CaptureHotkeyAction>{CaptureHotkeyAction::fullscreen, CaptureHotkeyAction::area}));
}

TEST_F(X11HotkeyManager, AChangedShortcutFiresAndTheOldOneIsFree) {
  launch();
  const HotkeyShortcut shiftCommandA{HotkeyShortcut::Modifiers{9}, 0};
  ASSERT_EQ(manager.setShortcut(shiftCommandA, CaptureHotkeyAction::area), std::nullopt);
  key(QStringLiteral("ctrl+shift+a"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return performed.size() == 1; }));
  EXPECT_EQ(performed.first(), CaptureHotkeyAction::area);
  testsupport::X11OtherClient other;
  EXPECT_TRUE(other.grab(XK_3, XCB_MOD_MASK_1));
  EXPECT_EQ(CaptureHotkeyPreferences::shortcut(CaptureHotkeyAction::area, defaults), shiftCommandA);
}

TEST_F(X11HotkeyManager, AChangeToAHeldKeyKeepsTheOldShortcutWorking) {
  launch();
  testsupport::X11OtherClient other;
  ASSERT_TRUE(other.grab(XK_F5, XCB_MOD_MASK_CONTROL));
  const auto error = manager.setShortcut(HotkeyShortcut{HotkeyShortcut::Modifiers{1}, 96}, CaptureHotkeyAction::textCapture);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->localizedDescription,
            QStringLiteral("⌘ F5 could not be registered. It may be used by another app. Choose a different shortcut."));
  key(QStringLiteral("alt+5"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return performed.size() == 1; }));
  EXPECT_EQ(performed.first(), CaptureHotkeyAction::textCapture);
}

}  // namespace

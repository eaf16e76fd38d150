// The X11 hot keys against the test X server, pressed with xdotool.
#include "platform/GlobalHotkeys.h"

#include "support/TestEnvironment.h"
#include "support/X11OtherClient.h"

#include <QProcess>
#include <QSignalSpy>

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace {

void xdotool(const QStringList &arguments) {
  QProcess process;
  process.start(QStringLiteral("xdotool"), arguments);
  ASSERT_TRUE(process.waitForFinished(10000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

void key(const QString &combination) { xdotool({QStringLiteral("key"), combination}); }

using OtherClient = testsupport::X11OtherClient;

class X11Hotkeys : public testing::Test {
protected:
  void SetUp() override {
    hotkeys = makeGlobalHotkeys();
    ASSERT_EQ(hotkeys->install(), 0);
  }

  GlobalHotkeys::Handle grab(quint32 keysym, Qt::KeyboardModifiers modifiers, quint32 id) {
    const auto result = hotkeys->grab(keysym, modifiers, id);
    EXPECT_TRUE(result.ok()) << result.errorMessage().toStdString();
    return result.valueOr(0);
  }

  std::unique_ptr<GlobalHotkeys> hotkeys;
};

TEST_F(X11Hotkeys, APressReportsTheGrabsIdentifier) {
  EXPECT_TRUE(hotkeys->isInstalled());
  grab(XK_1, Qt::AltModifier, 1);
  grab(XK_a, Qt::ControlModifier | Qt::ShiftModifier, 7);
  QSignalSpy spy(hotkeys.get(), &GlobalHotkeys::pressed);
  key(QStringLiteral("alt+1"));
  key(QStringLiteral("ctrl+shift+a"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return spy.size() == 2; }));
  EXPECT_EQ(spy.at(0).at(0).toUInt(), 1u);
  EXPECT_EQ(spy.at(1).at(0).toUInt(), 7u);

  // Other modifiers make another combination.
  key(QStringLiteral("ctrl+alt+1"));
  key(QStringLiteral("1"));
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_EQ(spy.size(), 2);
}

TEST_F(X11Hotkeys, CapsLockAndNumLockDoNotMatter) {
  grab(XK_5, Qt::AltModifier, 5);
  QSignalSpy spy(hotkeys.get(), &GlobalHotkeys::pressed);
  key(QStringLiteral("Caps_Lock"));
  key(QStringLiteral("alt+5"));
  key(QStringLiteral("Num_Lock"));
  key(QStringLiteral("alt+5"));
  key(QStringLiteral("Caps_Lock"));
  key(QStringLiteral("alt+5"));
  key(QStringLiteral("Num_Lock"));
  EXPECT_TRUE(testsupport::waitUntil([&] { return spy.size() == 3; }));
}

TEST_F(X11Hotkeys, ACombinationAnotherClientHoldsIsRefusedAndNothingStaysGrabbed) {
  OtherClient other;
  ASSERT_TRUE(other.grab(XK_F5, XCB_MOD_MASK_CONTROL));
  const auto result = hotkeys->grab(XK_F5, Qt::ControlModifier, 3);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind<GlobalHotkeys::Refusal>(), GlobalHotkeys::Refusal::accessDenied);

  // The Caps Lock variant that was granted before the refusal was given back.
  OtherClient third;
  EXPECT_TRUE(third.grab(XK_F5, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_LOCK));
}

TEST_F(X11Hotkeys, OurGrabsKeepOtherClientsOut) {
  const GlobalHotkeys::Handle handle = grab(XK_2, Qt::AltModifier, 2);
  OtherClient other;
  EXPECT_FALSE(other.grab(XK_2, XCB_MOD_MASK_1));
  EXPECT_FALSE(other.grab(XK_2, XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK));
  hotkeys->release(handle);
  EXPECT_TRUE(other.grab(XK_2, XCB_MOD_MASK_1));
}

TEST_F(X11Hotkeys, ACombinationIsHeldOnceInTheProcess) {
  const GlobalHotkeys::Handle first = grab(XK_3, Qt::MetaModifier, 3);
  auto second = makeGlobalHotkeys();
  const auto refused = second->grab(XK_3, Qt::MetaModifier, 4);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind<GlobalHotkeys::Refusal>(), GlobalHotkeys::Refusal::accessDenied);
  hotkeys->release(first);
  EXPECT_TRUE(second->grab(XK_3, Qt::MetaModifier, 4).ok());
}

TEST_F(X11Hotkeys, AReleasedGrabNoLongerReports) {
  const GlobalHotkeys::Handle handle = grab(XK_4, Qt::AltModifier, 4);
  grab(XK_6, Qt::AltModifier, 6);
  QSignalSpy spy(hotkeys.get(), &GlobalHotkeys::pressed);
  hotkeys->release(handle);
  hotkeys->release(handle);
  key(QStringLiteral("alt+4"));
  key(QStringLiteral("alt+6"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return spy.size() == 1; }));
  EXPECT_EQ(spy.at(0).at(0).toUInt(), 6u);
}

TEST_F(X11Hotkeys, AKeysymNoKeyGivesIsRefused) {
  const auto result = hotkeys->grab(XK_hebrew_aleph, Qt::AltModifier, 1);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind<GlobalHotkeys::Refusal>(), GlobalHotkeys::Refusal::keyNotOnKeyboard);
}

TEST_F(X11Hotkeys, TheBaseKeysymIgnoresShift) {
  OtherClient other;
  const xcb_keycode_t keyOfExclam = other.keycodeOf(XK_exclam);
  ASSERT_NE(keyOfExclam, 0);
  EXPECT_EQ(GlobalHotkeys::baseKeysym(keyOfExclam), quint32(XK_1));
  EXPECT_EQ(GlobalHotkeys::baseKeysym(other.keycodeOf(XK_A)), quint32(XK_a));
  EXPECT_EQ(GlobalHotkeys::baseKeysym(0), std::nullopt);
  EXPECT_EQ(GlobalHotkeys::baseKeysym(100000), std::nullopt);
}

}  // namespace

#include "MascotWorld.h"

#include "capture/HotkeyKeyCodes.h"
#include "mascot/widgets/PoboHost.h"

#include "support/FakeGlobalHotkeys.h"

namespace {

class PoboHostTest : public MascotWorld {
protected:
  PoboHostTest() {
    auto owned = std::make_unique<testsupport::FakeGlobalHotkeys>();
    hotkeys = owned.get();
    host = std::make_unique<PoboHost>(std::move(owned), *store);
    host->onSync = [this] { ++syncs; };
  }

  testsupport::FakeGlobalHotkeys *hotkeys;
  std::unique_ptr<PoboHost> host;
  int syncs = 0;
};

TEST_F(PoboHostTest, StartsOnceWithOneHotKey) {
  host->start();
  host->start();
  EXPECT_EQ(syncs, 1);
  EXPECT_EQ(hotkeys->grabbedIds(), QList<quint32>{6});
  const auto grab = hotkeys->grabOf(6);
  ASSERT_TRUE(grab);
  EXPECT_EQ(grab->modifiers, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(grab->keysym, *HotkeyKeyCodes::keysym(22));
  EXPECT_EQ(hotkeys->log.count(QStringLiteral("install")), 1);
}

TEST_F(PoboHostTest, HotKeyFollowsTheSideTabSetting) {
  host->start();
  store->setBool(PoboPreferences::kSideTab, false);
  EXPECT_TRUE(hotkeys->grabbedIds().isEmpty());
  EXPECT_FALSE(host->hotKeyRegistered());
  store->setBool(PoboPreferences::kSideTab, true);
  EXPECT_EQ(hotkeys->grabbedIds(), QList<quint32>{6});
}

TEST_F(PoboHostTest, OnlyWatchedSettingsResynchronise) {
  host->start();
  const int before = syncs;
  store->setDouble(PoboPreferences::kX, 0.3);
  store->setBool(QStringLiteral("playSounds"), false);
  EXPECT_EQ(syncs, before);
  store->setBool(PoboPreferences::kEnabled, false);
  EXPECT_EQ(syncs, before + 1);
  store->setBool(PoboPreferences::kEnabled, false);
  EXPECT_EQ(syncs, before + 1) << "the same value again changes nothing";
}

TEST_F(PoboHostTest, ATakenCombinationFailsSilentlyAndTheMenuStillOpens) {
  hotkeys->refuse(*HotkeyKeyCodes::keysym(22), Qt::ControlModifier | Qt::AltModifier);
  host->onSync = [] {
    PoboSideTab::sync();
    PoboPet::sync();
  };
  store->setBool(PoboPreferences::kEnabled, false);
  host->start();
  EXPECT_FALSE(host->hotKeyRegistered());
  store->setBool(PoboPreferences::kSideTab, false);
  host->openPanel();
  EXPECT_TRUE(store->boolValue(PoboPreferences::kSideTab)) << "opening the panel turns the side tab on";
  ASSERT_NE(PoboSideTab::current(), nullptr);
  EXPECT_EQ(PoboSideTab::current()->model().phase(), PoboSideTabPhase::open);
}

TEST_F(PoboHostTest, ThePanelKeyOpensThePanelAndOtherKeysPass) {
  host->onSync = [] {
    PoboSideTab::sync();
    PoboPet::sync();
  };
  store->setBool(PoboPreferences::kEnabled, false);
  host->start();
  ASSERT_NE(PoboSideTab::current(), nullptr);
  hotkeys->press(1);
  pass(100);
  EXPECT_EQ(PoboSideTab::current()->model().phase(), PoboSideTabPhase::rest);
  hotkeys->press(6);
  ASSERT_TRUE(testsupport::waitUntil([] { return PoboSideTab::current()->model().phase() == PoboSideTabPhase::open; }, 1000));
  EXPECT_EQ(PoboSideTab::current()->model().focusSearch(), 1);
}

}  // namespace

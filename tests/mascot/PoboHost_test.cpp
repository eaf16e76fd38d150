#include "MascotWorld.h"

#include "capture/HotkeyKeyCodes.h"
#include "capture/Notices.h"
#include "mascot/NoticePillModel.h"
#include "mascot/widgets/NoticePill.h"
#include "mascot/widgets/PoboHost.h"

#include <QSignalSpy>

namespace {

class PoboHostTest : public MascotWorld {
protected:
  PoboHostTest() : syncs(host.get(), &PoboHost::synchronised) {}

  QSignalSpy syncs;
};

TEST_F(PoboHostTest, StartsOnceWithOneHotKey) {
  host->start();
  host->start();
  EXPECT_EQ(syncs.count(), 1);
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
  const qsizetype before = syncs.count();
  store->setDouble(PoboPreferences::kX, 0.3);
  store->setBool(QStringLiteral("playSounds"), false);
  EXPECT_EQ(syncs.count(), before);
  store->setBool(PoboPreferences::kEnabled, false);
  EXPECT_EQ(syncs.count(), before + 1);
  store->setBool(PoboPreferences::kEnabled, false);
  EXPECT_EQ(syncs.count(), before + 1) << "the same value again changes nothing";
}

TEST_F(PoboHostTest, ATakenCombinationFailsSilentlyAndTheMenuStillOpens) {
  hotkeys->refuse(*HotkeyKeyCodes::keysym(22), Qt::ControlModifier | Qt::AltModifier);
  store->setBool(PoboPreferences::kEnabled, false);
  host->start();
  EXPECT_FALSE(host->hotKeyRegistered());
  store->setBool(PoboPreferences::kSideTab, false);
  host->openPanel();
  EXPECT_TRUE(store->boolValue(PoboPreferences::kSideTab)) << "opening the panel turns the side tab on";
  ASSERT_NE(host->sideTab(), nullptr);
  EXPECT_EQ(host->sideTab()->model().phase(), PoboSideTabPhase::open);
}

TEST_F(PoboHostTest, ThePanelKeyOpensThePanelAndOtherKeysPass) {
  store->setBool(PoboPreferences::kEnabled, false);
  host->start();
  ASSERT_NE(host->sideTab(), nullptr);
  hotkeys->press(1);
  pass(100);
  EXPECT_EQ(host->sideTab()->model().phase(), PoboSideTabPhase::rest);
  hotkeys->press(6);
  ASSERT_TRUE(testsupport::waitUntil([this] { return host->sideTab()->model().phase() == PoboSideTabPhase::open; }, 1000));
  EXPECT_EQ(host->sideTab()->model().focusSearch(), 1);
}

TEST_F(PoboHostTest, BringsThePetAndTheTabInLineWithTheSettings) {
  store->setBool(PoboPreferences::kEnabled, true);
  store->setBool(PoboPreferences::kSideTab, false);
  host->start();
  ASSERT_NE(host->pet(), nullptr);
  EXPECT_EQ(host->sideTab(), nullptr);
  QPointer<PoboPet> first = host->pet();
  store->setBool(PoboPreferences::kSideTab, true);
  ASSERT_NE(host->sideTab(), nullptr);
  EXPECT_EQ(host->pet(), first) << "a change of another setting keeps the same pet";
  EXPECT_TRUE(host->sideTab()->model().poboOn());
  store->setBool(PoboPreferences::kEnabled, false);
  EXPECT_EQ(host->pet(), nullptr);
  EXPECT_FALSE(host->sideTab()->model().poboOn()) << "the tab hears that the pet went";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull()) << "the ended pet deletes itself";
}

// The application's notices, handed to the started host, reach the mascot's pill.
TEST_F(PoboHostTest, SpeaksTheApplicationsNoticesWhileItLives) {
  store->setBool(PoboPreferences::kEnabled, false);
  host->start();
  NoticeSink &notices = *host;
  notices.show(Notice{.kind = NoticeKind::error, .title = QStringLiteral("Could not save.")});
  EXPECT_EQ(host->noticePill().model().title(), QStringLiteral("Could not save."));
}

}  // namespace

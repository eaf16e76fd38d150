#include "settings/model/SettingsHistory.h"
#include "settings/model/SettingsNavigation.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Tab = SettingsTab;

// The settings view's history over a navigation of its own, after the window came on screen.
class SettingsHistoryTest : public testing::Test {
protected:
  SettingsHistoryTest() : history(navigation) { history.begin(); }

  void click(Tab tab) { navigation.setSelectedTab(tab); }
  // The reset after a back or forward step waits for the event loop.
  void settle() { QCoreApplication::processEvents(); }
  void expectHistory(const QList<Tab> &entries, qsizetype index) {
    EXPECT_EQ(history.entries(), entries);
    EXPECT_EQ(history.index(), index);
  }

  SettingsNavigation navigation;
  SettingsHistory history;
};

TEST_F(SettingsHistoryTest, ANewWindowHasOneEntryAndCannotMove) {
  expectHistory({Tab::general}, 0);
  EXPECT_FALSE(history.canGoBack());
  EXPECT_FALSE(history.canGoForward());
  history.goBack();
  history.goForward();
  expectHistory({Tab::general}, 0);
}

TEST_F(SettingsHistoryTest, BackAndForwardMoveWithoutRecording) {
  click(Tab::screenshots);
  click(Tab::video);
  expectHistory({Tab::general, Tab::screenshots, Tab::video}, 2);

  history.goBack();
  EXPECT_EQ(navigation.selectedTab(), Tab::screenshots);
  settle();
  expectHistory({Tab::general, Tab::screenshots, Tab::video}, 1);
  EXPECT_TRUE(history.canGoForward());

  history.goForward();
  settle();
  EXPECT_EQ(navigation.selectedTab(), Tab::video);
  expectHistory({Tab::general, Tab::screenshots, Tab::video}, 2);
  history.goForward();
  expectHistory({Tab::general, Tab::screenshots, Tab::video}, 2);
}

TEST_F(SettingsHistoryTest, AVisitAfterGoingBackDropsTheForwardPart) {
  click(Tab::screenshots);
  click(Tab::video);
  history.goBack();
  settle();
  history.goBack();
  settle();
  click(Tab::about);
  expectHistory({Tab::general, Tab::about}, 1);
  EXPECT_FALSE(history.canGoForward());
}

TEST_F(SettingsHistoryTest, EqualTabsRecurOnlyWhenNotNeighbours) {
  QSignalSpy changes(&navigation, &SettingsNavigation::selectedTabChanged);
  click(Tab::general);  // the selected row again
  EXPECT_EQ(changes.count(), 0);
  expectHistory({Tab::general}, 0);
  click(Tab::screenshots);
  click(Tab::general);
  expectHistory({Tab::general, Tab::screenshots, Tab::general}, 2);
}

TEST_F(SettingsHistoryTest, ASelectionMadeFromOutsideIsRecordedLikeAClick) {
  navigation.setSelectedTab(Tab::about);
  expectHistory({Tab::general, Tab::about}, 1);
  EXPECT_TRUE(history.canGoBack());
}

TEST_F(SettingsHistoryTest, NoSelectionIsNotAVisit) {
  navigation.setSelectedTab(std::nullopt);
  expectHistory({Tab::general}, 0);
  EXPECT_EQ(navigation.selectedTabOrGeneral(), Tab::general);
}

TEST_F(SettingsHistoryTest, ALongSessionKeepsTheLatestHundredVisits) {
  // Alternating tabs: every click is a new visit.
  const QList<Tab> cycle{Tab::screenshots, Tab::video, Tab::about, Tab::general};
  for (int i = 0; i < 250; ++i) click(cycle[i % cycle.size()]);
  ASSERT_EQ(history.entries().size(), SettingsHistory::kCapacity);
  EXPECT_EQ(history.index(), SettingsHistory::kCapacity - 1);
  EXPECT_EQ(history.entries().last(), cycle[249 % cycle.size()]);
  EXPECT_EQ(history.entries().first(), cycle[150 % cycle.size()]);
  // Going back still walks the kept visits in order.
  history.goBack();
  settle();
  EXPECT_EQ(navigation.selectedTab(), cycle[248 % cycle.size()]);
}

TEST_F(SettingsHistoryTest, AReopenedWindowStartsAgainOnTheCurrentTab) {
  click(Tab::video);
  history.end();
  click(Tab::about);  // not on screen: not recorded
  EXPECT_EQ(history.entries().size(), 2);
  history.begin();
  expectHistory({Tab::about}, 0);
}

}  // namespace

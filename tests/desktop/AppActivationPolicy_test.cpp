#include "desktop/AppActivationPolicy.h"
#include "support/FakeEditorShelfTuck.h"
#include "support/TestEnvironment.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Records what the policy asks of the application, in order.
class AppActivationPolicyTest : public testing::Test {
protected:
  void TearDown() override {
    EXPECT_EQ(policy.activeWindowCount(), 0);
    EXPECT_EQ(policy.shelfEditorCount(), 0);
  }
  testsupport::FakeEditorShelfTuck shelf;
  QStringList &calls = shelf.calls;
  AppActivationPolicy policy{shelf};
};

TEST_F(AppActivationPolicyTest, TheLastEditorUntucksTheShelf) {
  policy.enter(true);
  policy.enter(true);
  EXPECT_EQ(calls, (QStringList{"tuck", "tuck"}));
  calls.clear();
  policy.leave(true);
  EXPECT_TRUE(calls.isEmpty()) << calls.join(u',').toStdString();
  policy.leave(true);
  EXPECT_EQ(calls, QStringList{"untuck"});
}

TEST_F(AppActivationPolicyTest, AWindowThatKeepsTheShelfNeitherTucksNorUntucksIt) {
  policy.enter(false);  // the library
  policy.enter(true);   // an annotation window
  EXPECT_EQ(policy.activeWindowCount(), 2);
  calls.clear();
  policy.leave(true);
  EXPECT_EQ(calls, QStringList{"untuck"});
  policy.leave(false);
  EXPECT_EQ(calls, QStringList{"untuck"});
}

TEST_F(AppActivationPolicyTest, ALeaveWithoutEnterUntucksAndKeepsCountersAtZero) {
  policy.leave(true);
  EXPECT_EQ(policy.activeWindowCount(), 0);
  EXPECT_EQ(policy.shelfEditorCount(), 0);
  EXPECT_EQ(calls, QStringList{"untuck"});
}

TEST_F(AppActivationPolicyTest, AGuardEntersOnceAndLeavesWhatItEntered) {
  {
    AppActivationPolicyGuard guard(policy, true);
    guard.enter();
    guard.enter();
    EXPECT_EQ(policy.activeWindowCount(), 1);
    guard.leave();
    guard.leave();
    EXPECT_EQ(policy.activeWindowCount(), 0);
    guard.enter();
  }  // destroyed while entered
  EXPECT_EQ(policy.activeWindowCount(), 0);
  EXPECT_EQ(calls.count(QStringLiteral("tuck")), 2);
  EXPECT_EQ(calls.count(QStringLiteral("untuck")), 2);
}

// Two applications' policies (as in tests that build the graph twice) count apart.
TEST_F(AppActivationPolicyTest, EachPolicyCountsItsOwnWindows) {
  testsupport::FakeEditorShelfTuck otherShelf;
  const QStringList &otherCalls = otherShelf.calls;
  AppActivationPolicy other{otherShelf};
  policy.enter(true);
  EXPECT_EQ(other.activeWindowCount(), 0);
  EXPECT_TRUE(otherCalls.isEmpty());
  policy.leave(true);
}

}  // namespace

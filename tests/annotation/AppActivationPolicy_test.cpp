#include "annotation/AppActivationPolicy.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Records what the policy asks of the application, in order.
class AppActivationPolicyTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(AppActivationPolicy::activeWindowCount(), 0);
    ASSERT_EQ(AppActivationPolicy::shelfEditorCount(), 0);
    saved = AppActivationPolicy::hooks();
    AppActivationPolicy::hooks() = {[this] { calls << QStringLiteral("regular"); },
                                    [this] { calls << QStringLiteral("accessory"); },
                                    [this] { calls << QStringLiteral("tuck"); },
                                    [this] { calls << QStringLiteral("untuck"); }};
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    AppActivationPolicy::hooks() = saved;
    EXPECT_EQ(AppActivationPolicy::activeWindowCount(), 0);
    EXPECT_EQ(AppActivationPolicy::shelfEditorCount(), 0);
  }
  QStringList calls;
  AppActivationPolicy::Hooks saved;
};

TEST_F(AppActivationPolicyTest, LastEditorUntucksAtOnceAndTurnsAccessoryOnTheNextTurn) {
  AppActivationPolicy::enter(true);
  AppActivationPolicy::enter(true);
  EXPECT_EQ(calls, (QStringList{"tuck", "regular", "tuck", "regular"}));
  calls.clear();
  AppActivationPolicy::leave(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(calls.isEmpty()) << calls.join(u',').toStdString();
  AppActivationPolicy::leave(true);
  EXPECT_EQ(calls, QStringList{"untuck"});
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, (QStringList{"untuck", "accessory"}));
}

TEST_F(AppActivationPolicyTest, AWindowThatKeepsTheShelfKeepsTheApplicationRegular) {
  AppActivationPolicy::enter(false);  // the library
  AppActivationPolicy::enter(true);   // an annotation window
  calls.clear();
  AppActivationPolicy::leave(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, QStringList{"untuck"});
  AppActivationPolicy::leave(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, (QStringList{"untuck", "accessory"}));
}

TEST_F(AppActivationPolicyTest, AWindowOpenedBeforeTheDeferredSwitchKeepsTheRegularPolicy) {
  AppActivationPolicy::enter(true);
  AppActivationPolicy::leave(true);
  AppActivationPolicy::enter(true);
  QCoreApplication::processEvents();
  EXPECT_FALSE(calls.contains(QStringLiteral("accessory")));
  AppActivationPolicy::leave(true);
}

TEST_F(AppActivationPolicyTest, ALeaveWithoutEnterUntucksAndKeepsCountersAtZero) {
  AppActivationPolicy::leave(true);
  EXPECT_EQ(AppActivationPolicy::activeWindowCount(), 0);
  EXPECT_EQ(AppActivationPolicy::shelfEditorCount(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, (QStringList{"untuck", "accessory"}));
}

TEST_F(AppActivationPolicyTest, AGuardEntersOnceAndLeavesWhatItEntered) {
  {
    AppActivationPolicyGuard guard(true);
    guard.enter();
    guard.enter();
    EXPECT_EQ(AppActivationPolicy::activeWindowCount(), 1);
    guard.leave();
    guard.leave();
    EXPECT_EQ(AppActivationPolicy::activeWindowCount(), 0);
    guard.enter();
  }  // destroyed while entered
  EXPECT_EQ(AppActivationPolicy::activeWindowCount(), 0);
  EXPECT_EQ(calls.count(QStringLiteral("tuck")), 2);
  EXPECT_EQ(calls.count(QStringLiteral("untuck")), 2);
}

}  // namespace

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
    AppActivationPolicy::hooks() = {[this] { calls << QStringLiteral("tuck"); },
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

TEST_F(AppActivationPolicyTest, TheLastEditorUntucksTheShelf) {
  AppActivationPolicy::enter(true);
  AppActivationPolicy::enter(true);
  EXPECT_EQ(calls, (QStringList{"tuck", "tuck"}));
  calls.clear();
  AppActivationPolicy::leave(true);
  EXPECT_TRUE(calls.isEmpty()) << calls.join(u',').toStdString();
  AppActivationPolicy::leave(true);
  EXPECT_EQ(calls, QStringList{"untuck"});
}

TEST_F(AppActivationPolicyTest, AWindowThatKeepsTheShelfNeitherTucksNorUntucksIt) {
  AppActivationPolicy::enter(false);  // the library
  AppActivationPolicy::enter(true);   // an annotation window
  EXPECT_EQ(AppActivationPolicy::activeWindowCount(), 2);
  calls.clear();
  AppActivationPolicy::leave(true);
  EXPECT_EQ(calls, QStringList{"untuck"});
  AppActivationPolicy::leave(false);
  EXPECT_EQ(calls, QStringList{"untuck"});
}

TEST_F(AppActivationPolicyTest, ALeaveWithoutEnterUntucksAndKeepsCountersAtZero) {
  AppActivationPolicy::leave(true);
  EXPECT_EQ(AppActivationPolicy::activeWindowCount(), 0);
  EXPECT_EQ(AppActivationPolicy::shelfEditorCount(), 0);
  EXPECT_EQ(calls, QStringList{"untuck"});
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

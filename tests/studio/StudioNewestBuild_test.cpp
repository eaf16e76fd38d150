#include "studio/model/StudioNewestBuild.h"

#include <gtest/gtest.h>

TEST(StudioNewestBuild, StartsNothingUntilABuildIsAskedFor) {
  StudioNewestBuild build;
  EXPECT_TRUE(build.isCurrent());
  EXPECT_FALSE(build.start());
  EXPECT_FALSE(build.isRunning());
}

TEST(StudioNewestBuild, RunsOneBuildAtATimeAndShowsItsResult) {
  StudioNewestBuild build;
  build.request();
  EXPECT_FALSE(build.isCurrent());
  const auto serial = build.start();
  ASSERT_TRUE(serial);
  EXPECT_TRUE(build.isRunning());
  // A second request while one runs waits for it.
  EXPECT_FALSE(build.start());
  build.finished();
  EXPECT_FALSE(build.isRunning());
  EXPECT_TRUE(build.takeIfNewest(*serial));
  EXPECT_TRUE(build.isCurrent());
  EXPECT_FALSE(build.start());
}

TEST(StudioNewestBuild, DropsAResultOvertakenByANewerRequestAndStartsTheNewer) {
  StudioNewestBuild build;
  build.request();
  const auto first = build.start();
  ASSERT_TRUE(first);
  build.request();
  build.request();
  build.finished();
  EXPECT_FALSE(build.takeIfNewest(*first));
  EXPECT_FALSE(build.isCurrent());
  // Only the newest of the requests made meanwhile is built.
  const auto second = build.start();
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, build.newest());
  EXPECT_NE(*second, *first);
  build.finished();
  EXPECT_TRUE(build.takeIfNewest(*second));
  EXPECT_TRUE(build.isCurrent());
}

TEST(StudioNewestBuild, AResultNotTakenLeavesTheNewestToBuildAgain) {
  // The model clears the running flag before it looks at teardown, and then keeps nothing.
  StudioNewestBuild build;
  build.request();
  const auto first = build.start();
  ASSERT_TRUE(first);
  build.finished();
  EXPECT_FALSE(build.isRunning());
  EXPECT_FALSE(build.isCurrent());
  EXPECT_EQ(build.start(), first);
}

TEST(StudioNewestBuild, ABuildMadeOnTheSpotOvertakesTheOneRunning) {
  StudioNewestBuild build;
  build.request();
  const auto running = build.start();
  ASSERT_TRUE(running);
  build.settleHere();
  EXPECT_TRUE(build.isCurrent());
  build.finished();
  EXPECT_FALSE(build.takeIfNewest(*running));
  EXPECT_TRUE(build.isCurrent());
  EXPECT_FALSE(build.start());
}

TEST(StudioNewestBuild, AShownOlderResultStillLetsTheNewerOneStart) {
  // The opening shows its first item even when an edit asked for a newer one meanwhile.
  StudioNewestBuild build;
  const auto opening = build.newest();
  build.request();
  build.show(opening);
  EXPECT_FALSE(build.isCurrent());
  const auto next = build.start();
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, build.newest());
  build.finished();
  EXPECT_TRUE(build.takeIfNewest(*next));
  EXPECT_TRUE(build.isCurrent());
}

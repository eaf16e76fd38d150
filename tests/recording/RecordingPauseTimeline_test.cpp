#include "recording/RecordingPauseTimeline.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordingPauseTimeline, LeavesPausedSpansOutOfTheMoviesTime) {
  RecordingPauseTimeline timeline;
  timeline.pause(110);
  timeline.resume(115);
  timeline.pause(120);
  timeline.resume(122);
  const double start = 100;
  EXPECT_DOUBLE_EQ(timeline.movieTime(105, start), 5);
  EXPECT_DOUBLE_EQ(timeline.movieTime(116, start), 11);
  EXPECT_DOUBLE_EQ(timeline.movieTime(130, start), 23);
  EXPECT_TRUE(timeline.isInPause(112));
  EXPECT_TRUE(timeline.isInPause(110));
  EXPECT_FALSE(timeline.isInPause(115)) << "the resume's instant is recorded again";
  EXPECT_FALSE(timeline.isPaused());
}

TEST(RecordingPauseTimeline, AnOpenPauseCountsUpToNowAndHoldsEverythingAfterItsStart) {
  RecordingPauseTimeline timeline;
  timeline.pause(10);
  timeline.pause(12);
  EXPECT_TRUE(timeline.isPaused());
  EXPECT_TRUE(timeline.isInPause(50));
  EXPECT_DOUBLE_EQ(timeline.pausedBefore(20, 0, 14), 4);
  EXPECT_EQ(timeline.pauses(14), (QList<RecordingPauseTimeline::Pause>{{10, 14}}));
}

TEST(RecordingPauseTimeline, APauseBeforeTheMovieStartedTakesNothingFromIt) {
  RecordingPauseTimeline timeline;
  timeline.pause(1);
  timeline.resume(3);
  // The movie's first frame came after the resume.
  EXPECT_DOUBLE_EQ(timeline.movieTime(5, 4), 1);
  // A pause that straddles the start counts only from the start.
  RecordingPauseTimeline straddling;
  straddling.pause(3);
  straddling.resume(6);
  EXPECT_DOUBLE_EQ(straddling.movieTime(8, 4), 2);
}

}  // namespace

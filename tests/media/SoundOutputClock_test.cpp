#include "media/SoundOutputClock.h"

#include <gtest/gtest.h>

namespace {

using Micros = SoundOutputClock::Micros;

struct Look {
  int playedMs;  // where the output has played to
  int nowMs;     // the wall clock
  int clockMs;   // the clock read
};

// The output moves in 20 ms steps, looked at every 5 ms or so.
TEST(SoundOutputClock, CarriesTheClockBetweenStepsByNoMoreThanAStepAndNeverBack) {
  SoundOutputClock clock(Micros(25000));
  clock.restart(Micros(1'000'000));
  const Look looks[] = {
      {1000, 0, 1000},   {1000, 30, 1000},  // nothing heard yet: nothing carried
      {1020, 40, 1020},  {1020, 45, 1025},  {1020, 55, 1035},
      {1020, 70, 1045},  // a late step: carried by 25 ms at most, then held
      {1040, 72, 1045},  // the step behind the clock shown: held, not back
      {1040, 80, 1048},  {1060, 90, 1060},  {1060, 95, 1065},
      {1050, 100, 1065},  // the output's count back: held
  };
  for (const Look &look : looks) {
    EXPECT_EQ(clock.read(Micros(look.playedMs * 1000), look.nowMs / 1000.0), Micros(look.clockMs * 1000))
        << "played to " << look.playedMs << " ms, at " << look.nowMs << " ms";
  }
}

TEST(SoundOutputClock, ARestartTakesTheClockToItsTimeEvenBack) {
  SoundOutputClock clock;
  clock.restart(Micros(5'000'000));
  (void)clock.read(Micros(5'000'000), 0);
  (void)clock.read(Micros(5'020'000), 0.02);
  EXPECT_EQ(clock.read(Micros(5'020'000), 0.03), Micros(5'030'000));
  clock.restart(Micros(2'000'000));
  EXPECT_EQ(clock.read(Micros(2'000'000), 0.04), Micros(2'000'000));
  EXPECT_EQ(clock.read(Micros(2'000'000), 0.06), Micros(2'000'000)) << "after a restart, nothing carried until a step";
  EXPECT_EQ(clock.read(Micros(1'990'000), 0.07), Micros(2'000'000)) << "never before the restart's time";
}

}  // namespace

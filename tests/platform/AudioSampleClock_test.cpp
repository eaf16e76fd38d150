#include "platform/AudioSampleClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kClockRate = 48000;
constexpr qint64 kClockBuffer = 480;  // 10 ms
constexpr double kClockBufferSeconds = double(kClockBuffer) / kClockRate;

TEST(AudioSampleClock, StampsFollowTheSamplesThroughJitteryMeasurements) {
  AudioSampleClock clock(kClockRate);
  const double start = 100;
  double previous = -1;
  for (int i = 0; i < 500; ++i) {
    // Arrival jitters by up to ±4 ms around the true time.
    const double jitter = 0.004 * std::sin(i * 1.7);
    const double stamp = clock.next(start + i * kClockBufferSeconds + jitter, kClockBuffer);
    if (previous >= 0) {
      EXPECT_NEAR(stamp - previous, kClockBufferSeconds, 0.0006) << "buffer " << i;
    }
    EXPECT_NEAR(stamp, start + i * kClockBufferSeconds, 0.005) << "buffer " << i;
    previous = stamp;
  }
}

TEST(AudioSampleClock, AWrongFirstEstimateIsCorrectedGraduallyWithoutAGap) {
  AudioSampleClock clock(kClockRate);
  // The first buffers are stamped 0.3 s early, then the true latency is known.
  double previous = clock.next(9.7, kClockBuffer);
  double last = previous;
  for (int i = 1; i < 2000; ++i) {
    last = clock.next(10 + i * kClockBufferSeconds, kClockBuffer);
    EXPECT_LE(std::abs(last - previous - kClockBufferSeconds), AudioSampleClock::kMaxSlewSeconds + 1e-9);
    previous = last;
  }
  EXPECT_NEAR(last, 10 + 1999 * kClockBufferSeconds, 0.001) << "caught up in the end";
}

TEST(AudioSampleClock, LostSamplesStartTheClockAfresh) {
  AudioSampleClock clock(kClockRate);
  for (int i = 0; i < 10; ++i) clock.next(50 + i * kClockBufferSeconds, kClockBuffer);
  // Two seconds of sound never arrived.
  EXPECT_NEAR(clock.next(52.1, kClockBuffer), 52.1, 1e-9);
  EXPECT_NEAR(clock.next(52.1 + kClockBufferSeconds, kClockBuffer), 52.1 + kClockBufferSeconds, 0.0006);
}

}  // namespace

#include "platform/PulseAudioCapture.h"

#include "platform/MicrophoneAccess.h"
#include "platform/MonotonicClock.h"
#include "platform/PulseAudioModule.h"
#include "support/RefusedModule.h"
#include "support/PlayedTone.h"
#include "support/TestEnvironment.h"
#include "support/VirtualMicrophone.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// The test command runs a sound server with a null sink; without one these tests cannot run.
bool haveSoundServer() { return PulseAudioCapture::sources().has_value(); }

TEST(PulseAudioCapture, ListsTheServersSourcesWithMonitorsMarked) {
  if (!haveSoundServer()) GTEST_SKIP() << "no sound server";
  const auto sources = PulseAudioCapture::sources();
  ASSERT_TRUE(sources);
  ASSERT_FALSE(sources->isEmpty());
  EXPECT_TRUE(std::any_of(sources->cbegin(), sources->cend(), [](const AudioSourceInfo &s) { return s.isMonitor; }));
}

TEST(PulseAudioCapture, RecordsWhatTheComputerPlaysStampedWhenItWasHeard) {
  if (!haveSoundServer()) GTEST_SKIP() << "no sound server";
  // A sink of the test's own: other tests play into the shared sink
  // meanwhile, and its monitor would hear them.
  const testsupport::NullSink sink;
  ASSERT_TRUE(sink.loaded());
  PulseAudioCapture capture;
  std::mutex mutex;
  qint64 frames = 0;
  qint64 framesBeforeLast = 0;
  double firstLoud = -1;
  double firstStamp = -1;
  double lastStamp = -1;
  ASSERT_TRUE(capture
                  .start(
                      sink.monitor(), 2, 48000,
                      [&](const float *samples, int count, double uptime) {
                        std::lock_guard lock(mutex);
                        if (firstStamp < 0) firstStamp = uptime;
                        lastStamp = uptime;
                        framesBeforeLast = frames;
                        for (int i = 0; i < count && firstLoud < 0; ++i)
                          if (std::abs(samples[i * 2]) > 0.3f) firstLoud = uptime + double(i) / 48000;
                        frames += count;
                      },
                      {})
                  .ok());
  testsupport::waitUntil([] { return false; }, 300);
  // One second of a loud tone, played into the null sink.
  QProcess player;
  player.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--device=") + sink.name(),
                                         QStringLiteral("--format=float32le"),
                                         QStringLiteral("--rate=48000"), QStringLiteral("--channels=2"),
                                         QStringLiteral("--latency-msec=20")});
  ASSERT_TRUE(player.waitForStarted());
  QByteArray tone(48000 * 2 * 4, 0);
  auto *values = reinterpret_cast<float *>(tone.data());
  for (int i = 0; i < 48000; ++i) values[2 * i] = values[2 * i + 1] = 0.8f * float(std::sin(i * 0.1));
  const double played = MonotonicClock::now();
  player.write(tone);
  player.closeWriteChannel();
  ASSERT_TRUE(player.waitForFinished(10000));
  testsupport::waitUntil([] { return false; }, 300);
  capture.stop();
  std::lock_guard lock(mutex);
  EXPECT_GT(frames, 48000);
  ASSERT_GE(firstLoud, 0) << "the tone was heard";
  EXPECT_GE(firstLoud, played - 0.05) << "not before it was played";
  // The stamps follow the sound's own clock: between the first buffer and
  // the last lie as many seconds as samples.
  EXPECT_NEAR(lastStamp - firstStamp, double(framesBeforeLast) / 48000, 0.05);
  EXPECT_FALSE(capture.isRunning());
}

struct HeardToneCase {
  const char *name;
  bool microphone;  // a microphone, or the monitor of a sink
  int channels;
};

class PulseAudioCaptureHeardTone : public testing::TestWithParam<HeardToneCase> {};

// How far the tone lies from where the first stamp and the samples before it
// place it, in seconds; nullopt when it was never heard.
std::optional<double> heardToneError(const HeardToneCase &row) {
  const testsupport::NullSink sink;
  const testsupport::VirtualMicrophone microphone;
  if (!sink.loaded() || !microphone.loaded()) return std::nullopt;
  PulseAudioCapture capture;
  std::mutex mutex;
  double firstStamp = -1;
  qint64 frames = 0;
  qint64 firstLoud = -1;
  if (!capture
           .start(
               row.microphone ? microphone.source() : sink.monitor(), row.channels, 48000,
               [&](const float *samples, int count, double uptime) {
                 std::lock_guard lock(mutex);
                 if (firstStamp < 0) firstStamp = uptime;
                 for (int i = 0; i < count && firstLoud < 0; ++i)
                   if (std::abs(samples[i * row.channels]) > 0.3f) firstLoud = frames + i;
                 frames += count;
               },
               {})
           .ok())
    return std::nullopt;
  testsupport::waitUntil([] { return false; }, 200);
  const testsupport::PlayedTone tone({row.microphone ? microphone.sink() : sink.name()}, 0.4, 0.3);
  if (!tone.started() || !testsupport::waitUntil([&] { return tone.finished(); }, 5000)) return std::nullopt;
  testsupport::waitUntil([] { return false; }, 100);
  capture.stop();
  std::lock_guard lock(mutex);
  if (firstLoud < 0 || tone.heardAt() < 0) return std::nullopt;
  return firstStamp + double(firstLoud) / 48000 - tone.heardAt();
}

// The movie writer lays a track's samples end to end from its first stamp, so
// the first buffer's stamp places all that follows: the tone must lie where
// the first stamp and the samples before it say.
//
// Both ends of the measurement read the clock on a thread of their own (the
// capture's first buffer, the player's latency query), and a thread the
// processor takes away between its read and its event moves that end by the
// time it waited, tens of milliseconds beside tests that keep every core
// busy. A real misplacement is the same in every try: one try of three within
// the bound passes, and each try's error is printed.
TEST_P(PulseAudioCaptureHeardTone, TheFirstStampPlacesTheSamplesThatFollowWhereTheyWereHeard) {
  if (!haveSoundServer()) GTEST_SKIP() << "no sound server";
  constexpr double kTolerance = 0.003;
  std::vector<double> errors;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::optional<double> error = heardToneError(GetParam());
    ASSERT_TRUE(error) << "the tone was heard";
    errors.push_back(*error);
    if (std::abs(*error) <= kTolerance) break;
  }
  EXPECT_LE(std::abs(errors.back()), kTolerance)
      << "seconds between where the stamps place the tone and where it was heard, each try: "
      << ::testing::PrintToString(errors);
}

const HeardToneCase kHeardToneCases[] = {
    {"monitor_of_a_sink", false, 2},
    {"microphone", true, 1},
};
INSTANTIATE_TEST_SUITE_P(Sources, PulseAudioCaptureHeardTone, testing::ValuesIn(kHeardToneCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The sound server's client lives in a module: without it a recording of
// sound fails with its reason, and there is neither a source nor a microphone.
TEST(PulseAudioCapture, WithoutItsModuleTheStartFailsAndTheServerHasNothing) {
  const testsupport::RefusedModule refused(kPulseAudioModuleName);
  PulseAudioCapture capture;
  const auto started = capture.start(PulseAudioCapture::kDefaultSinkMonitor, 2, 48000, [](const float *, int, double) {}, {});
  ASSERT_FALSE(started.ok());
  EXPECT_FALSE(started.errorMessage().isEmpty());
  EXPECT_FALSE(capture.isRunning());
  EXPECT_FALSE(PulseAudioCapture::sources().has_value());
  EXPECT_FALSE(MicrophoneAccess::recordStreamOpens());
  EXPECT_FALSE(MicrophoneAccess::defaultSourceIsMicrophone());
}

TEST(PulseAudioCapture, AnUnknownSourceFailsTheStart) {
  if (!haveSoundServer()) GTEST_SKIP() << "no sound server";
  PulseAudioCapture capture;
  const auto started = capture.start(QStringLiteral("no-such-source"), 1, 48000, [](const float *, int, double) {}, {});
  EXPECT_FALSE(started.ok());
  EXPECT_FALSE(capture.isRunning());
}

}  // namespace

#include "recording/teleprompter/TeleprompterSpeechEngine.h"

#include "platform/SpeechRecognizer.h"

#include "support/SpokenAudio.h"
#include "support/TestEnvironment.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <numeric>

namespace {

using testsupport::waitUntil;

TEST(TeleprompterProgressFollower, ProvisionalResultsMoveForwardOnlyAndFinalOnesAreKept) {
  struct Step {
    const char *text;
    bool isFinal;
    std::optional<int> reported;
  };
  const std::pair<const char *, std::vector<Step>> cases[] = {
      {"Hello world", {{"Hello", false, 1}, {"Hello wor", false, {}}, {"Hello world.", true, 2}}},
      // Words outside the script, and words already matched, report nothing.
      {"one two three", {{"banana", false, {}}, {"one", true, 1}, {"one", false, {}}, {"banana split", false, {}}}},
      // A revision that takes a provisional word back does not move the count back.
      {"one two three", {{"one two", false, 2}, {"one", true, {}}, {"three", false, 3}}},
      // Each final result adds to what was said before it.
      {"alpha beta gamma delta", {{"alpha", true, 1}, {"beta", true, 2}, {"gamma delta", false, 4}}},
  };
  for (const auto &[script, steps] : cases) {
    TeleprompterProgressFollower follower{TeleprompterScriptMatcher(QString::fromUtf8(script))};
    for (const Step &step : steps)
      EXPECT_EQ(follower.follow(QString::fromUtf8(step.text), step.isFinal), step.reported)
          << script << " / " << step.text;
  }
}

TEST(SpeechResampler, BringsAnyRateToSixteenKilohertzAcrossBufferBoundaries) {
  std::vector<float> ramp(4800);
  std::iota(ramp.begin(), ramp.end(), 0.0f);

  SpeechResampler whole;
  std::vector<float> once;
  whole.convert(ramp, 48000, once);
  ASSERT_EQ(once.size(), 1600u);
  // Each output sample is the mean of the three source samples it covers.
  EXPECT_FLOAT_EQ(once[0], 1.0f);
  EXPECT_FLOAT_EQ(once[100], 301.0f);

  // The same audio in uneven pieces gives the same samples.
  SpeechResampler pieces;
  std::vector<float> joined, part;
  for (size_t at = 0; at < ramp.size(); at += 1021) {
    pieces.convert(std::span(ramp).subspan(at, std::min<size_t>(1021, ramp.size() - at)), 48000, part);
    joined.insert(joined.end(), part.begin(), part.end());
  }
  ASSERT_EQ(joined.size(), once.size());
  for (size_t i = 0; i < once.size(); ++i) ASSERT_NEAR(joined[i], once[i], 1e-3) << i;

  // A rate that does not divide evenly keeps its length over a second.
  std::vector<float> second(22050, 0.5f), out;
  SpeechResampler odd;
  odd.convert(second, 22050, out);
  EXPECT_NEAR(double(out.size()), 16000.0, 1.0);
  for (const float sample : out) ASSERT_FLOAT_EQ(sample, 0.5f);

  // Audio already at 16 kHz passes unchanged, also after another rate.
  odd.convert(std::span(ramp).first(10), 16000, out);
  EXPECT_EQ(out, std::vector<float>(ramp.begin(), ramp.begin() + 10));
}

TEST(SpeechSampleQueue, KeepsTheNewestSamplesUpToItsCapacity) {
  SpeechSampleQueue queue(10);
  const std::vector<float> first{1, 2, 3, 4, 5, 6};
  const std::vector<float> second{7, 8, 9, 10, 11, 12};
  queue.push(first);
  queue.push(second);
  EXPECT_EQ(queue.size(), 10u);
  EXPECT_EQ(queue.droppedCount(), 2u);
  EXPECT_EQ(queue.takeAll(), (std::vector<float>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(queue.size(), 0u);

  std::vector<float> flood(25);
  std::iota(flood.begin(), flood.end(), 0.0f);
  queue.push(first);
  queue.push(flood);
  EXPECT_EQ(queue.takeAll(), std::vector<float>(flood.end() - 10, flood.end()));
  EXPECT_EQ(queue.droppedCount(), 2u + 6u + 15u);
}

// A recogniser stand-in that counts what reaches it and can hold its set-up
// or each buffer until released. The engine's thread shares it, since that
// thread may outlive the engine.
struct TeleprompterFakeRecognizer : std::enable_shared_from_this<TeleprompterFakeRecognizer> {
  std::mutex lock;
  std::condition_variable changed;
  bool setUpHeld = false;
  bool feedHeld = false;
  bool setUpDone = false;
  size_t samplesFed = 0;
  std::function<void(const SpeechHypothesis &)> report;

  TeleprompterSpeechEngine::RecognizerFactory factory() {
    return [this, self = shared_from_this()](std::function<void(const SpeechHypothesis &)> onHypothesis)
               -> Result<TeleprompterSpeechEngine::Feeder> {
      std::unique_lock guard(lock);
      changed.wait(guard, [this] { return !setUpHeld; });
      report = std::move(onHypothesis);
      setUpDone = true;
      return TeleprompterSpeechEngine::Feeder([this, self](std::span<const float> samples) {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return !feedHeld; });
        samplesFed += samples.size();
      });
    };
  }
  void set(bool &flag, bool value) {
    {
      std::lock_guard guard(lock);
      flag = value;
    }
    changed.notify_all();
  }
  size_t fed() {
    std::lock_guard guard(lock);
    return samplesFed;
  }
};

TEST(TeleprompterSpeechEngine, DropsAudioBeforeSetUpWhilePausedAndAfterFinishing) {
  auto shared = std::make_shared<TeleprompterFakeRecognizer>();
  TeleprompterFakeRecognizer &fake = *shared;
  fake.set(fake.setUpHeld, true);
  QThreadPool work;
  TeleprompterSpeechEngine engine(work, TeleprompterScriptMatcher(QStringLiteral("one two")), {}, fake.factory());
  const std::vector<float> buffer(1600, 0.1f);

  engine.start();
  engine.ingest(buffer, 16000);  // the recogniser is still setting up
  fake.set(fake.setUpHeld, false);
  ASSERT_TRUE(waitUntil([&] { return engine.isFollowing(); }));
  EXPECT_EQ(fake.fed(), 0u);

  engine.ingest(buffer, 16000);
  ASSERT_TRUE(waitUntil([&] { return fake.fed() == 1600; }));

  engine.setPaused(true);
  engine.ingest(buffer, 16000);
  engine.setPaused(false);
  engine.ingest(buffer, 48000);  // a third as many samples at 16 kHz
  ASSERT_TRUE(waitUntil([&] { return fake.fed() >= 1600 + 533; }));
  EXPECT_LE(fake.fed(), 1600u + 534u);

  engine.finish();
  engine.finish();
  EXPECT_FALSE(engine.isFollowing());
  engine.ingest(buffer, 16000);
  EXPECT_EQ(engine.queuedSeconds(), 0.0);
}

TEST(TeleprompterSpeechEngine, AFinishDuringSetUpNeverStartsFollowing) {
  auto shared = std::make_shared<TeleprompterFakeRecognizer>();
  TeleprompterFakeRecognizer &fake = *shared;
  fake.set(fake.setUpHeld, true);
  std::atomic<int> progressCalls = 0;
  QThreadPool work;
  {
    TeleprompterSpeechEngine engine(work, TeleprompterScriptMatcher(QStringLiteral("one two")),
                                    [&](int) { ++progressCalls; }, fake.factory());
    engine.start();
    engine.finish();
    // The engine goes away while its thread is still setting up.
  }
  fake.set(fake.setUpHeld, false);
  // The pool awaits the follower that outlived its engine, and it ends.
  ASSERT_TRUE(work.waitForDone(10000));
  {
    std::lock_guard guard(fake.lock);
    EXPECT_TRUE(fake.setUpDone);
  }
  EXPECT_EQ(fake.fed(), 0u);
  EXPECT_EQ(progressCalls.load(), 0);
}

TEST(TeleprompterSpeechEngine, ASlowRecognizerHoldsAtMostFiveSecondsOfAudio) {
  auto shared = std::make_shared<TeleprompterFakeRecognizer>();
  TeleprompterFakeRecognizer &fake = *shared;
  QThreadPool work;
  TeleprompterSpeechEngine engine(work, TeleprompterScriptMatcher(QStringLiteral("one")), {}, fake.factory());
  engine.start();
  ASSERT_TRUE(waitUntil([&] { return engine.isFollowing(); }));
  fake.set(fake.feedHeld, true);
  const std::vector<float> tenth(4800, 0.0f);  // 0.1 s at 48 kHz
  for (int i = 0; i < 300; ++i) engine.ingest(tenth, 48000);
  EXPECT_LE(engine.queuedSeconds(), TeleprompterSpeechEngine::kQueueSeconds);
  EXPECT_GE(engine.queuedSeconds(), TeleprompterSpeechEngine::kQueueSeconds - 0.2);
  fake.set(fake.feedHeld, false);
  engine.finish();
}

TEST(TeleprompterSpeechEngine, FollowsSynthesisedSpeechForwardThroughTheScript) {
  if (!SpeechRecognizer::isModelAvailable()) GTEST_SKIP() << "the speech model is not installed";
  const QString script = QStringLiteral(
      "Welcome to this short demo. Today I will show you how to record your screen, "
      "how to trim the video, and how to share it with your team.");
  auto spoken = speakWithSynthesizer(script);
  if (!spoken) GTEST_SKIP() << "espeak-ng is not installed";

  std::mutex lock;
  std::vector<int> counts;
  QThreadPool work;
  TeleprompterSpeechEngine engine(work, TeleprompterScriptMatcher(script), [&](int count) {
    std::lock_guard guard(lock);
    counts.push_back(count);
  }, TeleprompterSpeechEngine::recognizerFor(script));
  engine.start();
  // Loading the model takes seconds, more on a busy machine.
  ASSERT_TRUE(waitUntil([&] { return engine.isFollowing(); }, 120000));

  // Buffers of a tenth of a second at the synthesiser's rate, never more than
  // the recogniser can take, followed by a second of silence that ends the utterance.
  std::vector<float> audio = spoken->samples;
  audio.resize(audio.size() + size_t(spoken->sampleRate), 0.0f);
  const size_t step = size_t(spoken->sampleRate / 10);
  for (size_t at = 0; at < audio.size(); at += step) {
    ASSERT_TRUE(waitUntil([&] { return engine.queuedSeconds() < 2; }, 30000));
    engine.ingest(std::span(audio).subspan(at, std::min(step, audio.size() - at)), spoken->sampleRate);
  }
  const int words = int(TeleprompterScriptText::displayWords(script).size());
  waitUntil([&] {
    std::lock_guard guard(lock);
    return engine.queuedSeconds() == 0 && !counts.empty() && counts.back() == words;
  }, 10000);
  engine.finish();

  std::lock_guard guard(lock);
  ASSERT_FALSE(counts.empty());
  for (size_t i = 1; i < counts.size(); ++i) EXPECT_GT(counts[i], counts[i - 1]);
  EXPECT_LE(counts.back(), words);
  EXPECT_GE(counts.back() * 2, words) << "followed " << counts.back() << " of " << words << " words";
  RecordProperty("wordsFollowed", counts.back());
}

}  // namespace

#pragma once

#include "platform/Result.h"
#include "recording/teleprompter/TeleprompterScriptMatcher.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct SpeechHypothesis;
class QThreadPool;

// The audio follower of one recording, as the teleprompter holds it.
class TeleprompterAudioTracker {
public:
  virtual ~TeleprompterAudioTracker() = default;
  // One buffer of the recording's microphone, mono, on the audio thread.
  virtual void ingest(std::span<const float> samples, int sampleRate) = 0;
  virtual void setPaused(bool paused) = 0;
  // Stops following for good; cheap and safe in any state.
  virtual void finish() = 0;
};

// Turns recognised text into a spoken-word count that never falls back: a
// final result is kept, a partial one is tried on top of what was kept.
class TeleprompterProgressFollower {
public:
  explicit TeleprompterProgressFollower(TeleprompterScriptMatcher matcher) : m_matcher(std::move(matcher)) {}
  // The new count when this result moves it forward.
  [[nodiscard]] std::optional<int> follow(const QString &text, bool isFinal);

private:
  TeleprompterScriptMatcher m_matcher;
  QStringList m_committed;
  int m_lastCount = 0;
};

// Converts mono audio of any rate to the recogniser's 16 kHz by averaging the
// source samples under each output sample (a plain low-pass on the way down).
class SpeechResampler {
public:
  void convert(std::span<const float> samples, int sampleRate, std::vector<float> &out);

private:
  int m_sampleRate = 0;
  double m_position = 0;  // where the next output sample starts, in source samples
  double m_sum = 0;
  double m_weight = 0;
};

// The newest audio up to a capacity: a slow recogniser drops the oldest
// samples rather than growing without bound.
class SpeechSampleQueue {
public:
  explicit SpeechSampleQueue(size_t capacity) : m_capacity(capacity) {}
  void push(std::span<const float> samples);
  [[nodiscard]] std::vector<float> takeAll();
  [[nodiscard]] size_t size() const { return m_samples.size(); }
  [[nodiscard]] size_t droppedCount() const { return m_dropped; }

private:
  size_t m_capacity;
  std::deque<float> m_samples;
  size_t m_dropped = 0;
};

// Follows the speaker through the script on a thread of its own: the
// microphone's audio is brought to 16 kHz, queued (about five seconds at
// most) and recognised, and each rise of the spoken-word count is reported.
// Audio that arrives before the recogniser is ready, while paused or after
// finish() is dropped. The following runs in the owner's pool and keeps only
// what it needs, so the engine may be released while it winds down; the pool
// awaits it.
class TeleprompterSpeechEngine final : public TeleprompterAudioTracker {
public:
  static constexpr double kQueueSeconds = 5;
  using ProgressHandler = std::function<void(int spokenWordCount)>;
  // Hands 16 kHz audio to a recogniser.
  using Feeder = std::function<void(std::span<const float> samples)>;
  // Sets a recogniser up (on the engine's thread) that reports to `onHypothesis`.
  using RecognizerFactory = std::function<Result<Feeder>(std::function<void(const SpeechHypothesis &)> onHypothesis)>;

  // The offline recogniser, listening for the words of `script`.
  [[nodiscard]] static RecognizerFactory recognizerFor(const QString &script);

  // `onProgress` is called on the engine's thread, which `work` lends for
  // the whole recording; `work` must outlive the engine.
  TeleprompterSpeechEngine(QThreadPool &work, TeleprompterScriptMatcher matcher, ProgressHandler onProgress,
                           RecognizerFactory makeRecognizer);
  ~TeleprompterSpeechEngine() override;

  // Sets the recogniser up on the engine's thread and starts following.
  void start();
  void ingest(std::span<const float> samples, int sampleRate) override;
  void setPaused(bool paused) override;
  void finish() override;

  // Whether audio is being taken; false while setting up and after the end.
  [[nodiscard]] bool isFollowing() const;
  // Seconds of audio waiting for the recogniser.
  [[nodiscard]] double queuedSeconds() const;

  // What the engine and its thread share.
  struct Shared;

private:
  QThreadPool &m_work;
  std::shared_ptr<Shared> m_shared;
  TeleprompterScriptMatcher m_matcher;
  ProgressHandler m_onProgress;
  RecognizerFactory m_makeRecognizer;
  SpeechResampler m_resampler;  // the audio thread's alone
  std::vector<float> m_converted;
};

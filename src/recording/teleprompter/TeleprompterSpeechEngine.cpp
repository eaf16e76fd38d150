#include "TeleprompterSpeechEngine.h"

#include "platform/SpeechRecognizer.h"
#include "recording/RecordingLog.h"
#include "recording/teleprompter/TeleprompterScriptText.h"

#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <condition_variable>
#include <mutex>

std::optional<int> TeleprompterProgressFollower::follow(const QString &text, bool isFinal) {
  const QStringList tokens = TeleprompterScriptText::normalizedWords(text);
  int count = 0;
  if (isFinal) {
    m_committed.append(tokens);
    count = m_matcher.spokenDisplayWordCount(m_committed);
  } else {
    count = m_matcher.spokenDisplayWordCount(m_committed + tokens);
  }
  if (count <= m_lastCount) return std::nullopt;
  m_lastCount = count;
  return count;
}

void SpeechResampler::convert(std::span<const float> samples, int sampleRate, std::vector<float> &out) {
  out.clear();
  if (sampleRate <= 0) return;
  if (sampleRate != m_sampleRate) {
    m_sampleRate = sampleRate;
    m_position = 0;
    m_sum = 0;
    m_weight = 0;
  }
  if (sampleRate == SpeechRecognizer::kSampleRate) {
    out.assign(samples.begin(), samples.end());
    return;
  }
  const double step = double(sampleRate) / SpeechRecognizer::kSampleRate;
  out.reserve(size_t(double(samples.size()) / step) + 2);
  // m_position counts from the start of this buffer; each source sample
  // covers [i, i + 1) and is shared by the output samples it overlaps.
  for (size_t i = 0; i < samples.size(); ++i) {
    double from = double(i);
    const double to = double(i + 1);
    while (m_position + step <= to) {
      const double part = m_position + step - from;
      m_sum += samples[i] * part;
      m_weight += part;
      out.push_back(float(m_sum / m_weight));
      m_sum = 0;
      m_weight = 0;
      from = m_position + step;
      m_position += step;
    }
    const double rest = to - from;
    m_sum += samples[i] * rest;
    m_weight += rest;
  }
  m_position -= double(samples.size());
}

void SpeechSampleQueue::push(std::span<const float> samples) {
  if (samples.size() >= m_capacity) {
    m_dropped += m_samples.size() + samples.size() - m_capacity;
    m_samples.assign(samples.end() - qsizetype(m_capacity), samples.end());
    return;
  }
  const size_t overflow = m_samples.size() + samples.size();
  if (overflow > m_capacity) {
    const size_t drop = overflow - m_capacity;
    m_samples.erase(m_samples.begin(), m_samples.begin() + qsizetype(drop));
    m_dropped += drop;
  }
  m_samples.insert(m_samples.end(), samples.begin(), samples.end());
}

std::vector<float> SpeechSampleQueue::takeAll() {
  std::vector<float> taken(m_samples.begin(), m_samples.end());
  m_samples.clear();
  return taken;
}

struct TeleprompterSpeechEngine::Shared {
  mutable std::mutex lock;
  std::condition_variable wake;
  SpeechSampleQueue queue{size_t(kQueueSeconds * SpeechRecognizer::kSampleRate)};
  bool isReady = false;
  bool isPaused = false;
  bool isFinished = false;
  bool isStarted = false;
};

namespace {

void runTeleprompterFollowing(const std::shared_ptr<TeleprompterSpeechEngine::Shared> &shared,
                              TeleprompterScriptMatcher matcher, TeleprompterSpeechEngine::ProgressHandler onProgress,
                              const TeleprompterSpeechEngine::RecognizerFactory &makeRecognizer) {
  TeleprompterProgressFollower follower(std::move(matcher));
  auto feed = makeRecognizer([&follower, &onProgress](const SpeechHypothesis &hypothesis) {
    if (const auto count = follower.follow(hypothesis.text(), hypothesis.isFinal); count && onProgress)
      onProgress(*count);
  });
  if (!feed) {
    logWarning(lcRecording, QStringLiteral("Teleprompter speech following is off: %1").arg(feed.errorMessage()));
    return;
  }
  {
    std::lock_guard guard(shared->lock);
    // A recording that ended during set-up is not followed.
    if (shared->isFinished) return;
    shared->isReady = true;
  }
  for (;;) {
    std::vector<float> samples;
    {
      std::unique_lock guard(shared->lock);
      shared->wake.wait(guard, [&] { return shared->isFinished || shared->queue.size() > 0; });
      if (shared->isFinished) return;
      samples = shared->queue.takeAll();
    }
    (*feed)(samples);
  }
}

}  // namespace

TeleprompterSpeechEngine::RecognizerFactory TeleprompterSpeechEngine::recognizerFor(const QString &script) {
  return [script](std::function<void(const SpeechHypothesis &)> onHypothesis) -> Result<Feeder> {
    auto made = SpeechRecognizer::create(std::move(onHypothesis), script);
    if (!made) return made.error();
    std::shared_ptr<SpeechRecognizer> recognizer(std::move(made).value());
    return Feeder([recognizer](std::span<const float> samples) { recognizer->feed(samples); });
  };
}

TeleprompterSpeechEngine::TeleprompterSpeechEngine(QThreadPool &work, TeleprompterScriptMatcher matcher,
                                                   ProgressHandler onProgress, RecognizerFactory makeRecognizer)
    : m_work(work), m_shared(std::make_shared<Shared>()) {
  m_matcher = std::move(matcher);
  m_onProgress = std::move(onProgress);
  m_makeRecognizer = std::move(makeRecognizer);
}

TeleprompterSpeechEngine::~TeleprompterSpeechEngine() { finish(); }

void TeleprompterSpeechEngine::start() {
  {
    std::lock_guard guard(m_shared->lock);
    if (m_shared->isStarted || m_shared->isFinished) return;
    m_shared->isStarted = true;
  }
  (void)QtConcurrent::run(&m_work, runTeleprompterFollowing, m_shared, m_matcher, m_onProgress, m_makeRecognizer);
}

void TeleprompterSpeechEngine::ingest(std::span<const float> samples, int sampleRate) {
  {
    std::lock_guard guard(m_shared->lock);
    if (!m_shared->isReady || m_shared->isPaused || m_shared->isFinished) return;
  }
  m_resampler.convert(samples, sampleRate, m_converted);
  if (m_converted.empty()) return;
  {
    std::lock_guard guard(m_shared->lock);
    if (!m_shared->isReady || m_shared->isPaused || m_shared->isFinished) return;
    m_shared->queue.push(m_converted);
  }
  m_shared->wake.notify_one();
}

void TeleprompterSpeechEngine::setPaused(bool paused) {
  std::lock_guard guard(m_shared->lock);
  m_shared->isPaused = paused;
}

void TeleprompterSpeechEngine::finish() {
  {
    std::lock_guard guard(m_shared->lock);
    m_shared->isFinished = true;
    m_shared->isReady = false;
    (void)m_shared->queue.takeAll();
  }
  m_shared->wake.notify_all();
}

bool TeleprompterSpeechEngine::isFollowing() const {
  std::lock_guard guard(m_shared->lock);
  return m_shared->isReady && !m_shared->isFinished;
}

double TeleprompterSpeechEngine::queuedSeconds() const {
  std::lock_guard guard(m_shared->lock);
  return double(m_shared->queue.size()) / SpeechRecognizer::kSampleRate;
}

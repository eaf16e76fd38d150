#include "MoviePlayer.h"

#include "media/PlaybackClock.h"
#include "platform/AudioOutput.h"
#include "platform/FutureContinuation.h"
#include "shelf/ShelfLog.h"

#include <QDateTime>
#include <QIODevice>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr std::size_t kPicturesAhead = 6;
constexpr int kSoundRate = 48000;
constexpr std::size_t kSoundAheadSamples = kSoundRate * 2;  // one second of stereo
// How far the sound may run ahead while no picture waits: a movie may hold its
// sound well before its pictures (an encoder that delays pictures writes the
// sound first), and the first picture must still come.
constexpr std::size_t kSoundAheadWithoutPictureSamples = kSoundAheadSamples * 10;

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

// The decoding thread and what it hands over. Everything below the mutex is
// shared; the reader belongs to the thread alone.
struct MoviePlayer::Worker {
  struct Picture {
    MovieVideoFrame frame;
    quint64 generation = 0;
  };

  std::mutex lock;
  std::condition_variable wake;
  std::deque<Picture> pictures;
  std::deque<float> sound;
  std::optional<MovieMicros> seekTo;
  quint64 generation = 0;
  bool stop = false;
  bool atEnd = false;
  bool decodesSound = false;
  qint64 soundFramesRead = 0;
  std::thread thread;

  void run(std::unique_ptr<MovieReader> reader) {
    std::unique_lock guard(lock);
    while (true) {
      wake.wait(guard, [this] {
        const std::size_t soundAhead = pictures.empty() ? kSoundAheadWithoutPictureSamples : kSoundAheadSamples;
        return stop || seekTo || (!atEnd && pictures.size() < kPicturesAhead && sound.size() < soundAhead);
      });
      if (stop) return;
      if (seekTo) {
        const MovieMicros target = *seekTo;
        seekTo.reset();
        pictures.clear();
        sound.clear();
        atEnd = false;
        guard.unlock();
        const Result<void> moved = reader->seek(target);
        guard.lock();
        if (!moved) atEnd = true;
        continue;
      }
      const quint64 current = generation;
      guard.unlock();
      auto sample = reader->next();
      guard.lock();
      // A seek asked for meanwhile makes this sample stale.
      if (seekTo || current != generation) continue;
      if (!sample) {
        atEnd = true;
        continue;
      }
      if (auto *picture = std::get_if<MovieVideoFrame>(&*sample)) {
        pictures.push_back({std::move(*picture), generation});
      } else if (decodesSound) {
        const auto &chunk = std::get<MovieAudioChunk>(*sample);
        sound.insert(sound.end(), chunk.samples.begin(), chunk.samples.end());
      }
    }
  }

  void halt() {
    {
      std::lock_guard guard(lock);
      stop = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
  }
};

// Hands the decoded sound to the audio output, and counts what it handed.
class MoviePlayer::SoundSource final : public QIODevice {
public:
  SoundSource(std::shared_ptr<Worker> worker, QObject *parent) : QIODevice(parent), m_worker(std::move(worker)) {
    // Buffered, a read took 16 KB where the output asked for less, and the
    // clock counted the rest as heard.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }

  [[nodiscard]] bool isSequential() const override { return true; }
  [[nodiscard]] qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
  qint64 readData(char *data, qint64 maxSize) override {
    const qint64 wanted = maxSize / qint64(sizeof(float));
    qint64 given = 0;
    {
      std::lock_guard guard(m_worker->lock);
      auto &sound = m_worker->sound;
      given = std::min<qint64>(wanted - wanted % 2, qint64(sound.size()));
      std::copy(sound.begin(), sound.begin() + given, reinterpret_cast<float *>(data));
      sound.erase(sound.begin(), sound.begin() + given);
      m_worker->soundFramesRead += given / 2;
      // Silence while the decoder is behind holds the clock, so the pictures
      // wait for the sound. Silence when the decoder is not behind (the sound
      // ended before the pictures, or the movie is over) is part of the movie
      // and keeps the clock going; otherwise the clock would stop short of
      // the last picture and playback would never end.
      if (m_worker->atEnd || m_worker->pictures.size() >= kPicturesAhead)
        m_worker->soundFramesRead += ((wanted - wanted % 2) - given) / 2;
    }
    m_worker->wake.notify_all();
    // Silence while the decoder catches up keeps the output running.
    std::fill(reinterpret_cast<float *>(data) + given, reinterpret_cast<float *>(data) + (wanted - wanted % 2), 0.0f);
    return (wanted - wanted % 2) * qint64(sizeof(float));
  }
  qint64 writeData(const char *, qint64) override { return -1; }

private:
  std::shared_ptr<Worker> m_worker;
};

MoviePlayer::MoviePlayer(QObject *parent)
    : QObject(parent), m_ticker(new QTimer(this)), m_opening(std::make_unique<QThreadPool>()) {
  m_opening->setMaxThreadCount(1);
  m_ticker->setInterval(10);
  connect(m_ticker, &QTimer::timeout, this, &MoviePlayer::tick);
}

MoviePlayer::~MoviePlayer() {
  stopSound();
  releaseSound();
  if (m_worker) m_worker->halt();
}

// The output first: it lets go of the source it reads when it goes, and as
// children of the player the source would go before it.
void MoviePlayer::releaseSound() {
  m_sink.reset();
  m_heldFrames = 0;
  delete m_sound;
  m_sound = nullptr;
}

bool MoviePlayer::isOpen() const { return m_worker != nullptr; }

void MoviePlayer::open(const QString &path, bool autoplay) {
  stopSound();
  // The output of the previous movie goes with it: it reads that movie's sound.
  releaseSound();
  if (m_worker) m_worker->halt();
  m_worker.reset();
  m_ticker->stop();
  m_isFinished = false;
  if (m_isPlaying) {
    m_isPlaying = false;
    Q_EMIT playingChanged();
  }
  m_duration = MovieMicros(0);
  m_frame = QImage();
  m_hasShownPicture = false;
  m_error.clear();
  const bool hasOutput = AudioOutput::hasDefaultOutput();
  MovieReader::Options options;
  options.streams = hasOutput ? MovieReader::Streams::both : MovieReader::Streams::video;
  // Opening reads the file's headers: on a worker, the latest request wins.
  using Opening = Result<std::unique_ptr<MovieReader>>;
  using Opened = std::shared_ptr<Opening>;
  const quint64 request = ++m_openRequest;
  FutureContinuation::whenReady(
      QtConcurrent::run(m_opening.get(), [path, options] { return std::make_shared<Opening>(MovieReader::open(path, options)); }), this, [this, request, autoplay](const Opened &reader) {
        if (request == m_openRequest) start(std::move(*reader), autoplay);
      });
}

void MoviePlayer::start(Result<std::unique_ptr<MovieReader>> reader, bool autoplay) {
  if (!reader) {
    m_error = reader.errorMessage();
    logWarning(lcShelf, QStringLiteral("Cannot play movie: ") + m_error);
    Q_EMIT failed(m_error);
    return;
  }
  m_duration = reader.value()->duration();
  auto worker = std::make_shared<Worker>();
  worker->decodesSound = reader.value()->hasAudio();
  worker->seekTo = MovieMicros(0);
  m_worker = worker;
  worker->thread = std::thread([worker, owned = std::move(reader).value()]() mutable { worker->run(std::move(owned)); });
  if (worker->decodesSound) {
    m_sink = AudioOutput::openDefault(kSoundRate, 2);
    if (m_sink) {
      m_sound = new SoundSource(worker, this);
    } else {
      std::lock_guard guard(worker->lock);
      worker->decodesSound = false;
    }
  }
  m_autoplay = autoplay;
  m_base = MovieMicros(0);
  m_position = MovieMicros(0);
  m_frame = QImage();
  m_generation = 0;
  m_pendingFirst = true;
  // The first picture shows even before playing.
  m_ticker->start();
}

void MoviePlayer::startSound() {
  if (!m_sink) return;
  {
    std::lock_guard guard(m_worker->lock);
    // A held output plays what it held first: sound read before the pause.
    m_soundFramesAtStart = m_worker->soundFramesRead - m_heldFrames;
  }
  m_heldFrames = 0;
  m_soundClock.restart(m_base);
  if (m_sink->state() == AudioOutput::State::suspended) m_sink->resume();
  else m_sink->start(m_sound);
}

void MoviePlayer::stopSound() {
  if (!m_sink || m_sink->state() == AudioOutput::State::stopped) return;
  m_heldFrames = m_sink->bufferedBytes() / qint64(2 * sizeof(float));
  m_sink->suspend();
}

void MoviePlayer::play() {
  if (!m_worker || m_isPlaying) return;
  // Played to the end: start over.
  if (m_isFinished) seek(MovieMicros(0));
  m_isFinished = false;
  m_isPlaying = true;
  m_startedAtMs = nowMs();
  startSound();
  leaveAFailedSound();
  m_ticker->start();
  Q_EMIT playingChanged();
}

void MoviePlayer::pause() {
  if (!m_isPlaying) return;
  // Where the sound is, not where the clock carried on to: the clock starts
  // from here again, and would run ahead of the sound by the carry each time.
  m_base = m_sink ? soundPlayed() : clock();
  m_isPlaying = false;
  stopSound();
  Q_EMIT playingChanged();
}

void MoviePlayer::togglePlay() {
  if (m_isPlaying) pause();
  else play();
}

void MoviePlayer::seek(MovieMicros time) {
  if (!m_worker) return;
  const MovieMicros target = std::clamp(time, MovieMicros(0), std::max(MovieMicros(0), m_duration));
  {
    std::lock_guard guard(m_worker->lock);
    m_worker->seekTo = target;
    ++m_worker->generation;
    m_generation = m_worker->generation;
    m_soundFramesAtStart = m_worker->soundFramesRead;
  }
  // What the output holds is of the old place: the clock waits until it is heard.
  m_heldFrames = 0;
  m_soundClock.restart(target);
  m_worker->wake.notify_all();
  m_base = target;
  m_position = target;
  m_startedAtMs = nowMs();
  m_pendingFirst = true;
  m_ticker->start();
}

MovieMicros MoviePlayer::soundPlayed() const {
  qint64 read = 0;
  {
    std::lock_guard guard(m_worker->lock);
    read = m_worker->soundFramesRead - m_soundFramesAtStart;
  }
  // What the output holds has been read but not heard yet.
  const qint64 buffered = m_sink->bufferedBytes() / qint64(2 * sizeof(float));
  return m_base + MovieMicros(std::max<qint64>(0, read - buffered) * 1'000'000 / kSoundRate);
}

MovieMicros MoviePlayer::clock() const {
  if (!m_isPlaying) return m_base;
  if (m_sink && m_worker) return m_soundClock.read(soundPlayed(), PlaybackClock::monotonic()->seconds());
  return m_base + MovieMicros((nowMs() - m_startedAtMs) * 1000);
}

// A playing output stops only when it fails, for good (its sound server went
// away, say): the pictures go on by the wall clock, without sound.
void MoviePlayer::leaveAFailedSound() {
  if (!m_isPlaying || !m_sink || m_sink->state() != AudioOutput::State::stopped) return;
  m_base = clock();
  m_startedAtMs = nowMs();
  releaseSound();
  {
    std::lock_guard guard(m_worker->lock);
    m_worker->decodesSound = false;
    m_worker->sound.clear();
  }
  m_worker->wake.notify_all();
}

void MoviePlayer::tick() {
  if (!m_worker) return;
  leaveAFailedSound();
  const MovieMicros now = clock();
  std::optional<MovieVideoFrame> shown;
  bool drained = false;
  {
    std::lock_guard guard(m_worker->lock);
    auto &pictures = m_worker->pictures;
    while (!pictures.empty() && pictures.front().generation != m_generation) pictures.pop_front();
    if (m_pendingFirst && !pictures.empty()) {
      // After opening or seeking, the picture at the new time shows at once.
      shown = std::move(pictures.front().frame);
      pictures.pop_front();
      m_pendingFirst = false;
    } else if (m_isPlaying) {
      while (!pictures.empty() && pictures.front().frame.time <= now) {
        shown = std::move(pictures.front().frame);
        pictures.pop_front();
      }
    }
    drained = m_worker->atEnd && !m_worker->seekTo && pictures.empty();
  }
  m_worker->wake.notify_all();
  if (drained && m_pendingFirst && !shown && !m_hasShownPicture) {
    // The movie ended before its first picture (no video track, or one
    // without pictures): nothing will show, and waiting would show a blank.
    m_ticker->stop();
    m_autoplay = false;
    pause();
    // Told once; playing it again only finds the same.
    if (m_error.isEmpty()) {
      m_error = tr("The movie holds no picture.");
      logWarning(lcShelf, QStringLiteral("Cannot play movie: ") + m_error);
      Q_EMIT failed(m_error);
    }
    return;
  }
  if (shown) {
    m_hasShownPicture = true;
    m_frame = std::move(shown->image);
    m_position = shown->time;
    m_frameEnd = shown->time + std::max(shown->duration, MovieMicros(1000));
    Q_EMIT frameChanged();
  }
  if (m_autoplay && !m_pendingFirst) {
    m_autoplay = false;
    play();
    return;
  }
  if (!m_isPlaying) {
    if (!m_pendingFirst || drained) m_ticker->stop();
    return;
  }
  if (drained && now >= m_frameEnd) {
    pause();
    m_base = m_position;
    m_isFinished = true;
    m_ticker->stop();
    Q_EMIT finished();
  }
}

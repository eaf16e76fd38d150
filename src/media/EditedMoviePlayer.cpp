#include "EditedMoviePlayer.h"

#include "media/MediaLog.h"
#include "media/PlaybackAudioMix.h"
#include "platform/AudioOutput.h"

#include <QIODevice>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

constexpr int kPlayerSoundRate = PlaybackAudioMix::kSampleRate;
// Mixed sound kept ahead of the output, and the output's own buffer.
constexpr std::int64_t kSoundAheadFrames = kPlayerSoundRate * 3 / 10;
constexpr std::int64_t kSoundBlockFrames = 1024;
constexpr qsizetype kSinkBufferBytes = kPlayerSoundRate / 10 * 2 * qsizetype(sizeof(float));
constexpr int kPlayerTickMs = 4;
// The camera movie as one segment: longer than any recording.
constexpr MovieMicros kWholeMovie{std::int64_t(1) << 50};

double displayRate(double frameRate) { return frameRate > 1 && frameRate <= 60 ? frameRate : 60; }

// Pictures closer than this are not all shown (a sped-up segment shows every n-th).
constexpr MovieMicros kShortestPictureGap{1000000 / 60};
// A picture due this long ago is passed over when a later one is due too.
constexpr MovieMicros kLatePicture{1000000 / 30};

}  // namespace

// One movie's pictures, decoded on a thread of its own: the exact picture of
// the last move first, then, while filling, each following picture at the
// editor time it begins, a few ahead. A picture that lasts three steps of
// the display grid or more comes again at each step, so what moves over a still
// picture (a zoom) keeps moving; pictures closer than kShortestPictureGap are
// thinned out. A move replaces whatever was asked before it.
class EditedMoviePlayer::PictureFeed {
public:
  struct Decoded {
    MovieVideoFrame frame;
    // The editor time the next picture begins; none when not known.
    std::optional<MovieMicros> next;
  };
  using Picture = std::function<std::optional<Decoded>(MovieMicros editorTime)>;
  struct Ready {
    MovieMicros time{0};
    MovieVideoFrame frame;
  };

  PictureFeed(Picture picture, double fps, MovieMicros duration, std::size_t ahead)
      : m_picture(std::move(picture)), m_step(std::llround(1e6 / fps)), m_duration(duration),
        m_ahead(std::max<std::size_t>(1, ahead)) {
    m_thread = std::thread([this] { run(); });
  }

  ~PictureFeed() {
    {
      std::lock_guard guard(m_lock);
      m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }

  void moveTo(MovieMicros time) {
    {
      std::lock_guard guard(m_lock);
      ++m_generation;
      m_target = time;
      m_ready.clear();
      m_awaitingFirst = true;
      m_clock.store(time.count());
    }
    m_wake.notify_all();
  }

  void setFilter(std::shared_ptr<PlaybackPictureFilter> filter) {
    std::lock_guard guard(m_lock);
    m_filter = std::move(filter);
  }

  void setFilling(bool filling) {
    {
      std::lock_guard guard(m_lock);
      m_filling = filling;
    }
    m_wake.notify_all();
  }

  // Where the clock stands: a feed that has fallen behind it skips to the
  // picture due next rather than decoding pictures already too late to show.
  void setClock(MovieMicros clock) { m_clock.store(clock.count()); }

  // The first picture of the last move once it is decoded; else, while
  // playing, the earliest picture due at `clock` that is not late.
  std::optional<Ready> take(MovieMicros clock, bool playing) {
    std::optional<Ready> shown;
    {
      std::lock_guard guard(m_lock);
      if (m_awaitingFirst) {
        if (!m_ready.empty()) {
          shown = std::move(m_ready.front());
          m_ready.pop_front();
          m_awaitingFirst = false;
        }
      } else if (playing) {
        // The clock moves in the sound output's steps, which may make two
        // pictures due at once: the earlier is shown now and the later at the
        // next tick, unless that one is late already (the feed fell behind).
        while (m_ready.size() > 1 && m_ready[1].time + kLatePicture <= clock) m_ready.pop_front();
        if (!m_ready.empty() && m_ready.front().time <= clock) {
          shown = std::move(m_ready.front());
          m_ready.pop_front();
        }
      }
    }
    if (shown) m_wake.notify_all();
    return shown;
  }

  [[nodiscard]] bool awaitingFirst() const {
    std::lock_guard guard(m_lock);
    return m_awaitingFirst;
  }

private:
  void run() {
    std::unique_lock guard(m_lock);
    while (true) {
      m_wake.wait(guard, [this] {
        return m_stop || m_target || (m_filling && !m_atEnd && m_ready.size() < m_ahead);
      });
      if (m_stop) return;
      MovieMicros time{0};
      const bool isMove = m_target.has_value();
      if (m_target) {
        time = *m_target;
        m_target.reset();
        m_atEnd = false;
      } else {
        // Far behind the clock, the picture due now is decoded rather than those
        // too late to show. A little behind, the next is still shown, as take()
        // shows it: skipping to the clock, the shortest gap counted from there
        // would pass over the picture after it.
        const MovieMicros clock(m_clock.load());
        time = std::min(m_next + kLatePicture <= clock ? clock : m_next, m_duration);
      }
      const quint64 generation = m_generation;
      const std::shared_ptr<PlaybackPictureFilter> filter = m_filter;
      guard.unlock();
      auto decoded = m_picture(time);
      if (decoded && filter) decoded->frame.image = filter->apply(std::move(decoded->frame.image), time);
      guard.lock();
      // A move asked for meanwhile makes this picture stale.
      if (generation != m_generation || m_target) continue;
      m_next = nextTime(time, decoded ? decoded->next : std::nullopt);
      if (time >= m_duration) m_atEnd = true;
      if (decoded) m_ready.push_back({time, std::move(decoded->frame)});
      // A move with no picture (an undecodable movie) ends the wait for one.
      else if (isMove) m_awaitingFirst = false;
    }
  }

  // After the picture asked for at `time`: the next one where it begins, but a
  // step of the grid on over a long picture, and never sooner than the shortest gap.
  [[nodiscard]] MovieMicros nextTime(MovieMicros time, std::optional<MovieMicros> begins) const {
    MovieMicros next = time + m_step;
    if (begins && *begins > time && *begins - time < 3 * m_step) next = *begins;
    return std::max(next, time + kShortestPictureGap);
  }

  Picture m_picture;
  // One step of the display grid.
  const MovieMicros m_step;
  const MovieMicros m_duration;
  const std::size_t m_ahead;
  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<Ready> m_ready;
  std::optional<MovieMicros> m_target;
  std::shared_ptr<PlaybackPictureFilter> m_filter;
  quint64 m_generation = 0;
  // The editor time of the next picture to decode while filling.
  MovieMicros m_next{0};
  std::atomic<std::int64_t> m_clock{0};
  bool m_filling = false;
  bool m_atEnd = false;
  bool m_awaitingFirst = false;
  bool m_stop = false;
  std::thread m_thread;
};

// The mixed sound, made on a thread of its own a little ahead of the output.
class EditedMoviePlayer::SoundFeed {
public:
  SoundFeed(std::unique_ptr<PlaybackAudioMix> mix, MovieMicros duration)
      : m_mix(std::move(mix)), m_endFrame(PlaybackAudioMix::framesAt(duration)) {
    m_thread = std::thread([this] { run(); });
  }

  ~SoundFeed() {
    {
      std::lock_guard guard(m_lock);
      m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }

  PlaybackAudioMix &mix() { return *m_mix; }

  // Starts producing at an editor time, dropping what was made before.
  void restart(MovieMicros time) {
    {
      std::lock_guard guard(m_lock);
      ++m_generation;
      m_ring.clear();
      m_producedFrame = std::clamp<std::int64_t>(PlaybackAudioMix::framesAt(time), 0, m_endFrame);
      m_heard = 0;
      m_atEnd = false;
      m_running = true;
    }
    m_wake.notify_all();
  }

  void halt() {
    std::lock_guard guard(m_lock);
    m_running = false;
  }

  // Goes on making sound where it halted.
  void proceed() {
    {
      std::lock_guard guard(m_lock);
      m_running = true;
    }
    m_wake.notify_all();
  }

  // Hands up to `frames` frames to the output; silence where the mix is
  // behind does not count as heard (the pictures wait for the sound), but
  // silence after the edit's end does (the clock runs out the edit).
  void read(float *out, std::int64_t frames) {
    {
      std::lock_guard guard(m_lock);
      const std::int64_t given = std::min<std::int64_t>(frames, std::int64_t(m_ring.size() / 2));
      std::copy_n(m_ring.begin(), given * 2, out);
      m_ring.erase(m_ring.begin(), m_ring.begin() + given * 2);
      m_heard += given;
      if (m_atEnd) m_heard += frames - given;
      std::fill(out + given * 2, out + frames * 2, 0.0f);
    }
    m_wake.notify_all();
  }

  [[nodiscard]] std::int64_t heardFrames() const {
    std::lock_guard guard(m_lock);
    return m_heard;
  }

private:
  void run() {
    std::unique_lock guard(m_lock);
    std::vector<float> block;
    while (true) {
      m_wake.wait(guard, [this] {
        return m_stop || (m_running && !m_atEnd && std::int64_t(m_ring.size() / 2) < kSoundAheadFrames);
      });
      if (m_stop) return;
      const std::int64_t count = std::min(kSoundBlockFrames, m_endFrame - m_producedFrame);
      if (count <= 0) {
        m_atEnd = true;
        continue;
      }
      const quint64 generation = m_generation;
      const std::int64_t first = m_producedFrame;
      guard.unlock();
      block.resize(std::size_t(count) * 2);
      m_mix->render(block.data(), first, count);
      guard.lock();
      if (generation != m_generation) continue;
      m_ring.insert(m_ring.end(), block.begin(), block.end());
      m_producedFrame += count;
    }
  }

  std::unique_ptr<PlaybackAudioMix> m_mix;
  const std::int64_t m_endFrame;
  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<float> m_ring;
  std::int64_t m_producedFrame = 0;
  std::int64_t m_heard = 0;
  quint64 m_generation = 0;
  bool m_running = false;
  bool m_atEnd = false;
  bool m_stop = false;
  std::thread m_thread;
};

// What the audio output pulls from.
class EditedMoviePlayer::SoundDevice final : public QIODevice {
public:
  SoundDevice(std::shared_ptr<SoundFeed> feed, QObject *parent) : QIODevice(parent), m_feed(std::move(feed)) {
    // Buffered, a read took 16 KB where the output asked for less, and the
    // clock counted the rest as heard.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  [[nodiscard]] bool isSequential() const override { return true; }
  [[nodiscard]] qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
  qint64 readData(char *data, qint64 maxSize) override {
    const qint64 frames = maxSize / qint64(2 * sizeof(float));
    m_feed->read(reinterpret_cast<float *>(data), frames);
    return frames * qint64(2 * sizeof(float));
  }
  qint64 writeData(const char *, qint64) override { return -1; }

private:
  std::shared_ptr<SoundFeed> m_feed;
};

EditedMoviePlayer::EditedMoviePlayer(QObject *parent) : EditedMoviePlayer(Options{}, parent) {}

EditedMoviePlayer::EditedMoviePlayer(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_ticker(new QTimer(this)),
      m_retiring(std::make_unique<QThreadPool>()) {
  if (!m_options.clock) m_options.clock = PlaybackClock::monotonic();
  m_retiring->setMaxThreadCount(1);
  m_ticker->setTimerType(Qt::PreciseTimer);
  m_ticker->setInterval(kPlayerTickMs);
  connect(m_ticker, &QTimer::timeout, this, &EditedMoviePlayer::tick);
}

EditedMoviePlayer::~EditedMoviePlayer() { close(); }

MovieMicros EditedMoviePlayer::cameraTime(MovieMicros sourceTime, MovieMicros cameraOffset) {
  return std::max(MovieMicros(0), sourceTime - cameraOffset);
}

class EditedMoviePlayer::Opened {
public:
  std::shared_ptr<EditedSource> screen;
  std::shared_ptr<EditedSource> camera;
  std::unique_ptr<EditedSource> sound;
  MovieMicros cameraOffset{0};
  std::vector<std::shared_ptr<PlaybackAudioInput>> audioInputs;
  double soundGain = 1;
};

Result<std::shared_ptr<EditedMoviePlayer::Opened>> EditedMoviePlayer::openMovies(Program program) {
  auto screen = EditedSource::open(program.screenPath, program.segments, MovieReader::Streams::video);
  if (!screen) return screen.error();
  auto opened = std::make_shared<Opened>();
  opened->screen = std::move(screen).value();
  if (program.cameraPath) {
    auto camera = EditedSource::open(*program.cameraPath, {EditedSegment{MovieMicros(0), kWholeMovie, 1}},
                                     MovieReader::Streams::video);
    if (camera) opened->camera = std::move(camera).value();
    else logWarning(lcMedia, QStringLiteral("The camera movie cannot be played: ") + camera.errorMessage());
  }
  if (program.narrationPath) {
    auto narrated = EditedSource::openWithNarration(program.screenPath, program.segments, *program.narrationPath);
    if (!narrated) return narrated.error();
    opened->sound = std::move(narrated).value();
  } else {
    // A movie without sound plays silently.
    if (auto own = EditedSource::open(program.screenPath, program.segments, MovieReader::Streams::audio))
      opened->sound = std::move(own).value();
  }
  opened->cameraOffset = program.cameraOffset;
  opened->audioInputs = std::move(program.audioInputs);
  opened->soundGain = program.soundGain;
  // open() asks for a sound output on the GUI thread next: its libraries load here.
  AudioOutput::loadModule();
  return opened;
}

Result<void> EditedMoviePlayer::open(Program program, MovieMicros at) {
  auto opened = openMovies(std::move(program));
  if (!opened) return opened.error();
  open(std::move(opened).value(), at);
  return Result<void>::success();
}

void EditedMoviePlayer::open(std::shared_ptr<Opened> opened, MovieMicros at) {
  close();
  std::shared_ptr<EditedSource> screenSource = opened->screen;
  std::shared_ptr<EditedSource> cameraSource = opened->camera;
  std::unique_ptr<EditedSource> sound = std::move(opened->sound);
  m_duration = screenSource->duration();
  m_hasSound = sound && sound->hasAudio();
  const double fps = displayRate(screenSource->frameRate());
  m_screen = std::make_unique<PictureFeed>(
      [screenSource](MovieMicros time) -> std::optional<PictureFeed::Decoded> {
        auto frame = screenSource->videoFrame(time);
        if (!frame) return std::nullopt;
        std::optional<MovieMicros> next;
        if (frame->duration > MovieMicros(0)) next = screenSource->editorTimeReaching(time, frame->time + frame->duration);
        return PictureFeed::Decoded{std::move(*frame), next};
      },
      fps, m_duration, m_options.lookAhead);
  m_screen->setFilter(m_screenFilter);
  if (cameraSource) {
    const MovieMicros offset = opened->cameraOffset;
    // Only sourceTime() and editorTimeReaching() of the screen's source are
    // used here, which read only what open() fixed.
    m_camera = std::make_unique<PictureFeed>(
        [screenSource, cameraSource, offset](MovieMicros time) -> std::optional<PictureFeed::Decoded> {
          const auto source = screenSource->sourceTime(time);
          if (!source) return std::nullopt;
          auto frame = cameraSource->videoFrame(cameraTime(*source, offset));
          if (!frame) return std::nullopt;
          std::optional<MovieMicros> next;
          // Before its offset the camera holds its first picture until the offset and its length.
          if (frame->duration > MovieMicros(0))
            next = screenSource->editorTimeReaching(time, frame->time + frame->duration + offset);
          return PictureFeed::Decoded{std::move(*frame), next};
        },
        fps, m_duration, m_options.lookAhead);
    m_camera->setFilter(m_cameraFilter);
  }
  auto mix = std::make_unique<PlaybackAudioMix>(m_hasSound ? std::move(sound) : nullptr, std::move(opened->audioInputs));
  mix->setGain(opened->soundGain);
  m_sound = std::make_shared<SoundFeed>(std::move(mix), m_duration);
  if (m_options.usesSoundOutput) {
    m_sink = AudioOutput::openDefault(kPlayerSoundRate, 2, kSinkBufferBytes);
    if (m_sink) m_soundDevice = new SoundDevice(m_sound, this);
  }
  m_frame = {};
  seek(at);
}

void EditedMoviePlayer::close() {
  if (m_isPlaying) pause();
  m_ticker->stop();
  stopSoundOutput();
  m_sink.reset();
  delete m_soundDevice;
  m_soundDevice = nullptr;
  // A feed may be in the middle of a picture: the old item's threads stop and
  // its movies close on a thread of the player's, so a new item never waits
  // for them here; the player's end waits for the last.
  struct Retired {
    std::unique_ptr<PictureFeed> screen;
    std::unique_ptr<PictureFeed> camera;
    std::shared_ptr<SoundFeed> sound;
  };
  if (m_screen || m_camera || m_sound) {
    auto retired = std::make_shared<Retired>(Retired{std::move(m_screen), std::move(m_camera), std::move(m_sound)});
    m_retiring->start([retired] {
      retired->screen.reset();
      retired->camera.reset();
      retired->sound.reset();
    });
  }
  m_duration = MovieMicros(0);
  m_base = m_requested = MovieMicros(0);
  m_hasSound = false;
  m_awaitingFirst = false;
}

bool EditedMoviePlayer::hasItem() const { return m_screen != nullptr; }
MovieMicros EditedMoviePlayer::duration() const { return m_duration; }
bool EditedMoviePlayer::hasCamera() const { return m_camera != nullptr; }
bool EditedMoviePlayer::hasSound() const { return m_hasSound; }
bool EditedMoviePlayer::followsSoundOutput() const { return m_sink != nullptr; }

void EditedMoviePlayer::setSoundGain(double gain) {
  if (m_sound) m_sound->mix().setGain(gain);
}

void EditedMoviePlayer::setScreenFilter(std::shared_ptr<PlaybackPictureFilter> filter) {
  m_screenFilter = std::move(filter);
  if (m_screen) m_screen->setFilter(m_screenFilter);
}

void EditedMoviePlayer::setCameraFilter(std::shared_ptr<PlaybackPictureFilter> filter) {
  m_cameraFilter = std::move(filter);
  if (m_camera) m_camera->setFilter(m_cameraFilter);
}

void EditedMoviePlayer::seek(MovieMicros time) {
  if (!hasItem()) return;
  const MovieMicros target = std::clamp(time, MovieMicros(0), m_duration);
  m_requested = target;
  m_base = target;
  m_wallStart = m_options.clock->seconds();
  m_screen->moveTo(target);
  if (m_camera) m_camera->moveTo(target);
  m_awaitingFirst = true;
  // What the output holds, playing or held, is the sound of the old place.
  stopSoundOutput();
  if (m_isPlaying) startSoundOutput();
  m_ticker->start();
}

void EditedMoviePlayer::play() {
  if (!hasItem() || m_isPlaying) return;
  m_isPlaying = true;
  m_wallStart = m_options.clock->seconds();
  if (m_soundHeld) {
    // A stream started again waits on the sound server, at times for seconds
    // before it plays; the held one goes on at once with the sound it held.
    m_soundHeld = false;
    m_soundClock.restart(m_base);
    m_sound->proceed();
    m_sink->resume();
  } else {
    startSoundOutput();
  }
  leaveAFailedSoundOutput();
  m_screen->setClock(m_base);
  if (m_camera) m_camera->setClock(m_base);
  m_screen->setFilling(true);
  if (m_camera) m_camera->setFilling(true);
  m_ticker->start();
}

void EditedMoviePlayer::pause() {
  if (!m_isPlaying) return;
  m_base = position();
  m_isPlaying = false;
  m_sound->halt();
  if (m_sink && m_sink->state() != AudioOutput::State::stopped) {
    m_sink->suspend();
    m_soundHeld = true;
  }
  m_screen->setFilling(false);
  if (m_camera) m_camera->setFilling(false);
}

void EditedMoviePlayer::startSoundOutput() {
  m_sound->restart(m_base);
  m_soundBase = m_base;
  m_soundClock.restart(m_base);
  if (m_sink) m_sink->start(m_soundDevice);
}

void EditedMoviePlayer::stopSoundOutput() {
  m_soundHeld = false;
  if (m_sink && m_sink->state() != AudioOutput::State::stopped) m_sink->stop();
}

// A playing output stops only when it fails, for good (its sound server went
// away, say): the pictures go on by the wall clock, without sound.
void EditedMoviePlayer::leaveAFailedSoundOutput() {
  if (!m_isPlaying || !m_sink || m_sink->state() != AudioOutput::State::stopped) return;
  m_base = position();
  m_wallStart = m_options.clock->seconds();
  m_sink.reset();
  delete m_soundDevice;
  m_soundDevice = nullptr;
  m_soundHeld = false;
}

MovieMicros EditedMoviePlayer::position() const {
  if (!m_isPlaying) return m_base;
  if (m_sink) {
    // What the output holds has been handed over but not heard yet.
    const qint64 buffered = m_sink->bufferedBytes() / qint64(2 * sizeof(float));
    const double heard = double(std::max<qint64>(0, m_sound->heardFrames() - buffered)) / kPlayerSoundRate;
    const MovieMicros played = m_soundBase + MovieMicros(std::llround(heard * 1e6));
    return std::min(m_duration, m_soundClock.read(played, m_options.clock->seconds()));
  }
  const double elapsed = std::max(0.0, m_options.clock->seconds() - m_wallStart);
  return std::min(m_duration, m_base + MovieMicros(std::llround(elapsed * 1e6)));
}

void EditedMoviePlayer::present(bool firstOnly) {
  const MovieMicros now = position();
  m_screen->setClock(now);
  if (m_camera) m_camera->setClock(now);
  bool changed = false;
  if (auto shown = m_screen->take(now, m_isPlaying && !firstOnly)) {
    if (m_isPlaying && !firstOnly) {
      ++m_statistics.presentedFrames;
      const MovieMicros offset = now > shown->time ? now - shown->time : shown->time - now;
      m_statistics.largestOffset = std::max(m_statistics.largestOffset, offset);
    }
    m_frame.screen = std::move(shown->frame.image);
    m_frame.screenTime = shown->time;
    changed = true;
  }
  if (m_camera) {
    if (auto shown = m_camera->take(now, m_isPlaying && !firstOnly)) {
      m_frame.camera = std::move(shown->frame.image);
      m_frame.cameraTime = shown->time;
      changed = true;
    }
  }
  if (changed) Q_EMIT frameChanged();
}

void EditedMoviePlayer::tick() {
  if (!hasItem()) {
    m_ticker->stop();
    return;
  }
  if (m_awaitingFirst) {
    present(true);
    m_awaitingFirst = m_screen->awaitingFirst() || (m_camera && m_camera->awaitingFirst());
  }
  if (!m_isPlaying) {
    if (!m_awaitingFirst) m_ticker->stop();
    return;
  }
  leaveAFailedSoundOutput();
  present(false);
  if (position() >= m_duration) {
    pause();
    // What the output holds is past the end.
    stopSoundOutput();
    m_base = m_duration;
    Q_EMIT ended();
  }
}

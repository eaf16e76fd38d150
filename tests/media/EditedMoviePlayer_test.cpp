#include "media/EditedMoviePlayer.h"
#include "media/PlaybackAudioMix.h"
#include "platform/AudioOutputModule.h"

#include "media/ManualPlaybackClock.h"
#include "media/TestMovie.h"
#include "support/PrivateSoundServer.h"
#include "support/RecordedMovie.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

QString playerMovie(const QString &name, const testmovie::Recipe &recipe) {
  const QString path = QDir(testsupport::sandboxHome()).filePath(name);
  if (!QFile::exists(path)) {
    QString error;
    EXPECT_TRUE(testmovie::write(path, recipe, &error)) << error.toStdString();
  }
  return path;
}

// 8 s at 10 pictures a second, each picture carrying its index.
QString screenMovie() {
  testmovie::Recipe recipe;
  recipe.seconds = 8;
  return playerMovie(QStringLiteral("player-screen.mov"), recipe);
}

QString cameraMovie() {
  testmovie::Recipe recipe;
  recipe.seconds = 6;
  recipe.audio = false;
  return playerMovie(QStringLiteral("player-camera.mov"), recipe);
}

// Source 0 ... 2 s at speed 1, then 4 ... 8 s at speed 2: 4 s of edit.
std::vector<EditedSegment> twoSegments() {
  return {EditedSegment{0s, 2s, 1}, EditedSegment{4s, 8s, 2}};
}

class PlayerTest : public testing::Test {
protected:
  std::shared_ptr<ManualPlaybackClock> clock = std::make_shared<ManualPlaybackClock>();
  EditedMoviePlayer player{EditedMoviePlayer::Options{clock, false, 4}};

  void openProgram(std::optional<QString> camera = std::nullopt, MovieMicros offset = 0s) {
    EditedMoviePlayer::Program program;
    program.screenPath = screenMovie();
    program.segments = twoSegments();
    program.cameraPath = camera;
    program.cameraOffset = offset;
    const auto opened = player.open(program, 0s);
    ASSERT_TRUE(opened) << opened.errorMessage().toStdString();
  }

  bool showsScreenAt(MovieMicros time) {
    return testsupport::waitUntil([&] { return player.frame().screenTime == time; });
  }
  bool showsCameraAt(MovieMicros time) {
    return testsupport::waitUntil([&] { return player.frame().cameraTime == time; });
  }
  int screenIndex() const { return testmovie::frameIndex(player.frame().screen); }
  int cameraIndex() const { return testmovie::frameIndex(player.frame().camera); }
};

TEST_F(PlayerTest, AMoveShowsExactlyThePictureOfThatEditorTime) {
  openProgram();
  EXPECT_EQ(player.duration(), 4s);
  ASSERT_TRUE(showsScreenAt(0s));
  EXPECT_EQ(screenIndex(), 0);
  player.seek(1900ms);
  ASSERT_TRUE(showsScreenAt(1900ms));
  EXPECT_EQ(screenIndex(), 19);
  player.seek(2500ms);
  ASSERT_TRUE(showsScreenAt(2500ms));
  EXPECT_EQ(screenIndex(), 50) << "editor 2.5 s is source 5 s in the doubled segment";
  player.seek(-3s);
  EXPECT_EQ(player.requestedPosition(), 0s);
  player.seek(9s);
  EXPECT_EQ(player.requestedPosition(), 4s);
}

TEST_F(PlayerTest, MovesMadeBeforeThePicturesArriveAreDropped) {
  openProgram();
  ASSERT_TRUE(showsScreenAt(0s));
  QSignalSpy changes(&player, &EditedMoviePlayer::frameChanged);
  player.seek(1s);
  player.seek(1500ms);
  player.seek(3s);
  ASSERT_TRUE(showsScreenAt(3s));
  testsupport::waitUntil([] { return false; }, 100);
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(screenIndex(), 60);
}

TEST_F(PlayerTest, TheCameraHoldsItsFirstPictureUntilItsOffset) {
  openProgram(cameraMovie(), 2s);
  player.seek(1500ms);
  ASSERT_TRUE(showsCameraAt(1500ms));
  EXPECT_EQ(cameraIndex(), 0) << "source 1.5 s is before the camera began";
  player.seek(1900ms);
  ASSERT_TRUE(showsCameraAt(1900ms));
  EXPECT_EQ(cameraIndex(), 0);
  player.seek(2500ms);
  ASSERT_TRUE(showsCameraAt(2500ms));
  EXPECT_EQ(cameraIndex(), 30) << "source 5 s is camera 3 s";
  EXPECT_EQ(EditedMoviePlayer::cameraTime(1500ms, 2s), 0s);
  EXPECT_EQ(EditedMoviePlayer::cameraTime(5s, 2s), 3s);
}

TEST_F(PlayerTest, PlayingFollowsTheClockThroughBothSpeedsToTheEnd) {
  openProgram(cameraMovie(), 0s);
  ASSERT_TRUE(showsScreenAt(0s));
  QSignalSpy ended(&player, &EditedMoviePlayer::ended);
  player.play();
  clock->advance(0.5);
  ASSERT_TRUE(showsScreenAt(500ms));
  EXPECT_EQ(screenIndex(), 5);
  clock->advance(2.0);
  ASSERT_TRUE(showsScreenAt(2500ms));
  EXPECT_EQ(screenIndex(), 50);
  ASSERT_TRUE(showsCameraAt(2500ms));
  EXPECT_EQ(cameraIndex(), 50) << "the camera shows the source time of the same clock";
  EXPECT_EQ(player.position(), 2500ms);
  player.pause();
  clock->advance(1.0);
  EXPECT_EQ(player.position(), 2500ms) << "paused, the clock does not move the playhead";
  player.play();
  clock->advance(5.0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return ended.size() == 1; }));
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.position(), 4s);
  EXPECT_GT(player.statistics().presentedFrames, 0);
}

// A capture delivers pictures at an uneven pace: 50 a second, 12 to 28 ms apart.
const recordedmovie::Recorded &unevenRecording() {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(320, 180);
  recipe.seconds = 2;
  recipe.moving = {{0, 1.5}};
  recipe.movingRate = 50;
  recipe.movingJitter = 0.2;
  return recordedmovie::shared(QStringLiteral("uneven-pace.mov"), recipe);
}

class UnevenPlayback : public testing::Test {
protected:
  std::shared_ptr<ManualPlaybackClock> clock = std::make_shared<ManualPlaybackClock>();
  EditedMoviePlayer player{EditedMoviePlayer::Options{clock, false, 4}};
  const recordedmovie::Recorded &recorded = unevenRecording();

  void openEdit(std::vector<EditedSegment> segments) {
    EditedMoviePlayer::Program program;
    program.screenPath = recorded.path;
    program.segments = std::move(segments);
    const auto opened = player.open(program, 0s);
    ASSERT_TRUE(opened) << opened.errorMessage().toStdString();
    ASSERT_TRUE(testsupport::waitUntil([&] { return player.frame().screenTime == 0s; }));
  }
  int shownIndex() const { return recordedmovie::frameIndex(player.frame().screen); }
};

bool soundOutputModuleMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(kAudioOutputModuleName);
}

// The Studio's first opening loaded the sound output's libraries on the GUI
// thread, in the player's open(): 4 ms of the dynamic loader's work.
TEST_F(UnevenPlayback, MoviesOpenedOnAWorkerLeaveTheSoundOutputsLibrariesLoaded) {
  if (soundOutputModuleMapped()) GTEST_SKIP() << "an earlier test of this process loaded them";
  EditedMoviePlayer::Program program;
  program.screenPath = recorded.path;
  program.segments = {EditedSegment{0s, 2s, 1}};
  std::optional<Result<std::shared_ptr<EditedMoviePlayer::Opened>>> opened;
  bool mappedOnTheWorker = false;
  std::thread([&] {
    opened = EditedMoviePlayer::openMovies(program);
    mappedOnTheWorker = soundOutputModuleMapped();
  }).join();
  ASSERT_TRUE(opened && *opened) << opened->errorMessage().toStdString();
  EXPECT_TRUE(mappedOnTheWorker);
  EXPECT_FALSE(player.hasItem()) << "opening the movies leaves the player alone";
}

// The preview showed the pictures a steady grid of the movie's rate fell on:
// of an uneven recording, a fifth of them never appeared.
TEST_F(UnevenPlayback, EveryPictureIsShownBeforeItsTimeIsOver) {
  openEdit({EditedSegment{0s, 2s, 1}});
  player.play();
  double now = 0;
  const QList<double> &times = recorded.frameTimes;
  for (qsizetype index = 1; index < times.size(); ++index) {
    const double end = index + 1 < times.size() ? times[index + 1] : 2.0;
    // The last millisecond of the picture's time.
    clock->advance(end - 0.001 - now);
    now = end - 0.001;
    ASSERT_TRUE(testsupport::waitUntil([&] { return shownIndex() == int(index); }))
        << "picture " << index << " of " << times[index] << " s shows " << shownIndex() << " at " << now << " s";
  }
}

// Holds each picture decoded while held until let go: a feed held up, as on a
// busy machine, while the clock goes on.
class HeldPictures final : public PlaybackPictureFilter {
public:
  QImage apply(QImage picture, MovieMicros) override {
    std::unique_lock guard(m_lock);
    m_waiting = m_holding;
    m_changed.notify_all();
    m_changed.wait(guard, [this] { return !m_holding; });
    m_waiting = false;
    return picture;
  }
  void hold() {
    std::lock_guard guard(m_lock);
    m_holding = true;
  }
  void letGo() {
    {
      std::lock_guard guard(m_lock);
      m_holding = false;
    }
    m_changed.notify_all();
  }
  [[nodiscard]] bool waitUntilAPictureIsHeld() {
    std::unique_lock guard(m_lock);
    return m_changed.wait_for(guard, 5s, [this] { return m_waiting; });
  }

private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_holding = false;
  bool m_waiting = false;
};

// The feed held up on the picture after the one shown while the clock goes to
// the end of the picture after that: once let go, that picture and the next
// are each shown before their time is over. A feed that skipped to the clock
// counted the shortest gap from there and lost the next of a 12 ms picture.
TEST_F(UnevenPlayback, AFeedHeldUpLosesNoPictureStillDue) {
  openEdit({EditedSegment{0s, 2s, 1}});
  auto held = std::make_shared<HeldPictures>();
  player.setScreenFilter(held);
  const QList<double> &times = recorded.frameTimes;
  const auto micros = [](double seconds) { return MovieMicros(std::llround(seconds * 1e6)); };
  QSignalSpy changes(&player, &EditedMoviePlayer::frameChanged);
  int rounds = 0;
  // Three pictures apart, so that the rounds take short and long pictures alike.
  for (qsizetype k = 1; k + 4 < times.size() && times[k + 4] <= 1.5; k += 3, ++rounds) {
    changes.clear();
    player.seek(micros(times[k]));
    // The picture of the move itself, not the one left from the last round.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !changes.isEmpty() && player.frame().screenTime == micros(times[k]); }))
        << "moved to picture " << k;
    ASSERT_EQ(shownIndex(), int(k));
    held->hold();
    player.play();
    const bool isHeld = held->waitUntilAPictureIsHeld();
    double now = times[k + 3] - 0.001;
    clock->advance(now - times[k]);
    // The player's ticks pass the clock on to the feed.
    testsupport::waitUntil([] { return false; }, 30);
    held->letGo();
    ASSERT_TRUE(isHeld) << "round at picture " << k;
    for (qsizetype index = k + 2; index <= k + 3; ++index) {
      clock->advance(times[index + 1] - 0.001 - now);
      now = times[index + 1] - 0.001;
      ASSERT_TRUE(testsupport::waitUntil([&] { return shownIndex() == int(index); }))
          << "picture " << index << " of " << times[index] << " s shows " << shownIndex() << " at " << now
          << " s, the feed held from picture " << k;
    }
    player.pause();
  }
  EXPECT_GT(rounds, 10);
}

// Held up for longer than a late picture's grace, the feed goes on from the
// picture due: none of those over meanwhile is decoded and shown on the way.
TEST_F(UnevenPlayback, AFeedFarBehindGoesOnFromThePictureDue) {
  openEdit({EditedSegment{0s, 2s, 1}});
  auto held = std::make_shared<HeldPictures>();
  player.setScreenFilter(held);
  const QList<double> &times = recorded.frameTimes;
  ASSERT_GT(times.size(), 8);
  std::vector<int> shown;
  QObject::connect(&player, &EditedMoviePlayer::frameChanged, &player, [&] { shown.push_back(shownIndex()); });
  held->hold();
  player.play();
  const bool isHeld = held->waitUntilAPictureIsHeld();
  // Picture 1 is held while the clock goes to the end of picture 7.
  clock->advance(times[8] - 0.001);
  testsupport::waitUntil([] { return false; }, 30);
  held->letGo();
  ASSERT_TRUE(isHeld);
  ASSERT_TRUE(testsupport::waitUntil([&] { return shownIndex() == 7; })) << "shows " << shownIndex();
  for (int index : shown) EXPECT_TRUE(index == 1 || index == 7) << "picture " << index << " shown on the way";
}

TEST_F(UnevenPlayback, ASpedUpClipShowsPicturesNoCloserThanADisplayFrame) {
  // 100 pictures a second of editor time.
  openEdit({EditedSegment{0s, 1500ms, 2}});
  std::vector<MovieMicros> shownTimes;
  std::vector<int> shownIndexes;
  QObject::connect(&player, &EditedMoviePlayer::frameChanged, &player, [&] {
    shownTimes.push_back(player.frame().screenTime);
    shownIndexes.push_back(shownIndex());
  });
  QSignalSpy ended(&player, &EditedMoviePlayer::ended);
  player.play();
  for (int step = 0; step < 200 && ended.isEmpty(); ++step) {
    clock->advance(0.004);
    testsupport::waitUntil([] { return false; }, 5);
  }
  ASSERT_TRUE(testsupport::waitUntil([&] { return ended.size() == 1; }));
  ASSERT_GT(shownTimes.size(), 20u);
  for (std::size_t i = 1; i < shownTimes.size(); ++i) {
    EXPECT_GE(shownTimes[i] - shownTimes[i - 1], MovieMicros(16666)) << "shown " << i;
    EXPECT_GE(shownIndexes[i], shownIndexes[i - 1]) << "shown " << i;
  }
}

// Through the desktop's sound output, which the player then follows as its
// clock: in a test run, the run's own sound server with a null sink.
class PlayingAloud : public testing::Test {
protected:
  EditedMoviePlayer player{EditedMoviePlayer::Options{nullptr, true, 4}};

  void SetUp() override {
    recordedmovie::Recipe recipe;
    recipe.size = QSize(322, 182);
    recipe.seconds = 20;
    recipe.moving = {{0, 2}};
    const recordedmovie::Recorded &recorded = recordedmovie::shared(QStringLiteral("aloud.mov"), recipe);
    ASSERT_FALSE(recorded.path.isEmpty());
    EditedMoviePlayer::Program program;
    program.screenPath = recorded.path;
    program.segments = {EditedSegment{0s, 20s, 1}};
    const auto opened = player.open(program, 0s);
    ASSERT_TRUE(opened) << opened.errorMessage().toStdString();
    if (!player.followsSoundOutput()) GTEST_SKIP() << "no sound output here";
    ASSERT_TRUE(testsupport::waitUntil([&] { return player.frame().screenTime == 0s; }));
  }

  // Whether the playhead gets 0.2 s past `from` while playing, within
  // `limitMs`. A sound server can take seconds to start a stream it was just
  // given (ours, with nothing else playing, about two).
  bool movesOn(MovieMicros from, int limitMs = 5000) {
    return testsupport::waitUntil([&] { return player.position() >= from + 200ms; }, limitMs);
  }
};

// Qt's sink asked the server for the buffer it had been given at each start:
// a quarter smaller each time, until less than it writes at once, when it
// wrote nothing more and the playhead stopped for good.
TEST_F(PlayingAloud, EveryPlayAfterAPauseMovesThePlayheadOn) {
  player.play();
  ASSERT_TRUE(movesOn(0s));
  for (int round = 0; round < 8; ++round) {
    player.pause();
    const MovieMicros paused = player.position();
    testsupport::waitUntil([] { return false; }, 100);
    EXPECT_EQ(player.position(), paused) << "round " << round;
    player.play();
    ASSERT_TRUE(movesOn(paused)) << "round " << round << ", paused at " << paused.count();
    EXPECT_LT(player.position(), paused + 3s) << "round " << round;
  }
}

TEST_F(PlayingAloud, EachMoveWhilePlayingPlaysOnFromThere) {
  player.play();
  ASSERT_TRUE(movesOn(0s));
  for (int round = 0; round < 6; ++round) {
    const MovieMicros target = 1s + round * 2s;
    player.seek(target);
    EXPECT_LT(player.position(), target + 100ms) << "round " << round;
    ASSERT_TRUE(movesOn(target)) << "round " << round;
    EXPECT_LT(player.position(), target + 1500ms) << "round " << round;
  }
}

// The output takes sound in steps of about 20 ms, and its reader took more at
// once than it passed on: the playhead went in steps of 20 to 40 ms, now and
// then back, and pictures 17 ms apart came unevenly.
TEST_F(PlayingAloud, ThePlayheadFollowsTheSoundSmoothlyAndNeverGoesBack) {
  player.play();
  ASSERT_TRUE(movesOn(0s));
  QElapsedTimer wall;
  wall.start();
  MovieMicros last = player.position();
  const MovieMicros first = last;
  qint64 lastAt = 0;
  int looks = 0;
  int astray = 0;
  while (wall.elapsed() < 1000) {
    testsupport::waitUntil([] { return false; }, 5);
    const MovieMicros now = player.position();
    const qint64 at = wall.nsecsElapsed() / 1000;
    ASSERT_GE(now, last) << "at " << at / 1000 << " ms";
    // Steps of 20 ms, looked at every 5 or 6 ms, stray by 14 ms at every step.
    if (std::abs((now - last).count() - (at - lastAt)) > 9000) ++astray;
    ++looks;
    last = now;
    lastAt = at;
  }
  EXPECT_LT(astray * 10, looks) << astray << " of " << looks
                                << " looks found the playhead moved 9 ms more or less than the time between them";
  EXPECT_NEAR(double((last - first).count()) / 1000, double(lastAt) / 1000, 60) << "ms played in the second";
}

// When its sound server went away (a restart of it, say), the output stopped
// for good and the playhead with it, while the player still played.
TEST_F(PlayingAloud, WhenTheSoundServerGoesThePlayheadGoesOnByTheWallClock) {
  if (!testsupport::privateSoundServerPid()) {
    testsupport::runAloneWithPrivateSoundServer();
    return;
  }
  player.play();
  ASSERT_TRUE(movesOn(0s, 10000));
  ASSERT_EQ(::kill(pid_t(testsupport::privateSoundServerPid()), SIGKILL), 0);
  const MovieMicros at = player.position();
  ASSERT_TRUE(testsupport::waitUntil([&] { return player.position() >= at + 500ms; }, 5000))
      << "stopped at " << player.position().count();
  EXPECT_FALSE(player.followsSoundOutput());
  EXPECT_TRUE(player.isPlaying());
}

// A move while paused, then play: the output holds sound of the old place,
// and the playhead goes on from the move.
TEST_F(PlayingAloud, PlayingAfterAMoveWhilePausedStartsAtTheMove) {
  player.play();
  ASSERT_TRUE(movesOn(0s));
  player.pause();
  player.seek(12s);
  ASSERT_TRUE(testsupport::waitUntil([&] { return player.frame().screenTime == 12s; }));
  player.play();
  EXPECT_GE(player.position(), 12s);
  ASSERT_TRUE(movesOn(12s));
  EXPECT_LT(player.position(), 14s);
}

// Zero crossings per second of the left channel: twice the tone's pitch.
double crossingsPerSecond(const std::vector<float> &samples) {
  int crossings = 0;
  for (std::size_t i = 2; i < samples.size(); i += 2)
    if ((samples[i - 2] < 0) != (samples[i] < 0)) ++crossings;
  return crossings / (double(samples.size() / 2) / PlaybackAudioMix::kSampleRate);
}

// The movies open on another thread; the player only starts what they give it.
TEST_F(PlayerTest, MoviesOpenedOnAnotherThreadPlayFromTheGivenTime) {
  EditedMoviePlayer::Program program;
  program.screenPath = screenMovie();
  program.segments = twoSegments();
  program.cameraPath = cameraMovie();
  std::optional<Result<std::shared_ptr<EditedMoviePlayer::Opened>>> opened;
  std::thread([&] { opened = EditedMoviePlayer::openMovies(program); }).join();
  ASSERT_TRUE(opened && *opened) << opened->errorMessage().toStdString();
  EXPECT_FALSE(player.hasItem()) << "opening the movies leaves the player alone";
  player.open(opened->value(), 2500ms);
  EXPECT_EQ(player.duration(), 4s);
  EXPECT_TRUE(player.hasCamera());
  ASSERT_TRUE(showsScreenAt(2500ms));
  EXPECT_EQ(screenIndex(), 50);
}

TEST_F(PlayerTest, AMovieThatCannotBeOpenedKeepsTheCurrentItem) {
  openProgram();
  ASSERT_TRUE(showsScreenAt(0s));
  EditedMoviePlayer::Program missing;
  missing.screenPath = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("no-such-movie.mov"));
  missing.segments = twoSegments();
  EXPECT_FALSE(EditedMoviePlayer::openMovies(missing));
  EXPECT_FALSE(player.open(missing, 0s));
  EXPECT_TRUE(player.hasItem());
  EXPECT_EQ(player.duration(), 4s);
}

TEST(PlaybackAudioMix, EightfoldSpeedKeepsThePitchAndTakesAnEighthOfTheTime) {
  auto sound = EditedSource::open(screenMovie(), {EditedSegment{0s, 8s, 8}}, MovieReader::Streams::audio);
  ASSERT_TRUE(sound) << sound.errorMessage().toStdString();
  PlaybackAudioMix mix(std::move(sound).value(), {});
  std::vector<float> second(std::size_t(PlaybackAudioMix::kSampleRate) * 2);
  mix.render(second.data(), 0, PlaybackAudioMix::kSampleRate);
  // The middle of the sped-up second still sounds at 440 Hz.
  const std::vector<float> middle(second.begin() + 9600, second.begin() + 86400);
  EXPECT_NEAR(crossingsPerSecond(middle), 880, 30);
  std::vector<float> after(9600);
  mix.render(after.data(), PlaybackAudioMix::kSampleRate, 4800);
  for (const float sample : after) ASSERT_EQ(sample, 0.0f) << "nothing after the edit's one second";
}

// A constant level laid over frames [from, to).
class LevelInput final : public PlaybackAudioInput {
public:
  LevelInput(std::int64_t from, std::int64_t to, float level) : m_from(from), m_to(to), m_level(level) {}
  void mixInto(float *mix, std::int64_t firstFrame, std::int64_t frameCount) override {
    for (std::int64_t frame = std::max(firstFrame, m_from); frame < std::min(firstFrame + frameCount, m_to); ++frame) {
      mix[(frame - firstFrame) * 2] += m_level;
      mix[(frame - firstFrame) * 2 + 1] += m_level;
    }
  }

private:
  std::int64_t m_from, m_to;
  float m_level;
};

TEST(PlaybackAudioMix, SumsInputsAtTheirFramesAndLimitsTheResult) {
  PlaybackAudioMix mix(nullptr, {std::make_shared<LevelInput>(100, 200, 0.7f), std::make_shared<LevelInput>(150, 300, 0.6f)});
  std::vector<float> out(400 * 2);
  mix.render(out.data(), 0, 400);
  EXPECT_EQ(out[99 * 2], 0.0f);
  EXPECT_FLOAT_EQ(out[120 * 2], 0.7f);
  EXPECT_FLOAT_EQ(out[160 * 2], 1.0f) << "0.7 + 0.6 is limited to 1";
  EXPECT_FLOAT_EQ(out[250 * 2 + 1], 0.6f);
  EXPECT_EQ(out[300 * 2], 0.0f);
}

TEST(PlaybackAudioMix, TheGainScalesTheEditsOwnSound) {
  auto loud = EditedSource::open(screenMovie(), {EditedSegment{0s, 1s, 1}}, MovieReader::Streams::audio);
  auto quiet = EditedSource::open(screenMovie(), {EditedSegment{0s, 1s, 1}}, MovieReader::Streams::audio);
  ASSERT_TRUE(loud && quiet);
  PlaybackAudioMix full(std::move(loud).value(), {});
  PlaybackAudioMix half(std::move(quiet).value(), {});
  half.setGain(0.5);
  std::vector<float> a(4800 * 2), b(4800 * 2);
  full.render(a.data(), 9600, 4800);
  half.render(b.data(), 9600, 4800);
  for (std::size_t i = 0; i < a.size(); i += 97) EXPECT_NEAR(b[i], a[i] * 0.5f, 1e-5);
  EXPECT_GT(*std::max_element(a.begin(), a.end()), 0.3f);
}

// The preview played the recording's first audio track only: the
// microphone, on the second, was never heard.
TEST(PlaybackAudioMix, BothTracksOfARecordingPlayEachAtItsTimeThroughTheEdit) {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(320, 180);
  recipe.seconds = 4;
  recipe.moving = {{0, 0.5}};
  recipe.flashes = {1.5, 3.2};
  recipe.microphoneGaps = {{0, 1.1}};
  const auto &recorded = recordedmovie::shared(QStringLiteral("playback-mix.mov"), recipe);
  auto sound = EditedSource::open(recorded.path, {EditedSegment{800ms, 2000ms, 1}, EditedSegment{2500ms, 4000ms, 1}},
                                  MovieReader::Streams::audio);
  ASSERT_TRUE(sound) << sound.errorMessage().toStdString();
  PlaybackAudioMix mix(std::move(sound).value(), {});
  mix.setGain(0.5);
  std::vector<float> played(std::size_t(PlaybackAudioMix::kSampleRate) * 27 / 10 * 2);
  // In pieces the size the sound output asks for.
  for (std::int64_t frame = 0; frame < std::int64_t(played.size() / 2); frame += 1920)
    mix.render(played.data() + frame * 2, frame, std::min<std::int64_t>(1920, std::int64_t(played.size() / 2) - frame));
  for (const double hz : {recipe.systemToneHz, recipe.microphoneToneHz}) {
    EXPECT_NEAR(recordedmovie::toneOnset(played, 2, 48000, 0, hz), 0.7, 0.005) << hz;
    EXPECT_NEAR(recordedmovie::toneOnset(played, 2, 48000, 0, hz, 1.0), 1.9, 0.005) << hz;
  }
  EXPECT_LT(*std::max_element(played.begin(), played.end()), 0.5f) << "at half the gain";
}

}  // namespace

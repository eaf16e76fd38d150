#include "shelf/MoviePlayer.h"

#include "media/TestMovie.h"
#include "support/PrivateSoundServer.h"
#include "support/RecordedMovie.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace std::chrono_literals;

// A busy machine may run the movie late, never early: deadlines for the end
// are generous, and how closely the pictures follow the clock is checked from below.
constexpr int kPlayerFinishDeadlineMs = 30000;

QString playerMovie(const QString &name = QStringLiteral("player.mov"),
                    std::optional<double> audioSeconds = std::nullopt, bool soundFirst = false) {
  const QString path = testsupport::sandboxHome() + QLatin1Char('/') + name;
  if (!QFile::exists(path)) {
    testmovie::Recipe recipe;
    recipe.seconds = 1.5;
    recipe.audioSeconds = audioSeconds;
    recipe.soundFirst = soundFirst;
    QString error;
    EXPECT_TRUE(testmovie::write(path, recipe, &error)) << error.toStdString();
  }
  return path;
}

TEST(MoviePlayer, ShowsTheFirstPictureAndThePictureAtASeekWhilePaused) {
  MoviePlayer player;
  player.open(playerMovie(), false);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !player.frame().isNull(); }, 5000));
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(testmovie::frameIndex(player.frame()), 0);
  EXPECT_EQ(player.duration(), 1500ms);
  player.seek(1250ms);
  ASSERT_TRUE(testsupport::waitUntil([&] { return testmovie::frameIndex(player.frame()) == 12; }, 5000));
  EXPECT_EQ(player.position(), 1200ms);
  EXPECT_FALSE(player.isPlaying());
}

// A player with the pictures it showed and the time since it was opened.
struct WatchedMoviePlayer {
  WatchedMoviePlayer() {
    QObject::connect(&player, &MoviePlayer::frameChanged, [this] { shown.append(testmovie::frameIndex(player.frame())); });
  }
  void open(const QString &path) {
    clock.start();
    player.open(path, true);
  }
  [[nodiscard]] bool playsToTheEnd() {
    return testsupport::waitUntil([this] { return finished.count() == 1; }, kPlayerFinishDeadlineMs);
  }

  MoviePlayer player;
  QSignalSpy finished{&player, &MoviePlayer::finished};
  QList<int> shown;
  QElapsedTimer clock;
};

TEST(MoviePlayer, PlaysThroughInRealTimeAndStopsAtTheEnd) {
  WatchedMoviePlayer watched;
  watched.open(playerMovie());
  ASSERT_TRUE(watched.playsToTheEnd());
  EXPECT_GE(watched.clock.elapsed(), 1300) << "pictures follow the clock, not the decoder";
  EXPECT_FALSE(watched.player.isPlaying());
  const QList<int> &shown = watched.shown;
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.first(), 0);
  EXPECT_EQ(shown.last(), 14);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_GE(shown.size(), 10) << "most pictures are shown";
  // Playing again starts over.
  watched.shown.clear();
  watched.player.play();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !watched.shown.isEmpty(); }, kPlayerFinishDeadlineMs));
  EXPECT_EQ(watched.shown.first(), 0);
}

// The sound is the clock; when it stops before the pictures do, the rest of
// the movie still plays to its last picture.
TEST(MoviePlayer, PlaysToTheEndWhenTheSoundEndsFirst) {
  WatchedMoviePlayer watched;
  watched.open(playerMovie(QStringLiteral("short-sound.mov"), 0.4));
  ASSERT_TRUE(testsupport::waitUntil([&] { return watched.player.isOpen(); }, 5000));
  if (!watched.player.hasSound()) GTEST_SKIP() << "no audio output to play the sound on";
  ASSERT_TRUE(watched.playsToTheEnd()) << "stopped at picture " << (watched.shown.isEmpty() ? -1 : watched.shown.last());
  EXPECT_GE(watched.clock.elapsed(), 1300) << "the pictures after the sound follow the clock too";
  ASSERT_FALSE(watched.shown.isEmpty());
  EXPECT_EQ(watched.shown.last(), 14);
  EXPECT_FALSE(watched.player.isPlaying());
}

// The reader hands over up to a second of sound stored before the first
// picture; paused, nothing plays that sound away.
TEST(MoviePlayer, AMovieWhoseSoundIsStoredFirstShowsItsFirstPictureAndPlays) {
  WatchedMoviePlayer watched;
  const QString movie = playerMovie(QStringLiteral("sound-first.mov"), 2.5, true);
  watched.player.open(movie, false);
  ASSERT_TRUE(testsupport::waitUntil([&] { return watched.player.isOpen(); }, 5000));
  if (!watched.player.hasSound()) GTEST_SKIP() << "no audio output to play the sound on";
  ASSERT_TRUE(testsupport::waitUntil([&] { return !watched.player.frame().isNull(); }, 5000));
  EXPECT_EQ(testmovie::frameIndex(watched.player.frame()), 0);
  watched.shown.clear();
  watched.player.play();
  ASSERT_TRUE(watched.playsToTheEnd()) << "stopped at picture " << (watched.shown.isEmpty() ? -1 : watched.shown.last());
  ASSERT_FALSE(watched.shown.isEmpty());
  EXPECT_EQ(watched.shown.last(), 14);
}

TEST(MoviePlayer, ReportsAFileItCannotPlay) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/not-a-movie.mov");
  testsupport::writeFile(path, "nothing to see");
  MoviePlayer player;
  QSignalSpy failed(&player, &MoviePlayer::failed);
  player.open(path, true);
  ASSERT_TRUE(testsupport::waitUntil([&] { return failed.count() == 1; }, 5000));
  EXPECT_FALSE(player.isOpen());
  EXPECT_FALSE(player.error().isEmpty());
}

TEST(MoviePlayer, OpensInTheBackgroundAndTheLatestMovieWins) {
  const QString broken = testsupport::sandboxHome() + QStringLiteral("/broken.mov");
  testsupport::writeFile(broken, "nothing to see");
  MoviePlayer player;
  QSignalSpy failed(&player, &MoviePlayer::failed);
  player.open(broken, false);
  player.open(playerMovie(), false);
  EXPECT_FALSE(player.isOpen()) << "the movie is opened on a worker";
  ASSERT_TRUE(testsupport::waitUntil([&] { return !player.frame().isNull(); }, 5000));
  EXPECT_EQ(testmovie::frameIndex(player.frame()), 0);
  EXPECT_EQ(player.duration(), 1500ms);
  EXPECT_EQ(failed.count(), 0) << "the withdrawn request reports nothing";
}

// A recording as the recorder writes it: 1020 pixels wide (the width that
// overran the picture buffers), a still stretch at a frame a second, both
// sound tracks. Quick Look plays it to its end, and a seek into the still
// stretch shows the still picture.
TEST(MoviePlayer, PlaysARecordingWithAStillStretchToItsEnd) {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(1020, 480);
  recipe.seconds = 2;
  recipe.moving = {{0, 0.3}, {1.7, 2}};
  const auto &recorded = recordedmovie::shared(QStringLiteral("quick-look.mov"), recipe);
  MoviePlayer player;
  player.open(recorded.path, false);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !player.frame().isNull(); }, 5000));
  EXPECT_EQ(player.frame().size(), recipe.size);
  player.seek(1200ms);
  const int still = recorded.frameShownAt(1.2);
  ASSERT_TRUE(testsupport::waitUntil([&] { return recordedmovie::frameIndex(player.frame()) == still; }, 5000))
      << "showing " << recordedmovie::frameIndex(player.frame()) << ", due " << still;
  QSignalSpy finished(&player, &MoviePlayer::finished);
  player.play();
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }, kPlayerFinishDeadlineMs));
  EXPECT_EQ(recordedmovie::frameIndex(player.frame()), int(recorded.frameTimes.size()) - 1);
}

// A recording as the recorder writes it, still from half a second on (a
// picture a second), played until its sound has started: a new stream can
// take a while to start on the sound server; once it plays, a paused output
// goes on at once.
class StillStretchPlayback : public testing::Test {
protected:
  static const recordedmovie::Recorded &recording() {
    recordedmovie::Recipe recipe;
    recipe.size = QSize(320, 180);
    recipe.seconds = 8;
    recipe.moving = {{0, 0.5}};
    return recordedmovie::shared(QStringLiteral("quick-look-still.mov"), recipe);
  }

  const recordedmovie::Recorded &recorded = recording();
  MoviePlayer player;

  void SetUp() override {
    ASSERT_FALSE(recorded.path.isEmpty());
    player.open(recorded.path, false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !player.frame().isNull(); }, 5000));
    player.play();
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown() >= recorded.frameShownAt(0.3); }, 10000));
  }
  [[nodiscard]] int shown() const { return recordedmovie::frameIndex(player.frame()); }
  [[nodiscard]] bool shows(int index) const { return shown() == index; }
};

// In a still stretch a play went on from the time of the picture shown, up to
// a second before the place it was moved to or paused at, while the sound
// went on from that place: the pictures then came up to a second late. Each
// next picture is due well under a second after the play.
TEST_F(StillStretchPlayback, APlayGoesOnFromWhereItWasMovedToOrPausedNotFromThePictureShown) {
  player.pause();

  const int still = recorded.frameShownAt(2.2);
  const double stillAt = recorded.frameTimes[still];
  ASSERT_NEAR(recorded.frameTimes.value(still + 2, 0) - stillAt, 2.0, 0.05) << "a picture a second";
  player.seek(MovieMicros(std::llround((stillAt + 0.6) * 1e6)));
  ASSERT_TRUE(testsupport::waitUntil([&] { return shows(still); }, 5000));
  QElapsedTimer sincePlay;
  player.play();
  sincePlay.start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return shows(still + 1); }, 5000));
  EXPECT_LT(sincePlay.elapsed(), 850) << "after a move 0.6 s past a picture, the next is due 0.4 s on";

  testsupport::waitUntil([] { return false; }, 500);
  player.pause();
  ASSERT_TRUE(shows(still + 1)) << "paused before the next picture";
  testsupport::waitUntil([] { return false; }, 100);
  player.play();
  sincePlay.start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return shows(still + 2); }, 5000));
  EXPECT_LT(sincePlay.elapsed(), 850) << "paused half a second after a picture, the next is due half a second on";
}

// When its sound server went away (a restart of it, say), the output stopped
// for good and the pictures with it, while the player still played.
TEST(MoviePlayer, WhenTheSoundServerGoesThePicturesGoOnByTheWallClock) {
  if (!testsupport::privateSoundServerPid()) {
    testsupport::runAloneWithPrivateSoundServer();
    return;
  }
  recordedmovie::Recipe recipe;
  recipe.size = QSize(320, 180);
  recipe.seconds = 8;
  const auto &recorded = recordedmovie::shared(QStringLiteral("quick-look-moving.mov"), recipe);
  ASSERT_FALSE(recorded.path.isEmpty());
  MoviePlayer player;
  player.open(recorded.path, true);
  ASSERT_TRUE(testsupport::waitUntil([&] { return player.isPlaying(); }, 5000));
  ASSERT_TRUE(player.hasSound());
  // A new stream can take a while to start on the server.
  ASSERT_TRUE(testsupport::waitUntil([&] { return player.position() >= 300ms; }, 10000));
  ASSERT_EQ(::kill(pid_t(testsupport::privateSoundServerPid()), SIGKILL), 0);
  const MovieMicros at = player.position();
  ASSERT_TRUE(testsupport::waitUntil([&] { return player.position() >= at + 500ms; }, 5000))
      << "stopped at " << player.position().count();
  EXPECT_FALSE(player.hasSound());
  EXPECT_TRUE(player.isPlaying());
}

// Each pause leaves sound in the paused output, which the next play sounds
// first; a clock that forgot it fell behind the sound by it at every pause. A
// pause is also taken where the sound is, not where the clock had carried on
// to. In a still stretch the next picture then comes when the sound reaches it.
TEST_F(StillStretchPlayback, ManyPausesLeaveThePicturesWithTheSound) {
  const int still = recorded.frameShownAt(2.2);
  ASSERT_TRUE(testsupport::waitUntil([&] { return shown() == still; }, 5000));
  ASSERT_NEAR(recorded.frameTimes.value(still + 1, 0) - recorded.frameTimes[still], 1.0, 0.05) << "a picture a second";
  // Played for `playedMs` of the second the still picture lasts, over 9 pauses.
  QElapsedTimer playing;
  playing.start();
  qint64 playedMs = 0;
  for (int pause = 0; pause < 9; ++pause) {
    testsupport::waitUntil([] { return false; }, 50);
    player.pause();
    playedMs += playing.elapsed();
    testsupport::waitUntil([] { return false; }, 10);
    player.play();
    playing.start();
  }
  ASSERT_EQ(shown(), still);
  QElapsedTimer untilNext;
  untilNext.start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return shown() == still + 1; }, 5000));
  // A busy machine only makes the picture late; forgetting the held sound made it 0.5 s late.
  EXPECT_GT(untilNext.elapsed(), 1000 - playedMs - 70) << "played " << playedMs << " ms of the still picture's second";
  EXPECT_LT(untilNext.elapsed(), 1000 - playedMs + 250) << "played " << playedMs << " ms of the still picture's second";
}

}  // namespace

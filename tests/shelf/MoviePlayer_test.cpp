#include "shelf/MoviePlayer.h"

#include "media/TestMovie.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A busy machine may run the movie late, never early: deadlines for the end
// are generous, and how closely the pictures follow the clock is checked from below.
constexpr int kPlayerFinishDeadlineMs = 30000;

QString playerMovie(const QString &name = QStringLiteral("player.mov"),
                    std::optional<double> audioSeconds = std::nullopt) {
  const QString path = testsupport::sandboxHome() + QLatin1Char('/') + name;
  if (!QFile::exists(path)) {
    testmovie::Spec spec;
    spec.seconds = 1.5;
    spec.audioSeconds = audioSeconds;
    QString error;
    EXPECT_TRUE(testmovie::write(path, spec, &error)) << error.toStdString();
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

TEST(MoviePlayer, PlaysThroughInRealTimeAndStopsAtTheEnd) {
  MoviePlayer player;
  QSignalSpy finished(&player, &MoviePlayer::finished);
  QList<int> shown;
  QObject::connect(&player, &MoviePlayer::frameChanged, [&] { shown.append(testmovie::frameIndex(player.frame())); });
  QElapsedTimer clock;
  clock.start();
  player.open(playerMovie(), true);
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }, kPlayerFinishDeadlineMs));
  const qint64 elapsed = clock.elapsed();
  EXPECT_GE(elapsed, 1300) << "pictures follow the clock, not the decoder";
  EXPECT_FALSE(player.isPlaying());
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.first(), 0);
  EXPECT_EQ(shown.last(), 14);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_GE(shown.size(), 10) << "most pictures are shown";
  // Playing again starts over.
  shown.clear();
  player.play();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !shown.isEmpty(); }, kPlayerFinishDeadlineMs));
  EXPECT_EQ(shown.first(), 0);
}

// The sound is the clock; when it stops before the pictures do, the rest of
// the movie still plays to its last picture.
TEST(MoviePlayer, PlaysToTheEndWhenTheSoundEndsFirst) {
  MoviePlayer player;
  QSignalSpy finished(&player, &MoviePlayer::finished);
  QList<int> shown;
  QObject::connect(&player, &MoviePlayer::frameChanged, [&] { shown.append(testmovie::frameIndex(player.frame())); });
  QElapsedTimer clock;
  clock.start();
  player.open(playerMovie(QStringLiteral("short-sound.mov"), 0.4), true);
  if (!player.hasSound()) GTEST_SKIP() << "no audio output to play the sound on";
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }, kPlayerFinishDeadlineMs))
      << "stopped at picture " << (shown.isEmpty() ? -1 : shown.last());
  EXPECT_GE(clock.elapsed(), 1300) << "the pictures after the sound follow the clock too";
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.last(), 14);
  EXPECT_FALSE(player.isPlaying());
}

TEST(MoviePlayer, ReportsAFileItCannotPlay) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/not-a-movie.mov");
  testsupport::writeFile(path, "nothing to see");
  MoviePlayer player;
  QSignalSpy failed(&player, &MoviePlayer::failed);
  player.open(path, true);
  EXPECT_EQ(failed.count(), 1);
  EXPECT_FALSE(player.isOpen());
  EXPECT_FALSE(player.error().isEmpty());
}

}  // namespace

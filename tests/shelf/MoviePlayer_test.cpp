#include "shelf/MoviePlayer.h"

#include "media/TestMovie.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

QString playerMovie() {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/player.mov");
  if (!QFile::exists(path)) {
    testmovie::Spec spec;
    spec.seconds = 1.5;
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
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }, 8000));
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
  ASSERT_TRUE(testsupport::waitUntil([&] { return !shown.isEmpty(); }, 3000));
  EXPECT_EQ(shown.first(), 0);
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

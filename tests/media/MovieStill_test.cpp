#include "media/MovieStill.h"

#include "media/TestMovie.h"
#include "support/RecordedMovie.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

QString stillMovie() {
  const QString path = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("still.mov"));
  if (!QFile::exists(path)) {
    QString error;
    testmovie::Recipe recipe;
    recipe.size = QSize(320, 192);
    recipe.audio = false;
    EXPECT_TRUE(testmovie::write(path, recipe, &error)) << error.toStdString();
  }
  return path;
}

// A tile's picture: the frame at the asked time, no larger than asked.
TEST(MovieStill, GivesThePictureAtTheTimeWithinTheSize) {
  struct Case {
    double seconds;
    int expectedFrame;
  };
  for (const Case &c : {Case{0, 0}, Case{1.5, 15}, Case{2.0, 20}}) {
    const QImage picture = MovieStill::frame(stillMovie(), c.seconds, 1920);
    ASSERT_FALSE(picture.isNull()) << c.seconds;
    EXPECT_EQ(picture.size(), QSize(320, 192));
    EXPECT_EQ(testmovie::frameIndex(picture), c.expectedFrame) << c.seconds;
  }
  const QImage small = MovieStill::frame(stillMovie(), 0, 160);
  EXPECT_EQ(small.size(), QSize(160, 96));
}

TEST(MovieStill, ATimePastTheEndGivesTheLastPictureAndAFileWithoutMovieNothing) {
  const QImage late = MovieStill::frame(stillMovie(), 60, 1920);
  ASSERT_FALSE(late.isNull());
  EXPECT_EQ(testmovie::frameIndex(late), 29);
  const QString text = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("not-a-movie.mov"));
  testsupport::writeFile(text, "hello");
  EXPECT_TRUE(MovieStill::frame(text, 0, 1920).isNull());
  EXPECT_TRUE(MovieStill::frame(QDir(testsupport::sandboxHome()).filePath(QStringLiteral("missing.mov")), 0, 1920).isNull());
}

// The shelf's and the library's tiles of a recording: the area of 1020 × 480
// crashed the application at Stop and at every launch after it.
TEST(MovieStill, ATileOfARecordingShowsThePictureOfTheTimeAndAStillStretchItsStillPicture) {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(1020, 480);
  recipe.seconds = 3;
  recipe.moving = {{0, 0.5}, {2.5, 3}};
  const auto &recorded = recordedmovie::shared(QStringLiteral("tile.mov"), recipe);
  for (const double seconds : {0.0, 0.26, 1.6, 2.71}) {
    const QImage full = MovieStill::frame(recorded.path, seconds, 4096);
    ASSERT_EQ(full.size(), recipe.size) << seconds;
    EXPECT_EQ(recordedmovie::frameIndex(full), recorded.frameShownAt(seconds)) << seconds;
  }
  EXPECT_EQ(MovieStill::frame(recorded.path, 1.6, 255).size(), QSize(255, 120));
}

}  // namespace

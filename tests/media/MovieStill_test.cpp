#include "media/MovieStill.h"

#include "media/TestMovie.h"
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

}  // namespace

#include "media/MovieProbe.h"

#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
QString fixture(const char *name) { return testsupport::dataPath(QStringLiteral("platform/") + QLatin1String(name)); }
}  // namespace

struct MovieCase {
  const char *name;
  const char *file;
  std::optional<QSize> size;
  std::optional<double> seconds;
};

class MovieProbeFixtures : public testing::TestWithParam<MovieCase> {};

TEST_P(MovieProbeFixtures, ReadsUprightSizeAndDuration) {
  const std::optional<MovieProbe> info = MovieProbe::probe(fixture(GetParam().file));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->displaySize, GetParam().size);
  ASSERT_EQ(info->durationSeconds.has_value(), GetParam().seconds.has_value());
  if (GetParam().seconds) {
    EXPECT_NEAR(*info->durationSeconds, *GetParam().seconds, 0.05);
  }
}

// Fixtures: MPEG-4 video at 10 frames per second, 64 x 48 stored; AAC audio at 8 kHz.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, MovieProbeFixtures,
    testing::Values(MovieCase{"plain_mov", "movie-64x48.mov", QSize(64, 48), 1.0},
                    MovieCase{"stored_sideways", "movie-rotated.mov", QSize(48, 64), 1.0},
                    MovieCase{"fragmented_mp4", "movie-fragmented.mp4", QSize(64, 48), 2.0},
                    MovieCase{"audio_only", "audio-only.m4a", std::nullopt, 1.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MovieProbe, FilesThatAreNoMovieGiveNothing) {
  const QString text = testsupport::sandboxHome() + QStringLiteral("/not-a-movie.mov");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("this is not a movie at all");
  file.close();
  EXPECT_EQ(MovieProbe::probe(text), std::nullopt);
  EXPECT_EQ(MovieProbe::probe(testsupport::sandboxHome() + QStringLiteral("/missing.mov")), std::nullopt);
}

#include "media/MovieRemux.h"

#include "support/MovieInspection.h"
#include "support/RecordedMovie.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Where each top-level box of a QuickTime or MPEG-4 file begins.
QList<QPair<QByteArray, qint64>> topLevelBoxes(const QByteArray &bytes) {
  QList<QPair<QByteArray, qint64>> boxes;
  qint64 at = 0;
  while (at + 8 <= bytes.size()) {
    quint64 size = quint32(uchar(bytes[at]) << 24 | uchar(bytes[at + 1]) << 16 | uchar(bytes[at + 2]) << 8 | uchar(bytes[at + 3]));
    if (size == 1 && at + 16 <= bytes.size()) {
      size = 0;
      for (int i = 0; i < 8; ++i) size = size << 8 | uchar(bytes[at + 8 + i]);
    }
    boxes.append({bytes.mid(at + 4, 4), at});
    if (size < 8) break;
    at += qint64(size);
  }
  return boxes;
}

qint64 firstBox(const QList<QPair<QByteArray, qint64>> &boxes, const char *type) {
  for (const auto &box : boxes)
    if (box.first == type) return box.second;
  return -1;
}

class MovieRemuxContainer : public testing::TestWithParam<const char *> {};

// A recording saved as .mp4 (or copied as .mov) had its index after its
// media: a player or a web upload had to read the whole file first.
TEST_P(MovieRemuxContainer, ARecordingBecomesAMovieWithItsIndexBeforeItsMedia) {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(1020, 480);
  recipe.seconds = 2.5;
  recipe.moving = {{0, 0.5}};
  const auto &recorded = recordedmovie::shared(QStringLiteral("remux-source.mov"), recipe);
  const QString destination = testsupport::sandboxHome() + QStringLiteral("/remuxed.") + QLatin1String(GetParam());
  ASSERT_TRUE(MovieRemux::remux(recorded.path, destination).ok());
  const auto boxes = topLevelBoxes(testsupport::readFile(destination));
  const qint64 index = firstBox(boxes, "moov");
  const qint64 media = firstBox(boxes, "mdat");
  ASSERT_GE(index, 0);
  ASSERT_GE(media, 0);
  EXPECT_LT(index, media);
  EXPECT_EQ(firstBox(boxes, "moof"), -1) << "one index for the whole movie";
  // Every packet of every track is still there.
  const auto before = movietest::inspect(recorded.path);
  const auto after = movietest::inspect(destination);
  ASSERT_EQ(after.streams.size(), before.streams.size());
  for (qsizetype i = 0; i < before.streams.size(); ++i)
    EXPECT_EQ(after.streams[i].packetTimes.size(), before.streams[i].packetTimes.size()) << "stream " << i;
}

INSTANTIATE_TEST_SUITE_P(Containers, MovieRemuxContainer, testing::Values("mp4", "mov"));

}  // namespace

#include "studio/render/StudioCameraMatteMovie.h"
#include "studio/render/StudioCameraMatteTrack.h"

#include "RenderFixtures.h"
#include "media/MovieReader.h"
#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/render/StudioRenderOpsModule.h"
#include "support/LogCapture.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace matte_movie_test {

using render::StudioCameraMatteMovie;
using render::StudioCameraMatteGenerator;
using render::StudioCameraMatteTrack;
using render::studioRenderOps;
using Micros = std::chrono::microseconds;

std::unique_ptr<StudioCameraMatteGenerator> makeGenerator() {
  return StudioCameraMatteGenerator::create(studioRenderOps(), nullptr);
}

struct DecodeCase {
  const char *name;
  int width;
  int height;
  std::pair<int, int> decoded;
};

class MatteDecodeSize : public testing::TestWithParam<DecodeCase> {};

TEST_P(MatteDecodeSize, AtMost384RowsAndAnEvenWidth) {
  EXPECT_EQ(StudioCameraMatteMovie::decodeSize(GetParam().width, GetParam().height), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(Movies, MatteDecodeSize,
                         testing::Values(DecodeCase{"hd1080", 1920, 1080, {682, 384}},
                                         DecodeCase{"vga", 640, 480, {512, 384}},
                                         DecodeCase{"small", 320, 240, {320, 240}},
                                         DecodeCase{"portrait", 1080, 1920, {216, 384}}),
                         [](const auto &info) { return std::string(info.param.name); });

class MatteMovie : public testing::Test {
protected:
  void SetUp() override {
    camera = folder.filePath(QStringLiteral("camera.mov"));
    ASSERT_TRUE(renderfixtures::writeFigureMovie(camera, {320, 180}, 12, 25));
  }
  QTemporaryDir folder;
  QString camera;
  std::atomic<bool> cancel{false};
};

TEST_F(MatteMovie, IsWrittenBesideTheCameraWithItsTimesAndThenComplete) {
  EXPECT_FALSE(StudioCameraMatteMovie::isComplete(camera));
  auto generator = makeGenerator();
  ASSERT_TRUE(StudioCameraMatteMovie::generate(camera, *generator, cancel));
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("camera-matte.partial.mov"))));
  EXPECT_TRUE(StudioCameraMatteMovie::isComplete(camera));
  MovieReader::Options options;
  options.streams = MovieReader::Streams::video;
  auto reader = MovieReader::open(StudioCameraMatteMovie::matteMoviePath(camera), options);
  ASSERT_TRUE(reader);
  int frames = 0;
  while (auto frame = reader.value()->nextVideoFrame()) {
    EXPECT_EQ(frame->time, Micros(qint64(frames) * 40'000));
    // The figure's middle is white, the room black, through the lossy coding.
    EXPECT_GT(qGreen(frame->image.pixel(frame->image.width() / 2, frame->image.height() * 3 / 4)), 200);
    EXPECT_LT(qGreen(frame->image.pixel(4, 4)), 40);
    ++frames;
  }
  EXPECT_EQ(frames, 12);
}

TEST_F(MatteMovie, StaleWhenTheCameraMovieChanges) {
  auto generator = makeGenerator();
  ASSERT_TRUE(StudioCameraMatteMovie::generate(camera, *generator, cancel));
  ASSERT_TRUE(StudioCameraMatteMovie::isComplete(camera));
  // Same size and time, other bytes at the start: a replaced movie.
  const QDateTime modified = QFileInfo(camera).lastModified();
  {
    QFile file(camera);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(100);
    const QByteArray original = file.read(4);
    file.seek(100);
    QByteArray changed = original;
    changed[0] = char(~original[0]);
    file.write(changed);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
  }
  EXPECT_FALSE(StudioCameraMatteMovie::isComplete(camera));
  ASSERT_TRUE(StudioCameraMatteMovie::generate(camera, *generator, cancel));
  EXPECT_TRUE(StudioCameraMatteMovie::isComplete(camera));
  // A camera movie touched after the matte movie.
  QFile file(camera);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  file.close();
  EXPECT_FALSE(StudioCameraMatteMovie::isComplete(camera));
  EXPECT_FALSE(StudioCameraMatteMovie::isComplete(folder.filePath(QStringLiteral("missing.mov"))));
}

TEST_F(MatteMovie, ACancelledOrFailedWriteLeavesTheOlderFileAndNoPartial) {
  auto generator = makeGenerator();
  ASSERT_TRUE(StudioCameraMatteMovie::generate(camera, *generator, cancel));
  const QByteArray before = [&] {
    QFile file(StudioCameraMatteMovie::matteMoviePath(camera));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  cancel = true;
  EXPECT_FALSE(StudioCameraMatteMovie::generate(camera, *generator, cancel));
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("camera-matte.partial.mov"))));
  QFile kept(StudioCameraMatteMovie::matteMoviePath(camera));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), before);

  cancel = false;
  const QString notAMovie = folder.filePath(QStringLiteral("other/camera.mov"));
  QDir().mkpath(QFileInfo(notAMovie).path());
  QFile junk(notAMovie);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a movie");
  junk.close();
  EXPECT_FALSE(StudioCameraMatteMovie::generate(notAMovie, *generator, cancel));
  EXPECT_FALSE(QFile::exists(StudioCameraMatteMovie::matteMoviePath(notAMovie)));
  EXPECT_FALSE(QFile::exists(QFileInfo(notAMovie).dir().filePath(QStringLiteral("camera-matte.partial.mov"))));
}

TEST_F(MatteMovie, TrackCoversEachNeededTimeWithTheFrameShowingIt) {
  const testsupport::LogCapture log;
  // Frames at 0, 0.04, 0.08 …: needed 0.01 and 0.03 fall to the first, 0.05 to the second.
  auto track = StudioCameraMatteTrack::open(camera, Micros(0), {Micros(50'000), Micros(10'000), Micros(30'000)},
                                            makeGenerator());
  ASSERT_TRUE(track);
  EXPECT_FALSE(track->readsMatteMovie());
  EXPECT_TRUE(log.contains(QStringLiteral("glimmora.studio.render"), QStringLiteral("segmented live")));
  EXPECT_TRUE(track->matte(Micros(0)));
  EXPECT_FALSE(track->matte(Micros(20'000)));
  EXPECT_TRUE(track->matte(Micros(40'000)));
  EXPECT_FALSE(track->matte(Micros(80'000)));
  EXPECT_TRUE(track->isFinished());
  EXPECT_EQ(track->producedTimes(), (std::vector<Micros>{Micros(0), Micros(40'000)}));
}

TEST_F(MatteMovie, TrackAddsTheOffsetAndReadsAFreshMatteMovie) {
  auto generator = makeGenerator();
  ASSERT_TRUE(StudioCameraMatteMovie::generate(camera, *generator, cancel));
  // Offset 2 s: the frame at 0.04 s in the movie is at 2.04 s on the source timeline.
  auto track = StudioCameraMatteTrack::open(camera, Micros(2'000'000), {Micros(-500'000), Micros(2'040'000), Micros(9'000'000)},
                                            makeGenerator());
  ASSERT_TRUE(track);
  EXPECT_TRUE(track->readsMatteMovie());
  EXPECT_FALSE(track->matte(Micros(40'000)));
  EXPECT_TRUE(track->matte(Micros(2'000'000)));
  EXPECT_TRUE(track->matte(Micros(2'040'000)));
  // After the last frame: the last frame covers it.
  EXPECT_TRUE(track->matte(Micros(2'440'000)));
}

TEST_F(MatteMovie, TrackWaitsAtMostItsPatienceAndCancelWakesIt) {
  auto track = StudioCameraMatteTrack::open(camera, Micros(0), {Micros(440'000)}, makeGenerator());
  ASSERT_TRUE(track);
  track->cancel();
  const auto start = std::chrono::steady_clock::now();
  (void)track->matte(Micros(440'000), std::chrono::milliseconds(5000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  // An empty list of needed times: nothing is made and the track finishes.
  auto idle = StudioCameraMatteTrack::open(camera, Micros(0), {}, makeGenerator());
  ASSERT_TRUE(idle);
  EXPECT_FALSE(idle->matte(Micros(0)));
  EXPECT_TRUE(idle->producedTimes().empty());
}

TEST_F(MatteMovie, TrackHoldsAtMost96Mattes) {
  const QString longer = folder.filePath(QStringLiteral("long/camera.mov"));
  QDir().mkpath(QFileInfo(longer).path());
  ASSERT_TRUE(renderfixtures::writeFigureMovie(longer, {64, 36}, 110, 25));
  std::vector<Micros> needed;
  for (int i = 0; i < 110; ++i) needed.push_back(Micros(qint64(i) * 40'000));
  auto track = StudioCameraMatteTrack::open(longer, Micros(0), needed, makeGenerator());
  ASSERT_TRUE(track);
  for (int wait = 0; wait < 400 && track->producedTimes().size() < StudioCameraMatteTrack::kMostHeld; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(track->producedTimes().size(), StudioCameraMatteTrack::kMostHeld);
  // Asking for a later time lets the older ones go and the producer resumes.
  EXPECT_TRUE(track->matte(Micros(100 * 40'000)));
  EXPECT_TRUE(track->matte(Micros(109 * 40'000)));
}

}  // namespace matte_movie_test

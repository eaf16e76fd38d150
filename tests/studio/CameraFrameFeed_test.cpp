#include "studio/export/CameraFrameFeed.h"
#include "studio/export/StudioCameraMatteTrack.h"

#include "StudioExportFixtures.h"
#include "studio/export/StudioFrameOpsModule.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exportfixture;

namespace {

testmovie::Recipe cameraRecipe(double seconds = 2) {
  testmovie::Recipe recipe;
  recipe.size = QSize(160, 96);
  recipe.fps = 10;
  recipe.seconds = seconds;
  recipe.audio = false;
  return recipe;
}

TEST(CameraFrameFeed, ShowsTheFirstPictureBeforeTheCameraStartsAndTheLastAfterItEnds) {
  QTemporaryDir folder;
  const QString camera = writtenMovie(folder.filePath(QStringLiteral("camera.mov")), cameraRecipe());
  auto opened = CameraFrameFeed::open(camera, 2.0, StudioCameraBeauty{}, nullptr);
  ASSERT_TRUE(opened && *opened);
  CameraFrameFeed &feed = **opened;
  const auto early = feed.latestFrame(0.5);
  ASSERT_TRUE(early);
  EXPECT_EQ(early->index, 0);
  EXPECT_NEAR(early->time, 2.0, 1e-6) << "camera time plus the offset";
  EXPECT_EQ(testmovie::frameIndex(early->image), 0);
  const auto atFive = feed.latestFrame(2.55);
  EXPECT_EQ(atFive->index, 5);
  EXPECT_EQ(testmovie::frameIndex(atFive->image), 5);
  const auto again = feed.latestFrame(2.57);
  EXPECT_EQ(again->image.cacheKey(), atFive->image.cacheKey()) << "a picture shown twice is the same picture";
  EXPECT_EQ(feed.latestFrame(1.0)->index, 5) << "never back";
  const auto late = feed.latestFrame(100);
  EXPECT_EQ(late->index, 19) << "the last picture stays";
}

TEST(CameraFrameFeed, TouchesEachPictureUpOnce) {
  QTemporaryDir folder;
  const QString camera = writtenMovie(folder.filePath(QStringLiteral("camera.mov")), cameraRecipe());
  auto opened = CameraFrameFeed::open(camera, 0, StudioCameraBeauty{0.8, 0.5}, studioFrameOps());
  ASSERT_TRUE(opened && *opened);
  for (int i = 0; i < 60; ++i) ASSERT_TRUE((*opened)->latestFrame(i / 30.0));
  EXPECT_EQ((*opened)->touchUpCount(), 20) << "60 frames at 30 fps show 20 camera pictures";
}

TEST(CameraFrameFeed, AMovieWithoutPicturesIsNoFeed) {
  QTemporaryDir folder;
  testmovie::Recipe voice;
  voice.video = false;
  const QString sound = writtenMovie(folder.filePath(QStringLiteral("voice.m4a")), voice);
  auto opened = CameraFrameFeed::open(sound, 0, StudioCameraBeauty{}, nullptr);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(*opened);
  testsupport::writeFile(folder.filePath(QStringLiteral("broken.mov")), "not a movie");
  EXPECT_FALSE(CameraFrameFeed::open(folder.filePath(QStringLiteral("broken.mov")), 0, StudioCameraBeauty{}, nullptr));
}

class MatteTrack : public testing::Test {
protected:
  void SetUp() override {
    // Matte n carries its index as a bar code, as camera picture n would be matched.
    testmovie::Recipe recipe = cameraRecipe(30);
    recipe.barcodeBits = 9;
    m_path = writtenMovie(m_folder.filePath(QStringLiteral("camera-matte.mov")), recipe);
  }
  // The bar code read back from the matte's strength.
  static int indexOf(const QImage &matte) {
    QImage grey(matte.size(), QImage::Format_RGB32);
    for (int y = 0; y < matte.height(); ++y)
      for (int x = 0; x < matte.width(); ++x) {
        const int strength = matte.constScanLine(y)[x];
        grey.setPixel(x, y, qRgb(strength, strength, strength));
      }
    return testmovie::frameIndex(grey, 9);
  }
  QTemporaryDir m_folder;
  QString m_path;
};

TEST_F(MatteTrack, GivesTheMatteOfThePicturesIndex) {
  auto track = StudioCameraMatteTrack::open(m_path, {3, 4, 7, 250}, nullptr);
  ASSERT_TRUE(track);
  for (const qint64 index : {3, 4, 7, 250}) {
    const auto matte = track->matte(index);
    ASSERT_TRUE(matte) << index;
    EXPECT_EQ(matte->format(), QImage::Format_Alpha8);
    EXPECT_EQ(indexOf(*matte), index);
  }
  EXPECT_FALSE(track->matte(251)) << "not asked for, not kept";
}

TEST_F(MatteTrack, AWaitEndsWithItsPatienceOrACancellation) {
  auto cancel = std::make_shared<RecordingStudioExporter::CancelFlag>();
  auto track = StudioCameraMatteTrack::open(m_path, {290}, cancel);
  ASSERT_TRUE(track);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(track->matte(290, std::chrono::milliseconds(0))) << "the reader has not got there yet";
  EXPECT_LT(clock.elapsed(), 1000);
  cancel->cancel();
  clock.restart();
  EXPECT_FALSE(track->matte(290, std::chrono::milliseconds(60000)));
  EXPECT_LT(clock.elapsed(), 2000) << "a cancelled export does not wait for mattes";
}

TEST_F(MatteTrack, APictureBeyondTheMatteMovieHasNone) {
  auto track = StudioCameraMatteTrack::open(m_path, {5, 400}, nullptr);
  ASSERT_TRUE(track);
  EXPECT_TRUE(track->matte(5));
  EXPECT_FALSE(track->matte(400)) << "the movie ends at 299";
  testsupport::writeFile(m_folder.filePath(QStringLiteral("broken.mov")), "not a movie");
  EXPECT_FALSE(StudioCameraMatteTrack::open(m_folder.filePath(QStringLiteral("broken.mov")), {1}, nullptr));
}

}  // namespace

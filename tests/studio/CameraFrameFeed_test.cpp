#include "studio/export/CameraFrameFeed.h"

#include "StudioExportFixtures.h"
#include "studio/render/StudioFrameOpsModule.h"
#include "support/TestEnvironment.h"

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
  EXPECT_EQ(early->micros, 2'000'000) << "the same in whole microseconds, the matte track's key";
  EXPECT_EQ(testmovie::frameIndex(early->image), 0);
  const auto atFive = feed.latestFrame(2.55);
  EXPECT_EQ(atFive->index, 5);
  EXPECT_EQ(atFive->micros, 2'500'000);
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

}  // namespace

#include "studio/render/StudioCameraMatteGenerator.h"

#include "RenderFixtures.h"
#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include <iostream>

using render::StudioCameraMatteGenerator;

namespace matte_generator_test {

std::unique_ptr<StudioCameraMatteGenerator> makeGenerator() {
  return StudioCameraMatteGenerator::create(render::studioRenderOps(), nullptr);
}

struct SizeCase {
  const char *name;
  QSize frame;
  QSize segmented;
};

class SegmentationSize : public testing::TestWithParam<SizeCase> {};

TEST_P(SegmentationSize, LargeFramesAreSegmentedAt384Rows) {
  EXPECT_EQ(StudioCameraMatteGenerator::segmentationSize(GetParam().frame), GetParam().segmented);
}

INSTANTIATE_TEST_SUITE_P(Frames, SegmentationSize,
                         testing::Values(SizeCase{"hd1080", {1920, 1080}, {683, 384}},
                                         SizeCase{"hd720", {1280, 720}, {683, 384}},
                                         SizeCase{"exactly576", {1024, 576}, {1024, 576}},
                                         SizeCase{"vga", {640, 480}, {640, 480}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StudioCameraMatteGenerator, ShadowSizeFollowsTheAspectWithinBounds) {
  EXPECT_EQ(StudioCameraMatteGenerator::shadowSize(16.0 / 9), QSize(341, 192));
  EXPECT_EQ(StudioCameraMatteGenerator::shadowSize(0.1), QSize(32, 192));
  EXPECT_EQ(StudioCameraMatteGenerator::shadowSize(5), QSize(768, 192));
}

TEST(StudioCameraMatteGenerator, MattesShareTheScratchButNotTheShadow) {
  auto generator = makeGenerator();
  ASSERT_TRUE(generator);
  QImage mask(160, 90, QImage::Format_Grayscale8);
  mask.fill(0);
  for (int y = 20; y < 90; ++y)
    for (int x = 60; x < 100; ++x) mask.scanLine(y)[x] = 255;
  const auto first = generator->matte(mask, 16.0 / 9);
  const auto second = generator->matte(mask, 16.0 / 9);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(generator->shadowSourceCount(), 1);
  EXPECT_NE(first->shadow.constBits(), second->shadow.constBits());
  EXPECT_EQ(first->shadow.size(), QSize(341, 192));
  // The shadow is the silhouette, softened: dark under the person, fading at its edge.
  const int centre = first->shadow.pixelColor(170, 150).red();
  const int edge = first->shadow.pixelColor(int(341 * 60 / 160.0), 150).red();
  EXPECT_GT(centre, 200);
  EXPECT_GT(edge, 40);
  EXPECT_LT(edge, centre);
  EXPECT_TRUE(generator->matte(mask, 1.0));
  EXPECT_EQ(generator->shadowSourceCount(), 2);
}

TEST(StudioCameraMatteGenerator, AJumpOrAStepBackStartsANewSequence) {
  auto generator = makeGenerator();
  const QImage frame = renderfixtures::figureFrame({320, 180}, 0);
  struct Step {
    double time;
    int sequences;
  };
  for (const Step &step : {Step{0, 1}, Step{1.0 / 30, 1}, Step{2.0 / 30, 1}, Step{1.0, 2}, Step{0.9995, 2},
                           Step{5.0, 3}, Step{4.9, 4}}) {
    ASSERT_TRUE(generator->mask(frame, step.time));
    EXPECT_EQ(generator->sequenceCount(), step.sequences) << step.time;
  }
}

// How well the segmentation keeps a figure and drops a plain background.
TEST(StudioCameraMatteGenerator, SeparatesAFigureFromAPlainBackground) {
  auto generator = makeGenerator();
  const QSize size(683, 384);
  double worst = 1;
  double total = 0;
  const int frames = 20;
  for (int i = 0; i < frames; ++i) {
    const double shift = size.height() * 0.05 * std::sin(i * 0.3);
    const auto mask = generator->mask(renderfixtures::figureFrame(size, shift), i / 30.0);
    ASSERT_TRUE(mask);
    const double agreement = renderfixtures::maskAgreement(*mask, size, shift);
    worst = std::min(worst, agreement);
    total += agreement;
  }
  std::cout << "figure on plain background: mean agreement " << total / frames << ", worst " << worst << "\n";
  EXPECT_GE(worst, 0.9);
}

TEST(StudioCameraMatteGenerator, TheLandmarkModelLoadsAndFindsNoFaceInADrawing) {
  auto detector = render::makeStudioFaceDetector(render::studioRenderOps(), render::StudioFaceModelLoading::now);
  ASSERT_TRUE(detector) << "dlib's shape model is installed with the package libdlib-data";
  // A drawn figure has no face a detector would find: the prior stands in.
  EXPECT_TRUE(detector->detect(renderfixtures::figureFrame({320, 180}, 0).convertToFormat(QImage::Format_Grayscale8)).empty());
}

// The framing, the touch-up, the mattes and the export each make one, often
// at once and on threads of their own: each gets a detector over the one
// model read, searches beside the others, and a detector made after all are
// gone reads the model again.
TEST(StudioCameraMatteGenerator, DetectorsMadeAtOnceOnSeveralThreadsAllSearch) {
  const render::StudioRenderOps *ops = render::studioRenderOps();
  ASSERT_TRUE(ops);
  const QImage grey = renderfixtures::figureFrame({320, 180}, 0).convertToFormat(QImage::Format_Grayscale8);
  constexpr int kUsers = 6;
  std::vector<std::unique_ptr<render::StudioFaceDetector>> detectors(kUsers);
  std::vector<int> searches(kUsers, 0);
  {
    std::vector<std::thread> users;
    for (int k = 0; k < kUsers; ++k)
      users.emplace_back([&, k] {
        detectors[std::size_t(k)] = render::makeStudioFaceDetector(ops, render::StudioFaceModelLoading::now);
        if (!detectors[std::size_t(k)]) return;
        for (int i = 0; i < 3; ++i)
          if (detectors[std::size_t(k)]->detect(grey).empty()) ++searches[std::size_t(k)];
      });
    for (std::thread &user : users) user.join();
  }
  for (int k = 0; k < kUsers; ++k) {
    ASSERT_TRUE(detectors[std::size_t(k)]) << "user " << k;
    EXPECT_EQ(searches[std::size_t(k)], 3) << "user " << k;
  }
  detectors.clear();
  auto later = render::makeStudioFaceDetector(ops, render::StudioFaceModelLoading::now);
  ASSERT_TRUE(later);
  EXPECT_TRUE(later->detect(grey).empty());
}

struct FeatherCase {
  const char *name;
  QRectF picture;
  std::array<float, 4> feather;
};

class CutoutFeather : public testing::TestWithParam<FeatherCase> {};

TEST_P(CutoutFeather, EdgesTouchingTheCanvasGetNone) {
  const auto feather = render::StudioCutoutStyle::feather(GetParam().picture, QSizeF(1000, 800));
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(feather[std::size_t(i)], GetParam().feather[std::size_t(i)], 1e-6) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CutoutFeather,
    testing::Values(FeatherCase{"inside", QRectF(100, 50, 400, 300), {0.1f, 0.1f, 0.06f, 0.06f}},
                    FeatherCase{"atTheCorner", QRectF(0, 0, 400, 300), {0, 0.1f, 0, 0.06f}},
                    FeatherCase{"nearTheCorner", QRectF(20, 9, 400, 300), {0.05f, 0.1f, 0.03f, 0.06f}},
                    FeatherCase{"zeroWidth", QRectF(100, 50, 0, 300), {0, 0, 0, 0}},
                    FeatherCase{"largerThanTheCanvas", QRectF(-10, -10, 1100, 900), {0, 0, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RecordingCameraVideo, AspectOfAMovieAndNoneForNoMovie) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("camera.mov"));
  ASSERT_TRUE(renderfixtures::writeFigureMovie(path, {320, 240}, 3, 30));
  const auto aspect = render::RecordingCameraVideo::aspect(path);
  ASSERT_TRUE(aspect);
  EXPECT_NEAR(*aspect, 4.0 / 3, 1e-9);
  EXPECT_FALSE(render::RecordingCameraVideo::aspect(folder.filePath(QStringLiteral("missing.mov"))));
}

}  // namespace matte_generator_test

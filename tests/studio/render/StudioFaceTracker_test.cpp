#include "studio/render/StudioFaceTracker.h"

#include "studio/render/StudioCameraBeautyRenderer.h"
#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <gtest/gtest.h>

#include <numbers>

using render::StudioFaceShape;
using render::StudioFaceTracker;

namespace face_tracker_test {

StudioFaceShape face(double x, double y, double size = 0.2) {
  StudioFaceShape shape;
  shape.box = QRectF(x, y, size, size);
  shape.regions = {{QPointF(x + 0.05, y + 0.1)}, {QPointF(x + 0.15, y + 0.1)}, {}, {}, {QPointF(x + 0.1, y + 0.05)}};
  return shape;
}

// Stands in for the landmark model: gives the faces it is told to.
class ScriptedDetector final : public render::StudioFaceDetector {
public:
  explicit ScriptedDetector(int count) : m_count(count) {}
  std::vector<render::StudioDetectedFace> detect(const QImage &grey) override {
    std::vector<render::StudioDetectedFace> faces;
    for (int i = 0; i < m_count; ++i) {
      render::StudioDetectedFace found;
      const double side = 20 + 10 * i;
      found.box = QRectF(10 + 60 * i, 10, side, side);
      found.pointCount = 68;
      for (int p = 0; p < 68; ++p) {
        found.points[2 * p] = float(found.box.x() + (p % 10) * side / 10);
        found.points[2 * p + 1] = float(found.box.y() + (p / 10) * side / 7);
      }
      faces.push_back(found);
    }
    m_lastSize = grey.size();
    return faces;
  }
  QSize m_lastSize;

private:
  int m_count;
};

TEST(StudioFaceTracker, FollowingFramesMoveSixtyPercentOfTheWay) {
  StudioFaceTracker tracker(nullptr);
  (void)tracker.track({face(0.2, 0.2)}, 0);
  const auto second = tracker.track({face(0.3, 0.2)}, 1.0 / 30);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NEAR(second[0].box.x(), 0.26, 1e-9);
  const auto third = tracker.track({face(0.3, 0.2)}, 2.0 / 30);
  EXPECT_NEAR(third[0].box.x(), 0.26 + 0.6 * 0.04, 1e-9);
}

TEST(StudioFaceTracker, HoldsFacesForAWhileThenLetsThemGo) {
  StudioFaceTracker tracker(nullptr);
  (void)tracker.track({face(0.2, 0.2)}, 1.0);
  EXPECT_EQ(tracker.track({}, 1.2).size(), 1u);
  EXPECT_TRUE(tracker.track({}, 1.5).empty());
}

struct TimeCase {
  const char *name;
  double previous;
  double next;
  bool blends;
};

class TrackerTime : public testing::TestWithParam<TimeCase> {};

TEST_P(TrackerTime, GapsAndStepsBackStartAfresh) {
  StudioFaceTracker tracker(nullptr);
  (void)tracker.track({face(0.2, 0.2)}, GetParam().previous);
  const auto next = tracker.track({face(0.25, 0.2)}, GetParam().next);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NEAR(next[0].box.x(), GetParam().blends ? 0.23 : 0.25, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Times, TrackerTime,
                         testing::Values(TimeCase{"inOrder", 1.0, 1.0 + 1.0 / 30, true},
                                         TimeCase{"gapOfHalfASecond", 1.5, 2.0, false},
                                         TimeCase{"withinAMillisecondBack", 1.0, 0.9995, true},
                                         TimeCase{"twoMillisecondsBack", 1.0, 0.998, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StudioFaceTracker, AFaceFarFromEveryOldOneIsTakenAsItIs) {
  StudioFaceTracker tracker(nullptr);
  (void)tracker.track({face(0.1, 0.1)}, 0);
  const auto next = tracker.track({face(0.6, 0.6)}, 0.03);
  EXPECT_EQ(next[0], face(0.6, 0.6));
}

TEST(StudioFaceTracker, BlendingTakesTheOtherOutlinesWhenCountsDiffer) {
  StudioFaceShape a = face(0.1, 0.1);
  StudioFaceShape b = face(0.2, 0.1);
  b.regions[0].push_back(QPointF(0.5, 0.5));
  const StudioFaceShape half = a.blended(b, 0.5);
  EXPECT_EQ(half.regions[0], b.regions[0]);
  EXPECT_NEAR(half.regions[1][0].x(), 0.3, 1e-9);
  StudioFaceShape shorter = a;
  shorter.regions.resize(2);
  EXPECT_EQ(shorter.blended(b, 0.5).regions, b.regions);
}

TEST(StudioFaceTracker, RollAngle) {
  EXPECT_EQ(StudioFaceTracker::rollAngle({QPointF(0.4, 0.5)}, {}, 1), 0);
  EXPECT_NEAR(StudioFaceTracker::rollAngle({QPointF(0.4, 0.5)}, {QPointF(0.5, 0.6)}, 1), std::numbers::pi / 4, 1e-9);
  // atan2 of 3.0 rad is brought back into −π/2 … π/2.
  const double raw = 3.0;
  const QPointF left(0.5, 0.5);
  const QPointF right(0.5 + std::cos(raw) * 0.1, 0.5 + std::sin(raw) * 0.1);
  EXPECT_NEAR(StudioFaceTracker::rollAngle({left}, {right}, 1), raw - std::numbers::pi, 1e-9);
}

TEST(StudioFaceTracker, DetectsOnAtMost360RowsAndKeepsTheThreeLargest) {
  auto detector = std::make_unique<ScriptedDetector>(5);
  ScriptedDetector *seen = detector.get();
  StudioFaceTracker tracker(std::move(detector));
  QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::gray);
  const auto faces = tracker.detect(frame);
  EXPECT_EQ(seen->m_lastSize, QSize(640, 360));
  ASSERT_EQ(faces.size(), 3u);
  EXPECT_GT(faces[0].box.width(), faces[1].box.width());
  EXPECT_GT(faces[1].box.width(), faces[2].box.width());
  // Normalised with the origin at the bottom-left.
  EXPECT_NEAR(faces[2].box.y(), 1 - (10.0 + 40) / 360, 1e-6);
  EXPECT_EQ(faces[0].regions.size(), 5u);
}

struct ArgumentCase {
  const char *name;
  render::StudioCameraBeauty beauty;
  double facePixels;
  render::StudioTouchUpArguments expected;
};

class TouchUpArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(TouchUpArguments, FromTheStrengths) {
  const auto a = render::StudioCameraBeautyRenderer::arguments(GetParam().beauty, GetParam().facePixels);
  const auto &e = GetParam().expected;
  EXPECT_NEAR(a.step, e.step, 1e-9);
  EXPECT_NEAR(a.rangeSigma, e.rangeSigma, 1e-9);
  EXPECT_NEAR(a.smoothing, e.smoothing, 1e-9);
  EXPECT_NEAR(a.grain, e.grain, 1e-9);
  EXPECT_NEAR(a.light, e.light, 1e-9);
  EXPECT_EQ(a.pad, e.pad);
}

INSTANTIATE_TEST_SUITE_P(
    Strengths, TouchUpArguments,
    testing::Values(ArgumentCase{"fullSmoothing", {0, 1}, 100, {1, 0.12, 0.95, 0.3, 0, 4}},
                    ArgumentCase{"lightOnly", {0.5, 0}, 100, {1, 0.04, 0, 0.6, 0.5, 0}},
                    ArgumentCase{"lightAboveOne", {1.7, 0}, 100, {1, 0.04, 0, 0.6, 1, 0}},
                    ArgumentCase{"wideFaceIn1080p", {0, 1}, 480, {3.84, 0.12, 0.95, 0.3, 0, 13}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StudioCameraBeautyRenderer, MasksAreAt360RowsAndNeedAFaceWiderThanAPixel) {
  EXPECT_EQ(render::StudioCameraBeautyRenderer::maskSize({1920, 1080}), QSize(640, 360));
  StudioFaceShape small = face(0.4, 0.4, 0.001);
  EXPECT_FALSE(render::StudioCameraBeautyRenderer::masks({small}, {1920, 1080}, render::studioRenderOps()));
  const auto masks = render::StudioCameraBeautyRenderer::masks({face(0.4, 0.4, 0.25)}, {1920, 1080}, render::studioRenderOps());
  ASSERT_TRUE(masks);
  EXPECT_EQ(masks->first.size(), QSize(1920, 1080));
  // Skin over the face's middle, nothing far from it; the light reaches the chin.
  const QPoint middle(int(0.525 * 1920), int((1 - 0.525) * 1080));
  EXPECT_GT(masks->first.pixelColor(middle).red(), 100);
  EXPECT_EQ(masks->first.pixelColor(40, 40).red(), 0);
  EXPECT_GT(masks->second.pixelColor(middle).red(), 100);
}

TEST(StudioCameraBeautyRenderer, OffOrFacelessFramesComeBackUnchanged) {
  render::StudioCameraBeautyRenderer renderer(std::make_unique<ScriptedDetector>(0), render::studioRenderOps());
  QImage frame(320, 180, QImage::Format_ARGB32_Premultiplied);
  frame.fill(QColor(120, 100, 90));
  EXPECT_EQ(renderer.apply({0.004, 0.005}, frame, 0).cacheKey(), frame.cacheKey());
  EXPECT_EQ(renderer.apply({0.5, 0.5}, frame, 0).cacheKey(), frame.cacheKey());
  EXPECT_FALSE(render::StudioCameraBeautyFrameFilter::create({0.005, 0.005}, nullptr, render::studioRenderOps()));
  auto filter = render::StudioCameraBeautyFrameFilter::create({0.006, 0}, std::make_unique<ScriptedDetector>(0),
                                                               render::studioRenderOps());
  ASSERT_TRUE(filter);
  const QImage copy = filter->apply(frame, 0);
  EXPECT_NE(copy.cacheKey(), frame.cacheKey());
  EXPECT_EQ(copy, frame);
}

TEST(StudioCameraBeautyRenderer, LightsAndSmoothsOnlyWhereTheFaceIs) {
  render::StudioCameraBeautyRenderer renderer(std::make_unique<ScriptedDetector>(1), render::studioRenderOps());
  QImage frame(320, 180, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320; ++x) frame.setPixel(x, y, ((x + y) % 2) ? qRgb(110, 90, 80) : qRgb(130, 110, 100));
  const QImage touched = renderer.apply({1, 1}, frame, 0);
  ASSERT_NE(touched.cacheKey(), frame.cacheKey());
  EXPECT_EQ(touched.size(), frame.size());
  // The scripted face sits at (10, 10, 20 × 20) in a 320 × 180 frame.
  EXPECT_GT(qRed(touched.pixel(20, 20)), 130);
  EXPECT_EQ(touched.pixel(300, 170), frame.pixel(300, 170));
}

// Counts its searches, each finding the one scripted face.
class CountingDetector final : public render::StudioFaceDetector {
public:
  explicit CountingDetector(int &searches) : m_searches(searches) {}
  std::vector<render::StudioDetectedFace> detect(const QImage &grey) override {
    ++m_searches;
    return ScriptedDetector(1).detect(grey);
  }

private:
  int &m_searches;
};

TEST(StudioCameraBeautyRenderer, PlaybackSearchesEveryFewFramesAndAfterEveryJump) {
  int searches = 0;
  render::StudioCameraBeautyRenderer renderer(std::make_unique<CountingDetector>(searches), render::studioRenderOps(), 3);
  QImage frame(320, 180, QImage::Format_ARGB32_Premultiplied);
  frame.fill(QColor(120, 100, 90));
  std::vector<int> searchedAt;
  // Six frames in a run, a seek back, a gap of half a second.
  const double times[] = {0, 1 / 30.0, 2 / 30.0, 3 / 30.0, 4 / 30.0, 5 / 30.0, 0.05, 0.6};
  for (std::size_t k = 0; k < std::size(times); ++k) {
    const int before = searches;
    const QImage touched = renderer.apply({1, 0}, frame, times[k]);
    if (searches > before) searchedAt.push_back(int(k));
    EXPECT_NE(touched.cacheKey(), frame.cacheKey()) << "frame " << k << " keeps its face between searches";
  }
  EXPECT_EQ(searchedAt, (std::vector<int>{0, 3, 6, 7}));
}

}  // namespace face_tracker_test

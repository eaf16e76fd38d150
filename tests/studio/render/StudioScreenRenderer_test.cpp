#include "studio/render/StudioScreenRenderer.h"

#include "RenderFixtures.h"
#include "studio/render/StudioFrameCompositor.h"
#include "studio/render/StudioKernelPool.h"
#include "studio/render/StudioFrameOpsModule.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>

using render::StudioScreenRenderer;

namespace screen_renderer_test {

const QSize kCanvas(480, 270);
const QRectF kCard(40, 30, 400, 210);

std::unique_ptr<StudioScreenRenderer> makeRenderer(render::StudioKernelPool &pool, const QImage &backdrop = {},
                                                   double radius = 18, const render::StudioKernelLibrary &library = {}) {
  return StudioScreenRenderer::create(pool, kCanvas, backdrop, StudioFrameCompositor::roundedPath(kCard, radius),
                                      render::studioRenderOps(), library);
}

QImage canvas() {
  QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

struct RefusalCase {
  const char *name;
  std::vector<QRectF> rects;
};

class ScreenRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(ScreenRefusal, DeclinesAndLeavesTheDestination) {
  render::StudioKernelPool pool;
  auto renderer = makeRenderer(pool);
  ASSERT_TRUE(renderer);
  QImage into = canvas();
  const QImage before = into.copy();
  EXPECT_FALSE(renderer->submit(renderfixtures::patterned({400, 210}), GetParam().rects, std::nullopt, into));
  EXPECT_EQ(into, before);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Rects, ScreenRefusal,
    testing::Values(RefusalCase{"empty", {}}, RefusalCase{"twentyFive", std::vector<QRectF>(25, kCard)},
                    RefusalCase{"zeroWidth", {QRectF(40, 30, 0, 210)}}, RefusalCase{"zeroHeight", {QRectF(40, 30, 400, 0)}},
                    RefusalCase{"nanOrigin", {QRectF(kNaN, 30, 400, 210)}},
                    RefusalCase{"infiniteWidth", {QRectF(40, 30, kInfinity, 210)}},
                    RefusalCase{"oneBelowAQuarter", {kCard, QRectF(40, 30, 90, 40)}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StudioScreenRenderer, TwentyFourSamplesAreAccepted) {
  render::StudioKernelPool pool;
  auto renderer = makeRenderer(pool);
  QImage into = canvas();
  EXPECT_TRUE(renderer->submit(renderfixtures::patterned({400, 210}), std::vector<QRectF>(24, kCard), std::nullopt, into));
}

TEST(StudioScreenRenderer, RefusesOtherFormatsAndSizes) {
  render::StudioKernelPool pool;
  auto renderer = makeRenderer(pool);
  QImage wrongSize(kCanvas + QSize(1, 0), QImage::Format_ARGB32_Premultiplied);
  EXPECT_FALSE(renderer->submit(renderfixtures::patterned({400, 210}), {kCard}, std::nullopt, wrongSize));
  QImage rgb888 = canvas().convertToFormat(QImage::Format_RGB888);
  EXPECT_FALSE(renderer->submit(renderfixtures::patterned({400, 210}), {kCard}, std::nullopt, rgb888));
  QImage into = canvas();
  EXPECT_FALSE(renderer->submit(renderfixtures::patterned({400, 210}).convertToFormat(QImage::Format_RGB888), {kCard},
                                std::nullopt, into));
}

TEST(StudioScreenRenderer, QuarterRuleAppliesToTheShrunkSource) {
  const QSize screen(3840, 2160);
  EXPECT_TRUE(StudioScreenRenderer::shouldAccelerate(screen, {QRectF(0, 0, 960, 540)}));
  EXPECT_FALSE(StudioScreenRenderer::shouldAccelerate(screen, {QRectF(0, 0, 960, 540), QRectF(0, 0, 400, 225)}));
  EXPECT_FALSE(StudioScreenRenderer::shouldAccelerate(screen, {}));

  render::StudioKernelPool pool;
  auto renderer = StudioScreenRenderer::create(pool, {1200, 700}, {}, QPainterPath(), render::studioRenderOps());
  QImage into(1200, 700, QImage::Format_ARGB32_Premultiplied);
  const QImage big = renderfixtures::patterned(screen);
  EXPECT_FALSE(renderer->submit(big, {QRectF(0, 0, 960, 540), QRectF(0, 0, 400, 225)}, std::nullopt, into));
  const auto first = renderer->submit(big, {QRectF(0, 0, 960, 540)}, std::nullopt, into);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->shrank);
  // The same picture again at the same size: its shrunk copy is reused.
  const auto second = renderer->submit(big, {QRectF(10, 0, 960, 540)}, std::nullopt, into);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->shrank);
}

TEST(StudioScreenRenderer, ARecycledBufferWithNewPixelsIsShrunkAgain) {
  // A decoder pool hands the same memory back with a new picture in it.
  std::vector<uchar> memory(std::size_t(1920) * 1080 * 4, 0);
  QPainterPath whole;
  whole.addRect(0, 0, 1000, 600);
  render::StudioKernelPool pool;
  auto renderer = StudioScreenRenderer::create(pool, {1000, 600}, {}, whole, render::studioRenderOps());
  QImage into(1000, 600, QImage::Format_ARGB32_Premultiplied);
  QImage first(memory.data(), 1920, 1080, 1920 * 4, QImage::Format_ARGB32_Premultiplied);
  first.fill(Qt::red);
  ASSERT_TRUE(renderer->submit(first, {QRectF(0, 0, 480, 270)}, std::nullopt, into));
  QImage second(memory.data(), 1920, 1080, 1920 * 4, QImage::Format_ARGB32_Premultiplied);
  second.fill(Qt::green);
  const auto submission = renderer->submit(second, {QRectF(0, 0, 480, 270)}, std::nullopt, into);
  ASSERT_TRUE(submission);
  EXPECT_TRUE(submission->shrank);
  EXPECT_EQ(QColor(into.pixel(200, 100)), QColor(Qt::green));
}

TEST(StudioScreenRenderer, WithoutBackdropOutsideTheCardIsBlackAndAnEmptyPathShowsNothing) {
  render::StudioKernelPool pool;
  auto renderer = makeRenderer(pool);
  QImage into = canvas();
  ASSERT_TRUE(renderer->submit(renderfixtures::patterned({400, 210}), {kCard}, std::nullopt, into));
  EXPECT_EQ(into.pixel(5, 5), qRgb(0, 0, 0));
  EXPECT_NE(into.pixel(240, 135), qRgb(0, 0, 0));

  auto empty = StudioScreenRenderer::create(pool, kCanvas, {}, QPainterPath(), render::studioRenderOps());
  for (int y = 0; y < kCanvas.height(); y += 7)
    for (int x = 0; x < kCanvas.width(); x += 7) ASSERT_EQ(empty->cardMask().pixelColor(x, y).alpha(), 0);
}

TEST(StudioScreenRenderer, WithoutTheMorphKernelAMorphCardUsesTheMask) {
  render::StudioKernelLibrary library;
  library.morphScreen = nullptr;
  render::StudioKernelPool pool;
  auto renderer = makeRenderer(pool, {}, 18, library);
  ASSERT_TRUE(renderer);
  QImage into = canvas();
  const auto submission = renderer->submit(renderfixtures::patterned({400, 210}), {kCard},
                                           StudioScreenRenderer::MorphCard{kCard, 18, 1, std::nullopt}, into);
  ASSERT_TRUE(submission);
  EXPECT_FALSE(submission->usedMorph);
  library.motionBlur = nullptr;
  EXPECT_FALSE(makeRenderer(pool, {}, 18, library));
}

// While the camera changes size beside a card that stays, the card's shadow
// is kept from frame to frame: every frame still has the bytes a new renderer
// gives it, whether the card, its shadow or the picture changed in between.
TEST(StudioScreenRenderer, AMorphCardThatStaysIsDrawnAsANewRendererDrawsIt) {
  QImage backdrop(kCanvas, QImage::Format_ARGB32_Premultiplied);
  backdrop.fill(QColor(200, 205, 215));
  render::StudioKernelPool pool;
  auto renderer = makeRenderer(pool, backdrop);
  ASSERT_TRUE(renderer && renderer->hasMorph());
  const render::StudioMorphShadow shadow{6, 9, 0.5};
  const render::StudioMorphShadow fainter{6, 9, 0.3};
  const QRectF moved = kCard.adjusted(12, 8, -20, -14);
  struct Step {
    QRectF card;
    render::StudioMorphShadow shadow;
    int seed;
  };
  // The same card three frames running, another, the first again, and the first with a fainter shadow.
  const std::vector<Step> steps{{kCard, shadow, 1},  {kCard, shadow, 2},   {kCard, shadow, 3},  {moved, shadow, 4},
                                {kCard, shadow, 5},  {kCard, shadow, 6},   {kCard, fainter, 7}, {kCard, fainter, 8},
                                {kCard, fainter, 9}, {kCard, shadow, 10}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const Step &step = steps[i];
    const QImage screen = renderfixtures::patterned({400, 210}, step.seed);
    const StudioScreenRenderer::MorphCard card{step.card, 18, 1, step.shadow};
    const std::vector<QRectF> rects{step.card, step.card.translated(3, 1)};
    QImage kept = canvas();
    const auto submission = renderer->submit(screen, rects, card, kept);
    ASSERT_TRUE(submission && submission->usedMorph);
    auto fresh = makeRenderer(pool, backdrop);
    QImage expected = canvas();
    ASSERT_TRUE(fresh->submit(screen, rects, card, expected));
    EXPECT_EQ(kept, expected);
  }
}

TEST(StudioScreenRenderer, AHoleInsideTheCardShowsTheBackdrop) {
  QPainterPath card;
  card.addRect(kCard);
  QPainterPath hole;
  hole.addRect(QRectF(200, 100, 37, 50));
  QImage backdrop(kCanvas, QImage::Format_ARGB32_Premultiplied);
  backdrop.fill(QColor(30, 60, 90));
  render::StudioKernelPool pool;
  auto renderer = StudioScreenRenderer::create(pool, kCanvas, backdrop, card.subtracted(hole), render::studioRenderOps());
  ASSERT_TRUE(renderer);
  QImage screen(QSize(400, 210), QImage::Format_ARGB32_Premultiplied);
  screen.fill(QColor(250, 10, 10));
  for (const auto &rects : {std::vector<QRectF>{kCard}, std::vector<QRectF>{kCard, kCard.translated(4, 0)}}) {
    QImage into = canvas();
    ASSERT_TRUE(renderer->submit(screen, rects, std::nullopt, into));
    for (const QPoint inside : {QPoint(201, 101), QPoint(218, 125), QPoint(235, 148)})
      EXPECT_EQ(QColor(into.pixel(inside)), QColor(30, 60, 90)) << inside.x() << "," << inside.y();
    for (const QPoint around : {QPoint(198, 125), QPoint(239, 125), QPoint(218, 98), QPoint(218, 152)})
      EXPECT_EQ(QColor(into.pixel(around)), QColor(250, 10, 10)) << around.x() << "," << around.y();
  }
}

// The processor drawing of the export is the reference: the renderer must match it.
struct ReferenceCase {
  const char *name;
  QSize screen;
  std::vector<QRectF> rects;
};

class ScreenMatchesReference : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ScreenMatchesReference, WithinTolerance) {
  const StudioFrameOps *ops = studioFrameOps();
  ASSERT_NE(ops, nullptr);
  QImage backdrop(kCanvas, QImage::Format_ARGB32_Premultiplied);
  backdrop.fill(QColor(30, 60, 90));
  render::StudioKernelPool pool;
  auto renderer = makeRenderer(pool, backdrop);
  const QImage screen = renderfixtures::patterned(GetParam().screen, 1);
  QImage actual = canvas();
  ASSERT_TRUE(renderer->submit(screen, GetParam().rects, std::nullopt, actual));
  QImage expected = renderer->backdrop().copy();
  std::vector<StudioScreenSample> samples;
  for (const QRectF &rect : GetParam().rects) samples.push_back({rect, kCard, 18});
  ops->drawScreen(expected, screen, samples.data(), int(samples.size()), 1.0);
  // Inside the card the sampling is the same; the anti-aliased rim may differ a little.
  const auto d = renderfixtures::difference(actual, expected, 3);
  std::cout << GetParam().name << ": mean " << d.mean << ", over 3: " << d.badShare << ", largest " << d.largest << "\n";
  EXPECT_LE(d.mean, 0.1) << "largest " << d.largest;
  EXPECT_LE(d.badShare, 0.002) << "largest " << d.largest;
}

INSTANTIATE_TEST_SUITE_P(
    Samples, ScreenMatchesReference,
    testing::Values(ReferenceCase{"oneSampleSameSize", {400, 210}, {kCard}},
                    ReferenceCase{"oneSampleEnlarged", {200, 105}, {kCard}},
                    ReferenceCase{"threeMovingSamples", {400, 210},
                                  {QRectF(40, 30, 400, 210), QRectF(46, 32, 400, 210), QRectF(52, 34, 400, 210)}},
                    ReferenceCase{"zoomedBeyondTheCard", {400, 210}, {QRectF(-60, -20, 600, 315)}}),
    [](const auto &info) { return std::string(info.param.name); });

// A frame whose samples lie in one place is drawn once, without blending, yet
// matches the processor's blend of all of them; samples apart are still blended.
struct StillnessCase {
  const char *name;
  std::vector<QRectF> rects;
  bool blurred;
};

class ScreenStillness : public testing::TestWithParam<StillnessCase> {};

TEST_P(ScreenStillness, BlendsOnlyWhatMoves) {
  const StudioFrameOps *ops = studioFrameOps();
  ASSERT_NE(ops, nullptr);
  QImage backdrop(kCanvas, QImage::Format_ARGB32_Premultiplied);
  backdrop.fill(QColor(30, 60, 90));
  render::StudioKernelPool pool;
  auto renderer = makeRenderer(pool, backdrop);
  const QImage screen = renderfixtures::patterned({400, 210}, 1);
  const std::vector<QRectF> &rects = GetParam().rects;
  QImage actual = canvas();
  const auto submission = renderer->submit(screen, rects, std::nullopt, actual);
  ASSERT_TRUE(submission);
  EXPECT_EQ(submission->blurred, GetParam().blurred);

  QImage blended = renderer->backdrop().copy();
  std::vector<StudioScreenSample> samples;
  for (const QRectF &rect : rects) samples.push_back({rect, kCard, 18});
  ops->drawScreen(blended, screen, samples.data(), int(samples.size()), 1.0);
  const auto d = renderfixtures::difference(actual, blended, 3);
  EXPECT_LE(d.mean, 0.1) << "largest " << d.largest;
  EXPECT_LE(d.badShare, 0.002) << "largest " << d.largest;

  // One sample alone: the same picture when still, a sharper one when moving.
  QImage single = canvas();
  ASSERT_TRUE(renderer->submit(screen, {rects[rects.size() / 2]}, std::nullopt, single));
  const auto apart = renderfixtures::difference(actual, single, 3);
  if (GetParam().blurred)
    EXPECT_GT(apart.badShare, 0.01) << "largest " << apart.largest;
  else
    EXPECT_EQ(actual, single);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, ScreenStillness,
    testing::Values(StillnessCase{"fiveInOnePlace", std::vector<QRectF>(5, kCard), false},
                    StillnessCase{"withinASixteenthOfAPixel",
                                  {kCard.translated(0.02, 0.01), kCard, kCard.translated(-0.02, 0.03)}, false},
                    StillnessCase{"panningSixPixelsASample",
                                  {kCard, kCard.translated(6, 2), kCard.translated(12, 4)}, true},
                    StillnessCase{"zoomingTwoPixelsAnEdge",
                                  {kCard.adjusted(2, 1, -2, -1), kCard, kCard.adjusted(-2, -1, 2, 1)}, true}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace screen_renderer_test

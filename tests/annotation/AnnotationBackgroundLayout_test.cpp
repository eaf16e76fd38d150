#include "annotation/render/AnnotationBackgroundLayout.h"

#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/AnnotationGeometryAsserts.h"
#include "annotation/render/AnnotationScreenshotFrameGeometry.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

AnnotationBackgroundSettings solidLook(const std::function<void(AnnotationBackgroundSettings &)> &edit = {}) {
  AnnotationBackgroundSettings settings;
  settings.style = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::mist());
  if (edit) edit(settings);
  return settings;
}

struct LayoutCase {
  const char *name;
  AnnotationBackgroundSettings settings;
  QSizeF canvas;
  QRectF card;
  QRectF image;
  double padding;
};

AnnotationBackgroundSettings cameraOnly() {
  AnnotationBackgroundSettings settings;
  settings.camera.zoom = 1.2;
  settings.alignment = AnnotationBackgroundAlignment::topLeading;
  return settings;
}

AnnotationBackgroundSettings borderOnly() {
  AnnotationBackgroundSettings settings;
  settings.border.isEnabled = true;
  settings.aspectRatio = AnnotationBackgroundAspectRatio::square;
  return settings;
}

const LayoutCase kLayoutCases[] = {
    {"solidCentred", solidLook(), {1328, 928}, {64, 64, 1200, 800}, {64, 64, 1200, 800}, 64},
    {"solidTopLeadingIsFlush",
     solidLook([](auto &s) { s.alignment = AnnotationBackgroundAlignment::topLeading; }),
     {1264, 864},
     {0, 0, 1200, 800},
     {0, 0, 1200, 800},
     64},
    {"squareRatioGrowsTheHeight",
     solidLook([](auto &s) { s.aspectRatio = AnnotationBackgroundAspectRatio::square; }),
     {1328, 1328},
     {64, 264, 1200, 800},
     {64, 264, 1200, 800},
     64},
    {"bottomTrailingSixteenNine",
     solidLook([](auto &s) {
       s.aspectRatio = AnnotationBackgroundAspectRatio::sixteenNine;
       s.alignment = AnnotationBackgroundAlignment::bottomTrailing;
     }),
     {1536, 864},
     {336, 64, 1200, 800},
     {336, 64, 1200, 800},
     64},
    {"cameraOnlyPadsAtLeastEighteenPercent", cameraOnly(), {1488, 1088}, {144, 144, 1200, 800}, {144, 144, 1200, 800},
     144},
    {"borderAloneAddsNoPadding", borderOnly(), {1219.2, 819.2}, {0, 0, 1219.2, 819.2}, {9.6, 9.6, 1200, 800}, 0},
    {"noLookIsTheContent", AnnotationBackgroundSettings(), {1200, 800}, {0, 0, 1200, 800}, {0, 0, 1200, 800}, 0},
};

class BackgroundLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(BackgroundLayouts, PlaceCardAndImage) {
  const LayoutCase &row = GetParam();
  const AnnotationBackgroundLayout layout = AnnotationBackgroundLayout::make({1200, 800}, row.settings);
  EXPECT_NEAR(layout.canvasSize.width(), row.canvas.width(), 1e-9);
  EXPECT_NEAR(layout.canvasSize.height(), row.canvas.height(), 1e-9);
  EXPECT_ANNOTATION_RECT_NEAR(layout.cardFrame, row.card, 1e-9);
  EXPECT_ANNOTATION_RECT_NEAR(layout.imageFrame, row.image, 1e-9);
  EXPECT_NEAR(layout.padding, row.padding, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Looks, BackgroundLayouts, testing::ValuesIn(kLayoutCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BackgroundLayoutDisplay, ScalesByWidthIntoTheRectangle) {
  const AnnotationBackgroundLayout layout = AnnotationBackgroundLayout::make({1200, 800}, solidLook());
  const AnnotationBackgroundDisplayLayout display = layout.scaled(QRectF(10, 20, 664, 464));
  EXPECT_DOUBLE_EQ(display.scale, 0.5);
  EXPECT_ANNOTATION_RECT_NEAR(display.imageFrame, QRectF(42, 52, 600, 400), 1e-9);
  EXPECT_EQ(display.canvasFrame, QRectF(10, 20, 664, 464));
}

TEST(BackgroundLayoutDisplay, EmptyContentGivesZeroLayout) {
  const AnnotationBackgroundLayout layout = AnnotationBackgroundLayout::make({0, 800}, solidLook());
  EXPECT_EQ(layout, AnnotationBackgroundLayout());
  const AnnotationBackgroundDisplayLayout display = layout.scaled(QRectF(0, 0, 100, 100));
  EXPECT_EQ(display.imageFrame, QRectF());
  EXPECT_DOUBLE_EQ(display.scale, 1);
}

TEST(ScreenshotFrame, CornersFollowAlignmentAndBorder) {
  auto settings = solidLook([](auto &s) {
    s.border.isEnabled = true;
    s.alignment = AnnotationBackgroundAlignment::topLeading;
  });
  const QRectF image(9.6, 9.6, 1200, 800);
  const AnnotationScreenshotFrameGeometry geometry(image, image.adjusted(-9.6, -9.6, 9.6, 9.6), settings);
  EXPECT_NEAR(geometry.borderWidth, 9.6, 1e-9);
  EXPECT_NEAR(geometry.imageCornerRadii.bottomRight, 14.4, 1e-9);
  EXPECT_NEAR(geometry.cardCornerRadii.bottomRight, 24.0, 1e-9);
  EXPECT_EQ(geometry.imageCornerRadii.topLeft, 0);
  EXPECT_EQ(geometry.cardCornerRadii.topRight, 0);
  EXPECT_EQ(geometry.cardCornerRadii.bottomLeft, 0);

  settings.cornerRadius = 0;
  const AnnotationScreenshotFrameGeometry square(image, image.adjusted(-9.6, -9.6, 9.6, 9.6), settings);
  EXPECT_NEAR(square.borderWidth, 9.6, 1e-9);
  EXPECT_EQ(square.cardCornerRadii, PerCornerRadii());
}

TEST(ScreenshotFrame, NoRoundingWithoutFramedCard) {
  const QRectF image(0, 0, 1200, 800);
  const AnnotationScreenshotFrameGeometry geometry(image, image, AnnotationBackgroundSettings());
  EXPECT_EQ(geometry.imageCornerRadii, PerCornerRadii());
}

struct ShadowCase {
  const char *name;
  AnnotationShadowStyle style;
  double strength;
  double reference;
  std::optional<AnnotationShadowLayer> expected;
};

const ShadowCase kShadowCases[] = {
    {"softCapsAlpha", AnnotationShadowStyle::soft, 0.36, 800, AnnotationShadowLayer{14.688, 48.96, 0.35}},
    {"strengthTwoActsAsOne", AnnotationShadowStyle::soft, 2, 100, AnnotationShadowLayer{5.1, 17, 0.35}},
    {"crispBelowTheCap", AnnotationShadowStyle::crisp, 1, 100, AnnotationShadowLayer{2.72, 13.6, 0.385}},
    {"longFallsFurther", AnnotationShadowStyle::longShadow, 1, 100, AnnotationShadowLayer{18.36, 20.4, 0.2975}},
    {"glowHasNoOffset", AnnotationShadowStyle::glow, 1, 100, AnnotationShadowLayer{0, 27.2, 0.245}},
    {"negativeStrength", AnnotationShadowStyle::soft, -0.1, 800, std::nullopt},
    {"zeroStrength", AnnotationShadowStyle::soft, 0, 800, std::nullopt},
    {"notANumber", AnnotationShadowStyle::soft, std::nan(""), 800, std::nullopt},
    {"zeroReference", AnnotationShadowStyle::soft, 0.5, 0, std::nullopt},
};

class ShadowLayers : public testing::TestWithParam<ShadowCase> {};

TEST_P(ShadowLayers, MatchTheStyleTable) {
  const ShadowCase &row = GetParam();
  const auto layer = shadowLayer(row.style, row.strength, row.reference);
  ASSERT_EQ(layer.has_value(), row.expected.has_value());
  if (!layer) return;
  EXPECT_NEAR(layer->yOffset, row.expected->yOffset, 1e-9);
  EXPECT_NEAR(layer->radius, row.expected->radius, 1e-9);
  EXPECT_NEAR(layer->alpha, row.expected->alpha, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Styles, ShadowLayers, testing::ValuesIn(kShadowCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

#include "annotation/render/AnnotationBackgroundRenderer.h"

#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/AnnotationTestImages.h"
#include "Engine/RedactionEffects.h"
#include "annotation/render/AnnotationCameraGeometry.h"
#include "annotation/render/AnnotationMockupEffectsRenderer.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "platform/BoundedImageCache.h"
#include "support/ReferenceImage.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QPainter>
#include <QPolygonF>

#include <gtest/gtest.h>

namespace {

const QColor kSceneRed(200, 30, 30);

QImage redContent(int width = 200, int height = 100) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(kSceneRed);
  return image;
}

QImage composed(const QImage &content, const AnnotationBackgroundSettings &settings) {
  auto result = AnnotationBackgroundRenderer::compose(content, settings);
  EXPECT_TRUE(result.ok()) << (result ? "" : result.errorMessage().toStdString());
  return result ? result.value() : QImage();
}

int alphaAt(const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)); }

bool sameColour(QRgb pixel, const QColor &color, int tolerance = 2) {
  return std::abs(qRed(pixel) - color.red()) <= tolerance && std::abs(qGreen(pixel) - color.green()) <= tolerance &&
         std::abs(qBlue(pixel) - color.blue()) <= tolerance && std::abs(qAlpha(pixel) - color.alpha()) <= tolerance;
}

AnnotationBackgroundSettings mistLook() {
  AnnotationBackgroundSettings settings;
  settings.style = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::mist());
  settings.padding = 0.1;
  settings.shadow = 0;
  return settings;
}

TEST(BackgroundCompose, SolidFillPadsTheScreenshotOnePixelForOne) {
  AnnotationBackgroundSettings settings = mistLook();
  settings.cornerRadius = 0.1;
  const QImage scene = composed(redContent(), settings);
  ASSERT_EQ(scene.size(), QSize(220, 120));
  const QColor mist = AnnotationBackgroundColor::mist().color();
  EXPECT_TRUE(sameColour(scene.pixel(3, 3), mist));
  EXPECT_TRUE(sameColour(scene.pixel(215, 115), mist));
  EXPECT_TRUE(sameColour(scene.pixel(110, 60), kSceneRed));
  EXPECT_TRUE(sameColour(scene.pixel(10, 60), kSceneRed));
  // The rounded corner (radius 10) shows the fill, the edge next to it the screenshot.
  EXPECT_TRUE(sameColour(scene.pixel(10, 10), mist, 6));
  EXPECT_TRUE(sameColour(scene.pixel(25, 10), kSceneRed));
}

TEST(BackgroundCompose, NoFillLeavesTransparencyButDrawsTheBorderRing) {
  AnnotationBackgroundSettings settings;
  settings.border.isEnabled = true;
  settings.border.thickness = 0.05;  // 5 pixels of a 100-pixel side
  settings.cornerRadius = 0;
  settings.border.color = Engine::Swatches::white();
  const QImage scene = composed(redContent(), settings);
  ASSERT_EQ(scene.size(), QSize(210, 110));
  EXPECT_GT(alphaAt(scene, 2, 50), 240);  // the ring
  EXPECT_GT(qRed(scene.pixel(2, 50)), 230);
  EXPECT_TRUE(sameColour(scene.pixel(6, 50), kSceneRed));

  // Without a border nothing surrounds the screenshot, not even a shadow.
  AnnotationBackgroundSettings cameraLook;
  cameraLook.shadow = 0.5;
  cameraLook.watermark.isEnabled = true;
  const QImage plain = composed(redContent(), cameraLook);
  EXPECT_EQ(plain.size(), QSize(200, 100));
}

TEST(BackgroundCompose, CardShadowFallsOnlyOutsideTheCard) {
  AnnotationBackgroundSettings settings = mistLook();
  settings.padding = 0.4;
  settings.shadow = 1;
  settings.shadowStyle = AnnotationShadowStyle::longShadow;
  const QImage scene = composed(redContent(), settings);
  const QColor mist = AnnotationBackgroundColor::mist().color();
  // Below the card the fill is darkened; far above it the fill is untouched.
  const QRgb below = scene.pixel(140, 40 + 100 + 6);
  EXPECT_LT(qGreen(below), mist.green() - 10);
  EXPECT_TRUE(sameColour(scene.pixel(140, 2), mist, 3));
  EXPECT_TRUE(sameColour(scene.pixel(140, 90), kSceneRed));

  // No fill and no camera: no card shadow at all.
  AnnotationBackgroundSettings transparent = settings;
  transparent.style = AnnotationBackgroundStyle::none();
  transparent.border.isEnabled = true;
  AnnotationBackgroundSettings unshadowed = transparent;
  unshadowed.shadow = 0;
  EXPECT_EQ(composed(redContent(), transparent), composed(redContent(), unshadowed));
}

TEST(BackgroundCompose, CameraCastsTheShadowEvenWithoutFill) {
  AnnotationBackgroundSettings settings;
  settings.camera.zoom = 0.8;
  settings.shadow = 1;
  const QImage scene = composed(redContent(), settings);
  // Canvas padded by 18 %: 236 × 136; the card shrinks about its centre.
  ASSERT_EQ(scene.size(), QSize(236, 136));
  EXPECT_TRUE(sameColour(scene.pixel(118, 68), kSceneRed, 4));
  EXPECT_EQ(alphaAt(scene, 1, 1), 0) << "far outside the shrunken card and its shadow";
  EXPECT_GT(alphaAt(scene, 118, 68 + 40 + 8), 10) << "the shadow below the card";
}

TEST(BackgroundCompose, GradientRunsBetweenItsUnitPoints) {
  AnnotationBackgroundSettings settings = mistLook();
  AnnotationBackgroundGradient vertical{QStringLiteral("v"),
                                        QStringLiteral("V"),
                                        {{QStringLiteral("a"), QStringLiteral("A"), 0, 0, 1, 1},
                                         {QStringLiteral("b"), QStringLiteral("B"), 1, 1, 0, 1}},
                                        {0, 0},
                                        {0, 1}};
  settings.style = AnnotationBackgroundStyle::gradient(vertical);
  const QImage scene = composed(redContent(), settings);
  EXPECT_TRUE(sameColour(scene.pixel(2, 0), QColor(0, 0, 255), 4));
  EXPECT_TRUE(sameColour(scene.pixel(2, scene.height() - 1), QColor(255, 255, 0), 4));
  EXPECT_EQ(scene.pixel(2, 60), scene.pixel(217, 60)) << "rows are uniform";
}

TEST(BackgroundCompose, MissingWallpaperShowsBlackWithAFaintFrame) {
  AnnotationBackgroundSettings settings = mistLook();
  settings.style = AnnotationBackgroundStyle::customWallpaper(
      {QUrl::fromLocalFile(testsupport::outputDir() + QStringLiteral("/gone.png"))});
  const QImage scene = composed(redContent(), settings);
  EXPECT_TRUE(sameColour(scene.pixel(3, 60), Qt::black));
  const QRgb frame = scene.pixel(8, 60);
  EXPECT_GT(qRed(frame), 20);
  EXPECT_LT(qRed(frame), 60);
}

TEST(BackgroundCompose, WallpaperIsDecodedOncePerSizeStep) {
  QImage wallpaper(2000, 1500, QImage::Format_RGB32);
  wallpaper.fill(QColor(10, 120, 200));
  const QUrl url = annotationtest::writeImage(QStringLiteral("wide-wallpaper.png"), wallpaper);
  BoundedImageCache &cache = AnnotationBackgroundRenderer::wallpaperCache();
  const BoundedImageCache::Lease lease = cache.makeLease();
  const QImage fill = AnnotationBackgroundRenderer::loadImageForAspectFill(url, QSizeF(500, 250));
  // Scale 0.25 of the 2000-pixel side asks for one 512-pixel step.
  EXPECT_EQ(std::max(fill.width(), fill.height()), 512);
  EXPECT_TRUE(cache.image(AnnotationWallpaperPreviewCache::cacheID(url, 512)).has_value());

  AnnotationBackgroundSettings settings = mistLook();
  settings.style = AnnotationBackgroundStyle::customWallpaper({url});
  const QImage scene = composed(redContent(), settings);
  EXPECT_TRUE(sameColour(scene.pixel(3, 3), QColor(10, 120, 200), 2));
}

TEST(BackgroundCompose, AspectFillCoversAndCentres) {
  const QRectF fill = AnnotationBackgroundRenderer::aspectFillRect({4000, 3000}, QRectF(0, 0, 1000, 500));
  EXPECT_EQ(fill, QRectF(0, -125, 1000, 750));
  EXPECT_EQ(AnnotationBackgroundRenderer::aspectFillRect({0, 10}, QRectF(1, 2, 3, 4)), QRectF(1, 2, 3, 4));
}

TEST(BackgroundCompose, BlurModesChooseWhatIsBlurred) {
  AnnotationBackgroundSettings settings = mistLook();
  settings.padding = 0.2;
  settings.progressiveBlur.isEnabled = true;
  settings.progressiveBlur.strength = 40;
  settings.progressiveBlur.focusSize = 0;
  settings.progressiveBlur.falloff = 0;
  const QImage content = annotationtest::quadrants(200, 100).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The sharp border between the screenshot and the fill at its left edge.
  settings.progressiveBlur.edgeMode = AnnotationProgressiveBlurEdgeMode::bleed;
  const QImage bleed = composed(content, settings);
  settings.progressiveBlur.edgeMode = AnnotationProgressiveBlurEdgeMode::clipped;
  const QImage clipped = composed(content, settings);
  const QColor mist = AnnotationBackgroundColor::mist().color();
  EXPECT_TRUE(sameColour(clipped.pixel(2, 70), mist)) << "clipped leaves the fill sharp";
  EXPECT_FALSE(sameColour(bleed.pixel(17, 70), mist, 6)) << "bleed smears the screenshot into the fill";
  EXPECT_TRUE(sameColour(clipped.pixel(17, 70), mist, 2));
}

TEST(BackgroundWatermark, DrawsCappedOpacityAndSkipsBlankText) {
  AnnotationWatermarkSettings watermark;
  watermark.isEnabled = true;
  watermark.text = QStringLiteral("  DRAFT  ");
  watermark.opacity = 0.9;
  watermark.density = 0;
  watermark.fontSize = 30;
  watermark.color = {1, 1, 1, 1};
  QImage canvas(300, 200, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter painter(&canvas);
    AnnotationBackgroundRenderer::drawWatermark(watermark, QRectF(0, 0, 300, 200), painter);
  }
  int strongest = 0;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) strongest = std::max(strongest, alphaAt(canvas, x, y));
  EXPECT_GT(strongest, 150);
  EXPECT_LE(strongest, 192) << "opacity 0.9 is drawn at 0.75";

  watermark.text = QStringLiteral(" \n ");
  QImage blank(300, 200, QImage::Format_ARGB32_Premultiplied);
  blank.fill(Qt::transparent);
  {
    QPainter painter(&blank);
    AnnotationBackgroundRenderer::drawWatermark(watermark, QRectF(0, 0, 300, 200), painter);
  }
  QImage empty(300, 200, QImage::Format_ARGB32_Premultiplied);
  empty.fill(Qt::transparent);
  EXPECT_EQ(blank, empty);
}

// What is drawn stays in the inspector's ranges even for a look that never
// went through a stored style's conversion.
TEST(BackgroundCompose, PaddingAndBorderAreLaidOutWithinTheirRanges) {
  AnnotationBackgroundSettings settings = mistLook();
  settings.padding = 20;
  EXPECT_EQ(composed(redContent(), settings).size(), QSize(290, 190)) << "0.45 of the 100-pixel side";
  settings = AnnotationBackgroundSettings();
  settings.border = {true, Engine::Swatches::white(), 5, 1};
  EXPECT_EQ(composed(redContent(), settings).size(), QSize(216, 116)) << "a border of 0.08";
}

TEST(BackgroundWatermark, DensityAndFontSizeAreDrawnWithinTheirRanges) {
  const auto drawn = [](double density, double fontSize) {
    AnnotationWatermarkSettings watermark;
    watermark.isEnabled = true;
    watermark.text = QStringLiteral("DRAFT");
    watermark.opacity = 0.5;
    watermark.density = density;
    watermark.fontSize = fontSize;
    QImage canvas(300, 200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    AnnotationBackgroundRenderer::drawWatermark(watermark, QRectF(0, 0, 300, 200), painter);
    painter.end();
    return canvas;
  };
  EXPECT_EQ(drawn(1e9, 1e7), drawn(10, 160));
  EXPECT_EQ(drawn(-5, 60), drawn(2, 60));
}

TEST(BackgroundCompose, ACanvasTooLargeToDrawFailsBeforeAnyAllocation) {
  const struct {
    const char *name;
    QSize content;
    AnnotationBackgroundAspectRatio ratio;
  } rows[] = {
      {"more than 2^28 pixels", {30000, 10}, AnnotationBackgroundAspectRatio::square},
      {"wider than 32767", {40000, 10}, AnnotationBackgroundAspectRatio::automatic},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    AnnotationBackgroundSettings settings = mistLook();
    settings.aspectRatio = row.ratio;
    const auto result = AnnotationBackgroundRenderer::compose(redContent(row.content.width(), row.content.height()), settings);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.errorMessage().contains(QStringLiteral("too large to draw"))) << result.errorMessage().toStdString();
  }
}

TEST(BackgroundCompose, FullLookMatchesItsReference) {
  AnnotationBackgroundSettings settings;
  settings.style = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().at(3));
  settings.padding = 0.16;
  settings.cornerRadius = 0.06;
  settings.shadow = 0.6;
  settings.border.isEnabled = true;
  settings.border.thickness = 0.03;
  settings.camera.rotationYDegrees = 18;
  settings.camera.tiltXDegrees = -6;
  settings.aspectRatio = AnnotationBackgroundAspectRatio::fourThree;
  const QImage content = annotationtest::quadrants(240, 150).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  EXPECT_TRUE(testsupport::matchesReference(composed(content, settings), QStringLiteral("annotation/scene_camera_card"),
                                            {.channelTolerance = 3, .maxBadPixels = 40}));
}

TEST(MockupEffects, BlurLeavesTheFocusSharpAndRespectsTheThreshold) {
  AnnotationProgressiveBlurSettings blur;
  blur.isEnabled = true;
  blur.strength = 0.01;
  const QImage content = annotationtest::quadrants(200, 200).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(AnnotationMockupEffectsRenderer::progressiveBlur(content, blur).value(), content);
  blur.strength = 0.0101;
  blur.isEnabled = false;
  EXPECT_EQ(AnnotationMockupEffectsRenderer::progressiveBlur(content, blur).value(), content);

  blur.isEnabled = true;
  blur.strength = 40;
  blur.mode = AnnotationProgressiveBlurMode::directional;
  blur.focusSize = 0;
  blur.directionDegrees = 90;  // a vertical sharp band through the centre
  const QImage result = AnnotationMockupEffectsRenderer::progressiveBlur(content, blur).value();
  // On the focus line the quadrant border stays crisp; far to the sides it is smeared.
  EXPECT_EQ(result.pixel(100, 40), content.pixel(100, 40));
  EXPECT_NE(result.pixel(5, 99), content.pixel(5, 99));
  EXPECT_NE(result.pixel(195, 99), content.pixel(195, 99));

  const auto empty = AnnotationMockupEffectsRenderer::progressiveBlur(QImage(0, 10, QImage::Format_ARGB32), blur);
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().kind<AnnotationMockupEffectsError>(), AnnotationMockupEffectsError::progressiveBlurFailed);
}

TEST(MockupEffects, MaskRampsFromTheFocusOutwards) {
  AnnotationProgressiveBlurSettings blur;
  blur.isEnabled = true;
  blur.focusSize = 0;
  blur.falloff = 0.5;
  const QImage mask = AnnotationMockupEffectsRenderer::blurMask(QSize(400, 200), blur);
  // Radius 8, transition 68 on the 200-pixel side.
  EXPECT_EQ(qGray(mask.pixel(200, 100)), 0);
  EXPECT_EQ(qGray(mask.pixel(200 + 90, 100)), 255);
  const int halfway = qGray(mask.pixel(200 + 42, 100));
  EXPECT_GT(halfway, 100);
  EXPECT_LT(halfway, 155);
}

// Channel differences of two same-sized images: how many pixels differ by
// more than `tolerance`, and the largest difference.
struct SceneImageDifference {
  int pixelsOver = 0;
  int largest = 0;
};

SceneImageDifference sceneDifference(const QImage &a, const QImage &b, int tolerance) {
  SceneImageDifference difference;
  if (a.size() != b.size()) return {a.width() * a.height() + 1, 255};
  const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < left.height(); ++y) {
    const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
    const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
    for (int x = 0; x < left.width(); ++x) {
      const int channel = std::max({std::abs(qRed(l[x]) - qRed(r[x])), std::abs(qGreen(l[x]) - qGreen(r[x])),
                                    std::abs(qBlue(l[x]) - qBlue(r[x])), std::abs(qAlpha(l[x]) - qAlpha(r[x]))});
      difference.largest = std::max(difference.largest, channel);
      if (channel > tolerance) ++difference.pixelsOver;
    }
  }
  return difference;
}

QImage checkerboard(int width, int height, int cell) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, ((x / cell + y / cell) % 2) ? qRgb(240, 200, 40) : qRgb(20, 60, 180));
  return image;
}

// The blur the straightforward way: every level blurred at full size, each
// pixel mixing the two levels around its mask value.
QImage levelsMixedAtFullSize(const QImage &content, const AnnotationProgressiveBlurSettings &blur, double radius) {
  constexpr int kReferenceLevels = 4;
  const QImage mask = AnnotationMockupEffectsRenderer::blurMask(content.size(), blur);
  std::vector<QImage> levels{content};
  for (int level = 1; level <= kReferenceLevels; ++level)
    levels.push_back(*Engine::RedactionEffects::gaussianBlurred(content, radius * level / kReferenceLevels));
  QImage result(content.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < content.height(); ++y)
    for (int x = 0; x < content.width(); ++x) {
      const double position = qGray(mask.pixel(x, y)) / 255.0 * kReferenceLevels;
      const int lower = std::min(int(position), kReferenceLevels - 1);
      const double t = position - lower;
      const QRgb a = levels[std::size_t(lower)].pixel(x, y), b = levels[std::size_t(lower + 1)].pixel(x, y);
      const auto mix = [t](int from, int to) { return int(std::lround(from * (1 - t) + to * t)); };
      result.setPixel(x, y, qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                                  mix(qAlpha(a), qAlpha(b))));
    }
  return result;
}

TEST(MockupEffects, BlurMadeAtReducedSizeMatchesLevelsMixedAtFullSize) {
  struct BlurCase {
    const char *name;
    AnnotationProgressiveBlurMode mode;
    double strength;
    QSize size{480, 320};
    double reducedDeviation = 4;
  };
  // Sides that are no multiple of the reductions have their edges repeated
  // out to one; the live scene's blur reduces further.
  for (const BlurCase &row : {BlurCase{"radial", AnnotationProgressiveBlurMode::radial, 120},
                              BlurCase{"directional", AnnotationProgressiveBlurMode::directional, 120},
                              BlurCase{"weak radial", AnnotationProgressiveBlurMode::radial, 18},
                              BlurCase{"odd sides", AnnotationProgressiveBlurMode::radial, 60, {479, 323}},
                              BlurCase{"coarse, odd sides", AnnotationProgressiveBlurMode::directional, 60, {481, 319}, 1.5}}) {
    SCOPED_TRACE(row.name);
    const QImage content = checkerboard(row.size.width(), row.size.height(), 12);
    AnnotationProgressiveBlurSettings blur;
    blur.isEnabled = true;
    blur.mode = row.mode;
    blur.strength = row.strength;
    blur.focusPosition = {0.4, 0.6};
    blur.directionDegrees = 30;
    const QImage fast = AnnotationMockupEffectsRenderer::progressiveBlur(content, blur, row.reducedDeviation).value();
    const int shortest = std::min(row.size.width(), row.size.height());
    const QImage reference = levelsMixedAtFullSize(content, blur, std::max(0.5, row.strength * shortest / 1000));
    const SceneImageDifference difference = sceneDifference(fast, reference, 8);
    EXPECT_LE(difference.pixelsOver, content.width() * content.height() / 100);
    EXPECT_LE(difference.largest, 40);
    // The focus itself is the content, untouched.
    EXPECT_EQ(fast.pixel(192, 192), content.pixel(192, 192));
  }
}

TEST(MockupEffects, WarpLandsWhereAPainterDrawsTheProjection) {
  const QImage foreground = checkerboard(240, 160, 8);
  const QRectF sourceRect(30, 20, 240, 160);
  const QSizeF canvasSize(300, 200);
  AnnotationCameraSettings camera;
  camera.rotationYDegrees = 18;
  camera.tiltXDegrees = -9;
  const AnnotationCameraProjection projection =
      AnnotationCameraGeometry::projection(QRectF(QPointF(0, 0), canvasSize), sourceRect, canvasSize, camera);
  const QImage warped =
      AnnotationMockupEffectsRenderer::projectedForeground(foreground, sourceRect, projection, canvasSize).value();

  QImage painted(canvasSize.toSize(), QImage::Format_ARGB32_Premultiplied);
  painted.fill(Qt::transparent);
  const QPolygonF corners{projection.forward.map(sourceRect.topLeft()),
                          projection.forward.map(sourceRect.topRight()),
                          projection.forward.map(sourceRect.bottomRight()),
                          projection.forward.map(sourceRect.bottomLeft())};
  QTransform map;
  const QPolygonF pixels{QPointF(0, 0), QPointF(240, 0), QPointF(240, 160), QPointF(0, 160)};
  ASSERT_TRUE(QTransform::quadToQuad(pixels, corners, map));
  {
    QPainter painter(&painted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(map);
    painter.drawImage(0, 0, foreground);
  }
  // Only the layer's outline may differ (edge smoothing); a half-pixel slip
  // would show along every checker edge.
  const SceneImageDifference difference = sceneDifference(warped, painted, 24);
  EXPECT_LE(difference.pixelsOver, 2 * int(sourceRect.width() + sourceRect.height()));
  EXPECT_EQ(warped.pixel(0, 0), 0u);
}

TEST(MockupEffects, ProjectionOutsideTheCanvasLeavesItClear) {
  const AnnotationCameraProjection projection(
      QRectF(0, 0, 40, 40), {QPointF(5000, 0), QPointF(5040, 0), QPointF(5040, 40), QPointF(5000, 40)});
  const auto layer = AnnotationMockupEffectsRenderer::projectedForegroundLayer(checkerboard(40, 40, 4), QRectF(0, 0, 40, 40),
                                                                               projection, QSizeF(100, 100));
  ASSERT_TRUE(layer.ok());
  EXPECT_EQ(layer.value().image.pixel(0, 0), 0u);
}

}  // namespace

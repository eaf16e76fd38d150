#include "annotation/render/AnnotationCameraGeometry.h"

#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/AnnotationGeometryAsserts.h"
#include "annotation/render/AnnotationProgressiveBlurGeometry.h"

#include <gtest/gtest.h>

#include <array>

namespace {

const QRectF kCameraCanvas(0, 0, 1000, 800);
const QRectF kCameraCard(100, 100, 800, 600);

std::array<QPointF, 4> cornersOf(const AnnotationCameraQuad &quad) {
  return {quad.topLeft, quad.topRight, quad.bottomRight, quad.bottomLeft};
}

AnnotationCameraProjection projectCard(const AnnotationCameraSettings &camera) {
  return AnnotationCameraGeometry::projection(kCameraCanvas, kCameraCard, kCameraCanvas.size(), camera);
}

TEST(CameraProjection, DefaultCameraIsTheIdentity) {
  const AnnotationCameraProjection projection = projectCard({});
  const auto corners = cornersOf(projection.quad);
  const std::array<QPointF, 4> expected{QPointF(0, 0), QPointF(1000, 0), QPointF(1000, 800), QPointF(0, 800)};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_ANNOTATION_POINT_NEAR(corners[k], expected[k], 1e-9);
  EXPECT_ANNOTATION_POINT_NEAR(projection.forward.map({123, 456}), QPointF(123, 456), 1e-9);
}

TEST(CameraProjection, ZoomScalesAboutTheCardCentreWithinItsBounds) {
  struct ZoomRow {
    double zoom;
    double effective;
  };
  for (const ZoomRow row : {ZoomRow{2, 2}, ZoomRow{0.2, 0.4}, ZoomRow{5, 2.5}}) {
    AnnotationCameraSettings camera;
    camera.zoom = row.zoom;
    const AnnotationCameraProjection projection = projectCard(camera);
    const QPointF pivot = kCameraCard.center();
    EXPECT_ANNOTATION_POINT_NEAR(projection.quad.topLeft, pivot + (QPointF(0, 0) - pivot) * row.effective, 1e-6);
    EXPECT_ANNOTATION_POINT_NEAR(projection.quad.bottomRight, pivot + (QPointF(1000, 800) - pivot) * row.effective,
                                 1e-6);
  }
}

TEST(CameraProjection, PanMovesEveryCornerByAFractionOfTheCanvas) {
  AnnotationCameraSettings camera;
  camera.panX = 0.1;
  camera.panY = -0.05;
  const auto corners = cornersOf(projectCard(camera).quad);
  const auto flat = cornersOf(projectCard({}).quad);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_ANNOTATION_POINT_NEAR(corners[k], flat[k] + QPointF(100, -40), 1e-9);
}

TEST(CameraProjection, FieldOfViewIsHeldBetween18And80Degrees) {
  const auto quadFor = [](double fieldOfView) {
    AnnotationCameraSettings camera;
    camera.rotationYDegrees = 30;
    camera.fieldOfViewDegrees = fieldOfView;
    return projectCard(camera).quad;
  };
  EXPECT_EQ(quadFor(10), quadFor(18));
  EXPECT_EQ(quadFor(120), quadFor(80));
  EXPECT_NE(quadFor(30), quadFor(60));
}

TEST(CameraProjection, ForwardAndInverseAgreeWithTheQuad) {
  AnnotationCameraSettings camera;
  camera.rotationYDegrees = 25;
  camera.tiltXDegrees = -10;
  camera.rollDegrees = 5;
  const AnnotationCameraProjection projection = projectCard(camera);
  EXPECT_ANNOTATION_POINT_NEAR(projection.forward.map({0, 0}), projection.quad.topLeft, 1e-6);
  EXPECT_ANNOTATION_POINT_NEAR(projection.forward.map({1000, 800}), projection.quad.bottomRight, 1e-6);
  EXPECT_ANNOTATION_POINT_NEAR(projection.forward.map({1000, 0}), projection.quad.topRight, 1e-6);
  const QPointF inside(420, 310);
  EXPECT_ANNOTATION_POINT_NEAR(projection.inverse.map(projection.forward.map(inside)), inside, 1e-6);
  // A turned card is a true trapezoid, not an affine parallelogram.
  EXPECT_GT(std::abs(projection.forward.g) + std::abs(projection.forward.h), 1e-9);
  // Qt's transform of the map places points identically.
  EXPECT_ANNOTATION_POINT_NEAR(projection.forward.transform().map(inside), projection.forward.map(inside), 1e-6);
}

TEST(CameraProjection, EarlierVersionShrinksAnOutgrownCard) {
  AnnotationCameraSettings camera;
  camera.rotationXDegrees = 50;
  camera.tiltYDegrees = 40;
  camera.tiltXDegrees = 40;
  camera.projectionVersion = 1;
  const AnnotationCameraProjection legacy =
      AnnotationCameraGeometry::projection(kCameraCard, kCameraCard, kCameraCanvas.size(), camera);
  QRectF bounds;
  for (const QPointF &corner : cornersOf(legacy.quad)) bounds |= QRectF(corner, QSizeF(0.0001, 0.0001));
  EXPECT_LE(bounds.width(), kCameraCard.width() + 0.01);
  EXPECT_LE(bounds.height(), kCameraCard.height() + 0.01);

  camera.projectionVersion = 2;
  const AnnotationCameraProjection current =
      AnnotationCameraGeometry::projection(kCameraCard, kCameraCard, kCameraCanvas.size(), camera);
  EXPECT_NE(current.quad, legacy.quad);
}

TEST(CameraProjection, NearDepthIsHeldInFrontOfTheCamera) {
  AnnotationCameraSettings camera;
  camera.rotationXDegrees = -89;
  camera.fieldOfViewDegrees = 80;
  const AnnotationCameraProjection projection =
      AnnotationCameraGeometry::projection(kCameraCard, kCameraCard, kCameraCanvas.size(), camera);
  for (const QPointF &corner : cornersOf(projection.quad)) {
    EXPECT_TRUE(std::isfinite(corner.x()));
    EXPECT_TRUE(std::isfinite(corner.y()));
  }
}

TEST(CameraProjection, DegenerateInputFallsBackToTheFlatRectangle) {
  const AnnotationCameraQuad line{{0, 0}, {50, 50}, {100, 100}, {0, 100}};
  const auto mapping = AnnotationHomography::mapping(QRectF(0, 0, 100, 100), line);
  EXPECT_FALSE(mapping && mapping->inverted()) << "a quad on a line has no invertible map";
  const AnnotationCameraProjection fallback(QRectF(0, 0, 100, 100), line);
  EXPECT_EQ(fallback.quad.topRight, QPointF(100, 0));
  EXPECT_EQ(fallback.forward, AnnotationHomography());
  EXPECT_EQ(fallback.inverse, AnnotationHomography());

  AnnotationCameraSettings camera;
  camera.rotationYDegrees = 30;
  const AnnotationCameraProjection zeroWidth =
      AnnotationCameraGeometry::projection(QRectF(10, 10, 0, 50), kCameraCard, kCameraCanvas.size(), camera);
  EXPECT_EQ(zeroWidth.quad.bottomLeft, QPointF(10, 60));
  EXPECT_EQ(zeroWidth.forward, AnnotationHomography());
}

TEST(ProgressiveBlurGeometry, WorkedExampleUpperLeft) {
  const AnnotationProgressiveBlurGeometry geometry(QRectF(0, 0, 1000, 500), {0.5, 0.5}, 0.45, 0.55, 0, 18,
                                                   AnnotationProgressiveBlurGeometry::CoordinateOrigin::upperLeft);
  EXPECT_ANNOTATION_POINT_NEAR(geometry.focus, QPointF(500, 250), 1e-9);
  EXPECT_DOUBLE_EQ(geometry.shortestEdge, 500);
  EXPECT_NEAR(geometry.transitionWidth, 182, 1e-9);
  EXPECT_NEAR(geometry.radialFocusRadius, 262.56, 0.01);
  EXPECT_ANNOTATION_POINT_NEAR(geometry.directionNormal, QPointF(0, 1), 1e-12);
  ASSERT_EQ(geometry.directionalDistances.size(), 4);
  EXPECT_NEAR(geometry.directionalDistances[0], -250, 1e-9);
  EXPECT_NEAR(geometry.directionalDistances[2], 250, 1e-9);
  EXPECT_NEAR(geometry.directionalFocusHalfWidth, 119.375, 1e-9);
  EXPECT_NEAR(geometry.renderRadius, 9, 1e-9);
}

TEST(ProgressiveBlurGeometry, LowerLeftOriginFlipsTheFocus) {
  const AnnotationProgressiveBlurGeometry geometry(QRectF(0, 0, 1000, 500), {0.5, 0.2}, 0.45, 0.55, 30, 18,
                                                   AnnotationProgressiveBlurGeometry::CoordinateOrigin::lowerLeft);
  EXPECT_NEAR(geometry.focus.y(), 400, 1e-9);
  EXPECT_NEAR(geometry.directionNormal.x(), 0.5, 1e-9);
}

TEST(ProgressiveBlurGeometry, InputsAreHeldToTheirRanges) {
  using Origin = AnnotationProgressiveBlurGeometry::CoordinateOrigin;
  const AnnotationProgressiveBlurGeometry wild(QRectF(0, 0, 400, 200), {-1, 3}, 2, 0.5, 0, 0, Origin::upperLeft);
  EXPECT_ANNOTATION_POINT_NEAR(wild.focus, QPointF(0, 200), 1e-9);
  EXPECT_NEAR(wild.radialFocusRadius, std::hypot(400, 200), 1e-9);
  EXPECT_DOUBLE_EQ(wild.renderRadius, 0.5);
  const AnnotationProgressiveBlurGeometry tight(QRectF(0, 0, 400, 200), {0.5, 0.5}, 0, 0.5, 0, 18, Origin::upperLeft);
  EXPECT_NEAR(tight.radialFocusRadius, 8, 1e-9);
  EXPECT_NEAR(tight.directionalFocusHalfWidth, 5, 1e-9);
}

}  // namespace

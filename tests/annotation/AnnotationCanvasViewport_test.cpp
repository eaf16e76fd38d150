#include "annotation/AnnotationCanvasViewport.h"

#include "annotation/AnnotationGeometryAsserts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

AnnotationCanvasViewport::Layout viewportLayout(QSizeF canvas, QSizeF viewport, double displayScale = 1) {
  AnnotationCanvasViewport::Layout layout;
  layout.canvasSize = canvas;
  layout.viewportSize = viewport;
  layout.displayScale = displayScale;
  layout.topReserve = 52;
  layout.bottomReserve = 60;
  return layout;
}

AnnotationCanvasViewport configured(QSizeF canvas, QSizeF viewport, double displayScale = 1) {
  AnnotationCanvasViewport viewport_;
  viewport_.configure(viewportLayout(canvas, viewport, displayScale));
  return viewport_;
}

TEST(CanvasViewport, UnusableLayoutsChangeNothing) {
  const AnnotationCanvasViewport fitted = configured({800, 600}, {1000, 800});
  for (const auto &bad : {viewportLayout({0, 600}, {1000, 800}), viewportLayout({800, 600}, {1000, 0}),
                          viewportLayout({800, 600}, {1000, 800}, std::nan("")),
                          viewportLayout({800, 600}, {1000, 800}, INFINITY)}) {
    AnnotationCanvasViewport viewport = fitted;
    viewport.configure(bad);
    EXPECT_EQ(viewport, fitted);
  }
}

// A canvas smaller than the window opens sharp: at a whole number of screen
// pixels per canvas pixel, on whole screen pixels. Larger ones still shrink
// to fit exactly.
TEST(CanvasViewport, SmallCanvasesFitAtAWholeMultiple) {
  struct Row {
    const char *name;
    QSizeF canvas;
    QSizeF viewport;
    double displayScale;
    double scale;
  };
  // The editor's canvas area: 34 and 20 point insets, reserves 52 and 60.
  // Room of 932 x 648 points.
  for (const Row &row : {Row{"a_small_capture_at_300", {302, 162}, {1000, 800}, 1, 3.0},
                         Row{"just_under_double_at_100", {500, 300}, {1000, 800}, 1, 1.0},
                         Row{"hidpi_counts_device_pixels", {345, 200}, {1000, 800}, 2, 2.5},
                         Row{"a_large_capture_fits_exactly", {3000, 2000}, {1000, 800}, 1, 932.0 / 3000},
                         Row{"tiny_stops_at_the_limit", {20, 10}, {1000, 800}, 1, 10.0}}) {
    AnnotationCanvasViewport::Layout layout = viewportLayout(row.canvas, row.viewport, row.displayScale);
    layout.fitInsets = QSizeF(34, 20);
    AnnotationCanvasViewport viewport;
    viewport.configure(layout);
    EXPECT_DOUBLE_EQ(viewport.scale, row.scale) << row.name;
    if (row.scale * row.displayScale >= 1) {
      EXPECT_DOUBLE_EQ(viewport.origin.x() * row.displayScale, std::round(viewport.origin.x() * row.displayScale)) << row.name;
      EXPECT_DOUBLE_EQ(viewport.origin.y() * row.displayScale, std::round(viewport.origin.y() * row.displayScale)) << row.name;
    }
  }
}

TEST(CanvasViewport, SameLayoutKeepsThePinchAnotherEndsIt) {
  AnnotationCanvasViewport viewport = configured({800, 600}, {1000, 800});
  viewport.beginPinch({500, 400});
  viewport.configure(viewportLayout({800, 600}, {1000, 800}));
  EXPECT_TRUE(viewport.pinch.has_value());
  viewport.configure(viewportLayout({800, 600}, {1100, 800}));
  EXPECT_FALSE(viewport.pinch.has_value());
}

TEST(CanvasViewport, ZoomStopsAtTheLimitsOfTheDisplayScale) {
  AnnotationCanvasViewport viewport = configured({800, 600}, {1000, 800}, 2);
  for (int step = 0; step < 60; ++step) viewport.zoom(viewport.scale * 1.25);
  EXPECT_DOUBLE_EQ(viewport.scale, 5);
  for (int step = 0; step < 80; ++step) viewport.zoom(viewport.scale * 0.8);
  EXPECT_DOUBLE_EQ(viewport.scale, 0.05);
}

TEST(CanvasViewport, TallCanvasPansOnlyWithinItsEdges) {
  // Band 688 of 800: 750 tall is pinned to the top, 900 tall pans −100 … 0.
  AnnotationCanvasViewport viewport = configured({1000, 750}, {1000, 800});
  viewport.zoom(1);
  EXPECT_DOUBLE_EQ(viewport.origin.y(), 0);
  viewport.pan({0, -40});
  EXPECT_DOUBLE_EQ(viewport.origin.y(), 0);
  viewport.pan({0, 40});
  EXPECT_DOUBLE_EQ(viewport.origin.y(), 0);
  AnnotationCanvasViewport tall = configured({1000, 900}, {1000, 800});
  tall.zoom(1);
  tall.pan({0, -500});
  EXPECT_DOUBLE_EQ(tall.origin.y(), -100);
  tall.pan({0, 1000});
  EXPECT_DOUBLE_EQ(tall.origin.y(), 0);
}

TEST(CanvasViewport, PanOfAFittingCanvasEndsFitting) {
  AnnotationCanvasViewport viewport = configured({400, 300}, {1000, 800});
  viewport.zoom(1.5);  // 600 × 450 fits the 688-point band
  viewport.isFitting = true;
  const QPointF origin = viewport.origin;
  viewport.pan({30, 20});
  EXPECT_EQ(viewport.origin, origin) << "a canvas that fits stays centred";
  EXPECT_FALSE(viewport.isFitting);
  viewport.beginPinch({500, 400});
  viewport.pan({300, 0});
  EXPECT_EQ(viewport.origin, origin) << "no panning during a pinch";
}

TEST(CanvasViewport, MagnifyKeepsTheAnchorPointFixed) {
  AnnotationCanvasViewport viewport = configured({2000, 1500}, {1000, 800});
  viewport.zoom(1);
  viewport.beginPinch({600, 400});
  const QPointF canvasPoint = (QPointF(600, 400) - viewport.origin) / viewport.scale;
  viewport.magnify(1.5);
  EXPECT_DOUBLE_EQ(viewport.scale, 1.5);
  EXPECT_ANNOTATION_POINT_NEAR(viewport.origin + canvasPoint * viewport.scale, QPointF(600, 400), 1e-9);
  // The same cumulative factor again changes nothing; bad factors keep the previous one.
  viewport.magnify(1.5);
  EXPECT_DOUBLE_EQ(viewport.scale, 1.5);
  viewport.magnify(0);
  viewport.magnify(std::nan(""));
  viewport.magnify(3);
  EXPECT_DOUBLE_EQ(viewport.scale, 3);
}

}  // namespace

#include "studio/look/RecordingStudioCanvas.h"

#include "studio/document/RecordingStudioStyle.h"

#include <gtest/gtest.h>

namespace {

RecordingStudioStyle paddedStyle(double padding) {
  RecordingStudioStyle style;
  style.padding = padding;
  return style;
}

TEST(RecordingStudioCanvas, CardsOfCommonCanvases) {
  using Mode = RecordingStudioCanvas::ContentMode;
  struct CardRow {
    const char *name;
    QSizeF canvas;
    double padding;
    bool uniform;
    std::optional<double> aspect;
    Mode mode;
    QRectF crop;
    QRectF card;
    QSizeF fill;
  };
  const QRectF whole(0, 0, 1, 1);
  const CardRow rows[] = {
      {"plain", {1920, 1080}, 0.06, false, std::nullopt, Mode::fill, whole, {116, 65, 1689, 950}, {1689, 950}},
      {"16:9 fit", {1920, 1080}, 0.06, false, 16.0 / 9, Mode::fit, whole, {116, 65, 1689, 950}, {1689, 950.0625}},
      {"4:3 fit", {1920, 1080}, 0.06, false, 4.0 / 3, Mode::fit, whole, {327, 65, 1267, 950}, {1267, 950.25}},
      {"4:3 fill", {1920, 1080}, 0.06, false, 4.0 / 3, Mode::fill, whole, {116, 65, 1689, 950}, {1689, 1266.75}},
      {"uniform", {2000, 1200}, 0.06, true, std::nullopt, Mode::fit, whole, {72, 72, 1856, 1056}, {1856, 1056}},
      {"uniform too wide", {2000, 1000}, 0.6, true, std::nullopt, Mode::fit, whole, {475, 475, 1050, 50}, {1050, 50}},
      {"uniform negative", {2000, 1000}, -1, true, std::nullopt, Mode::fit, whole, {0, 0, 2000, 1000}, {2000, 1000}},
      {"huge padding", {1000, 1000}, 5, false, std::nullopt, Mode::fill, whole, {475, 475, 50, 50}, {50, 50}},
      {"quarter crop", {1920, 1080}, 0.06, false, 16.0 / 9, Mode::fill, {0.25, 0.25, 0.5, 0.5},
       {116, 65, 1689, 950}, {3378, 1900}},
  };
  for (const CardRow &row : rows) {
    const auto layout = RecordingStudioCanvas::make(row.canvas, paddedStyle(row.padding), row.uniform, row.aspect,
                                                    row.mode, row.crop);
    EXPECT_EQ(layout.cardRect, row.card) << row.name;
    EXPECT_NEAR(layout.contentFillSize.width(), row.fill.width(), 0.2) << row.name;
    EXPECT_NEAR(layout.contentFillSize.height(), row.fill.height(), 0.2) << row.name;
  }
  const auto plain = RecordingStudioCanvas::make({1920, 1080}, RecordingStudioStyle{}, false, std::nullopt,
                                                 Mode::fill, whole);
  EXPECT_DOUBLE_EQ(plain.cardCornerRadius, 21.6);
  EXPECT_EQ(plain.cameraOpacity, 0);
  EXPECT_TRUE(plain.bubbleRect.isNull());
}

TEST(RecordingStudioCanvas, OriginalCanvasHoldsTheVideoAndItsPadding) {
  const QSizeF canvas = RecordingStudioCanvas::originalCanvasSize({1000, 500}, paddedStyle(0.1), {0, 0, 1, 1});
  EXPECT_EQ(canvas, QSizeF(1125, 625));
  const auto layout = RecordingStudioCanvas::make(canvas, paddedStyle(0.1), true, 2.0,
                                                  RecordingStudioCanvas::ContentMode::fit, {0, 0, 1, 1});
  EXPECT_EQ(layout.cardRect, QRectF(62.5, 62.5, 1000, 500));
  EXPECT_EQ(RecordingStudioCanvas::originalCanvasSize({1000, 500}, paddedStyle(0), {0, 0, 0.5, 1}),
            QSizeF(500, 500));
}

TEST(RecordingVideoCropGeometry, CropsAndViewportsInsideThem) {
  struct CropRow {
    QRectF rect;
    bool cropped;
  };
  for (const auto &row : {CropRow{{0.0004, 0, 0.9995, 1}, false}, CropRow{{0.001, 0, 0.99, 1}, true},
                          CropRow{{0.5, 0.5, 0, 0}, false}, CropRow{{1, 1, -0.5, -0.5}, true},
                          CropRow{{-3, -3, 2, 2}, false}, CropRow{{0.5, 0, 2, 1}, true}})
    EXPECT_EQ(RecordingVideoCropGeometry::isCropped(row.rect), row.cropped) << row.rect.x() << " " << row.rect.width();

  const ViewportFrame shrunk{0.5, {0.9, 0.1}};
  EXPECT_EQ(RecordingVideoCropGeometry::viewport(shrunk, {0, 0, 1, 1}), shrunk) << "no crop: unchanged";
  const QRectF left(0, 0, 0.5, 1);
  EXPECT_EQ(RecordingVideoCropGeometry::viewport(shrunk, left).magnification, 1);
  const auto atOne = RecordingVideoCropGeometry::viewport({1, {0.9, 0.5}}, left);
  EXPECT_NEAR(atOne.anchor.x(), 0.25, 1e-12);
  const auto atTwo = RecordingVideoCropGeometry::viewport({2, {0.9, 0.5}}, left);
  EXPECT_NEAR(atTwo.anchor.x(), 0.375, 1e-12);
  EXPECT_NEAR(atTwo.anchor.y(), 0.5, 1e-12);
  const auto easing = RecordingVideoCropGeometry::viewport({1.06, {0.9, 0.5}}, left);
  EXPECT_NEAR(easing.anchor.x(), 0.25 + 0.5 * (0.5 - 0.25 / 1.06 - 0.25), 1e-9) << "half way into the correction";
}

}  // namespace

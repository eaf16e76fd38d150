#include "studio/render/StudioFrameCompositor.h"
#include "studio/render/StudioFrameCompositorParts.h"

#include "RecordedStill.h"
#include "RenderFixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <ostream>

namespace bubble_stencil_test {

// The settled bubble's picture as the path's own fill and stroke make it.
QImage filledAndStroked(const QImage &picture, const QRectF &bubble, double radius, double minDimension) {
  const QRect integral = bubble.toAlignedRect();
  QImage content(integral.size(), QImage::Format_ARGB32_Premultiplied);
  content.fill(Qt::transparent);
  QPainter painter(&content);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(-integral.topLeft());
  QBrush brush(picture);
  brush.setTransform(QTransform::fromTranslate(integral.x(), integral.y()));
  painter.setPen(Qt::NoPen);
  painter.fillPath(StudioFrameCompositor::roundedPath(bubble, radius), brush);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.25f), std::max(1.0, minDimension * 0.0018)));
  painter.drawPath(StudioFrameCompositor::roundedPath(bubble.adjusted(0.5, 0.5, -0.5, -0.5), radius));
  return content;
}

struct Bubble {
  const char *name;
  QRectF rect;
  double radius;
  double minDimension;
  QImage::Format format;
};

void PrintTo(const Bubble &bubble, std::ostream *os) { *os << bubble.name; }

class BubbleStencil : public testing::TestWithParam<Bubble> {};

TEST_P(BubbleStencil, CutsThePictureAsFillingAndStrokingThePathDoes) {
  const Bubble &bubble = GetParam();
  const QRect integral = bubble.rect.toAlignedRect();
  // A camera picture of our recorder's, where the bubble's aligned rectangle lands.
  const QImage picture = renderfixtures::recordedStill(QStringLiteral("bubble-stencil-camera"), QSize(640, 480),
                                                       QRect(QPoint(3, 5), integral.size()))
                             .convertToFormat(bubble.format);
  ASSERT_EQ(picture.size(), integral.size());
  const auto stencil = StudioFrameDrawing::bubbleStencil(bubble.rect, bubble.radius, bubble.minDimension);
  const QImage stencilled = StudioFrameDrawing::stencilled(picture, stencil);
  const QImage reference = filledAndStroked(picture, bubble.rect, bubble.radius, bubble.minDimension);
  ASSERT_EQ(stencilled.format(), QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(stencilled.size(), reference.size());
  const auto differ = renderfixtures::mismatch(stencilled, reference);
  EXPECT_EQ(differ.count, 0) << "first at " << differ.first.x() << "," << differ.first.y();
  // The corners are cut and the middle is the picture itself.
  EXPECT_LT(qAlpha(stencilled.pixel(0, 0)), 255);
  const QPoint middle(integral.width() / 2, integral.height() / 2);
  EXPECT_EQ(stencilled.pixel(middle), picture.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(middle));
}

INSTANTIATE_TEST_SUITE_P(
    Bubbles, BubbleStencil,
    testing::Values(
        Bubble{"round_at_a_fraction", QRectF(1561.37, 797.6, 301.9, 301.9), 150.95, 1080,
               QImage::Format_ARGB32_Premultiplied},
        Bubble{"wide_small_corners", QRectF(40.25, 600.5, 533.3, 299.8), 26.4, 1226, QImage::Format_ARGB32_Premultiplied},
        Bubble{"square_corners_thick_border", QRectF(12.5, 7.75, 207, 155), 0, 2160, QImage::Format_ARGB32_Premultiplied},
        Bubble{"corner_past_half", QRectF(0.4, 0.4, 120.2, 80.9), 90, 720, QImage::Format_ARGB32_Premultiplied},
        Bubble{"opaque_picture", QRectF(300.6, 200.1, 241.7, 181.3), 30, 1080, QImage::Format_RGB32}),
    [](const testing::TestParamInfo<Bubble> &info) { return std::string(info.param.name); });

TEST(BubbleStencil, APictureOfAnotherSizeOrNoStencilGivesNoPicture) {
  const auto stencil = StudioFrameDrawing::bubbleStencil(QRectF(0.5, 0.5, 100, 60), 12, 1080);
  ASSERT_FALSE(stencil.mask.isNull());
  QImage picture(stencil.mask.size() + QSize(1, 0), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::red);
  EXPECT_TRUE(StudioFrameDrawing::stencilled(picture, stencil).isNull());
  EXPECT_TRUE(StudioFrameDrawing::stencilled(picture, {}).isNull());
  EXPECT_TRUE(StudioFrameDrawing::stencilled(QImage(), stencil).isNull());
}

}  // namespace bubble_stencil_test

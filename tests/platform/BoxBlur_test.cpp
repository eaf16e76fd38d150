#include "platform/BoxBlur.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rounding = BoxBlur::Rounding;

// The blur the slow way, one channel: every pixel of a pass becomes the mean of
// its whole window, read from the pass before, with pixels outside clear.
std::vector<int> slowBlur(std::vector<int> plane, int width, int height, int reach, Rounding rounding) {
  const int span = 2 * reach + 1;
  const int bias = rounding == Rounding::nearest ? span / 2 : 0;
  const auto pass = [&](bool alongRows) {
    const std::vector<int> before = plane;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        int sum = 0;
        for (int d = -reach; d <= reach; ++d) {
          const int sx = alongRows ? x + d : x;
          const int sy = alongRows ? y : y + d;
          if (sx >= 0 && sx < width && sy >= 0 && sy < height) sum += before[std::size_t(sy * width + sx)];
        }
        plane[std::size_t(y * width + x)] = (sum + bias) / span;
      }
  };
  for (int round = 0; round < 3; ++round) {
    pass(true);
    pass(false);
  }
  return plane;
}

// One channel of an image: the byte at `offset` within each pixel of `size` bytes.
std::vector<int> channel(const QImage &image, int size, int offset) {
  std::vector<int> plane;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) plane.push_back(image.constScanLine(y)[x * size + offset]);
  return plane;
}

// A shadow's mask and its kin: long bands of equal rows and columns, which the
// blur cuts short and stretches back.
enum class Pattern { cornerDot, noise, topRow, panel, panelAcross, block, halfNoise, quarterNoise };

// An antialiased rounded panel at fractional coordinates, clear around it, or
// reaching past the left and right edges.
QImage panel(QImage::Format format, int width, int height, bool across) {
  QImage image(width, height, format);
  image.fill(0);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  const QRectF bounds =
      across ? QRectF(-4, 6.4, width + 8, height - 13.1) : QRectF(7.3, 6.6, width - 15.9, height - 12.2);
  shape.addRoundedRect(bounds, 6.5, 6.5);
  painter.fillPath(shape, format == QImage::Format_Alpha8 ? QColor(Qt::white) : QColor(40, 200, 120, 230));
  return image;
}

QImage picture(QImage::Format format, int width, int height, Pattern pattern) {
  if (pattern == Pattern::panel || pattern == Pattern::panelAcross)
    return panel(format, width, height, pattern == Pattern::panelAcross);
  QImage image(width, height, format);
  image.fill(0);
  const int size = image.depth() / 8;
  unsigned seed = 7;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uchar *pixel = image.scanLine(y) + x * size;
      // The block's 29 equal rows (5 to 33) are the shortest band that is cut at a reach of 2.
      const bool lit = pattern == Pattern::noise || (pattern == Pattern::cornerDot && x == 0 && y == 0) ||
                       (pattern == Pattern::topRow && y == 0) ||
                       (pattern == Pattern::block && y >= 5 && y <= 33 && x >= 3 && x < width - 4) ||
                       (pattern == Pattern::halfNoise && (x < width / 2 || y % 3 == 0)) ||
                       pattern == Pattern::quarterNoise;
      if (!lit) continue;
      seed = seed * 1103515245 + 12345;
      // Noise in the top left quarter only leaves bands at the right and bottom edges.
      const bool noisy = pattern == Pattern::noise || (pattern == Pattern::halfNoise && x >= width / 2) ||
                         (pattern == Pattern::quarterNoise && x < width / 2 && y < height / 2);
      const uchar alpha = noisy ? uchar(seed >> 16) : 255;
      if (size == 1) {
        pixel[0] = alpha;
      } else {
        // Premultiplied: no colour above its alpha.
        reinterpret_cast<QRgb *>(pixel)[0] = qRgba(alpha / 3, alpha, alpha / 2, alpha);
      }
    }
  return image;
}

struct Case {
  const char *name;
  QImage::Format format;
  int width, height, reach;
  Rounding rounding;
  Pattern pattern;
};

const Case kCases[] = {
    {"alphaNoise", QImage::Format_Alpha8, 13, 9, 2, Rounding::down, Pattern::noise},
    {"alphaNoiseNearest", QImage::Format_Alpha8, 13, 9, 2, Rounding::nearest, Pattern::noise},
    {"alphaCornerDot", QImage::Format_Alpha8, 11, 7, 1, Rounding::down, Pattern::cornerDot},
    {"alphaTopRow", QImage::Format_Alpha8, 9, 12, 2, Rounding::down, Pattern::topRow},
    {"alphaReachBeyondImage", QImage::Format_Alpha8, 5, 3, 9, Rounding::nearest, Pattern::noise},
    {"colourNoise", QImage::Format_ARGB32_Premultiplied, 10, 8, 2, Rounding::nearest, Pattern::noise},
    {"colourNoiseDown", QImage::Format_ARGB32_Premultiplied, 10, 8, 3, Rounding::down, Pattern::noise},
    {"colourTopRow", QImage::Format_ARGB32_Premultiplied, 7, 10, 1, Rounding::nearest, Pattern::topRow},
    {"colourReachBeyondImage", QImage::Format_ARGB32_Premultiplied, 4, 6, 8, Rounding::down, Pattern::cornerDot},
    {"alphaPanel", QImage::Format_Alpha8, 70, 96, 2, Rounding::down, Pattern::panel},
    {"alphaPanelWideReach", QImage::Format_Alpha8, 70, 96, 4, Rounding::nearest, Pattern::panel},
    {"alphaPanelAcross", QImage::Format_Alpha8, 64, 80, 3, Rounding::down, Pattern::panelAcross},
    {"alphaShortestCutBand", QImage::Format_Alpha8, 41, 50, 2, Rounding::down, Pattern::block},
    {"alphaBandBesideNoise", QImage::Format_Alpha8, 90, 40, 2, Rounding::nearest, Pattern::halfNoise},
    {"alphaBandsAtTheFarEdges", QImage::Format_Alpha8, 80, 84, 2, Rounding::down, Pattern::quarterNoise},
    {"colourPanel", QImage::Format_ARGB32_Premultiplied, 66, 90, 2, Rounding::nearest, Pattern::panel},
    {"colourPanelAcross", QImage::Format_ARGB32_Premultiplied, 60, 75, 2, Rounding::down, Pattern::panelAcross},
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class BoxBlurCases : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(BoxBlurCases, MatchesTheWindowMeansOfEveryChannel) {
  const Case &c = GetParam();
  const QImage before = picture(c.format, c.width, c.height, c.pattern);
  QImage after = before;
  BoxBlur::blur(after, c.reach, c.rounding);
  ASSERT_EQ(after.format(), c.format);
  const int size = before.depth() / 8;
  bool changed = false;
  for (int offset = 0; offset < size; ++offset) {
    const std::vector<int> expected = slowBlur(channel(before, size, offset), c.width, c.height, c.reach, c.rounding);
    EXPECT_EQ(channel(after, size, offset), expected) << "channel byte " << offset;
    changed = changed || expected != channel(before, size, offset);
  }
  EXPECT_TRUE(changed) << "the case blurs something";
}

INSTANTIATE_TEST_SUITE_P(Table, BoxBlurCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(BoxBlur, RoundingDownFadesFasterThanNearest) {
  QImage down = picture(QImage::Format_Alpha8, 21, 21, Pattern::noise);
  QImage nearest = down;
  BoxBlur::blur(down, 3, Rounding::down);
  BoxBlur::blur(nearest, 3, Rounding::nearest);
  long downWeight = 0, nearestWeight = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) {
      downWeight += down.constScanLine(y)[x];
      nearestWeight += nearest.constScanLine(y)[x];
    }
  EXPECT_LT(downWeight, nearestWeight);
}

TEST(BoxBlur, ReachUnderOneAndEmptyImagesAreLeftAlone) {
  const QImage noise = picture(QImage::Format_ARGB32_Premultiplied, 6, 6, Pattern::noise);
  QImage same = noise;
  BoxBlur::blur(same, 0, Rounding::nearest);
  EXPECT_EQ(same, noise);
  BoxBlur::blur(same, -2, Rounding::down);
  EXPECT_EQ(same, noise);
  QImage empty;
  BoxBlur::blur(empty, 4, Rounding::nearest);
  EXPECT_TRUE(empty.isNull());
}

TEST(BoxBlur, StraightAlphaIsPremultipliedBeforeItSpreads) {
  // A clear pixel that still holds red must not tint its opaque white neighbour.
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 0, 0, 0));
  image.setPixel(1, 0, qRgba(255, 255, 255, 255));
  BoxBlur::blur(image, 1, Rounding::nearest);
  ASSERT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
  const QRgb right = image.pixel(1, 0);
  EXPECT_GT(qAlpha(right), 0);
  EXPECT_EQ(qRed(right), qGreen(right)) << "grey, not pink";
}

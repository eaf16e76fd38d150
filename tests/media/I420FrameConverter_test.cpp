#include "media/I420FrameConverter.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Planes with padding past each row, filled with a marker that must survive.
constexpr uchar kPadding = 0xa5;
constexpr int kPaddingBytes = 13;

struct PlanarPicture {
  int width = 0;
  int height = 0;
  std::vector<uchar> y, u, v;

  PlanarPicture(int w, int h)
      : width(w), height(h), y(size_t(yStride() * h), kPadding), u(size_t(chromaStride() * chromaHeight()), kPadding),
        v(size_t(chromaStride() * chromaHeight()), kPadding) {}
  [[nodiscard]] int yStride() const { return width + kPaddingBytes; }
  [[nodiscard]] int chromaWidth() const { return (width + 1) / 2; }
  [[nodiscard]] int chromaHeight() const { return (height + 1) / 2; }
  [[nodiscard]] int chromaStride() const { return chromaWidth() + kPaddingBytes; }
  I420FrameConverter::Planes planes() {
    return {y.data(), yStride(), u.data(), chromaStride(), v.data(), chromaStride()};
  }
  [[nodiscard]] uchar luma(int x, int row) const { return y[size_t(row * yStride() + x)]; }
  [[nodiscard]] uchar blue(int x, int row) const { return u[size_t(row * chromaStride() + x)]; }
  [[nodiscard]] uchar red(int x, int row) const { return v[size_t(row * chromaStride() + x)]; }
};

I420FrameConverter::Source sourceOf(const QImage &image) {
  return {image.constBits(), image.bytesPerLine(), image.width(), image.height()};
}

QImage noise(int width, int height, quint32 seed) {
  QImage image(width, height, QImage::Format_ARGB32);
  QRandomGenerator random(seed);
  for (int row = 0; row < height; ++row) {
    auto *line = reinterpret_cast<quint32 *>(image.scanLine(row));
    for (int x = 0; x < width; ++x) line[x] = random.generate();  // alpha varies too: it must not count
  }
  return image;
}

// What a screen shows: smooth gradients, flat panels, text.
QImage screenLike(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, width, height);
  gradient.setColorAt(0, QColor(20, 40, 200));
  gradient.setColorAt(0.5, QColor(230, 200, 40));
  gradient.setColorAt(1, QColor(10, 160, 90));
  painter.fillRect(image.rect(), gradient);
  painter.fillRect(width / 8, height / 8, width / 3, height / 3, QColor(250, 250, 250));
  painter.fillRect(width / 2, height / 2, width / 3, height / 3, QColor(200, 30, 30));
  painter.setPen(Qt::black);
  painter.drawText(width / 8 + 4, height / 4, QStringLiteral("Glimmora 0123456789"));
  return image;
}

testing::AssertionResult samePlanes(const PlanarPicture &a, const PlanarPicture &b) {
  if (a.y != b.y) return testing::AssertionFailure() << "luma differs";
  if (a.u != b.u) return testing::AssertionFailure() << "blue chroma differs";
  if (a.v != b.v) return testing::AssertionFailure() << "red chroma differs";
  return testing::AssertionSuccess();
}

testing::AssertionResult paddingKept(const PlanarPicture &picture) {
  for (int row = 0; row < picture.height; ++row)
    for (int x = picture.width; x < picture.yStride(); ++x)
      if (picture.luma(x, row) != kPadding) return testing::AssertionFailure() << "luma padding written at " << x << ", " << row;
  for (int row = 0; row < picture.chromaHeight(); ++row)
    for (int x = picture.chromaWidth(); x < picture.chromaStride(); ++x)
      if (picture.blue(x, row) != kPadding || picture.red(x, row) != kPadding)
        return testing::AssertionFailure() << "chroma padding written at " << x << ", " << row;
  return testing::AssertionSuccess();
}

// BT.709 in real numbers: full-range RGB in, limited-range YCbCr out, chroma
// from the mean of each 2 x 2 block (an odd edge repeats its pixels).
struct Exact {
  double y, u, v;
};
Exact exactLuma(QRgb pixel) {
  const double luma = 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
  return {16 + 219 * luma / 255, 0, 0};
}
Exact exactChroma(const QImage &image, int cx, int cy) {
  double red = 0, green = 0, blue = 0;
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      const QRgb pixel = image.pixel(std::min(2 * cx + dx, image.width() - 1), std::min(2 * cy + dy, image.height() - 1));
      red += qRed(pixel) / 4.0;
      green += qGreen(pixel) / 4.0;
      blue += qBlue(pixel) / 4.0;
    }
  const double luma = 0.2126 * red + 0.7152 * green + 0.0722 * blue;
  return {0, 128 + 224 * (blue - luma) / 1.8556 / 255, 128 + 224 * (red - luma) / 1.5748 / 255};
}

struct SizeCase {
  const char *name;
  int width;
  int height;
};
const SizeCase kSizeCases[] = {
    {"OnePixel", 1, 1},
    {"TwoByTwo", 2, 2},
    {"OddBothShorterThanAVector", 15, 3},
    {"OneVectorAndAnOddColumn", 17, 5},
    {"OddWindow", 333, 217},
    {"EvenWithATail", 70, 4},
    {"OddDisplay", 1021, 7},
};

class I420FrameConverterSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(I420FrameConverterSizes, VectorCodeGivesTheScalarBytesAndWritesNoPadding) {
  const auto &size = GetParam();
  const QImage image = noise(size.width, size.height, quint32(size.width * 7919 + size.height));
  PlanarPicture fast(size.width, size.height), scalar(size.width, size.height);
  I420FrameConverter converter(4);
  converter.convert(sourceOf(image), fast.planes());
  I420FrameConverter::convertScalar(sourceOf(image), scalar.planes());
  EXPECT_TRUE(samePlanes(fast, scalar));
  EXPECT_TRUE(paddingKept(fast));
}

TEST_P(I420FrameConverterSizes, IsBt709LimitedRangeWithinOneLevel) {
  const auto &size = GetParam();
  const QImage image = noise(size.width, size.height, quint32(size.height * 31 + size.width));
  PlanarPicture converted(size.width, size.height);
  I420FrameConverter converter(1);
  converter.convert(sourceOf(image), converted.planes());
  double worst = 0;
  for (int row = 0; row < size.height; ++row)
    for (int x = 0; x < size.width; ++x)
      worst = std::max(worst, std::abs(converted.luma(x, row) - exactLuma(image.pixel(x, row)).y));
  for (int row = 0; row < converted.chromaHeight(); ++row)
    for (int x = 0; x < converted.chromaWidth(); ++x) {
      const Exact exact = exactChroma(image, x, row);
      worst = std::max({worst, std::abs(converted.blue(x, row) - exact.u), std::abs(converted.red(x, row) - exact.v)});
    }
  EXPECT_LE(worst, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, I420FrameConverterSizes, testing::ValuesIn(kSizeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(I420FrameConverter, APictureSplitIntoBandsGivesTheBytesOfOne) {
  // An odd height, so that the last band ends on a lone row.
  const QImage image = noise(2561, 1601, 5);
  I420FrameConverter converter(4);
  ASSERT_GT(converter.bandsFor(qint64(image.width()) * image.height()), 2) << "the picture must go to several helpers";
  PlanarPicture banded(image.width(), image.height()), whole(image.width(), image.height());
  I420FrameConverter::convertScalar(sourceOf(image), whole.planes());
  for (int round = 0; round < 3; ++round) {  // the helpers are reused from the second picture on
    converter.convert(sourceOf(image), banded.planes());
    ASSERT_TRUE(samePlanes(banded, whole)) << "round " << round;
  }
  EXPECT_TRUE(paddingKept(banded));
}

TEST(I420FrameConverter, ReadsRowsThroughTheirStrideAndIgnoresAlpha) {
  const QImage image = noise(40, 6, 9);
  // The same pixels in a wider buffer, opaque.
  QImage padded(64, 6, QImage::Format_RGB32);
  padded.fill(Qt::magenta);
  for (int row = 0; row < 6; ++row)
    for (int x = 0; x < 40; ++x) padded.setPixel(x, row, image.pixel(x, row) | 0xff000000u);
  PlanarPicture fromImage(40, 6), fromPadded(40, 6);
  I420FrameConverter converter(1);
  converter.convert(sourceOf(image), fromImage.planes());
  converter.convert({padded.constBits(), padded.bytesPerLine(), 40, 6}, fromPadded.planes());
  EXPECT_TRUE(samePlanes(fromImage, fromPadded));
}

// The writer converted with swscale before; its pictures keep their colours.
TEST(I420FrameConverter, MatchesSwscalesBt709ConversionOfAScreen) {
  const QImage image = screenLike(642, 362);
  PlanarPicture ours(image.width(), image.height()), theirs(image.width(), image.height());
  I420FrameConverter converter(1);
  converter.convert(sourceOf(image), ours.planes());

  SwsContext *sws = sws_getContext(image.width(), image.height(), AV_PIX_FMT_BGRA, image.width(), image.height(),
                                   AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  ASSERT_TRUE(sws);
  const int *bt709 = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(sws, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  const uint8_t *sourcePlanes[] = {image.constBits()};
  const int sourceStrides[] = {int(image.bytesPerLine())};
  uint8_t *targetPlanes[] = {theirs.y.data(), theirs.u.data(), theirs.v.data()};
  const int targetStrides[] = {theirs.yStride(), theirs.chromaStride(), theirs.chromaStride()};
  sws_scale(sws, sourcePlanes, sourceStrides, 0, image.height(), targetPlanes, targetStrides);
  sws_freeContext(sws);

  // Away from edges the two agree to a level or two; at an edge their chroma
  // filters differ, which only the mean difference may show.
  const auto compare = [](const char *plane, int width, int height, auto ourValue, auto theirValue) {
    double total = 0;
    int worstFlat = 0;
    for (int row = 1; row + 1 < height; ++row)
      for (int x = 1; x + 1 < width; ++x) {
        const int difference = std::abs(int(ourValue(x, row)) - int(theirValue(x, row)));
        total += difference;
        bool flat = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) flat = flat && std::abs(int(theirValue(x + dx, row + dy)) - int(theirValue(x, row))) <= 2;
        if (flat) worstFlat = std::max(worstFlat, difference);
      }
    EXPECT_LE(worstFlat, 2) << plane;
    EXPECT_LT(total / ((width - 2) * (height - 2)), 0.75) << plane;
  };
  compare("luma", ours.width, ours.height, [&](int x, int y) { return ours.luma(x, y); },
          [&](int x, int y) { return theirs.luma(x, y); });
  compare("blue", ours.chromaWidth(), ours.chromaHeight(), [&](int x, int y) { return ours.blue(x, y); },
          [&](int x, int y) { return theirs.blue(x, y); });
  compare("red", ours.chromaWidth(), ours.chromaHeight(), [&](int x, int y) { return ours.red(x, y); },
          [&](int x, int y) { return theirs.red(x, y); });
}

TEST(I420FrameConverter, GreyHasNoColourAndTheRangeEndsAreExact) {
  struct Level {
    QRgb pixel;
    int y, u, v;
  };
  const Level levels[] = {{qRgb(0, 0, 0), 16, 128, 128},      {qRgb(255, 255, 255), 235, 128, 128},
                          {qRgb(128, 128, 128), 126, 128, 128}, {qRgb(255, 0, 0), 63, 102, 240},
                          {qRgb(0, 255, 0), 173, 42, 26},      {qRgb(0, 0, 255), 32, 240, 118}};
  for (const Level &level : levels) {
    QImage image(18, 2, QImage::Format_RGB32);
    image.fill(level.pixel);
    PlanarPicture converted(18, 2);
    I420FrameConverter converter(1);
    converter.convert(sourceOf(image), converted.planes());
    for (int x = 0; x < 18; ++x) EXPECT_EQ(converted.luma(x, 1), level.y) << std::hex << level.pixel;
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(converted.blue(x, 0), level.u) << std::hex << level.pixel;
      EXPECT_EQ(converted.red(x, 0), level.v) << std::hex << level.pixel;
    }
  }
}

}  // namespace

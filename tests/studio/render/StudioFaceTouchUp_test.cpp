// The camera touch-up kernel on a decoded camera picture and the masks the
// renderer paints for its face: every pixel as the edge-keeping mean and the
// lift give it, written out here sample by sample, for the strengths a user
// sets.
#include "RenderFixtures.h"

#include "media/MovieReader.h"
#include "studio/render/StudioCameraBeautyRenderer.h"
#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioKernelPool.h"
#include "studio/render/StudioRenderKernels.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace face_touch_up_test {

using render::StudioFaceTouchUpParameters;

// One pixel of the touch-up, straight from its definition.
void touchedPixel(const QImage &image, const QImage &skin, const QImage &light, int x, int y,
                  const StudioFaceTouchUpParameters &p, double colour[4]) {
  const double step = std::max(1.0, double(p.step));
  const double sigma = std::max(0.01, double(p.rangeSigma));
  const int maxX = image.width() - 1;
  const int maxY = image.height() - 1;
  const int ix = std::clamp(x + p.offsetX, 0, maxX);
  const int iy = std::clamp(y + p.offsetY, 0, maxY);
  const QRgb centre = image.pixel(ix, iy);
  const int channels[3] = {qBlue(centre), qGreen(centre), qRed(centre)};
  for (int c = 0; c < 3; ++c) colour[c] = channels[c];
  colour[3] = qAlpha(centre);
  const double smoothing = p.smoothing * skin.constScanLine(y)[x] / 255.0;
  if (smoothing > 0.002) {
    double sum[3] = {0, 0, 0};
    double weights = 0;
    for (int j = -2; j <= 2; ++j)
      for (int i = -2; i <= 2; ++i) {
        const QRgb s = image.pixel(std::clamp(int(std::lround(ix + i * step)), 0, maxX),
                                   std::clamp(int(std::lround(iy + j * step)), 0, maxY));
        const int sampled[3] = {qBlue(s), qGreen(s), qRed(s)};
        double distance = 0;
        for (int c = 0; c < 3; ++c) distance += double(sampled[c] - channels[c]) * (sampled[c] - channels[c]);
        const double w = std::exp(-distance / (3 * 255.0 * 255.0) / (2 * sigma * sigma));
        for (int c = 0; c < 3; ++c) sum[c] += sampled[c] * w;
        weights += w;
      }
    for (int c = 0; c < 3; ++c) {
      const double smooth = sum[c] / weights;
      colour[c] += smoothing * (smooth + p.grain * (colour[c] - smooth) * 0.5 - colour[c]);
    }
  }
  const double lift = p.light * light.constScanLine(y)[x] / 255.0;
  if (lift > 0.002) {
    const double a = std::max(1.0, colour[3]);
    for (int c = 0; c < 3; ++c) colour[c] = std::pow(std::clamp(colour[c] / a, 0.0, 1.0), 1 / (1 + 0.45 * lift)) * a;
  }
}

// The figure's second picture, as our writer encodes it and our reader gives it back.
// Written in a folder of its own: the strengths run as processes side by side.
QImage decodedFigure(QSize size) {
  const QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("touch-up-figure.mov"));
  if (!renderfixtures::writeFigureMovie(path, size, 3, 30)) return {};
  auto reader = MovieReader::open(path);
  if (!reader) return {};
  (void)(*reader)->nextVideoFrame();
  const auto frame = (*reader)->nextVideoFrame();
  return frame ? frame->image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
}

struct TouchUpCase {
  const char *name;
  double faceLight;
  double skinSmoothing;
};

class FaceTouchUp : public testing::TestWithParam<TouchUpCase> {};

TEST_P(FaceTouchUp, EveryPixelIsTheMeanAndLiftOfItsSamples) {
  const QSize size(480, 270);
  const QImage picture = decodedFigure(size);
  ASSERT_FALSE(picture.isNull());
  // The figure's head, as the tracker hands it over (y up, in shares of the picture).
  render::StudioFaceShape face;
  face.box = QRectF(0.5 - 0.14 * 270 / 480, 1 - 0.36 - 0.18, 0.28 * 270 / 480, 0.36);
  const render::StudioRenderOps *ops = render::studioRenderOps();
  const auto masks = render::StudioCameraBeautyRenderer::masks({face}, size, ops);
  ASSERT_TRUE(masks);
  const auto arguments = render::StudioCameraBeautyRenderer::arguments({GetParam().faceLight, GetParam().skinSmoothing},
                                                                      face.box.width() * size.width());
  StudioFaceTouchUpParameters parameters;
  parameters.step = float(arguments.step);
  parameters.rangeSigma = float(arguments.rangeSigma);
  parameters.smoothing = float(arguments.smoothing);
  parameters.grain = float(arguments.grain);
  parameters.light = float(arguments.light);
  QImage output(size, QImage::Format_ARGB32_Premultiplied);
  render::StudioKernelPool pool;
  render::StudioKernels::faceTouchUp(pool, picture, masks->first, masks->second, output, parameters);

  int changed = 0;
  int worst = 0;
  QPoint worstAt;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      double expected[4];
      touchedPixel(picture, masks->first, masks->second, x, y, parameters, expected);
      const QRgb got = output.pixel(x, y);
      const int channels[4] = {qBlue(got), qGreen(got), qRed(got), qAlpha(got)};
      for (int c = 0; c < 4; ++c) {
        const int difference = std::abs(channels[c] - int(std::clamp(expected[c], 0.0, 255.0) + 0.5));
        if (difference > worst) {
          worst = difference;
          worstAt = QPoint(x, y);
        }
      }
      changed += got != picture.pixel(x, y);
    }
  EXPECT_LE(worst, 1) << "at " << worstAt.x() << ", " << worstAt.y();
  // The face is touched up: a good share of its pixels change.
  EXPECT_GT(changed, 2000);
}

INSTANTIATE_TEST_SUITE_P(Strengths, FaceTouchUp,
                         testing::Values(TouchUpCase{"smoothingAndLight", 0.5, 0.5}, TouchUpCase{"fullStrength", 1, 1},
                                         TouchUpCase{"smoothingOnly", 0, 0.8}, TouchUpCase{"lightOnly", 0.7, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// A second picture with other strengths is not touched up with the weights of the first.
TEST(FaceTouchUpRanges, EachPictureUsesItsOwnRange) {
  const QSize size(480, 270);
  const QImage picture = decodedFigure(size);
  ASSERT_FALSE(picture.isNull());
  render::StudioFaceShape face;
  face.box = QRectF(0.5 - 0.14 * 270 / 480, 1 - 0.36 - 0.18, 0.28 * 270 / 480, 0.36);
  const auto masks = render::StudioCameraBeautyRenderer::masks({face}, size, render::studioRenderOps());
  ASSERT_TRUE(masks);
  render::StudioKernelPool pool;
  const auto run = [&](double strength) {
    const auto arguments = render::StudioCameraBeautyRenderer::arguments({0, strength}, face.box.width() * size.width());
    StudioFaceTouchUpParameters parameters;
    parameters.step = float(arguments.step);
    parameters.rangeSigma = float(arguments.rangeSigma);
    parameters.smoothing = float(arguments.smoothing);
    parameters.grain = float(arguments.grain);
    QImage output(size, QImage::Format_ARGB32_Premultiplied);
    render::StudioKernels::faceTouchUp(pool, picture, masks->first, masks->second, output, parameters);
    return output;
  };
  const QImage weakFirst = run(0.2);
  const QImage strong = run(1);
  const QImage weakAgain = run(0.2);
  EXPECT_EQ(weakFirst, weakAgain);
  EXPECT_NE(weakFirst, strong);
}

// The masks are painted, blurred and scaled up smoothly to the camera's size, wherever the faces are.
struct MaskCase {
  const char *name;
  QSize picture;
  std::vector<QRectF> faces;
};

class FaceMasks : public testing::TestWithParam<MaskCase> {};

int largestDifference(const QImage &a, const QImage &b) {
  if (a.size() != b.size() || a.format() != QImage::Format_Grayscale8 || b.format() != QImage::Format_Grayscale8)
    return 256;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      largest = std::max(largest, std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x])));
  return largest;
}

TEST_P(FaceMasks, AtThePicturesSizeAreTheMasksScaledUp) {
  std::vector<render::StudioFaceShape> faces;
  for (const QRectF &box : GetParam().faces) {
    render::StudioFaceShape face;
    face.box = box;
    face.angle = 0.2;
    face.regions = {{QPointF(box.left() + box.width() * 0.3, box.center().y()), QPointF(box.center().x(), box.top())},
                    {QPointF(box.right(), box.bottom()), QPointF(box.center().x(), box.center().y())}};
    faces.push_back(face);
  }
  const render::StudioRenderOps *ops = render::studioRenderOps();
  const QSize own = render::StudioCameraBeautyRenderer::maskSize(GetParam().picture);
  const auto small = render::StudioCameraBeautyRenderer::masks(faces, own, ops);
  const auto large = render::StudioCameraBeautyRenderer::masks(faces, GetParam().picture, ops);
  ASSERT_TRUE(small && large);
  ASSERT_EQ(small->first.size(), own);
  ASSERT_EQ(large->first.size(), GetParam().picture);
  // At their own size: the painted masks blurred whole, by the widest face's share.
  auto painted = render::StudioCameraBeautyRenderer::masks(faces, own, nullptr);
  ASSERT_TRUE(painted);
  double widest = 0;
  for (const auto &face : faces) widest = std::max(widest, face.box.width() * own.width());
  ops->blurGrey(painted->first, 0.02 * widest);
  ops->blurGrey(painted->second, 0.06 * widest);
  EXPECT_EQ(small->first, painted->first);
  EXPECT_EQ(small->second, painted->second);
  // Within a level: the scaler's steps, which are rounded when the picture is not a power of two times the mask.
  EXPECT_LE(largestDifference(large->first, small->first.scaled(GetParam().picture, Qt::IgnoreAspectRatio,
                                                                Qt::SmoothTransformation)),
            1);
  EXPECT_LE(largestDifference(large->second, small->second.scaled(GetParam().picture, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation)),
            1);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FaceMasks,
    testing::Values(MaskCase{"centred720p", {1280, 720}, {{0.42, 0.3, 0.16, 0.36}}},
                    MaskCase{"atTheLeftEdge720p", {1280, 720}, {{-0.05, 0.4, 0.15, 0.3}}},
                    MaskCase{"twoFaces1080p", {1920, 1080}, {{0.1, 0.2, 0.12, 0.25}, {0.7, 0.5, 0.14, 0.3}}},
                    MaskCase{"cornerOfAnOddSize", {1000, 562}, {{0.85, 0.8, 0.2, 0.3}}},
                    MaskCase{"smallCamera", {640, 360}, {{0.3, 0.3, 0.2, 0.3}}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace face_touch_up_test

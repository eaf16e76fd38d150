#include "StudioCameraBeautyPreviewSource.h"

#include "media/PlaybackPictureFilter.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

class CameraBeautyFilter final : public PlaybackPictureFilter {
public:
  explicit CameraBeautyFilter(std::shared_ptr<const StudioCameraBeautyPreviewSource> source)
      : m_source(std::move(source)) {}
  [[nodiscard]] QImage apply(QImage picture, MovieMicros) override {
    const StudioCameraBeauty beauty = m_source->beauty();
    if (!StudioCameraBeautyPreviewSource::isActive(beauty)) return picture;
    return StudioCameraBeautyPreviewSource::touchedUp(picture, beauty);
  }

private:
  std::shared_ptr<const StudioCameraBeautyPreviewSource> m_source;
};

}  // namespace

void StudioCameraBeautyPreviewSource::setBeauty(const StudioCameraBeauty &beauty) {
  std::lock_guard guard(m_lock);
  m_beauty = beauty;
}

StudioCameraBeauty StudioCameraBeautyPreviewSource::beauty() const {
  std::lock_guard guard(m_lock);
  return m_beauty;
}

std::shared_ptr<PlaybackPictureFilter> StudioCameraBeautyPreviewSource::makeFilter() {
  return std::make_shared<CameraBeautyFilter>(shared_from_this());
}

QImage StudioCameraBeautyPreviewSource::touchedUp(const QImage &picture, const StudioCameraBeauty &beauty) {
  if (picture.isNull() || !isActive(beauty)) return picture;
  QImage result = picture.convertToFormat(QImage::Format_RGB32);
  const double smoothing = std::clamp(std::isfinite(beauty.skinSmoothing) ? beauty.skinSmoothing : 0.0, 0.0, 1.0);
  const double light = std::clamp(std::isfinite(beauty.faceLight) ? beauty.faceLight : 0.0, 0.0, 1.0);
  QImage soft;
  if (smoothing > kThreshold) {
    // A quarter-size copy scaled back up smoothly stands for a soft blur.
    const QSize small(std::max(1, result.width() / 4), std::max(1, result.height() / 4));
    soft = result.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
               .scaled(result.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
               .convertToFormat(QImage::Format_RGB32);
  }
  const double blend = 0.6 * smoothing;
  const double lift = 0.35 * light;
  // The lift of each 8-bit level, worked out once per picture.
  std::array<int, 256> lifted{};
  for (int level = 0; level < 256; ++level) {
    const double value = level + (255.0 - level) * lift * (1.0 - level / 255.0);
    lifted[std::size_t(level)] = int(std::lround(std::clamp(value, 0.0, 255.0)));
  }
  const auto mixed = [blend](int own, int softened) {
    return std::clamp(int(std::lround(own + (softened - own) * blend)), 0, 255);
  };
  for (int y = 0; y < result.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
    const auto *softRow = soft.isNull() ? nullptr : reinterpret_cast<const QRgb *>(soft.constScanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      int red = qRed(row[x]), green = qGreen(row[x]), blue = qBlue(row[x]);
      if (softRow) {
        red = mixed(red, qRed(softRow[x]));
        green = mixed(green, qGreen(softRow[x]));
        blue = mixed(blue, qBlue(softRow[x]));
      }
      row[x] = qRgb(lifted[std::size_t(red)], lifted[std::size_t(green)], lifted[std::size_t(blue)]);
    }
  }
  return result;
}

#include "AnnotationImageCropper.h"

#include "annotation/AnnotationTemporaryFile.h"
#include "capture/ScreenshotImageLoader.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <cmath>

namespace AnnotationImageCropper {

namespace {

// Writes `image` as a PNG into the already created file at `path`.
bool writePng(const QImage &image, const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate)) return false;
  QImageWriter writer(&file, "png");
  return writer.write(image) && file.flush();
}

}  // namespace

std::optional<Result> crop(const QUrl &url, const QRectF &normalizedRect) {
  const QImage image = ScreenshotImageLoader::fullResolutionImage(url);
  if (image.isNull()) return std::nullopt;
  const double width = image.width();
  const double height = image.height();
  if (!(width > 0) || !(height > 0)) return std::nullopt;

  const QRectF unit = normalizedRect.normalized();
  const QRectF pixels(unit.x() * width, unit.y() * height, unit.width() * width, unit.height() * height);
  if (!std::isfinite(pixels.left()) || !std::isfinite(pixels.top()) || !std::isfinite(pixels.right()) ||
      !std::isfinite(pixels.bottom()))
    return std::nullopt;
  // The smallest whole-pixel rectangle around it, limited to the image.
  const double left = std::max(std::floor(pixels.left()), 0.0);
  const double top = std::max(std::floor(pixels.top()), 0.0);
  const double right = std::min(std::ceil(pixels.right()), width);
  const double bottom = std::min(std::ceil(pixels.bottom()), height);
  if (right - left < 1 || bottom - top < 1) return std::nullopt;
  const QRect cut(int(left), int(top), int(right - left), int(bottom - top));

  const QImage piece = image.copy(cut);
  if (piece.isNull()) return std::nullopt;
  const auto path = AnnotationTemporaryFile::create(QStringLiteral("Glimmora_Crop_"), 8, QStringLiteral("png"));
  if (!path) return std::nullopt;
  if (!writePng(piece, *path)) {
    QFile::remove(*path);
    return std::nullopt;
  }
  return Result{QUrl::fromLocalFile(*path), cut.size(),
                QRectF(cut.x() / width, cut.y() / height, cut.width() / width, cut.height() / height)};
}

}  // namespace AnnotationImageCropper

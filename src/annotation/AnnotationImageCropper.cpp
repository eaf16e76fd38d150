#include "AnnotationImageCropper.h"

#include "annotation/AnnotationTemporaryFile.h"
#include "platform/ScreenshotImageLoader.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <cmath>

namespace AnnotationImageCropper {

namespace {

// Writes `image` as a PNG into the already created file at `path`.
::Result<void> writePng(const QImage &image, const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate))
    return Failure(file.errorString());
  QImageWriter writer(&file, "png");
  if (!writer.write(image)) return Failure(writer.errorString());
  if (!file.flush()) return Failure(file.errorString());
  return ::Result<void>::success();
}

}  // namespace

::Result<Result> crop(const QUrl &url, const QRectF &normalizedRect) {
  const QImage image = ScreenshotImageLoader::fullResolutionImage(url);
  if (image.isNull() || !(image.width() > 0) || !(image.height() > 0))
    return Failure(QStringLiteral("%1 is no readable image").arg(url.toLocalFile()));
  const double width = image.width();
  const double height = image.height();

  const QRectF unit = normalizedRect.normalized();
  const QRectF pixels(unit.x() * width, unit.y() * height, unit.width() * width, unit.height() * height);
  if (!std::isfinite(pixels.left()) || !std::isfinite(pixels.top()) || !std::isfinite(pixels.right()) ||
      !std::isfinite(pixels.bottom()))
    return Failure(QStringLiteral("The crop rectangle is not finite"));
  // The smallest whole-pixel rectangle around it, limited to the image.
  const double left = std::max(std::floor(pixels.left()), 0.0);
  const double top = std::max(std::floor(pixels.top()), 0.0);
  const double right = std::min(std::ceil(pixels.right()), width);
  const double bottom = std::min(std::ceil(pixels.bottom()), height);
  if (right - left < 1 || bottom - top < 1) return Failure(QStringLiteral("The crop rectangle holds no whole pixel"));
  const QRect cut(int(left), int(top), int(right - left), int(bottom - top));

  const QImage piece = image.copy(cut);
  if (piece.isNull()) return Failure(QStringLiteral("The crop of %1 could not be made").arg(url.toLocalFile()));
  const auto path = AnnotationTemporaryFile::create(QStringLiteral("Glimmora_Crop_"), 8, QStringLiteral("png"));
  if (!path) return path.error();
  if (const auto written = writePng(piece, path.value()); !written) {
    QFile::remove(path.value());
    return Failure(QStringLiteral("The crop could not be written"), written.errorMessage());
  }
  return Result{QUrl::fromLocalFile(path.value()), cut.size(),
              QRectF(cut.x() / width, cut.y() / height, cut.width() / width, cut.height() / height)};
}

}  // namespace AnnotationImageCropper

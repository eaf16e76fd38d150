#include "SerialImageOps.h"

#include "platform/BackgroundPriority.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Qt 6.4 splits a conversion whose source holds twice 64 KiB or more, a
// smooth scale whose source has twice 65 536 pixels or more, and a fill of
// 96 spans or more (about one span a row for an image or a rectangle).
constexpr qsizetype kConversionSplitBytes = qsizetype(1) << 17;
constexpr qsizetype kScaleSplitPixels = qsizetype(1) << 17;
constexpr int kPaintBandRows = 32;

// Formats whose conversion is the same pixel by pixel: no dithering into a
// palette or a single bit.
bool convertsPixelByPixel(QImage::Format format) {
  return format != QImage::Format_Mono && format != QImage::Format_MonoLSB && format != QImage::Format_Indexed8 &&
         format != QImage::Format_Invalid;
}

void copyMetadata(const QImage &from, QImage &to) {
  to.setColorSpace(from.colorSpace());
  to.setDotsPerMeterX(from.dotsPerMeterX());
  to.setDotsPerMeterY(from.dotsPerMeterY());
  to.setDevicePixelRatio(from.devicePixelRatio());
  for (const QString &key : from.textKeys()) to.setText(key, from.text(key));
}

// The rows top .. top + rows - 1 of `image`, sharing its pixels.
QImage bandOf(const QImage &image, int top, int rows) {
  QImage band(image.constScanLine(top), image.width(), rows, image.bytesPerLine(), image.format());
  if (image.format() == QImage::Format_Indexed8 || image.depth() == 1) band.setColorTable(image.colorTable());
  band.setColorSpace(image.colorSpace());
  return band;
}

QImage bandOf(QImage &image, int top, int rows) {
  return QImage(image.scanLine(top), image.width(), rows, image.bytesPerLine(), image.format());
}

// What each destination pixel takes from the source along one axis: the
// source pixels its span covers, each weighted by the part it covers.
struct Taps {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Taps> areaTaps(int source, int destination) {
  auto taps = std::vector<Taps>(size_t(destination));
  const double scale = double(source) / destination;
  for (int i = 0; i < destination; ++i) {
    const double low = i * scale;
    const double high = std::min(double(source), (i + 1) * scale);
    Taps &tap = taps[size_t(i)];
    tap.first = std::min(source - 1, int(std::floor(low)));
    for (int s = tap.first; s < source && s < high; ++s) {
      const double covered = std::min(high, s + 1.0) - std::max(low, double(s));
      if (covered > 0) tap.weights.push_back(float(covered / scale));
    }
    if (tap.weights.empty()) tap.weights.push_back(1.0f);
  }
  return taps;
}

// A reduction of a 32-bit image (RGB32 or premultiplied ARGB32) that averages
// the area each pixel covers.
QImage areaReduced(const QImage &source, const QSize &size) {
  QImage result(size, source.format());
  if (result.isNull()) return {};
  const std::vector<Taps> across = areaTaps(source.width(), size.width());
  const std::vector<Taps> down = areaTaps(source.height(), size.height());
  const int width = size.width();
  std::vector<float> row(size_t(width) * 4);
  std::vector<float> sum(size_t(width) * 4);
  for (int y = 0; y < size.height(); ++y) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    const Taps &vertical = down[size_t(y)];
    for (size_t k = 0; k < vertical.weights.size(); ++k) {
      const uchar *pixels = source.constScanLine(vertical.first + int(k));
      for (int x = 0; x < width; ++x) {
        const Taps &horizontal = across[size_t(x)];
        float channels[4] = {0, 0, 0, 0};
        const uchar *pixel = pixels + size_t(horizontal.first) * 4;
        for (const float weight : horizontal.weights) {
          for (int c = 0; c < 4; ++c) channels[c] += pixel[c] * weight;
          pixel += 4;
        }
        for (int c = 0; c < 4; ++c) row[size_t(x) * 4 + size_t(c)] = channels[c];
      }
      const float weight = vertical.weights[k];
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += row[i] * weight;
    }
    uchar *out = result.scanLine(y);
    for (size_t i = 0; i < sum.size(); ++i) out[i] = uchar(std::clamp(int(sum[i] + 0.5f), 0, 255));
  }
  copyMetadata(source, result);
  return result;
}

}  // namespace

namespace SerialImageOps {

QImage converted(const QImage &image, QImage::Format format) {
  if (image.isNull() || image.format() == format || image.sizeInBytes() < kConversionSplitBytes ||
      !convertsPixelByPixel(format) || !BackgroundPriority::currentThreadIsLowered())
    return image.convertToFormat(format);
  QImage result(image.size(), format);
  if (result.isNull()) return {};
  const int rows = std::max(1, int((kConversionSplitBytes - 1) / image.bytesPerLine()));
  // The conversion may give the pixels a colour space of its own.
  QColorSpace space;
  for (int top = 0; top < image.height(); top += rows) {
    const int count = std::min(rows, image.height() - top);
    const QImage part = bandOf(image, top, count).convertToFormat(format);
    if (part.isNull()) return {};
    const size_t length = size_t(std::min(part.bytesPerLine(), result.bytesPerLine()));
    for (int y = 0; y < count; ++y) std::memcpy(result.scanLine(top + y), part.constScanLine(y), length);
    if (top == 0) space = part.colorSpace();
  }
  copyMetadata(image, result);
  result.setColorSpace(space);
  return result;
}

QImage smoothlyScaled(const QImage &image, const QSize &size) {
  const auto qtScaled = [&](const QImage &source) {
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  };
  if (image.isNull() || size.isEmpty() || image.size() == size || !BackgroundPriority::currentThreadIsLowered())
    return qtScaled(image);
  const QImage::Format format = image.format();
  const bool native = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
  // Qt scales these two itself, and turns other formats into them for more
  // than half off a side; else it draws the image enlarged or reduced.
  const bool reducedByHalf = size.width() * 2 < image.width() || size.height() * 2 < image.height();
  if (!native && !reducedByHalf) {
    if (format != QImage::Format_Grayscale8 && format != QImage::Format_RGB888 && format != QImage::Format_ARGB32)
      return qtScaled(image);
    QImage result(size, format);
    if (result.isNull()) return {};
    result.fill(0);
    const QTransform scale = QTransform::fromScale(qreal(size.width()) / image.width(), qreal(size.height()) / image.height());
    paint(result, [&](QPainter &painter) {
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.setTransform(scale, true);
      painter.drawImage(QPoint(0, 0), image);
    });
    copyMetadata(image, result);
    return result;
  }
  const QImage source = native ? image
                               : converted(image, image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                          : QImage::Format_RGB32);
  if (qsizetype(source.width()) * source.height() < kScaleSplitPixels || size.height() < 2) return qtScaled(source);
  // The sides that shrink are averaged, then the ones that grow interpolated.
  const QSize shrunk = size.boundedTo(source.size());
  const QImage reduced = shrunk == source.size() ? source : areaReduced(source, shrunk);
  if (reduced.isNull() || shrunk == size) return reduced;
  QImage result(size, reduced.format());
  if (result.isNull()) return {};
  const QRectF whole(QPointF(0, 0), QSizeF(size));
  paint(result, [&](QPainter &painter) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(whole, reduced);
  });
  copyMetadata(source, result);
  return result;
}

void paint(QImage &target, const std::function<void(QPainter &)> &draw) {
  if (target.isNull()) return;
  if (target.height() <= kPaintBandRows || !BackgroundPriority::currentThreadIsLowered()) {
    QPainter painter(&target);
    draw(painter);
    return;
  }
  // Each band is a device of its own, so that everything drawn is cut to its rows.
  for (int top = 0; top < target.height(); top += kPaintBandRows) {
    QImage band = bandOf(target, top, std::min(kPaintBandRows, target.height() - top));
    band.setDevicePixelRatio(target.devicePixelRatio());
    QPainter painter(&band);
    painter.translate(0, -top / target.devicePixelRatio());
    draw(painter);
  }
}

}  // namespace SerialImageOps

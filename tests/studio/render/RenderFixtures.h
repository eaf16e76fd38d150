#pragma once

#include "media/MovieWriter.h"
#include "studio/render/StudioKernelIsa.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace renderfixtures {

// One axis as the kernels place a picture: per destination pixel whether its
// centre is inside, the two source pixels around it and the second's weight.
struct Tap {
  bool covered;
  int first;
  int second;
  int weight;
};

inline Tap tap(double start, double length, int sourceSize, int o) {
  const double scale = sourceSize / std::max(1e-9, length);
  const double centre = o + 0.5;
  const double s = std::clamp(scale * (centre - start) - 0.5, 0.0, double(sourceSize - 1));
  const int i = int(s);
  return {start <= centre && centre < start + length, i, std::min(i + 1, sourceSize - 1), int(std::lround((s - i) * 256))};
}

// Whichever loops a test had the kernels take, the AVX2 ones again after it.
struct KernelLoops {
  KernelLoops() = default;
  KernelLoops(const KernelLoops &) = delete;
  KernelLoops &operator=(const KernelLoops &) = delete;
  ~KernelLoops() { render::setKernelsUseAvx2(true); }
};

// A picture with detail everywhere: gradients and a grid of lines.
inline QImage patterned(QSize size, int seed = 0) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < size.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const int r = (x * 255) / std::max(1, size.width() - 1);
      const int g = (y * 255) / std::max(1, size.height() - 1);
      const int b = ((x / 16 + y / 16 + seed) % 2) ? 200 : 40;
      row[x] = qRgb(r, g, b);
    }
  }
  return image;
}

// Where the figure of `figureFrame` stands, for scoring a mask.
inline QPainterPath figurePath(QSize size, double shift) {
  const double w = size.width();
  const double h = size.height();
  QPainterPath path;
  path.addEllipse(QPointF(w / 2 + shift, h * 0.36), h * 0.14, h * 0.18);
  QPainterPath body;
  body.addRoundedRect(QRectF(w / 2 + shift - h * 0.32, h * 0.58, h * 0.64, h * 0.5), h * 0.12, h * 0.12);
  return path.united(body);
}

// A person-like figure (head and shoulders, warm tones) on a plain cool background.
inline QImage figureFrame(QSize size, double shift) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(70, 120, 190));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(225, 170, 140));
  painter.drawPath(figurePath(size, shift));
  painter.setBrush(QColor(150, 40, 40));
  painter.drawRect(QRectF(size.width() / 2 + shift - size.height() * 0.3, size.height() * 0.75, size.height() * 0.6,
                          size.height() * 0.3));
  return image;
}

// A movie of the figure swaying, `frames` pictures at `fps`.
inline bool writeFigureMovie(const QString &path, QSize size, int frames, int fps) {
  MovieWriterSettings settings;
  settings.path = path;
  settings.container = MovieWriterSettings::Container::mov;
  settings.videoSize = size;
  settings.videoBitRate = 4'000'000;
  settings.expectedFrameRate = fps;
  auto created = MovieWriter::create(settings);
  if (!created) return false;
  auto writer = std::move(created).value();
  for (int i = 0; i < frames; ++i) {
    if (!writer->waitForVideoRoom(std::chrono::milliseconds(2000))) return false;
    const double shift = size.height() * 0.05 * std::sin(i * 0.3);
    if (!writer->appendVideo(figureFrame(size, shift), std::chrono::microseconds(qint64(i) * 1'000'000 / fps))) return false;
  }
  return bool(writer->finish());
}

// The share of pixels a mask gets right against the figure (inside ≥ 128 ↔ figure).
inline double maskAgreement(const QImage &mask, QSize size, double shift) {
  const QImage scaled = mask.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage truth(size, QImage::Format_Grayscale8);
  truth.fill(0);
  {
    QPainter painter(&truth);
    painter.fillPath(figurePath(size, shift), Qt::white);
  }
  qint64 right = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      right += (scaled.constScanLine(y)[x] >= 128) == (truth.constScanLine(y)[x] >= 128);
  return double(right) / (qint64(size.width()) * size.height());
}

// Channel differences between two pictures.
struct Difference {
  int largest = 0;
  double mean = 0;
  // Share of pixels whose largest channel difference exceeds `tolerance`.
  double badShare = 0;
};
inline Difference difference(const QImage &a, const QImage &b, int tolerance, const QRect &area = {}) {
  const QRect region = area.isNull() ? a.rect() : area;
  Difference result;
  qint64 sum = 0;
  qint64 bad = 0;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    const uchar *p = a.constScanLine(y);
    const uchar *q = b.constScanLine(y);
    for (int x = region.left(); x <= region.right(); ++x) {
      int worst = 0;
      for (int c = 0; c < 4; ++c) {
        const int d = std::abs(p[4 * x + c] - q[4 * x + c]);
        worst = std::max(worst, d);
        sum += d;
      }
      result.largest = std::max(result.largest, worst);
      bad += worst > tolerance;
    }
  }
  const double pixels = double(region.width()) * region.height();
  result.mean = double(sum) / (4 * pixels);
  result.badShare = double(bad) / pixels;
  return result;
}

// The pixels in which two pictures of one size differ, and the first of them, row by row.
struct Mismatch {
  int count = 0;
  QPoint first;
};
inline Mismatch mismatch(const QImage &actual, const QImage &expected) {
  Mismatch result;
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y) && result.count++ == 0) result.first = QPoint(x, y);
  return result;
}

}  // namespace renderfixtures

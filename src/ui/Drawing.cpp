#include "Drawing.h"

#include "platform/BoxBlur.h"
#include "ui/DynamicColor.h"
#include "ui/PaintBands.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// How far the corner eases in beyond its arc, as a fraction of the radius.
constexpr qreal kCornerSmoothing = 0.6;

struct Vec {
  qreal x, y;
};
QPointF at(QPointF origin, Vec u, qreal alongU, Vec v, qreal alongV) {
  return {origin.x() + u.x * alongU + v.x * alongV, origin.y() + u.y * alongU + v.y * alongV};
}

// Qt measures arc angles counter-clockwise on screen (y grows downward).
qreal qtAngle(QPointF centre, QPointF point) {
  return -qRadiansToDegrees(std::atan2(point.y() - centre.y(), point.x() - centre.x()));
}

// One corner, entered along `u` and left along `v`; the path stands at `corner - p·u`.
void addCorner(QPainterPath &path, QPointF corner, Vec u, Vec v, qreal radius, qreal budget) {
  if (radius <= 0) {
    path.lineTo(corner);
    return;
  }
  qreal smoothing = kCornerSmoothing;
  qreal p = (1 + smoothing) * radius;
  if (p > budget) {
    smoothing = std::max<qreal>(0, std::min(smoothing, budget / radius - 1));
    p = std::min(p, budget);
  }
  const qreal alpha = qDegreesToRadians(45.0 * smoothing);  // where the arc begins, from the edge
  const qreal arcRun = radius * (std::cos(alpha) - std::sin(alpha));
  const qreal c = radius * std::tan(alpha / 2) * std::cos(alpha);
  const qreal d = radius * (1 - std::cos(alpha));
  const qreal b = (p - arcRun - c - d) / 3;
  const qreal a = 2 * b;
  const QPointF start = at(corner, u, -p, v, 0);
  const QPointF arcStart = at(start, u, a + b + c, v, d);
  const QPointF arcEnd = at(corner, u, -d, v, arcRun + d);
  const QPointF end = at(corner, u, 0, v, p);
  // The edge up to the corner is straight: a curve from where the last corner
  // ended would bow the whole edge by a fraction of a pixel.
  if (path.currentPosition() != start) path.lineTo(start);
  path.cubicTo(at(start, u, a, v, 0), at(start, u, a + b, v, 0), arcStart);
  const QPointF centre = at(corner, u, -radius, v, radius);
  if (arcRun > 1e-9) {
    const qreal from = qtAngle(centre, arcStart);
    qreal sweep = qtAngle(centre, arcEnd) - from;
    while (sweep > 180) sweep -= 360;
    while (sweep <= -180) sweep += 360;
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), from, sweep);
  }
  path.cubicTo(at(corner, u, 0, v, arcRun + d + c), at(corner, u, 0, v, arcRun + d + b + c), end);
}

}  // namespace

namespace Drawing {

QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius) {
  QPainterPath path;
  if (rect.isEmpty()) {
    path.addRect(rect);
    return path;
  }
  const qreal budget = std::min(rect.width(), rect.height()) / 2;
  const qreal r = std::max<qreal>(0, std::min(radius, budget));
  const Vec right{1, 0}, down{0, 1}, left{-1, 0}, up{0, -1};
  const qreal p = std::min((1 + kCornerSmoothing) * r, budget);
  path.moveTo(rect.left() + p, rect.top());
  addCorner(path, rect.topRight(), right, down, r, budget);
  addCorner(path, rect.bottomRight(), down, left, r, budget);
  addCorner(path, rect.bottomLeft(), left, up, r, budget);
  addCorner(path, rect.topLeft(), up, right, r, budget);
  path.closeSubpath();
  return path;
}

QPainterPath capsule(const QRectF &rect) {
  return continuousRoundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

QPainterPath circle(const QRectF &rect) {
  QPainterPath path;
  path.addEllipse(rect);
  return path;
}

void strokeInside(QPainter &painter, const QRectF &rect, qreal radius, qreal lineWidth, const QBrush &brush) {
  const qreal inset = lineWidth / 2;
  QPen pen(brush, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  painter.save();
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(continuousRoundedRect(rect.adjusted(inset, inset, -inset, -inset), std::max<qreal>(0, radius - inset)));
  painter.restore();
}

void frameInside(QPainter &painter, const QRectF &rect, qreal lineWidth, const QColor &color) {
  const qreal w = std::min({lineWidth, rect.width() / 2, rect.height() / 2});
  if (!(w > 0)) return;
  painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), w), color);
  painter.fillRect(QRectF(rect.left(), rect.bottom() - w, rect.width(), w), color);
  painter.fillRect(QRectF(rect.left(), rect.top() + w, w, rect.height() - 2 * w), color);
  painter.fillRect(QRectF(rect.right() - w, rect.top() + w, w, rect.height() - 2 * w), color);
}

void hairline(QPainter &painter, const QRectF &rect, qreal radius, double opacity, bool isDark) {
  strokeInside(painter, rect, radius, 0.5, Color::primary().withOpacity(opacity).resolve(isDark));
}

QImage tinted(const QImage &alphaMask, const QColor &color) {
  QImage image(alphaMask.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  // The same ratio before painting, or a mask of ratio 2 would cover only a
  // quarter of the image and leave the rest solid.
  image.setDevicePixelRatio(alphaMask.devicePixelRatio());
  {
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // Composed through spans, which in bands stay on this thread.
    paintbands::paint(tint, QRectF(QPointF(), alphaMask.deviceIndependentSize()),
                      [&] { tint.drawImage(0, 0, alphaMask); });
  }
  return image;
}

namespace {

// The least reach a reduced mask blurs by: blurs reaching twice as far or more are made reduced.
constexpr int kReducedReach = 4;

// The blurred, tinted image of a shape already placed at the origin. Widgets
// repaint their shadows often with the same shapes (a child's update repaints
// the parent below it), so recent results are kept.
QImage blurredShape(const QPainterPath &shape, QSizeF size, const QColor &color, qreal radius, qreal scale) {
  struct Cached {
    QPainterPath shape;
    QSizeF size;
    QRgb color;
    qreal radius;
    qreal scale;
    QImage image;
  };
  static std::mutex lock;
  static std::vector<Cached> cache;
  constexpr std::size_t kKept = 24;
  {
    std::lock_guard guard(lock);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (it->size == size && it->color == color.rgba() && it->radius == radius && it->scale == scale &&
          it->shape == shape) {
        std::rotate(cache.begin(), it, it + 1);  // most recent first
        return cache.front().image;
      }
    }
  }
  // Three box passes of width w give a deviation of about w / 2 (w = 2r + 1).
  const int reach = int(std::round(radius / 2 * scale));
  // A wide blur leaves nothing finer than a few pixels: it is made on a mask
  // of a half to a quarter of the pixels across and drawn enlarged, smoothly.
  const int reducedReach = int(std::round(double(reach) / std::clamp(reach / kReducedReach, 1, 4)));
  // Scaled so that the reduced box, enlarged, is the whole box (2·reach + 1) again.
  const qreal maskScale = reducedReach == reach ? scale : scale * (2 * reducedReach + 1) / (2 * reach + 1);
  QImage mask((size * maskScale).toSize() + QSize(1, 1), QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter maskPainter(&mask);
    maskPainter.setRenderHint(QPainter::Antialiasing);
    maskPainter.scale(maskScale, maskScale);
    // Clipped to bands, which the raster engine fills on this thread (a GUI
    // thread's shadow would otherwise wait for the pool): the same pixels.
    paintbands::paint(maskPainter, shape.controlPointRect(), [&] { maskPainter.fillPath(shape, Qt::white); });
  }
  BoxBlur::blur(mask, reducedReach, BoxBlur::Rounding::down);
  mask.setDevicePixelRatio(maskScale);
  const QImage image = Drawing::tinted(mask, color);
  std::lock_guard guard(lock);
  cache.insert(cache.begin(), Cached{shape, size, color.rgba(), radius, scale, image});
  if (cache.size() > kKept) cache.pop_back();
  return image;
}

}  // namespace

void shadow(QPainter &painter, const QPainterPath &shape, const QColor &color, qreal radius, QPointF offset) {
  if (color.alpha() == 0) return;
  const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // A Gaussian of deviation radius / 2 reaches about 1.5 radii out.
  const qreal margin = std::ceil(radius * 1.5) + 1;
  const QPainterPath deviceShape = painter.transform().map(shape);
  const QRectF bounds = deviceShape.boundingRect().adjusted(-margin, -margin, margin, margin);
  if (bounds.isEmpty()) return;
  const QImage tinted = blurredShape(deviceShape.translated(-bounds.topLeft()), bounds.size(), color, radius, scale);
  const QPointF deviceOffset = painter.transform().map(offset) - painter.transform().map(QPointF());
  painter.save();
  painter.resetTransform();
  const QRectF target(bounds.topLeft() + deviceOffset, QSizeF(tinted.size()) / tinted.devicePixelRatio());
  paintbands::paint(painter, target, [&] {
    if (tinted.devicePixelRatio() == scale) {
      painter.drawImage(target.topLeft(), tinted);
    } else {
      // A reduced mask's image is drawn enlarged to its place.
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(target, tinted, QRectF(tinted.rect()));
    }
  });
  painter.restore();
}

QColor blended(const QColor &from, const QColor &to, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                          float(from.greenF() + (to.greenF() - from.greenF()) * t),
                          float(from.blueF() + (to.blueF() - from.blueF()) * t),
                          float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

bool fallsOnDevicePixels(const QPainter &painter) {
  const qreal ratio = painter.device()->devicePixelRatioF();
  const QTransform toDevice = painter.deviceTransform();
  const auto whole = [](qreal value) { return std::abs(value - std::round(value)) < 1e-6; };
  return toDevice.type() <= QTransform::TxScale && std::abs(toDevice.m11() - ratio) < 1e-9 &&
         std::abs(toDevice.m22() - ratio) < 1e-9 && whole(toDevice.dx()) && whole(toDevice.dy());
}

}  // namespace Drawing

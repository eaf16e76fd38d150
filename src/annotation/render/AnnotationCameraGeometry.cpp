#include "AnnotationCameraGeometry.h"

#include "annotation/AnnotationBackgroundSettings.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kHomographyEpsilon = 0.000001;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

AnnotationCameraQuad cameraQuad(const QRectF &rect) {
  return {rect.topLeft(), QPointF(rect.right(), rect.top()), rect.bottomRight(), QPointF(rect.left(), rect.bottom())};
}

QRectF pointsBoundingRect(const QList<QPointF> &points) {
  if (points.isEmpty()) return {};
  double minX = points.first().x(), maxX = minX, minY = points.first().y(), maxY = minY;
  for (const QPointF &point : points) {
    minX = std::min(minX, point.x());
    maxX = std::max(maxX, point.x());
    minY = std::min(minY, point.y());
    maxY = std::max(maxY, point.y());
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

double cameraDistance(const QRectF &imageRect, const AnnotationCameraSettings &settings) {
  const double fieldOfView = settings.fieldOfViewDegrees <= 18 ? 18 : std::min(settings.fieldOfViewDegrees, 80.0);
  const double halfAngle = radians(fieldOfView) / 2;
  const double longerSide = std::max(imageRect.width(), imageRect.height());
  return (0.5 / std::max(0.01, std::tan(halfAngle)) + 0.35) * longerSide;
}

QPointF rollAndScale(QPointF pivot, double x, double y, double depth, double distance, double rollDegrees) {
  const double k = distance / std::max(depth, 0.12 * distance);
  const double roll = radians(rollDegrees);
  return pivot + QPointF(k * x * std::cos(roll) - k * y * std::sin(roll), k * x * std::sin(roll) + k * y * std::cos(roll));
}

QPointF currentProjectedPoint(QPointF point, QPointF pivot, double distance, const AnnotationCameraSettings &s) {
  const double x = point.x() - pivot.x(), y = point.y() - pivot.y();
  const double rX = radians(s.rotationXDegrees), rY = radians(s.rotationYDegrees);
  const double y1 = y * std::cos(rX), z1 = y * std::sin(rX);
  const double x2 = x * std::cos(rY) + z1 * std::sin(rY), z2 = z1 * std::cos(rY) - x * std::sin(rY), y2 = y1;
  const double tX = radians(s.tiltXDegrees), tY = radians(s.tiltYDegrees);
  const double x3 = x2 * std::cos(tX) - z2 * std::sin(tX), z3 = z2 * std::cos(tX) + x2 * std::sin(tX);
  const double y3 = y2 * std::cos(tY) + z3 * std::sin(tY), z4 = z3 * std::cos(tY) - y2 * std::sin(tY);
  return rollAndScale(pivot, x3, y3, distance - z4, distance, s.rollDegrees);
}

QPointF legacyProjectedPoint(QPointF point, QPointF pivot, double distance, const AnnotationCameraSettings &s) {
  const double x = point.x() - pivot.x(), y = point.y() - pivot.y();
  const double rX = radians(s.rotationXDegrees), rY = radians(s.rotationYDegrees);
  const double y1 = y * std::cos(rX), z1 = y * std::sin(rX);
  const double x2 = x * std::cos(rY) + z1 * std::sin(rY), z2 = z1 * std::cos(rY) - x * std::sin(rY), y2 = y1;
  const double x3 = x2 + 0.42 * std::tan(radians(s.tiltYDegrees)) * y2;
  const double y3 = y2 + 0.42 * std::tan(radians(s.tiltXDegrees)) * x2;
  return rollAndScale(pivot, x3, y3, distance - z2, distance, s.rollDegrees);
}

}  // namespace

std::optional<AnnotationHomography> AnnotationHomography::mapping(const QRectF &rect, const AnnotationCameraQuad &quad) {
  const double rw = rect.width(), rh = rect.height();
  if (!(rw > 0) || !(rh > 0)) return std::nullopt;
  const QPointF p0 = quad.topLeft, p1 = quad.topRight, p2 = quad.bottomRight, p3 = quad.bottomLeft;
  const double sx = p0.x() - p1.x() + p2.x() - p3.x();
  const double sy = p0.y() - p1.y() + p2.y() - p3.y();
  double A, B, C, D, E, F, G = 0, H = 0;
  if (std::abs(sx) < kHomographyEpsilon && std::abs(sy) < kHomographyEpsilon) {
    A = p1.x() - p0.x();
    B = p3.x() - p0.x();
    C = p0.x();
    D = p1.y() - p0.y();
    E = p3.y() - p0.y();
    F = p0.y();
  } else {
    const double dx1 = p1.x() - p2.x(), dx2 = p3.x() - p2.x(), dy1 = p1.y() - p2.y(), dy2 = p3.y() - p2.y();
    const double den = dx1 * dy2 - dx2 * dy1;
    if (std::abs(den) <= kHomographyEpsilon) return std::nullopt;
    G = (sx * dy2 - dx2 * sy) / den;
    H = (dx1 * sy - sx * dy1) / den;
    A = p1.x() - p0.x() + G * p1.x();
    B = p3.x() - p0.x() + H * p3.x();
    C = p0.x();
    D = p1.y() - p0.y() + G * p1.y();
    E = p3.y() - p0.y() + H * p3.y();
    F = p0.y();
  }
  const double minX = rect.x(), minY = rect.y();
  AnnotationHomography m;
  m.a = A / rw;
  m.b = B / rh;
  m.c = C - A * minX / rw - B * minY / rh;
  m.d = D / rw;
  m.e = E / rh;
  m.f = F - D * minX / rw - E * minY / rh;
  m.g = G / rw;
  m.h = H / rh;
  m.i = 1 - G * minX / rw - H * minY / rh;
  return m;
}

std::optional<AnnotationHomography> AnnotationHomography::inverted() const {
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  if (!(std::abs(det) > kHomographyEpsilon)) return std::nullopt;
  AnnotationHomography m;
  m.a = (e * i - f * h) / det;
  m.b = (c * h - b * i) / det;
  m.c = (b * f - c * e) / det;
  m.d = (f * g - d * i) / det;
  m.e = (a * i - c * g) / det;
  m.f = (c * d - a * f) / det;
  m.g = (d * h - e * g) / det;
  m.h = (b * g - a * h) / det;
  m.i = (a * e - b * d) / det;
  return m;
}

QPointF AnnotationHomography::map(QPointF point) const {
  const double w = g * point.x() + h * point.y() + i;
  if (!(std::abs(w) > kHomographyEpsilon)) return point;
  return {(a * point.x() + b * point.y() + c) / w, (d * point.x() + e * point.y() + f) / w};
}

QTransform AnnotationHomography::transform() const { return QTransform(a, d, g, b, e, h, c, f, i); }

AnnotationCameraProjection::AnnotationCameraProjection(const QRectF &sourceRect, const AnnotationCameraQuad &q)
    : quad(q) {
  const auto forwardMap = AnnotationHomography::mapping(sourceRect, q);
  const auto inverseMap = forwardMap ? forwardMap->inverted() : std::nullopt;
  if (!forwardMap || !inverseMap) {
    quad = cameraQuad(sourceRect);
    return;
  }
  forward = *forwardMap;
  inverse = *inverseMap;
}

namespace AnnotationCameraGeometry {

AnnotationCameraProjection projection(const QRectF &sourceRect, const QRectF &imageRect, const QSizeF &canvasSize,
                                      const AnnotationCameraSettings &settings) {
  if (!(sourceRect.width() > 0) || !(sourceRect.height() > 0) || !(imageRect.width() > 0) ||
      !(imageRect.height() > 0))
    return {sourceRect, cameraQuad(sourceRect)};
  const QPointF pivot = imageRect.center();
  const double distance = cameraDistance(imageRect, settings);
  const double zoom = settings.zoom <= 0.4 ? 0.4 : std::min(settings.zoom, 2.5);
  const bool current = settings.projectionVersion >= 2;
  double scale = zoom;
  if (!current) {
    const AnnotationCameraQuad corners = cameraQuad(imageRect);
    QList<QPointF> projected;
    for (const QPointF corner : {corners.topLeft, corners.topRight, corners.bottomRight, corners.bottomLeft})
      projected.append(legacyProjectedPoint(corner, pivot, distance, settings));
    const QRectF bounds = pointsBoundingRect(projected);
    const double fit = std::min({1.0, imageRect.width() / std::max(1.0, bounds.width()),
                                 imageRect.height() / std::max(1.0, bounds.height())});
    scale = zoom * fit;
  }
  const QPointF offset(settings.panX * canvasSize.width(), settings.panY * canvasSize.height());
  const auto place = [&](QPointF corner) {
    const QPointF projected = current ? currentProjectedPoint(corner, pivot, distance, settings)
                                      : legacyProjectedPoint(corner, pivot, distance, settings);
    return (projected - pivot) * scale + pivot + offset;
  };
  const AnnotationCameraQuad source = cameraQuad(sourceRect);
  return {sourceRect,
          {place(source.topLeft), place(source.topRight), place(source.bottomRight), place(source.bottomLeft)}};
}

}  // namespace AnnotationCameraGeometry

#include "Geometry2d.h"

#include "Engine/Intersections.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Geometry2d::~Geometry2d() = default;

const std::vector<Vec> &Geometry2d::vertices() const {
  if (!m_vertices) m_vertices = computeVertices();
  return *m_vertices;
}

const Box &Geometry2d::bounds() const {
  if (!m_bounds) m_bounds = computeBounds();
  return *m_bounds;
}

double Geometry2d::length() const {
  if (!m_length) m_length = computeLength();
  return *m_length;
}

std::vector<Vec> Geometry2d::computeVertices() const { return {}; }

Box Geometry2d::computeBounds() const { return Box::fromPoints(vertices()); }

double Geometry2d::computeLength() const {
  const auto &v = vertices();
  double total = 0;
  for (std::size_t i = 1; i < v.size(); ++i) total += Vec::distance(v[i - 1], v[i]);
  if (isClosed() && v.size() > 1) total += Vec::distance(v.back(), v.front());
  return total;
}

Vec Geometry2d::nearestPoint(Vec p) const {
  const auto &v = vertices();
  if (v.empty()) return p;
  Vec best = v.front();
  double bestDistance = Vec::distanceSquared(best, p);
  const auto consider = [&](Vec a, Vec b) {
    const Vec d = b - a;
    const double len2 = d.lengthSquared();
    Vec candidate = a;
    if (len2 > 0) {
      const double t = std::clamp(Vec::dot(p - a, d) / len2, 0.0, 1.0);
      candidate = a + d * t;
    }
    const double distance = Vec::distanceSquared(candidate, p);
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  };
  for (std::size_t i = 1; i < v.size(); ++i) consider(v[i - 1], v[i]);
  if (isClosed()) consider(v.back(), v.front());
  return best;
}

bool Geometry2d::hitTestPoint(Vec p, double margin, bool hitInside) const {
  if (isClosed() && (hitInside || isFilled()) && pointInPolygon(p, vertices())) return true;
  return Vec::distanceSquared(p, nearestPoint(p)) <= margin * margin;
}

double Geometry2d::distanceToPoint(Vec p, bool) const { return Vec::distance(p, nearestPoint(p)); }

std::vector<Vec> Geometry2d::intersectLineSegment(Vec a, Vec b) const {
  return isClosed() ? intersectLineSegmentPolygon(a, b, vertices()) : intersectLineSegmentPolyline(a, b, vertices());
}

std::vector<Vec> Geometry2d::intersectCircle(Vec center, double radius) const {
  return isClosed() ? intersectCirclePolygon(center, radius, vertices())
                    : intersectCirclePolyline(center, radius, vertices());
}

bool Geometry2d::overlapsPolygon(std::span<const Vec> polygon) const {
  const auto &v = vertices();
  for (const Vec &vertex : v)
    if (pointInPolygon(vertex, polygon)) return true;
  if (isClosed()) {
    if (isFilled()) {
      if (pointInPolygon(bounds().center(), polygon)) return true;
      bool allInside = !polygon.empty();
      for (const Vec &q : polygon) {
        if (!pointInPolygon(q, v)) {
          allInside = false;
          break;
        }
      }
      if (allInside) return true;
    }
    return polygonsIntersect(polygon, v);
  }
  return polygonIntersectsPolyline(polygon, v);
}

namespace {

class TransformedGeometry2d final : public Geometry2d {
public:
  TransformedGeometry2d(GeometryPtr geometry, const Mat &matrix)
      : Geometry2d(geometry->isFilled(), geometry->isClosed()), m_geometry(std::move(geometry)), m_matrix(matrix),
        m_inverse(matrix.inverse()), m_scale(matrix.lengthScale()) {
    if (!(m_scale > 0) || !std::isfinite(m_scale)) m_inverse.reset();
  }

  Vec nearestPoint(Vec p) const override {
    if (!m_inverse) return Geometry2d::nearestPoint(p);
    return m_matrix.apply(m_geometry->nearestPoint(m_inverse->apply(p)));
  }
  bool hitTestPoint(Vec p, double margin, bool hitInside) const override {
    if (!m_inverse) return Geometry2d::hitTestPoint(p, margin, hitInside);
    return m_geometry->hitTestPoint(m_inverse->apply(p), margin / m_scale, hitInside);
  }
  std::vector<Vec> intersectLineSegment(Vec a, Vec b) const override {
    if (!m_inverse) return Geometry2d::intersectLineSegment(a, b);
    return m_matrix.applyToPoints(m_geometry->intersectLineSegment(m_inverse->apply(a), m_inverse->apply(b)));
  }
  std::vector<Vec> intersectCircle(Vec center, double radius) const override {
    if (!m_inverse) return Geometry2d::intersectCircle(center, radius);
    return m_matrix.applyToPoints(m_geometry->intersectCircle(m_inverse->apply(center), radius / m_scale));
  }

protected:
  std::vector<Vec> computeVertices() const override { return m_matrix.applyToPoints(m_geometry->vertices()); }

private:
  GeometryPtr m_geometry;
  Mat m_matrix;
  std::optional<Mat> m_inverse;
  double m_scale;
};

}  // namespace

GeometryPtr transformed(GeometryPtr geometry, const Mat &matrix) {
  return std::make_shared<TransformedGeometry2d>(std::move(geometry), matrix);
}

}  // namespace Engine

#include "Intersections.h"

#include <cmath>
#include <numbers>

namespace Engine {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

bool turn(Vec p, Vec q, Vec r) { return (q.y - p.y) * (r.x - p.x) < (q.x - p.x) * (r.y - p.y); }

bool segmentsCross(Vec a, Vec b, Vec c, Vec d) {
  return turn(a, c, d) != turn(b, c, d) && turn(a, b, c) != turn(a, b, d);
}

// The crossing of the segment a1-a2 with the edge b1-b2, if any.
void segmentEdge(Vec a1, Vec a2, Vec b1, Vec b2, std::vector<Vec> &out) {
  const Vec ab = a1 - b1, bv = b2 - b1, av = a2 - a1;
  const double uaT = bv.x * ab.y - bv.y * ab.x;
  const double ubT = av.x * ab.y - av.y * ab.x;
  const double uB = bv.y * av.x - bv.x * av.y;
  if (std::abs(uaT) <= 1e-10 || std::abs(ubT) <= 1e-10 || std::abs(uB) <= 1e-10) return;
  const double ua = uaT / uB, ub = ubT / uB;
  if (ua >= -1e-10 && ua <= 1.0000000001 && ub >= -1e-10 && ub <= 1.0000000001) out.push_back(a1 + av * ua);
}

// The crossings of an edge p-q with a circle; a tangent or zero-length edge gives none.
void circleEdge(Vec p, Vec q, Vec c, double r, std::vector<Vec> &out) {
  const Vec d = q - p, g = p - c;
  const double A = Vec::dot(d, d), B = 2 * Vec::dot(d, g), C = Vec::dot(g, g) - r * r;
  const double disc = B * B - 4 * A * C;
  if (!(disc > 0) || A == 0) return;
  const double root = std::sqrt(disc);
  const double t1 = (root - B) / (2 * A), t2 = (-B - root) / (2 * A);
  if (t1 >= 0 && t1 <= 1) out.push_back(p + d * t1);
  if (t2 >= 0 && t2 <= 1) out.push_back(p + d * t2);
}

}  // namespace

bool pointInPolygon(Vec point, std::span<const Vec> polygon) {
  const std::size_t n = polygon.size();
  int winding = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec p = polygon[i], q = polygon[(i + 1) % n];
    if (point.x == p.x && point.y == p.y) return true;
    const double cross = (point.y - p.y) * (q.x - p.x) - (q.y - p.y) * (point.x - p.x);
    if (point.y >= p.y) {
      if (point.y < q.y && cross > 0) ++winding;
    } else if (point.y >= q.y && cross < 0) {
      --winding;
    }
  }
  return winding != 0;
}

bool polygonsIntersect(std::span<const Vec> a, std::span<const Vec> b) {
  if (a.empty() || b.empty()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Vec a1 = a[i], a2 = a[(i + 1) % a.size()];
    for (std::size_t j = 0; j < b.size(); ++j)
      if (segmentsCross(a1, a2, b[j], b[(j + 1) % b.size()])) return true;
  }
  return false;
}

bool polygonIntersectsPolyline(std::span<const Vec> polygon, std::span<const Vec> polyline) {
  if (polygon.empty() || polyline.size() < 2) return false;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec a1 = polygon[i], a2 = polygon[(i + 1) % polygon.size()];
    for (std::size_t j = 1; j < polyline.size(); ++j)
      if (segmentsCross(a1, a2, polyline[j - 1], polyline[j])) return true;
  }
  return false;
}

std::vector<Vec> intersectLineSegmentPolygon(Vec a, Vec b, std::span<const Vec> polygon) {
  std::vector<Vec> out;
  for (std::size_t i = 0; i < polygon.size(); ++i) segmentEdge(a, b, polygon[i], polygon[(i + 1) % polygon.size()], out);
  return out;
}

std::vector<Vec> intersectLineSegmentPolyline(Vec a, Vec b, std::span<const Vec> polyline) {
  std::vector<Vec> out;
  for (std::size_t i = 1; i < polyline.size(); ++i) segmentEdge(a, b, polyline[i - 1], polyline[i], out);
  return out;
}

std::vector<Vec> intersectCirclePolygon(Vec center, double radius, std::span<const Vec> polygon) {
  std::vector<Vec> out;
  for (std::size_t i = 0; i < polygon.size(); ++i)
    circleEdge(polygon[i], polygon[(i + 1) % polygon.size()], center, radius, out);
  return out;
}

std::vector<Vec> intersectCirclePolyline(Vec center, double radius, std::span<const Vec> polyline) {
  std::vector<Vec> out;
  for (std::size_t i = 1; i < polyline.size(); ++i) circleEdge(polyline[i - 1], polyline[i], center, radius, out);
  return out;
}

double shortAngleDist(double a0, double a1) {
  const double da = std::fmod(a1 - a0, kTau);
  return std::fmod(2 * da, kTau) - da;
}

double clockwiseAngleDist(double a0, double a1) {
  const auto normalise = [](double angle) {
    double r = std::fmod(angle, kTau);
    if (r < 0) r += kTau;
    return r == 0 ? 0.0 : r;  // no negative zero
  };
  const double from = normalise(a0);
  double to = normalise(a1);
  if (to < from) to += kTau;
  return to - from;
}

double getPointInArcT(double measure, double startAngle, double endAngle, double angle) {
  if (measure == 0) return 0;
  const double s = shortAngleDist(startAngle, angle);
  if (std::abs(measure) > std::numbers::pi) {
    const double e = shortAngleDist(angle, endAngle);
    if (std::abs(e) > std::abs(s)) return s / measure;
    return (measure - e) / measure;
  }
  const double t = s / measure;
  if ((s < 0) != (measure < 0)) return std::abs(t) > 0.5 ? 1 : 0;
  return t;
}

}  // namespace Engine

#include "Ellipse2d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

std::vector<Vec> Ellipse2d::computeVertices() const {
  const double W = std::max(m_w, 1.0), H = std::max(m_h, 1.0);
  const double rx = W * 0.5, ry = H * 0.5;
  const double hh = (rx - ry) * (rx - ry) / ((rx + ry) * (rx + ry));
  const double perimeter = std::numbers::pi * (rx + ry) * (1 + 3 * hh / (10 + std::sqrt(4 - 3 * hh)));
  double count = std::ceil(perimeter / 20);
  if (!(count >= 9)) count = 8;  // also catches a non-finite perimeter
  const int n = int(std::min(count, 100000.0));
  const double step = 2 * std::numbers::pi / n;
  const double cosStep = std::cos(step), sinStep = std::sin(step);
  double c = 1, s = 0;
  std::vector<Vec> vertices;
  vertices.reserve(std::size_t(n));
  for (int k = 0; k < n; ++k) {
    vertices.push_back({std::clamp(rx * c + rx, 0.0, W), std::clamp(ry * s + ry, 0.0, H)});
    const double nc = c * cosStep - s * sinStep;
    const double ns = s * cosStep + c * sinStep;
    c = nc;
    s = ns;
  }
  return vertices;
}

const std::vector<std::pair<Vec, Vec>> &Ellipse2d::edges() const {
  if (!m_edges) {
    const auto &v = vertices();
    std::vector<std::pair<Vec, Vec>> edges;
    edges.reserve(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) edges.emplace_back(v[k], v[(k + 1) % v.size()]);
    m_edges.emplace(std::move(edges));
  }
  return *m_edges;
}

Vec Ellipse2d::nearestPoint(Vec p) const {
  const auto &all = edges();
  if (all.empty()) return p;
  Vec best = Edge2d::nearestPointOnSegment(all.front().first, all.front().second, p);
  double bestDistance = Vec::distanceSquared(best, p);
  for (std::size_t i = 1; i < all.size(); ++i) {
    const Vec candidate = Edge2d::nearestPointOnSegment(all[i].first, all[i].second, p);
    const double distance = Vec::distanceSquared(candidate, p);
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace Engine

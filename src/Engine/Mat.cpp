#include "Mat.h"

#include <cmath>

namespace Engine {

Mat Mat::rotationThenTranslation(double angle, double x, double y) {
  const double cosine = std::cos(angle), sine = std::sin(angle);
  return {cosine, sine, -sine, cosine, x, y};
}

std::vector<Vec> Mat::applyToPoints(std::span<const Vec> points) const {
  std::vector<Vec> result;
  result.reserve(points.size());
  for (const Vec &p : points) result.push_back(apply(p));
  return result;
}

std::optional<Mat> Mat::inverse() const {
  const double det = determinant();
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const Mat inverse{d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
  for (double v : {inverse.a, inverse.b, inverse.c, inverse.d, inverse.e, inverse.f})
    if (!std::isfinite(v)) return std::nullopt;
  return inverse;
}

double Mat::lengthScale() const { return std::sqrt(std::abs(determinant())); }

}  // namespace Engine

#pragma once

#include "Engine/Vec.h"

#include <QTransform>

#include <optional>
#include <span>
#include <vector>

namespace Engine {

// Affine matrix: a point (x, y) maps to (a·x + c·y + e, b·x + d·y + f).
struct Mat {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  // Exact comparison; a NaN field makes two matrices unequal.
  bool operator==(const Mat &) const = default;

  [[nodiscard]] static constexpr Mat identity() { return {}; }
  [[nodiscard]] static constexpr Mat translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  // Rotation by `angle` radians about the origin, then translation to (x, y):
  // the page transform of a shape.
  [[nodiscard]] static Mat rotationThenTranslation(double angle, double x, double y);

  // Maps x and y; z is kept.
  [[nodiscard]] constexpr Vec apply(Vec p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f, p.z}; }
  // Maps a direction (no translation); z is kept.
  [[nodiscard]] constexpr Vec applyLinear(Vec p) const { return {a * p.x + c * p.y, b * p.x + d * p.y, p.z}; }
  [[nodiscard]] std::vector<Vec> applyToPoints(std::span<const Vec> points) const;

  [[nodiscard]] constexpr double determinant() const { return a * d - b * c; }
  // The inverse; nothing when the matrix is singular or not finite, so that no
  // caller divides by a zero determinant.
  [[nodiscard]] std::optional<Mat> inverse() const;
  // This matrix applied first, then `next`.
  [[nodiscard]] constexpr Mat then(const Mat &next) const {
    return {a * next.a + b * next.c,          a * next.b + b * next.d,          c * next.a + d * next.c,
            c * next.b + d * next.d,          e * next.a + f * next.c + next.e, e * next.b + f * next.d + next.f};
  }
  // How much the matrix scales lengths: the square root of |det|.
  [[nodiscard]] double lengthScale() const;

  [[nodiscard]] QTransform toTransform() const { return {a, b, c, d, e, f}; }
  [[nodiscard]] static Mat fromTransform(const QTransform &t) { return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}; }
};

}  // namespace Engine

#pragma once

#include <QJsonObject>
#include <QPointF>

#include <cmath>
#include <optional>

class JsonReader;

namespace Engine {

// The engine's point and vector. Only x and y take part in geometry; z carries
// the pen pressure of freehand input and is 1 for every point made from x and
// y alone. Arithmetic results are computed points and carry z = 1; code that
// must keep a given point's z says so with withZ().
struct Vec {
  double x = 0;
  double y = 0;
  double z = 1;

  constexpr Vec() = default;
  constexpr Vec(double x_, double y_, double z_ = 1) : x(x_), y(y_), z(z_) {}
  static Vec fromPoint(QPointF p) { return {p.x(), p.y()}; }

  // Exact comparison of all three components; NaN is unequal to everything.
  bool operator==(const Vec &) const = default;

  [[nodiscard]] constexpr Vec operator+(Vec o) const { return {x + o.x, y + o.y}; }
  [[nodiscard]] constexpr Vec operator-(Vec o) const { return {x - o.x, y - o.y}; }
  [[nodiscard]] constexpr Vec operator*(double k) const { return {x * k, y * k}; }
  [[nodiscard]] constexpr Vec operator/(double k) const { return {x / k, y / k}; }
  [[nodiscard]] constexpr Vec operator-() const { return {-x, -y}; }

  [[nodiscard]] constexpr Vec withZ(double z_) const { return {x, y, z_}; }
  [[nodiscard]] constexpr double lengthSquared() const { return x * x + y * y; }
  [[nodiscard]] double length() const { return std::sqrt(lengthSquared()); }
  // This vector divided by its length; a zero vector is returned unchanged.
  [[nodiscard]] Vec unit() const {
    const double len = length();
    return len == 0 ? *this : Vec{x / len, y / len};
  }
  // Rotated by `angle` radians, turning +x towards +y.
  [[nodiscard]] Vec rotated(double angle) const {
    const double c = std::cos(angle), s = std::sin(angle);
    return {x * c - y * s, x * s + y * c};
  }
  [[nodiscard]] bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
  [[nodiscard]] QPointF toPoint() const { return {x, y}; }

  [[nodiscard]] static constexpr double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
  [[nodiscard]] static constexpr double distanceSquared(Vec a, Vec b) { return (a - b).lengthSquared(); }
  [[nodiscard]] static double distance(Vec a, Vec b) { return (a - b).length(); }
  [[nodiscard]] static constexpr Vec midpoint(Vec a, Vec b) { return (a + b) * 0.5; }
  // Whether x and y each differ by less than `tolerance`.
  [[nodiscard]] static bool coincide(Vec a, Vec b, double tolerance) {
    return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance;
  }

  // {"x", "y", "z"}: all three written, all three required on reading.
  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<Vec> fromJson(const QJsonValue &value, JsonReader &reader,
                                                   const QString &path);
};

[[nodiscard]] inline constexpr Vec operator*(double k, Vec v) { return v * k; }

}  // namespace Engine

#include "InkPathSink.h"

#include <cmath>
#include <numbers>

namespace Engine {

void InkPathSink::moveTo(Vec to) {
  path.moveTo(to.toPoint());
  current = to.withZ(1);
  lastControl.reset();
}

void InkPathSink::smoothQuad(Vec to) {
  const Vec control = lastControl ? (current * 2 - *lastControl).withZ(1) : current;
  path.quadTo(control.toPoint(), to.toPoint());
  lastControl = control;
  current = to;
}

void InkPathSink::arc(double r, Vec to) {
  const Vec from = current;
  current = to;
  lastControl.reset();
  if (to.x == from.x && to.y == from.y) return;
  if (r == 0 || !std::isfinite(r)) {
    path.lineTo(to.toPoint());
    return;
  }
  const double hx = (from.x - to.x) / 2, hy = (from.y - to.y) / 2;
  const double lambda = (hx * hx + hy * hy) / (r * r);
  const double rho = lambda > 1 ? std::sqrt(lambda) * std::abs(r) : std::abs(r);
  const double rho2 = rho * rho;
  const double denominator = rho2 * hy * hy + rho2 * hx * hx;
  const double k =
      denominator == 0 ? 0 : std::sqrt(std::max(0.0, (rho2 * rho2 - rho2 * hy * hy - rho2 * hx * hx) / denominator));
  const double cxp = k * hy, cyp = -k * hx;
  const double cx = (from.x + to.x) / 2 + cxp, cy = (from.y + to.y) / 2 + cyp;
  const double theta1 = std::atan2((hy - cyp) / rho, (hx - cxp) / rho);
  double theta2 = std::atan2((-hy - cyp) / rho, (-hx - cxp) / rho);
  if (theta2 < theta1) theta2 += 2 * std::numbers::pi;
  // Qt counts arc angles in degrees towards -y; ours grow towards +y.
  constexpr double kDegrees = 180 / std::numbers::pi;
  path.arcTo(QRectF(cx - rho, cy - rho, 2 * rho, 2 * rho), -theta1 * kDegrees, -(theta2 - theta1) * kDegrees);
}

void InkPathSink::addCircle(Vec center, double radius) {
  path.addEllipse(QRectF(center.x - radius, center.y - radius, 2 * radius, 2 * radius));
  current = Vec{center.x - radius, center.y};
  lastControl.reset();
}

void InkPathSink::closeSubpath() {
  path.closeSubpath();
  lastControl.reset();
}

}  // namespace Engine

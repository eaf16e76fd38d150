#include "Easings.h"

#include <cmath>

namespace Engine::Easings {

double easeOutSine(double t) { return std::sin(t * 3.141592653589793 * 0.5); }
double linear(double t) { return t; }
double easeOutQuad(double t) { return (2 - t) * t; }
double easeOutCubic(double t) {
  const double u = t + (-1);
  return u * u * u + 1;
}

}  // namespace Engine::Easings

#include "StrokePipeline.h"

#include "Engine/Easings.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void StrokePipeline::reserve(std::size_t n) {
  if (pointX.size() >= n) return;
  for (auto *array : {&pointX, &pointY, &inputX, &inputY, &inputZ, &pressures, &distances, &runningLengths, &radii})
    array->resize(n, 0.0);
}

void StrokePipeline::ingest(std::span<const Vec> input, const StrokeOptions &options) {
  pointCount = 0;
  const std::size_t n = input.size();
  if (n == 0) return;
  reserve(n + 8);
  std::vector<double> X, Y, Z;
  X.reserve(n + 8);
  Y.reserve(n + 8);
  Z.reserve(n + 8);

  const double size = options.size;
  const bool simulate = options.simulatePressure;
  const auto floored = [simulate](double z) { return simulate ? z : std::max(0.025, z); };
  const double D = (size / 3) * (size / 3);
  const auto distanceSquared = [](double ax, double ay, double bx, double by) {
    const double dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
  };

  // Near-start removal: points within size / 3 of the first merge their pressure into it.
  double z0 = floored(input[0].z);
  std::size_t first = 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (distanceSquared(input[i].x, input[i].y, input[0].x, input[0].y) > D) {
      first = i;
      break;
    }
    z0 = std::max(z0, floored(input[i].z));
  }
  X.push_back(input[0].x);
  Y.push_back(input[0].y);
  Z.push_back(z0);
  int removedAtEnd = 0;
  if (first != 0) {
    for (std::size_t i = first; i < n; ++i) {
      X.push_back(input[i].x);
      Y.push_back(input[i].y);
      Z.push_back(floored(input[i].z));
    }
    // Near-end removal: work points within size / 3 of the last one give way to it.
    const std::size_t m = X.size();
    const double lx = X[m - 1], ly = Y[m - 1], lz = Z[m - 1];
    long j = long(m) - 2;
    while (j >= 0 && distanceSquared(X[std::size_t(j)], Y[std::size_t(j)], lx, ly) <= D) {
      ++removedAtEnd;
      --j;
    }
    const std::size_t keep = j < 0 ? 1 : std::size_t(j) + 2;
    X.resize(keep);
    Y.resize(keep);
    Z.resize(keep);
    X[keep - 1] = lx;
    Y[keep - 1] = ly;
    Z[keep - 1] = lz;
  }
  std::size_t m = X.size();

  const bool complete = options.last || !simulate ||
                        (m >= 2 && distanceSquared(X[m - 1], Y[m - 1], X[m - 2], Y[m - 2]) < size * size) ||
                        removedAtEnd > 0;

  if (m == 2 && simulate) {
    const double ax = X[0], ay = Y[0], az = Z[0];
    const double dx = X[1] - ax, dy = Y[1] - ay, dz = Z[1] - az;
    X = {ax, 0.25 * dx + ax, 0.5 * dx + ax, 0.75 * dx + ax, ax + dx};
    Y = {ay, 0.25 * dy + ay, 0.5 * dy + ay, 0.75 * dy + ay, ay + dy};
    Z = {az, az + dz * 1 / 4, az + dz * 2 / 4, az + dz * 3 / 4, az + dz * 4 / 4};
    m = 5;
  }

  pointX[0] = inputX[0] = X[0];
  pointY[0] = inputY[0] = Y[0];
  inputZ[0] = Z[0];
  pressures[0] = simulate ? 0.5 : Z[0];
  distances[0] = 0;
  runningLengths[0] = 0;
  radii[0] = 1;
  int count = 1;

  if (complete && options.streamline > 0) {
    X.push_back(X[m - 1]);
    Y.push_back(Y[m - 1]);
    Z.push_back(Z[m - 1]);
    ++m;
  }
  reserve(m + 8);

  const double t = (1 - options.streamline) * 0.85 + 0.15;
  double prevX = X[0], prevY = Y[0];
  double total = 0;
  for (std::size_t i = 1; i < m; ++i) {
    double cx = X[i], cy = Y[i];
    if (!(t == 0 || (options.last && i == m - 1))) {
      cx = (prevX - X[i]) * (1 - t) + X[i];
      cy = (prevY - Y[i]) * (1 - t) + Y[i];
    }
    if (std::abs(prevX - cx) < 0.0001 && std::abs(prevY - cy) < 0.0001) continue;
    const double distance = std::sqrt((cx - prevX) * (cx - prevX) + (cy - prevY) * (cy - prevY));
    total = total + distance;
    if (i <= 3 && total < size) continue;
    const auto k = std::size_t(count);
    pointX[k] = cx;
    pointY[k] = cy;
    inputX[k] = X[i];
    inputY[k] = Y[i];
    inputZ[k] = Z[i];
    pressures[k] = simulate ? 0.5 : Z[i];
    distances[k] = distance;
    runningLengths[k] = total;
    radii[k] = 1;
    ++count;
    prevX = cx;
    prevY = cy;
  }

  if (total < 1) {
    double P = 0.5;
    for (int k = 0; k < count; ++k) P = std::max(P, pressures[std::size_t(k)]);
    for (int k = 0; k < count; ++k) pressures[std::size_t(k)] = P;
  }
  pointCount = count;
}

void StrokePipeline::computeRadii(const StrokeOptions &options) {
  const int N = pointCount;
  if (N <= 0) return;
  const auto count = std::size_t(N);
  const double size = options.size;
  const double thinning = options.thinning;
  const bool simulate = options.simulatePressure;
  const double total = runningLengths[count - 1];
  const auto ease = options.easing ? options.easing : std::function<double(double)>(Easings::linear);
  const auto easeStart = options.start.easing ? options.start.easing : std::function<double(double)>(Easings::easeOutQuad);
  const auto easeEnd = options.end.easing ? options.end.easing : std::function<double(double)>(Easings::easeOutCubic);

  if (!simulate && size > total) {
    double P = 0.5;
    for (std::size_t i = 0; i < count; ++i) P = std::max(P, pressures[i]);
    for (std::size_t i = 0; i < count; ++i) {
      pressures[i] = P;
      radii[i] = ease(0.5 - thinning * (0.5 - P)) * size;
    }
    return;
  }

  const auto speedFactor = [&](std::size_t i) {
    const double s = distances[i] / size;
    return std::isnan(s) ? 1.0 : std::min(1.0, s);
  };
  double prev = pressures[0];
  for (std::size_t i = 0; i < count; ++i) {
    if (runningLengths[i] > 5 * size) break;
    const double s = speedFactor(i);
    const double p = simulate ? std::min(1.0, prev + (std::min(1.0, 1 - s) - prev) * (s * 0.275))
                              : std::min(1.0, prev + (pressures[i] - prev) * 0.5);
    prev = prev + (p - prev) * 0.5;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (thinning == 0) {
      radii[i] = 0.5 * size;
      continue;
    }
    const double s = speedFactor(i);
    const double p = simulate ? std::min(1.0, prev + (std::min(1.0, 1 - s) - prev) * (s * 0.275))
                              : std::min(1.0, prev + (s * 0.275) * (pressures[i] - prev));
    prev = p;
    radii[i] = ease(0.5 - (0.5 - p) * thinning) * size;
  }

  const auto taperLength = [&](const StrokeOptions::End &end) {
    if (!end.taper || *end.taper == 0) return 0.0;
    if (std::isinf(*end.taper)) return std::max(size, total);
    return *end.taper;
  };
  const double taperStart = taperLength(options.start);
  const double taperEnd = taperLength(options.end);
  if (taperStart != 0 || taperEnd != 0) {
    for (std::size_t i = 0; i < count; ++i) {
      const double r = runningLengths[i];
      const double ts = taperStart != 0 && taperStart > r ? easeStart(r / taperStart) : 1;
      const double te = taperEnd != 0 && taperEnd > total - r ? easeEnd((total - r) / taperEnd) : 1;
      radii[i] = std::max(0.01, radii[i] * std::min(ts, te));
    }
  }
}

std::vector<StrokePoint> StrokePipeline::strokePoints() const {
  std::vector<StrokePoint> points;
  points.reserve(std::size_t(std::max(pointCount, 0)));
  for (std::size_t k = 0; k < std::size_t(std::max(pointCount, 0)); ++k) {
    const Vec input{inputX[k], inputY[k], inputZ[k]};
    const Vec point = k == 0 ? input : Vec{pointX[k], pointY[k], inputZ[k]};
    points.push_back({point, input, pressures[k], distances[k], runningLengths[k], radii[k]});
  }
  return points;
}

}  // namespace Engine

#include "RecordingExportTiming.h"

#include <algorithm>
#include <cmath>

std::vector<double> RecordingExportTiming::sampleTimes(double time,
                                                       const std::function<QRectF(double)> &frameRect) const {
  if (!motionBlurEnabled || !(framesPerSecond > 0)) return {time};
  const double half = 0.5 / framesPerSecond;
  const QRectF before = frameRect(time - half);
  const QRectF after = frameRect(time + half);
  const double moved = std::max({std::abs(before.left() - after.left()), std::abs(before.top() - after.top()),
                                 std::abs(before.right() - after.right()), std::abs(before.bottom() - after.bottom())});
  if (!(moved > 1.5)) return {time};
  int count = int(std::min<double>(std::ceil(moved * 0.5), kMaximumSamples));
  if (count < 3) count = 2;
  std::vector<double> times;
  times.reserve(std::size_t(count));
  const double slice = 1.0 / framesPerSecond / count;
  for (int j = 0; j < count; ++j) times.push_back(time - half + (j + 0.5) * slice);
  return times;
}

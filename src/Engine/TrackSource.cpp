#include "TrackSource.h"

#include "Engine/StrokePipeline.h"

namespace Engine {

void TrackSource::grow(std::size_t n) {
  if (x.size() >= n) return;
  for (auto *array : {&x, &y, &z, &inputX, &inputY, &radius, &runningLength}) array->resize(n, 0.0);
  isCap.resize(n, false);
}

void TrackSource::set(std::size_t entry, const StrokePipeline &p, int index, bool useInput, bool cap) {
  const auto k = std::size_t(index);
  x[entry] = useInput ? p.inputX[k] : p.pointX[k];
  y[entry] = useInput ? p.inputY[k] : p.pointY[k];
  z[entry] = p.inputZ[k];
  inputX[entry] = p.inputX[k];
  inputY[entry] = p.inputY[k];
  radius[entry] = p.radii[k];
  runningLength[entry] = p.runningLengths[k];
  isCap[entry] = cap;
}

void TrackSource::load(const StrokePipeline &pipeline) {
  const int n = pipeline.pointCount;
  if (n <= 0) {
    count = 0;
    return;
  }
  grow(std::size_t(n));
  for (int i = 0; i < n; ++i) set(std::size_t(i), pipeline, i, false, i == 0 || i == n - 1);
  count = n;
}

void TrackSource::loadPartition(const StrokePipeline &pipeline, int a, bool aElbow, int innerStart, int innerEnd, int b,
                                bool bElbow, bool dupQuirk) {
  const int inner = innerEnd < innerStart ? 0 : innerEnd - innerStart + 1;
  const int n = inner + 2;
  grow(std::size_t(n));
  set(0, pipeline, a, aElbow, true);
  for (int k = 0; k < inner; ++k) {
    const int index = innerStart + k;
    set(std::size_t(k + 1), pipeline, index, false, dupQuirk && index == innerEnd);
  }
  set(std::size_t(n - 1), pipeline, b, bElbow, true);
  count = n;
}

}  // namespace Engine

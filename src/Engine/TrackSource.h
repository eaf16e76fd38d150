#pragma once

#include <vector>

namespace Engine {

class StrokePipeline;

// The centre line of one piece of a stroke as parallel arrays. The arrays
// grow but never shrink, so one source can be reloaded piece after piece;
// only the first `count` entries are meaningful.
struct TrackSource {
  std::vector<double> x, y, z;
  std::vector<double> inputX, inputY;
  std::vector<double> radius, runningLength;
  std::vector<bool> isCap;  // an end of the piece: a plain perpendicular offset
  int count = 0;

  // Every stroke point of the pipeline; the first and the last are caps.
  void load(const StrokePipeline &pipeline);
  // Stroke point a, the inner points innerStart...innerEnd, then b. An elbow
  // end takes its input position. With dupQuirk the last inner entry (a
  // duplicate of the end) is a cap too.
  void loadPartition(const StrokePipeline &pipeline, int a, bool aElbow, int innerStart, int innerEnd, int b,
                     bool bElbow, bool dupQuirk);

private:
  void grow(std::size_t n);
  void set(std::size_t entry, const StrokePipeline &pipeline, int index, bool useInput, bool cap);
};

}  // namespace Engine

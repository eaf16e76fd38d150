#pragma once

namespace Engine {

class InkPathSink;
class StrokePipeline;
struct StrokeOptions;

// The filled outline of a freehand stroke: cut at its elbows (sharp
// reversals) and where points bunch up, each piece outlined by its two tracks
// and two round caps as one closed subpath. Filled with the non-zero rule, the
// pieces merge into one ink.
namespace SvgInk {
// Reads the pipeline's stroke points after computeRadii.
void partitionAtElbows(const StrokePipeline &pipeline, const StrokeOptions &options, InkPathSink &sink);
}

}  // namespace Engine

#include "ArrowPath.h"

#include "Engine/ArrowInfo.h"

namespace Engine::ArrowPath {

PathBuilder body(const ArrowInfo &info) {
  const CommandOpts exact{0.0, 0.0};
  PathBuilder builder;
  if (const ArcInfo *arc = info.arc()) {
    builder.move(info.start.point, exact);
    builder.arc(arc->radius, arc->radius, arc->largeArcFlag != 0, arc->sweepFlag != 0, 0, info.end.point, exact);
  } else {
    const StraightBody &straight = *info.straight();
    builder.move(straight.start, exact);
    builder.line(straight.end, exact);
  }
  return builder;
}

PathBuilder handles(const ArrowInfo &info) {
  PathBuilder builder;
  builder.move(info.start.handle);
  if (info.handleArc && info.arc()) {
    const double r = info.handleArc->radius;
    builder.arc(r, r, info.handleArc->largeArcFlag != 0, info.handleArc->sweepFlag != 0, 0, info.end.handle);
  } else {
    builder.line(info.end.handle);
  }
  return builder;
}

}  // namespace Engine::ArrowPath

#include "GeoPaths.h"

#include "Engine/AnnoShape.h"

#include <algorithm>

namespace Engine::GeoPaths {

PathBuilder path(const GeoProps &props) {
  const double W = std::max(props.w, 1.0), H = std::max(props.h, 1.0);
  PathBuilder builder;
  if (props.geo == GeoKind::ellipse) {
    builder.move({0, H / 2});
    builder.arc(W / 2, H / 2, false, true, 0, {W, H / 2});
    builder.arc(W / 2, H / 2, false, true, 0, {0, H / 2});
    builder.close();
    return builder;
  }
  const double r = std::min(std::min(W, H) * 0.5, props.cornerRadius);
  if (r > 0.5) {
    builder.move({r, 0});
    builder.line({W - r, 0});
    builder.arc(r, r, false, true, 0, {W, r});
    builder.line({W, H - r});
    builder.arc(r, r, false, true, 0, {W - r, H});
    builder.line({r, H});
    builder.arc(r, r, false, true, 0, {0, H - r});
    builder.line({0, r});
    builder.arc(r, r, false, true, 0, {r, 0});
    builder.close();
  } else {
    builder.move({0, 0});
    builder.line({W, 0});
    builder.line({W, H});
    builder.line({0, H});
    builder.close();
  }
  return builder;
}

}  // namespace Engine::GeoPaths

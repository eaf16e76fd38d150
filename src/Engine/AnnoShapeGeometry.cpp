#include "AnnoShapeGeometry.h"

#include "Engine/AnnoDocument.h"
#include "Engine/Arc2d.h"
#include "Engine/Circle2d.h"
#include "Engine/CurvedArrow.h"
#include "Engine/Edge2d.h"
#include "Engine/Ellipse2d.h"
#include "Engine/GeoPaths.h"
#include "Engine/Polygon2d.h"
#include "Engine/Rectangle2d.h"
#include "Engine/StraightArrow.h"
#include "Engine/StrokePipeline.h"
#include "Engine/TextMeasure.h"

#include <cmath>

namespace Engine::AnnoShapeGeometry {

namespace {

GeometryPtr geoGeometry(const GeoProps &props) {
  const bool filled = props.fill != AnnoFillStyle::none;
  if (props.geo == GeoKind::ellipse) return std::make_shared<Ellipse2d>(props.w, props.h, filled);
  if (props.cornerRadius > 0.5) {
    auto points = GeoPaths::path(props).vertices(12);
    if (points.size() >= 3) return std::make_shared<Polygon2d>(std::move(points), filled);
  }
  return std::make_shared<Rectangle2d>(0, 0, props.w, props.h, filled);
}

}  // namespace

GeometryPtr drawGeometry(const DrawProps &props) {
  const double r = props.strokeWidth + 1;
  const auto dot = [r] { return std::make_shared<Circle2d>(-r, -r, r, true); };
  const std::span<const Vec> input(props.points.constData(), std::size_t(props.points.size()));
  if (input.empty()) return dot();
  const Box box = Box::fromPoints(input);
  if (box.w < 2 * r && box.h < 2 * r) return dot();
  StrokePipeline pipeline;
  pipeline.ingest(input, FreehandSettings::geometry(props.strokeWidth, props.isPen));
  std::vector<Vec> points;
  for (const StrokePoint &point : pipeline.strokePoints()) points.push_back(point.point);
  if (props.isClosed && points.size() > 2) return std::make_shared<Polygon2d>(std::move(points), false);
  if (points.size() <= 1) return dot();
  return std::make_shared<Polyline2d>(std::move(points), false, false);
}

GeometryPtr arrowGeometry(const AnnoShape &shape, AnnoDocument &document) {
  const auto *props = shape.as<ArrowProps>();
  if (!props) return std::make_shared<Polyline2d>(std::vector<Vec>{}, false, false);
  const ArrowBindings bindings = document.arrowBindings(shape.id);
  const ArrowInfo info = std::abs(props->bend) < 8 ? StraightArrow::info(document, shape, bindings)
                                                   : CurvedArrow::info(document, shape, bindings);
  if (const ArcInfo *arc = info.arc()) {
    if (!(std::isfinite(arc->radius) && arc->radius > 0) || Vec::coincide(info.start.point, info.end.point, 0.0001))
      return std::make_shared<Edge2d>(info.start.point, info.end.point);
    return std::make_shared<Arc2d>(arc->center, info.start.point, info.end.point, arc->sweepFlag, arc->largeArcFlag);
  }
  const StraightBody &body = *info.straight();
  if (Vec::coincide(body.start, body.end, 0.0001))
    return std::make_shared<Polyline2d>(std::vector<Vec>{body.start, (body.end + Vec{1, 1}).withZ(body.end.z)}, false,
                                        false);
  return std::make_shared<Edge2d>(body.start, body.end);
}

GeometryPtr build(const AnnoShape &shape, AnnoDocument &document) {
  struct Visitor {
    const AnnoShape &shape;
    AnnoDocument &document;
    GeometryPtr operator()(const GeoProps &p) const { return geoGeometry(p); }
    GeometryPtr operator()(const DrawProps &p) const { return drawGeometry(p); }
    GeometryPtr operator()(const ArrowProps &) const { return arrowGeometry(shape, document); }
    GeometryPtr operator()(const TextProps &p) const {
      const QSizeF size = TextMeasure::measure(p);
      return std::make_shared<Rectangle2d>(0, 0, size.width(), size.height(), true);
    }
    GeometryPtr operator()(const RedactionProps &p) const { return std::make_shared<Rectangle2d>(0, 0, p.w, p.h, true); }
    GeometryPtr operator()(const HighlightProps &p) const { return std::make_shared<Rectangle2d>(0, 0, p.w, p.h, true); }
    GeometryPtr operator()(const NumberedProps &p) const {
      return std::make_shared<Ellipse2d>(p.diameter, p.diameter, true);
    }
  };
  return std::visit(Visitor{shape, document}, shape.kind);
}

}  // namespace Engine::AnnoShapeGeometry

#include "AnnoShapeRenderer.h"

#include "Engine/AnnoDocument.h"
#include "Engine/Arrowheads.h"
#include "Engine/ArrowPath.h"
#include "Engine/GeoPaths.h"
#include "Engine/InkPathSink.h"
#include "Engine/StrokePipeline.h"
#include "Engine/SvgInk.h"
#include "Engine/TextMeasure.h"

namespace Engine::AnnoShapeRenderer {

namespace {

RenderElement filled(RenderElement::Content content, const QColor &color) {
  RenderElement element;
  element.content = std::move(content);
  element.fill = color;
  return element;
}

RenderElement marker(RenderElement::Content content) {
  RenderElement element;
  element.content = std::move(content);
  return element;
}

// The outline stroked in a dash style: solid, hand-drawn (two passes of
// jitter seeded by `seed`) or one piece per segment with a fitted pattern.
RenderElement strokedOutline(const PathBuilder &outline, DashStyle dash, double width, const QString &seed,
                             const QColor &color) {
  RenderElement element;
  element.stroke = color;
  element.strokeWidth = width;
  switch (dash) {
  case DashStyle::solid: element.content = RenderElement::Path{outline.solidPath()}; break;
  case DashStyle::draw:
    element.content = RenderElement::Path{outline.drawPath({width, seed, std::nullopt, std::nullopt, 2})};
    break;
  case DashStyle::dashed:
  case DashStyle::dotted: {
    const auto segments = outline.dashedSegments(width, dash);
    QPainterPath combined;
    for (const auto &segment : segments) combined.addPath(segment.path);
    element.content = RenderElement::Path{combined};
    if (!segments.empty()) {
      element.dashes = segments.front().dashes;
      element.dashPhase = segments.front().phase;
    }
    break;
  }
  }
  return element;
}

}  // namespace

std::vector<RenderElement> geoElements(const GeoProps &props) {
  const PathBuilder outline = GeoPaths::path(props);
  if (props.fill == AnnoFillStyle::solid) return {filled(RenderElement::Path{outline.solidPath()}, props.swatch.color())};
  return {strokedOutline(outline, props.dash, props.strokeWidth, QString(), props.swatch.color())};
}

std::vector<RenderElement> drawElements(const DrawProps &props) {
  if (props.points.isEmpty()) return {};
  const StrokeOptions options = props.isPen ? FreehandSettings::penOutline(props.strokeWidth, props.isComplete)
                                            : FreehandSettings::outline(props.strokeWidth, props.isComplete);
  StrokePipeline pipeline;
  pipeline.ingest(std::span<const Vec>(props.points.constData(), std::size_t(props.points.size())), options);
  InkPathSink sink;
  if (pipeline.pointCount > 0) {
    pipeline.computeRadii(options);
    SvgInk::partitionAtElbows(pipeline, options, sink);
  }
  return {filled(RenderElement::Path{sink.path}, props.swatch.color())};
}

std::vector<RenderElement> arrowElements(const AnnoShape &shape, AnnoDocument &document) {
  const auto *props = shape.as<ArrowProps>();
  if (!props) return {};
  const auto info = document.arrowInfo(shape.id);
  if (!info || !info->isValid) return {};
  const QColor color = props->swatch.color();
  const double width = props->strokeWidth;
  std::vector<RenderElement> result{strokedOutline(ArrowPath::body(*info), props->dash, width, shape.id.raw, color)};
  for (const ArrowTerminal terminal : {ArrowTerminal::start, ArrowTerminal::end}) {
    const auto head = Arrowheads::path(*info, terminal, width);
    if (!head) continue;
    RenderElement element;
    element.content = RenderElement::Path{head->path.solidPath()};
    if (head->isFilled) element.fill = color;
    element.stroke = color;
    element.strokeWidth = width;
    result.push_back(element);
  }
  return result;
}

std::vector<RenderElement> elements(const AnnoShape &shape, AnnoDocument &document) {
  struct Visitor {
    const AnnoShape &shape;
    AnnoDocument &document;
    std::vector<RenderElement> operator()(const GeoProps &p) const { return geoElements(p); }
    std::vector<RenderElement> operator()(const DrawProps &p) const { return drawElements(p); }
    std::vector<RenderElement> operator()(const ArrowProps &) const { return arrowElements(shape, document); }
    std::vector<RenderElement> operator()(const TextProps &p) const {
      if (p.text.isEmpty()) return {};
      return {filled(RenderElement::Glyphs{TextMeasure::glyphPath(p)}, p.swatch.color())};
    }
    std::vector<RenderElement> operator()(const RedactionProps &p) const { return {marker(p)}; }
    std::vector<RenderElement> operator()(const HighlightProps &p) const {
      return {marker(RenderElement::Spotlight{QSizeF(p.w, p.h)})};
    }
    std::vector<RenderElement> operator()(const NumberedProps &p) const { return {marker(p)}; }
  };
  return std::visit(Visitor{shape, document}, shape.kind);
}

}  // namespace Engine::AnnoShapeRenderer

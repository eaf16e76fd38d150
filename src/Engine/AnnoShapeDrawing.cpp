#include "AnnoShapeDrawing.h"

#include "Engine/AnnoDocument.h"
#include "Engine/AnnoRedactionPreviewCache.h"
#include "Engine/AnnoShapeRenderer.h"
#include "Engine/Overloaded.h"
#include "Engine/RedactionEffects.h"
#include "Engine/TextMeasure.h"

#include <QPainter>

#include <cmath>

namespace Engine::AnnoShapeDrawing {

namespace {

// The shortest text that reads back as the same double, with ".0" on whole numbers.
QString number(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QLatin1String(".0");
  return text;
}

QTransform shapeTransform(const AnnoShape &shape) { return pageTransform(shape).toTransform(); }

void drawRedaction(const AnnoShape &shape, const RedactionProps &props, QPainter &painter, const Target &target) {
  const QTransform D = shapeTransform(shape) * target.transform;
  const QRectF local(0, 0, props.w, props.h);
  const QRectF mapped = D.mapRect(local);
  // A region narrower or lower than one device point is not processed.
  if (!(mapped.width() >= 1 && mapped.height() >= 1)) return;
  const QRect R = mapped.toAlignedRect();
  const bool pixelate = props.kind == RedactionKind::pixelate;

  std::optional<QImage> processed;
  BoundedImageCache *cache = target.redactionPreviewCache ? &target.redactionPreviewCache->cache() : nullptr;
  const QString key = redactionKey(props.kind, props.density, R);
  if (cache) processed = cache->image(key);
  if (!processed) {
    const quint64 generation = cache ? cache->currentGeneration() : 0;
    const auto source = target.sample(R);
    if (!source) return;
    processed = pixelate ? RedactionEffects::pixelated(*source, props.density)
                         : RedactionEffects::blurred(*source, props.density);
    if (!processed) return;
    if (cache) cache->insert(*processed, key, generation);
  }

  painter.save();
  QPainterPath clip;
  clip.addPolygon(D.map(QPolygonF(local)));
  painter.setClipPath(clip, Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, !pixelate);
  painter.drawImage(QRectF(R), *processed);
  painter.restore();
}

QPen strokePen(const RenderElement &element) {
  QPen pen(*element.stroke, element.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // Qt counts dash lengths in pen widths and wants a positive pattern and offset.
  if (element.dashes.size() == 2 && element.dashes[0] > 0 && element.dashes[1] > 0 && element.strokeWidth > 0) {
    const double w = element.strokeWidth;
    pen.setDashPattern({element.dashes[0] / w, element.dashes[1] / w});
    const double period = element.dashes[0] + element.dashes[1];
    double offset = std::fmod(element.dashPhase, period);
    if (offset < 0) offset += period;
    pen.setDashOffset(offset / w);
  }
  return pen;
}

void fillAndStroke(QPainterPath path, const RenderElement &element, QPainter &painter) {
  if (element.fill) {
    path.setFillRule(element.usesEvenOddFill ? Qt::OddEvenFill : Qt::WindingFill);
    painter.fillPath(path, *element.fill);
  }
  if (element.stroke) painter.strokePath(path, strokePen(element));
}

void drawElement(const RenderElement &element, QPainter &painter) {
  std::visit(Overloaded{[&](const NumberedProps &badge) { drawNumbered(badge, painter); },
                        [&](const OneOf<RenderElement::Path, RenderElement::Glyphs> auto &outline) {
                          fillAndStroke(outline.path, element, painter);
                        },
                        // Redactions and the spotlight have passes of their own.
                        [](const OneOf<RedactionProps, RenderElement::Spotlight> auto &) {}},
             element.content);
}

// The pass a shape is drawn in: redactions first, then the spotlight of the
// highlights, then everything else from its render elements.
enum class DrawingPass { redactions, spotlight, elements };

DrawingPass passOf(const AnnoShape &shape) {
  return std::visit(Overloaded{[](const RedactionProps &) { return DrawingPass::redactions; },
                               [](const HighlightProps &) { return DrawingPass::spotlight; },
                               [](const OneOf<GeoProps, DrawProps, ArrowProps, TextProps, NumberedProps> auto &) {
                                 return DrawingPass::elements;
                               }},
                    shape.kind);
}

}  // namespace

QString redactionKey(RedactionKind kind, double density, const QRect &rect) {
  return QStringList{enumName(kind), number(density), number(rect.x()),
                     number(rect.y()), number(rect.width()), number(rect.height())}
      .join(QLatin1Char(':'));
}

void drawNumbered(const NumberedProps &props, QPainter &painter) {
  const double d = props.diameter;
  const double lw = std::max(1.0, 0.055 * d);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath disc;
  disc.addEllipse(QRectF(0, 0, d, d));
  painter.fillPath(disc, props.swatch.color());
  QPainterPath ring;
  ring.addEllipse(QRectF(lw / 2, lw / 2, d - lw, d - lw));
  painter.strokePath(ring, QPen(props.swatch.numberedCircleOutlineColor(), lw));

  TextProps label;
  label.text = QString::number(props.value);
  const auto length = label.text.size();
  label.fontSize = (length <= 2 ? 0.54 : length == 3 ? 0.44 : 0.34) * d;
  label.fontFamily = AnnoFontFamily::pro;
  label.isBold = true;
  label.w = 16;
  label.autoSize = true;
  QPainterPath glyphs = TextMeasure::glyphPath(label);
  const QPointF center = glyphs.boundingRect().center();
  glyphs.translate(d / 2 - center.x(), d / 2 - center.y());
  glyphs.setFillRule(Qt::WindingFill);
  painter.fillPath(glyphs, props.swatch.luminance() > 0.68 ? Qt::black : Qt::white);
  painter.restore();
}

void drawSpotlight(const QList<AnnoShape> &highlights, QPainter &painter, const Target &target) {
  if (highlights.isEmpty()) return;
  const QPolygonF page = target.transform.map(QPolygonF(QRectF(QPointF(0, 0), target.pageSize)));
  QPainterPath clip;
  if (target.spotlightClip) {
    clip = *target.spotlightClip;
    clip.setFillRule(Qt::WindingFill);
  } else {
    clip.addPolygon(page);
  }
  QPainterPath holes;
  holes.setFillRule(Qt::WindingFill);
  for (const AnnoShape &shape : highlights) {
    const auto *props = shape.as<HighlightProps>();
    if (!props) continue;
    holes.addPolygon((shapeTransform(shape) * target.transform).map(QPolygonF(QRectF(0, 0, props->w, props->h))));
    holes.closeSubpath();
  }
  QPainterPath dimmed;
  dimmed.addPolygon(page);
  dimmed = dimmed.subtracted(holes);
  painter.save();
  painter.setClipPath(clip, Qt::IntersectClip);
  painter.fillPath(dimmed, QColor::fromRgbF(0, 0, 0, 0.55f));
  painter.restore();
}

void draw(AnnoDocument &document, QPainter &painter, const Target &target, const QSet<AnnoShapeID> &skipping) {
  const QList<AnnoShape> shapes = document.shapes();
  QList<AnnoShape> highlights;
  for (const AnnoShape &shape : shapes) {
    if (skipping.contains(shape.id)) continue;
    if (const auto *redaction = shape.as<RedactionProps>(); redaction && target.sample)
      drawRedaction(shape, *redaction, painter, target);
    if (passOf(shape) == DrawingPass::spotlight) highlights.append(shape);
  }
  drawSpotlight(highlights, painter, target);

  for (const AnnoShape &shape : shapes) {
    if (skipping.contains(shape.id) || passOf(shape) != DrawingPass::elements) continue;
    const std::vector<RenderElement> *elements = document.cachedRenderElements(shape.id);
    if (!elements) {
      const AnnoShape *stored = document.shape(shape.id);
      if (!stored) continue;
      const AnnoShape copy = *stored;
      document.storeRenderElements(shape.id, AnnoShapeRenderer::elements(copy, document));
      elements = document.cachedRenderElements(shape.id);
    }
    if (!elements || elements->empty()) continue;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setWorldTransform(shapeTransform(shape) * target.transform, true);
    if (shape.opacity < 1) painter.setOpacity(painter.opacity() * std::max(shape.opacity, 0.0));
    for (const RenderElement &element : *elements) drawElement(element, painter);
    painter.restore();
  }
}

}  // namespace Engine::AnnoShapeDrawing

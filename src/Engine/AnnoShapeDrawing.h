#pragma once

#include "Engine/AnnoShapeEnums.h"

#include <QImage>
#include <QPainterPath>
#include <QSet>
#include <QSizeF>
#include <QTransform>

#include <functional>
#include <optional>

class QPainter;

namespace Engine {

class AnnoDocument;
class AnnoRedactionPreviewCache;
struct AnnoShape;
struct AnnoShapeID;
struct NumberedProps;

// Draws a document's shapes with QPainter: plain vector elements, blurred and
// pixelated redactions from the pixels under them, the spotlight of highlights
// and numbered badges. Runs on the caller's thread; the canvas draws on the
// GUI thread, the final render in a task of its own with its own document.
namespace AnnoShapeDrawing {

struct Target {
  // Page space to the painter's current coordinates (composed with the
  // painter's own transform).
  QTransform transform;
  QSizeF pageSize;
  // The source pixels under a rectangle of the painter's coordinates; without
  // it redactions are not drawn.
  std::function<std::optional<QImage>(const QRect &)> sample;
  // Bounds the spotlight dimming, in the painter's coordinates.
  std::optional<QPainterPath> spotlightClip;
  AnnoRedactionPreviewCache *redactionPreviewCache = nullptr;
};

// Redactions first, then the spotlight, then every other shape, in z order;
// shapes in `skipping` are left out of every pass.
void draw(AnnoDocument &document, QPainter &painter, const Target &target, const QSet<AnnoShapeID> &skipping = {});
void drawSpotlight(const QList<AnnoShape> &highlights, QPainter &painter, const Target &target);
// One badge in its own space: the disc, its ring and the number.
void drawNumbered(const NumberedProps &props, QPainter &painter);
// The preview cache key of a redaction: its kind ("blur" or "pixelate"), the
// density and the device rectangle, joined by ":" (for example
// pixelate:0.5:120.0:80.0:200.0:40.0).
[[nodiscard]] QString redactionKey(RedactionKind kind, double density, const QRect &rect);

}  // namespace AnnoShapeDrawing
}  // namespace Engine

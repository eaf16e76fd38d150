#pragma once

#include "Engine/AnnoShape.h"

#include <QList>

// Small builders of shapes of every kind for the annotation tests.
namespace annotationtest {

inline Engine::AnnoShapeID sid(const char *id) { return Engine::AnnoShapeID{QString::fromLatin1(id)}; }

inline Engine::AnnoShape rectangle(const char *id, double x, double y, double w, double h, bool solid = false) {
  Engine::GeoProps props;
  props.w = w;
  props.h = h;
  props.strokeWidth = 6;
  props.fill = solid ? Engine::AnnoFillStyle::solid : Engine::AnnoFillStyle::none;
  props.swatch = Engine::Swatches::blue();
  return {sid(id), x, y, 0, 1, props};
}

inline Engine::AnnoShape ellipse(const char *id, double x, double y, double w, double h) {
  Engine::AnnoShape shape = rectangle(id, x, y, w, h);
  shape.as<Engine::GeoProps>()->geo = Engine::GeoKind::ellipse;
  shape.as<Engine::GeoProps>()->dash = Engine::DashStyle::dashed;
  return shape;
}

inline Engine::AnnoShape arrow(const char *id, double x, double y, Engine::Vec end) {
  Engine::ArrowProps props;
  props.start = {0, 0, 1};
  props.end = end;
  props.strokeWidth = 5;
  return {sid(id), x, y, 0, 1, props};
}

inline Engine::AnnoShape freehand(const char *id, double x, double y, const QList<Engine::Vec> &points) {
  Engine::DrawProps props;
  props.points = points;
  props.isComplete = true;
  props.strokeWidth = 4;
  props.swatch = Engine::Swatches::green();
  return {sid(id), x, y, 0, 1, props};
}

inline Engine::AnnoShape text(const char *id, double x, double y, const char *content, double fontSize = 24) {
  Engine::TextProps props;
  props.text = QString::fromUtf8(content);
  props.fontSize = fontSize;
  return {sid(id), x, y, 0, 1, props};
}

inline Engine::AnnoShape redaction(const char *id, double x, double y, double w, double h,
                                   Engine::RedactionKind kind = Engine::RedactionKind::pixelate) {
  return {sid(id), x, y, 0, 1, Engine::RedactionProps{kind, w, h, 0.55}};
}

inline Engine::AnnoShape highlight(const char *id, double x, double y, double w, double h) {
  return {sid(id), x, y, 0, 1, Engine::HighlightProps{w, h}};
}

inline Engine::AnnoShape numbered(const char *id, double x, double y, qint64 value = 1, double diameter = 40) {
  return {sid(id), x, y, 0, 1, Engine::NumberedProps{value, diameter, Engine::Swatches::purple()}};
}

inline Engine::ArrowBinding binding(const char *arrowId, const char *toId, Engine::ArrowTerminal terminal) {
  return {sid(arrowId), sid(toId), terminal, {0.5, 0.5, 1}, false, false};
}

}  // namespace annotationtest

#pragma once

#include "Engine/AnnoDocument.h"
#include "Engine/AnnoShape.h"

// Small builders of shapes for the engine's tests.
namespace enginetest {

inline Engine::AnnoShape rect(const char *id, double x, double y, double w, double h, bool solid = false,
                              double strokeWidth = 2) {
  Engine::GeoProps props;
  props.w = w;
  props.h = h;
  props.strokeWidth = strokeWidth;
  props.fill = solid ? Engine::AnnoFillStyle::solid : Engine::AnnoFillStyle::none;
  return {Engine::AnnoShapeID{QString::fromLatin1(id)}, x, y, 0, 1, props};
}

inline Engine::AnnoShape arrow(const char *id, double x, double y, Engine::Vec start, Engine::Vec end, double bend = 0,
                               Engine::Arrowhead head = Engine::Arrowhead::arrow, double strokeWidth = 4) {
  Engine::ArrowProps props;
  props.start = start;
  props.end = end;
  props.bend = bend;
  props.arrowheadStart = Engine::Arrowhead::none;
  props.arrowheadEnd = head;
  props.strokeWidth = strokeWidth;
  return {Engine::AnnoShapeID{QString::fromLatin1(id)}, x, y, 0, 1, props};
}

inline Engine::ArrowBinding bind(const char *arrowId, const char *toId, Engine::ArrowTerminal terminal,
                                 Engine::Vec anchor = {0.5, 0.5}, bool precise = false, bool exact = false) {
  return {Engine::AnnoShapeID{QString::fromLatin1(arrowId)}, Engine::AnnoShapeID{QString::fromLatin1(toId)}, terminal,
          anchor, precise, exact};
}

inline Engine::AnnoShapeID sid(const char *id) { return Engine::AnnoShapeID{QString::fromLatin1(id)}; }

}  // namespace enginetest

#pragma once

#include "Engine/Vec.h"

class QSinglePointEvent;

namespace Engine {

struct AnnoViewport;

// One pointer event as the pointer state machine receives it.
struct PointerInfo {
  Vec viewPoint;  // view points; selection handles are found with it
  Vec point;      // page units; hit tests and edits use it
  double pressure = 0.5;
  bool isPen = false;
  bool shiftKey = false;
  bool optionKey = false;   // Alt
  bool commandKey = false;  // Ctrl

  // A pointer at a view point with a mouse's pressure.
  [[nodiscard]] static PointerInfo atView(Vec viewPoint, const AnnoViewport &viewport);
  // From a mouse or tablet event delivered in view coordinates: a stylus
  // reports its pressure and counts as a pen; Shift, Alt and Ctrl stand for
  // the shift, option and command keys.
  [[nodiscard]] static PointerInfo fromEvent(const QSinglePointEvent &event, const AnnoViewport &viewport);
};

}  // namespace Engine

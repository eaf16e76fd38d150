#pragma once

#include "studio/motion/RecordingTextOverlay.h"

#include <QSizeF>

class QPainter;

// The one drawing of text overlays: the canvas, the export and the effect
// tiles all call it, so an exported frame shows the overlay exactly as the
// preview did. The painter works in canvas pixels, origin top-left, y down.
namespace RecordingTextOverlayRenderer {

// Draws `overlay` `local` seconds after its start, for an overlay lasting
// `length` seconds. `opacity` scales the whole overlay as one group;
// `castsShadow` adds the soft drop shadow (never under a background box).
// The painter's state is the same afterwards.
void draw(QPainter &painter, const RecordingTextOverlay &overlay, double local, double length, QSizeF canvasSize,
          double opacity = 1, bool castsShadow = true);

}  // namespace RecordingTextOverlayRenderer

#pragma once

#include "studio/lanes/RecordingStudioLayout.h"

#include <QRectF>
#include <QSizeF>

// Where things lie on the canvas for one shown frame, in canvas points with
// the origin at the canvas's top-left corner: what the editing layers map
// their presses and outlines through.
struct StudioCanvasGeometry {
  QSizeF canvasSize;
  RecordingStudioLayout layout;
  // Where the whole recorded source picture lies at the shown zoom; it may
  // reach beyond the screen card.
  QRectF pictureRect;
};

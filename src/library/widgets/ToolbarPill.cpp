#include "ToolbarPill.h"

#include "ui/Drawing.h"
#include "ui/PaintBands.h"
#include "ui/Palette.h"

#include <QPainter>

namespace ToolbarPill {

void paint(QPainter &painter, const QRectF &pill, const QWidget *widget) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = Drawing::capsule(pill);
  Drawing::shadow(painter, shape, QColor::fromRgbF(0, 0, 0, 0.07f), 4, QPointF(0, 1));
  paintbands::fillPath(painter, shape, Palette::libraryControl().resolve(widget));
  Drawing::strokeInside(painter, pill, pill.height() / 2, 0.5, Palette::libraryControlEdge().resolve(widget));
  painter.restore();
}

}  // namespace ToolbarPill

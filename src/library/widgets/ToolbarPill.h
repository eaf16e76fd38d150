#pragma once

#include <QRectF>

class QPainter;
class QWidget;

// The dress of a library toolbar control: a capsule of the library control
// colour with a 0.5-point border inside its edge and a faint shadow (black at
// 7 %, blur 4, one point down). It adds no padding: the control paints it
// behind its own content, in its own rectangle, leaving room for the shadow.
namespace ToolbarPill {
void paint(QPainter &painter, const QRectF &pill, const QWidget *widget);
}  // namespace ToolbarPill

#pragma once

#include <QCursor>
#include <QWidget>
#include <QPoint>
#include <QSize>

#include <optional>

// The resize edges of the shelf's frameless panels: a band of `margin`
// points inside each side, and the pointer shape that shows it.
namespace PanelEdges {

[[nodiscard]] inline Qt::Edges at(QPoint position, QSize size, int margin) {
  Qt::Edges edges;
  if (position.x() < margin) edges |= Qt::LeftEdge;
  if (position.x() >= size.width() - margin) edges |= Qt::RightEdge;
  if (position.y() < margin) edges |= Qt::TopEdge;
  if (position.y() >= size.height() - margin) edges |= Qt::BottomEdge;
  return edges;
}

// None away from the edges.
[[nodiscard]] inline std::optional<Qt::CursorShape> cursor(Qt::Edges edges) {
  const bool across = edges & (Qt::LeftEdge | Qt::RightEdge);
  const bool down = edges & (Qt::TopEdge | Qt::BottomEdge);
  if (across && down)
    return ((edges & Qt::LeftEdge) != 0) == ((edges & Qt::TopEdge) != 0) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
  if (across) return Qt::SizeHorCursor;
  if (down) return Qt::SizeVerCursor;
  return std::nullopt;
}

// Shows the pointer shape of the edges under the pointer on `widget`.
inline void showCursor(QWidget *widget, Qt::Edges edges) {
  if (const auto shape = cursor(edges)) widget->setCursor(*shape);
  else widget->unsetCursor();
}

}  // namespace PanelEdges

#pragma once

#include "tools/screencapture/SelectionOverlay.h"

#include <optional>

// Drag a rectangle over the frozen screen; its size in pixels shows beside
// it. Releasing the button takes the area; a click without a drag takes
// nothing and the selection goes on.
class AreaSelectionOverlay final : public SelectionOverlay {
  Q_OBJECT
public:
  explicit AreaSelectionOverlay(QImage frozen, QWidget *parent = nullptr);

  // The rectangle spanned by two pointer positions in pixels (the second
  // corner excluded), as the drag selects it.
  [[nodiscard]] static QRect span(QPoint from, QPoint to);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  std::optional<QPoint> m_anchor;  // pixels
  QPoint m_pointer;                // pixels
};

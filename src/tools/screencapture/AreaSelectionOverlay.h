#pragma once

#include "tools/screencapture/SelectionOverlay.h"

#include <optional>

// Drag a rectangle over the frozen screen; its size in pixels shows beside
// it. Releasing the button takes the area; a click without a drag takes
// nothing and the selection goes on. Until the drag starts a hint says what
// the area is for and how to cancel.
class AreaSelectionOverlay final : public SelectionOverlay {
  Q_OBJECT
public:
  // What the area becomes: a picture, or text read from it.
  enum class Purpose { picture, text };
  explicit AreaSelectionOverlay(QImage frozen, Purpose purpose = Purpose::picture, QWidget *parent = nullptr);

  // The hint's two parts for a purpose.
  [[nodiscard]] static QString modeText(Purpose purpose);
  [[nodiscard]] static QString instructionText(Purpose purpose);

  // The rectangle spanned by two pointer positions in pixels (the second
  // corner excluded), as the drag selects it.
  [[nodiscard]] static QRect span(QPoint from, QPoint to);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  Purpose m_purpose;
  std::optional<QPoint> m_anchor;  // pixels
  QPoint m_pointer;                // pixels
};

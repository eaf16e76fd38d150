#pragma once

#include "platform/WindowList.h"
#include "tools/screencapture/SelectionOverlay.h"

#include <optional>

// Hover over the frozen screen to highlight the window under the pointer
// (from the window manager's list); a click takes that window's frame,
// clipped to the screen. A click where there is no window takes nothing.
class WindowSelectionOverlay final : public SelectionOverlay {
  Q_OBJECT
public:
  // `windows` front to back, frames in root pixels.
  WindowSelectionOverlay(QImage frozen, QList<WindowList::Window> windows, QWidget *parent = nullptr);

  // The front window whose frame holds the point; the desktop never counts.
  [[nodiscard]] static std::optional<WindowList::Window> windowAt(const QList<WindowList::Window> &windows,
                                                                  QPoint pixels);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void hover(QPoint pixels);
  [[nodiscard]] QRect hoveredArea() const;

  QList<WindowList::Window> m_windows;
  std::optional<WindowList::Window> m_hovered;
};

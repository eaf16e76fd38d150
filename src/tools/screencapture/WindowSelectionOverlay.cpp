#include "WindowSelectionOverlay.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kWindowVeilAlpha = 70;
const QColor kHighlight(10, 132, 255);

}  // namespace

WindowSelectionOverlay::WindowSelectionOverlay(QImage frozen, QList<WindowList::Window> windows, QWidget *parent)
    : SelectionOverlay(std::move(frozen), parent), m_windows(std::move(windows)) {
  setObjectName(QStringLiteral("windowSelection"));
  setCursor(Qt::PointingHandCursor);
}

std::optional<WindowList::Window> WindowSelectionOverlay::windowAt(const QList<WindowList::Window> &windows,
                                                                   QPoint pixels) {
  for (const WindowList::Window &window : windows) {
    if (window.layer == WindowList::kDesktopLayer) continue;
    if (window.frame.contains(pixels)) return window;
  }
  return std::nullopt;
}

QRect WindowSelectionOverlay::hoveredArea() const {
  if (!m_hovered) return {};
  return m_hovered->frame.intersected(QRect(QPoint(0, 0), frozen().size()));
}

void WindowSelectionOverlay::hover(QPoint pixels) {
  const auto window = windowAt(m_windows, pixels);
  const bool changed = window.has_value() != m_hovered.has_value() || (window && window->id != m_hovered->id);
  m_hovered = window;
  if (changed) update();
}

void WindowSelectionOverlay::showEvent(QShowEvent *event) {
  SelectionOverlay::showEvent(event);
  hover(toPixels(mapFromGlobal(QCursor::pos())));
}

void WindowSelectionOverlay::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QRect area = hoveredArea();
  paintFrozen(painter, area, kWindowVeilAlpha);
  paintHint(painter, tr("Capture Window"), tr("Click a window to capture it · Esc to cancel"));
  if (area.isEmpty()) return;
  const QRectF outline = toWidget(area);
  QColor tint = kHighlight;
  tint.setAlpha(50);
  painter.fillRect(outline, tint);
  painter.setPen(QPen(kHighlight, 2));
  painter.drawRect(outline.adjusted(1, 1, -1, -1));
  const QString title = m_hovered->title.trimmed().isEmpty() ? m_hovered->className : m_hovered->title.trimmed();
  if (!title.isEmpty()) paintCentredBadge(painter, title.left(80), outline);
}

void WindowSelectionOverlay::mouseMoveEvent(QMouseEvent *event) { hover(toPixels(event->position())); }

void WindowSelectionOverlay::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    hover(toPixels(event->position()));
    const QRect area = hoveredArea();
    if (!area.isEmpty()) Q_EMIT selected(area);
    return;
  }
  SelectionOverlay::mousePressEvent(event);
}

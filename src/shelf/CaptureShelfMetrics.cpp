#include "CaptureShelfMetrics.h"

#include "shelf/CaptureShelf.h"

#include <QCoreApplication>
#include <Qt>

#include <algorithm>
#include <cmath>

namespace CaptureShelfMetrics {

int capacity(double height) {
  if (!std::isfinite(height)) return CaptureShelf::kDefaultCapacity;
  const double fitting = std::trunc((height - kBottomInset - kHeaderHeight - 10 - 20 + kSpacing) / (kCardHeight + kSpacing));
  return fitting < 1 ? 1 : int(std::min(fitting, 1000.0));
}

QRect integral(const QRectF &rect) {
  const int left = int(std::floor(rect.left()));
  const int top = int(std::floor(rect.top()));
  const int right = int(std::ceil(rect.left() + rect.width()));
  const int bottom = int(std::ceil(rect.top() + rect.height()));
  return QRect(left, top, right - left, bottom - top);
}

QRect panelFrame(const QRectF &visibleFrame, PreviewOverlayPosition position) {
  const QRect visible = integral(visibleFrame);
  const int x = position == PreviewOverlayPosition::left ? visible.x() : visible.x() + visible.width() - kPanelWidth;
  return QRect(x, visible.y(), kPanelWidth, visible.height());
}

double columnX(PreviewOverlayPosition position) {
  return position == PreviewOverlayPosition::left ? kEdgeInset : kPanelWidth - kEdgeInset - kColumnWidth;
}

bool showsHeader(bool isColumnHovered, bool isOpen, bool isMoving, qsizetype count, bool isDragging) {
  return isColumnHovered && isOpen && !isMoving && count > 0 && !isDragging;
}

}  // namespace CaptureShelfMetrics

namespace CaptureShelfHandleGeometry {

double travel(double trackHeight) {
  return std::isfinite(trackHeight) ? std::max(0.0, trackHeight - kHeight - 2 * kMargin) : 0.0;
}

double top(double position, double trackHeight) {
  const double stored = std::isfinite(position) ? std::clamp(position, 0.0, 1.0) : 0.5;
  return kMargin + stored * travel(trackHeight);
}

}  // namespace CaptureShelfHandleGeometry

CaptureShelfHandleDrag::CaptureShelfHandleDrag(double position, double trackHeight)
    : m_travel(CaptureShelfHandleGeometry::travel(trackHeight)),
      m_startTop(CaptureShelfHandleGeometry::top(position, trackHeight)) {}

void CaptureShelfHandleDrag::move(QPointF translation) {
  if (!m_dragTop && translation.x() * translation.x() + translation.y() * translation.y() <= 36) return;
  const double margin = CaptureShelfHandleGeometry::kMargin;
  m_dragTop = std::clamp(m_startTop + translation.y(), margin, margin + m_travel);
}

CaptureShelfHandleDrag::Outcome CaptureShelfHandleDrag::release() const {
  if (!m_dragTop) return {true, std::nullopt};
  if (m_travel <= 0) return {false, std::nullopt};
  return {false, (*m_dragTop - CaptureShelfHandleGeometry::kMargin) / m_travel};
}

CaptureShelfSwipe::Outcome CaptureShelfSwipe::feed(const Event &event, PreviewOverlayPosition position,
                                                   bool shelfIsOpen) {
  if (!event.hasPreciseDeltas || event.isMomentum) return Outcome::none;
  if (event.begins) {
    m_distance = 0;
    m_didSwipe = false;
  }
  if (m_didSwipe || std::abs(event.delta.x()) <= std::abs(event.delta.y())) return Outcome::none;
  m_distance += event.delta.x() * CaptureShelfMetrics::edgeSign(position);
  if (m_distance > 36 && shelfIsOpen) {
    m_didSwipe = true;
    return Outcome::tuck;
  }
  if (m_distance < -36 && !shelfIsOpen) {
    m_didSwipe = true;
    return Outcome::open;
  }
  return Outcome::none;
}

namespace CaptureShelfKeys {

Action decide(int key, const std::optional<HoveredCard> &hovered, bool isQuickLookVisible,
              const std::optional<QUrl> &quickLookURL) {
  if (key == Qt::Key_Space) {
    if (!hovered) return Action::passOn;
    if (isQuickLookVisible && quickLookURL == hovered->url) return Action::dismissQuickLook;
    return Action::quickLook;
  }
  if (key == Qt::Key_Escape && isQuickLookVisible) return Action::dismissQuickLook;
  return Action::passOn;
}

}  // namespace CaptureShelfKeys

namespace CaptureShelfTexts {

namespace {
QString countedShelfText(qsizetype count, const char *one, const char *many) {
  if (count == 1) return QCoreApplication::translate("CaptureShelfView", one);
  return QCoreApplication::translate("CaptureShelfView", many).arg(count);
}
}  // namespace

QString headerLabel(qsizetype count) { return countedShelfText(count, "1 Capture", "%1 Captures"); }
QString clearHelp(qsizetype count) { return countedShelfText(count, "Dismiss 1 capture", "Dismiss %1 captures"); }
QString tabHelp(qsizetype count) {
  return countedShelfText(count, "Show 1 capture \u00b7 drag to move", "Show %1 captures \u00b7 drag to move");
}
QString tabLabel(qsizetype count) { return countedShelfText(count, "Show 1 capture", "Show %1 captures"); }

}  // namespace CaptureShelfTexts

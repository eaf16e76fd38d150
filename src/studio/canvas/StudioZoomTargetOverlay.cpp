#include "StudioZoomTargetOverlay.h"

#include "StudioCanvasBadge.h"
#include "StudioCanvasGeometry.h"
#include "studio/model/RecordingStudioModel.h"
#include "ui/Drawing.h"
#include "ui/InspectorValueFormat.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
QString zoomTargetText(const char *text) { return QCoreApplication::translate("StudioZoomTargetOverlay", text); }
}  // namespace

std::optional<ZoomCue> StudioZoomTargetOverlay::cue(const StudioCanvasGeometry &geometry) const {
  if (!m_model.isLoaded() || m_model.isCroppingVideo() || m_model.isPlaying() || !m_model.zoomEnabled() ||
      !(geometry.layout.screenOpacity > 0.5))
    return std::nullopt;
  const std::optional<ZoomCue> selected = m_model.selectedCue();
  if (!selected || !selected->isEnabled) return std::nullopt;
  return selected;
}

QPointF StudioZoomTargetOverlay::target(const ZoomCue &cue) const {
  if (cue.anchorMode == ZoomAnchorMode::pinnedAnchor) return cue.pinnedPoint;
  return m_model.pointerLocation(m_model.displayTime()).value_or(QPointF(0.5, 0.5));
}

QRectF StudioZoomTargetOverlay::targetRect(const QRectF &card, QSizeF fill, double zoom, QPointF target) {
  const double z = std::max(1.0, zoom);
  const QSizeF size(card.width() / z, card.height() / z);
  const QPointF centre(card.center().x() + (target.x() - 0.5) * fill.width(),
                       card.center().y() + (target.y() - 0.5) * fill.height());
  double x = centre.x() - size.width() / 2;
  double y = centre.y() - size.height() / 2;
  x = std::min(std::max(x, card.left()), card.right() - size.width());
  y = std::min(std::max(y, card.top()), card.bottom() - size.height());
  return {x, y, size.width(), size.height()};
}

QString StudioZoomTargetOverlay::badgeText(const ZoomCue &cue) {
  if (cue.anchorMode != ZoomAnchorMode::pinnedAnchor) return zoomTargetText("Follows pointer");
  InspectorValueFormat format;
  format.fractionDigits = 1;
  return format.formattedNumber(cue.zoom) + QStringLiteral("×");
}

QString StudioZoomTargetOverlay::help(const ZoomCue &cue) {
  return cue.anchorMode == ZoomAnchorMode::pinnedAnchor
             ? zoomTargetText("Drag to aim this zoom")
             : zoomTargetText("Switch Camera Focus to Fixed to aim this zoom by hand");
}

QRectF StudioZoomTargetOverlay::currentRect(const ZoomCue &cue, const StudioCanvasGeometry &geometry) const {
  return targetRect(geometry.layout.cardRect, geometry.layout.contentFillSize, cue.zoom, target(cue));
}

bool StudioZoomTargetOverlay::contains(QPointF point, const StudioCanvasGeometry &geometry) const {
  const auto shown = cue(geometry);
  return shown && currentRect(*shown, geometry).contains(point);
}

bool StudioZoomTargetOverlay::press(QPointF point, const StudioCanvasGeometry &geometry) {
  m_dragStartPoint.reset();
  m_pressed = contains(point, geometry);
  m_pressPoint = point;
  return m_pressed;
}

bool StudioZoomTargetOverlay::move(QPointF point, const StudioCanvasGeometry &geometry, bool buttonDown) {
  const auto shown = cue(geometry);
  if (!buttonDown || !m_pressed) {
    const bool hovering = shown && shown->anchorMode == ZoomAnchorMode::pinnedAnchor &&
                          currentRect(*shown, geometry).contains(point);
    if (hovering == m_isHovering) return false;
    m_isHovering = hovering;
    return true;
  }
  if (!shown || shown->anchorMode != ZoomAnchorMode::pinnedAnchor) return false;
  const QPointF translation = point - m_pressPoint;
  if (!m_dragStartPoint && std::hypot(translation.x(), translation.y()) < 10) return false;
  if (!m_dragStartPoint) {
    m_dragStartPoint = shown->pinnedPoint;
    // What one undo of the whole drag restores; a pending zoom edit keeps its own.
    m_model.zoomLane().beginEdit();
  }
  const QSizeF fill = geometry.layout.contentFillSize;
  if (!(fill.width() > 0) || !(fill.height() > 0)) return true;
  ZoomCue aimed = *shown;
  aimed.pinnedPoint = QPointF(std::clamp(m_dragStartPoint->x() + translation.x() / fill.width(), 0.0, 1.0),
                              std::clamp(m_dragStartPoint->y() + translation.y() / fill.height(), 0.0, 1.0));
  m_model.updateZoomCue(aimed);
  return true;
}

void StudioZoomTargetOverlay::release() {
  m_pressed = false;
  if (!m_dragStartPoint) return;
  m_dragStartPoint.reset();
  m_model.zoomLane().commitEdit(zoomTargetText("Aim Zoom"));
}

void StudioZoomTargetOverlay::paint(QPainter &painter, const StudioCanvasGeometry &geometry) const {
  const auto shown = cue(geometry);
  if (!shown) return;
  const RecordingStudioLayout &layout = geometry.layout;
  const QRectF rect = currentRect(*shown, geometry);
  const bool pinned = shown->anchorMode == ZoomAnchorMode::pinnedAnchor;
  const bool active = m_isHovering || m_dragStartPoint.has_value();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath dim = Drawing::continuousRoundedRect(layout.cardRect, layout.cardCornerRadius);
  dim.addRect(rect);
  dim.setFillRule(Qt::OddEvenFill);
  painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.38f));

  const double width = active ? 2.5 : 2;
  const QPainterPath border =
      Drawing::continuousRoundedRect(rect.adjusted(width / 2, width / 2, -width / 2, -width / 2), 4);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.35f), width + 1.5));
  painter.drawPath(border);
  QPen pen(QColor::fromRgbF(1, 1, 1, active ? 1.0f : 0.9f), width);
  if (!pinned) pen.setDashPattern({6 / width, 4 / width});
  painter.setPen(pen);
  painter.drawPath(border);
  painter.restore();
  StudioCanvasBadge::paint(painter, rect.topLeft() + QPointF(6, 6), badgeText(*shown));
}

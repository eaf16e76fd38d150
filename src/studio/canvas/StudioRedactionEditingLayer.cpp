#include "StudioRedactionEditingLayer.h"

#include "StudioCanvasGeometry.h"
#include "StudioRegionHandle.h"
#include "studio/model/RecordingStudioModel.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kMinimumSide = 0.02;

bool movesLeft(CropHandle h) { return h == CropHandle::topLeft || h == CropHandle::left || h == CropHandle::bottomLeft; }
bool movesRight(CropHandle h) {
  return h == CropHandle::topRight || h == CropHandle::right || h == CropHandle::bottomRight;
}
bool movesTop(CropHandle h) { return h == CropHandle::topLeft || h == CropHandle::top || h == CropHandle::topRight; }
bool movesBottom(CropHandle h) {
  return h == CropHandle::bottomLeft || h == CropHandle::bottom || h == CropHandle::bottomRight;
}

QPointF boxGripCentre(const StudioRedactionEditingLayer::Grip &grip, const QRectF &box) {
  return {box.left() + grip.fx * box.width(), box.top() + grip.fy * box.height()};
}

}  // namespace

const std::array<StudioRedactionEditingLayer::Grip, 8> StudioRedactionEditingLayer::kGrips{{
    {CropHandle::topLeft, 0, 0, true, false},
    {CropHandle::top, 0.5, 0, false, true},
    {CropHandle::topRight, 1, 0, true, false},
    {CropHandle::left, 0, 0.5, false, false},
    {CropHandle::right, 1, 0.5, false, false},
    {CropHandle::bottomLeft, 0, 1, true, false},
    {CropHandle::bottom, 0.5, 1, false, true},
    {CropHandle::bottomRight, 1, 1, true, false},
}};

bool StudioRedactionEditingLayer::isActive(const StudioCanvasGeometry &geometry) const {
  return m_model.isLoaded() && !m_model.isPlaying() && !m_model.isCroppingVideo() &&
         geometry.layout.screenOpacity > 0.5 && !redactions().empty();
}

std::vector<RecordingRedaction> StudioRedactionEditingLayer::redactions() const {
  return m_model.redactions(m_model.displayTime());
}

QRectF StudioRedactionEditingLayer::boxRect(const QRectF &normalized, const QRectF &pictureRect) {
  return {pictureRect.left() + normalized.left() * pictureRect.width(),
          pictureRect.top() + normalized.top() * pictureRect.height(), normalized.width() * pictureRect.width(),
          normalized.height() * pictureRect.height()};
}

QRectF StudioRedactionEditingLayer::hitRect(const QRectF &box) {
  const QSizeF size(std::max(4.0, box.width()), std::max(4.0, box.height()));
  return {box.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

QRectF StudioRedactionEditingLayer::dragged(const QRectF &r, std::optional<CropHandle> grip, QPointF movement) {
  if (!grip) return r.translated(movement);
  double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
  if (movesLeft(*grip)) minX = std::min(maxX - kMinimumSide, std::max(0.0, minX + movement.x()));
  if (movesRight(*grip)) maxX = std::max(minX + kMinimumSide, std::min(1.0, maxX + movement.x()));
  if (movesTop(*grip)) minY = std::min(maxY - kMinimumSide, std::max(0.0, minY + movement.y()));
  if (movesBottom(*grip)) maxY = std::max(minY + kMinimumSide, std::min(1.0, maxY + movement.y()));
  return {minX, minY, maxX - minX, maxY - minY};
}

std::optional<StudioRedactionEditingLayer::Target>
StudioRedactionEditingLayer::targetAt(QPointF point, const StudioCanvasGeometry &geometry) const {
  const std::vector<RecordingRedaction> boxes = redactions();
  const std::optional<QUuid> selected = m_model.redactionLane().selectedID();
  // A later box, with its grips above it, lies over an earlier one.
  for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
    const QRectF rect = boxRect(box->rect, geometry.pictureRect);
    if (selected == box->id)
      for (auto grip = kGrips.rbegin(); grip != kGrips.rend(); ++grip)
        if (StudioRegionHandle::hitRect(boxGripCentre(*grip, rect)).contains(point)) return Target{*box, grip->handle};
    if (hitRect(rect).contains(point)) return Target{*box, std::nullopt};
  }
  return std::nullopt;
}

void StudioRedactionEditingLayer::begin(const RecordingRedaction &box) {
  if (m_dragBase && m_dragBase->id == box.id) return;
  m_dragBase = box;
  m_model.selectRedaction(box.id);
  // What one undo of the whole drag restores.
  m_model.redactionLane().beginEdit();
}

void StudioRedactionEditingLayer::drag(QPointF translation, const StudioCanvasGeometry &geometry) {
  const QRectF picture = geometry.pictureRect;
  if (!m_dragBase || !(picture.width() > 0) || !(picture.height() > 0)) return;
  RecordingRedaction moved = *m_dragBase;
  moved.rect = dragged(m_dragBase->rect, m_pressed ? m_pressed->grip : std::nullopt,
                       QPointF(translation.x() / picture.width(), translation.y() / picture.height()));
  m_model.setRedaction(moved);
}

bool StudioRedactionEditingLayer::press(QPointF point, const StudioCanvasGeometry &geometry) {
  m_pressed.reset();
  m_dragBase.reset();
  if (!isActive(geometry)) return false;
  m_pressed = targetAt(point, geometry);
  m_pressPoint = point;
  if (m_pressed && m_pressed->grip) {
    // Grips follow the pointer from the press on.
    begin(m_pressed->box);
    drag(QPointF(), geometry);
  }
  return m_pressed.has_value();
}

bool StudioRedactionEditingLayer::move(QPointF point, const StudioCanvasGeometry &geometry, bool buttonDown) {
  if (!buttonDown || !m_pressed) {
    const auto under = isActive(geometry) ? targetAt(point, geometry) : std::nullopt;
    const std::optional<QUuid> hovered = under ? std::optional(under->box.id) : std::nullopt;
    if (hovered == m_hoveredID) return false;
    m_hoveredID = hovered;
    return true;
  }
  const QPointF translation = point - m_pressPoint;
  if (!m_dragBase && std::max(std::abs(translation.x()), std::abs(translation.y())) < 2) return false;
  begin(m_pressed->box);
  drag(translation, geometry);
  return true;
}

void StudioRedactionEditingLayer::release() {
  const auto pressed = std::exchange(m_pressed, std::nullopt);
  if (m_dragBase) {
    m_dragBase.reset();
    m_model.redactionLane().commitEdit(pressed && pressed->grip
                                 ? QCoreApplication::translate("StudioRedactionEditingLayer", "Resize Pixelate")
                                 : QCoreApplication::translate("StudioRedactionEditingLayer", "Move Pixelate"));
    return;
  }
  if (pressed) m_model.selectRedaction(pressed->box.id);
}

void StudioRedactionEditingLayer::paint(QPainter &painter, const StudioCanvasGeometry &geometry) const {
  if (!isActive(geometry)) return;
  const std::optional<QUuid> selected = m_model.redactionLane().selectedID();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  for (const RecordingRedaction &box : redactions()) {
    const QRectF rect = hitRect(boxRect(box.rect, geometry.pictureRect));
    const bool isSelected = selected == box.id;
    if (isSelected || m_hoveredID == box.id) {
      const double width = isSelected ? 1.5 : 1;
      // Stroked inside the edge.
      const QRectF inner = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
      painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.3f), width + 1));
      painter.drawRect(inner);
      QPen pen(QColor::fromRgbF(1, 1, 1, isSelected ? 0.95f : 0.6f), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
      if (!isSelected) pen.setDashPattern({4 / width, 3 / width});
      painter.setPen(pen);
      painter.drawRect(inner);
    }
    if (!isSelected) continue;
    const QRectF place = boxRect(box.rect, geometry.pictureRect);
    for (const Grip &grip : kGrips)
      StudioRegionHandle{grip.isCorner, grip.isHorizontal}.paint(painter, boxGripCentre(grip, place));
  }
  painter.restore();
}

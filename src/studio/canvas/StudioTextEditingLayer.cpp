#include "StudioTextEditingLayer.h"

#include "studio/model/RecordingStudioModel.h"
#include "studio/motion/RecordingTextOverlayLayout.h"
#include "ui/Drawing.h"
#include "ui/Palette.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

bool StudioTextEditingLayer::isActive() const {
  return m_model.isLoaded() && !m_model.isPlaying() && !m_model.isCroppingVideo() && !texts().empty();
}

std::vector<RecordingTextOverlay> StudioTextEditingLayer::texts() const { return m_model.texts(m_model.displayTime()); }

QRectF StudioTextEditingLayer::hitRect(const RecordingTextOverlay &text, QSizeF canvasSize) {
  const QRectF bounds = RecordingTextOverlayLayout::measure(text, canvasSize)->rect;
  const QSizeF size(std::max(8.0, bounds.width()), std::max(8.0, bounds.height()));
  return {bounds.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

std::optional<RecordingTextOverlay> StudioTextEditingLayer::textAt(QPointF point, QSizeF canvasSize) const {
  const std::vector<RecordingTextOverlay> visible = texts();
  // A later text lies above an earlier one.
  for (auto text = visible.rbegin(); text != visible.rend(); ++text)
    if (hitRect(*text, canvasSize).contains(point)) return *text;
  return std::nullopt;
}

bool StudioTextEditingLayer::press(QPointF point, QSizeF canvasSize) {
  m_pressed.reset();
  m_dragBase.reset();
  if (!isActive()) return false;
  m_pressed = textAt(point, canvasSize);
  m_pressPoint = point;
  return m_pressed.has_value();
}

bool StudioTextEditingLayer::move(QPointF point, QSizeF canvasSize, bool buttonDown) {
  if (!buttonDown || !m_pressed) {
    const auto under = isActive() ? textAt(point, canvasSize) : std::nullopt;
    const std::optional<QUuid> hovered = under ? std::optional(under->id) : std::nullopt;
    if (hovered == m_hoveredID) return false;
    m_hoveredID = hovered;
    return true;
  }
  const QPointF translation = point - m_pressPoint;
  if (!m_dragBase && std::max(std::abs(translation.x()), std::abs(translation.y())) < 2) return false;
  if (!m_dragBase || m_dragBase->id != m_pressed->id) {
    m_dragBase = m_pressed;
    m_model.selectText(m_dragBase->id);
    // What one undo of the whole drag restores.
    m_model.textLane().beginEdit();
  }
  if (!(canvasSize.width() > 0) || !(canvasSize.height() > 0)) return false;
  RecordingTextOverlay moved = *m_dragBase;
  moved.center = m_dragBase->center + QPointF(translation.x() / canvasSize.width(), translation.y() / canvasSize.height());
  m_model.setText(moved);
  return true;
}

void StudioTextEditingLayer::release() {
  const auto pressed = std::exchange(m_pressed, std::nullopt);
  if (m_dragBase) {
    m_dragBase.reset();
    m_model.textLane().commitEdit(QCoreApplication::translate("StudioTextEditingLayer", "Move Text"));
    return;
  }
  if (pressed) m_model.selectText(pressed->id);
}

void StudioTextEditingLayer::paint(QPainter &painter, QSizeF canvasSize, bool isDark) const {
  if (!isActive()) return;
  const std::optional<QUuid> selected = m_model.textLane().selectedID();
  for (const RecordingTextOverlay &text : texts()) {
    const bool isSelected = selected == text.id;
    if (!isSelected && m_hoveredID != text.id) continue;
    const double width = isSelected ? 1.5 : 1;
    const QRectF rect = hitRect(text, canvasSize).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    const QPainterPath outline = Drawing::continuousRoundedRect(rect, 4);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.3f), width + 1));
    painter.drawPath(outline);
    const QColor colour = isSelected ? Palette::highlight().resolve(isDark)
                                     : QColor::fromRgbF(1, 1, 1, 0.7f);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(outline);
    painter.restore();
  }
}

#include "StudioImageEditingLayer.h"

#include "StudioRegionHandle.h"
#include "studio/model/RecordingStudioModel.h"
#include "ui/Palette.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

bool StudioImageEditingLayer::isActive() const {
  return m_model.isLoaded() && !m_model.isPlaying() && !m_model.isCroppingVideo() && !images().empty();
}

std::vector<RecordingImageOverlay> StudioImageEditingLayer::images() const {
  return m_model.images(m_model.displayTime());
}

QRectF StudioImageEditingLayer::pictureRect(const RecordingImageOverlay &image, QSizeF canvasSize) {
  const double w = image.width * canvasSize.width();
  const double h = w / std::max(0.01, image.aspect);
  const QPointF centre(image.center.x() * canvasSize.width(), image.center.y() * canvasSize.height());
  return {centre.x() - w / 2, centre.y() - h / 2, w, h};
}

QSizeF StudioImageEditingLayer::hitSize(const RecordingImageOverlay &image, QSizeF canvasSize) {
  const QRectF rect = pictureRect(image, canvasSize);
  return {std::max(8.0, rect.width()), std::max(8.0, rect.height())};
}

QTransform StudioImageEditingLayer::itemTransform(const RecordingImageOverlay &image, QSizeF canvasSize) {
  const QPointF centre = pictureRect(image, canvasSize).center();
  QTransform transform;
  transform.translate(centre.x(), centre.y());
  transform.rotate(image.rotation);
  return transform;
}

QPointF StudioImageEditingLayer::gripCentre(const RecordingImageOverlay &image, QSizeF canvasSize) {
  const QSizeF hit = hitSize(image, canvasSize);
  return itemTransform(image, canvasSize).map(QPointF(hit.width() / 2, hit.height() / 2));
}

double StudioImageEditingLayer::scaleFactor(QPointF translation, QSizeF size, double rotationDegrees) {
  const double theta = rotationDegrees * std::numbers::pi / 180;
  const double w = size.width() / 2;
  const double h = size.height() / 2;
  const QPointF v(w * std::cos(theta) - h * std::sin(theta), w * std::sin(theta) + h * std::cos(theta));
  const double d = std::max(1.0, std::hypot(v.x(), v.y()));
  const double p = translation.x() * v.x() + translation.y() * v.y();
  return std::max(0.05, (p / d + d) / d);
}

std::optional<StudioImageEditingLayer::Target> StudioImageEditingLayer::targetAt(QPointF point,
                                                                                 QSizeF canvasSize) const {
  const std::vector<RecordingImageOverlay> visible = images();
  const std::optional<QUuid> selected = m_model.imageLane().selectedID();
  // A later picture lies above an earlier one; its grip is part of it.
  for (auto image = visible.rbegin(); image != visible.rend(); ++image) {
    const QPointF local = itemTransform(*image, canvasSize).inverted().map(point);
    const QSizeF hit = hitSize(*image, canvasSize);
    if (selected == image->id &&
        StudioRegionHandle::hitRect(QPointF(hit.width() / 2, hit.height() / 2)).contains(local))
      return Target{*image, true};
    if (QRectF(-hit.width() / 2, -hit.height() / 2, hit.width(), hit.height()).contains(local))
      return Target{*image, false};
  }
  return std::nullopt;
}

void StudioImageEditingLayer::begin(const RecordingImageOverlay &image) {
  if (m_dragBase && m_dragBase->id == image.id) return;
  m_dragBase = image;
  m_model.selectImage(image.id);
  // What one undo of the whole drag restores.
  m_model.imageLane().beginEdit();
}

void StudioImageEditingLayer::drag(QPointF translation, QSizeF canvasSize) {
  if (!m_dragBase || !m_pressed) return;
  RecordingImageOverlay changed = *m_dragBase;
  if (m_pressed->isGrip) {
    // Proportions, centre and turn stay; the model limits the width.
    changed.width = m_dragBase->width *
                    scaleFactor(translation, pictureRect(*m_dragBase, canvasSize).size(), m_dragBase->rotation);
  } else {
    if (!(canvasSize.width() > 0) || !(canvasSize.height() > 0)) return;
    changed.center = m_dragBase->center +
                     QPointF(translation.x() / canvasSize.width(), translation.y() / canvasSize.height());
  }
  m_model.setImage(changed);
}

bool StudioImageEditingLayer::press(QPointF point, QSizeF canvasSize) {
  m_pressed.reset();
  m_dragBase.reset();
  if (!isActive()) return false;
  m_pressed = targetAt(point, canvasSize);
  m_pressPoint = point;
  if (m_pressed && m_pressed->isGrip) {
    begin(m_pressed->image);
    drag(QPointF(), canvasSize);
  }
  return m_pressed.has_value();
}

bool StudioImageEditingLayer::move(QPointF point, QSizeF canvasSize, bool buttonDown) {
  if (!buttonDown || !m_pressed) {
    const auto under = isActive() ? targetAt(point, canvasSize) : std::nullopt;
    const std::optional<QUuid> hovered = under ? std::optional(under->image.id) : std::nullopt;
    if (hovered == m_hoveredID) return false;
    m_hoveredID = hovered;
    return true;
  }
  const QPointF translation = point - m_pressPoint;
  if (!m_dragBase && std::max(std::abs(translation.x()), std::abs(translation.y())) < 2) return false;
  begin(m_pressed->image);
  drag(translation, canvasSize);
  return true;
}

void StudioImageEditingLayer::release() {
  const auto pressed = std::exchange(m_pressed, std::nullopt);
  if (m_dragBase) {
    m_dragBase.reset();
    m_model.imageLane().commitEdit(pressed && pressed->isGrip
                             ? QCoreApplication::translate("StudioImageEditingLayer", "Resize Image")
                             : QCoreApplication::translate("StudioImageEditingLayer", "Move Image"));
    return;
  }
  if (pressed) m_model.selectImage(pressed->image.id);
}

void StudioImageEditingLayer::paint(QPainter &painter, QSizeF canvasSize, bool isDark) const {
  if (!isActive()) return;
  const std::optional<QUuid> selected = m_model.imageLane().selectedID();
  for (const RecordingImageOverlay &image : images()) {
    const bool isSelected = selected == image.id;
    if (!isSelected && m_hoveredID != image.id) continue;
    const QSizeF hit = hitSize(image, canvasSize);
    const double width = isSelected ? 1.5 : 1;
    const QRectF inner(-hit.width() / 2 + width / 2, -hit.height() / 2 + width / 2, hit.width() - width,
                       hit.height() - width);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(itemTransform(image, canvasSize), true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.3f), width + 1));
    painter.drawRect(inner);
    const QColor colour = isSelected ? Palette::highlight().resolve(isDark) : QColor::fromRgbF(1, 1, 1, 0.7f);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawRect(inner);
    if (isSelected) StudioRegionHandle{true, false}.paint(painter, QPointF(hit.width() / 2, hit.height() / 2));
    painter.restore();
  }
}

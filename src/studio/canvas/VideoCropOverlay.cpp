#include "VideoCropOverlay.h"

#include "StudioCanvasBadge.h"
#include "studio/model/RecordingStudioModel.h"
#include "ui/Drawing.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr double kGripHitSide = 30;

bool hasArea(const QRectF &frame) { return frame.width() > 0 && frame.height() > 0; }

void paintGrip(QPainter &painter, CropHandle handle, QPointF centre) {
  QSizeF size(13, 13);
  double radius = 2.5;
  if (!isCorner(handle)) {
    radius = 3;
    size = handle == CropHandle::top || handle == CropHandle::bottom ? QSizeF(26, 7) : QSizeF(7, 26);
  }
  const QRectF grip(centre - QPointF(size.width() / 2, size.height() / 2), size);
  painter.fillPath(Drawing::continuousRoundedRect(grip.translated(0, 0.5).adjusted(-1, -1, 1, 1), radius + 1),
                   QColor::fromRgbF(0, 0, 0, 0.35f));
  painter.fillPath(Drawing::continuousRoundedRect(grip, radius), Qt::white);
  if (isCorner(handle)) {
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.18f), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Drawing::continuousRoundedRect(grip.adjusted(0.25, 0.25, -0.25, -0.25), radius));
  }
}

}  // namespace

bool VideoCropOverlay::isActive() const { return m_model.isLoaded() && m_model.isCroppingVideo(); }

QRectF VideoCropOverlay::cropViewRect(const QRectF &normalized, const QRectF &videoFrame) {
  const QRectF r = normalized.normalized();
  return {videoFrame.left() + r.left() * videoFrame.width(), videoFrame.top() + r.top() * videoFrame.height(),
          r.width() * videoFrame.width(), r.height() * videoFrame.height()};
}

std::vector<CropHandle> VideoCropOverlay::visibleHandles(CropAspectRatio aspect) {
  if (aspect == CropAspectRatio::freeform) {
    return {CropHandle::topLeft,    CropHandle::top,        CropHandle::topRight, CropHandle::left,
            CropHandle::right,      CropHandle::bottomLeft, CropHandle::bottom,   CropHandle::bottomRight};
  }
  return {CropHandle::topLeft, CropHandle::topRight, CropHandle::bottomLeft, CropHandle::bottomRight};
}

QPointF VideoCropOverlay::handlePoint(CropHandle handle, const QRectF &crop) {
  const QPointF f = handleFraction(handle);
  return {crop.left() + f.x() * crop.width(), crop.top() + f.y() * crop.height()};
}

QRectF VideoCropOverlay::moveArea(const QRectF &crop) {
  const QSizeF size(std::max(1.0, crop.width()), std::max(1.0, crop.height()));
  return {crop.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

bool VideoCropOverlay::resizesAboutCentre(Qt::KeyboardModifiers modifiers) {
  return modifiers.testFlag(Qt::AltModifier) ||
         (modifiers.testFlag(Qt::ControlModifier) && modifiers.testFlag(Qt::ShiftModifier));
}

void VideoCropOverlay::dragHandle(QPointF point, const QRectF &videoFrame, Qt::KeyboardModifiers modifiers) {
  if (!m_handle || !hasArea(videoFrame)) return;
  // The grip jumps to the pointer: the absolute place counts, not the movement.
  const QPointF normalized((point.x() - videoFrame.left()) / videoFrame.width(),
                           (point.y() - videoFrame.top()) / videoFrame.height());
  m_model.updateVideoCrop(*m_handle, normalized, resizesAboutCentre(modifiers));
}

bool VideoCropOverlay::press(QPointF point, const QRectF &videoFrame, Qt::KeyboardModifiers modifiers) {
  m_handle.reset();
  m_isMoving = false;
  m_moveStartCrop.reset();
  if (!isActive()) return false;
  const QRectF crop = cropViewRect(m_model.workingVideoCropRect(), videoFrame);
  // Grips lie above the move area; a later grip above an earlier one.
  const std::vector<CropHandle> handles = visibleHandles(m_model.videoCropAspect());
  for (auto handle = handles.rbegin(); handle != handles.rend(); ++handle) {
    const QPointF centre = handlePoint(*handle, crop);
    if (QRectF(centre.x() - kGripHitSide / 2, centre.y() - kGripHitSide / 2, kGripHitSide, kGripHitSide)
            .contains(point)) {
      m_handle = *handle;
      dragHandle(point, videoFrame, modifiers);
      return true;
    }
  }
  if (!moveArea(crop).contains(point)) return false;
  m_isMoving = true;
  m_pressPoint = point;
  move(point, videoFrame, modifiers);
  return true;
}

void VideoCropOverlay::move(QPointF point, const QRectF &videoFrame, Qt::KeyboardModifiers modifiers) {
  if (m_handle) {
    dragHandle(point, videoFrame, modifiers);
    return;
  }
  if (!m_isMoving) return;
  if (!m_moveStartCrop) m_moveStartCrop = m_model.workingVideoCropRect().normalized();
  if (!hasArea(videoFrame)) return;
  const QPointF translation = point - m_pressPoint;
  m_model.moveVideoCrop(*m_moveStartCrop,
                        QSizeF(translation.x() / videoFrame.width(), translation.y() / videoFrame.height()));
}

void VideoCropOverlay::release() {
  m_handle.reset();
  m_isMoving = false;
  m_moveStartCrop.reset();
}

void VideoCropOverlay::paint(QPainter &painter, QSizeF canvasSize, const QRectF &videoFrame) const {
  if (!isActive()) return;
  const QRectF crop = cropViewRect(m_model.workingVideoCropRect(), videoFrame);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath dim;
  dim.addRect(videoFrame);
  dim.addRect(crop);
  dim.setFillRule(Qt::OddEvenFill);
  painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.55f));

  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.35f), 0.75));
  for (const double f : {1.0 / 3, 2.0 / 3}) {
    const double x = crop.left() + f * crop.width();
    const double y = crop.top() + f * crop.height();
    painter.drawLine(QPointF(x, crop.top()), QPointF(x, crop.bottom()));
    painter.drawLine(QPointF(crop.left(), y), QPointF(crop.right(), y));
  }
  const QRectF border = crop.adjusted(0.75, 0.75, -0.75, -0.75);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.3f), 2.5));
  painter.drawRect(border);
  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.95f), 1.5));
  painter.drawRect(border);
  for (const CropHandle handle : visibleHandles(m_model.videoCropAspect()))
    paintGrip(painter, handle, handlePoint(handle, crop));
  painter.restore();

  // The crop's size in video pixels, at the bottom trailing corner.
  const QSize pixels = m_model.videoCropPixelSize();
  const QString text = QStringLiteral("%1 × %2").arg(pixels.width()).arg(pixels.height());
  const QSizeF badge = StudioCanvasBadge::size(text);
  StudioCanvasBadge::paint(painter,
                           QPointF(canvasSize.width() - 12 - badge.width(), canvasSize.height() - 12 - badge.height()),
                           text);
}

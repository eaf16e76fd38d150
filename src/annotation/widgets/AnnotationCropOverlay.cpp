#include "AnnotationCropOverlay.h"

#include "annotation/AnnotationEditorModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double kCropGripGrabSide = 30;
const QColor kCropInk(0x12, 0x14, 0x1C);

}  // namespace

AnnotationCropOverlay::AnnotationCropOverlay(AnnotationEditorModel &model, QWidget *parent)
    : QWidget(parent), m_model(model) {
  setObjectName(QStringLiteral("AnnotationCropOverlay"));
  setAttribute(Qt::WA_NoSystemBackground);
  connect(&m_model, &AnnotationEditorModel::changed, this, [this](AnnotationEditorModel::Property property) {
    if (property == AnnotationEditorModel::Property::cropRect ||
        property == AnnotationEditorModel::Property::cropAspect)
      update();
  });
}

void AnnotationCropOverlay::setImageFrame(const QRectF &imageFrame) {
  if (imageFrame == m_imageFrame) return;
  m_imageFrame = imageFrame;
  update();
}

QRectF AnnotationCropOverlay::cropViewRect() const {
  const QRectF crop = m_model.cropRect().normalized();
  return {m_imageFrame.x() + crop.x() * m_imageFrame.width(), m_imageFrame.y() + crop.y() * m_imageFrame.height(),
          crop.width() * m_imageFrame.width(), crop.height() * m_imageFrame.height()};
}

QList<CropHandle> AnnotationCropOverlay::visibleHandles() const {
  QList<CropHandle> handles;
  for (const CropHandle handle : {CropHandle::topLeft, CropHandle::top, CropHandle::topRight, CropHandle::left,
                                  CropHandle::right, CropHandle::bottomLeft, CropHandle::bottom, CropHandle::bottomRight})
    if (m_model.cropAspect() == CropAspectRatio::freeform || isCorner(handle)) handles.append(handle);
  return handles;
}

QPointF AnnotationCropOverlay::handlePoint(CropHandle handle) const {
  const QRectF rect = cropViewRect();
  const QPointF fraction = handleFraction(handle);
  return {rect.x() + fraction.x() * rect.width(), rect.y() + fraction.y() * rect.height()};
}

std::optional<CropHandle> AnnotationCropOverlay::handleAt(QPointF point) const {
  // Later grips lie above earlier ones, as they are drawn.
  const QList<CropHandle> handles = visibleHandles();
  for (auto it = handles.crbegin(); it != handles.crend(); ++it) {
    const QPointF centre = handlePoint(*it);
    const QRectF grab(centre.x() - kCropGripGrabSide / 2, centre.y() - kCropGripGrabSide / 2, kCropGripGrabSide,
                      kCropGripGrabSide);
    if (grab.contains(point)) return *it;
  }
  return std::nullopt;
}

void AnnotationCropOverlay::paintEvent(QPaintEvent *) {
  if (m_imageFrame.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF crop = cropViewRect();

  QPainterPath exterior;
  exterior.setFillRule(Qt::OddEvenFill);
  exterior.addRect(m_imageFrame);
  exterior.addRect(crop);
  painter.fillPath(exterior, QColor::fromRgbF(0, 0, 0, 0.55f));

  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.35f), 0.75, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  for (const double third : {1.0 / 3, 2.0 / 3}) {
    painter.drawLine(QPointF(crop.left() + crop.width() * third, crop.top()),
                     QPointF(crop.left() + crop.width() * third, crop.bottom()));
    painter.drawLine(QPointF(crop.left(), crop.top() + crop.height() * third),
                     QPointF(crop.right(), crop.top() + crop.height() * third));
  }
  // Inner ink line inside the edge, the white line just outside it.
  QColor ink = kCropInk;
  ink.setAlphaF(0.9f);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(ink, 2));
  painter.drawRect(crop.adjusted(1, 1, -1, -1));
  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.95f), 1.5));
  painter.drawRect(crop.adjusted(-0.75, -0.75, 0.75, 0.75));

  for (const CropHandle handle : visibleHandles()) {
    const QPointF centre = handlePoint(handle);
    if (isCorner(handle)) {
      const QPointF fraction = handleFraction(handle);
      const double sx = fraction.x() == 0 ? 1 : -1;
      const double sy = fraction.y() == 0 ? 1 : -1;
      QPainterPath bracket;
      bracket.moveTo(centre + QPointF(23 * sx, -sy));
      bracket.lineTo(centre + QPointF(-sx, -sy));
      bracket.lineTo(centre + QPointF(-sx, 23 * sy));
      painter.strokePath(bracket, QPen(QColor::fromRgbF(1, 1, 1, 0.95f), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.strokePath(bracket, QPen(kCropInk, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else {
      const bool horizontal = handle == CropHandle::top || handle == CropHandle::bottom;
      const QSizeF size = horizontal ? QSizeF(26, 6) : QSizeF(6, 26);
      const QRectF capsule(centre - QPointF(size.width() / 2, size.height() / 2), size);
      painter.setPen(Qt::NoPen);
      painter.setBrush(kCropInk);
      painter.drawRoundedRect(capsule, 3, 3);
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.95f), 1.5));
      painter.drawRoundedRect(capsule.adjusted(-0.75, -0.75, 0.75, 0.75), 3.75, 3.75);
    }
  }
}

void AnnotationCropOverlay::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF point = event->position();
  m_draggedHandle = handleAt(point);
  const QRectF crop = cropViewRect();
  const QRectF moveSurface = QRectF(crop.center() - QPointF(std::max(1.0, crop.width()) / 2,
                                                            std::max(1.0, crop.height()) / 2),
                                    QSizeF(std::max(1.0, crop.width()), std::max(1.0, crop.height())));
  m_moving = !m_draggedHandle && moveSurface.contains(point);
  m_pressPoint = point;
  m_moveStartCrop.reset();
  mouseMoveEvent(event);
}

void AnnotationCropOverlay::mouseMoveEvent(QMouseEvent *event) {
  const QPointF point = event->position();
  if (m_draggedHandle) {
    const QPointF normalized = m_imageFrame.width() > 0 && m_imageFrame.height() > 0
                                   ? QPointF((point.x() - m_imageFrame.x()) / m_imageFrame.width(),
                                             (point.y() - m_imageFrame.y()) / m_imageFrame.height())
                                   : QPointF(0, 0);
    m_model.updateCrop(*m_draggedHandle, normalized);
    return;
  }
  if (!m_moving) return;
  if (!m_moveStartCrop) m_moveStartCrop = m_model.cropRect().normalized();
  if (!(m_imageFrame.width() > 0) || !(m_imageFrame.height() > 0)) return;
  const QRectF start = *m_moveStartCrop;
  const QPointF translation = point - m_pressPoint;
  double x = std::max(0.0, start.x() + translation.x() / m_imageFrame.width());
  double y = std::max(0.0, start.y() + translation.y() / m_imageFrame.height());
  x = std::min(x, 1 - start.width());
  y = std::min(y, 1 - start.height());
  m_model.setCropRect(QRectF(x, y, start.width(), start.height()));
}

void AnnotationCropOverlay::mouseReleaseEvent(QMouseEvent *) {
  m_draggedHandle.reset();
  m_moving = false;
  m_moveStartCrop.reset();
}

// The pointer bridge: canvas view points become engine page points (image
// pixels), and presses, drags and releases drive the engine's state machine.

#include "annotation/AnnotationEditorModel.h"

#include <algorithm>
#include <cmath>

namespace {

bool isFinite(QPointF point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

bool isFinite(const QRectF &rect) {
  return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
         std::isfinite(rect.height());
}

// Points and frames that are not finite are refused where they arrive.
bool isUsable(QPointF point, const QRectF &imageFrame, const QRectF &boundaryFrame) {
  return isFinite(point) && isFinite(imageFrame) && isFinite(boundaryFrame);
}

bool isEmpty(const QRectF &rect) { return !(rect.width() != 0 && rect.height() != 0); }

// Containment with the maximum edges outside, as drawing areas count it.
bool contains(const QRectF &frame, QPointF point) {
  if (isEmpty(frame)) return false;
  const QRectF r = frame.normalized();
  return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

}  // namespace

Engine::PointerInfo AnnotationEditorModel::pointer(QPointF point) const {
  Engine::PointerInfo info;
  info.viewPoint = Engine::Vec(point.x(), point.y(), 1);
  info.point = m_engine.viewport.viewToPage(info.viewPoint).withZ(1);
  info.pressure = 0.5;
  info.isPen = false;
  const Qt::KeyboardModifiers modifiers = keyboardModifiers();
  info.shiftKey = modifiers.testFlag(Qt::ShiftModifier);
  info.optionKey = modifiers.testFlag(Qt::AltModifier);
  info.commandKey = modifiers.testFlag(Qt::ControlModifier);
  return info;
}

void AnnotationEditorModel::setEngineViewport(const QRectF &imageFrame) {
  m_engine.viewport = Engine::AnnoViewport{imageFrame, QSizeF(m_imageSize)};
}

void AnnotationEditorModel::updatePageLimits(const QRectF &boundaryFrame) {
  if (isEmpty(boundaryFrame)) {
    m_engine.pageLimits.reset();
    return;
  }
  const QRectF r = boundaryFrame.normalized();
  const Engine::Vec a = m_engine.viewport.viewToPage(Engine::Vec(r.left(), r.top()));
  const Engine::Vec b = m_engine.viewport.viewToPage(Engine::Vec(r.right(), r.bottom()));
  m_engine.pageLimits = Engine::Box{a.x, a.y, b.x - a.x, b.y - a.y};
}

QPointF AnnotationEditorModel::clampedIntoBoundary(QPointF point, const QRectF &boundaryFrame) {
  if (isEmpty(boundaryFrame)) return point;
  const QRectF r = boundaryFrame.normalized();
  return {std::clamp(point.x(), r.left(), r.right()), std::clamp(point.y(), r.top(), r.bottom())};
}

void AnnotationEditorModel::beginInteraction(QPointF point, const QRectF &imageFrame, const QRectF &boundaryFrame) {
  if (m_crop.isCropping() || !isUsable(point, imageFrame, boundaryFrame)) return;
  setEngineViewport(imageFrame);
  updatePageLimits(boundaryFrame);
  // A drawing tool pressed outside the drawable area only finishes the text being typed.
  if (m_engine.tool() != Engine::AnnotationTool::select && !contains(boundaryFrame, point)) {
    m_engine.stopEditingText();
    publish();
    return;
  }
  m_engine.pointerDown(pointer(point));
  syncStyleFromSelection();
  publish();
}

void AnnotationEditorModel::updateInteraction(QPointF point, const QRectF &imageFrame, const QRectF &boundaryFrame) {
  if (m_crop.isCropping() || !isUsable(point, imageFrame, boundaryFrame)) return;
  setEngineViewport(imageFrame);
  const QPointF at =
      m_engine.tool() == Engine::AnnotationTool::select ? point : clampedIntoBoundary(point, boundaryFrame);
  m_engine.pointerMove(pointer(at));
  publish();
}

void AnnotationEditorModel::endInteraction(QPointF point, const QRectF &imageFrame, const QRectF &boundaryFrame) {
  if (m_crop.isCropping() || !isUsable(point, imageFrame, boundaryFrame)) return;
  setEngineViewport(imageFrame);
  const QPointF at =
      m_engine.tool() == Engine::AnnotationTool::select ? point : clampedIntoBoundary(point, boundaryFrame);
  m_engine.pointerUp(pointer(at));
  syncStyleFromSelection();
  publish();
}

std::optional<Engine::AnnoShape> AnnotationEditorModel::hoveredAnnotation(QPointF point, const QRectF &imageFrame,
                                                                          const QRectF &boundaryFrame) {
  if (!isUsable(point, imageFrame, boundaryFrame) || !contains(boundaryFrame, point)) return std::nullopt;
  setEngineViewport(imageFrame);
  return m_engine.hitShape(m_engine.viewport.viewToPage(Engine::Vec(point.x(), point.y())).withZ(1));
}

QRectF AnnotationEditorModel::annotationBounds(const QRectF &imageFrame, const QRectF &boundaryFrame) {
  if (!(imageFrame.width() > 0) || !(imageFrame.height() > 0)) return {0, 0, 1, 1};
  return {(boundaryFrame.left() - imageFrame.left()) / imageFrame.width(),
          (boundaryFrame.top() - imageFrame.top()) / imageFrame.height(), boundaryFrame.width() / imageFrame.width(),
          boundaryFrame.height() / imageFrame.height()};
}

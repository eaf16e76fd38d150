// Crop with its own undo, and the zoom commands of the editor model.

#include "annotation/AnnotationEditorModel.h"

#include <cmath>

// MARK: crop mode

void AnnotationEditorModel::beginCropping() {
  if (m_imageSize.width() == 0 && m_imageSize.height() == 0) return;
  if (m_crop.isCropping()) return;
  m_engine.stopEditingText();
  m_engine.setSelectedIds({});
  fitCanvas();
  m_crop.begin();
  publish();
}

void AnnotationEditorModel::cancelCrop() {
  if (!m_crop.isCropping()) return;
  m_crop.leave();
  publish();
}

void AnnotationEditorModel::setCropAspect(CropAspectRatio aspect) {
  m_crop.setAspect(aspect, m_imageSize);
  publish();
}

void AnnotationEditorModel::resetCrop() {
  m_crop.reset(m_imageSize);
  publish();
}

void AnnotationEditorModel::setCropRect(const QRectF &rect) {
  m_crop.setRect(rect);
  publish();
}

void AnnotationEditorModel::updateCrop(CropHandle handle, QPointF normalizedPoint) {
  if (!m_crop.isCropping()) return;
  m_crop.updateHandle(handle, normalizedPoint, m_imageSize, keyboardModifiers());
  publish();
}

// MARK: applying and its undo

AnnotationCrop::CropSnapshot AnnotationEditorModel::currentCropSnapshot() const {
  return {m_baseImageURL, m_imageSize, m_engine.document().shapes(), m_engine.document().bindings()};
}

void AnnotationEditorModel::restore(const AnnotationCrop::CropSnapshot &snapshot) {
  setBaseImageURL(snapshot.baseImageURL);
  setImageSize(snapshot.imageSize);
  setPreviewImage(snapshot.baseImageURL ? makePreviewImage(*snapshot.baseImageURL) : QImage());
  m_engine.viewport.imageSize = QSizeF(m_imageSize);
  m_engine.replaceDocument(snapshot.shapes, snapshot.bindings);
  resetZoom();
}

void AnnotationEditorModel::showCropStep(const AnnotationCrop::Step &step) {
  if (!step)
    setErrorMessage(step.errorMessage());
  else if (step.value())
    restore(*step.value());
}

void AnnotationEditorModel::applyCrop() {
  if (!m_crop.isCropping()) return;
  const AnnotationCrop::Step step = m_crop.apply(currentCropSnapshot());
  showCropStep(step);
  if (step && step.value()) setErrorMessage(std::nullopt);
  publish();
}

void AnnotationEditorModel::undo() {
  if (m_crop.isCropping()) return;
  if (m_engine.undoStack().canUndo())
    m_engine.undo();
  else
    showCropStep(m_crop.undoCrop(currentCropSnapshot()));
  publish();
}

void AnnotationEditorModel::redo() {
  if (m_crop.isCropping()) return;
  if (m_engine.undoStack().canRedo())
    m_engine.redo();
  else
    showCropStep(m_crop.redoCrop(currentCropSnapshot()));
  publish();
}

// MARK: zoom

void AnnotationEditorModel::setCanvasViewport(const AnnotationCanvasViewport &viewport) {
  m_canvasViewport = viewport;
  Q_EMIT changed(Property::canvasViewport);
}

void AnnotationEditorModel::zoomBy(double factor, QPointF anchor) {
  if (std::isfinite(factor) && factor > 0) m_canvasViewport.zoom(m_canvasViewport.scale * factor, anchor);
  Q_EMIT changed(Property::canvasViewport);
}

void AnnotationEditorModel::zoomIn() {
  m_canvasViewport.zoom(m_canvasViewport.scale * 1.25);
  Q_EMIT changed(Property::canvasViewport);
}

void AnnotationEditorModel::zoomOut() {
  m_canvasViewport.zoom(m_canvasViewport.scale * 0.8);
  Q_EMIT changed(Property::canvasViewport);
}

void AnnotationEditorModel::fitCanvas() {
  m_canvasViewport.fit();
  Q_EMIT changed(Property::canvasViewport);
}

void AnnotationEditorModel::setZoomPercent(int percent) {
  if (!m_canvasViewport.layout) return;
  m_canvasViewport.zoom(percent / (m_canvasViewport.layout->displayScale * 100));
  Q_EMIT changed(Property::canvasViewport);
}

void AnnotationEditorModel::beginCanvasPinch(QPointF point, const AnnotationCanvasViewport &visibleViewport) {
  AnnotationCanvasViewport viewport = visibleViewport;
  viewport.beginPinch(point);
  setCanvasViewport(viewport);
}

void AnnotationEditorModel::endCanvasPinch() {
  if (!m_canvasViewport.pinch) return;
  m_canvasViewport.endPinch();
  Q_EMIT changed(Property::canvasViewport);
}

void AnnotationEditorModel::resetZoom() { setCanvasViewport(AnnotationCanvasViewport()); }

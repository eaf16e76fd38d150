// Crop with its own undo, and the zoom commands of the editor model.

#include "annotation/AnnotationEditorModel.h"
#include "annotation/AnnotationImageCropper.h"
#include "annotation/AnnotationTemporaryFile.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

using Engine::AnnoShape;
using Engine::Vec;

namespace {

bool isFiniteCropPoint(QPointF point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

// A scale within rounding of 1 is 1, so that a crop of an image measured as
// it decodes only moves the shapes.
double exactScale(double scale) { return std::abs(scale - 1) < 1e-9 ? 1 : scale; }

struct CropMapping {
  double ox = 0;
  double oy = 0;
  double sx = 1;
  double sy = 1;
  double sm = 1;

  [[nodiscard]] Vec point(Vec p) const { return {p.x * sx, p.y * sy, p.z}; }

  [[nodiscard]] AnnoShape shape(AnnoShape shape) const {
    shape.x = (shape.x - ox) * sx;
    shape.y = (shape.y - oy) * sy;
    if (auto *geo = shape.as<Engine::GeoProps>()) {
      geo->w *= sx;
      geo->h *= sy;
      geo->strokeWidth *= sm;
      geo->cornerRadius *= sm;
    } else if (auto *draw = shape.as<Engine::DrawProps>()) {
      for (Vec &p : draw->points) p = point(p);
      draw->strokeWidth *= sm;
    } else if (auto *arrow = shape.as<Engine::ArrowProps>()) {
      arrow->start = point(arrow->start).withZ(1);
      arrow->end = point(arrow->end).withZ(1);
      arrow->bend *= sm;
      arrow->strokeWidth *= sm;
    } else if (auto *text = shape.as<Engine::TextProps>()) {
      text->fontSize *= sm;
      text->w *= sx;
    } else if (auto *redaction = shape.as<Engine::RedactionProps>()) {
      redaction->w *= sx;
      redaction->h *= sy;
    } else if (auto *highlight = shape.as<Engine::HighlightProps>()) {
      highlight->w *= sx;
      highlight->h *= sy;
    } else if (auto *numbered = shape.as<Engine::NumberedProps>()) {
      numbered->diameter *= sm;
    }
    return shape;
  }
};

}  // namespace

// MARK: crop mode

void AnnotationEditorModel::beginCropping() {
  if (m_imageSize.width() == 0 && m_imageSize.height() == 0) return;
  if (m_isCropping) return;
  m_engine.stopEditingText();
  m_engine.setSelectedIds({});
  assign(m_cropAspect, CropAspectRatio::freeform, Property::cropAspect);
  assign(m_cropRect, QRectF(0, 0, 1, 1), Property::cropRect);
  fitCanvas();
  assign(m_isCropping, true, Property::isCropping);
}

void AnnotationEditorModel::leaveCropMode() {
  assign(m_isCropping, false, Property::isCropping);
  assign(m_cropRect, QRectF(0, 0, 1, 1), Property::cropRect);
  assign(m_cropAspect, CropAspectRatio::freeform, Property::cropAspect);
}

void AnnotationEditorModel::cancelCrop() {
  if (m_isCropping) leaveCropMode();
}

void AnnotationEditorModel::setCropAspect(CropAspectRatio aspect) {
  assign(m_cropAspect, aspect, Property::cropAspect);
  if (!m_isCropping) return;
  if (const auto ratio = normalizedRatio(aspect, QSizeF(m_imageSize)))
    assign(m_cropRect, CropRectEditor::applyAspect(m_cropRect, *ratio), Property::cropRect);
}

void AnnotationEditorModel::resetCrop() {
  if (!m_isCropping) return;
  const QRectF whole(0, 0, 1, 1);
  const auto ratio = normalizedRatio(m_cropAspect, QSizeF(m_imageSize));
  assign(m_cropRect, ratio ? CropRectEditor::applyAspect(whole, *ratio) : whole, Property::cropRect);
}

void AnnotationEditorModel::setCropRect(const QRectF &rect) {
  if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
      !std::isfinite(rect.height()))
    return;
  assign(m_cropRect, rect, Property::cropRect);
}

QSize AnnotationEditorModel::cropPixelSize() const {
  return {int(std::round(m_cropRect.width() * m_imageSize.width())),
          int(std::round(m_cropRect.height() * m_imageSize.height()))};
}

void AnnotationEditorModel::updateCrop(CropHandle handle, QPointF normalizedPoint) {
  if (!m_isCropping || !isFiniteCropPoint(normalizedPoint)) return;
  const QRectF r = m_cropRect;
  const double width = m_imageSize.width();
  const double height = m_imageSize.height();
  std::optional<double> ratio;
  if (isCorner(handle)) ratio = normalizedRatio(m_cropAspect, QSizeF(m_imageSize));
  const bool keepsRatio = ratio && *ratio > 0;
  const double minW = width > 0 ? std::clamp(kMinimumCropPixels / width, 0.01, 0.5) : 0.05;
  const double minH = height > 0 ? std::clamp(kMinimumCropPixels / height, 0.01, 0.5) : 0.05;
  const QPointF p(std::clamp(normalizedPoint.x(), 0.0, 1.0), std::clamp(normalizedPoint.y(), 0.0, 1.0));
  const Qt::KeyboardModifiers modifiers = keyboardModifiers();
  const bool centred = modifiers.testFlag(Qt::AltModifier) ||
                       (modifiers.testFlag(Qt::ControlModifier) && modifiers.testFlag(Qt::ShiftModifier));
  const bool left = handle == CropHandle::topLeft || handle == CropHandle::bottomLeft || handle == CropHandle::left;
  const bool top = handle == CropHandle::topLeft || handle == CropHandle::topRight || handle == CropHandle::top;

  QRectF next;
  if (centred) {
    const QPointF c = r.center();
    double hw = 0;
    double hh = 0;
    auto fitRatio = [&] {
      if (hw / hh > *ratio)
        hw = hh * *ratio;
      else
        hh = hw / *ratio;
    };
    if (isCorner(handle)) {
      hw = std::abs(p.x() - c.x());
      hh = std::abs(p.y() - c.y());
      if (keepsRatio) fitRatio();
    } else if (handle == CropHandle::left || handle == CropHandle::right) {
      hw = std::abs(p.x() - c.x());
      hh = r.height() / 2;
    } else {
      hw = r.width() / 2;
      hh = std::abs(p.y() - c.y());
    }
    hw = std::min({c.x(), 1 - c.x(), std::max(hw, minW / 2)});
    hh = std::min({c.y(), 1 - c.y(), std::max(hh, minH / 2)});
    if (isCorner(handle) && keepsRatio) fitRatio();
    next = QRectF(c.x() - hw, c.y() - hh, 2 * hw, 2 * hh);
  } else if (!isCorner(handle)) {
    double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    switch (handle) {
      case CropHandle::top:
        minY = std::min(p.y(), maxY - minH);
        break;
      case CropHandle::bottom:
        maxY = std::max(p.y(), minY + minH);
        break;
      case CropHandle::left:
        minX = std::min(p.x(), maxX - minW);
        break;
      default:
        maxX = std::max(p.x(), minX + minW);
        break;
    }
    next = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
  } else {
    const QPointF a(left ? r.right() : r.left(), top ? r.bottom() : r.top());
    QPointF m(left ? std::min(p.x(), a.x() - minW) : std::max(p.x(), a.x() + minW),
              top ? std::min(p.y(), a.y() - minH) : std::max(p.y(), a.y() + minH));
    if (keepsRatio) {
      const double dx = std::abs(m.x() - a.x());
      const double dy = std::abs(m.y() - a.y());
      double w = dx;
      double h = dx / *ratio;
      if (dx / dy > *ratio) {
        w = *ratio * dy;
        h = dy;
      }
      const double roomWidth = left ? a.x() : 1 - a.x();
      const double roomHeight = top ? a.y() : 1 - a.y();
      if (roomWidth < w) {
        w = roomWidth;
        h = roomWidth / *ratio;
      }
      if (roomHeight < h) {
        h = roomHeight;
        w = *ratio * roomHeight;
      }
      m = QPointF(a.x() + (left ? -w : w), a.y() + (top ? -h : h));
    }
    next = QRectF(std::min(a.x(), m.x()), std::min(a.y(), m.y()), std::abs(m.x() - a.x()), std::abs(m.y() - a.y()));
  }
  assign(m_cropRect, next, Property::cropRect);
}

// MARK: applying and its undo

void AnnotationEditorModel::applyCrop() {
  if (!m_isCropping) return;
  const auto leave = qScopeGuard([this] { leaveCropMode(); });
  const QRectF rect = m_cropRect.normalized().intersected(QRectF(0, 0, 1, 1));
  if (!(rect.width() > 0.0001) || !(rect.height() > 0.0001)) return;
  if (rect.x() < 0.0005 && rect.y() < 0.0005 && rect.width() > 0.999 && rect.height() > 0.999) return;

  const auto result = m_baseImageURL ? AnnotationImageCropper::crop(*m_baseImageURL, rect) : std::nullopt;
  if (!result) {
    setErrorMessage(tr("Unable to crop the image."));
    return;
  }
  const auto snapshot = currentCropSnapshot();
  if (!snapshot) {
    QFile::remove(result->url.toLocalFile());
    setErrorMessage(tr("Unable to preserve the image for crop undo."));
    return;
  }

  const double width = m_imageSize.width();
  const double height = m_imageSize.height();
  const QRectF n = result->normalizedRect;
  CropMapping mapping;
  mapping.ox = n.x() * width;
  mapping.oy = n.y() * height;
  mapping.sx = n.width() > 0 ? exactScale(result->pixelSize.width() / (width * n.width())) : 1;
  mapping.sy = n.height() > 0 ? exactScale(result->pixelSize.height() / (height * n.height())) : 1;
  mapping.sm = (mapping.sx + mapping.sy) / 2;
  QList<AnnoShape> shapes;
  for (const AnnoShape &shape : m_engine.document().shapes()) shapes.append(mapping.shape(shape));

  setBaseImageURL(result->url);
  if (!m_ownedCropURLs.contains(result->url)) m_ownedCropURLs.append(result->url);
  setImageSize(result->pixelSize);
  setPreviewImage(makePreviewImage(result->url));
  m_engine.viewport.imageSize = QSizeF(m_imageSize);
  m_engine.replaceDocument(shapes, m_engine.document().bindings());
  m_cropUndoStack.append(*snapshot);
  m_cropRedoStack.clear();
  Q_EMIT changed(Property::cropHistory);
  resetZoom();
  setErrorMessage(std::nullopt);
}

std::optional<QUrl> AnnotationEditorModel::stableCropSnapshotURL(const QUrl &url) {
  if (m_ownedCropURLs.contains(url)) return url;
  const QString suffix = QFileInfo(url.toLocalFile()).suffix();
  const auto copy = AnnotationTemporaryFile::copy(url.toLocalFile(), QStringLiteral("Glimmora_CropSnapshot_"), 8,
                                                  suffix.isEmpty() ? QStringLiteral("png") : suffix);
  if (!copy) return std::nullopt;
  const QUrl copied = QUrl::fromLocalFile(*copy);
  m_ownedCropURLs.append(copied);
  return copied;
}

std::optional<AnnotationEditorModel::CropSnapshot> AnnotationEditorModel::currentCropSnapshot() {
  std::optional<QUrl> url;
  if (m_baseImageURL) {
    url = stableCropSnapshotURL(*m_baseImageURL);
    if (!url) return std::nullopt;
  }
  return CropSnapshot{url, m_imageSize, m_engine.document().shapes(), m_engine.document().bindings()};
}

void AnnotationEditorModel::restore(const CropSnapshot &snapshot) {
  setBaseImageURL(snapshot.baseImageURL);
  setImageSize(snapshot.imageSize);
  setPreviewImage(snapshot.baseImageURL ? makePreviewImage(*snapshot.baseImageURL) : QImage());
  m_engine.viewport.imageSize = QSizeF(m_imageSize);
  m_engine.replaceDocument(snapshot.shapes, snapshot.bindings);
  resetZoom();
}

void AnnotationEditorModel::undo() {
  if (m_isCropping) return;
  if (!m_engine.undoStack().isEmpty())
    m_engine.undo();
  else
    undoCrop();
}

void AnnotationEditorModel::redo() {
  if (m_isCropping) return;
  if (!m_engine.redoStack().isEmpty())
    m_engine.redo();
  else
    redoCrop();
}

void AnnotationEditorModel::undoCrop() {
  if (m_cropUndoStack.isEmpty()) return;
  const CropSnapshot target = m_cropUndoStack.last();
  const auto current = currentCropSnapshot();
  if (!current) {
    setErrorMessage(tr("Unable to preserve the image for crop redo."));
    return;
  }
  m_cropUndoStack.removeLast();
  m_cropRedoStack.append(*current);
  Q_EMIT changed(Property::cropHistory);
  restore(target);
}

void AnnotationEditorModel::redoCrop() {
  if (m_cropRedoStack.isEmpty()) return;
  const CropSnapshot target = m_cropRedoStack.last();
  const auto current = currentCropSnapshot();
  if (!current) {
    setErrorMessage(tr("Unable to preserve the image for crop undo."));
    return;
  }
  m_cropRedoStack.removeLast();
  m_cropUndoStack.append(*current);
  Q_EMIT changed(Property::cropHistory);
  restore(target);
}

void AnnotationEditorModel::removeOwnedCropFiles() {
  if (m_ownedCropURLs.isEmpty()) return;
  for (const QUrl &url : std::as_const(m_ownedCropURLs)) QFile::remove(url.toLocalFile());
  m_ownedCropURLs.clear();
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

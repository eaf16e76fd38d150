// Video crop editing.
#include "RecordingStudioModel.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr double kMinimumCropPixels = 24;

bool isLeft(CropHandle handle) { return handle == CropHandle::topLeft || handle == CropHandle::bottomLeft; }
bool isTop(CropHandle handle) { return handle == CropHandle::topLeft || handle == CropHandle::topRight; }

// Fits (w, h) to the ratio r inside themselves.
void fitAspect(double &w, double &h, double r) {
  if (h > 0 && w / h > r) w = r * h;
  else h = w / r;
}

double roundedHalfAway(double value) { return double(std::llround(value)); }

}  // namespace

QRectF RecordingStudioModel::normalizedCropRect(const QRectF &rect) {
  const QRectF unit(0, 0, 1, 1);
  if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
    return unit;
  const QRectF clipped = rect.normalized().intersected(unit);
  if (clipped.width() > 0.0001 && clipped.height() > 0.0001) return clipped;
  return unit;
}

std::optional<double> RecordingStudioModel::cropAspectRatioValue(CropAspectRatio aspect) const {
  return normalizedRatio(aspect, m_videoSize);
}

void RecordingStudioModel::setVideoCropRect(const QRectF &rect) {
  const QRectF previous = m_videoCropRect;
  assign(m_videoCropRect, rect, &RecordingStudioModel::videoCropRectChanged);
  scheduleProjectSave();
  if (previous != rect) rebuildMotionTimeline();
}

void RecordingStudioModel::setWorkingVideoCropRect(const QRectF &rect) {
  assign(m_workingVideoCropRect, rect, &RecordingStudioModel::workingVideoCropRectChanged);
}

void RecordingStudioModel::setIsCroppingVideo(bool value) {
  assign(m_isCroppingVideo, value, &RecordingStudioModel::isCroppingVideoChanged);
}

void RecordingStudioModel::setVideoCropAspect(CropAspectRatio aspect) {
  assign(m_videoCropAspect, aspect, &RecordingStudioModel::videoCropAspectChanged);
  if (!m_isCroppingVideo) return;
  if (const auto ratio = cropAspectRatioValue(aspect))
    setWorkingVideoCropRect(CropRectEditor::applyAspect(m_workingVideoCropRect, *ratio));
}

QSize RecordingStudioModel::videoCropPixelSize() const {
  const QRectF rect = m_isCroppingVideo ? m_workingVideoCropRect : m_videoCropRect;
  return QSize(int(roundedHalfAway(rect.width() * m_videoSize.width())),
               int(roundedHalfAway(rect.height() * m_videoSize.height())));
}

void RecordingStudioModel::beginVideoCrop() {
  if (m_isCroppingVideo || !(m_videoSize.width() > 0) || !(m_videoSize.height() > 0)) return;
  pause();
  setWorkingVideoCropRect(m_videoCropRect);
  assign(m_videoCropAspect, CropAspectRatio::freeform, &RecordingStudioModel::videoCropAspectChanged);
  setIsCroppingVideo(true);
}

void RecordingStudioModel::cancelVideoCrop() {
  if (!m_isCroppingVideo) return;
  setWorkingVideoCropRect(m_videoCropRect);
  assign(m_videoCropAspect, CropAspectRatio::freeform, &RecordingStudioModel::videoCropAspectChanged);
  setIsCroppingVideo(false);
}

void RecordingStudioModel::resetVideoCrop() {
  if (!m_isCroppingVideo) return;
  const QRectF full(0, 0, 1, 1);
  const auto ratio = cropAspectRatioValue(m_videoCropAspect);
  setWorkingVideoCropRect(ratio ? CropRectEditor::applyAspect(full, *ratio) : full);
}

void RecordingStudioModel::moveVideoCrop(const QRectF &from, QSizeF byNormalized) {
  if (!m_isCroppingVideo) return;
  double x = from.x() + byNormalized.width();
  double y = from.y() + byNormalized.height();
  x = std::min(std::max(x, 0.0), 1 - from.width());
  y = std::min(std::max(y, 0.0), 1 - from.height());
  setWorkingVideoCropRect(QRectF(x, y, from.width(), from.height()));
}

void RecordingStudioModel::updateVideoCrop(CropHandle handle, QPointF toNormalized, bool centred) {
  if (!m_isCroppingVideo) return;
  const QRectF r = m_workingVideoCropRect;
  const QPointF p(std::clamp(toNormalized.x(), 0.0, 1.0), std::clamp(toNormalized.y(), 0.0, 1.0));
  const double mx = m_videoSize.width() <= 1 ? 1.0 : std::min(kMinimumCropPixels / m_videoSize.width(), 1.0);
  const double my = m_videoSize.height() <= 1 ? 1.0 : std::min(kMinimumCropPixels / m_videoSize.height(), 1.0);
  const std::optional<double> ratio = isCorner(handle) ? cropAspectRatioValue(m_videoCropAspect) : std::nullopt;
  const bool aspect = ratio && *ratio > 0;
  QRectF result;
  if (centred) {
    const QPointF c = r.center();
    double hx = 0;
    double hy = 0;
    if (isCorner(handle)) {
      hx = std::abs(p.x() - c.x());
      hy = std::abs(p.y() - c.y());
    } else if (handle == CropHandle::left || handle == CropHandle::right) {
      hx = std::abs(p.x() - c.x());
      hy = r.height() / 2;
    } else {
      hx = r.width() / 2;
      hy = std::abs(p.y() - c.y());
    }
    if (aspect) fitAspect(hx, hy, *ratio);
    hx = std::min({std::max(hx, mx / 2), c.x(), 1 - c.x()});
    hy = std::min({std::max(hy, my / 2), c.y(), 1 - c.y()});
    if (aspect) fitAspect(hx, hy, *ratio);
    result = QRectF(c.x() - hx, c.y() - hy, 2 * hx, 2 * hy);
  } else if (!isCorner(handle)) {
    double minX = r.left(), minY = r.top(), maxX = r.right(), maxY = r.bottom();
    switch (handle) {
    case CropHandle::top: minY = std::min(p.y(), maxY - my); break;
    case CropHandle::bottom: maxY = std::max(p.y(), minY + my); break;
    case CropHandle::left: minX = std::min(p.x(), maxX - mx); break;
    case CropHandle::right: maxX = std::max(p.x(), minX + mx); break;
    default: break;
    }
    result = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
  } else {
    const QPointF a(isLeft(handle) ? r.right() : r.left(), isTop(handle) ? r.bottom() : r.top());
    double x = isLeft(handle) ? std::min(p.x(), a.x() - mx) : std::max(p.x(), a.x() + mx);
    double y = isTop(handle) ? std::min(p.y(), a.y() - my) : std::max(p.y(), a.y() + my);
    if (aspect) {
      double w = std::abs(x - a.x());
      double h = std::abs(y - a.y());
      fitAspect(w, h, *ratio);
      const double roomX = isLeft(handle) ? a.x() : 1 - a.x();
      const double roomY = isTop(handle) ? a.y() : 1 - a.y();
      if (roomX < w) {
        w = roomX;
        h = roomX / *ratio;
      }
      if (roomY < h) {
        h = roomY;
        w = *ratio * roomY;
      }
      x = isLeft(handle) ? a.x() - w : a.x() + w;
      y = isTop(handle) ? a.y() - h : a.y() + h;
    }
    result = QRectF(std::min(a.x(), x), std::min(a.y(), y), std::abs(x - a.x()), std::abs(y - a.y()));
  }
  if (result != m_workingVideoCropRect) setWorkingVideoCropRect(result);
}

void RecordingStudioModel::applyVideoCrop() {
  if (!m_isCroppingVideo) return;
  const QRectF normalized = normalizedCropRect(m_workingVideoCropRect);
  setIsCroppingVideo(false);
  assign(m_videoCropAspect, CropAspectRatio::freeform, &RecordingStudioModel::videoCropAspectChanged);
  setWorkingVideoCropRect(normalized);
  commitVideoCrop(normalized, QCoreApplication::translate("Studio", "Crop Video"));
}

void RecordingStudioModel::commitVideoCrop(const QRectF &rect, const QString &actionName) {
  const QRectF normalized = normalizedCropRect(rect);
  if (normalized == m_videoCropRect) return;
  const QRectF previous = m_videoCropRect;
  registerUndo(actionName, [previous, actionName](RecordingStudioModel &model) { model.commitVideoCrop(previous, actionName); });
  setVideoCropRect(normalized);
}

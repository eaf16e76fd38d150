#include "AnnotationCrop.h"

#include "Engine/Overloaded.h"
#include "annotation/AnnotationImageCropper.h"
#include "annotation/AnnotationLog.h"
#include "annotation/AnnotationTemporaryFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

using Engine::AnnoShape;
using Engine::OneOf;
using Engine::Vec;

namespace {

const QRectF kWholeImage(0, 0, 1, 1);

bool isFiniteCropRect(const QRectF &rect) {
  return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
         std::isfinite(rect.height());
}

// A scale within rounding of 1 is 1, so that a crop of an image measured as
// it decodes only moves the shapes.
double exactScale(double scale) { return std::abs(scale - 1) < 1e-9 ? 1 : scale; }

// Where the shapes go when the image is cut: moved by the offset of the cut,
// scaled by how the cut's pixels relate to the old image's.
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
    std::visit(Engine::Overloaded{
                   [&](Engine::GeoProps &geo) {
                     geo.w *= sx;
                     geo.h *= sy;
                     geo.strokeWidth *= sm;
                     geo.cornerRadius *= sm;
                   },
                   [&](Engine::DrawProps &draw) {
                     for (Vec &p : draw.points) p = point(p);
                     draw.strokeWidth *= sm;
                   },
                   [&](Engine::ArrowProps &arrow) {
                     arrow.start = point(arrow.start).withZ(1);
                     arrow.end = point(arrow.end).withZ(1);
                     arrow.bend *= sm;
                     arrow.strokeWidth *= sm;
                   },
                   [&](Engine::TextProps &text) {
                     text.fontSize *= sm;
                     text.w *= sx;
                   },
                   [&](OneOf<Engine::RedactionProps, Engine::HighlightProps> auto &box) {
                     box.w *= sx;
                     box.h *= sy;
                   },
                   [&](Engine::NumberedProps &numbered) { numbered.diameter *= sm; },
               },
               shape.kind);
    return shape;
  }
};

}  // namespace

QSize AnnotationCrop::pixelSize(QSize imageSize) const {
  return {int(std::round(m_rect.width() * imageSize.width())), int(std::round(m_rect.height() * imageSize.height()))};
}

void AnnotationCrop::begin() {
  m_aspect = CropAspectRatio::freeform;
  m_rect = kWholeImage;
  m_isCropping = true;
}

void AnnotationCrop::leave() {
  m_isCropping = false;
  m_rect = kWholeImage;
  m_aspect = CropAspectRatio::freeform;
}

void AnnotationCrop::setAspect(CropAspectRatio aspect, QSize imageSize) {
  m_aspect = aspect;
  if (!m_isCropping) return;
  if (const auto ratio = normalizedRatio(aspect, QSizeF(imageSize)))
    m_rect = CropRectEditor::applyAspect(m_rect, *ratio);
}

void AnnotationCrop::reset(QSize imageSize) {
  if (!m_isCropping) return;
  const auto ratio = normalizedRatio(m_aspect, QSizeF(imageSize));
  m_rect = ratio ? CropRectEditor::applyAspect(kWholeImage, *ratio) : kWholeImage;
}

void AnnotationCrop::setRect(const QRectF &rect) {
  if (isFiniteCropRect(rect)) m_rect = rect;
}

void AnnotationCrop::updateHandle(CropHandle handle, QPointF normalizedPoint, QSize imageSize,
                                  Qt::KeyboardModifiers modifiers) {
  if (!m_isCropping || !std::isfinite(normalizedPoint.x()) || !std::isfinite(normalizedPoint.y())) return;
  const QRectF r = m_rect;
  const double width = imageSize.width();
  const double height = imageSize.height();
  std::optional<double> ratio;
  if (isCorner(handle)) ratio = normalizedRatio(m_aspect, QSizeF(imageSize));
  const bool keepsRatio = ratio && *ratio > 0;
  const double minW = width > 0 ? std::clamp(kMinimumCropPixels / width, 0.01, 0.5) : 0.05;
  const double minH = height > 0 ? std::clamp(kMinimumCropPixels / height, 0.01, 0.5) : 0.05;
  const QPointF p(std::clamp(normalizedPoint.x(), 0.0, 1.0), std::clamp(normalizedPoint.y(), 0.0, 1.0));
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
      case CropHandle::right:
        maxX = std::max(p.x(), minX + minW);
        break;
      case CropHandle::topLeft:
      case CropHandle::topRight:
      case CropHandle::bottomLeft:
      case CropHandle::bottomRight:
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
  m_rect = next;
}

AnnotationCrop::Step AnnotationCrop::apply(const CropSnapshot &current) {
  if (!m_isCropping) return std::optional<CropSnapshot>();
  const QRectF rect = m_rect.normalized().intersected(kWholeImage);
  leave();
  if (!(rect.width() > 0.0001) || !(rect.height() > 0.0001)) return std::optional<CropSnapshot>();
  if (rect.x() < 0.0005 && rect.y() < 0.0005 && rect.width() > 0.999 && rect.height() > 0.999)
    return std::optional<CropSnapshot>();

  const QString unableToCrop = QCoreApplication::translate("AnnotationEditorModel", "Unable to crop the image.");
  if (!current.baseImageURL) return Failure(unableToCrop);
  const auto cropped = AnnotationImageCropper::crop(*current.baseImageURL, rect);
  if (!cropped) {
    logLine(lcAnnotation, QStringLiteral("The crop failed: %1").arg(cropped.errorMessage()));
    return Failure(unableToCrop, cropped.errorMessage());
  }
  const auto before = stableCropSnapshot(current);
  if (!before) {
    QFile::remove(cropped->url.toLocalFile());
    logLine(lcAnnotation, QStringLiteral("The image before the crop was not kept: %1").arg(before.errorMessage()));
    return Failure(QCoreApplication::translate("AnnotationEditorModel", "Unable to preserve the image for crop undo."),
                   before.errorMessage());
  }

  const double width = current.imageSize.width();
  const double height = current.imageSize.height();
  const QRectF n = cropped->normalizedRect;
  CropMapping mapping;
  mapping.ox = n.x() * width;
  mapping.oy = n.y() * height;
  mapping.sx = n.width() > 0 ? exactScale(cropped->pixelSize.width() / (width * n.width())) : 1;
  mapping.sy = n.height() > 0 ? exactScale(cropped->pixelSize.height() / (height * n.height())) : 1;
  mapping.sm = (mapping.sx + mapping.sy) / 2;
  CropSnapshot after{cropped->url, cropped->pixelSize, {}, current.bindings};
  after.shapes.reserve(current.shapes.size());
  for (const AnnoShape &shape : current.shapes) after.shapes.append(mapping.shape(shape));

  if (!m_ownedCropURLs.contains(cropped->url)) m_ownedCropURLs.append(cropped->url);
  // Recorded outside a step's run, so the redo side empties.
  recordReturnTo(before.value());
  m_history.setActionName(QCoreApplication::translate("AnnotationEditorModel", "Crop"));
  ++m_historyRevision;
  return std::optional<CropSnapshot>(std::move(after));
}

void AnnotationCrop::recordReturnTo(CropSnapshot target) {
  m_history.registerUndo([this, target = std::move(target)] {
    recordReturnTo(*std::exchange(m_leaving, std::nullopt));
    m_reached = target;
  });
}

AnnotationCrop::Step AnnotationCrop::takeStep(Direction direction, const CropSnapshot &current, const QString &failure) {
  if (direction == Direction::undo ? !m_history.canUndo() : !m_history.canRedo()) return std::optional<CropSnapshot>();
  // Kept before the step is taken off, so that a failure leaves the history whole.
  auto kept = stableCropSnapshot(current);
  if (!kept) return Failure(failure, kept.errorMessage());
  m_leaving = std::move(kept.value());
  if (direction == Direction::undo)
    m_history.undo();
  else
    m_history.redo();
  ++m_historyRevision;
  return std::optional<CropSnapshot>(std::exchange(m_reached, std::nullopt));
}

AnnotationCrop::Step AnnotationCrop::undoCrop(const CropSnapshot &current) {
  return takeStep(Direction::undo, current,
                  QCoreApplication::translate("AnnotationEditorModel", "Unable to preserve the image for crop redo."));
}

AnnotationCrop::Step AnnotationCrop::redoCrop(const CropSnapshot &current) {
  return takeStep(Direction::redo, current,
                  QCoreApplication::translate("AnnotationEditorModel", "Unable to preserve the image for crop undo."));
}

void AnnotationCrop::clearHistory() {
  if (!m_history.canUndo() && !m_history.canRedo()) return;
  m_history.removeAllActions();
  ++m_historyRevision;
}

Result<QUrl> AnnotationCrop::stableCropSnapshotURL(const QUrl &url) {
  if (m_ownedCropURLs.contains(url)) return url;
  const QString suffix = QFileInfo(url.toLocalFile()).suffix();
  const auto copy = AnnotationTemporaryFile::copy(url.toLocalFile(), QStringLiteral("Glimmora_CropSnapshot_"), 8,
                                                  suffix.isEmpty() ? QStringLiteral("png") : suffix);
  if (!copy) return copy.error();
  const QUrl copied = QUrl::fromLocalFile(copy.value());
  m_ownedCropURLs.append(copied);
  return copied;
}

Result<AnnotationCrop::CropSnapshot> AnnotationCrop::stableCropSnapshot(const CropSnapshot &current) {
  CropSnapshot stable = current;
  if (current.baseImageURL) {
    const auto url = stableCropSnapshotURL(*current.baseImageURL);
    if (!url) return url.error();
    stable.baseImageURL = url.value();
  }
  return stable;
}

void AnnotationCrop::removeOwnedCropFiles() {
  for (const QUrl &url : std::as_const(m_ownedCropURLs)) QFile::remove(url.toLocalFile());
  m_ownedCropURLs.clear();
}

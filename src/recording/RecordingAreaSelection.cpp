#include "RecordingAreaSelection.h"

#include <algorithm>
#include <cmath>

namespace RecordingAreaSelection {

QRectF spanned(QPointF start, QPointF current, const QRectF &bounds) {
  const auto clampPoint = [&bounds](QPointF p) {
    return QPointF(std::clamp(p.x(), bounds.left(), bounds.right()), std::clamp(p.y(), bounds.top(), bounds.bottom()));
  };
  return QRectF(clampPoint(start), clampPoint(current)).normalized();
}

std::optional<QRectF> selection(QPointF start, QPointF current, const QRectF &bounds) {
  const QRectF rect = spanned(start, current, bounds);
  if (rect.width() < kMinimumSide || rect.height() < kMinimumSide) return std::nullopt;
  return rect;
}

QString badgeText(const QSizeF &selection, const QSizeF &pixelScale) {
  const auto pixels = [](double value) { return QString::number(qint64(std::round(value))); };
  return pixels(selection.width() * pixelScale.width()) + QStringLiteral(" x ") +
         pixels(selection.height() * pixelScale.height());
}

QPointF badgeOrigin(const QRectF &selection, const QSizeF &badge, const QRectF &bounds) {
  const QRectF below(QPointF(selection.left(), selection.bottom() + kBadgeMargin), badge);
  if (bounds.contains(below)) return below.topLeft();
  const double x = std::min(std::max(selection.left(), bounds.left() + kBadgeMargin),
                            bounds.right() - badge.width() - kBadgeMargin);
  const double y = std::min(std::max(selection.top() - kBadgeMargin - badge.height(), bounds.top() + kBadgeMargin),
                            bounds.bottom() - badge.height() - kBadgeMargin);
  return {x, y};
}

}  // namespace RecordingAreaSelection

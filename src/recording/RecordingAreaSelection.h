#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The geometry of dragging out an area to record, in the selection view's
// coordinates (points, origin at its top-left corner, y growing downward).
namespace RecordingAreaSelection {

inline constexpr double kMinimumSide = 16;
inline constexpr double kBadgeMargin = 8;

// The rectangle spanned by the two points, clamped to the view first; nothing
// when it is smaller than 16 points either way.
[[nodiscard]] std::optional<QRectF> selection(QPointF start, QPointF current, const QRectF &bounds);
// The spanned rectangle as drawn while dragging (clamped, never refused).
[[nodiscard]] QRectF spanned(QPointF start, QPointF current, const QRectF &bounds);
// "1280 x 720": the selection's size in pixels, halves rounded away from zero.
[[nodiscard]] QString badgeText(const QSizeF &selection, const QSizeF &pixelScale);
// Where the size badge goes: under the selection when it fits inside the
// view, else above it, kept 8 points inside the view.
[[nodiscard]] QPointF badgeOrigin(const QRectF &selection, const QSizeF &badge, const QRectF &bounds);

}  // namespace RecordingAreaSelection

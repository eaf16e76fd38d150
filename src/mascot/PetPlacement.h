#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the mascot's window stands, in screen coordinates with y growing
// downwards. "Visible" frames leave out panels and docks; fractions of a
// visible frame are measured from its left and its top.
namespace PetPlacement {

// Docked on the right edge of a screen: the window's centre at `dockY` of the
// visible height, kept 8 inside its top and bottom; 58 % of the window shows
// at rest, the whole window 18 from the edge when popped out.
[[nodiscard]] QPointF dockedOrigin(const QRectF &screenFrame, const QRectF &visible, QSizeF stage, double dockY,
                                   bool popped);

// Free: `fx` and `fy` place the window's left and top edges; kept inside the
// visible frame, the feet allowed 10 % of the height below its bottom. A
// negative fraction (never placed) puts it in the lower right corner, 26 from
// the right and the feet 4 % of the height below the bottom.
[[nodiscard]] QPointF freeOrigin(const QRectF &visible, QSizeF stage, double fx, double fy);

// The zone beside a docked mascot where a resting pointer opens the panel:
// from the popped-out window's left edge to past the screen's right edge.
[[nodiscard]] QRectF edgeZone(const QRectF &screenFrame, const QRectF &visible, QSizeF stage, double dockY);

// One drag step: the grabbed origin moved by `delta`, kept right of every
// screen's left edge, at most half past the right edge of the right-most
// screen, its top inside and its feet at most 10 % below the visible frame
// of the screen under the pointer.
[[nodiscard]] QPointF dragStep(QPointF grabOrigin, QPointF delta, const QRectF &allScreens, const QRectF &edgeScreen,
                               const QRectF &pointerVisible, QSizeF stage);

// The tilt while dragging, from the horizontal speed in points per 16 ms
// (amplified): 14° against the motion at most. Positive turns counter-clockwise.
[[nodiscard]] double dragTiltDegrees(double speed);

// Whether a drag released with the window `frame` docks: the side tab is on
// and the window's centre is within 90 of the right-most screen's right edge.
[[nodiscard]] bool releasesDocked(const QRectF &frame, const QRectF &edgeScreen, bool sideTabOn);
// The stored docked height: the window's centre as a fraction of the visible
// height, 0.05 to 0.9.
[[nodiscard]] double dockFraction(const QRectF &frame, const QRectF &visible);
// The stored free place: the window's left and top edges as fractions of the
// visible frame, not clamped.
[[nodiscard]] QPointF freeFractions(const QRectF &frame, const QRectF &visible);

}  // namespace PetPlacement

#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The mascot frame the balloon and the chip follow. Screen coordinates, y
// growing downwards.
struct PoboPlacement {
  QRectF petFrame;      // the pet window
  double pictureTop = 0;  // screen y of the top edge of the mascot's picture
  QRectF visibleFrame;  // the usable area of the pet's screen

  bool operator==(const PoboPlacement &) const = default;
};

// Where the mascot's overlays stand. Every rule takes the size of the overlay
// window, which carries a transparent margin around what is drawn (18 for the
// balloon, 12 for the chip, 24 for the pill).
namespace PoboOverlayLayout {

inline constexpr double kBalloonMargin = 18;
inline constexpr double kChipMargin = 12;
inline constexpr double kChipHeight = 30;
inline constexpr double kPillHeight = 104;

struct BalloonPosition {
  QPointF windowOrigin;
  bool below = false;  // hangs below the mascot with the tail on top
  double tailX = 0;    // the tail tip from the balloon's left edge

  bool operator==(const BalloonPosition &) const = default;
};

// Centred over the mascot, 6 inside the visible frame, its bottom 4 above the
// picture; below the mascot when it would leave the top of the visible frame.
// The tail points at the mascot's centre, at least 20 from either end.
[[nodiscard]] BalloonPosition balloon(const PoboPlacement &placement, QSizeF windowSize);

// Beside the mascot's feet, on the side towards the middle of its screen,
// held 4 inside the visible frame.
[[nodiscard]] QPointF chip(const PoboPlacement &placement, QSizeF windowSize);

// Centred at the bottom of the visible frame, the window 8 above its bottom.
[[nodiscard]] QPointF pill(const QRectF &visibleFrame, double windowWidth);

}  // namespace PoboOverlayLayout

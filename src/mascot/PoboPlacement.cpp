#include "PoboPlacement.h"

#include <algorithm>

namespace PoboOverlayLayout {

namespace {
double heldInside(double x, double width, const QRectF &visible, double inset) {
  return std::min(std::max(x, visible.left() + inset), std::max(visible.left() + inset, visible.right() - width - inset));
}
}  // namespace

BalloonPosition balloon(const PoboPlacement &placement, QSizeF windowSize) {
  const QRectF &pet = placement.petFrame;
  const QRectF &visible = placement.visibleFrame;
  const double width = windowSize.width() - 2 * kBalloonMargin;
  const double height = windowSize.height() - 2 * kBalloonMargin;
  const double x = heldInside(pet.center().x() - width / 2, width, visible, 6);
  double top = placement.pictureTop - 4 - height;
  bool below = false;
  if (top < visible.top() + 6) {
    top = pet.bottom() - 8;
    below = true;
  }
  const double tailX = std::min(std::max(width - 20, 20.0), std::max(20.0, pet.center().x() - x));
  return {QPointF(x - kBalloonMargin, top - kBalloonMargin), below, tailX};
}

QPointF chip(const PoboPlacement &placement, QSizeF windowSize) {
  const QRectF &pet = placement.petFrame;
  const QRectF &visible = placement.visibleFrame;
  const double width = windowSize.width() - 2 * kChipMargin;
  double x = pet.center().x() > visible.center().x() ? pet.left() + 0.22 * pet.width() - width
                                                     : pet.left() + 0.78 * pet.width();
  x = heldInside(x, width, visible, 4);
  // The chip's bottom 2 above the window's bottom edge, kept 4 inside the
  // bottom of the visible frame and 4 below its top.
  double bottom = std::min(pet.bottom() - 2, visible.bottom() - 4);
  bottom = std::max(bottom, std::min(visible.bottom() - 4, visible.top() + 4 + kChipHeight));
  return {x - kChipMargin, bottom - kChipHeight - kChipMargin};
}

QPointF pill(const QRectF &visibleFrame, double windowWidth) {
  return {visibleFrame.center().x() - windowWidth / 2, visibleFrame.bottom() - 8 - kPillHeight};
}

}  // namespace PoboOverlayLayout

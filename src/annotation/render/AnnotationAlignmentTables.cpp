#include "AnnotationAlignmentTables.h"

#include <array>

AlignmentPlacement alignmentPlacement(AnnotationBackgroundAlignment alignment) {
  const auto index = std::size_t(alignment);
  const double horizontal = double(index % 3) / 2;
  const double vertical = double(index / 3) / 2;
  // A corner is square as soon as the card is flush with one of the two
  // canvas edges that meet there: flush left squares both left corners.
  AlignmentPlacement placement{horizontal, vertical};
  const bool flushLeft = horizontal == 0, flushRight = horizontal == 1;
  const bool flushTop = vertical == 0, flushBottom = vertical == 1;
  placement.roundTopLeft = !flushLeft && !flushTop;
  placement.roundTopRight = !flushRight && !flushTop;
  placement.roundBottomLeft = !flushLeft && !flushBottom;
  placement.roundBottomRight = !flushRight && !flushBottom;
  return placement;
}

PerCornerRadii maskedRadii(AnnotationBackgroundAlignment alignment, double radius) {
  const AlignmentPlacement placement = alignmentPlacement(alignment);
  return {placement.roundTopLeft ? radius : 0, placement.roundTopRight ? radius : 0,
          placement.roundBottomLeft ? radius : 0, placement.roundBottomRight ? radius : 0};
}

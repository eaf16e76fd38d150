#pragma once

#include "annotation/AnnotationBackgroundSettings.h"
#include "platform/PerCornerRadii.h"

// Where a card sits in the slack of its canvas for an alignment (0 = flush
// with the left or top edge, 1 = flush with the right or bottom edge), and
// which of its corners stay rounded (those not flush with a canvas edge).
struct AlignmentPlacement {
  double horizontal = 0.5;
  double vertical = 0.5;
  bool roundTopLeft = true;
  bool roundTopRight = true;
  bool roundBottomLeft = true;
  bool roundBottomRight = true;
};

[[nodiscard]] AlignmentPlacement alignmentPlacement(AnnotationBackgroundAlignment alignment);
// `radius` on the corners the alignment keeps rounded, 0 on the others.
[[nodiscard]] PerCornerRadii maskedRadii(AnnotationBackgroundAlignment alignment, double radius);

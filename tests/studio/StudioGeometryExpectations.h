#pragma once

#include <gtest/gtest.h>

#include <QRectF>

#include <cmath>

// Rectangles that agree on every edge within `eps`, with both printed when not.
inline testing::AssertionResult studioRectsNear(const char *, const char *, const char *, QRectF a, QRectF b,
                                                double eps) {
  if (std::abs(a.x() - b.x()) <= eps && std::abs(a.y() - b.y()) <= eps && std::abs(a.width() - b.width()) <= eps &&
      std::abs(a.height() - b.height()) <= eps)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ", " << a.width() << " x " << a.height()
                                     << ") vs (" << b.x() << ", " << b.y() << ", " << b.width() << " x " << b.height()
                                     << ")";
}

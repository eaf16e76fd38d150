#pragma once

#include <QPointF>
#include <QRectF>

#include <gtest/gtest.h>

#include <cmath>

// Geometry comparisons within a tolerance that print both sides.
inline testing::AssertionResult annotationRectNear(const char *actualText, const char *expectedText, const char *,
                                                   const QRectF &actual, const QRectF &expected, double epsilon) {
  const bool close = std::abs(actual.x() - expected.x()) <= epsilon && std::abs(actual.y() - expected.y()) <= epsilon &&
                     std::abs(actual.width() - expected.width()) <= epsilon &&
                     std::abs(actual.height() - expected.height()) <= epsilon;
  if (close) return testing::AssertionSuccess();
  return testing::AssertionFailure() << actualText << " is (" << actual.x() << ", " << actual.y() << ", "
                                     << actual.width() << " x " << actual.height() << "), " << expectedText << " is ("
                                     << expected.x() << ", " << expected.y() << ", " << expected.width() << " x "
                                     << expected.height() << ")";
}

inline testing::AssertionResult annotationPointNear(const char *actualText, const char *expectedText, const char *,
                                                    QPointF actual, QPointF expected, double epsilon) {
  if (std::abs(actual.x() - expected.x()) <= epsilon && std::abs(actual.y() - expected.y()) <= epsilon)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << actualText << " is (" << actual.x() << ", " << actual.y() << "), "
                                     << expectedText << " is (" << expected.x() << ", " << expected.y() << ")";
}

#define EXPECT_ANNOTATION_RECT_NEAR(a, b, eps) EXPECT_PRED_FORMAT3(annotationRectNear, a, b, eps)
#define EXPECT_ANNOTATION_POINT_NEAR(a, b, eps) EXPECT_PRED_FORMAT3(annotationPointNear, a, b, eps)

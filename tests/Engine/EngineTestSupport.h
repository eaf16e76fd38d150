#pragma once

#include "Engine/AnnoDocument.h"
#include "Engine/Box.h"
#include "Engine/Vec.h"
#include "support/TestEnvironment.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace Engine {
inline void PrintTo(const Vec &v, std::ostream *out) { *out << "(" << v.x << ", " << v.y << ", z " << v.z << ")"; }
inline void PrintTo(const Box &b, std::ostream *out) {
  *out << "Box(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
}
}  // namespace Engine


namespace enginetest {

inline testing::AssertionResult VecNear(const char *ae, const char *be, const char *, Engine::Vec a, Engine::Vec b,
                                        double eps) {
  if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps) return testing::AssertionSuccess();
  return testing::AssertionFailure() << ae << " = (" << a.x << ", " << a.y << ") but " << be << " = (" << b.x << ", "
                                     << b.y << "), tolerance " << eps;
}

inline testing::AssertionResult BoxNear(const char *ae, const char *be, const char *, Engine::Box a, Engine::Box b,
                                        double eps) {
  if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.w - b.w) <= eps &&
      std::abs(a.h - b.h) <= eps)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << ae << " = (" << a.x << ", " << a.y << ", " << a.w << ", " << a.h << ") but "
                                     << be << " = (" << b.x << ", " << b.y << ", " << b.w << ", " << b.h
                                     << "), tolerance " << eps;
}

// The document's index and caches are in step with its shapes.
inline testing::AssertionResult Consistent(const Engine::AnnoDocument &document) {
  const Result<void> check = document.checkConsistency();
  if (check) return testing::AssertionSuccess();
  return testing::AssertionFailure() << check.errorMessage().toStdString();
}

}  // namespace enginetest

#define EXPECT_CONSISTENT(document) EXPECT_TRUE(enginetest::Consistent(document))
#define EXPECT_VEC_NEAR(a, b, eps) EXPECT_PRED_FORMAT3(enginetest::VecNear, a, b, eps)
#define EXPECT_BOX_NEAR(a, b, eps) EXPECT_PRED_FORMAT3(enginetest::BoxNear, a, b, eps)

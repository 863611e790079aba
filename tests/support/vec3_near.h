#pragma once
// Host vectors compared component by component within a tolerance.
#include <gtest/gtest.h>

#include "host/math3d.h"

namespace testing_support {

inline void expectVec(const host::Vec3& a, const host::Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace testing_support

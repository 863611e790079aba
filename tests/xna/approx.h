/*
 * Compares maths values component by component within an absolute tolerance and returns a gtest
 * result that explains a mismatch. The overloads copy their value into float arrays and hand these
 * to one shared loop, so vectors, quaternions and matrices follow the same rule. A quaternion and
 * its negation therefore count as different here, although they describe the same rotation.
 */
#pragma once
// Component-wise closeness checks for the maths tests.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>

#include "xna/matrix.h"
#include "xna/quaternion.h"
#include "xna/vector2.h"
#include "xna/vector3.h"
#include "xna/vector4.h"

namespace xna_test {

// The tolerance is absolute and does not grow with the values, so tests with larger coordinates or
// longer calculations pass a wider one such as 1e-4f.
constexpr float kEps = 1e-5f;

inline ::testing::AssertionResult near(const float* got, const float* want, int n, float eps) {
  for (int i = 0; i < n; ++i) {
    // Written as a negated <= so that NaN fails: a comparison with NaN is false, and the negation
    // turns that into a mismatch. A plain > would let NaN pass.
    if (!(std::fabs(got[i] - want[i]) <= eps)) {
      std::ostringstream s;
      s << "component " << i << ": got (";
      for (int j = 0; j < n; ++j) s << (j ? ", " : "") << got[j];
      s << ") want (";
      for (int j = 0; j < n; ++j) s << (j ? ", " : "") << want[j];
      s << ")";
      return ::testing::AssertionFailure() << s.str();
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(xna::Vector2 g, xna::Vector2 w, float eps = kEps) {
  float a[] = {g.X, g.Y}, b[] = {w.X, w.Y};
  return near(a, b, 2, eps);
}
inline ::testing::AssertionResult Near(xna::Vector3 g, xna::Vector3 w, float eps = kEps) {
  float a[] = {g.X, g.Y, g.Z}, b[] = {w.X, w.Y, w.Z};
  return near(a, b, 3, eps);
}
inline ::testing::AssertionResult Near(xna::Vector4 g, xna::Vector4 w, float eps = kEps) {
  float a[] = {g.X, g.Y, g.Z, g.W}, b[] = {w.X, w.Y, w.Z, w.W};
  return near(a, b, 4, eps);
}
inline ::testing::AssertionResult Near(const xna::Quaternion& g, const xna::Quaternion& w, float eps = kEps) {
  float a[] = {g.X, g.Y, g.Z, g.W}, b[] = {w.X, w.Y, w.Z, w.W};
  return near(a, b, 4, eps);
}
// Elements are laid out row by row, so a reported component i is row i / 4, column i % 4, both
// from zero: component 7 is M24. The temporary arrays live until the end of the return expression,
// which keeps the data() pointers valid during the call.
inline ::testing::AssertionResult Near(const xna::Matrix& g, const xna::Matrix& w, float eps = kEps) {
  auto rows = [](const xna::Matrix& m) {
    return std::array<float, 16>{m.M11, m.M12, m.M13, m.M14, m.M21, m.M22, m.M23, m.M24,
                                 m.M31, m.M32, m.M33, m.M34, m.M41, m.M42, m.M43, m.M44};
  };
  return near(rows(g).data(), rows(w).data(), 16, eps);
}

}  // namespace xna_test

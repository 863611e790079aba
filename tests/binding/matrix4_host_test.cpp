// The binding's matrices reach the host's column-major, column-vector matrices without
// reordering: the same 16 floats, the same products.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "binding/matrix4.h"
#include "binding/vector3.h"
#include "host/math3d.h"

namespace {

using VantorMath::Matrix4;

host::Mat4 asHost(const Matrix4& m) {
  host::Mat4 h;
  std::memcpy(h.m, m.elements().data(), sizeof h.m);
  return h;
}

TEST(Matrix4Host, TheSameFloatsReadAsTheSameMatrix) {
  Matrix4 a = Matrix4::translate(1, 2, 3) * Matrix4::rotateY(0.6f);
  Matrix4 b = Matrix4::rotateX(-0.3f) * Matrix4::translate(-4, 0, 5);
  // The host's product of A and B is the binding's a * b.
  host::Mat4 hostProduct = asHost(a) * asHost(b);
  Matrix4 product = a * b;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(hostProduct.m[i], product.elements()[i], 1e-5f) << "element " << i;
  // Binding element mRC is the host's row C, column R: the translation is the host's last column.
  host::Mat4 t = asHost(Matrix4::translate(1, 2, 3));
  EXPECT_EQ(t.at(0, 3), 1.0f);
  EXPECT_EQ(t.at(1, 3), 2.0f);
  EXPECT_EQ(t.at(2, 3), 3.0f);
  // Both transform a point alike.
  host::Vec3 p = asHost(a).transformPoint({1, 1, 1});
  VantorMath::Vector4 q = a * VantorMath::Vector3(1, 1, 1);
  EXPECT_NEAR(p.x, q.x, 1e-5f);
  EXPECT_NEAR(p.y, q.y, 1e-5f);
  EXPECT_NEAR(p.z, q.z, 1e-5f);
}

TEST(Matrix4Host, HostVectorKeepsTheComponents) {
  host::Vec3 v = VantorMath::Vector3(-1, 2, 3).getHostVector3();
  EXPECT_EQ(v, (host::Vec3{-1, 2, 3}));
}

}  // namespace

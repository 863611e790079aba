#include <gtest/gtest.h>

#include "host/math3d.h"
#include "host/mesh.h"
#include "support/vec3_near.h"

namespace {

using testing_support::expectVec;

TEST(Math3D, EulerAppliesZThenXThenY) {
  // (1, 0, 0) turned 90 about z gives (0, 1, 0); then 90 about x gives (0, 0, 1); then 90
  // about y gives (1, 0, 0).
  expectVec(host::Quat::euler(0, 0, 90).rotate({1, 0, 0}), {0, 1, 0});
  expectVec(host::Quat::euler(90, 0, 90).rotate({1, 0, 0}), {0, 0, 1});
  expectVec(host::Quat::euler(90, 90, 90).rotate({1, 0, 0}), {1, 0, 0});
  // +z turned 90 about y points along +x (left-handed, clockwise seen from above).
  expectVec(host::Quat::euler(0, 90, 0).rotate({0, 0, 1}), {1, 0, 0});
  struct Case {
    float x, y, z;
  };
  for (Case c : {Case{10, 20, 30}, Case{350, 100, 5}, Case{45, 0, 270}}) {
    host::Vec3 e = host::Quat::euler(c.x, c.y, c.z).eulerAngles();
    EXPECT_NEAR(e.x, c.x, 1e-3f);
    EXPECT_NEAR(e.y, c.y, 1e-3f);
    EXPECT_NEAR(e.z, c.z, 1e-3f);
  }
}

TEST(Math3D, LookRotationPointsZAlongForwardAndKeepsUp) {
  host::Quat q = host::Quat::lookRotation({1, 0, 0}, {0, 1, 0});
  expectVec(q.rotate({0, 0, 1}), {1, 0, 0});
  expectVec(q.rotate({0, 1, 0}), {0, 1, 0});
  host::Quat d = host::Quat::lookRotation({0, -1, 1}, {0, 1, 0});
  expectVec(d.rotate({0, 1, 0}), {0, 0.7071068f, 0.7071068f});
}

TEST(Math3D, InverseUndoesTrs) {
  host::Mat4 m = host::Mat4::trs({1, 2, 3}, host::Quat::euler(10, 20, 30), {2, 3, 4});
  host::Mat4 i = m * m.inverse();
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(i.m[k], host::Mat4::identity().m[k], 1e-5f);
  // A singular matrix has no inverse: all zero.
  EXPECT_EQ(host::Mat4::scale({0, 1, 1}).inverse().m[0], 0.0f);
}

TEST(Mesh, TrianglesOutsideTheVerticesAreRefused) {
  host::Mesh m;
  m.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  EXPECT_FALSE(m.setTriangles({0, 1, 3}));
  EXPECT_TRUE(m.triangles().empty());
  EXPECT_FALSE(m.setTriangles({0, 1}));
  EXPECT_TRUE(m.setTriangles({0, 1, 2}));
  EXPECT_FALSE(m.setUv({{0, 0}}));  // one per vertex or nothing
}

TEST(Mesh, NormalsFollowClockwiseWindingAndSkipUnusedVertices) {
  host::Mesh m;
  // Clockwise seen from -z: faces the viewer at -z. The fourth vertex is in no triangle.
  m.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {5, 5, 5}});
  m.setTriangles({0, 1, 2});
  m.recalculateNormals();
  ASSERT_EQ(m.normals().size(), 4u);
  expectVec(m.normals()[0], {0, 0, -1});
  expectVec(m.normals()[3], {0, 1, 0});
  expectVec(m.bounds().center, {2.5f, 2.5f, 2.5f});
}

}  // namespace

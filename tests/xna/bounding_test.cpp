/*
 * Checks planes, rays, boxes, spheres and frusta against hand-computed geometry. Most tests use
 * one of two fixtures, the unit box or a simple camera frustum, so expected distances can be
 * worked out from small numbers. Two rules recur: touching counts as meeting, and a shape that
 * touches the container's surface from within is still contained. Where a relation can be asked
 * from either operand, several tests ask it both ways. Results that should be exact use EXPECT_EQ,
 * and rounded ones use a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "xna/approx.h"
#include "xna/bounding_box.h"
#include "xna/bounding_frustum.h"
#include "xna/bounding_sphere.h"
#include "xna/math_helper.h"
#include "xna/matrix.h"
#include "xna/plane.h"
#include "xna/ray.h"

namespace {

using xna::BoundingBox;
using xna::BoundingFrustum;
using xna::BoundingSphere;
using xna::ContainmentType;
using xna::Matrix;
using xna::Plane;
using xna::PlaneIntersectionType;
using xna::Ray;
using xna::Vector3;
using xna_test::Near;

// Its faces lie at 0 and 1 on each axis, so touching cases can be written with exact floats.
const BoundingBox kUnit({0, 0, 0}, {1, 1, 1});

// A camera at the origin looking down -Z with a 90-degree view both ways, near 1, far 10:
// inside means -10 <= z <= -1 and |x|, |y| <= -z.
BoundingFrustum cameraFrustum() {
  // The view goes on the left because row vectors meet the left operand first: world to camera,
  // then camera to clip space. Swapping the two would give different planes.
  return BoundingFrustum(Matrix::CreateLookAt({0, 0, 0}, {0, 0, -1}, Vector3::Up) *
                         Matrix::CreatePerspectiveFieldOfView(xna::MathHelper::PiOver2, 1.0f, 1.0f, 10.0f));
}

TEST(XnaPlane, FromPointsDistanceAndNormalize) {
  Plane p({0, 0, 2}, {1, 0, 2}, {0, 1, 2});  // counter-clockwise seen from +Z
  // The edges from the first point run along +X and +Y, and their cross product is +Z. D is minus
  // the normal's dot product with a point on the plane, here -2.
  EXPECT_TRUE(Near(p.Normal, {0, 0, 1}));
  EXPECT_FLOAT_EQ(p.D, -2.0f);
  // DotCoordinate adds D, giving 5 - 2 = 3, while DotNormal leaves it out. Dot multiplies D by the
  // fourth component: 1 * 1 + (-2) * 1 = -1.
  EXPECT_FLOAT_EQ(p.DotCoordinate({5, 5, 5}), 3.0f);
  EXPECT_FLOAT_EQ(p.DotNormal({5, 5, 5}), 5.0f);
  EXPECT_FLOAT_EQ(p.Dot({0, 0, 1, 1}), -1.0f);
  Plane n = Plane::Normalize(Plane(0, 0, 2, 4));
  // D is divided by the normal's length along with the normal: length 2 turns D = 4 into 2.
  // Scaling the normal alone would move the plane.
  EXPECT_EQ(n, Plane(0, 0, 1, 2));
}

TEST(XnaPlane, SideOfABoxAndASphere) {
  struct Case {
    const char* name;
    Plane plane;
    PlaneIntersectionType box;
  } cases[] = {
      {"plane y = 2 facing up: box behind", Plane(0, 1, 0, -2), PlaneIntersectionType::Back},
      {"plane y = -1 facing up: box in front", Plane(0, 1, 0, 1), PlaneIntersectionType::Front},
      {"plane y = 0.5 cuts the box", Plane(0, 1, 0, -0.5f), PlaneIntersectionType::Intersecting},
      {"plane y = 1 touches the top face", Plane(0, 1, 0, -1), PlaneIntersectionType::Intersecting},
      {"diagonal plane x + y = 2.5 facing down", Plane(Vector3::Normalize({-1, -1, 0}), 2.5f / std::sqrt(2.0f)),
       PlaneIntersectionType::Front},
  };
  // The plane and the box must give the same answer, each seen from the plane: Front means the box
  // lies on the side the normal points to. For the diagonal plane the nearest corner edge is x = y
  // = 1, where (-2 + 2.5) / sqrt 2 is about 0.35, so the box is still in front.
  for (const auto& c : cases) {
    EXPECT_EQ(c.plane.Intersects(kUnit), c.box) << c.name;
    EXPECT_EQ(kUnit.Intersects(c.plane), c.box) << c.name;
  }
  Plane ground(0, 1, 0, 0);
  // The centre's signed distance is compared with the radius: 3 against 1 is clear of the plane,
  // -3 is clear on the other side, and 3 against 4 crosses it.
  EXPECT_EQ(ground.Intersects(BoundingSphere({0, 3, 0}, 1)), PlaneIntersectionType::Front);
  EXPECT_EQ(ground.Intersects(BoundingSphere({0, -3, 0}, 1)), PlaneIntersectionType::Back);
  EXPECT_EQ(BoundingSphere({0, 3, 0}, 4).Intersects(ground), PlaneIntersectionType::Intersecting);
}

TEST(XnaRay, DistancesToBoxSpherePlane) {
  BoundingSphere s({0, 0, 0}, 1);
  // `box` and `sphere` hold the expected distances, with nullopt for a miss. Distances count in
  // lengths of the direction vector: from x = -5 to the face at 0 with direction 2 gives 2.5. A
  // start inside gives 0, not the distance to the exit.
  struct Case {
    const char* name;
    Ray ray;
    std::optional<float> box, sphere;
  } cases[] = {
      // 0.707 off the sphere's centre line: it meets the sphere at x = -sqrt(0.5).
      {"along +X from the left", Ray({-5, 0.5f, 0.5f}, {1, 0, 0}), 5.0f, 5.0f - std::sqrt(0.5f)},
      {"along +X towards the sphere", Ray({-5, 0, 0}, {1, 0, 0}), 5.0f, 4.0f},
      {"a direction twice as long halves the distance", Ray({-5, 0, 0}, {2, 0, 0}), 2.5f, 2.0f},
      {"starting inside both", Ray({0.5f, 0.5f, 0.5f}, {0, 1, 0}), 0.0f, 0.0f},
      {"passing above both", Ray({-5, 2, 0.5f}, {1, 0, 0}), std::nullopt, std::nullopt},
      {"pointing away from both", Ray({5, 0.5f, 0.5f}, {1, 0, 0}), std::nullopt, std::nullopt},
      {"parallel to the box's faces, outside", Ray({-1, 0.5f, 2}, {1, 0, 0}), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto b = c.ray.Intersects(kUnit);
    // This has to be an ASSERT: if only one side held a value, the dereferences below would read
    // an empty optional.
    ASSERT_EQ(b.has_value(), c.box.has_value()) << c.name;
    if (b) {
      EXPECT_NEAR(*b, *c.box, 1e-5f) << c.name;
    }
    auto sp = c.ray.Intersects(s);
    ASSERT_EQ(sp.has_value(), c.sphere.has_value()) << c.name;
    if (sp) {
      EXPECT_NEAR(*sp, *c.sphere, 1e-5f) << c.name;
    }
  }
  Plane ground(0, 1, 0, 0);
  EXPECT_NEAR(*Ray({0, 5, 0}, {0, -1, 0}).Intersects(ground), 5.0f, 1e-6f);
  // A plane behind the ray is a miss, and so is one the ray runs parallel to without lying in it.
  EXPECT_FALSE(Ray({0, 5, 0}, {0, 1, 0}).Intersects(ground));
  EXPECT_FALSE(Ray({0, 5, 0}, {1, 0, 0}).Intersects(ground));
}

TEST(XnaBoundingBox, ContainsAndIntersects) {
  EXPECT_EQ(kUnit.Contains(Vector3(1, 1, 1)), ContainmentType::Contains);  // faces are inside
  EXPECT_EQ(kUnit.Contains(Vector3(1.01f, 0.5f, 0.5f)), ContainmentType::Disjoint);
  // The inner box reaches y = 1, the outer box's own face, and is still contained.
  EXPECT_EQ(kUnit.Contains(BoundingBox({0.2f, 0.2f, 0.2f}, {0.8f, 1, 0.8f})), ContainmentType::Contains);
  EXPECT_EQ(kUnit.Contains(BoundingBox({0.5f, 0.5f, 0.5f}, {2, 2, 2})), ContainmentType::Intersects);
  EXPECT_EQ(kUnit.Contains(BoundingBox({1, 0, 0}, {2, 1, 1})), ContainmentType::Intersects);  // shared face
  EXPECT_EQ(kUnit.Contains(BoundingBox({1.5f, 0, 0}, {2, 1, 1})), ContainmentType::Disjoint);
  // The boxes share only the corner (1, 1, 1), and that is enough to intersect.
  EXPECT_TRUE(kUnit.Intersects(BoundingBox({1, 1, 1}, {2, 2, 2})));
  EXPECT_FALSE(kUnit.Intersects(BoundingBox({0, 0, 1.1f}, {1, 1, 2})));

  // With radius 0.5 the sphere touches the faces from within and is contained. At 0.6 it pokes out
  // by 0.1.
  EXPECT_EQ(kUnit.Contains(BoundingSphere({0.5f, 0.5f, 0.5f}, 0.5f)), ContainmentType::Contains);
  EXPECT_EQ(kUnit.Contains(BoundingSphere({0.5f, 0.5f, 0.5f}, 0.6f)), ContainmentType::Intersects);
  EXPECT_EQ(kUnit.Contains(BoundingSphere({3, 0.5f, 0.5f}, 1)), ContainmentType::Disjoint);
  // Off the corner: the sphere's own box would overlap, the sphere (sqrt 2 away) does not.
  EXPECT_EQ(kUnit.Contains(BoundingSphere({2, 2, 0.5f}, 1.2f)), ContainmentType::Disjoint);
  // The nearest corner edge is sqrt 2, about 1.414, from the centre, so radius 1.5 reaches it
  // where 1.2 fell short.
  EXPECT_TRUE(kUnit.Intersects(BoundingSphere({2, 2, 0.5f}, 1.5f)));
}

TEST(XnaBoundingBox, CornersAndConstruction) {
  // Different sizes on each axis make a swapped axis or corner visible. The order is the max-Z
  // face first, from min X and max Y round to max X, then to min Y and back to min X. The min-Z
  // face follows from index 4.
  auto c = BoundingBox({0, 0, 0}, {1, 2, 3}).GetCorners();
  EXPECT_EQ(c[0], Vector3(0, 2, 3));
  EXPECT_EQ(c[1], Vector3(1, 2, 3));
  EXPECT_EQ(c[2], Vector3(1, 0, 3));
  EXPECT_EQ(c[3], Vector3(0, 0, 3));
  EXPECT_EQ(c[4], Vector3(0, 2, 0));
  EXPECT_EQ(c[7], Vector3(0, 0, 0));
  std::vector<Vector3> pts = {{1, 5, -2}, {-3, 0, 4}, {2, 2, 2}};
  // Minimum and maximum are taken per axis, so the resulting corners need not be input points: x
  // runs from -3 to 2, y from 0 to 5, z from -2 to 4.
  EXPECT_EQ(BoundingBox::CreateFromPoints(pts), BoundingBox({-3, 0, -2}, {2, 5, 4}));
  // No points means no extent to report, so an empty list throws instead of giving a zero box.
  EXPECT_THROW(BoundingBox::CreateFromPoints({}), std::invalid_argument);
  // The boxes are apart in y, between 1 and 2, and the merged box covers that gap too.
  EXPECT_EQ(BoundingBox::CreateMerged(kUnit, BoundingBox({-1, 2, 0}, {0, 3, 0.5f})),
            BoundingBox({-1, 0, 0}, {1, 3, 1}));
  EXPECT_EQ(BoundingBox::CreateFromSphere(BoundingSphere({1, 2, 3}, 2)), BoundingBox({-1, 0, 1}, {3, 4, 5}));
}

TEST(XnaBoundingSphere, ContainsAndIntersects) {
  BoundingSphere s({0, 0, 0}, 2);
  EXPECT_EQ(s.Contains(Vector3(0, 2, 0)), ContainmentType::Contains);  // the surface is inside
  EXPECT_EQ(s.Contains(Vector3(0, 2.01f, 0)), ContainmentType::Disjoint);
  // Centre distance 1 plus radius 1 equals the outer radius 2, so the inner sphere touches from
  // within and is contained. At distance 2 it sticks out, and at 3.5 it is beyond the radius sum
  // of 3.
  EXPECT_EQ(s.Contains(BoundingSphere({1, 0, 0}, 1)), ContainmentType::Contains);
  EXPECT_EQ(s.Contains(BoundingSphere({2, 0, 0}, 1)), ContainmentType::Intersects);
  EXPECT_EQ(s.Contains(BoundingSphere({3.5f, 0, 0}, 1)), ContainmentType::Disjoint);
  EXPECT_TRUE(s.Intersects(BoundingSphere({3, 0, 0}, 1)));  // touching
  EXPECT_EQ(s.Contains(kUnit), ContainmentType::Contains);  // farthest corner sqrt 3 < 2
  // The nearest corner is sqrt 3, about 1.73, from the centre and so inside radius 2, while the
  // far corner is well outside.
  EXPECT_EQ(s.Contains(BoundingBox({1, 1, 1}, {3, 3, 3})), ContainmentType::Intersects);
  EXPECT_EQ(s.Contains(BoundingBox({1.2f, 1.2f, 1.2f}, {3, 3, 3})), ContainmentType::Disjoint);  // 2.08 away
}

TEST(XnaBoundingSphere, ConstructionAndTransform) {
  // Along X the two spheres span -1 to 5, so the merged centre is 2 and the radius 3.
  BoundingSphere merged = BoundingSphere::CreateMerged({{0, 0, 0}, 1}, {{4, 0, 0}, 1});
  EXPECT_TRUE(Near(merged.Center, {2, 0, 0}));
  EXPECT_FLOAT_EQ(merged.Radius, 3.0f);
  BoundingSphere big({0, 0, 0}, 5);
  // When one sphere already holds the other, the larger comes back unchanged, whichever argument
  // it is. Exact equality is used because no rounding is expected here.
  EXPECT_EQ(BoundingSphere::CreateMerged(big, {{1, 0, 0}, 1}), big);
  EXPECT_EQ(BoundingSphere::CreateMerged({{1, 0, 0}, 1}, big), big);

  BoundingSphere fromBox = BoundingSphere::CreateFromBoundingBox(BoundingBox({0, 0, 0}, {2, 2, 2}));
  EXPECT_TRUE(Near(fromBox.Center, {1, 1, 1}));
  // The sphere goes through the box's corners, so its radius is half the diagonal: sqrt(1 + 1 +
  // 1).
  EXPECT_FLOAT_EQ(fromBox.Radius, std::sqrt(3.0f));

  std::vector<Vector3> two = {{0, 0, 0}, {4, 0, 0}};
  BoundingSphere s2 = BoundingSphere::CreateFromPoints(two);
  EXPECT_TRUE(Near(s2.Center, {2, 0, 0}));
  EXPECT_FLOAT_EQ(s2.Radius, 2.0f);
  // The point (5, 5, 5) lies far from the others, so a sphere fitted to the axis points alone
  // would miss it. Only containment is checked, not that the sphere is the smallest possible.
  // Contains gets no tolerance here, so the computed radius must cover its own rounding.
  std::vector<Vector3> cloud = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0.7f, 0.7f, 0.7f}, {5, 5, 5}};
  BoundingSphere sc = BoundingSphere::CreateFromPoints(cloud);
  for (const Vector3& p : cloud) EXPECT_EQ(sc.Contains(p), ContainmentType::Contains);
  EXPECT_THROW(BoundingSphere::CreateFromPoints({}), std::invalid_argument);

  BoundingSphere t =
      BoundingSphere({1, 0, 0}, 2).Transform(Matrix::CreateScale(1, 3, 2) * Matrix::CreateTranslation(0, 0, 5));
  EXPECT_TRUE(Near(t.Center, {1, 0, 5}));
  // A sphere cannot take on uneven scaling, so the radius grows by the largest axis scale: 2 * 3 =
  // 6. The centre goes through the full matrix.
  EXPECT_FLOAT_EQ(t.Radius, 6.0f);
}

TEST(XnaBoundingFrustum, PlanesAndCornersOfACamera) {
  BoundingFrustum f = cameraFrustum();
  // Frustum normals point outwards, so inside points give negative values. The near plane is z + 1
  // = 0, and at z = -5 it gives -4. The far plane is -z - 10 = 0 and gives -5 there.
  EXPECT_TRUE(Near(f.Near().Normal, {0, 0, 1}));
  EXPECT_NEAR(f.Near().D, 1.0f, 1e-5f);
  EXPECT_TRUE(Near(f.Far().Normal, {0, 0, -1}));
  EXPECT_NEAR(f.Far().D, -10.0f, 1e-4f);
  // A 90-degree view puts the side planes 45 degrees off the axis, so both non-zero normal
  // components have size sqrt 0.5. These planes pass through the eye.
  float h = std::sqrt(0.5f);
  EXPECT_TRUE(Near(f.Left().Normal, {-h, 0, h}));
  EXPECT_TRUE(Near(f.Right().Normal, {h, 0, h}));
  EXPECT_TRUE(Near(f.Top().Normal, {0, h, h}));
  EXPECT_TRUE(Near(f.Bottom().Normal, {0, -h, h}));
  const auto& c = f.GetCorners();
  Vector3 want[8] = {{-1, 1, -1},    {1, 1, -1},    {1, -1, -1},    {-1, -1, -1},
                     {-10, 10, -10}, {10, 10, -10}, {10, -10, -10}, {-10, -10, -10}};
  // The near face comes first, then the far face, each in the same order round as a box's corners.
  // The tolerance is wider because far corners reach coordinates of 10.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(Near(c[i], want[i], 1e-4f)) << "corner " << i;
}

TEST(XnaBoundingFrustum, ContainsPointsBoxesSpheres) {
  BoundingFrustum f = cameraFrustum();
  // At z = -5 the half-width is 5, which puts x = 4.9 inside and 5.1 outside. The points at -0.5
  // and -11 miss the near and far planes.
  struct PointCase {
    Vector3 p;
    ContainmentType want;
  } points[] = {{{0, 0, -5}, ContainmentType::Contains},    {{4.9f, 0, -5}, ContainmentType::Contains},
                {{5.1f, 0, -5}, ContainmentType::Disjoint}, {{0, 0, -0.5f}, ContainmentType::Disjoint},
                {{0, 0, -11}, ContainmentType::Disjoint},   {{0, -4.9f, -5}, ContainmentType::Contains}};
  for (const auto& c : points) EXPECT_EQ(f.Contains(c.p), c.want) << c.p.X << "," << c.p.Y << "," << c.p.Z;

  EXPECT_EQ(f.Contains(BoundingBox({-1, -1, -6}, {1, 1, -4})), ContainmentType::Contains);
  // This box spans z = -12 to -8, so the far plane at -10 cuts it.
  EXPECT_EQ(f.Contains(BoundingBox({-1, -1, -12}, {1, 1, -8})), ContainmentType::Intersects);
  EXPECT_EQ(f.Contains(BoundingBox({20, 20, -6}, {21, 21, -5})), ContainmentType::Disjoint);
  EXPECT_EQ(f.Contains(BoundingSphere({0, 0, -5}, 1)), ContainmentType::Contains);
  EXPECT_EQ(f.Contains(BoundingSphere({0, 0, -10}, 1)), ContainmentType::Intersects);
  EXPECT_EQ(f.Contains(BoundingSphere({0, 0, 5}, 1)), ContainmentType::Disjoint);
  EXPECT_EQ(kUnit.Contains(f), ContainmentType::Disjoint);
  // Here the frustum is the contained shape: its widest corners are at 10 in x and y and at -10 in
  // z, within the box.
  EXPECT_EQ(BoundingBox({-20, -20, -20}, {20, 20, 0}).Contains(f), ContainmentType::Contains);
  // The sphere holds the middle of the frustum, but the far corners are well beyond its radius of
  // 3.
  EXPECT_EQ(BoundingSphere({0, 0, -5}, 3).Contains(f), ContainmentType::Intersects);
}

// Beyond the edge where the left and far planes meet, a volume can cross both planes'
// extensions without touching the frustum; a plane-by-plane test would call it meeting.
TEST(XnaBoundingFrustum, VolumesBeyondAnEdgeAreDisjoint) {
  BoundingFrustum f = cameraFrustum();
  // The box centre is 0.38 outside both planes, less than the box's reach of about 0.71 across the
  // left plane and 0.5 across the far plane, so it straddles each. Yet its largest x is -10.42 and
  // the frustum's smallest is -10, so they are separated along X.
  BoundingBox pastEdge({-11.42f, -0.5f, -10.88f}, {-10.42f, 0.5f, -9.88f});
  EXPECT_EQ(f.Left().Intersects(pastEdge), PlaneIntersectionType::Intersecting);
  EXPECT_EQ(f.Far().Intersects(pastEdge), PlaneIntersectionType::Intersecting);
  EXPECT_FALSE(f.Intersects(pastEdge));
  EXPECT_EQ(f.Contains(pastEdge), ContainmentType::Disjoint);
  // The sphere's centre is 0.995 from the edge line x = z = -10.
  EXPECT_FALSE(f.Intersects(BoundingSphere({-10.92f, 0, -10.38f}, 0.5f)));
  EXPECT_EQ(f.Contains(BoundingSphere({-10.92f, 0, -10.38f}, 0.5f)), ContainmentType::Disjoint);
  // The same centre with radius 1.0 just exceeds the 0.995 gap, which shows the edge is not
  // rejected too eagerly.
  EXPECT_TRUE(f.Intersects(BoundingSphere({-10.92f, 0, -10.38f}, 1.0f)));
}

TEST(XnaBoundingFrustum, RaysPlanesAndOtherFrusta) {
  BoundingFrustum f = cameraFrustum();
  // The eye itself lies outside, so the ray enters at the near plane after 1. A start inside gives
  // 0, and from x = -20 at z = -5 the ray enters at x = -5, after 15.
  EXPECT_NEAR(*f.Intersects(Ray({0, 0, 0}, {0, 0, -1})), 1.0f, 1e-5f);
  EXPECT_NEAR(*f.Intersects(Ray({0, 0, -5}, {1, 0, 0})), 0.0f, 1e-6f);
  EXPECT_NEAR(*f.Intersects(Ray({-20, 0, -5}, {1, 0, 0})), 15.0f, 1e-4f);
  EXPECT_FALSE(f.Intersects(Ray({0, 0, 0}, {0, 0, 1})));
  EXPECT_FALSE(f.Intersects(Ray({-20, 0, -5}, {-1, 0, 0})));

  // The plane z = -5 cuts the frustum. The plane z = 0 leaves it wholly on one side, and turning
  // its normal round swaps Back for Front.
  EXPECT_EQ(f.Intersects(Plane(0, 0, 1, 5)), PlaneIntersectionType::Intersecting);
  EXPECT_EQ(f.Intersects(Plane(0, 0, 1, 0)), PlaneIntersectionType::Back);
  EXPECT_EQ(f.Intersects(Plane(0, 0, -1, 0)), PlaneIntersectionType::Front);

  Matrix proj = Matrix::CreatePerspectiveFieldOfView(xna::MathHelper::PiOver2, 1.0f, 1.0f, 10.0f);
  // At its widest this frustum spans x = 90 to 110, far from the first one's limit of 10. The
  // crossing one looks along +X from x = -8, so its depth runs from x = -7 to 2 and passes through
  // the first frustum's axis at z = -5.
  BoundingFrustum sideways(Matrix::CreateLookAt({100, 0, 0}, {100, 0, -1}, Vector3::Up) * proj);
  BoundingFrustum crossing(Matrix::CreateLookAt({-8, 0, -5}, {0, 0, -5}, Vector3::Up) * proj);
  EXPECT_FALSE(f.Intersects(sideways));
  EXPECT_EQ(f.Contains(sideways), ContainmentType::Disjoint);
  EXPECT_TRUE(f.Intersects(crossing));
  EXPECT_EQ(f.Contains(crossing), ContainmentType::Intersects);
  // The shared faces count as inside, so a frustum contains itself.
  EXPECT_EQ(f.Contains(f), ContainmentType::Contains);
}

}  // namespace

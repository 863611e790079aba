/*
 * Builds small vertex buffers in memory, turns them into host meshes and reads positions, colours,
 * texture coordinates and triangle indices back. Terrain meshes take an offset and a draw colour
 * that is multiplied into each vertex colour; volatile meshes take neither. The last test steps an
 * animator by fixed times to check how a LoopCounter counts the passes of a looping clip.
 */
#include <gtest/gtest.h>

#include "binding/loop_counter.h"
#include "binding/matrix4.h"
#include "binding/terrain_mesh_builder.h"

namespace {

using VantorGfx::Color;
using VantorGfx::VertexPositionNormalTexture2Color;
using VantorGfx::VertexPositionNormalTextureColor;

// The product is scaled by 255 and cut towards zero before it wraps: 0.5 x 0.6 x 255 is 76.5 and
// gives 76, not 77. For -0.5 the -127.5 becomes -127, whose low byte is 129; rounding down would
// give -128 and so 128.
TEST(TerrainColorBytes, ProductsOfVertexAndDrawColourWrapModulo256) {
  struct Case {
    float v, d;
    int want;
  };
  for (Case c : {Case{1, 0.6f, 153}, Case{0.5f, 0.6f, 76}, Case{0, 0.6f, 0}, Case{1, 1, 255},
                 // Out of range: the integer wraps (510 -> 254, 382 -> 126, 765 -> 253, -127 -> 129).
                 Case{2, 1, 254}, Case{1, 1.5f, 126}, Case{2, 1.5f, 253}, Case{-0.5f, 1, 129}, Case{1, -1, 1}})
    EXPECT_EQ(VantorGfx::terrainColorByte(c.v, c.d), c.want) << c.v << " x " << c.d;
}

// tc follows the position while tc2 is a constant far from it, so a test can tell which of the two
// reached the mesh.
VertexPositionNormalTexture2Color v2(float x, float y, float z, Color c = {1, 1, 1, 1}) {
  VertexPositionNormalTexture2Color v;
  v.color = c;
  v.pos = {x, y, z};
  v.tc = {x / 10, z / 10};
  v.tc2 = {9, 9};
  return v;
}

TEST(TerrainMeshBuilder, MirrorsXAddsTheOffsetAndTrimsToWholeTriangles) {
  VantorGfx::VertexBuffer vb;
  std::vector<VertexPositionNormalTexture2Color> list;
  for (int i = 0; i < 8; ++i) list.push_back(v2(static_cast<float>(i), 1, 2, {1, 0.5f, 0, 1}));
  vb.setData(list);
  EXPECT_EQ(vb.vtxcount, 8);
  // The draw state's matrix translates by (32, 0, 16): translation() gives (-32, -0, 16).
  VantorMath::Vector3 offset = VantorMath::Matrix4::translate(32, 0, 16).translation();
  auto mesh = VantorGfx::buildTerrainHostMesh(vb, offset, {0.6f, 0.6f, 0.6f, 1});
  ASSERT_EQ(mesh->vertices().size(), 8u);
  EXPECT_EQ(mesh->triangles().size(), 6u);  // the last two vertices are in no triangle
  // The offset is added before x is negated: vertex 3 gives -(3 - 32) = 29, where negating first
  // would give -35. z is not mirrored: 2 + 16 = 18.
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(mesh->vertices()[static_cast<size_t>(i)].x, 32.0f - static_cast<float>(i));
    EXPECT_FLOAT_EQ(mesh->vertices()[static_cast<size_t>(i)].y, 1.0f);
    EXPECT_FLOAT_EQ(mesh->vertices()[static_cast<size_t>(i)].z, 18.0f);
  }
  EXPECT_EQ(mesh->colors32()[0], (host::Color32{153, 76, 0, 255}));
  EXPECT_FLOAT_EQ(mesh->uv()[3].x, 0.3f);  // tc, not tc2
  EXPECT_EQ(mesh->normals().size(), 8u);
}

TEST(TerrainMeshBuilder, UnsetDrawColourBothArraysAndReleasedBuffers) {
  VantorGfx::VertexBuffer vb;
  vb.setData({v2(0, 0, 0), v2(0, 0, 1), v2(1, 0, 0)});
  // A draw colour never set is (0, 0, 0, 0): every byte 0.
  auto dark = VantorGfx::buildTerrainHostMesh(vb, {}, {});
  ASSERT_EQ(dark->colors32().size(), 3u);
  EXPECT_EQ(dark->colors32()[2], (host::Color32{0, 0, 0, 0}));
  // Both arrays: an empty mesh.
  auto one = std::make_shared<std::vector<VertexPositionNormalTextureColor>>(3);
  // Set directly, so the array from setData above stays in place beside it.
  vb.buf = one;
  EXPECT_TRUE(VantorGfx::buildTerrainHostMesh(vb, {}, {1, 1, 1, 1})->vertices().empty());
  // The one-coordinate layout alone.
  VantorGfx::VertexBuffer sea;
  sea.setData(one);
  EXPECT_EQ(sea.vtxcount, 3);
  EXPECT_EQ(VantorGfx::buildTerrainHostMesh(sea, {}, {1, 1, 1, 1})->triangles().size(), 3u);
  // Released: buf dropped, count kept; no vertex is read from the dropped array.
  sea.Release();
  // The count alone does not tell whether there are vertices: a builder that went by vtxcount
  // would read three from an array that is gone.
  EXPECT_EQ(sea.vtxcount, 3);
  EXPECT_FALSE(sea.buf);
  EXPECT_TRUE(VantorGfx::buildTerrainHostMesh(sea, {}, {1, 1, 1, 1})->vertices().empty());
}

TEST(VolatileMeshBuilder, MirrorsXAndIgnoresVertexColours) {
  std::vector<VantorGfx::VertexPositionTextureColor> q(4);
  for (int i = 0; i < 4; ++i) {
    q[static_cast<size_t>(i)].pos = {static_cast<float>(i), 2, 3};
    q[static_cast<size_t>(i)].color = {1, 0, 0, 1};
  }
  auto m = VantorGfx::buildVolatileHostMesh(q);
  ASSERT_EQ(m->vertices().size(), 4u);
  EXPECT_FLOAT_EQ(m->vertices()[2].x, -2.0f);
  // Four vertices hold one whole triangle; the fourth is kept but has no index.
  EXPECT_EQ(m->triangles().size(), 3u);
  EXPECT_FALSE(m->hasColors());
}

TEST(LoopCounter, CountsEachExitOfTheMotionControllersState) {
  auto c = VantorGfx::LoopCounter::motionController();
  ASSERT_TRUE(c);
  ASSERT_EQ(VantorGfx::LoopCounter::motionController(), c);
  EXPECT_EQ(c->states()[0].behaviours.size(), 1u);  // attached once
  host::SceneObject o("m");
  auto& anim = o.addComponent<host::Animator>();
  auto over = std::make_shared<host::AnimatorOverrideController>(c);
  auto clip = std::make_shared<host::AnimationClip>();
  clip->length = 0.5f;
  over->setClip("Take 001", clip);
  anim.setController(over);
  auto* counter = anim.getBehaviour<VantorGfx::LoopCounter>();
  ASSERT_TRUE(counter);
  anim.setBool("loop", true);
  anim.setTrigger("init");
  // The restart through init is itself an exit of the state and is counted, so starting at -1
  // makes the first pass number 0.
  counter->loopCount = -1;
  anim.update(0.2f);   // the restart: -1 -> 0
  anim.update(0.45f);  // over the end once: 0.65 -> 0.15
  EXPECT_EQ(counter->loopCount, 1);
  // The time is a fraction of the 0.5 s clip: 0.15 s left over is 0.3, plus one finished pass
  // gives 1.3, the same as 0.65 / 0.5.
  EXPECT_NEAR(anim.currentState().normalizedTime + static_cast<float>(counter->loopCount), 1.3f, 1e-5f);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>

#include "host/material.h"
#include "host/render3d.h"
#include "scene3d_fixtures.h"
#include "support/golden_3d.h"
#include "support/test_runtime.h"

namespace {

using testing_support::OffscreenTarget;
using testing_support::pixelAt;

struct Scene {
  std::shared_ptr<host::Mesh> terrain = fixtures::terrainGrid();
  std::shared_ptr<host::Mesh> box = fixtures::cube(1);
  std::shared_ptr<host::Material> ground = host::Material::named("MapMesh")->instantiate();
  std::shared_ptr<host::Material> boxMat = host::Material::named("Standard")->instantiate();
  std::vector<host::DrawItem> items;

  Scene() {
    ground->setTexture("_MainTex", fixtures::checker());
    boxMat->setColor("_Color", {0.8f, 0.8f, 0.8f, 1});
    items.push_back({terrain.get(), 0, ground.get(), host::Mat4::identity()});
    items.push_back({box.get(), 0, boxMat.get(), host::Mat4::translation({0, 1, 0})});
  }

  std::vector<uint8_t> render(OffscreenTarget& target, host::Renderer3D& r) {
    target.clear(fixtures::kSky[0], fixtures::kSky[1], fixtures::kSky[2]);
    host::DirectionalLight light = fixtures::light();
    EXPECT_TRUE(r.render(fixtures::camera(), &light, fixtures::environment(), items, target.width(), target.height(),
                         target.framebuffer()))
        << r.error();
    return target.pixels();
  }
};

std::vector<int> at(const std::vector<uint8_t>& px, host::Vec3 world) {
  int x = 0, y = 0;
  EXPECT_TRUE(fixtures::project(fixtures::camera(), world, x, y));
  return pixelAt(px, fixtures::kWidth, x, y);
}

void expectNear(const std::vector<int>& got, std::vector<int> want, int tol = 1) {
  ASSERT_EQ(got.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "channel " << i;
}

TEST(Render3D, TerrainLitWithShadowMatchesGolden) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  OffscreenTarget target(fixtures::kWidth, fixtures::kHeight);
  ASSERT_TRUE(target.complete());
  host::Renderer3D renderer;
  Scene scene;
  auto px = scene.render(target, renderer);
  testing_support::expectGolden(px, target.width(), target.height(), "tests/host/golden/terrain_shadow.png");

  // Lit ground: colour x texel x (ambient 0.5 + 0.5 x (n . -dir) = 0.5 + 0.5 x 0.643 = 0.8214).
  // The checker's texels: bottom row (v < 0.5) grey then white, top row white then grey.
  // Quad (0, 0) (200, 100, 50) spans x, z in -4..-2; (-2.5, -3.5) is uv (0.75, 0.25), white.
  expectNear(at(px, {-2.5f, 0, -3.5f}), {164, 82, 41});
  // Same quad at uv (0.25, 0.25), grey 204: x 0.8.
  expectNear(at(px, {-3.5f, 0, -3.5f}), {131, 66, 33});
  // Quad (1, 0) (60, 160, 60) at uv (0.75, 0.25), white.
  expectNear(at(px, {-0.5f, 0, -3.5f}), {49, 131, 49});
  // In the box's shadow (thrown 2.06 along +x and 1.19 along +z), ambient only: quad (3, 2)
  // is (60, 160, 60); (2.5, 0, 0.5) is uv (0.25, 0.25), grey: 0.8 x 0.5.
  expectNear(at(px, {2.5f, 0, 0.5f}), {24, 64, 24});
  // Box top face: 0.8 x 0.8214 = 0.657 -> 168.
  expectNear(at(px, {0, 2, 0}), {168, 168, 168});
  // Sky stays the clear colour.
  auto sky = pixelAt(px, fixtures::kWidth, 160, 2);
  expectNear(sky, {51, 77, 102});
}

}  // namespace

namespace {

// A quad facing the camera (normal -z), from (x0, y0) to (x1, y1) at depth z.
std::shared_ptr<host::Mesh> standingQuad(float x0, float y0, float x1, float y1, float z) {
  auto m = std::make_shared<host::Mesh>("quad");
  m->setVertices({{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}});
  m->setUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  m->setTriangles({0, 1, 2, 0, 2, 3});
  m->recalculateNormals();
  return m;
}

TEST(Render3D, AlphaAndPremultipliedQuadsBlendOverTheLitScene) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  OffscreenTarget target(fixtures::kWidth, fixtures::kHeight);
  host::Renderer3D renderer;
  Scene scene;
  auto before = scene.render(target, renderer);

  auto alphaQuad = standingQuad(-3.5f, 0.2f, -1.5f, 2.2f, -2.5f);
  auto preQuad = standingQuad(1.5f, 0.2f, 3.5f, 2.2f, -2.5f);
  auto alpha = host::Material::named("MatForAlpha")->instantiate();
  alpha->setColor("_Color", {1, 0, 0, 0.5f});
  auto pre = host::Material::named("MatForPremultiplied")->instantiate();
  // A half-transparent blue texel stored with straight alpha, as images are: the material
  // premultiplies it to (0, 0, 128, 128) before blending.
  pre->setTexture("_MainTex", host::ImageTexture::fromRgba(1, 1, {0, 0, 255, 128}));
  // Drawn in submission order for opaque items only; the quads come first on purpose.
  scene.items.insert(scene.items.begin(), {alphaQuad.get(), 0, alpha.get(), host::Mat4::identity()});
  scene.items.insert(scene.items.begin(), {preQuad.get(), 0, pre.get(), host::Mat4::identity()});
  auto px = scene.render(target, renderer);
  testing_support::expectGolden(px, target.width(), target.height(), "tests/host/golden/quads_alpha_premultiplied.png");

  for (host::Vec3 p : {host::Vec3{-2.5f, 1.2f, -2.5f}, host::Vec3{-3.2f, 0.5f, -2.5f}}) {
    auto bg = at(before, p), got = at(px, p);
    // Alpha: 0.5 x red + 0.5 x what was there.
    expectNear(got, {static_cast<int>(std::lround(0.5 * 255 + 0.5 * bg[0])), static_cast<int>(std::lround(0.5 * bg[1])),
                     static_cast<int>(std::lround(0.5 * bg[2]))});
  }
  for (host::Vec3 p : {host::Vec3{2.5f, 1.2f, -2.5f}, host::Vec3{3.2f, 2.0f, -2.5f}}) {
    auto bg = at(before, p), got = at(px, p);
    // Premultiplied: source + (1 - 128/255) x what was there.
    const double k = 1.0 - 128.0 / 255.0;
    expectNear(got, {static_cast<int>(std::lround(k * bg[0])), static_cast<int>(std::lround(k * bg[1])),
                     static_cast<int>(std::lround(128 + k * bg[2]))});
  }
  // The quads cast no shadow: the ground under them keeps its light (quad (0, 0) white texel).
  expectNear(at(px, {-2.5f, 0, -3.5f}), {164, 82, 41});
}

TEST(Render3D, LinearFogScalesWithTheFogColourAlpha) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  OffscreenTarget target(fixtures::kWidth, fixtures::kHeight);
  host::Renderer3D renderer;
  Scene scene;
  host::DirectionalLight light = fixtures::light();
  auto draw = [&](const host::Environment& env) {
    target.clear(fixtures::kSky[0], fixtures::kSky[1], fixtures::kSky[2]);
    EXPECT_TRUE(renderer.render(fixtures::camera(), &light, env, scene.items, target.width(), target.height(),
                                target.framebuffer()));
    return at(target.pixels(), {-2.5f, 0, -3.5f});
  };
  host::Environment env = fixtures::environment();
  env.fog = true;
  env.fogStart = 0;
  env.fogEnd = 1;  // everything past depth 1 is fully fogged
  env.fogColor = {1, 1, 1, 0};
  expectNear(draw(env), {164, 82, 41});  // alpha 0: no fog
  env.fogColor = {1, 1, 1, 0.5f};
  expectNear(draw(env), {210, 169, 148});  // halfway to white: (164 + 255) / 2, ...
  env.fogColor = {0, 0, 1, 1};
  expectNear(draw(env), {0, 0, 255});
}

}  // namespace

namespace {

TEST(Render3D, MirroringPlacementsKeepTheirFrontFaces) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  OffscreenTarget target(fixtures::kWidth, fixtures::kHeight);
  host::Renderer3D renderer;
  Scene scene;
  // The box turned upside down by a mirror in y: same shape, winding turned over.
  scene.items[1].world = host::Mat4::translation({0, 1, 0}) * host::Mat4::scale({1, -1, 1});
  auto px = scene.render(target, renderer);
  // Still seen from outside: the top face lit as before, 0.8 x 0.8214 -> 168.
  expectNear(at(px, {0, 2, 0}), {168, 168, 168});
}

}  // namespace

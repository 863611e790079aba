/*
 * Builds effects from text files in a temporary folder and follows them from loading to drawn
 * pixels. The fixture writes the texts and textures, then points the global file and texture
 * stores at them; these must be detached again before the resources go. A test loads a definition,
 * makes an instance from it and runs frames, each an optional draw followed by the host's steps.
 * Whether the draw came decides if the effect plays or is stopped and emptied. The last test
 * compares a seeded picture with a golden and with colours worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "binding/particle_root.h"
#include "binding/render.h"
#include "binding3d_fixture.h"
#include "data/util_files.h"
#include "host/gl.h"
#include "host/material.h"
#include "host/packaged_resources.h"
#include "host/particle_random.h"
#include "host/particle_system.h"
#include "host/render3d.h"
#include "host/scene3d.h"
#include "host/texture_store.h"
#include "support/golden_3d.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace {

using VantorGfx::ParticleInstance;
using VantorGfx::ParticleRoot;
using VantorMath::Matrix4;

constexpr int kW = 320, kH = 180;
constexpr float kPi = 3.14159265358979f;

// A burst of sparks, one still quad with a half-transparent red texture, and one still Quad
// Mesh particle showing tile 3 of a 2 x 2 sheet.
constexpr const char* kBurst =
    "name burst\n"
    "emitterType point\n"
    "emitterAmount 60\n"
    "baseSpeed 1.5\n"
    "particleLifeTime 1\n"
    "particleLifeRandom 0.5\n"
    "minSize 0.05\n"
    "maxSize 0.15\n"
    "gravity 0 -6 0\n"
    "airDrag 0.5\n"
    "randomColorCount 2\n"
    "randomColor0 1 0.6 0.1 1\n"
    "randomColor1 0.3 0.8 1 1\n"
    "randomColor3 1 1 1 1\n"
    "startAlpha 1\n"
    "middleAlpha 0.8\n"
    "endAlpha 0\n"
    "endAlphaTime 1\n"
    "startBrightness 1\n"
    "middleBrightness 0.8\n"
    "endBrightness 0.4\n"
    "endBrightnessTime 1\n"
    "texture spark.png\n"
    "name still\n"
    "emitterType box\n"
    "emitterSize 0 0 0\n"
    "positionOffset 2.2 -1.2 0\n"
    "emitterAmount 0.4\n"
    "particleLifeTime 2\n"
    "particleLifeRandom 0\n"
    "minSize 0.5\n"
    "maxSize 0.5\n"
    "gravity 0 0 0\n"
    "texture half_red.png\n"
    "name sheet\n"
    "emitterSize 0 0 0\n"
    "positionOffset -2.2 -1.2 0\n"
    "billboard false\n"
    "texPatternH 2\n"
    "texPatternV 2\n"
    "texPatternStart 3\n"
    "texPatternEnd 3\n"
    "texPatternCycle\n"
    "texture sheet.png\n";

// Asks at() for each pixel, row by row from the top, and stores its four bytes in the order red,
// green, blue, alpha. A failed ASSERT leaves only this helper, so the calling SetUp goes on.
void writeImage(const std::string& path, int w, int h, const std::function<std::array<uint8_t, 4>(int, int)>& at) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (uint8_t c : at(x, y)) px.push_back(c);
  ASSERT_TRUE(host::Runtime::writePng(path, px, w, h)) << path;
}

class ParticleInstanceTest : public testing_support::Binding3DTest {
 protected:
  void SetUp() override {
    Binding3DTest::SetUp();
    // The random source is shared by the whole process. Seeding it before each test gives the same
    // particles whichever tests ran before, which the golden needs.
    host::ParticleRandom::instance().seed(12345);
    host::ParticleRandom::instance().lock(std::nullopt);
    std::filesystem::create_directories(dir.path() / "particle" / "textures");
    put("particle/burst.txt", kBurst);
    // Starts with the UTF-8 byte order mark and ends its lines with CR LF, the form some editors
    // save.
    put("particle/bom.txt", "\xEF\xBB\xBFname first\r\nname second\r\n");
    // 30 a second, each living exactly 1 s, keeps about 30 particles alive, the number the play
    // and stop test counts on.
    put("particle/plain.txt", "name a\nemitterAmount 30\nparticleLifeTime 1\nparticleLifeRandom 0\n");
    put("assets", "");
    // A white round spark, a half-transparent red, and a sheet red | green over blue | yellow
    // (top row first).
    writeImage(dir.file("particle/textures/spark.png"), 16, 16, [](int x, int y) {
      // Distance from the middle of the 16 x 16 image, with 1 at a radius of 8 pixels. Alpha falls
      // from the centre to 0 there: pixel (7, 7) has d = 0.088 and alpha 232, while the corner has
      // d = 1.33 and alpha 0.
      float d = std::hypot(x - 7.5f, y - 7.5f) / 8.0f;
      return std::array<uint8_t, 4>{255, 255, 255, static_cast<uint8_t>(d >= 1 ? 0 : std::lround((1 - d) * 255))};
    });
    writeImage(dir.file("particle/textures/half_red.png"), 4, 4, [](int, int) {
      return std::array<uint8_t, 4>{255, 0, 0, 128};
    });
    writeImage(dir.file("particle/textures/sheet.png"), 8, 8, [](int x, int y) {
      static const std::array<uint8_t, 4> tiles[4] = {
          {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
      // Tiles are 4 pixels wide and high, numbered along the rows: pixel (5, 6) gives 1 * 2 + 1 =
      // 3, yellow.
      return tiles[(y / 4) * 2 + x / 4];
    });
    // Owned by the fixture, while two global stores are given access to it. TearDown points both
    // elsewhere before the member is destroyed.
    resources = std::make_unique<host::PackagedResources>(dir.path());
    Orvel::Common::Util::file.initialize(*resources);
    host::TextureStore::instance().setResources(resources.get());
  }
  void TearDown() override {
    // The base fixture is torn down first, while the resources are still in place.
    Binding3DTest::TearDown();
    // Static, so that it still exists after TearDown returns, whatever the global file utility
    // keeps of it.
    static const host::MemoryResources nothing;
    Orvel::Common::Util::file.initialize(nothing);
    host::TextureStore::instance().setResources(nullptr);
    VantorGfx::Render::reset();
  }
  void put(const std::string& name, const std::string& text) {
    // Binary mode keeps the CR LF ends as written on every platform. The unnamed stream closes at
    // the end of the statement, so the file is complete when put() returns.
    std::ofstream(dir.file(name), std::ios::binary) << text;
  }
  std::vector<host::ParticleSystem*> systems(ParticleInstance& inst) {
    std::vector<host::ParticleSystem*> out;
    // A released instance has no scene object; the list is then empty and particles() gives 0.
    if (inst.GetSceneObject()) host::collectParticleSystems(*inst.GetSceneObject(), out, true);
    return out;
  }
  size_t particles(ParticleInstance& inst) {
    size_t n = 0;
    for (auto* p : systems(inst)) n += p->particleCount();
    return n;
  }
  // One game frame: the draw (or not), then the host's step.
  void frame(ParticleInstance& inst, bool drawn, float dt = 1.0f / 60) {
    // The draw must come before the steps: it is what tells them the effect was wanted this frame.
    // The tests read playing state and particle counts straight after this call, so a start or
    // stop has to show within the same frame.
    if (drawn) inst.draw(nullptr);
    host::stepBehaviours(scenes(), dt);
    host::stepParticleSystems(scenes(), dt);
  }
  testing_support::TempDir dir;
  std::unique_ptr<host::PackagedResources> resources;
};

TEST_F(ParticleInstanceTest, BuildsEmittersUnderEffectObject) {
  // Capitals and a backslash in the asked name end up as the lower-case path with forward slashes,
  // which also names the scene object. The instance gets a bare pointer, so def is declared first
  // and outlives it.
  auto def = ParticleRoot::load("Particle\\Burst.txt");
  EXPECT_EQ(def->path, "particle/burst.txt");
  ParticleInstance inst(def.get());
  host::SceneObject* o = inst.GetSceneObject();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->name(), "particle/burst.txt");
  EXPECT_EQ(o->parent(), SceneUtil::parents[0].get());
  ASSERT_EQ(o->childCount(), 3u);
  EXPECT_EQ(o->child(0)->name(), "burst");
  EXPECT_EQ(o->child(1)->name(), "still");
  host::Vec3 offset = o->child(1)->localPosition();
  EXPECT_FLOAT_EQ(offset.x, 2.2f);  // not mirrored
  EXPECT_FLOAT_EQ(offset.y, -1.2f);
  auto* still = o->child(1)->getComponent<host::ParticleSystem>();
  ASSERT_NE(still, nullptr);
  EXPECT_TRUE(still->settings.prewarm);
  ASSERT_NE(still->sharedMaterial(), nullptr);
  // A search for the prefix at position 0 only, so the name may go on after it.
  EXPECT_EQ(still->sharedMaterial()->name().rfind("Custom/Premultiplied", 0), 0u);
  EXPECT_NE(still->sharedMaterial()->getTexture("_MainTex"), nullptr);
  EXPECT_EQ(inst.getDrawInfo().size(), 1u);
  EXPECT_FALSE(inst.getUseDirection());

  // Placed at (-m30, m31, m32) of the matrix.
  inst.update(0.5f, Matrix4::translate(1, 2, 3));
  host::Vec3 p = o->position();
  EXPECT_FLOAT_EQ(p.x, -1);
  EXPECT_FLOAT_EQ(p.y, 2);
  EXPECT_FLOAT_EQ(p.z, 3);
  inst.Release();
  // Scene objects are destroyed at the end of a frame. No frame runs here, so the flush does that
  // work before the pointer is expected to be null.
  host::flushEndOfFrameDestroys(scenes());
  EXPECT_EQ(inst.GetSceneObject(), nullptr);
  frame(inst, true);  // drawing a released effect is harmless
}

TEST_F(ParticleInstanceTest, TextWithByteOrderMarkAndMissingText) {
  auto bom = ParticleRoot::load("particle/bom.txt");
  ParticleInstance a(bom.get());
  ASSERT_EQ(a.GetSceneObject()->childCount(), 2u);
  // Were the mark left in the text, the first word would not be the keyword name, and this emitter
  // could not be called first.
  EXPECT_EQ(a.GetSceneObject()->child(0)->name(), "first");
  EXPECT_EQ(a.GetSceneObject()->child(1)->name(), "second");
  // A text that is not there still gives a definition and a scene object, just without emitters.
  // Both kinds of frame must run on it.
  auto missing = ParticleRoot::load("particle/none.txt");
  ParticleInstance b(missing.get());
  ASSERT_NE(b.GetSceneObject(), nullptr);
  EXPECT_EQ(b.GetSceneObject()->childCount(), 0u);
  frame(b, true);
  frame(b, false);
}

TEST_F(ParticleInstanceTest, PlayStopAndClearFollowTheDrawnState) {
  auto def = ParticleRoot::load("particle/plain.txt");
  ParticleInstance inst(def.get());
  // at() throws when no system was built, which fails the test instead of reading past the list.
  auto* ps = systems(inst).at(0);
  // Not drawn before the first check: stopped and cleared.
  frame(inst, false);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(particles(inst), 0u);
  EXPECT_EQ(ps->drawnMesh(), nullptr);
  // Drawn: restarted, prewarmed by one cycle (30 a second for 1 s lives: about 30 alive).
  frame(inst, true);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_NEAR(static_cast<double>(particles(inst)), 30.0, 2.0);
  EXPECT_NE(ps->drawnMesh(), nullptr);
  // Ten frames are 1/6 s: about 5 particles are born and 5 die, so the count stays near 30. A
  // restart on each draw would not show in the count, as prewarming gives the same number.
  for (int i = 0; i < 10; ++i) frame(inst, true);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_NEAR(static_cast<double>(particles(inst)), 30.0, 2.0);
  // A frame without a draw stops and clears at once.
  frame(inst, false);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(particles(inst), 0u);
  EXPECT_EQ(ps->drawnMesh(), nullptr);
  frame(inst, false);
  EXPECT_EQ(particles(inst), 0u);
  frame(inst, true);
  EXPECT_TRUE(ps->isPlaying());
  // One frame at 30 a second makes only half a particle, so finding some at once shows that the
  // restart was prewarmed again.
  EXPECT_GT(particles(inst), 0u);
}

TEST_F(ParticleInstanceTest, SeededBurstMatchesGolden) {
  host::Runtime& rt = testing_support::testRuntime();
  ASSERT_TRUE(rt.isOpen());
  ASSERT_GE(rt.windowWidth(), kW);
  VantorGfx::Render::reset();
  VantorGfx::Render::InitializeRender();
  // The camera at (0, 1, -6), in the game as in the host, looking at the origin.
  Matrix4 proj = Matrix4::perspectiveFOV(25.0f * kPi / 180.0f, static_cast<float>(kW) / kH, 0.3f, 1000.0f);
  Matrix4 view = Matrix4::inverse(Matrix4::lookat({0, 1, -6}, {0, 0, 0}, {0, 1, 0}));
  VantorGfx::Render::getDefaultRender()->setViewMatrix(proj, view);

  auto def = ParticleRoot::load("particle/burst.txt");
  ParticleInstance inst(def.get());
  // Placed before the first draw, so that the prewarmed particles start from the raised position.
  inst.update(0, Matrix4::translate(0, 1.5f, 0));
  // 30 frames of 1/60 s: the picture shows the effect half a second after its prewarmed start.
  for (int i = 0; i < 30; ++i) frame(inst, true);

  std::vector<uint8_t> px = drawCameras(rt, kW, kH);
  // The pixels checked below were worked out by hand, so they still guard the picture if the
  // golden is written anew.
  testing_support::expectGolden(px, kW, kH, "tests/binding/golden/particle_burst.png");

  // Points are given in the world and turned into pixels through the camera, so the checks need no
  // screen positions.
  auto at = [&](host::Vec3 p) { return pixelUnder(px, kW, kH, p); };
  // One still particle alive (born every 2.5 s, living 2 s). Its texel (255, 0, 0, 128) is
  // premultiplied to (128, 0, 0) and laid over the sky (51, 77, 102) at 1 - 128/255:
  // (128 + 25.4, 38.3, 50.8).
  auto red = at({2.2f, 0.3f, 0});
  EXPECT_NEAR(red[0], 153, 2);
  EXPECT_NEAR(red[1], 38, 2);
  EXPECT_NEAR(red[2], 51, 2);
  // The Quad Mesh particle shows tile 3 of the sheet (bottom right): opaque yellow.
  auto yellow = at({-2.2f, 0.3f, 0});
  // Compared exactly, since an opaque texel covers the sky and no blending rounds it. The
  // half-transparent red above needs its margin of 2.
  EXPECT_EQ(yellow[0], 255);
  EXPECT_EQ(yellow[1], 255);
  EXPECT_EQ(yellow[2], 0);
  // Far from every emitter: the sky.
  auto sky = testing_support::pixelAt(px, kW, 5, 5);
  EXPECT_EQ(sky[0], 51);
  EXPECT_EQ(sky[2], 102);
  inst.Release();
}

}  // namespace

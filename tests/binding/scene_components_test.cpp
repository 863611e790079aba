/*
 * Runs the scene components one at a time against a fake game and checks what they do to the
 * host's scene. A test builds objects, attaches a component, sets the fake game's answers and
 * calls frame(), after which transforms, textures, materials or fog are compared. Components reach
 * the game through the static SceneGame::sGame, so state is shared and the fixture restores it
 * after each test. Many checks depend on the number of frames run and on the time passed to each.
 * The definition parser and some texture and sheet arithmetic are tested directly, without a
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "binding/animation_motion.h"
#include "binding/animation_terrain.h"
#include "binding/animation_uv.h"
#include "binding/bill_board.h"
#include "binding/environment_effect.h"
#include "binding/fog.h"
#include "binding/qel_activator.h"
#include "binding/render.h"
#include "binding/scene_game.h"
#include "binding/skybox_position.h"
#include "binding/tiny_def_loader.h"
#include "binding3d_fixture.h"
#include "host/animator.h"
#include "host/material.h"
#include "host/mesh_renderer.h"
#include "host/particle_system.h"
#include "host/scene3d.h"
#include "host/texture_source.h"
#include "host/texture_store.h"

namespace {

// Tests write the fields between frames, and components read them back through the overrides. An
// empty optional means the game has no such thing at the moment, which is how each test begins.
class FakeGame : public SceneGame {
 public:
  std::optional<HeroPlace> heroPlace;
  std::optional<VantorMath::Vector3> effectPos;
  std::optional<MapRecordInfo> field, live;
  std::optional<HeroPlace> hero() const override { return heroPlace; }
  std::optional<VantorMath::Vector3> environmentEffectPos() const override { return effectPos; }
  std::optional<MapRecordInfo> fieldMap() const override { return field; }
  std::optional<MapRecordInfo> liveMap() const override { return live; }
};

// Only the first byte differs, which is enough to make two maps distinct; equal n gives an equal
// id, as when the hero returns to a map.
Orvel::Common::Guid guidOf(uint8_t n) {
  std::array<uint8_t, 16> b{};
  b[0] = n;
  return Orvel::Common::Guid(std::span<const uint8_t, 16>(b));
}

class SceneComponents : public testing_support::Binding3DTest {
 protected:
  void SetUp() override {
    // The base fixture goes first here and last in TearDown, so the scene exists for as long as
    // this class touches it.
    Binding3DTest::SetUp();
    SceneGame::sGame = &game;
    BillBoard::sRotation = host::Quat::identity();
    // Fog writes to the host's one shared environment, so a copy is kept and put back in TearDown.
    savedEnv = host::sceneEnvironment();
  }
  void TearDown() override {
    // The fake game dies with the fixture, and mainCamera may point at an object of this test's
    // scene; neither pointer may outlive its target.
    SceneGame::sGame = nullptr;
    VantorGfx::Render::mainCamera = nullptr;
    host::sceneEnvironment() = savedEnv;
    // Textures made by a test belong to the store, which frees them only on request.
    for (host::Texture* t : made) host::TextureStore::instance().destroy(t);
    Binding3DTest::TearDown();
  }
  host::SceneObject& object(const std::string& name) {
    return *SceneUtil::createObject(SceneUtil::ParentType::OBJECT, name);
  }
  FakeGame game;
  host::Environment savedEnv;
  std::vector<host::Texture*> made;
};

// Compares axis by axis with a strict bound, so a NaN in either vector counts as not near.
bool near(const host::Vec3& a, const host::Vec3& b, float eps = 1e-4f) {
  return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

TEST_F(SceneComponents, SkyboxFollowsTheHeroOnTheGround) {
  host::SceneObject& sky = object("sky");
  sky.setPosition({5, 5, 5});
  sky.addComponent<SkyboxPosition>();
  frame();
  EXPECT_TRUE(near(sky.position(), {5, 5, 5}));  // no hero yet
  // The second and fourth values are added to the first and third: x is 3 + 0.5 = 3.5, mirrored to
  // -3.5, and z is 7 - 0.25 = 6.75. The sky's height goes from 5 to 0.
  game.heroPlace = SceneGame::HeroPlace{3, 0.5f, 7, -0.25f};
  frame();
  EXPECT_TRUE(near(sky.position(), {-3.5f, 0, 6.75f}));
}

TEST_F(SceneComponents, ChipVariationTextureKeepsOnlyOpaquePixels) {
  AnimationTerrain_ChipVariations v;
  v.TextureSize = {2, 1};
  // Pixels are packed with red in the top byte and alpha in the lowest. The first has alpha 0x80
  // and keeps it as 128; the second has alpha 0, so its colour 0x123456 is dropped and the pixel
  // becomes all zeros.
  v.ColorData = {0xFF000080u, 0x12345600u};
  v.MakeTexture();
  ASSERT_NE(v.ColorTexture, nullptr);
  EXPECT_EQ(v.ColorTexture->pixel(0, 0), (host::Rgba8{255, 0, 0, 128}));
  EXPECT_EQ(v.ColorTexture->pixel(1, 0), (host::Rgba8{0, 0, 0, 0}));
}

TEST_F(SceneComponents, TerrainStepsColumnsIntoTheMapTexture) {
  host::Texture* map = host::TextureStore::instance().create(256, 256);
  made.push_back(map);
  host::SceneObject& terrain = object("terrain");
  auto& r = terrain.addComponent<host::MeshRenderer>();
  auto mat = std::make_shared<host::Material>("map");
  // The component finds the texture to paint through the material's _MainTex, so this has to be
  // set before the first frame.
  mat->setTexture("_MainTex", host::textureSourceOf(map));
  r.setSharedMaterial(mat);
  auto& anim = terrain.addComponent<AnimationTerrain>();
  // A 3 x 2 cell variation whose cell (column c, row r from the top) is (10 + c, 20 + r).
  AnimationTerrain_ChipVariations v;
  v.TextureSize = {144, 96};
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 144; ++x) {
      // Rows are stored bottom first, so y 0 to 47 is the lower block, row 1 from the top. Red
      // then names the source column and green the source row, which lets a single pixel show
      // which cell was copied.
      uint32_t c = static_cast<uint32_t>(10 + x / 48), rowFromTop = static_cast<uint32_t>(1 - y / 48);
      v.ColorData.push_back(c << 24 | (20 + rowFromTop) << 16 | 0xFF);
    }
  // One destination for each 48 pixel block of a column, given as its top left corner in the map,
  // measured from the top.
  v.UvList = {{0, 0}, {48, 0}};
  anim.ChipVariations.push_back(std::move(v));
  // A single-column variation is never touched.
  AnimationTerrain_ChipVariations narrow;
  // 64 / 48 leaves one whole column, so there is nothing to step through.
  narrow.TextureSize = {64, 48};
  narrow.ColorData.assign(64 * 48, 0xFFFFFFFFu);
  narrow.UvList = {{144, 96}};
  anim.ChipVariations.push_back(std::move(narrow));

  // The map texture's pixel inside destination cell k, y from the top.
  auto cell = [&](int k) { return map->pixel(k * 48 + 5, 255 - 5); };
  // 0.2 seconds is short of the step time, so the map is still blank.
  frame(0.2f);
  EXPECT_EQ(anim.MapTextureHeight, 256);
  EXPECT_EQ(anim.mCurrentUvIndex, 0);
  EXPECT_EQ(cell(0), (host::Rgba8{}));
  frame(0.2f);
  EXPECT_EQ(anim.mCurrentUvIndex, 1);
  // The step takes 0.33 seconds and the remainder is carried over: 0.4 - 0.33 = 0.07.
  EXPECT_NEAR(anim.mElapsedTime, 0.07f, 1e-5f);
  // Source column 1: the top block to UvList[0], the lower one to UvList[1].
  EXPECT_EQ(cell(0), (host::Rgba8{11, 20, 0, 255}));
  EXPECT_EQ(cell(1), (host::Rgba8{11, 21, 0, 255}));
  // The index wraps after the third column: from 1 it goes to 2, 0 and 1, giving red 12, 10 and
  // 11. Each frame of 0.35 seconds plus the carried time makes exactly one step.
  const int columns[] = {12, 10, 11};
  for (int expected : columns) {
    frame(0.35f);
    EXPECT_EQ(cell(0).r, expected);
    EXPECT_EQ(cell(1).g, 21);
  }
  // This is inside the narrow variation's target at (144, 96). Texture rows count from the bottom,
  // hence 255 minus the distance from the top.
  EXPECT_EQ(map->pixel(144 + 5, 255 - 96 - 5), (host::Rgba8{}));
  // A variation whose pixels are not all stored is left alone rather than read past its end.
  AnimationTerrain_ChipVariations short_;
  // 96 pixels make two columns, so this one would be stepped if its 96 x 48 = 4608 pixels were
  // there; only 10 are.
  short_.TextureSize = {96, 48};
  short_.ColorData.assign(10, 0xFFFFFFFFu);
  short_.UvList = {{200, 200}};
  anim.ChipVariations.push_back(std::move(short_));
  frame(0.35f);
  EXPECT_EQ(map->pixel(205, 255 - 205), (host::Rgba8{}));
}

TEST_F(SceneComponents, UvSheetFramesAndScrolling) {
  AnimationUV sheet;
  sheet.IsStopAnimation = true;
  sheet.StopAnimationU = 4;
  sheet.StopAnimationV = 2;
  sheet.StopAnimationFrames = 6;
  sheet.StopAnimationInterval = 0.5f;
  struct Case {
    float t;
    float u, v;
  };
  // Frames run left to right and then down, with v falling from 1 by 1/2 a row. At 2.6 seconds the
  // frame is 2.6 / 0.5 = 5, column 1 of row 1, so (0.25, 0.5). At 3.0 frame 6 wraps to 0.
  const Case cases[] = {{0, 0, 1}, {0.5f, 0.25f, 1}, {2.0f, 0, 0.5f}, {2.6f, 0.25f, 0.5f}, {3.0f, 0, 1}};
  for (const Case& c : cases) {
    host::Vec2 off;
    ASSERT_TRUE(sheet.offsetAt(c.t, off)) << c.t;
    EXPECT_FLOAT_EQ(off.x, c.u) << c.t;
    EXPECT_FLOAT_EQ(off.y, c.v) << c.t;
  }
  // Each of the four values is zeroed in turn; any one of them leaves no valid frame, so offsetAt
  // reports false.
  for (int which = 0; which < 4; ++which) {
    AnimationUV bad = sheet;
    if (which == 0) bad.StopAnimationU = 0;
    if (which == 1) bad.StopAnimationV = 0;
    if (which == 2) bad.StopAnimationFrames = 0;
    if (which == 3) bad.StopAnimationInterval = 0;
    host::Vec2 off;
    EXPECT_FALSE(bad.offsetAt(1.0f, off)) << which;
  }

  host::SceneObject& water = object("water");
  auto& r = water.addComponent<host::MeshRenderer>();
  r.setSharedMaterial(host::Material::named("Standard"));
  auto& scroll = water.addComponent<AnimationUV>();
  scroll.SpeedUV = {0.1f, 0};
  frame(0.5f);
  ASSERT_NE(r.material(), nullptr);
  // The offset trails by one frame: it is still 0 after the first, and after the second only one
  // step counts, 0.1 x 0.5 = 0.05.
  EXPECT_FLOAT_EQ(r.material()->getTextureOffset("_MainTex").x, 0.0f);
  frame(0.5f);
  EXPECT_FLOAT_EQ(r.material()->getTextureOffset("_MainTex").x, 0.05f);
}

TEST_F(SceneComponents, BillboardsShareOneRotationPerFrame) {
  host::SceneObject& cam = object("cam");
  VantorGfx::Render::mainCamera = &cam;
  cam.setRotation(host::Quat::lookRotation({1, -1, 1}));
  host::SceneObject& a = object("a");
  host::SceneObject& b = object("b");
  // The start rotation has to be in place before the component's first frame, since the shared
  // turn is applied on top of it.
  a.setLocalRotation(host::Quat::axisAngle({0, 1, 0}, 30));
  a.addComponent<BillBoard>();
  b.addComponent<BillBoard>();
  frame();
  // Facing back along the camera's view on the ground: towards (-1, 0, -1).
  host::Vec3 expectForward = host::normalize(host::Vec3{-1, 0, -1});
  // b started unrotated, so it shows the shared turn by itself; a shows the same turn followed by
  // its own 30 degrees.
  EXPECT_TRUE(near(b.rotation().rotate({0, 0, 1}), expectForward));
  host::Quat turn = host::Quat::lookRotation(expectForward);
  EXPECT_TRUE(near(a.rotation().rotate({0, 0, 1}), (turn * host::Quat::axisAngle({0, 1, 0}, 30)).rotate({0, 0, 1})));
  // Forgotten after the frame's updates.
  EXPECT_EQ(BillBoard::sRotation.w, 1.0f);

  // Looking straight down: no ground direction, each keeps its own start rotation.
  cam.setRotation(host::Quat::lookRotation({0, -1, 0}, {0, 0, 1}));
  frame();
  EXPECT_TRUE(near(a.rotation().rotate({0, 0, 1}), host::Quat::axisAngle({0, 1, 0}, 30).rotate({0, 0, 1})));
  EXPECT_TRUE(near(b.rotation().rotate({0, 0, 1}), {0, 0, 1}));
}

TEST_F(SceneComponents, EnvironmentEffectWaitsTwoFramesThenFollowsAndPlays) {
  host::SceneObject& weather = object("weather");
  host::SceneObject& rain = weather.createChild("rain");
  auto& ps = rain.addComponent<host::ParticleSystem>();
  auto& env = weather.addComponent<EnvironmentEffect>();
  // The position is known from the start, so the delay checked below comes from the component's
  // own waiting and not from missing data.
  game.effectPos = VantorMath::Vector3{1, 2, 3};
  frame();
  EXPECT_FALSE(ps.isPlaying());  // stopped at start
  // The particle system sits on a child, so the list is gathered from below the component's
  // object.
  EXPECT_EQ(env.mParticleList.size(), 1u);
  frame();
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_TRUE(near(weather.position(), {0, 0, 0}));
  frame();
  EXPECT_TRUE(ps.isPlaying());
  // The effect moves to the game position with x mirrored: (1, 2, 3) becomes (-1, 2, 3).
  EXPECT_TRUE(near(weather.position(), {-1, 2, 3}));
}

TEST_F(SceneComponents, FogDistancesByCameraMode) {
  host::SceneObject& o = object("fog");
  auto& fog = o.addComponent<Fog>();
  host::Environment& env = host::sceneEnvironment();
  // Values that no camera mode produces, so a frame that writes the fog without a live map would
  // show.
  env.fogStart = 1;
  env.fogEnd = 2;
  frame();  // no live map
  EXPECT_EQ(env.fogStart, 1.0f);
  struct Case {
    int mode;
    float start, end;
  };
  // Modes 0 and 2 use the far range, mode 1 the near one. Mode 1 comes twice to show that the fog
  // also switches back.
  const Case cases[] = {{1, 20, 70}, {0, 75, 135}, {2, 75, 135}, {1, 20, 70}, {5, 20, 70}};
  for (const Case& c : cases) {
    // The map id is the same in every case, so a change of camera mode alone must be enough to
    // update the fog.
    game.live = SceneGame::MapRecordInfo{guidOf(1), "Town", c.mode};
    frame();
    EXPECT_EQ(env.fogStart, c.start) << c.mode;
    EXPECT_EQ(env.fogEnd, c.end) << c.mode;
  }
  // Mode 0 would set the start to 75; with the flag off, the 20 of the last case stays.
  fog.isEnableFog = false;
  game.live->cameraMode = 0;
  frame();
  EXPECT_EQ(env.fogStart, 20.0f);
}

TEST_F(SceneComponents, ActivatorSwitchesObjectsByMapName) {
  struct Case {
    bool forward, invert;
    const char* map;
    bool on;
  };
  // Forward match accepts a name that begins with a listed one, so "Town East" passes and "Old
  // Town" does not. Without it the whole name must be equal. The invert flag flips the result.
  const Case cases[] = {{true, false, "Town", true},       {true, false, "Town East", true},
                        {true, false, "Old Town", false},  {true, true, "Town", false},
                        {true, true, "Old Town", true},    {false, false, "Town", true},
                        {false, false, "Town East", false}};
  uint8_t n = 1;
  for (const Case& c : cases) {
    host::SceneObject& root = object("qel");
    host::SceneObject& child = root.createChild("child");
    host::SceneObject& grandchild = child.createChild("grandchild");
    auto& q = root.addComponent<QelActivator>();
    q.entry = &root;
    q.activeMapNameList = {"Town"};
    q.forwardMatch = c.forward;
    q.invertFlag = c.invert;
    game.field = SceneGame::MapRecordInfo{guidOf(n++), c.map, 0};
    frame();
    EXPECT_EQ(child.activeSelf(), c.on) << c.map << c.forward << c.invert;
    // The switch reaches every level below the entry, while the entry itself stays on.
    EXPECT_EQ(grandchild.activeSelf(), c.on) << c.map;
    EXPECT_TRUE(root.activeSelf());
    // Switches off this case's objects so that its component stays out of the following frames.
    root.setActive(false);
  }
}

TEST_F(SceneComponents, ActivatorReevaluatesOnlyOnMapChange) {
  host::SceneObject& root = object("qel");
  host::SceneObject& child = root.createChild("child");
  auto& q = root.addComponent<QelActivator>();
  q.entry = &root;
  q.activeMapNameList = {"Town"};
  frame();  // no map: everything below is off
  EXPECT_FALSE(child.activeSelf());
  game.field = SceneGame::MapRecordInfo{guidOf(1), "Town", 0};
  frame();
  EXPECT_TRUE(child.activeSelf());
  // Switched off by hand as a probe: if the component evaluated again, it would turn the child
  // back on.
  child.setActive(false);
  frame();  // same map: not evaluated again
  EXPECT_FALSE(child.activeSelf());
  // Leaving for another map and coming back counts as two changes, so Town is evaluated afresh and
  // undoes the manual switch.
  game.field = SceneGame::MapRecordInfo{guidOf(2), "Field", 0};
  frame();
  game.field = SceneGame::MapRecordInfo{guidOf(1), "Town", 0};
  frame();
  EXPECT_TRUE(child.activeSelf());

  // Without the entry its own object is switched off too.
  host::SceneObject& lone = object("lone");
  lone.createChild("x");
  lone.addComponent<QelActivator>();
  frame();
  EXPECT_FALSE(lone.activeSelf());
  EXPECT_FALSE(lone.child(0)->activeSelf());
}

TEST_F(SceneComponents, MotionStartsOnEachEnable) {
  host::SceneObject& o = object("actor");
  auto controller = std::make_shared<host::AnimatorController>("c");
  // The controller's default is true, so reading false after the first frame proves that the
  // component wrote its own IsLoop.
  controller->bools()["loop"] = true;
  controller->triggers().push_back("init");
  auto& animator = o.addComponent<host::Animator>();
  animator.setController(controller);
  auto& motion = o.addComponent<AnimationMotion>();
  motion.IsLoop = false;
  frame();
  EXPECT_FALSE(animator.getBool("loop"));
  motion.IsLoop = true;
  // IsLoop is passed on when the component is enabled, so changing it has no effect until the
  // component is switched off and on again.
  motion.setEnabled(false);
  frame();
  EXPECT_FALSE(animator.getBool("loop"));
  motion.setEnabled(true);
  frame();
  EXPECT_TRUE(animator.getBool("loop"));
  // Without an animator nothing happens.
  host::SceneObject& bare = object("bare");
  bare.addComponent<AnimationMotion>();
  frame();
}

TEST_F(SceneComponents, TinyDefinitionSections) {
  TinyDefLoader d;
  // The words anim, mtl and preview open sections, and the lines after them belong to the latest
  // one. A carriage return at a line's end must not spoil the last word, as "loop" shows.
  d.parse(
      "ignored before any section\n"
      "anim\n"
      "walk 0 30 loop\r\n"
      "idle  5\n"
      "\n"
      "run x 12 once\n"
      "lonely\n"
      "mtl Material::Body\n"
      "blend add\n"
      "shader Toon\n"
      "mtl Glass\n"
      "blend modulate\n"
      "blend other\n"
      "preview\n"
      "walk 1 2\n"
      "mtl Glass\n"
      "shader Clear\n");
  // Only walk, idle and run count: "lonely" has no numbers, and the walk under preview is not a
  // motion.
  ASSERT_EQ(d.motions.size(), 3u);
  EXPECT_EQ(d.motions[0].name, "walk");
  EXPECT_EQ(d.motions[0].end, 30);
  EXPECT_TRUE(d.motions[0].loop);
  EXPECT_EQ(d.motions[1].name, "idle");  // empty pieces dropped; no word 2: end = start
  EXPECT_EQ(d.motions[1].start, 5);
  EXPECT_EQ(d.motions[1].end, 5);
  EXPECT_FALSE(d.motions[1].loop);
  EXPECT_EQ(d.motions[2].start, 0);  // not an integer
  EXPECT_EQ(d.motions[2].end, 12);
  // The part up to the double colon is cut, so Material::Body is stored as Body.
  ASSERT_EQ(d.materials.count("Body"), 1u);
  EXPECT_EQ(d.materials["Body"].blend, 2);
  EXPECT_EQ(d.materials["Body"].shader, "Toon");
  // A name given twice starts over.
  EXPECT_EQ(d.materials["Glass"].blend, 0);
  EXPECT_EQ(d.materials["Glass"].shader, "Clear");
  EXPECT_EQ(d.materials.size(), 2u);
  // A file that cannot be opened gives an empty definition.
  TinyDefLoader missing("no/such/file.def");
  EXPECT_TRUE(missing.motions.empty());
}

}  // namespace

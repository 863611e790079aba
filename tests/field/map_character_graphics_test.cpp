// The map character's graphics: which graphic a resource gives, loading it (models with their
// clips and motion files, sheets on billboards, the box for what does not load), the 2D
// animation, the sheet row by camera yaw, tints, the drawing passes and the billboard quad.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "character_graphics_fixture.h"

namespace field_test {
namespace {

using Orvel::Engine::Graphics;
using Orvel::Field::MapBillboard;
using Orvel::Field::MapCharacter;
using DisplayType = MapCharacter::DisplayType;
using VantorMath::Matrix4;
using VantorMath::Vector3;

// Follows a MapCharacter from the resource it is given to the quad or model it hands to the
// renderer. Most tests take a resource from the fixture's item or sheet, pass it to character(),
// which loads the graphic, then step, turn or play it and read the state left on the MapBillboard
// or the model instance. Resource fields are therefore set before character() is called. Tests
// that depend on the view call look before draw, because the quad's corners are worked out from
// the current camera. The last tests use a MapBillboard alone, without a character.
constexpr float kPi = 3.1415927f;

// The class of the resource decides before its extension does. A MapObject is a model even with a
// .png, and a Monster is a billboard even with an .fbx; a Character goes by extension, in either
// case of letters, and falls back to a billboard, as .gltf does here.
TEST(MapCharacterDisplayType, ByResourceKindAndExtension) {
  struct Case {
    const char* path;
    DisplayType type;
  };
  for (const Case& k : {Case{"res/a.fbx", DisplayType::MODEL}, Case{"res/a.FBX", DisplayType::MODEL},
                        Case{"res/a.ptcl", DisplayType::PARTICLE}, Case{"res/a.PTCL", DisplayType::PARTICLE},
                        Case{"res/a.png", DisplayType::BILLBOARD}, Case{"res/a.gltf", DisplayType::BILLBOARD}}) {
    Rom::Character c;
    c.path = k.path;
    MapCharacter m;
    // The pointer is set directly, so nothing is loaded and the paths need not exist.
    m.character = &c;
    EXPECT_EQ(m.getDisplayType(), k.type) << k.path;
  }
  // No resource at all must not crash and gives the same fallback.
  MapCharacter m;
  EXPECT_EQ(m.getDisplayType(), DisplayType::BILLBOARD);
  Rom::MapObject object;
  object.path = "res/a.png";
  m.character = &object;
  EXPECT_EQ(m.getDisplayType(), DisplayType::MODEL);
  Orvel::Common::Resource::Monster monster;
  monster.path = "res/a.fbx";
  m.character = &monster;
  EXPECT_EQ(m.getDisplayType(), DisplayType::BILLBOARD);
}

TEST_F(CharacterGraphicsTest, AModelWithoutMotionsGetsTheThreeClipsAndWaits) {
  MapCharacter& c = character(&item<Rom::MapObject>("res/obj/column.gltf"));
  ASSERT_NE(c.getModelInstance(), nullptr);
  EXPECT_FALSE(c.isBillboard());
  EXPECT_EQ(c.mTentativeBox, nullptr);
  // The names are compared in order, since a clip takes its name from its place in the model.
  EXPECT_EQ(c.getModelInstance()->inst->clipMotions, (std::vector<std::string>{"walk", "wait", "run"}));
  EXPECT_EQ(c.nowMotion, "wait");
  EXPECT_EQ(c.currentMotion, "wait");
  EXPECT_NE(c.mBaseShader, nullptr);
  EXPECT_NE(c.mSolidColorShader, nullptr);
  EXPECT_FLOAT_EQ(c.getHeight(), 2);  // twice the model's centre
  // Reset(true) frees the instance but leaves a character that can load again; Reset(false) also
  // marks it destroyed.
  c.Reset(true);
  EXPECT_EQ(c.getModelInstance(), nullptr);
  EXPECT_FALSE(c.isDestroyed);
  EXPECT_NE(c.getGraphic(), nullptr);  // the resource stays recorded
  c.Reset(false);
  EXPECT_TRUE(c.isDestroyed);
}

// The name is what follows the last underscore. In actor_o_jump the o part before it turns looping
// off, so jump plays once while walk loops.
TEST_F(CharacterGraphicsTest, MotionFilesAreNamedAfterTheirLastPartAndPlayOnceWithO) {
  MapCharacter& c = character(&item<Rom::MapObject>("res/actor/actor.gltf"));
  ASSERT_NE(c.getModelInstance(), nullptr);
  // The motion files stand in for the clips.
  EXPECT_TRUE(c.getModelInstance()->inst->clipMotions.empty());
  EXPECT_EQ(c.m_motions.size(), 2u);
  const auto& motions = c.getModelInstance()->inst->separatedMotions;
  ASSERT_EQ(motions.count("jump"), 1u);
  ASSERT_EQ(motions.count("walk"), 1u);
  EXPECT_FALSE(motions.at("jump").loop);
  EXPECT_TRUE(motions.at("walk").loop);

  // loadMotion adds what it loads to this list. A file that fails returns an empty name and adds
  // nothing, so the size stays at 1.
  std::vector<std::unique_ptr<Orvel::Engine::ModifiedModelInstance>> list;
  EXPECT_EQ(MapCharacter::loadMotion("assets/resources/res/actor/motion/actor_o_jump.gltf", nullptr, list), "jump");
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(MapCharacter::loadMotion("res/actor/motion/none_run.gltf", nullptr, list), "");
  EXPECT_EQ(list.size(), 1u);
  // Without a model instance there is nothing to attach motions to, and the result is empty
  // although the actor has motion files. The next line is the reverse: an instance, but a model
  // without motion files.
  EXPECT_TRUE(MapCharacter::loadSeparatedMotions("res/actor/actor.gltf", nullptr, list).empty());
  EXPECT_TRUE(MapCharacter::loadSeparatedMotions("res/obj/column.gltf", c.getModelInstance(), list).empty());
  // These motions were loaded outside a character, so no Reset will release them and the test has
  // to.
  for (auto& m : list) Graphics::UnloadModel(std::move(m));
}

TEST_F(CharacterGraphicsTest, WhatDoesNotLoadShowsTheGreenBoxButAMissingSheetNothing) {
  // The casts give the list one element type: a model and a particle file that both fail must end
  // at the same box.
  for (const Rom::ResourceItem* graphic :
       {static_cast<const Rom::ResourceItem*>(&item<Rom::MapObject>("res/none.gltf")),
        static_cast<const Rom::ResourceItem*>(&sheet("res/none.ptcl"))}) {
    MapCharacter& c = character(graphic);
    EXPECT_EQ(c.getModelInstance(), nullptr);
    EXPECT_EQ(c.ptcl, nullptr);
    ASSERT_NE(c.mTentativeBox, nullptr) << graphic->path;
    EXPECT_FLOAT_EQ(c.mTentativeBox->color().g, 1);
    EXPECT_FLOAT_EQ(c.mTentativeBox->color().r, 0.3f);
    EXPECT_FLOAT_EQ(c.mTentativeBox->color().b, 0.2f);
    EXPECT_FLOAT_EQ(c.mTentativeBox->size().x, 0.5f);
    // The box follows the character: draw reports true for it and gives it a scene object.
    c.setPosition(2, 3);
    EXPECT_TRUE(c.draw(VantorGfx::Render::getDefaultRender()));
    ASSERT_NE(c.mTentativeBox->sceneObject(), nullptr);
  }
  MapCharacter& missing = character(&sheet("res/chr/none.png"));
  ASSERT_TRUE(missing.isBillboard());
  // The billboard itself exists with a null texture, so code that reaches it through isBillboard
  // must still check mTex.
  EXPECT_EQ(missing.getMapBillboard()->mTex, nullptr);
  EXPECT_EQ(missing.mTentativeBox, nullptr);
  missing.draw(VantorGfx::Render::getDefaultRender());
  EXPECT_EQ(missing.getMapBillboard()->di->planeObject(), nullptr);
}

TEST_F(CharacterGraphicsTest, SheetsAndMonsterImagesBecomeBillboards) {
  Rom::Character& hero = sheet("res/chr/hero.png");
  // Loading copies the speed into billboardAnimRemain as the time left for the first frame.
  hero.animationSpeed = 180;
  MapCharacter& c = character(&hero);
  MapBillboard* b = c.getMapBillboard();
  ASSERT_NE(b, nullptr);
  // Three columns and four rows, with each frame 48 pixels square; at 48 pixels a cell that gives
  // a size of 1 by 1.
  EXPECT_EQ(b->divX, 3);
  EXPECT_EQ(b->divY, 4);
  EXPECT_FLOAT_EQ(b->sz.x, 1);
  EXPECT_FLOAT_EQ(b->sz.y, 1);
  EXPECT_EQ(b->blend, VantorGfx::BLENDTYPE::kALPHA);
  EXPECT_EQ(c.billboardAnimRemain, 180);
  EXPECT_EQ(c.now2dMotion, &hero);
  EXPECT_FLOAT_EQ(c.getHeight(), 1);
  c.setBillboardSize(2, 3);
  EXPECT_FLOAT_EQ(c.getHeight(), 3);

  Rom::Character& fine = sheet("res/chr/hero.png");
  fine.resolution = 96;  // twice the pixels per cell: half the size
  EXPECT_FLOAT_EQ(character(&fine).getMapBillboard()->sz.x, 0.5f);

  // A monster image is one still picture, measured at 96 pixels a unit whatever the map's scale:
  // 80 pixels of height give 80 / 96, about 0.83. Its remaining time is INT_MAX, so the column is
  // not expected to step.
  MapCharacter& m = character(&item<Orvel::Common::Resource::Monster>("res/monster/jelly.png"));
  ASSERT_NE(m.getMapBillboard(), nullptr);
  EXPECT_EQ(m.getMapBillboard()->blend, VantorGfx::BLENDTYPE::kPREMULTIPLIED);
  EXPECT_FLOAT_EQ(m.getMapBillboard()->sz.x, 1);  // 96 pixels at 96 a unit
  EXPECT_FLOAT_EQ(m.getMapBillboard()->sz.y, 80.0f / 96);
  EXPECT_EQ(m.billboardAnimRemain, INT_MAX);
  m.setBlend(VantorGfx::BLENDTYPE::kADD);
  EXPECT_EQ(m.getMapBillboard()->blend, VantorGfx::BLENDTYPE::kADD);

  // Any other resource shows nothing.
  MapCharacter& none = character(&item<Rom::ResourceItem>("res/chr/hero.png"));
  EXPECT_FALSE(none.isBillboard());
  EXPECT_EQ(none.mTentativeBox, nullptr);
}

TEST_F(CharacterGraphicsTest, TheAnimationStepsByItsTypeAndCountsLoops) {
  struct Case {
    AnimType type;
    int frames;
    std::vector<int> columns;  // after each step
    std::vector<int> loops;
  };
  // The types count loops at different moments. REVERSE walks back to column 0 with the count
  // still 0 and adds one on leaving it, at the seventh step. SINGLE stays on its last column and
  // adds one for each further step. LOOP adds one as it wraps to column 0.
  const Case cases[] = {
      {AnimType::ANIMTYPE_REVERSE, 4, {1, 2, 3, 2, 1, 0, 1, 2}, {0, 0, 0, 0, 0, 0, 1, 1}},
      {AnimType::ANIMTYPE_SINGLE, 4, {1, 2, 3, 3, 3, 3}, {0, 0, 0, 1, 2, 3}},
      {AnimType::ANIMTYPE_LOOP, 4, {1, 2, 3, 0, 1}, {0, 0, 0, 1, 1}},
      // No frames count as one: the column stays 0.
      {AnimType::ANIMTYPE_LOOP, 0, {0, 0}, {1, 2}},
  };
  for (const Case& k : cases) {
    MapCharacter& c = character(&sheet("res/chr/hero_walk.png", k.frames, k.type));
    ASSERT_NE(c.getMapBillboard(), nullptr);
    // Guards the case with 0 frames, where dividing the sheet's width by the frame count would
    // give an infinite size.
    EXPECT_TRUE(std::isfinite(c.getMapBillboard()->sz.x));
    for (size_t i = 0; i < k.columns.size(); ++i) {
      c.update2dAnimation(0);  // 100 ms a frame and a step
      EXPECT_EQ(c.iX, k.columns[i]) << static_cast<int>(k.type) << " step " << i;
      EXPECT_EQ(c.getMapBillboard()->iX, k.columns[i]);
      EXPECT_EQ(c.getMapBillboard()->loopCount, k.loops[i]) << static_cast<int>(k.type) << " step " << i;
    }
  }
  // 40 ms frames: a 100 ms set steps at the third.
  clock.seconds = 0.04f;
  MapCharacter& slow = character(&sheet("res/chr/hero_walk.png", 4, AnimType::ANIMTYPE_LOOP));
  slow.update2dAnimation(0);
  slow.update2dAnimation(0);
  EXPECT_EQ(slow.iX, 0);
  slow.update2dAnimation(0);
  EXPECT_EQ(slow.iX, 1);
  // The 20 ms of overrun are dropped: the next frame starts at 100, not at 80.
  EXPECT_EQ(slow.billboardAnimRemain, 100);
}

// A yaw turns the facing by whole steps before the row is chosen, 90 degrees a step on a sheet of
// four directions and 45 on one of eight. On eight rows the steps simply add up: dir 1 is row 4,
// so yaw 45 gives row 5, and dir 0 is row 0, so yaw -90 gives 0 - 2, which wraps to 6.
TEST_F(CharacterGraphicsTest, TheSheetRowFollowsFacingAndCameraYaw) {
  struct Case {
    const char* path;
    DirType dirs;
    int dir;
    float yaw;
    int row;
  };
  // On four rows a turn runs through 0, 3, 1, 2. Yaw 45 and 135 are both exact halves, 0.5 and 1.5
  // steps, and come out as 0 and 2: a half goes to the even number.
  for (const Case& k :
       {Case{"res/chr/hero.png", DirType::DIRTYPE_4, 0, 90, 3}, Case{"res/chr/hero.png", DirType::DIRTYPE_4, 0, -90, 2},
        Case{"res/chr/hero.png", DirType::DIRTYPE_4, 0, 45, 0},   // rounds to no turn
        Case{"res/chr/hero.png", DirType::DIRTYPE_4, 0, 135, 1},  // two quarter turns
        Case{"res/chr/hero.png", DirType::DIRTYPE_4, 1, 0, 1}, Case{"res/chr/hero.png", DirType::DIRTYPE_4, 3, 180, 2},
        Case{"res/chr/eight.png", DirType::DIRTYPE_8, 1, 0, 4}, Case{"res/chr/eight.png", DirType::DIRTYPE_8, 3, 0, 2},
        Case{"res/chr/eight.png", DirType::DIRTYPE_8, 1, 45, 5},
        Case{"res/chr/eight.png", DirType::DIRTYPE_8, 0, -90, 6}}) {
    MapCharacter& c = character(&sheet(k.path, 2, AnimType::ANIMTYPE_LOOP, k.dirs));
    c.setDirection(k.dir, true, true);
    c.updatePosAngle(k.yaw, 0);
    EXPECT_EQ(c.getMapBillboard()->iY, k.row) << k.path << " dir " << k.dir << " yaw " << k.yaw;
    // The yaw is remembered because playMotion has to choose a row again without being given one.
    EXPECT_FLOAT_EQ(c.recentYAngle, k.yaw);
  }
}

TEST_F(CharacterGraphicsTest, A2dMotionIsASetByNameAndTheShownSetIsNotRestarted) {
  Rom::Character& hero = sheet("res/chr/hero.png", 3, AnimType::ANIMTYPE_LOOP);
  auto walk = std::make_unique<Rom::Character2DAnimSet>();
  walk->name = "walk";
  walk->path = "res/chr/hero_walk.png";
  walk->animationFrame = 4;
  walk->animationSpeed = 70;
  walk->animationType = AnimType::ANIMTYPE_LOOP;
  // The raw pointer is kept for the identity checks, since the unique_ptr is empty once the set
  // has moved into the resource.
  const Rom::Character2DAnimSet* walkSet = walk.get();
  hero.subItemList.push_back(std::move(walk));
  auto sit = std::make_unique<Rom::Character2DAnimSet>();
  sit->name = "Sit";
  sit->path = "res/chr/hero.png";
  const Rom::Character2DAnimSet* sitSet = sit.get();
  hero.subItemList.push_back(std::move(sit));
  MapCharacter& c = character(&hero);

  c.updatePosAngle(90, 0);
  c.playMotion("walk", 0.2f);
  EXPECT_EQ(c.now2dMotion, walkSet);
  EXPECT_EQ(c.getMapBillboard()->divX, 4);
  EXPECT_FLOAT_EQ(c.getMapBillboard()->sz.x, 1);
  EXPECT_EQ(c.getMapBillboard()->iY, 2);  // placed again with the last yaw (facing down)
  EXPECT_EQ(c.billboardAnimRemain, 70);
  // The frame's 100 ms exceed the set's 70, which makes one step. The column is now 1, so a
  // restart by the next playMotion would show.
  c.update2dAnimation(90);
  EXPECT_EQ(c.iX, 1);
  c.playMotion("walk", 0.2f);
  EXPECT_EQ(c.iX, 1);  // not restarted
  // Both sets may share a picture, as this one does with the resource's own; it is the change of
  // set that puts the column back to 0.
  c.playMotion("sit", 0);
  EXPECT_EQ(c.now2dMotion, sitSet);  // by the lower-case name
  EXPECT_EQ(c.iX, 0);
  c.playMotion("dance", 0, true);
  EXPECT_EQ(c.now2dMotion, &hero);  // no such set: the resource's own
  EXPECT_EQ(c.nowMotion, "dance");
  EXPECT_EQ(c.currentMotion, "sit");  // a temporary motion leaves the lasting one

  // contains2dMotion compares letter by letter: it finds "Sit" but not "sit", although playMotion
  // accepted the lower-case name above.
  EXPECT_TRUE(c.contains2dMotion("walk"));
  EXPECT_TRUE(c.contains2dMotion("Sit"));
  EXPECT_FALSE(c.contains2dMotion("sit"));
  EXPECT_TRUE(c.contains2dMotion(""));
  MapCharacter& monster = character(&item<Orvel::Common::Resource::Monster>("res/monster/jelly.png"));
  EXPECT_FALSE(monster.contains2dMotion("walk"));
  EXPECT_TRUE(monster.contains2dMotion(""));
}

// The lock is released by the billboard's loop count, so a character without a billboard or model
// could wait for ever; it is therefore treated as free even while lockMotion is set.
TEST_F(CharacterGraphicsTest, ALockedMotionWaitsForOneLoop) {
  MapCharacter bare;
  bare.playMotion("jump", 0, false, true);
  EXPECT_TRUE(bare.lockMotion);
  // Nothing shows the motion: it never holds the character.
  EXPECT_TRUE(bare.isChangeMotionAvailable());

  MapCharacter& c = character(&sheet("res/chr/hero.png", 2, AnimType::ANIMTYPE_LOOP));
  EXPECT_TRUE(c.isChangeMotionAvailable());
  c.playMotion("jump", 0, false, true);
  EXPECT_FALSE(c.isChangeMotionAvailable());
  // With two frames this step goes to column 1 and completes no loop, so the lock still holds.
  c.update2dAnimation(0);
  EXPECT_FALSE(c.isChangeMotionAvailable());
  c.update2dAnimation(0);  // back to column 0: one loop
  EXPECT_TRUE(c.isChangeMotionAvailable());
  // Playing a motion without the lock argument clears the flag left by the one before.
  c.playMotion("wait", 0);
  EXPECT_FALSE(c.lockMotion);
}

TEST_F(CharacterGraphicsTest, ChangeColorOnModelsAndBillboards) {
  MapCharacter& model = character(&item<Rom::MapObject>("res/obj/column.gltf"));
  // Opaque white means no tint on a model, so its alpha is turned to 0. A billboard multiplies by
  // the colour and keeps alpha 1 for the same call.
  model.ChangeColor(255, 255, 255, 255);
  EXPECT_FLOAT_EQ(model.overrideColor.r, 1);
  EXPECT_FLOAT_EQ(model.overrideColor.a, 0);
  // Channels are divided by 255: 51 becomes 0.2, and 102 further down becomes 0.4.
  model.ChangeColor(255, 0, 51, 255);
  EXPECT_FLOAT_EQ(model.overrideColor.r, 1);
  EXPECT_FLOAT_EQ(model.overrideColor.b, 0.2f);
  EXPECT_FLOAT_EQ(model.overrideColor.a, 1);

  MapCharacter& b = character(&sheet("res/chr/hero.png"));
  b.ChangeColor(255, 255, 255, 255);
  EXPECT_FLOAT_EQ(b.overrideColor.a, 1);
  EXPECT_FLOAT_EQ(b.getMapBillboard()->color.a, 1);
  b.ChangeColor(0, 102, 0, 51);
  EXPECT_FLOAT_EQ(b.getMapBillboard()->color.g, 0.4f);
  EXPECT_FLOAT_EQ(b.overrideColor.a, 0.2f);

  MapCharacter bare;
  // With no graphic to colour the call changes nothing, and the alpha stays 0.
  bare.ChangeColor(10, 10, 10, 10);
  EXPECT_FLOAT_EQ(bare.overrideColor.a, 0);
}

TEST_F(CharacterGraphicsTest, HiddenOrFullyTransparentCharactersAreNotDrawn) {
  VantorGfx::Render* scn = VantorGfx::Render::getDefaultRender();
  look({0, 2, 10}, {0, 1, 0});
  MapCharacter& c = character(&sheet("res/chr/hero.png"));
  c.useOverrideColor = true;
  // Alpha 0 ends draw before the plane is made, hence the null planeObject below. Alpha 1 of 255
  // is already enough to draw.
  c.ChangeColor(0, 0, 0, 0);
  EXPECT_FALSE(c.draw(scn));
  EXPECT_EQ(c.getMapBillboard()->di->planeObject(), nullptr);
  c.ChangeColor(0, 0, 0, 1);
  EXPECT_TRUE(c.draw(scn));
  c.hide = MapCharacter::BY_EVENT;
  EXPECT_FALSE(c.draw(scn));
}

TEST_F(CharacterGraphicsTest, AChairOrBedMotionDrawsTheBillboardHalfACellLower) {
  VantorGfx::Render* scn = VantorGfx::Render::getDefaultRender();
  look({0, 2, 10}, {0, 1, 0});
  Rom::Character& hero = sheet("res/chr/hero.png");
  // The three sets share one picture, so a difference in height can come from the motion's name
  // alone.
  for (const char* name : {"chair", "bed", "walk"}) {
    auto set = std::make_unique<Rom::Character2DAnimSet>();
    set->name = name;
    set->path = "res/chr/hero.png";
    hero.subItemList.push_back(std::move(set));
  }
  MapCharacter& c = character(&hero);
  c.setPosition(0, 0);
  c.y = 2;
  for (const auto& [motion, lowered] : {std::pair{"chair", true}, {"bed", true}, {"walk", false}}) {
    c.playMotion(motion, 0);
    ASSERT_TRUE(c.draw(scn));
    // The height of 2 drops by half a cell to 1.5 for chair and bed. x is the middle of cell 0 in
    // each case, so the shift is vertical.
    EXPECT_FLOAT_EQ(c.getMapBillboard()->mOrigin.y, lowered ? 1.5f : 2.0f) << motion;
    EXPECT_FLOAT_EQ(c.getMapBillboard()->mOrigin.x, 0.5f);
  }
}

TEST_F(CharacterGraphicsTest, AHeroModelIsDrawnInThreePassesAndOtherModelsAtLayer1001) {
  live = std::make_unique<Orvel::Engine::MapData>(catalog);  // the current map
  VantorGfx::Render* scn = VantorGfx::Render::getDefaultRender();
  look({0, 2, 10}, {0, 1, 0});
  for (bool tinted : {false, true}) {
    MapCharacter& c = character(&item<Rom::MapObject>("res/obj/column.gltf"));
    c.mapHeroSymbol = true;
    c.useOverrideColor = tinted;
    // The red is set in both rounds. In the untinted one it must have no effect, because
    // useOverrideColor is off.
    c.ChangeColor(255, 0, 0, 255);
    VantorGfx::DrawInfo* di = c.getModelInstance()->inst->getDrawInfo(0);
    ASSERT_NE(di, nullptr);
    // A colour and blend unlike what the passes use, so the checks after draw can tell that they
    // were put back.
    di->setColor({0.5f, 0.5f, 0.5f, 1});
    di->setBlend(VantorGfx::BLENDTYPE::kALPHA);
    c.updatePosAngle(0, 0);
    ASSERT_TRUE(c.draw(scn));
    // The third pass's settings stay; blend, shader and colour come back.
    EXPECT_EQ(di->layer, 1003);
    EXPECT_TRUE(di->stencilEnable);
    EXPECT_EQ(di->stencilFunc, VantorGfx::FUNCTYPE::kEQUAL);
    // The tint is drawn where the stencil holds 1 and the empty pass where it holds 0.
    EXPECT_EQ(di->stencilRef, tinted ? 1 : 0);
    EXPECT_EQ(di->stencilMask, -1);
    EXPECT_EQ(di->stencilOps[2], VantorGfx::STENCILOP::kINC);
    EXPECT_EQ(di->funcType, VantorGfx::FUNCTYPE::kALWAYS);
    EXPECT_EQ(di->blendType, VantorGfx::BLENDTYPE::kALPHA);
    EXPECT_FLOAT_EQ(di->color.r, 0.5f);
    EXPECT_EQ(di->shader, c.mBaseShader.get());
    // The last pass leaves its tint on the skinned body: red, or next to nothing.
    host::Material* body = bodyMaterial(c);
    ASSERT_NE(body, nullptr);
    const host::Color bias = body->getColor("_BiasColor");
    EXPECT_NEAR(bias.r, tinted ? 1.0f : 0.0f, 1e-5f) << tinted;
    EXPECT_NEAR(bias.g, 0, 1e-5f);
  }
  MapCharacter& other = character(&item<Rom::MapObject>("res/obj/column.gltf"));
  VantorGfx::DrawInfo* di = other.getModelInstance()->inst->getDrawInfo(0);
  // Stencil is switched on beforehand, since a draw that merely left it alone would otherwise pass
  // the check below.
  di->setStencilEnable(true);
  ASSERT_TRUE(other.draw(scn));
  EXPECT_EQ(di->layer, 1001);
  EXPECT_FALSE(di->stencilEnable);
  EXPECT_EQ(di->funcType, VantorGfx::FUNCTYPE::kLEQUAL);
}

TEST_F(CharacterGraphicsTest, TheModelIsHiddenByUpdateAndShownByDraw) {
  MapCharacter& c = character(&item<Rom::MapObject>("res/obj/column.gltf"));
  host::Material* body = bodyMaterial(c);
  ASSERT_NE(body, nullptr);
  // Gives false both for a disabled renderer and for a model without one, so the last check of the
  // test is what proves that a skinned body was found.
  auto bodyShown = [&] {
    for (host::SceneObject* o : VantorGfx::ModelData::meshObjects(c.getModelInstance()->inst->instance.get()))
      if (auto* r = o->getComponent<host::SkinnedMeshRenderer>()) return r->enabled;
    return false;
  };
  // Update switches the renderer off and draw switches it on again, so a character that is updated
  // but not drawn in a frame stays unseen. The null map is accepted here.
  c.Update(nullptr, 0, false);
  EXPECT_FALSE(bodyShown());
  ASSERT_TRUE(c.draw(VantorGfx::Render::getDefaultRender()));
  EXPECT_TRUE(bodyShown());
}

// A 3-unit-square frame seen level from 10 units away: the quad stands on the feet, and a
// hit test cut to 2 units takes only its middle.
TEST_F(CharacterGraphicsTest, TheQuadStandsOnTheFeetAndIsHitInItsMiddle) {
  // At 48 pixels a unit, 144 pixels in a single frame make 3 units.
  addSheet("res/chr/big.png", 144, 144);
  MapBillboard b("res/chr/big.png", 1, 1, 1);
  ASSERT_NE(b.mTex, nullptr);
  EXPECT_FLOAT_EQ(b.sz.x, 3);
  EXPECT_FLOAT_EQ(b.sz.y, 3);
  // The eye is at half the quad's height and looks level, so the quad stands upright and its
  // corners can be given as plain numbers.
  const Vector3 eye{0, 1.5f, 10};
  look(eye, {0, 1.5f, 0});
  b.draw(VantorGfx::Render::getDefaultRender());
  // The six vertices form two triangles; index 2 is the bottom left corner, 1 the top right and 5
  // the bottom right.
  const Vector3 bl = b.vertices[2].pos, tr = b.vertices[1].pos, br = b.vertices[5].pos;
  // Seen from +z the camera's right is -x (the host mirrors x).
  EXPECT_NEAR(bl.x, 1.5f, 1e-5f);
  EXPECT_NEAR(bl.y, 0, 1e-5f);
  EXPECT_NEAR(tr.x, -1.5f, 1e-5f);
  EXPECT_NEAR(tr.y, 3, 1e-5f);
  EXPECT_NEAR(br.x, -1.5f, 1e-5f);
  // Texture coordinates: the whole frame less a tenth of a pixel on the left, v flipped.
  EXPECT_NEAR(b.vertices[2].tc.x, 1.0f / 1440, 1e-7f);
  EXPECT_FLOAT_EQ(b.vertices[1].tc.x, 1);
  EXPECT_FLOAT_EQ(b.vertices[1].tc.y, 1);
  EXPECT_FLOAT_EQ(b.vertices[2].tc.y, 0);

  // Screen points of world points on the quad's plane, y up from the bottom: seen from +z,
  // game x runs to the left (30 degrees of view, 16:9, 10 units away).
  auto screen = [&](float wx, float wy) {
    // Half the view angle is 15 degrees, so k is about 3.73 / 10 = 0.373: one unit on the quad's
    // plane covers that much of the range from -1 to 1. The terms with 0.5 then map the range onto
    // pixels, and wy - 1.5 measures from the eye's height.
    const float k = 1 / std::tan(15 * kPi / 180) / 10;
    return Vector3{(-wx * k / (16.0f / 9) * 0.5f + 0.5f) * Graphics::ScreenWidth(),
                   ((wy - 1.5f) * k * 0.5f + 0.5f) * Graphics::ScreenHeight(), 0};
  };
  // A cut of 2 by 2 centred in the 3 by 3 quad leaves x from -1 to 1 and y from 0.5 to 2.5. So 0.9
  // hits and 1.2 misses across, while 2.8 and 0.2 miss above and below.
  const Vector3 cut{2, 2, 0};
  EXPECT_TRUE(b.isHit(screen(0, 1.5f), cut));
  EXPECT_TRUE(b.isHit(screen(0.9f, 1.5f), cut));
  EXPECT_TRUE(b.isHit(screen(-0.9f, 0.6f), cut));
  EXPECT_FALSE(b.isHit(screen(1.2f, 1.5f), cut));
  EXPECT_FALSE(b.isHit(screen(-1.2f, 1.5f), cut));
  EXPECT_FALSE(b.isHit(screen(0, 2.8f), cut));
  EXPECT_FALSE(b.isHit(screen(0, 0.2f), cut));
  // Without a cut the whole quad counts, x from -1.5 to 1.5 and y from 0 to 3, so the same offsets
  // now hit.
  EXPECT_TRUE(b.isHit(screen(1.2f, 2.8f)));
  EXPECT_TRUE(b.isHit(screen(-1.2f, 0.2f)));
  EXPECT_FALSE(b.isHit(screen(1.6f, 1.5f)));
  EXPECT_FALSE(b.isHit(screen(0, 3.1f)));
}

// A camera nearer than the frame's top: the top edge is pulled toward it.
TEST_F(CharacterGraphicsTest, ANearCameraPullsTheTopEdgeToward) {
  MapBillboard b("res/chr/hero.png", 3, 4, 2);  // 2 x 2 units
  ASSERT_NE(b.mTex, nullptr);
  // Looking down from just behind and above the top: a = 1, b = 1.25, r = 0.8.
  const Vector3 eye{0, 4, 1};
  look(eye, {0, 0, -1});
  b.draw(VantorGfx::Render::getDefaultRender());
  // Whatever the camera's up vector, a point of the top edge moved 20% toward the eye.
  VantorMath::Matrix4 proj, view;
  VantorGfx::Render::getDefaultRender()->getViewMatrix(proj, view);
  // The inverse of the view is the camera's own matrix, whose first two axes are its right and up
  // in the world.
  const Matrix4 cam = Matrix4::inverse(view);
  const Vector3 U{cam.m10(), cam.m11(), cam.m12()}, R{cam.m00(), cam.m01(), cam.m02()};
  // The quad tilts about a point half a unit above the feet. Of its 2 units of height, 1.5 lie
  // above that point along U and 0.5 below, which is where the last check looks.
  const Vector3 topCentre = Vector3{0, 0.5f, 0} + U * 1.5f;
  // Both distances are horizontal, with height left out: from the eye to the feet, and from the
  // eye to the top edge.
  const float a = std::hypot(eye.x, eye.z), bb = std::hypot(eye.x - topCentre.x, eye.z - topCentre.z);
  const float r = a / bb;
  // At 1 or more there would be no pull, and the comparison below would say nothing about it.
  ASSERT_LT(r, 1);
  // The quad is 2 wide, so one R from the centre is a top corner; it moves by 1 - r of its way to
  // the eye.
  const Vector3 expectedTl = (topCentre - R) + (eye - (topCentre - R)) * (1 - r);
  EXPECT_NEAR(b.vertices[0].pos.x, expectedTl.x, 1e-4f);
  EXPECT_NEAR(b.vertices[0].pos.y, expectedTl.y, 1e-4f);
  EXPECT_NEAR(b.vertices[0].pos.z, expectedTl.z, 1e-4f);
  // The bottom edge stays on the feet.
  EXPECT_NEAR(b.vertices[2].pos.y, (Vector3{0, 0.5f, 0} - U * 0.5f).y, 1e-5f);
}

TEST_F(CharacterGraphicsTest, TheColumnIsKeptInsideTheSheet) {
  MapBillboard b("res/chr/hero.png", 3, 4, 1);
  look({0, 2, 10}, {0, 1, 0});
  // Both indices are held within the sheet: (-1, -2) draws column 0 of row 0 and (7, 9) draws
  // column 2 of row 3. For the latter the right edge is 3 / 3 = 1 and the top edge 1 - 3 / 4 =
  // 0.25, as v runs upward while rows count downward.
  for (const auto& [ix, iy, column, row] : {std::tuple{-1, -2, 0, 0}, {7, 9, 2, 3}}) {
    b.setIndex(ix, iy);
    b.draw(VantorGfx::Render::getDefaultRender());
    EXPECT_NEAR(b.vertices[1].tc.x, (column + 1) / 3.0f, 1e-6f);  // right u
    EXPECT_NEAR(b.vertices[1].tc.y, 1 - row / 4.0f, 1e-6f);       // top v
  }
  // changeGraphic keeps the row and restarts the column and the loops.
  b.setIndex(2, 3);
  b.loopCount = 4;
  b.changeGraphic("res/chr/eight.png", 2, 8);
  EXPECT_EQ(b.iX, 0);
  EXPECT_EQ(b.iY, 3);
  EXPECT_EQ(b.loopCount, 0);
  EXPECT_EQ(b.divY, 8);
  // A file that does not load clears the texture but leaves the old divisions, so divY stays 8 and
  // does not become 5.
  b.changeGraphic("res/chr/none.png", 5, 5);
  EXPECT_EQ(b.mTex, nullptr);
  EXPECT_EQ(b.divY, 8);
}

}  // namespace
}  // namespace field_test

// The battle actor on a stage map: making heroes and monsters, the pose table with its
// refusals, the queue held by a cell step and by a pose's wait, the fades, the knocked-out
// billboard, the item hooks and motions, the height outside the map, the one-shot party
// and the release of every model.
#include <climits>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "battle_actor_fixture.h"

namespace actor_test {
namespace {

// What the actor writes to standard output while f runs.
template <class F>
std::string traceOf(F&& f) {
  std::ostringstream out;
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  f();
  std::cout.rdbuf(old);
  return out.str();
}

// Every loaded model template's live instance count, by path.
std::map<std::string, int> modelCounts() {
  std::map<std::string, int> out;
  for (const VantorGfx::ModelData* m : VantorGfx::ModelData::models) out[m->path] += m->refcount;
  return out;
}

// Whether the item model is switched on for drawing.
bool shown(const std::unique_ptr<Orvel::Engine::ModifiedModelInstance>& m) {
  int on = 0, off = 0;
  for (host::SceneObject* o : SceneUtil::getChildren(m->inst->instance.get(), true))
    if (const auto* r = o->getComponent<host::Renderer>()) (r->enabled ? on : off) += 1;
  EXPECT_GT(on + off, 0);
  return on > 0 && off == 0;
}

using ActorTests = ActorTest;

TEST_F(ActorTests, AHeroStandsAtItsFriendCellFacingUpAndAMonsterAtItsEnemyCellFacingDown) {
  auto& knight = friendActor(combatant(heroRecord("Knight", knightGraphic)), 1, 3);
  // Friend 1 of 3: the centre (6, 6) plus (0, 3), at the cell's middle; ground height 1.
  EXPECT_FLOAT_EQ(knight.mapChr->x, 6.5f);
  EXPECT_FLOAT_EQ(knight.mapChr->z, 9.5f);
  EXPECT_FLOAT_EQ(knight.mapChr->y, 1.0f);
  EXPECT_EQ(knight.mapChr->getDirection(), 0);
  EXPECT_EQ(knight.frontDir, 1);
  EXPECT_EQ(knight.getActorState(), Type::WAIT);
  EXPECT_EQ(knight.mapChr->currentMotion, "wait2");
  EXPECT_TRUE(knight.mapChr->useOverrideColor);
  EXPECT_TRUE(knight.mapChr->mapHeroSymbol);

  // Enemy 1 of 2: the centre plus (2, -3).
  auto& slime = enemyActor(slimeGraphic, 1, 2);
  EXPECT_FLOAT_EQ(slime.mapChr->x, 8.5f);
  EXPECT_FLOAT_EQ(slime.mapChr->z, 3.5f);
  EXPECT_EQ(slime.mapChr->getDirection(), 1);
  EXPECT_EQ(slime.frontDir, -1);
  // Only a hero's sheet is drawn premultiplied.
  EXPECT_EQ(slime.mapChr->getMapBillboard()->blend, VantorGfx::BLENDTYPE::kALPHA);
  auto& mage = friendActor(combatant(heroRecord("Mage", mageGraphic)));
  EXPECT_EQ(mage.mapChr->getMapBillboard()->blend, VantorGfx::BLENDTYPE::kPREMULTIPLIED);

  // resetState brings a moved, hidden actor back, its queue emptied.
  knight.setActorState({Type::ESCAPE, "", 0});
  knight.mapChr->setPosition(1, 1);
  knight.mapChr->hide = Orvel::Field::MapCharacter::BY_BATTLE;
  knight.queueActorState(Type::WIN);
  knight.resetState(true, 1, 3);
  EXPECT_FLOAT_EQ(knight.mapChr->z, 9.5f);
  EXPECT_EQ(knight.mapChr->hide, 0);
  EXPECT_FALSE(knight.mapChr->fixHeight);
  EXPECT_TRUE(knight.getStateQueue().empty());
  EXPECT_EQ(knight.getActorState(), Type::WAIT);
}

TEST_F(ActorTests, TheHeroRecordFormMakesTheSameActor) {
  const Rom::Hero& rom = heroRecord("Knight", knightGraphic, sword, shield);
  actors.push_back(BattleActor::GenerateFriend(catalog, &rom, 0, 1));
  BattleActor& a = *actors.back();
  ASSERT_NE(a.mapChr->getModelInstance(), nullptr);
  EXPECT_EQ(a.weaponSource, sword);
  EXPECT_EQ(a.shieldSource, shield);
  EXPECT_NE(a.weaponModel, nullptr);
  EXPECT_NE(a.shieldModel, nullptr);
}

// Each refusal keeps the previous type but takes the new record's option and wait, and
// restarts the count; the allowed changes next to them.
TEST_F(ActorTests, ThePoseTableRefusals) {
  struct Case {
    Type from, to, expected;
  };
  const Case cases[] = {
      {Type::GUARD, Type::DAMAGE, Type::GUARD},   {Type::KO, Type::DAMAGE, Type::KO},
      {Type::GUARD, Type::WAIT, Type::GUARD},     {Type::KO, Type::COMMAND_SELECT, Type::KO},
      {Type::KO, Type::ESCAPE, Type::KO},         {Type::KO, Type::WIN, Type::KO},
      {Type::KO, Type::APPEAR, Type::KO},         {Type::WAIT, Type::DAMAGE, Type::DAMAGE},
      {Type::KO, Type::WAIT, Type::WAIT},         {Type::GUARD, Type::COMMAND_SELECT, Type::COMMAND_SELECT},
      {Type::DAMAGE, Type::ESCAPE, Type::ESCAPE}, {Type::CHARGE, Type::WIN, Type::WIN},
  };
  auto& knight = friendActor(combatant(heroRecord("Knight", knightGraphic)));
  for (const Case& c : cases) {
    knight.setActorState({Type::ATTACK_WAIT, "", 0});
    knight.setActorState({c.from, "", 0});
    frames(knight, 3);
    knight.setActorState({c.to, "slash", 7});
    EXPECT_EQ(knight.getActorState(), c.expected)
        << BattleActor::stateTypeName(c.from) << " -> " << BattleActor::stateTypeName(c.to);
    EXPECT_EQ(knight.getActorStateRecord().option, "slash");
    EXPECT_EQ(knight.getActorStateRecord().wait, 7);
    EXPECT_EQ(knight.getActorStateCount(), 0);
  }
}

TEST_F(ActorTests, ThePoseTraceLineAndTheSamePoseTwice) {
  auto& knight = friendActor(combatant(heroRecord("Knight", knightGraphic)));
  EXPECT_EQ(traceOf([&] {
              knight.setActorState({Type::GUARD, "", 0});
            }),
            "Set state : Orvel::BattleView::BattleActor::ActorState / To : knight\n");
  frames(knight, 5);
  const float count = knight.getActorStateCount();
  // The same pose: no line, the record and the count untouched.
  EXPECT_EQ(traceOf([&] { knight.setActorState({Type::GUARD, "other", 9}); }), "");
  EXPECT_EQ(knight.getActorStateCount(), count);
  EXPECT_EQ(knight.getActorStateRecord().wait, 0);
  // A refused pose is still traced.
  EXPECT_EQ(traceOf([&] {
              knight.setActorState({Type::DAMAGE, "", 0});
            }),
            "Set state : Orvel::BattleView::BattleActor::ActorState / To : knight\n");

  auto& nobody = enemyActor(nullptr);
  EXPECT_EQ(traceOf([&] {
              nobody.setActorState({Type::WIN, "", 0});
            }),
            "Set state : Orvel::BattleView::BattleActor::ActorState / To : NO GRAPHIC!!\n");
  EXPECT_TRUE(nobody.sourceEqual(Orvel::Common::Guid()));
  EXPECT_TRUE(knight.sourceEqual(knightGraphic->guId));
  EXPECT_FALSE(knight.sourceEqual(squireGraphic->guId));
}

// The poses that step: one cell forward (-z for a hero, +z for a monster) or back, when the
// combatant may move forward.
TEST_F(ActorTests, StepsForwardAndBackAndTheirMotions) {
  struct Case {
    Type pose;
    std::string option;
    float dz;  // cells, for a hero
    const char* motion;
  };
  const Case cases[] = {
      {Type::START_COMMAND_SELECT, "", -1, "walk"},
      {Type::BACK_TO_WAIT, "", 1, "walk"},
      {Type::ATTACK, "", -1, "attack"},
      {Type::ATTACK, "slash", -1, "slash"},
      {Type::ATTACK_END, "", 1, "wait2"},
      {Type::SKILL, "", -1, "skill"},
      {Type::SKILL, "fire", -1, "fire"},
      {Type::SKILL_END, "", 1, "wait2"},
      {Type::ITEM, "", -1, "item"},
      {Type::ITEM_END, "", 1, "wait2"},
      {Type::ESCAPE_FAILED, "", 1, "wait2"},
      {Type::GUARD, "", 0, "guard"},
      {Type::CHARGE, "", 0, "charge"},
      {Type::WIN, "", 0, "win"},
      {Type::DAMAGE, "", 0, "damage"},
      {Type::KO, "", 0, "KO"},
  };
  auto& knight = friendActor(combatant(heroRecord("Knight", knightGraphic)));
  for (const Case& c : cases) {
    knight.resetState(true, 0, 1);
    const float z = knight.mapChr->z;
    knight.setActorState({c.pose, c.option, 0});
    frames(knight, 30);
    EXPECT_FLOAT_EQ(knight.mapChr->z + knight.mapChr->offsetZ, z + c.dz) << BattleActor::stateTypeName(c.pose);
    EXPECT_EQ(knight.mapChr->currentMotion, c.motion) << BattleActor::stateTypeName(c.pose);
    // Stepping never turns the body.
    EXPECT_EQ(knight.mapChr->getDirection(), 0);
  }
  // A monster's forward is +z.
  auto& slime = enemyActor(slimeGraphic);
  const float z = slime.mapChr->z;
  slime.setActorState({Type::ATTACK, "", 0});
  frames(slime, 30);
  EXPECT_FLOAT_EQ(slime.mapChr->z, z + 1);
}

TEST_F(ActorTests, ACombatantThatMayNotMoveForwardNeitherStepsNorChangesMotion) {
  Rom::Hero& rom = heroRecord("Sentry", knightGraphic);
  rom.moveForward = false;
  auto& sentry = friendActor(combatant(rom));
  const float z = sentry.mapChr->z;
  for (Type pose : {Type::START_COMMAND_SELECT, Type::BACK_TO_WAIT}) {
    sentry.setActorState({pose, "", 0});
    frames(sentry, 20);
    EXPECT_EQ(sentry.getActorState(), pose);
    EXPECT_FLOAT_EQ(sentry.mapChr->z, z);
    EXPECT_EQ(sentry.mapChr->currentMotion, "wait2");
  }
  // Nor do the other poses step; their motions still play.
  sentry.setActorState({Type::ATTACK, "", 0});
  frames(sentry, 20);
  EXPECT_FLOAT_EQ(sentry.mapChr->z, z);
  EXPECT_EQ(sentry.mapChr->currentMotion, "attack");
}

TEST_F(ActorTests, OnePosePerFrameHeldByACellStepAndByWait) {
  auto& knight = friendActor(combatant(heroRecord("Knight", knightGraphic)));
  // Two poses with no wait on a standing body: one a frame.
  knight.queueActorState(Type::GUARD);
  knight.queueActorState(Type::CHARGE);
  EXPECT_TRUE(knight.isActorStateQueued(Type::CHARGE));
  EXPECT_FALSE(knight.isActorStateQueued(Type::WIN));
  frames(knight, 1);
  EXPECT_EQ(knight.getActorState(), Type::GUARD);
  frames(knight, 1);
  EXPECT_EQ(knight.getActorState(), Type::CHARGE);
  EXPECT_FALSE(knight.isActorStateQueued(Type::CHARGE));

  // A cell step holds the next pose until the body stands on its new cell.
  knight.queueActorState(Type::START_COMMAND_SELECT);
  knight.queueActorState(Type::COMMAND_SELECT);
  frames(knight, 1);
  ASSERT_EQ(knight.getActorState(), Type::START_COMMAND_SELECT);
  int held = 0;
  while (knight.getActorState() == Type::START_COMMAND_SELECT && held < 100) {
    EXPECT_TRUE(knight.mapChr->IsMoving());
    frames(knight, 1);
    ++held;
  }
  EXPECT_EQ(knight.getActorState(), Type::COMMAND_SELECT);
  EXPECT_FALSE(knight.mapChr->IsMoving());
  // 0.1 cells a frame: about ten frames of walking.
  EXPECT_GE(held, 9);
  EXPECT_LE(held, 11);

  // A wait of 10: the next pose starts in the frame the count has reached 10, the 11th.
  knight.queueActorState(Type::GUARD, "", 10);
  knight.queueActorState(Type::CHARGE);
  frames(knight, 1);
  ASSERT_EQ(knight.getActorState(), Type::GUARD);
  frames(knight, 9);
  EXPECT_EQ(knight.getActorState(), Type::GUARD);
  EXPECT_FLOAT_EQ(knight.getActorStateCount(), 10);
  frames(knight, 1);
  EXPECT_EQ(knight.getActorState(), Type::CHARGE);
}

TEST_F(ActorTests, EscapeFadesOver20FramesAndHidesWhenItsCountReaches20) {
  auto& mage = friendActor(combatant(heroRecord("Mage", mageGraphic)));
  auto& knight = friendActor(combatant(heroRecord("Knight", knightGraphic, sword, shield)), 0, 2);
  const float z = mage.mapChr->z;
  mage.queueActorState(Type::ESCAPE);
  knight.queueActorState(Type::ESCAPE);
  // Frame k fades by (k - 1) / 20: frame 11 at 0.5, v = trunc(255 - 127.5) = 127.
  frames(mage, 11);
  frames(knight, 11);
  const VantorGfx::Color c = mage.mapChr->getMapBillboard()->color;
  EXPECT_NEAR(c.r, 127 / 255.0f, 1e-4f);
  EXPECT_NEAR(c.a, 127 / 255.0f, 1e-4f);
  // A model darkens: (0, 0, 0, 256 - 127).
  const VantorGfx::Color m = knight.mapChr->overrideColor;
  EXPECT_EQ(m.r, 0);
  EXPECT_NEAR(m.a, 129 / 255.0f, 1e-4f);
  // Walking away from the monsters (+z for a hero), turned to face that way.
  EXPECT_GT(mage.mapChr->z + mage.mapChr->offsetZ, z + 0.5f);
  EXPECT_EQ(mage.mapChr->getDirection(), 1);
  // While escaping, the 3D view's tint does not reach it.
  mage.setColor(xna::Color(255, 255, 255, 255));
  EXPECT_NEAR(mage.mapChr->getMapBillboard()->color.r, 127 / 255.0f, 1e-4f);

  frames(mage, 9);  // frame 20: t = 19 / 20, still shown
  EXPECT_EQ(mage.mapChr->hide, 0);
  EXPECT_NEAR(mage.mapChr->getMapBillboard()->color.a, 12 / 255.0f, 1e-4f);
  frames(mage, 1);  // frame 21: the count is 20
  EXPECT_EQ(mage.mapChr->hide, Orvel::Field::MapCharacter::BY_BATTLE);
  EXPECT_EQ(mage.mapChr->getMapBillboard()->color.a, 0);
  frames(knight, 10);
  // At v = 0 a model's tint is (0, 0, 0, 0): not drawn.
  EXPECT_EQ(knight.mapChr->overrideColor.a, 0);
  EXPECT_EQ(knight.mapChr->hide, Orvel::Field::MapCharacter::BY_BATTLE);
}

TEST_F(ActorTests, DestroyHidesAndAppearFadesDownwardWithoutHiding) {
  auto& slime = enemyActor(slimeGraphic);
  auto& other = enemyActor(slimeGraphic, 1, 2);
  slime.setActorState({Type::DESTROY, "", 0});
  other.setActorState({Type::APPEAR, "", 0});
  EXPECT_TRUE(other.mapChr->fixHeight);
  EXPECT_EQ(other.mapChr->currentMotion, "walk");
  frames(slime, 21);
  frames(other, 30);
  EXPECT_EQ(slime.mapChr->hide, Orvel::Field::MapCharacter::BY_BATTLE);
  EXPECT_EQ(other.mapChr->hide, 0);
  EXPECT_EQ(other.mapChr->getMapBillboard()->color.a, 0);
  // Neither walks.
  EXPECT_FLOAT_EQ(slime.mapChr->z + slime.mapChr->offsetZ, 3.5f);
}

TEST_F(ActorTests, ABillboardWithoutKOFreezesAndMovesAgainAfterWait) {
  auto& slime = enemyActor(slimeGraphic);
  auto& mage = friendActor(combatant(heroRecord("Mage", mageGraphic)));
  auto& knight = friendActor(combatant(heroRecord("Knight", knightGraphic)));
  EXPECT_TRUE(slime.isBillboardDead());
  EXPECT_FALSE(mage.isBillboardDead());
  EXPECT_FALSE(knight.isBillboardDead());
  EXPECT_TRUE(enemyActor(nullptr).isBillboardDead());

  // 100 ms frames over 1/60 s: the sheet turns every 6 frames while it runs.
  frames(slime, 4);
  slime.setActorState({Type::KO, "", 0});
  EXPECT_EQ(slime.mapChr->billboardAnimRemain, INT_MAX);
  const int frozen = slime.mapChr->iX;
  for (int i = 0; i < 40; ++i) {
    frames(slime, 1);
    EXPECT_EQ(slime.mapChr->iX, frozen);
  }
  slime.setActorState({Type::WAIT, "", 0});
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) {
    frames(slime, 1);
    seen.insert(slime.mapChr->iX);
  }
  EXPECT_GE(seen.size(), 2u);

  // A sheet with a "KO" set plays it and keeps running.
  mage.setActorState({Type::KO, "", 0});
  EXPECT_EQ(mage.mapChr->currentMotion, "KO");
  EXPECT_NE(mage.mapChr->billboardAnimRemain, INT_MAX);
}

TEST_F(ActorTests, SubstituteMotionsOnBillboardsOnly) {
  struct Case {
    const char* requested;
    const char* billboard;  // what a sheet without the set plays
  };
  const Case cases[] = {{"attack", "run"}, {"charge", "wait"},         {"guard", "wait"},  {"skill", "happy"},
                        {"item", "happy"}, {"damage", "disappointed"}, {"KO", "keepdown"}, {"win", "jump"},
                        {"escape", "run"}, {"wait2", "wait"},          {"walk", "walk"}};
  auto& slime = enemyActor(slimeGraphic);
  auto& knight = friendActor(combatant(heroRecord("Knight", knightGraphic)));
  for (const Case& c : cases) {
    slime.playMotion(c.requested);
    knight.playMotion(c.requested);
    EXPECT_EQ(slime.mapChr->currentMotion, c.billboard) << c.requested;
    // A model answers every name.
    EXPECT_EQ(knight.mapChr->currentMotion, c.requested);
  }
  // A sheet that has the set plays it.
  auto& mage = friendActor(combatant(heroRecord("Mage", mageGraphic)));
  mage.playMotion("KO");
  EXPECT_EQ(mage.mapChr->currentMotion, "KO");
}

TEST_F(ActorTests, ItemHooksFallBackToTheHands) {
  auto& knight = friendActor(combatant(heroRecord("Knight", knightGraphic, sword, shield)));
  auto& squire = friendActor(combatant(heroRecord("Squire", squireGraphic, sword, shield)), 1, 2);
  auto& mage = friendActor(combatant(heroRecord("Mage", mageGraphic, sword)));
  EXPECT_EQ(knight.armRName, "R_itemhook");
  EXPECT_EQ(knight.armLName, "L_itemhook");
  EXPECT_EQ(squire.armRName, "hook_R_hand");
  EXPECT_EQ(squire.armLName, "hook_L_hand");
  EXPECT_EQ(mage.armRName, "R_itemhook");

  // Drawn, the sword stands at the hook node of the body.
  VantorGfx::Render* scn = VantorGfx::Render::getDefaultRender();
  scn->setViewMatrix(Matrix4::perspectiveFOV(0.5f, 16.0f / 9, 1, 100),
                     Matrix4::inverse(Matrix4::lookat({6.5f, 3, 14}, {6.5f, 1.5f, 9.5f}, {0, 1, 0})));
  for (BattleActor* a : {&knight, &squire}) {
    frames(*a, 1);
    a->Draw(scn, false);
    ASSERT_TRUE(shown(a->weaponModel));
    const host::SceneObject* node = SceneUtil::findChild(a->mapChr->getModelInstance()->inst->instance.get(),
                                                         a->armRName);
    ASSERT_NE(node, nullptr);
    const host::Vec3 hook = node->position(), held = a->weaponModel->inst->instance->position();
    EXPECT_NEAR(held.x, hook.x, 1e-3f);
    EXPECT_NEAR(held.y, hook.y, 1e-3f);
    EXPECT_NEAR(held.z, hook.z, 1e-3f);
  }
  // Items follow only a model: a sheet's stay switched off.
  frames(mage, 1);
  mage.Draw(scn, false);
  EXPECT_FALSE(shown(mage.weaponModel));
  // A hidden body draws no items either.
  knight.mapChr->hide = Orvel::Field::MapCharacter::BY_BATTLE;
  knight.Draw(scn, false);
  EXPECT_FALSE(shown(knight.weaponModel));
  EXPECT_FALSE(shown(knight.shieldModel));
}

TEST_F(ActorTests, PoseMotionsPlayOnTheWeapon) {
  auto& knight = friendActor(combatant(heroRecord("Knight", knightGraphic, sword, shield)));
  VantorGfx::ModelInstance* blade = knight.weaponModel->inst.get();
  VantorGfx::ModelInstance* plate = knight.shieldModel->inst.get();
  for (const char* m : {"attack", "wait2", "walk", "slash"}) {
    blade->addMotion(m, nullptr, 0, 1, true);
    plate->addMotion(m, nullptr, 0, 1, true);
  }
  knight.setActorState({Type::ATTACK, "slash", 0});
  ASSERT_NE(blade->dm, nullptr);
  EXPECT_EQ(blade->dm->lastMotionName, "slash");
  knight.setActorState({Type::ATTACK_END, "", 0});
  EXPECT_EQ(blade->dm->lastMotionName, "wait2");
  knight.setActorState({Type::START_COMMAND_SELECT, "", 0});
  EXPECT_EQ(blade->dm->lastMotionName, "walk");
  // The shield holds still.
  EXPECT_EQ(plate->dm, nullptr);
}

TEST_F(ActorTests, OutsideTheMapTheBodyStandsAtHeight1) {
  struct Case {
    float x, z;  // cell
    bool outside;
  };
  const Case cases[] = {{-1, 5, true}, {5, -1, true}, {12, 5, true}, {5, 12, true}, {11, 11, false}, {0, 0, false}};
  auto& slime = enemyActor(slimeGraphic);
  for (const Case& c : cases) {
    slime.mapChr->setPosition(c.x, c.z);
    slime.mapChr->offsetY = 0.25f;
    slime.mapChr->fixHeight = !c.outside;
    frames(slime, 1);
    EXPECT_EQ(slime.mapChr->fixHeight, c.outside) << c.x << "," << c.z;
    if (c.outside) {
      EXPECT_FLOAT_EQ(slime.mapChr->y, 1.0f);
      EXPECT_FLOAT_EQ(slime.mapChr->offsetY, 0);
    }
  }
  // Without a stage map the rule is off.
  BattleActor::map = nullptr;
  slime.mapChr->setPosition(-3, 5);
  slime.mapChr->fixHeight = false;
  frames(slime, 1);
  EXPECT_FALSE(slime.mapChr->fixHeight);
}

TEST_F(ActorTests, ReleaseLeavesEveryModelCountAsBefore) {
  // One sword already out, so its template stays; the rest are loaded by the actor alone.
  std::unique_ptr<Orvel::Engine::ModifiedModelInstance> kept = Orvel::Engine::Graphics::LoadModel(swordModel->path);
  const std::map<std::string, int> before = modelCounts();
  {
    auto& knight = friendActor(combatant(heroRecord("Knight", knightGraphic, sword, shield)));
    auto& squire = friendActor(combatant(heroRecord("Squire", squireGraphic, sword)), 1, 2);
    EXPECT_GT(modelCounts()[VantorGfx::ModelData::models.front()->path], 0);
    EXPECT_NE(modelCounts(), before);
    knight.Release();
    squire.Release();
    EXPECT_EQ(knight.mapChr, nullptr);
    EXPECT_EQ(knight.weaponModel, nullptr);
    EXPECT_EQ(knight.shieldModel, nullptr);
  }
  EXPECT_EQ(modelCounts(), before);
  Orvel::Engine::Graphics::UnloadModel(std::move(kept));
}

TEST_F(ActorTests, TheOneShotPartyGivesAChangedGraphicOnce) {
  Rom::Hero& rom = heroRecord("Knight", knightGraphic);
  Orvel::Common::GameData::Party party(catalog);
  party.AddChangedGraphic(rom.guId, Orvel::Common::Guid(), squireGraphic->guId);
  BattleActor::party = &party;
  auto& changed = friendActor(combatant(rom));
  EXPECT_TRUE(changed.sourceEqual(squireGraphic->guId));
  EXPECT_EQ(BattleActor::party, nullptr);
  auto& plain = friendActor(combatant(rom), 1, 2);
  EXPECT_TRUE(plain.sourceEqual(knightGraphic->guId));
}

// Equipment that changes, empty slots, and an item whose model names no record.
TEST_F(ActorTests, WeaponModelsFollowTheEquipment) {
  Rom::Item& stick = addRecord<Rom::Item>("Stick");  // no model
  auto& who = combatant(heroRecord("Knight", knightGraphic));
  auto& knight = friendActor(who);
  EXPECT_EQ(knight.weaponModel, nullptr);
  EXPECT_EQ(knight.shieldModel, nullptr);

  // With no hero given, the combatant's own.
  who.player->equipments[0] = sword;
  BattleActor::createWeaponModel(&knight, catalog, nullptr);
  ASSERT_NE(knight.weaponModel, nullptr);
  EXPECT_EQ(knight.weaponSource, sword);
  Orvel::Engine::ModifiedModelInstance* first = knight.weaponModel.get();
  // The same item again keeps its model.
  BattleActor::createWeaponModel(&knight, catalog, nullptr);
  EXPECT_EQ(knight.weaponModel.get(), first);

  // A swap to an item without a model leaves the hand empty and gives the old model back.
  who.player->equipments[0] = &stick;
  who.player->equipments[1] = shield;
  BattleActor::createWeaponModel(&knight, catalog, nullptr);
  EXPECT_EQ(knight.weaponModel, nullptr);
  EXPECT_EQ(knight.weaponSource, &stick);
  EXPECT_NE(knight.shieldModel, nullptr);
  const std::map<std::string, int> counts = modelCounts();
  EXPECT_EQ(counts.count(swordModel->path) ? counts.at(swordModel->path) : 0, 0);

  // Emptied slots count as empty.
  who.player->equipments = {};
  BattleActor::createWeaponModel(&knight, catalog, nullptr);
  EXPECT_EQ(knight.shieldModel, nullptr);
  EXPECT_EQ(knight.shieldSource, nullptr);
  // No hero at all: nothing happens.
  auto& slime = enemyActor(slimeGraphic);
  BattleActor::createWeaponModel(&slime, catalog, nullptr);
  EXPECT_EQ(slime.weaponModel, nullptr);
}

TEST_F(ActorTests, PositionsAndWalk) {
  auto& knight = friendActor(combatant(heroRecord("Knight", knightGraphic)));
  knight.mapChr->offsetX = 0.25f;
  knight.mapChr->offsetZ = -0.5f;
  knight.mapChr->offsetY = 0.125f;
  EXPECT_FLOAT_EQ(knight.X(), 6.75f);
  EXPECT_FLOAT_EQ(knight.Z(), 9.0f);
  const Vector3 p = knight.getPos(), q = knight.getPosWithoutOffset();
  EXPECT_FLOAT_EQ(p.y, 1.125f);
  EXPECT_FLOAT_EQ(q.x, 6.5f);
  EXPECT_FLOAT_EQ(q.z, 9.5f);
  EXPECT_GT(knight.Height(), 1.0f);  // the model's height
  knight.mapChr->offsetX = knight.mapChr->offsetZ = knight.mapChr->offsetY = 0;

  // walk: the whole cells between the body's cell and the point, cut toward zero, without
  // turning.
  knight.walk(6.2f, 8.7f);  // (0.2, -0.3): no step
  frames(knight, 20);
  EXPECT_FLOAT_EQ(knight.mapChr->x, 6.5f);
  EXPECT_FLOAT_EQ(knight.mapChr->z, 9.5f);
  knight.walk(7.9f, 9.7f);  // one cell right
  frames(knight, 20);
  EXPECT_FLOAT_EQ(knight.mapChr->x, 7.5f);
  EXPECT_FLOAT_EQ(knight.mapChr->z, 9.5f);
  EXPECT_EQ(knight.mapChr->getDirection(), 0);

  EXPECT_TRUE(BattleActor::equalMatrix(Matrix4::identity(), Matrix4::identity()));
  EXPECT_FALSE(BattleActor::equalMatrix(Matrix4::identity(), Matrix4::translate(0, 0, 1e-6f)));
}

}  // namespace
}  // namespace actor_test

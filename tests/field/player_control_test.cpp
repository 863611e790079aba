// The player's control of the hero on maps built in code, with scripted key states: the key
// rules of the grid camera and of the first-person grid view, the step rate, walls, dash, the
// free-movement stick and its dead zone, the poison of steps and poison floors, the single-cell
// move of scripts, and the touch, bump and talk scripts the steps start.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

#include "data/game_data_hero.h"
#include "data/map_chip.h"
#include "data/party.h"
#include "field_fixture.h"
#include "map/map_data.h"
#include "services/effect_drawer.h"
#include "services/input.h"

namespace field_test {
namespace {

using Orvel::Engine::GameMain;
using Orvel::Engine::Input;
using Orvel::Field::MapEngine;
using Keys = Input::KeyStates;
using DirKey = MapEngine::KeyStates;
using Mode = MapScene::CameraControlMode;
using GameHero = Common::GameData::Hero;

class PlayerTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    makeGame();
    Input::Initialize(nullptr);
    GameMain::sLastElapsed = 1.0f / 60.0f;  // the 60-fps factor is 1
    // A 10 x 10 room at height 1 inside a wall of height 4; the cell (7, 5) is a poison floor.
    map->setSize(10, 10);
    for (int x = 0; x < 10; ++x)
      for (int z = 0; z < 10; ++z) {
        const bool wall = x == 0 || z == 0 || x == 9 || z == 9;
        map->setTerrainHeight(x, z, wall ? 4 : 1);
        map->attribMap(x, z) = 0;
      }
    auto chip = std::make_unique<Common::Rom::MapChip>();
    chip->name = "swamp";
    chip->poison = true;
    chip->walkable = true;
    const Common::Guid chipGuid = chip->guId;
    catalog->addItem(std::move(chip), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    map->chipList.set(1, chipGuid);
    map->chipListRev.set(chipGuid, 1);
    map->attribMap(7, 5) = 1;

    scene = &makeScene();
    scene->map_ = map;
    scene->mapDrawer = std::make_unique<Orvel::Engine::MapData>(*catalog);
    scene->mapDrawer->setMap(map);
    scene->mapDrawer->updateMapHeightAndWalkableState(true);
    hero = std::make_shared<MapCharacter>();
    hero->collidable = true;
    hero->setPosition(3, 5);
    hero->y = 1;
    scene->hero_ = hero;
    scene->mapCharList.push_back(hero);
    system().moveSpeed = 0;  // 0.1 cells a frame: a step takes 10 frames
  }
  void TearDown() override {
    Input::reset();
    FieldTest::TearDown();
  }

  Common::GameData::SystemData& system() { return *game->data->system; }
  Common::GameData::Party& party() { return *game->data->party; }
  MapEngine& engine() { return *scene->mapEngine; }

  // One field frame with keys held, of which pressed went down in this frame.
  void frame(Keys heldKeys, Keys pressedKeys = Keys::NONE) {
    Input::sInstance->nowState = heldKeys | pressedKeys;
    Input::sInstance->triggerState = pressedKeys;
    scene->Update();
  }

  GameHero& addMember(int hp, int ailments) {
    auto member = std::make_unique<GameHero>();
    member->maxHitpoint = 10;
    member->hitpoint = hp;
    member->statusAilments = ailments;
    party().members.push_back(std::move(member));
    return *party().members.back();
  }

  int cellX() const { return static_cast<int>(hero->x); }
  int cellZ() const { return static_cast<int>(hero->z); }

  MapScene* scene = nullptr;
  std::shared_ptr<MapCharacter> hero;
};

// What the key decision left after a frame: the step, the facing and the key in effect.
struct Decision {
  float dx, dy;
  int dir;
  DirKey key;
};

void expectDecision(const MapEngine& e, const Decision& d, const std::string& what) {
  EXPECT_EQ(e.dx, d.dx) << what;
  EXPECT_EQ(e.dy, d.dy) << what;
  EXPECT_EQ(e.dir, d.dir) << what;
  EXPECT_EQ(e.dirKey, d.key) << what;
}

TEST_F(PlayerTest, GridKeyRulesOfTheNormalCamera) {
  const Decision up{0, -1, 0, DirKey::UP}, down{0, 1, 1, DirKey::DOWN}, right{1, 0, 3, DirKey::RIGHT},
      none{0, 0, 0, DirKey::NONE};
  struct Step {
    Keys held, pressed;
    Decision expect;
  };
  struct Case {
    const char* name;
    std::vector<Step> frames;
  };
  const Keys UP = Keys::UP, DOWN = Keys::DOWN, LEFT = Keys::LEFT, RIGHT = Keys::RIGHT, NO = Keys::NONE;
  const Case cases[] = {
      // UP held, then RIGHT as well: right in its first frame, then the axis alternates.
      {"up then right",
       {{NO, UP, up},
        {UP, NO, up},
        {UP, RIGHT, right},
        {UP | RIGHT, NO, up},
        {UP | RIGHT, NO, right},
        {UP | RIGHT, NO, up},
        {RIGHT, NO, right},
        {NO, NO, none}}},
      // UP held, then DOWN pressed: DOWN stays in effect while both are held.
      {"up then down", {{NO, UP, up}, {UP, DOWN, down}, {UP | DOWN, NO, down}, {UP | DOWN, NO, down}}},
      // Keys pressed in one frame: RIGHT over LEFT, DOWN over UP, horizontal over vertical.
      {"right over left", {{NO, LEFT | RIGHT, right}}},
      {"down over up", {{NO, UP | DOWN, down}}},
      {"horizontal over vertical", {{NO, UP | LEFT, {-1, 0, 2, DirKey::LEFT}}}},
  };
  for (const Case& c : cases) {
    engine().dirKey = DirKey::NONE;
    int i = 0;
    for (const Step& s : c.frames) {
      hero->offsetX = hero->offsetZ = 0.5f;  // the hero is mid-step: the decision alone runs
      frame(s.held, s.pressed);
      expectDecision(engine(), s.expect, std::string(c.name) + " frame " + std::to_string(i++));
    }
  }
}

TEST_F(PlayerTest, TheViewIndexTurnsTheKeysWithTheCamerasYaw) {
  // UP is forward: toward -z at yaw 0, -x at 90, +z at 180 and +x at 270.
  const Decision forward[] = {
      {0, -1, 0, DirKey::UP}, {-1, 0, 2, DirKey::UP}, {0, 1, 1, DirKey::UP}, {1, 0, 3, DirKey::UP}};
  for (int v = 0; v < 4; ++v) {
    scene->yangle = 90.0f * static_cast<float>(v);
    hero->offsetX = 0.5f;
    frame(Keys::NONE, Keys::UP);
    expectDecision(engine(), forward[v], "yaw " + std::to_string(v * 90));
    frame(Keys::NONE);
  }
}

TEST_F(PlayerTest, AStepTakesTenFramesAndTheNextStartsWhenTheEasingEnds) {
  // RIGHT held from frame 0: the step starts at once, the easing of 0.1 a frame ends in frame
  // 10, in which the second step starts.
  std::vector<int> cells;
  std::vector<bool> moving;
  for (int f = 0; f <= 20; ++f) {
    frame(Keys::RIGHT, f == 0 ? Keys::RIGHT : Keys::NONE);
    cells.push_back(cellX());
    moving.push_back(hero->IsMoving());
  }
  for (int f = 0; f <= 20; ++f) EXPECT_EQ(cells[static_cast<size_t>(f)], 3 + (f < 10 ? 1 : f < 20 ? 2 : 3)) << f;
  for (int f = 0; f <= 20; ++f) EXPECT_TRUE(moving[static_cast<size_t>(f)]) << f;
  EXPECT_FLOAT_EQ(hero->mMoveStep, 0.1f);
  EXPECT_EQ(hero->currentMotion, "walk");
  EXPECT_EQ(hero->getDirection(), 3);
  // Let go: the step in progress ends, then the hero stands and waits.
  for (int f = 0; f < 12; ++f) frame(Keys::NONE);
  EXPECT_FALSE(hero->IsMoving());
  EXPECT_EQ(cellX(), 6);
  EXPECT_EQ(hero->currentMotion, "wait");
}

TEST_F(PlayerTest, AWallTurnsTheHeroInPlace) {
  hero->setPosition(1, 5);
  hero->setDirection(3, true, true);
  frame(Keys::NONE, Keys::LEFT);
  EXPECT_EQ(cellX(), 1);
  EXPECT_FALSE(hero->IsMoving());
  EXPECT_EQ(hero->getDirection(), 2);
  // The snap puts the hero back on the cell centre every frame.
  hero->x = 1.8f;
  frame(Keys::LEFT);
  EXPECT_FLOAT_EQ(hero->x, 1.5f);
}

TEST_F(PlayerTest, DashRunsOnlyWhenTheSettingAllowsIt) {
  frame(Keys::RIGHT | Keys::DASH, Keys::RIGHT);
  EXPECT_FLOAT_EQ(hero->mMoveStep, 0.2f);  // level 0 + 2
  EXPECT_EQ(hero->currentMotion, "run");
  for (int f = 0; f < 10; ++f) frame(Keys::NONE);
  system().dashAvailable = false;
  frame(Keys::RIGHT | Keys::DASH, Keys::RIGHT);
  EXPECT_FLOAT_EQ(hero->mMoveStep, 0.1f);
  EXPECT_EQ(hero->currentMotion, "walk");
}

TEST_F(PlayerTest, LockedControlClearsTheKeyAndRegistersTheCell) {
  frame(Keys::NONE, Keys::RIGHT);
  EXPECT_EQ(engine().dirKey, DirKey::RIGHT);
  for (int f = 0; f < 10; ++f) frame(Keys::NONE);
  scene->LockControl(7, "test");
  frame(Keys::RIGHT, Keys::RIGHT);
  EXPECT_EQ(engine().dirKey, DirKey::NONE);
  EXPECT_FLOAT_EQ(engine().lastPlayerX, 4.5f);
  EXPECT_FLOAT_EQ(engine().lastPlayerZ, 5.5f);
  EXPECT_FALSE(hero->IsMoving());
  scene->UnlockControl(7, "test");
}

TEST_F(PlayerTest, TheFirstPersonGridViewTurnsWithoutDashAndSideStepsWithIt) {
  scene->cameraControlMode = Mode::VIEW;
  scene->yangle = 0;  // looking toward -z: forward is up
  hero->setDirection(0, true, true);
  // LEFT without DASH: a quarter turn of the camera, no step.
  frame(Keys::NONE, Keys::LEFT);
  EXPECT_TRUE(scene->isCameraScrollByInput);
  EXPECT_EQ(engine().dx, 0);
  EXPECT_EQ(engine().dy, 0);
  EXPECT_EQ(engine().dirKey, DirKey::LEFT);
  EXPECT_EQ(cellX(), 3);
  EXPECT_FALSE(hero->IsMoving());
  // Let the turn run out.
  for (int f = 0; f < 120 && scene->IsCameraScroll(); ++f) frame(Keys::NONE);
  EXPECT_FALSE(scene->IsCameraScroll());

  // With DASH: a side-step to the left, the hero facing forward.
  scene->yangle = 0;
  hero->setDirection(0, true, true);
  frame(Keys::DASH, Keys::LEFT);
  EXPECT_FALSE(scene->isCameraScrollByInput);
  EXPECT_EQ(engine().dx, -1);
  EXPECT_EQ(cellX(), 2);
  EXPECT_TRUE(hero->IsMoving());
  EXPECT_EQ(hero->getDirection(), 0);
}

TEST_F(PlayerTest, TheStickBelowTheDeadZoneGivesWayToTheKeys) {
  struct Case {
    float padX, padY;
    int keyX, keyY;
    float moveX, moveZ;
  };
  // Step 0.1 at yaw 0: right is +x, up is -z. Squared length 0.24 reads the keys (here up),
  // 0.25 moves at full speed along the stick (here right), whatever its length.
  const float r24 = std::sqrt(0.24f);
  const Case cases[] = {
      {r24, 0, 0, 1, 0, -0.1f},
      {0.5f, 0, 0, 1, 0.1f, 0},
      {0, 0.5f, 1, 0, 0, -0.1f},
      {0.2f, 0.2f, 0, 0, 0, 0},  // 0.08: the keys, none held
      {1, 1, 0, 0, 0.1f * std::sqrt(0.5f), -0.1f * std::sqrt(0.5f)},
      {0, 0, -1, -1, -0.1f * std::sqrt(0.5f), 0.1f * std::sqrt(0.5f)},
  };
  for (const Case& c : cases) {
    const VantorMath::Vector2 m = MapEngine::freeMoveDelta(c.padX, c.padY, c.keyX, c.keyY, 0.1f, 0);
    EXPECT_NEAR(m.x, c.moveX, 1e-6) << c.padX << "," << c.padY;
    EXPECT_NEAR(m.y, c.moveZ, 1e-6) << c.padX << "," << c.padY;
  }
  // At yaw 90 the stick's up moves toward -x.
  const VantorMath::Vector2 turned = MapEngine::freeMoveDelta(0, 1, 0, 0, 0.1f, std::numbers::pi_v<float> / 2);
  EXPECT_NEAR(turned.x, -0.1f, 1e-6);
  EXPECT_NEAR(turned.y, 0, 1e-6);
}

TEST_F(PlayerTest, FreeMovementWalksByTheKeys) {
  catalog->getGameSettings()->gridMode = Common::Rom::GameSettings::GridMode::FREE;
  const float x0 = hero->x;
  for (int f = 0; f < 10; ++f) frame(Keys::RIGHT);
  EXPECT_NEAR(hero->x - x0, 1.0f, 1e-4);  // 0.1 a frame
  EXPECT_FALSE(hero->IsMoving());
  EXPECT_EQ(hero->currentMotion, "walk");
  frame(Keys::NONE);
  EXPECT_EQ(hero->currentMotion, "wait");
  // Into the wall: the probe stops the hero short of it.
  for (int f = 0; f < 80; ++f) frame(Keys::RIGHT);
  EXPECT_LT(hero->x, 9.0f);
  EXPECT_GT(hero->x, 8.5f);
}

TEST_F(PlayerTest, FirstPersonFreeMovementFollowsTheYaw) {
  catalog->getGameSettings()->controlMode = Common::Rom::GameSettings::ControlMode::FPS_LIKE;
  scene->cameraControlMode = Mode::VIEW;
  scene->yangle = 90;  // looking toward -x
  const float x0 = hero->x, z0 = hero->z;
  for (int f = 0; f < 10; ++f) frame(Keys::UP);
  EXPECT_NEAR(hero->x - x0, -1.0f, 1e-4);
  EXPECT_NEAR(hero->z - z0, 0, 1e-4);
  EXPECT_EQ(hero->getDirection(), 2);  // the hero faces where the camera looks
  // Two keys: the sum divided by the square root of two.
  const float x1 = hero->x, z1 = hero->z;
  frame(Keys::UP | Keys::LEFT);
  EXPECT_NEAR(hero->x - x1, -0.1f * std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(hero->z - z1, 0.1f * std::sqrt(0.5f), 1e-5);
}

TEST_F(PlayerTest, PoisonCostsOneHpAStepButNeverTheLast) {
  GameHero& strong = addMember(5, GameHero::POISON);
  GameHero& weak = addMember(1, GameHero::POISON);
  GameHero& healthy = addMember(5, GameHero::NONE);
  for (int f = 0; f < 20; ++f) frame(Keys::RIGHT, f == 0 ? Keys::RIGHT : Keys::NONE);  // two steps
  EXPECT_EQ(cellX(), 5);
  EXPECT_EQ(strong.hitpoint, 3);
  EXPECT_EQ(weak.hitpoint, 1);
  EXPECT_EQ(healthy.hitpoint, 5);
  // The effect drawer exists while someone is poisoned; with no "Poison" record it shows nothing.
  ASSERT_NE(engine().poisonEffect, nullptr);
  EXPECT_EQ(engine().poisonEffect->rom, nullptr);
  strong.statusAilments = weak.statusAilments = GameHero::NONE;
  frame(Keys::NONE);
  EXPECT_EQ(engine().poisonEffect, nullptr);
}

TEST_F(PlayerTest, APoisonFloorSparesOnlyMembersExactlyDown) {
  GameHero& fine = addMember(5, GameHero::NONE);
  GameHero& down = addMember(0, GameHero::DOWN);
  GameHero& downAsleep = addMember(0, GameHero::DOWN | GameHero::SLEEP);
  hero->setPosition(6, 5);
  frame(Keys::NONE, Keys::RIGHT);  // onto the poison floor (7, 5)
  EXPECT_EQ(cellX(), 7);
  EXPECT_EQ(fine.statusAilments, GameHero::POISON);
  EXPECT_EQ(down.statusAilments, GameHero::DOWN);
  EXPECT_EQ(downAsleep.statusAilments, GameHero::DOWN | GameHero::SLEEP | GameHero::POISON);
  EXPECT_EQ(fine.hitpoint, 5);  // poisoned by this step, not hurt by it
}

TEST_F(PlayerTest, MoveCharacterStepsOneCellOfAnyCharacter) {
  auto ev = std::make_shared<MapCharacter>();
  ev->setPosition(5, 5);
  ev->y = 1;
  scene->mapCharList.push_back(ev);
  MapEngine& e = engine();
  // A direction outside 0..3 and a moving character are refused.
  EXPECT_FALSE(e.MoveCharacter(ev.get(), 4, scene->mapDrawer.get(), true, false));
  EXPECT_FALSE(e.MoveCharacter(ev.get(), -1, scene->mapDrawer.get(), true, false));
  EXPECT_TRUE(e.MoveCharacter(ev.get(), 1, scene->mapDrawer.get(), true, false));
  EXPECT_EQ(static_cast<int>(ev->z), 6);
  EXPECT_EQ(ev->getDirection(), 1);
  EXPECT_FALSE(e.MoveCharacter(ev.get(), 3, scene->mapDrawer.get(), true, false));  // still moving
  // A character with a fixed direction walks without turning.
  ev->offsetX = ev->offsetZ = ev->offsetY = 0;
  ev->fixDirection = true;
  EXPECT_TRUE(e.MoveCharacter(ev.get(), 3, scene->mapDrawer.get(), true, false));
  EXPECT_EQ(static_cast<int>(ev->x), 6);
  EXPECT_EQ(ev->getDirection(), 1);
}

// ---- the triggers of the player's steps ----

// A runner that logs "<name> run" when started and "<name> step" for its one step, after
// which its script has ended; stopped, it does nothing.
class TriggerRunner : public ScriptRunner {
 public:
  TriggerRunner(Journal& j, std::string name, MapScene* owner, std::shared_ptr<MapCharacter> chr,
                const Common::Rom::Script* script)
      : ScriptRunner(owner, std::move(chr), script), j_(j), name_(std::move(name)) {}
  bool Update() override {
    if (!running_) return false;  // a stopped runner's step does nothing
    j_.add(name_ + " step");
    running_ = false;
    return true;
  }
  bool Run() override {
    j_.add(name_ + " run");
    running_ = true;
    return true;
  }
  void finalize() override { running_ = false; }
  void Pause(bool) override {}
  void Resume(bool) override {}
  void save(Common::GameData::Event&) const override {}
  void load(const Common::GameData::Event&) override {}
  ScriptState state() const override { return running_ ? ScriptState::Running : ScriptState::Stopped; }

 private:
  Journal& j_;
  std::string name_;
  bool running_ = false;
};

class PlayerTriggerTest : public PlayerTest {
 protected:
  // An event on (x, z) whose one page has no script, solid or not, with a runner of that
  // trigger registered for it.
  std::shared_ptr<MapCharacter> event(int x, int z, bool solid, Trigger trigger, const std::string& name) {
    auto record = std::make_unique<Common::Rom::Event>();
    record->name = name;
    record->sheetList.emplace_back().collidable = solid;
    const Common::Rom::Event* ev = record.get();
    catalog->addItem(std::move(record), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    auto chr = std::make_shared<MapCharacter>(ev);
    chr->setPosition(static_cast<float>(x), static_cast<float>(z));
    chr->y = 1;
    scene->mapCharList.push_back(chr);
    engine().checkAllSheet(chr, true);
    auto r = std::make_shared<TriggerRunner>(journal, name, scene, chr, script(trigger));
    scene->runnerDic.Add(r->key, r);
    engine().updateEventHeightMap();
    return chr;
  }
  std::vector<std::string> triggered() const {
    std::vector<std::string> out;
    for (const std::string& e : journal.events)
      if (e.find(" run") != std::string::npos || e.find(" step") != std::string::npos) out.push_back(e);
    return out;
  }
};

TEST_F(PlayerTriggerTest, BumpingASolidEventRunsItsTouchScriptAndTurnsTheHero) {
  event(4, 5, true, Trigger::HIT, "touch");
  hero->setDirection(1, true, true);
  frame(Keys::NONE, Keys::RIGHT);
  EXPECT_EQ(cellX(), 3);
  EXPECT_FALSE(hero->IsMoving());
  EXPECT_EQ(hero->getDirection(), 3);
  EXPECT_EQ(triggered(), (std::vector<std::string>{"touch run", "touch step"}));
}

TEST_F(PlayerTriggerTest, WithIgnoreEventASolidEventNeitherStopsNorTouches) {
  game->debugSettings = std::make_unique<Common::DebugSettings>();
  game->debugSettings->ignoreEvent = true;
  event(4, 5, true, Trigger::HIT, "touch");
  frame(Keys::NONE, Keys::RIGHT);
  // The grid walk alone decides: the event's cell is open ground.
  EXPECT_EQ(cellX(), 4);
  for (int f = 0; f < 12; ++f) frame(Keys::NONE);
  EXPECT_TRUE(triggered().empty());
}

TEST_F(PlayerTriggerTest, EnteringANonSolidEventsCellTouchesIt) {
  event(4, 5, false, Trigger::HIT, "touch");
  frame(Keys::NONE, Keys::RIGHT);
  EXPECT_EQ(cellX(), 4);
  EXPECT_TRUE(triggered().empty());  // the cell entry counts once the step has ended
  for (int f = 0; f < 10; ++f) frame(Keys::NONE);
  EXPECT_EQ(triggered(), (std::vector<std::string>{"touch run", "touch step"}));
}

TEST_F(PlayerTriggerTest, DecideTalksToTheEventInFront) {
  event(3, 4, true, Trigger::TALK, "talk");
  hero->setDirection(0, true, true);
  frame(Keys::NONE);
  EXPECT_TRUE(triggered().empty());
  frame(Keys::NONE, Keys::DECIDE);
  EXPECT_EQ(triggered().front(), "talk run");
}

TEST_F(PlayerTriggerTest, AnEventMovedIntoTheHeroRunsItsTouchScript) {
  auto ev = event(5, 5, true, Trigger::HIT_FROM_EV, "push");
  hero->setPosition(4, 5);
  engine().updateEventHeightMap();
  // Left, toward the hero: the event only turns, and its touch script runs.
  EXPECT_FALSE(engine().MoveCharacter(ev.get(), 2, scene->mapDrawer.get(), true, false));
  EXPECT_EQ(static_cast<int>(ev->x), 5);
  EXPECT_EQ(ev->getDirection(), 2);
  EXPECT_EQ(triggered(), (std::vector<std::string>{"push run", "push step"}));
  // Without runHit2Script nothing runs.
  journal.events.clear();
  EXPECT_FALSE(engine().MoveCharacter(ev.get(), 2, scene->mapDrawer.get(), false, false));
  EXPECT_TRUE(triggered().empty());
}

}  // namespace
}  // namespace field_test

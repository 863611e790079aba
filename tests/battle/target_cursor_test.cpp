// The target cursor: the cells of heroes and monsters, the first choice with and without the
// remembered target, the direction keys with their sound, the guards at the grid's edges and
// with nothing selected, and taps on model instances of a bare 3D host scene (only on the 3D
// stage).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "app/game_main.h"
#include "battle/command_target_selecter.h"
#include "battle_fixture.h"
#include "binding/host_input.h"
#include "binding/model_data.h"
#include "binding/scene_util.h"
#include "host/box_trigger.h"
#include "host/model_store.h"
#include "host/packaged_resources.h"
#include "host/scene3d.h"
#include "host/scene_manager.h"
#include "data/game_data_manager.h"
#include "data/json_writer.h"
#include "data/system_data.h"
#include "host/input_state.h"
#include "services/input.h"
#include "support/gltf_fixtures.h"
#include "support/json_value.h"
#include "support/sdl_events.h"
#include "support/temp_dir.h"

namespace battle_test {
namespace {

using Battle::BattleCharacterBase;
using Battle::BattleEnemyData;
using Battle::BattlePlayerData;
using Battle::CommandTargetSelecter;
using Engine::Input;
using Keys = Input::KeyStates;
using Slot = BattleEnemyData::MonsterArrangementType;
using CursorPosition = Common::GameData::SystemData::CursorPosition;

// A viewer whose 3D stage shows the combatants it was given as model instances.
struct StageViewer : Battle::BattleViewer {
  using BattleViewer::BattleViewer;
  // Raw pointers to models that the fixture owns. A combatant that was never staged gets an empty
  // actor, not an error.
  std::map<const BattleCharacterBase*, VantorGfx::ModelInstance*> actors;
  StageActor searchFromActors(const BattleCharacterBase* c) override {
    const auto found = actors.find(c);
    return {found == actors.end() ? nullptr : found->second, nullptr};
  }
};

// The cursor under test stands alone: it is not the one in the driver's viewer, but it uses that
// viewer to find models and the fixture's game for the options. The combatants are made by hand,
// so a test chooses their cells without starting a battle.
class TargetCursorTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // The host input has to be connected before Input is initialized below. It points to a member
    // of the fixture and is therefore disconnected again in TearDown.
    VantorIO::useHostInput(&in);
    Input::Initialize(nullptr);
    host::SceneManager::instance().reset();
    SceneUtil::Initialize();
    // The stage's model: a quad 2 wide and 2 high standing on its origin.
    std::filesystem::create_directories(modelDir.path() / "res" / "chr");
    // The file is written as glTF but loaded below under the .fbx name; the store finds the one
    // for the other. The resources have to be set in between.
    ASSERT_TRUE(testing_support::writeSign(modelDir.file("res/chr/sign.gltf")));
    modelFiles = std::make_unique<host::PackagedResources>(modelDir.path());
    host::ModelStore::instance().setResources(modelFiles.get());
    modelData = VantorGfx::ModelData::load("res/chr/sign.fbx");
    ASSERT_TRUE(modelData->obj.get());
    // The remembered targets are static and shared by all cursors, so entries from an earlier test
    // have to go before this one starts.
    CommandTargetSelecter::reset();
    game = std::make_unique<Engine::GameMain>();
    game->catalog = catalog.get();
    game->data = std::make_unique<Common::GameDataManager>();
    game->data->system = std::make_unique<Common::GameData::SystemData>();
    // The 2D stage is the default here. Tests that need the 3D stage switch to MODERN themselves.
    settings->battleType = Common::Rom::GameSettings::BattleType::CLASSIC;
    Battle::BattleSequenceManager::Makers makers;
    // The driver owns the viewer, and the fixture keeps only a raw pointer to stage models on it
    // and to give to the cursor.
    makers.viewer = [this](Engine::GameMain* owner, bool) {
      auto v = std::make_unique<StageViewer>(owner);
      viewer = v.get();
      return v;
    };
    makeDriver(std::move(makers));
    cursor.owner = game.get();
    cursor.battleViewer = viewer;
  }
  void TearDown() override {
    CommandTargetSelecter::reset();
    Input::reset();
    VantorIO::useHostInput(nullptr);
    driver.reset();
    game.reset();
    // The instances go before the model data they were made from. Their destruction is deferred to
    // the end of a frame, and since no frame follows, it is carried out by hand below before the
    // resources and the scene are dropped.
    models.clear();
    // The pointer is null when SetUp failed before loading the model, and TearDown runs even then.
    if (modelData) modelData->Release();
    host::flushEndOfFrameDestroys(host::SceneManager::instance());
    host::ModelStore::instance().setResources(nullptr);
    Engine::GameMain::reset();
    SceneUtil::reset();
    host::SceneManager::instance().reset();
    BattleTest::TearDown();
  }

  BattleEnemyData* monster(Slot slot, xna::Point pos = {}) {
    // Held by unique_ptr, so the address returned stays valid when the vector grows. The cursor's
    // cells and its selection are plain pointers to these objects.
    auto& m = monsters.emplace_back(std::make_unique<BattleEnemyData>());
    m->arrangmentType = slot;
    m->pos = pos;
    return m.get();
  }
  BattlePlayerData* hero(int viewIndex) {
    auto& h = heroes.emplace_back(std::make_unique<BattlePlayerData>());
    h->viewIndex = viewIndex;
    return h.get();
  }
  // (row, column) of the selection.
  std::pair<int, int> at() const { return {cursor.verticalIndex, cursor.horizontalIndex}; }

  // One frame with the key held; whether the select sound played.
  bool press(Keys key) {
    // Counted before the key, because the watcher's list keeps the sounds of earlier presses. The
    // size check below also keeps back() from being called on an empty list.
    const std::size_t before = watcher.sounds.size();
    Input::ChangeInput(key);
    cursor.InputUpdate();
    // The key is let go after its one frame, so that it can't act on a later update.
    Input::ChangeInput(Keys::NONE);
    return watcher.sounds.size() > before && watcher.sounds.back() == "select";
  }
  // A model instance of the stage standing at x on the floor 5 ahead of the main camera, 100
  // world units per model unit: its hit box is 1 wide and 2 high from the floor (y -1).
  void stage(BattleCharacterBase* c, float x) {
    // The models are numbered in the order of staging, which the tests use to look at their boxes.
    auto& model = models.emplace_back(std::make_unique<VantorGfx::ModelInstance>(modelData.get()));
    ASSERT_TRUE(model->instance.get());
    ASSERT_NE(VantorGfx::ModelData::getMesh(model.get(), 0), nullptr) << "the sign's mesh";
    model->instance.get()->setPosition({x, -1, 5});
    model->instance.get()->setLocalScale({100, 100, 100});
    viewer->actors[c] = model.get();
  }
  // One frame with a tap at (x, y) of the 960 x 540 screen, y down: the result and whether
  // the select sound played.
  std::pair<bool, bool> tap(int x, int y = 270) {
    // The button goes down in one frame and up in the next, with the cursor updated in between.
    // Without the new frame and the release, a second tap at the same point would not be a new
    // press.
    in.setClock(++frame, 1 / 60.0f);
    in.handleEvent(testing_support::leftButtonDown(x, y));
    const std::size_t before = watcher.sounds.size();
    const bool result = cursor.InputUpdate();
    SDL_Event up = testing_support::leftButtonDown(x, y);
    up.type = SDL_MOUSEBUTTONUP;
    in.setClock(++frame, 1 / 60.0f);
    in.handleEvent(up);
    return {result, watcher.sounds.size() > before};
  }

  host::InputState in;
  int frame = 0;
  std::unique_ptr<Engine::GameMain> game;
  StageViewer* viewer = nullptr;
  CommandTargetSelecter cursor;
  std::vector<std::unique_ptr<BattleEnemyData>> monsters;
  std::vector<std::unique_ptr<BattlePlayerData>> heroes;
  testing_support::TempDir modelDir;
  std::unique_ptr<host::PackagedResources> modelFiles;
  std::unique_ptr<VantorGfx::ModelData> modelData;
  std::vector<std::unique_ptr<VantorGfx::ModelInstance>> models;
};

TEST_F(TargetCursorTest, CandidatesTakeTheCellsOfTheirPlaces) {
  // The named places fill a grid of 3 by 3, from the back row 0 to the front row 2. A manual place
  // is shifted by 4 on both axes and cut to 0 to 8: (3, -2) gives row -2 + 4 = 2 and column 3 + 4
  // = 7, while (9, -7) gives row -3 and column 13, cut to 0 and 8.
  struct Case {
    Slot slot;
    xna::Point pos;
    int row, column;
  } const monsterCases[] = {
      {Slot::BackLeft, {}, 0, 0},
      {Slot::BackCenter, {}, 0, 1},
      {Slot::BackRight, {}, 0, 2},
      {Slot::MiddleLeft, {}, 1, 0},
      {Slot::MiddleCenter, {}, 1, 1},
      {Slot::MiddleRight, {}, 1, 2},
      {Slot::ForwardLeft, {}, 2, 0},
      {Slot::ForwardCenter, {}, 2, 1},
      {Slot::ForwardRight, {}, 2, 2},
      {Slot::Manual, {0, 0}, 4, 4},
      {Slot::Manual, {-4, 4}, 8, 0},
      {Slot::Manual, {3, -2}, 2, 7},
      // Beyond the grid's reach: the nearest cell on its edge.
      {Slot::Manual, {9, -7}, 0, 8},
      {Slot::Manual, {-100, 5}, 8, 0},
  };
  for (const Case& c : monsterCases) {
    SCOPED_TRACE(static_cast<int>(c.slot));
    SCOPED_TRACE(c.pos.X * 1000 + c.pos.Y);
    // Each case has the grid to itself. Some of them share a cell, and the count of 1 would not
    // hold with the earlier monsters still there.
    cursor.Clear();
    BattleEnemyData* m = monster(c.slot, c.pos);
    cursor.AddMonster(m);
    // -1 is no valid cell, so an index that was not written can't pass for a result.
    int v = -1, h = -1;
    ASSERT_TRUE(cursor.GetTableIndex(m, v, h));
    EXPECT_EQ(std::make_pair(v, h), std::make_pair(c.row, c.column));
    EXPECT_EQ(cursor.Count(), 1);
  }

  // In 2D the four heroes stand in the corners of a 3 by 3 square: index 3 gives row 2 and column
  // 2. In 3D they stand side by side in row 0, with the index as the column. An index outside
  // these places is not put on the grid, and the lookup answers false.
  struct HeroCase {
    bool battle2D;
    int viewIndex;
    int row, column;  // -1: not placed
  } const heroCases[] = {
      {true, 0, 0, 0},  {true, 1, 0, 2},  {true, 2, 2, 0},  {true, 3, 2, 2},  {true, 4, -1, -1},
      {false, 0, 0, 0}, {false, 1, 0, 1}, {false, 2, 0, 2}, {false, 3, 0, 3}, {false, -1, -1, -1},
  };
  for (const HeroCase& c : heroCases) {
    SCOPED_TRACE(c.battle2D);
    SCOPED_TRACE(c.viewIndex);
    settings->battleType = c.battle2D ? Common::Rom::GameSettings::BattleType::CLASSIC
                                      : Common::Rom::GameSettings::BattleType::MODERN;
    cursor.Clear();
    BattlePlayerData* p = hero(c.viewIndex);
    cursor.AddPlayer(p);
    int v = -1, h = -1;
    EXPECT_EQ(cursor.GetTableIndex(p, v, h), c.row >= 0);
    if (c.row >= 0) {
      EXPECT_EQ(std::make_pair(v, h), std::make_pair(c.row, c.column));
    }
  }
}

TEST_F(TargetCursorTest, KeysMoveBetweenOccupiedCellsAndSoundOnlyOnAMove) {
  // Monsters in ForwardLeft (2, 0), BackCenter (0, 1) and ForwardRight (2, 2); BackLeft
  // (0, 0) joins in the cases that name it.
  struct Case {
    // Each case gives the cell before and after one key and whether the cursor moved. A key looks
    // along its own row or column first and leaves it only when nothing is there.
    const char* what;
    bool withBackLeft;
    std::pair<int, int> start;
    Keys key;
    std::pair<int, int> end;
    bool sound;
  } const cases[] = {
      {"RIGHT keeps to the row", false, {2, 0}, Keys::RIGHT, {2, 2}, true},
      {"UP with nothing above jumps to the first cell of the nearest row", false, {2, 2}, Keys::UP, {0, 1}, true},
      {"LEFT on the leftmost occupied cell stays silent", false, {2, 0}, Keys::LEFT, {2, 0}, false},
      {"LEFT with nothing left in the row takes the nearest column, first cell from row 0",
       false,
       {0, 1},
       Keys::LEFT,
       {2, 0},
       true},
      {"LEFT keeps to the row when it can", true, {0, 1}, Keys::LEFT, {0, 0}, true},
      {"RIGHT on the rightmost cell stays silent", false, {2, 2}, Keys::RIGHT, {2, 2}, false},
      {"RIGHT with nothing right in the row takes the nearest column", false, {0, 1}, Keys::RIGHT, {2, 2}, true},
      {"DOWN keeps to the column", true, {0, 0}, Keys::DOWN, {2, 0}, true},
      {"DOWN with nothing below in the column takes the nearest row below", false, {0, 1}, Keys::DOWN, {2, 0}, true},
      {"DOWN on the front row stays silent", false, {2, 0}, Keys::DOWN, {2, 0}, false},
      {"UP keeps to the column", true, {2, 0}, Keys::UP, {0, 0}, true},
      {"UP on the back row stays silent", false, {0, 1}, Keys::UP, {0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clear empties the cells, and the monsters are made anew for each case. The older ones stay
    // in the fixture's list without being on the grid.
    cursor.Clear();
    for (Slot s : {Slot::ForwardLeft, Slot::BackCenter, Slot::ForwardRight}) cursor.AddMonster(monster(s));
    if (c.withBackLeft) cursor.AddMonster(monster(Slot::BackLeft));
    // The start is written straight into the indices, so the case does not depend on the rules for
    // the first choice.
    cursor.verticalIndex = c.start.first;
    cursor.horizontalIndex = c.start.second;
    // Take UP from (2, 2): column 2 has nobody above, row 1 is empty, and in row 0 the first
    // occupied cell from the left is (0, 1). The sound must come with the move and stay away when
    // the cell is unchanged.
    EXPECT_EQ(press(c.key), c.sound);
    EXPECT_EQ(at(), c.end);
  }
}

TEST_F(TargetCursorTest, TheFirstChoiceIsTheFrontOfTheLeftmostColumnAndKeysWalkFromIt) {
  BattleEnemyData* left = monster(Slot::ForwardLeft);
  BattleEnemyData* back = monster(Slot::BackCenter);
  BattleEnemyData* right = monster(Slot::ForwardRight);
  // Added in an order that fits neither the rows nor the columns, so neither the first choice nor
  // the listing can come from the order of adding.
  for (BattleEnemyData* m : {back, right, left}) cursor.AddMonster(m);
  BattlePlayerData* chooser = hero(0);
  cursor.ResetSelect(chooser);
  // Column 0 is the leftmost one with somebody in it, and its front is row 2. The back monster is
  // in a row before it, but in column 1.
  EXPECT_EQ(cursor.CurrentSelectCharacter(), left);
  EXPECT_TRUE(press(Keys::RIGHT));
  EXPECT_EQ(cursor.CurrentSelectCharacter(), right);
  EXPECT_TRUE(press(Keys::UP));
  EXPECT_EQ(cursor.CurrentSelectCharacter(), back);
  // The grid lists in row order.
  EXPECT_EQ(cursor.All(), (std::vector<BattleCharacterBase*>{back, left, right}));

  // Heroes in the 2D view: RIGHT from viewIndex 0 to 1, DOWN from 0 to 2.
  cursor.Clear();
  std::vector<BattlePlayerData*> party;
  // With the 2D view the heroes take the cells (0, 0), (0, 2), (2, 0) and (2, 2), in this order.
  for (int i = 0; i < 4; ++i) cursor.AddPlayer(party.emplace_back(hero(i)));
  cursor.ResetSelect(chooser);
  EXPECT_EQ(cursor.CurrentSelectCharacter(), party[2]) << "the front of column 0";
  ASSERT_TRUE(cursor.SetSelect(party[0]));
  EXPECT_TRUE(press(Keys::RIGHT));
  EXPECT_EQ(cursor.CurrentSelectCharacter(), party[1]);
  ASSERT_TRUE(cursor.SetSelect(party[0]));
  EXPECT_TRUE(press(Keys::DOWN));
  EXPECT_EQ(cursor.CurrentSelectCharacter(), party[2]);

  // An empty grid: (0, 0), holding nobody.
  cursor.Clear();
  cursor.ResetSelect(chooser);
  EXPECT_EQ(at(), std::make_pair(0, 0));
  EXPECT_EQ(cursor.CurrentSelectCharacter(), nullptr);
  // With no occupied cell to find, the search has to end at the edge of the grid and leave the
  // cursor silent.
  EXPECT_FALSE(press(Keys::LEFT));
  EXPECT_FALSE(press(Keys::RIGHT));
}

TEST_F(TargetCursorTest, WithNothingSelectedOnlyRightMovesAndScansFromColumnZero) {
  BattleEnemyData* left = monster(Slot::ForwardLeft);
  cursor.AddMonster(left);
  cursor.AddMonster(monster(Slot::BackCenter));
  cursor.verticalIndex = 2;
  // Nothing selected is stored as column -1, and the row stays at 2. The next RIGHT depends on
  // that row.
  cursor.ClearCurrentSelectCharacter();
  EXPECT_EQ(cursor.CurrentSelectCharacter(), nullptr);
  EXPECT_EQ(cursor.GetCharacter(0, 2), nullptr) << "nothing answers while nothing is selected";
  for (Keys k : {Keys::UP, Keys::DOWN, Keys::LEFT}) {
    EXPECT_FALSE(press(k));
    EXPECT_EQ(at(), std::make_pair(2, -1));
  }
  // The search begins one column to the right of the current one: -1 + 1 = 0. That is why the
  // monster in column 0 is found, and why the other three keys have nowhere to start from.
  EXPECT_TRUE(press(Keys::RIGHT));
  EXPECT_EQ(cursor.CurrentSelectCharacter(), left) << "column 0 is scanned";

  // SetSelect of a combatant not on the grid changes nothing.
  BattleEnemyData* stranger = monster(Slot::MiddleRight);
  EXPECT_FALSE(cursor.SetSelect(stranger));
  EXPECT_FALSE(cursor.SetSelect(nullptr));
  EXPECT_EQ(cursor.CurrentSelectCharacter(), left);
  // Clear empties the cells and keeps the indices.
  cursor.Clear();
  // The indices still point to (2, 0), where nobody stands any more. After filling the grid again,
  // a selection has to be made before the cursor can be relied on.
  EXPECT_EQ(at(), std::make_pair(2, 0));
  EXPECT_EQ(cursor.Count(), 0);
}

TEST_F(TargetCursorTest, TheRememberedTargetIsTakenOnlyUnderKeepAndOnlyWhenOnTheGrid) {
  BattleEnemyData* a = monster(Slot::ForwardLeft);
  BattleEnemyData* b = monster(Slot::ForwardRight);
  BattlePlayerData* chooser = hero(0);
  BattlePlayerData* other = hero(1);
  auto fill = [&](std::vector<BattleEnemyData*> list) {
    cursor.Clear();
    for (BattleEnemyData* m : list) cursor.AddMonster(m);
  };
  fill({a, b});
  cursor.ResetSelect(chooser);
  // The right monster is chosen because the default is the left one. A remembered target can then
  // be told from the first choice.
  ASSERT_TRUE(cursor.SetSelect(b));
  cursor.saveSelect();
  // Saving ends the choice: the chooser is let go, and its target is kept in the shared memory.
  EXPECT_EQ(cursor.lastChr, nullptr);
  EXPECT_EQ(CommandTargetSelecter::rememberedCount(), 1u);

  struct Case {
    const char* what;
    CursorPosition option;
    std::vector<BattleEnemyData*> grid;
    BattlePlayerData* who;
    BattleEnemyData* expected;
  } const cases[] = {
      {"KEEP: last turn's target", CursorPosition::KEEP, {a, b}, chooser, b},
      {"KEEP, the target gone from the grid: the default cell", CursorPosition::KEEP, {a}, chooser, a},
      {"KEEP, another hero: the default cell", CursorPosition::KEEP, {a, b}, other, a},
      {"NOT_KEEP: always the default cell", CursorPosition::NOT_KEEP, {a, b}, chooser, a},
  };
  // The second case does not erase the entry when the target is missing from the grid, nor does
  // the last one when the option is off. The check at the end of the test still gets the right
  // monster back from it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->data->system->cursorPosition = c.option;
    fill(c.grid);
    cursor.ResetSelect(c.who);
    EXPECT_EQ(cursor.CurrentSelectCharacter(), c.expected);
    // ResetSelect notes who is choosing, whatever it selects, because the later save needs to know
    // whose target to store.
    EXPECT_EQ(cursor.lastChr, c.who);
  }

  // Saving with nothing chosen keeps the choice open and the memory as it was.
  game->data->system->cursorPosition = CursorPosition::KEEP;
  fill({a, b});
  cursor.ResetSelect(chooser);
  cursor.ClearCurrentSelectCharacter();
  // With nothing selected there is no target to store, so the save leaves both the chooser and the
  // older entry alone.
  cursor.saveSelect();
  EXPECT_EQ(cursor.lastChr, chooser);
  cursor.ResetSelect(chooser);
  EXPECT_EQ(cursor.CurrentSelectCharacter(), b);
}

TEST_F(TargetCursorTest, TheMemoryFollowsCombatantsNotAddressesAndGoesWithTheirBattle) {
  BattleEnemyData* target = monster(Slot::ForwardRight);
  BattleEnemyData* first = monster(Slot::ForwardLeft);
  auto chooser = std::make_unique<BattlePlayerData>();
  // The memory is keyed by this number and not by the pointer. An address can be used again after
  // a combatant is freed, but the serial of a new one differs.
  const std::uint64_t oldSerial = chooser->Serial;
  cursor.AddMonster(target);
  cursor.AddMonster(first);
  cursor.ResetSelect(chooser.get());
  ASSERT_TRUE(cursor.SetSelect(target));
  cursor.saveSelect();
  // A new combatant, maybe at the freed one's address, inherits nothing.
  chooser.reset();
  auto next = std::make_unique<BattlePlayerData>();
  EXPECT_NE(next->Serial, oldSerial);
  cursor.ResetSelect(next.get());
  EXPECT_EQ(cursor.CurrentSelectCharacter(), first);

  // The driver's release forgets every entry of its battle's combatants.
  addMember(addHeroRecord("Ann"));
  start({addMonster("Slime", 5).guId});
  // The cursor of the driver's own viewer. It shares the static memory with the fixture's cursor,
  // so its entry is added to the one saved above.
  auto& own = driver->battleViewer->commandTargetSelector;
  own.AddMonster(driver->enemyMonsterData[0]);
  own.ResetSelect(driver->playerData[0]);
  own.saveSelect();
  EXPECT_EQ(CommandTargetSelecter::rememberedCount(), 2u);
  driver->ReleaseImageData();
  // Only the entry of the driver's own hero goes. The one that remains belongs to the chooser made
  // by hand, who was never part of this battle.
  EXPECT_EQ(CommandTargetSelecter::rememberedCount(), 1u);
  EXPECT_EQ(own.Count(), 0) << "the cells named the freed combatants";
}

TEST_F(TargetCursorTest, TapsOnTheStageSelectThenConfirmAndDoNothingIn2D) {
  settings->battleType = Common::Rom::GameSettings::BattleType::MODERN;
  BattleEnemyData* left = monster(Slot::ForwardLeft);
  BattleEnemyData* right = monster(Slot::ForwardRight);
  cursor.AddMonster(left);
  cursor.AddMonster(right);
  // Left straight ahead (x 0, on screen 433 .. 527), right at x 3 (on screen 714 .. 807).
  stage(left, 0);
  // With the camera looking at x 0, the box of this model covers 714 to 807 across the screen. The
  // taps at 760 hit it, and 620 falls in the gap after the left model's 527.
  stage(right, 3);
  cursor.ResetSelect(hero(0));
  ASSERT_EQ(cursor.CurrentSelectCharacter(), left);
  EXPECT_FALSE(models[0]->hasBoxTrigger()) << "boxes come with the first tap";

  // The first value of the pair tells whether the choice was confirmed, the second whether the
  // sound played. A tap on another monster only moves the selection.
  EXPECT_EQ(tap(760), std::make_pair(false, true)) << "the first tap selects, with the sound";
  EXPECT_EQ(cursor.CurrentSelectCharacter(), right);
  EXPECT_TRUE(models[0]->hasBoxTrigger() && models[1]->hasBoxTrigger());
  // A tap on the monster already selected confirms it, so the same point gives the opposite result
  // the second time.
  EXPECT_EQ(tap(760), std::make_pair(true, false)) << "the second confirms, silently";
  EXPECT_EQ(tap(620), std::make_pair(false, false)) << "a tap beside the models misses";
  // The column is right for the left model, but the point is too high, so the height of the box
  // counts as well.
  EXPECT_EQ(tap(480, 100), std::make_pair(false, false)) << "above the box";
  EXPECT_EQ(cursor.CurrentSelectCharacter(), right);
  EXPECT_EQ(tap(480), std::make_pair(false, true));
  EXPECT_EQ(cursor.CurrentSelectCharacter(), left);
  // One box per model, however often it is tapped.
  int boxes = 0;
  // By now the left model has been through several taps. Its components are counted by type to
  // show that the box is added once and then used again.
  for (std::size_t i = 0; i < models[0]->instance.get()->componentCount(); ++i)
    boxes += dynamic_cast<host::BoxTrigger*>(models[0]->instance.get()->component(i)) != nullptr;
  EXPECT_EQ(boxes, 1);

  // In 2D taps do nothing here.
  settings->battleType = Common::Rom::GameSettings::BattleType::CLASSIC;
  // The point that selected the right model before now changes nothing, although the models and
  // their boxes are still there. The battle type alone decides.
  EXPECT_EQ(tap(760), std::make_pair(false, false));
  EXPECT_EQ(cursor.CurrentSelectCharacter(), left);
}

TEST_F(TargetCursorTest, TheStateReportShowsTheCellsInRowOrderAndTheSelection) {
  std::vector<Guid> guids;
  for (const char* name : {"Slime", "Bat"}) guids.push_back(addMonster(name, 5).guId);
  addMember(addHeroRecord("Ann"));
  start(guids);
  auto& own = driver->battleViewer->commandTargetSelector;
  Battle::BattleEnemyData* first = driver->enemyMonsterData[0];
  Battle::BattleEnemyData* second = driver->enemyMonsterData[1];
  // The monsters are given places in which the order of the cells is the reverse of their order in
  // the battle. The grid is then filled again by hand, because it is only on adding that a place
  // becomes a cell.
  first->arrangmentType = Slot::ForwardLeft;
  second->arrangmentType = Slot::BackCenter;
  own.Clear();
  own.AddMonster(first);
  own.AddMonster(second);
  own.ResetSelect(driver->playerData[0]);
  // Set on the monster the cursor is not on. The report has to give the flag and the cursor's
  // selection separately, and a mix-up of the two would show.
  second->IsSelect = true;
  auto report = [this] {
    Common::JsonWriter json;
    driver->writeState(json);
    auto parsed = testing_support::parseJson(json.text());
    EXPECT_TRUE(parsed) << json.text();
    // An unreadable report has already failed the test. The empty value lets the lambda return
    // something and the other checks go on.
    return parsed ? *parsed : testing_support::JsonValue{};
  };
  // Kept in a variable because the reference below points into it. It also shows the state at this
  // moment; later changes need a new report.
  const testing_support::JsonValue state = report();
  const testing_support::JsonValue& cursor = state["cursor"];
  ASSERT_EQ(cursor["cells"].items.size(), 2u);
  const std::string m1 = driver->keyOf(first), m2 = driver->keyOf(second);
  // The second monster comes first, since its row 0 is listed before the other's row 2.
  EXPECT_EQ(cursor["cells"][0]["id"].text, m2);
  EXPECT_EQ(cursor["cells"][0]["row"].number, 0);
  EXPECT_EQ(cursor["cells"][0]["col"].number, 1);
  EXPECT_EQ(cursor["cells"][1]["id"].text, m1);
  EXPECT_EQ(cursor["cells"][1]["row"].number, 2);
  EXPECT_EQ(cursor["cells"][1]["col"].number, 0);
  EXPECT_EQ(cursor["selected"].text, m1);
  for (const testing_support::JsonValue& b : state["battlers"].items)
    EXPECT_EQ(b["select"].boolean, b["key"].text == m2) << b["key"].text;
  own.ClearCurrentSelectCharacter();
  // With nothing selected the entry is null and not an empty key, although both cells are still
  // occupied.
  EXPECT_TRUE(report()["cursor"]["selected"].isNull());
}

}  // namespace
}  // namespace battle_test

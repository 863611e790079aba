// The placing and party commands on the headless harness over a walkable room: events and
// the party placed by constants or variables, the party sent to another map through the
// window mutex and the exclusive slot, hiding, collision, the player lock beside counted
// locks, dash and speed, the hero's changed graphic, the followers' row and order, and the
// count tests of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "battle_host_double.h"
#include "data/party.h"
#include "data/start_settings.h"
#include "walk_fixture.h"

namespace script_test {
namespace {

using Cell = std::pair<int, int>;
constexpr int kLockBit = MapScene::PLAYER_LOCK_BY_EVENT;

class PlaceCommandsTest : public WalkTest {
 protected:
  // A second map, 6 x 6 at height 0, named "Cave".
  Common::Rom::Map& cave() {
    auto m = std::make_unique<Common::Rom::Map>();
    m->guId = Common::Guid::NewGuid();
    m->name = "Cave";
    m->setSize(6, 6);
    Common::Rom::Map& ref = *m;
    catalog->addItem(std::move(m), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return ref;
  }
  // Frames with every map change run to its end after each.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      frame();
      finishRoutines();
    }
  }
};

TEST_F(PlaceCommandsTest, PlayerLockSetsAndClearsItsBitBesideCountedLocks) {
  room();
  scene().LockControl(1, "a");
  scene().LockControl(1, "b");
  struct Step {
    Command line;
    int after;
  };
  const std::vector<Step> steps = {
      {cmd(Kind::SW_PLLOCK), 2 + kLockBit},     // no value: set
      {cmd(Kind::SW_PLLOCK, 0), 2},             // 0: clear
      {cmd(Kind::SW_PLLOCK, 1), 2 + kLockBit},  // anything else: set
      {cmd(Kind::SW_PLLOCK, 7), 2 + kLockBit},  // set twice is one bit
      {cmd(Kind::_UNLOCK), 2},
      {cmd(Kind::_UNLOCK), 2},  // clear twice leaves the counts
  };
  for (const Step& s : steps) {
    std::vector<Command> code;
    code.push_back(s.line);
    play(std::move(code));
    // The AUTO runner's own count is back once it has ended.
    EXPECT_EQ(scene().playerLocked(), s.after) << Line(s.line).count();
  }
  EXPECT_FALSE(scene().isPlayerLockedByEvent());
}

TEST_F(PlaceCommandsTest, MoveEventByConstantsOrVariablesAndByGuid) {
  room();
  auto self = walker("Self", 1, 1);
  auto other = walker("Other", 2, 2);
  self->setDirection(0, true, false);
  // Constants, the acting character, facing down (2 - 1).
  play({cmd(Kind::MOVE, 4, 5, Common::Guid(), 2)}, self);
  EXPECT_EQ(cell(*self), (Cell{4, 5}));
  EXPECT_EQ(self->getDirection(), 1);
  EXPECT_FALSE(self->IsRotating());  // at once
  // Variables 3 and 4 (attribute 0 not an integer: the cell is in attributes 1 and 2), the
  // other event by GUID; direction value 0 keeps its facing.
  sys().SetVariable(3, 6, Common::Guid());
  sys().SetVariable(4, 7, Common::Guid());
  other->setDirection(2, true, false);
  play({cmd(Kind::MOVE, Common::Guid(), 3, 4, other->rom->guId, 0)}, self);
  EXPECT_EQ(cell(*other), (Cell{6, 7}));
  EXPECT_EQ(other->getDirection(), 2);
  EXPECT_EQ(cell(*self), (Cell{4, 5}));
  // An event not on the map: the acting character moves instead.
  play({cmd(Kind::MOVE, 8, 8, Common::Guid::NewGuid())}, self);
  EXPECT_EQ(cell(*self), (Cell{8, 8}));
  // The event's own variables key by the runner's own event.
  sys().SetVariable(65536, 3, self->rom->guId);
  play({cmd(Kind::MOVE, Common::Guid(), 65536, 4)}, self);
  EXPECT_EQ(cell(*self), (Cell{3, 7}));
  // Too few attributes: nothing.
  play({cmd(Kind::MOVE, 1)}, self);
  EXPECT_EQ(cell(*self), (Cell{3, 7}));
}

TEST_F(PlaceCommandsTest, MoveEventNeedsAnActingCharacter) {
  room();
  auto common = character("Common");
  common->isCommonEvent = true;
  auto r = play({cmd(Kind::MOVE, 4, 5), cmd(Kind::EVHIDE, 1), cmd(Kind::PRIORITY, 1), cmd(Kind::WALKSPEED, 3),
                 cmd(Kind::ROTATE, 1), cmd(Kind::WALK, 1), cmd(Kind::ROUTE_MOVE, 1, 8, 1, 1, 8, std::string()),
                 cmd(Kind::GRAPHIC, Common::Guid(), std::string("x"))},
                common, 1);
  EXPECT_FALSE(r->waiting());
  EXPECT_EQ(r->state(), State::Stopped);
  EXPECT_EQ(cell(*common), (Cell{0, 0}));
  EXPECT_EQ(common->hide, 0);
  // With the character it acts for, that one is the acting character.
  auto target = walker("Target", 2, 2);
  auto acting = runner(Trigger::AUTO, {cmd(Kind::MOVE, 4, 5), cmd(Kind::EVHIDE, 1)}, common);
  acting->followChr = target;
  acting->Run();
  frame();
  EXPECT_EQ(cell(*target), (Cell{4, 5}));
  EXPECT_EQ(target->hide & MapCharacter::BY_EVENT, MapCharacter::BY_EVENT);
}

TEST_F(PlaceCommandsTest, PartyMoveOnTheSameMapPlacesAtOnce) {
  room();
  auto ev = walker("Ev", 1, 1);
  // The current map's own GUID: a same-map move, no change reserved and no waiter.
  auto r = play({cmd(Kind::PLMOVE, kMap, 6, 2, 3), mark()}, ev);
  EXPECT_FALSE(scene().isMapChangeReserved());
  EXPECT_EQ(cell(player()), (Cell{6, 2}));
  EXPECT_EQ(player().getDirection(), 2);
  EXPECT_EQ(recorded, (std::vector<std::string>{"1"}));
  EXPECT_EQ(scene().excludedScript, nullptr);
  // In the view, the camera faces the hero's new direction.
  scene().changeCameraMode(MapScene::CameraControlMode::VIEW);
  // (The frame's first-person control reads the yaw before the scripts run: the hero's
  // facing follows the camera from the next frame on.)
  play({cmd(Kind::PLMOVE, kMap, 5, 5, 1)}, ev, 2);
  EXPECT_EQ(player().getDirection(), 0);
  EXPECT_EQ(scene().yangle, MapScene::CharacterDirectionToDegree(&player()));
}

TEST_F(PlaceCommandsTest, PartyMoveByVariablesFromACommonEventStaysOnTheMap) {
  room();
  cave();
  sys().SetVariable(10, 7, Common::Guid());
  sys().SetVariable(11, 3, Common::Guid());
  // A common event's character without an event record: no map to look the event up in.
  auto common = std::make_shared<MapCharacter>();
  common->isCommonEvent = true;
  auto r = play({cmd(Kind::PLMOVE, 10, 11), mark()}, common);
  EXPECT_FALSE(scene().isMapChangeReserved());
  EXPECT_EQ(cell(player()), (Cell{7, 3}));
  EXPECT_EQ(scene().map()->guId, kMap);
  EXPECT_EQ(recorded, (std::vector<std::string>{"1"}));
}

TEST_F(PlaceCommandsTest, PartyMoveToAnotherMapWaitsInTheSlotAndTurnsTheHeroAfter) {
  room();
  Common::Rom::Map& other = cave();
  auto ev = walker("Ev", 1, 1);
  auto r = play({cmd(Kind::PLMOVE, other.guId, 2, 3, 4), mark()}, ev, 1);
  EXPECT_EQ(scene().excludedScript, r);
  EXPECT_EQ(scene().exclusiveRunner, r);
  EXPECT_TRUE(scene().exclusiveInverse);
  EXPECT_TRUE(scene().isMapChangeReserved());
  EXPECT_TRUE(r->waiting());
  frames(3);
  EXPECT_EQ(scene().map()->guId, other.guId);
  EXPECT_EQ(cell(player()), (Cell{2, 3}));
  EXPECT_EQ(scene().excludedScript, nullptr);
  EXPECT_EQ(scene().exclusiveRunner, nullptr);
  // The runner survived the change and finished its script there.
  EXPECT_EQ(recorded, (std::vector<std::string>{"1"}));
  EXPECT_EQ(player().getDirection(), 3);
}

TEST_F(PlaceCommandsTest, PartyMoveToAnotherMapRetriesWhileTheWindowMutexIsHeld) {
  room();
  Common::Rom::Map& other = cave();
  auto holder = runner(Trigger::PARALLEL, {}, character("Holder"), false);
  scene().excludedScript = holder;
  auto r = play({cmd(Kind::PLMOVE, other.guId, 2, 3), mark()}, walker("Ev", 1, 1), 3);
  EXPECT_FALSE(scene().isMapChangeReserved());
  EXPECT_EQ(r->cur, 0);
  EXPECT_TRUE(recorded.empty());
  scene().excludedScript = nullptr;
  frames(4);
  EXPECT_EQ(scene().map()->guId, other.guId);
  EXPECT_EQ(recorded, (std::vector<std::string>{"1"}));
}

TEST_F(PlaceCommandsTest, PartyMoveInBattleModeStaysOnTheMap) {
  room();
  Common::Rom::Map& other = cave();
  scene().isBattle_ = true;
  play({cmd(Kind::PLMOVE, other.guId, 5, 6)});
  EXPECT_FALSE(scene().isMapChangeReserved());
  EXPECT_EQ(cell(player()), (Cell{5, 6}));
  scene().isBattle_ = false;
}

TEST_F(PlaceCommandsTest, HideKeepsTheOtherCausesAndPriorityCountsAreExact) {
  room();
  auto ev = walker("Ev", 1, 1);
  player().hide = MapCharacter::BY_CAMERA;
  ev->hide = MapCharacter::BY_BATTLE;
  play({cmd(Kind::PLHIDE, 1), cmd(Kind::EVHIDE, 1)}, ev);
  EXPECT_EQ(player().hide, MapCharacter::BY_CAMERA | MapCharacter::BY_EVENT);
  EXPECT_EQ(ev->hide, MapCharacter::BY_BATTLE | MapCharacter::BY_EVENT);
  play({cmd(Kind::PLHIDE, 0), cmd(Kind::EVHIDE, 2)}, ev);
  EXPECT_EQ(player().hide, MapCharacter::BY_CAMERA);
  EXPECT_EQ(ev->hide, MapCharacter::BY_BATTLE);

  // PRIORITY needs exactly one attribute; PLPRIORITY reads its first.
  play({cmd(Kind::PRIORITY, 1, 1), cmd(Kind::PLPRIORITY, 1)}, ev);
  EXPECT_TRUE(ev->collidable);
  EXPECT_FALSE(player().collidable);
  play({cmd(Kind::PRIORITY, 1), cmd(Kind::PLPRIORITY, 0)}, ev);
  EXPECT_FALSE(ev->collidable);
  EXPECT_TRUE(player().collidable);
}

TEST_F(PlaceCommandsTest, DashAndHeroSpeed) {
  room();
  play({cmd(Kind::SW_DASH, 1)});
  EXPECT_FALSE(sys().dashAvailable);
  play({cmd(Kind::SW_DASH, 0)});
  EXPECT_TRUE(sys().dashAvailable);
  const int before = sys().moveSpeed;
  // Exactly one attribute.
  play({cmd(Kind::PLWALKSPEED, 2, 2)});
  EXPECT_EQ(sys().moveSpeed, before);
  play({cmd(Kind::PLWALKSPEED, 2)});
  EXPECT_EQ(sys().moveSpeed, 2);
  EXPECT_EQ(player().mMoveStep, 0.2f);
}

TEST_F(PlaceCommandsTest, GraphicPlaysItsOptionalMotion) {
  room();
  auto ev = walker("Ev", 1, 1);
  play({cmd(Kind::GRAPHIC, Common::Guid::NewGuid(), std::string("dance"))}, ev);
  EXPECT_EQ(ev->getGraphic(), nullptr);
  EXPECT_EQ(ev->currentMotion, "dance");
  EXPECT_FALSE(ev->lockMotion);
  play({cmd(Kind::GRAPHIC, Common::Guid::NewGuid())}, ev);
  EXPECT_EQ(ev->currentMotion, "dance");
}

TEST_F(PlaceCommandsTest, HeroGraphicChangesTheHerosRecordOnly) {
  room();
  hero("Ann");
  const Common::Guid face = Common::Guid::NewGuid(), model = Common::Guid::NewGuid();
  // Not a hero record, or too few attributes: nothing.
  journal.events.clear();
  const std::shared_ptr<MapCharacter> before = scene().GetHero();
  play({cmd(Kind::PLGRAPHIC, kMap, face, model, std::string("wave")), cmd(Kind::PLGRAPHIC, heroGuids[0], face, model)});
  EXPECT_FALSE(party().changedHeroGraphic.contains(heroGuids[0]));
  EXPECT_EQ(scene().GetHero(), before);
  // A hero record: the changed graphic kept, the hero rebuilt (its graphic is not the
  // model), the motion played and locked, the menu's faces refreshed.
  play({cmd(Kind::PLGRAPHIC, heroGuids[0], face, model, std::string("wave"), 1)});
  ASSERT_TRUE(party().changedHeroGraphic.contains(heroGuids[0]));
  EXPECT_EQ(party().changedHeroGraphic.find(heroGuids[0])->model, model);
  EXPECT_NE(scene().GetHero(), before);
  EXPECT_EQ(player().nowMotion, "wave");
  EXPECT_TRUE(player().lockMotion);
  EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "menu refresh"), 2);
}

TEST_F(PlaceCommandsTest, HeroGraphicInABattleEventGoesToTheBattleHost) {
  room();
  hero("Ann");
  MapScene::Makers m = field_test::recordingMakers(journal);
  m.runner = Orvel::Script::runnerMaker(&table);
  BattleHostDouble host(std::move(m));
  auto r = std::make_shared<ScriptRunner>(&host, character("Battle"),
                                          scriptOf(Trigger::BATTLE_PARALLEL,
                                                   [&] {
                                                     std::vector<Command> code;
                                                     code.push_back(cmd(Kind::PLGRAPHIC, heroGuids[0], Common::Guid(),
                                                                        Common::Guid(), std::string("wave")));
                                                     return code;
                                                   }()),
                                          &table);
  r->Run();
  r->Update();
  EXPECT_EQ(host.refreshedHeroes, (std::vector<Common::Guid>{heroGuids[0]}));
  EXPECT_TRUE(party().changedHeroGraphic.contains(heroGuids[0]));
}

TEST_F(PlaceCommandsTest, FollowersShownAndReordered) {
  room();
  hero("Ann");
  hero("Ben");
  hero("Cid");
  play({cmd(Kind::WALK_IN_ROWS, 1)});
  EXPECT_TRUE(scene().mapEngine->visibility());
  // Party index 2 then 1; a kind outside 0 and 1 takes one attribute.
  play({cmd(Kind::WALK_IN_ROWS_ORDER, 3, 0, 2, 5, 0, 1)});
  const auto& row = scene().mapEngine->followers;
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[0].entry.partyIndex, 2);
  EXPECT_EQ(row[1].entry.partyIndex, 1);
  // A count far past the line's entries reads only what the line holds.
  play({cmd(Kind::WALK_IN_ROWS_ORDER, INT_MAX, 0, 1)});
  ASSERT_EQ(scene().mapEngine->followers.size(), 1u);
  EXPECT_EQ(scene().mapEngine->followers[0].entry.partyIndex, 1);
  play({cmd(Kind::WALK_IN_ROWS, 0)});
  EXPECT_FALSE(scene().mapEngine->visibility());
}

}  // namespace
}  // namespace script_test

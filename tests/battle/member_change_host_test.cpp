// Member changes as battle scripts make them: the real driver, host and interpreter, a
// BATTLE_TURN script's BTL_APPEAR and PARTY lines, and the script holding until its record
// is taken.
#include <gtest/gtest.h>

#include "battle/battle_member_change.h"
#include "data/json_writer.h"
#include "event_host_fixture.h"
#include "support/json_value.h"

namespace event_host_test {
namespace {

using Battle::BattleCharacterBase;
using Battle::BattleEnemyData;
using Battle::BattlePlayerData;

// Takes member changes from script lines to the battle's own lists: a test registers heroes,
// monster records and a BATTLE_TURN event, calls fight, runs frames to the Wait state and then
// until the change shows. The COMMENT line after a change is the marker: the event's count rises
// when the script has got past the change, so a count that stays behind means the script is still
// held.
class MemberChangeHostTest : public EventHostTest {
 protected:
  // Attributes go in the order slot number, monster GUID, then a flag for a cell; with false no
  // coordinates follow.
  static Command appear(int idx, const Guid& monster) {
    Command c(Kind::BTL_APPEAR);
    c.pushAttr(idx);
    c.pushAttr(monster);
    c.pushAttr(false);
    return c;
  }
  // The second attribute picks the direction: false lets the hero join, true makes it leave.
  static Command party(const Guid& hero, bool remove) {
    Command c(Kind::PARTY);
    c.pushAttr(hero);
    c.pushAttr(remove);
    return c;
  }
  // Without a tape or keys the heroes never choose: the battle stays at its first turn.
  void fight(const std::vector<Guid>& monsters) {
    makeBattleDriver();
    startBattle(monsters);
  }
  // The parsed value is returned by value, so it outlives the local writer.
  testing_support::JsonValue state() {
    Common::JsonWriter w;
    driver->writeState(w);
    return *testing_support::parseJson(w.text());
  }
};

TEST_F(MemberChangeHostTest, ABattleTurnAppearanceReplacesMonsterTwoAndItsScriptWaitsForTheRecord) {
  hero("Aki");
  const Guid slime = addMonster("Slime", 1000).guId;
  const Guid bat = addMonster("Bat", 1000).guId;
  battleEvent("Appear", Trigger::BATTLE_TURN, {appear(2, bat), line(Kind::COMMENT)});
  fight({slime, slime, slime});
  // The pointers are taken before the change, because afterwards index 1 holds m3 and the old
  // monster is in no slot.
  BattleEnemyData* m1 = driver->enemyMonsterData[0];
  BattleEnemyData* old = driver->enemyMonsterData[1];
  BattleEnemyData* m3 = driver->enemyMonsterData[2];
  ASSERT_TRUE(runToState(BattleState::Wait));
  testing::internal::CaptureStdout();
  // The new monster is appended, so the last entry stops being m3 in the frame that applies the
  // record. Five frames is the limit.
  ASSERT_TRUE(runUntil([&] { return driver->enemyMonsterData.back() != m3; }, 5));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("appear : 2\n"), std::string::npos);
  // Taken in this frame's poll; the script goes on at its next step.
  EXPECT_EQ(count("Appear"), 0);
  BattleEnemyData* added = driver->enemyMonsterData.back();
  EXPECT_EQ(driver->enemyMonsterData, (std::vector<BattleEnemyData*>{m1, m3, added}));
  EXPECT_EQ(added->UniqueID, 2);
  EXPECT_EQ(added->monster->guId, bat);
  // A stale pointer in one of these lists would leave the replaced monster targetable, so each
  // side is searched for it.
  for (BattleEnemyData* m : driver->enemyMonsterData)
    EXPECT_EQ(std::count(m->friendPartyMember.begin(), m->friendPartyMember.end(), old), 0);
  EXPECT_EQ(
      std::count(driver->playerData[0]->enemyPartyMember.begin(), driver->playerData[0]->enemyPartyMember.end(), old),
      0);
  EXPECT_EQ(driver->battleViewer->fadeoutEnemyList, (std::vector<BattleCharacterBase*>{old}));
  EXPECT_TRUE(host().memberChanges->memberChangeQueue.empty());
  // One more frame lets the released script reach its COMMENT line.
  frame();
  EXPECT_EQ(count("Appear"), 1);
  const testing_support::JsonValue s = state();
  EXPECT_EQ(s["events"]["memberChanges"].items.size(), 0u);
}

TEST_F(MemberChangeHostTest, AFourthHeroJoinsMirroredAtTheLowerRightAndAFifthIsRefused) {
  for (const char* n : {"A", "B", "C"}) hero(n);
  const Guid d = addHeroRecord("D").guId;
  const Guid e = addHeroRecord("E").guId;
  const Guid slime = addMonster("Slime", 1000).guId;
  battleEvent("Join", Trigger::BATTLE_TURN,
              {party(d, false), line(Kind::COMMENT), party(e, false), line(Kind::COMMENT)});
  fight({slime});
  // Read before the join: the fourth hero takes this number and moves the counter on by one, while
  // the refused fifth leaves it there.
  const int next = driver->idNumber;
  ASSERT_TRUE(runToState(BattleState::Wait));
  // A count of 2 needs both PARTY lines finished. If a refused join left its record open, the
  // script would hold and this would run out after 400 frames.
  ASSERT_TRUE(runUntil([&] { return count("Join") == 2; }, 400)) << "the script goes on past the refused join";
  ASSERT_EQ(driver->playerData.size(), 4u);
  const BattlePlayerData* joined = driver->playerData[3];
  EXPECT_EQ(joined->player->rom->guId, d);
  EXPECT_EQ(joined->UniqueID, next);
  EXPECT_EQ(driver->idNumber, next + 1) << "the fifth made no battler";
  // The join lives in the battle only; the party of the play state keeps its three.
  EXPECT_EQ(game->data->party->members.size(), 3u);
  const testing_support::JsonValue s = state();
  const testing_support::JsonValue& b = s["battlers"][3];
  EXPECT_EQ(b["viewIndex"].number, 3);
  EXPECT_TRUE(b["reverse"].boolean);
  EXPECT_EQ(b["windowBase"][0].number, 520);
  EXPECT_EQ(b["windowBase"][1].number, 280);
}

TEST_F(MemberChangeHostTest, ARemovedSecondHeroIsWrittenBackAndTheOthersMoveUp) {
  for (const char* n : {"A", "B", "C", "D"}) hero(n);
  const Guid slime = addMonster("Slime", 1000).guId;
  const Guid b = game->data->party->members[1]->rom->guId;
  battleEvent("Leave", Trigger::BATTLE_TURN, {party(b, true), line(Kind::COMMENT)});
  fight({slime});
  BattlePlayerData* leaver = driver->playerData[1];
  // Set on the battler alone, so finding 7 on the party member later proves the write-back.
  leaver->HitPoint = 7;
  ASSERT_TRUE(runToState(BattleState::Wait));
  ASSERT_TRUE(runUntil([&] { return count("Leave") == 1; }, 400));
  ASSERT_EQ(driver->playerData.size(), 3u);
  // The gap at index 1 is closed: the former third and fourth heroes now have view indices 1 and
  // 2.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(driver->playerData[static_cast<std::size_t>(i)]->viewIndex, i);
  EXPECT_EQ(game->data->party->members[1]->hitpoint, 7);
  EXPECT_EQ(leaver->selectedBattleCommandType, Battle::BattleCommandType::Skip);
  EXPECT_EQ(game->data->party->members.size(), 4u);
}

}  // namespace
}  // namespace event_host_test

// The script commands of a battle event reach the battle through the host: the real runner
// runs one line of each kind on the real host, and the battle's script services do what the
// line asks.
#include <gtest/gtest.h>

#include "battle/battle_script_services.h"
#include "event_host_fixture.h"

namespace event_host_test {
namespace {

using Battle::BattleCommandType;
using S = Common::GameData::Hero::StatusAilments;

struct ServiceWatcher : Watcher {
  std::vector<std::string> ops;
  void onServiceCall(const Battle::ServiceCall& c) override { ops.push_back(c.op + " " + c.battler); }
};

template <class... A>
Command lineOf(Kind kind, A... attrs) {
  Command c(kind);
  (c.pushAttr(attrs), ...);
  return c;
}

class EventHostServicesTest : public EventHostTest {
 protected:
  ServiceWatcher calls;  // outlives the driver's last call
};

TEST_F(EventHostServicesTest, EachBattleCommandKindReachesItsService) {
  Common::GameData::Hero& ann = hero("Ann", 40);
  Common::GameData::Hero& bea = hero("Bea", 40);
  const Guid slime = addMonster("Slime", 20).guId;
  using Var = Command::VarSourceType;
  battleEvent("Orders", Trigger::BATTLE_START,
              {
                  lineOf(Kind::STATUS, ann.rom->guId, 0, 10, 0),                      // maximum HP + 10
                  lineOf(Kind::CHG_STTAILM, bea.rom->guId, 0, 0),                     // poison
                  lineOf(Kind::CHG_HPMP, ann.rom->guId, 0, 5, 1),                     // HP - 5
                  lineOf(Kind::BTL_HEAL, 1, false, 3, 1),                             // monster 1 loses 3
                  lineOf(Kind::BTL_STATUS, 2, 1, 1, 0),                               // monster 1 sleeps
                  lineOf(Kind::EQUIP, ann.rom->guId, 0, Guid()),                      // the weapon comes off
                  lineOf(Kind::FULLRECOV),                                            // both heroes
                  lineOf(Kind::BTL_ACTION, 1, 2, 1, 30),                              // Bea guards at the Wait
                  lineOf(Kind::VARIABLE, 0, 1, Var::PARTY_NUMBER, 0),                 // v1 = 2
                  lineOf(Kind::VARIABLE, 0, 2, Var::BATTLE_STATUS_MONSTER, 1, 1, 0),  // v2 = its HP
                  lineOf(Kind::BTL_SW_UI, true),                                      // the panels hide
              });
  makeBattleDriver();
  driver->setObserver(&calls);
  startBattle({slime});
  ASSERT_TRUE(runToState(BattleState::Wait));
  frame();  // the first Wait applies the forced action
  EXPECT_EQ(calls.ops,
            (std::vector<std::string>{"addStatus h0", "setBattleStatus h1", "healParty h0", "healBattleCharacter m1",
                                      "setBattleStatus m1", "refreshEquipmentEffect h0", "fullRecovery h0",
                                      "fullRecovery h1", "procSetAction h1"}));
  const Battle::BattlePlayerData& b = *driver->playerData[1];
  EXPECT_EQ(b.Status, S::NONE) << "the full recovery cured the poison";
  EXPECT_EQ(b.selectedBattleCommandType, BattleCommandType::Guard);
  EXPECT_TRUE(b.forceSetCommand);
  EXPECT_EQ(driver->enemyMonsterData[0]->HitPoint, 17);
  EXPECT_EQ(driver->enemyMonsterData[0]->Status, S::SLEEP);
  EXPECT_EQ(game->data->system->GetVariable(1, Guid()), 2);
  EXPECT_EQ(game->data->system->GetVariable(2, Guid()), 17);
  EXPECT_FALSE(host().battleUiVisibility());
}

}  // namespace
}  // namespace event_host_test

// What a runner finds of its host: the battle-time event host when its scene is one (a
// double here), none on the field; the acting character and the key of event-local storage
// for an event and for a common event.
#include <gtest/gtest.h>

#include "battle_host_double.h"
#include "script_harness.h"

namespace script_test {
namespace {

namespace Script = Orvel::Script;

class BattleEventHostTest : public ScriptHarness {};

TEST_F(BattleEventHostTest, ARunnerFindsTheBattleHostOnlyInABattle) {
  start(false);
  auto onField = runner(Trigger::AUTO, {});
  EXPECT_EQ(onField->battleEvents(), nullptr);

  BattleHostDouble host(field_test::recordingMakers(journal));
  auto inBattle = std::make_shared<ScriptRunner>(&host, nullptr, scriptOf(Trigger::BATTLE_START, {}), &table);
  ASSERT_EQ(inBattle->battleEvents(), &host);
  inBattle->battleEvents()->start(Common::Guid::NewGuid());
  EXPECT_EQ(host.starts, 1);
  // The battle's lock word is the host's own.
  inBattle->Run();
  EXPECT_EQ(host.playerLocked(), 1);
  EXPECT_EQ(scene().playerLocked(), 0);
  inBattle->Update();
  EXPECT_EQ(host.playerLocked(), 0);
  // A runner lent to the host and given back answers for the scene it is on.
  inBattle->owner = &scene();
  EXPECT_EQ(inBattle->battleEvents(), nullptr);

  Script::BattleEventController::lastBattleResult = 3;
  Script::BattleEventController::lastSkillTargetIndex = 2;
  Script::BattleEventController::reset();
  EXPECT_EQ(Script::BattleEventController::lastBattleResult, 0);
  EXPECT_EQ(Script::BattleEventController::lastSkillTargetIndex, 0);
}

TEST_F(BattleEventHostTest, ACommonEventActsForItsFollowerAndKeysItsOwnRecord) {
  start(false);
  auto sign = character("Sign");
  auto common = character("Common");
  common->isCommonEvent = true;
  auto forEvent = runner(Trigger::TALK, {}, sign);
  EXPECT_EQ(forEvent->selfChr(), sign.get());
  EXPECT_EQ(forEvent->localGuid(), sign->rom->guId);
  auto forCommon = runner(Trigger::NONE, {}, common);
  EXPECT_EQ(forCommon->selfChr(), nullptr);
  forCommon->followChr = sign;
  EXPECT_EQ(forCommon->selfChr(), sign.get());
  EXPECT_EQ(forCommon->localGuid(), common->rom->guId);
  // Event-local values land under that key.
  Common::GameData::SystemData& system = *game->data->system;
  system.SetVariable(65536, 7, forCommon->localGuid());
  EXPECT_EQ(system.GetVariable(65536, common->rom->guId), 7);
  EXPECT_EQ(system.GetVariable(65536, sign->rom->guId), 0);
  EXPECT_TRUE(runner(Trigger::NONE, {})->localGuid().isEmpty());
}

}  // namespace
}  // namespace script_test

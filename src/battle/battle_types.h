#pragma once
// The enumerations of the battle driver, shared by the state machine, the command menu, the
// rules and the views, with the names the state report and orvel-battle print.
#include "field/battle_sequence_manager.h"

namespace Orvel::Battle {

using BattleResultState = Field::BattleSequenceManager::BattleResultState;

enum class BattleState {
  StartFlash = 0,
  StartFadeOut = 1,
  StartFadeIn = 2,
  BattleStart = 3,
  Wait = 4,
  PlayerTurnStart = 5,
  CheckTurnRecoveryStatus = 6,
  DisplayTurnRecoveryStatus = 7,
  SelectActivePlayer = 8,
  CheckCommandSelect = 9,
  SetPlayerBattleCommand = 10,
  SelectPlayerBattleCommand = 11,
  SetPlayerBattleCommandTarget = 12,
  SetEnemyBattleCommand = 13,
  ReadyExecuteCommand = 14,
  ExecuteBattleCommand = 15,
  SetStatusMessageText = 16,
  DisplayStatusMessage = 17,
  DisplayStatusDamage = 18,
  SetCommandMessageText = 19,
  DisplayMessageText = 20,
  SetCommandEffect = 21,
  DisplayCommandEffect = 22,
  DisplayDamageText = 23,
  CheckCommandRecoveryStatus = 24,
  DisplayCommandRecoveryStatus = 25,
  CheckBattleCharacterDown1 = 26,
  FadeMonsterImage1 = 27,
  BattleFinishCheck1 = 28,
  ProcessPoisonStatus = 29,
  CheckBattleCharacterDown2 = 30,
  FadeMonsterImage2 = 31,
  BattleFinishCheck2 = 32,
  PlayerChallengeEscape = 33,
  StartBattleFinishEvent = 34,
  ProcessBattleFinish = 35,
  Result = 36,
  PlayerEscapeSuccess = 37,
  StopByEvent = 38,
  PlayerEscapeFail = 39,
  MonsterEscape = 40,
  SetFinishEffect = 41,
  FinishFadeOut = 42,
  FinishFadeIn = 43,
};
constexpr int kBattleStateCount = 44;

enum class BattleCommandType {
  Undecided = 0,
  Nothing = 1,
  Nothing_Down = 2,
  Cancel = 3,
  Attack = 4,
  Critical = 5,
  Charge = 6,
  Guard = 7,
  SameSkillEffect = 8,
  Skill = 9,
  Item = 10,
  PlayerEscape = 11,
  MonsterEscape = 12,
  Skip = 13,
  Back = 14,
};

enum class WindowType {
  None = 0,
  MessageWindow = 1,
  PlayerCommandWindow = 2,
  SkillListWindow = 3,
  ItemListWindow = 4,
  CommandTargetPlayerListWindow = 5,
  CommandTargetMonsterListWindow = 6,
};

enum class SelectBattleCommandState {
  None = 0,
  CommandSelect = 1,
  Attack_Command = 2,
  Attack_MakeTargetList = 3,
  Attack_SelectTarget = 4,
  Guard_Command = 5,
  Charge_Command = 6,
  SkillSameEffect_Command = 7,
  SkillSameEffect_MakeTargetList = 8,
  SkillSameEffect_SelectTarget = 9,
  Skill_Command = 10,
  Skill_SelectSkill = 11,
  Skill_MakeTargetList = 12,
  Skill_SelectTarget = 13,
  Item_Command = 14,
  Item_SelectItem = 15,
  Item_MakeTargetList = 16,
  Item_SelectTarget = 17,
  Escape_Command = 18,
  Back_Command = 19,
  CommandEnd = 20,
  CommandCancel = 21,
};

enum class BackGroundStyle { FillColor = 0, Image = 1, Model = 2 };

// The names as written in the code ("StartFlash", "NonFinish", ...); "" for a value outside
// the enumeration.
const char* battleStateName(BattleState state);
const char* battleResultName(BattleResultState result);
const char* battleCommandTypeName(BattleCommandType type);
const char* windowTypeName(WindowType type);
const char* selectBattleCommandStateName(SelectBattleCommandState state);
// The state of a name, for orvel-battle's --until-state; false for an unknown name.
bool battleStateFromName(const char* name, BattleState& out);

}  // namespace Orvel::Battle

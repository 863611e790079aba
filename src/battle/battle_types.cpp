/*
 * Turns the battle enumerations into text by using each value as an index into a table of names,
 * with one shared lookup, nameAt, guarding the bounds. Battle states can also be read back from
 * text by searching the same table. Each table therefore has to list its names in the numeric
 * order of its enumeration; a name in the wrong place mislabels values without any compile error.
 * The returned pointers are string literals, so callers never free them.
 */
#include "battle/battle_types.h"

#include <cstring>

namespace Orvel::Battle {

namespace {

// The explicit size makes a surplus name a compile error, but a missing one would leave a null
// pointer at the end, which battleStateFromName would pass to strcmp. A new state needs its name
// at the matching position and a higher kBattleStateCount; StopByEvent, for example, is 38 and
// stands at index 38.
constexpr const char* kStateNames[kBattleStateCount] = {
    "StartFlash",
    "StartFadeOut",
    "StartFadeIn",
    "BattleStart",
    "Wait",
    "PlayerTurnStart",
    "CheckTurnRecoveryStatus",
    "DisplayTurnRecoveryStatus",
    "SelectActivePlayer",
    "CheckCommandSelect",
    "SetPlayerBattleCommand",
    "SelectPlayerBattleCommand",
    "SetPlayerBattleCommandTarget",
    "SetEnemyBattleCommand",
    "ReadyExecuteCommand",
    "ExecuteBattleCommand",
    "SetStatusMessageText",
    "DisplayStatusMessage",
    "DisplayStatusDamage",
    "SetCommandMessageText",
    "DisplayMessageText",
    "SetCommandEffect",
    "DisplayCommandEffect",
    "DisplayDamageText",
    "CheckCommandRecoveryStatus",
    "DisplayCommandRecoveryStatus",
    "CheckBattleCharacterDown1",
    "FadeMonsterImage1",
    "BattleFinishCheck1",
    "ProcessPoisonStatus",
    "CheckBattleCharacterDown2",
    "FadeMonsterImage2",
    "BattleFinishCheck2",
    "PlayerChallengeEscape",
    "StartBattleFinishEvent",
    "ProcessBattleFinish",
    "Result",
    "PlayerEscapeSuccess",
    "StopByEvent",
    "PlayerEscapeFail",
    "MonsterEscape",
    "SetFinishEffect",
    "FinishFadeOut",
    "FinishFadeIn",
};

// The size comes from the list itself here and in the tables below, so a value past the last name
// yields "" rather than null.
constexpr const char* kResultNames[] = {
    "Standby",       "NonFinish", "Win", "Lose_GameOver", "Lose_Continue", "Escape", "Lose_Advanced_GameOver",
    "Escape_ToTitle"};

constexpr const char* kCommandNames[] = {
    "Undecided",       "Nothing", "Nothing_Down", "Cancel",       "Attack",        "Critical", "Charge", "Guard",
    "SameSkillEffect", "Skill",   "Item",         "PlayerEscape", "MonsterEscape", "Skip",     "Back"};

constexpr const char* kWindowNames[] = {"None",
                                        "MessageWindow",
                                        "PlayerCommandWindow",
                                        "SkillListWindow",
                                        "ItemListWindow",
                                        "CommandTargetPlayerListWindow",
                                        "CommandTargetMonsterListWindow"};

constexpr const char* kMenuNames[] = {"None",
                                      "CommandSelect",
                                      "Attack_Command",
                                      "Attack_MakeTargetList",
                                      "Attack_SelectTarget",
                                      "Guard_Command",
                                      "Charge_Command",
                                      "SkillSameEffect_Command",
                                      "SkillSameEffect_MakeTargetList",
                                      "SkillSameEffect_SelectTarget",
                                      "Skill_Command",
                                      "Skill_SelectSkill",
                                      "Skill_MakeTargetList",
                                      "Skill_SelectTarget",
                                      "Item_Command",
                                      "Item_SelectItem",
                                      "Item_MakeTargetList",
                                      "Item_SelectTarget",
                                      "Escape_Command",
                                      "Back_Command",
                                      "CommandEnd",
                                      "CommandCancel"};

// N is deduced from the table passed in, so no caller states a size. Negative values are turned
// away before the cast to an unsigned type. For the seven window names, 6 gives the last one and 7
// gives "".
template <std::size_t N>
const char* nameAt(const char* const (&names)[N], int value) {
  return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : "";
}

}  // namespace

const char* battleStateName(BattleState state) { return nameAt(kStateNames, static_cast<int>(state)); }
const char* battleResultName(BattleResultState result) { return nameAt(kResultNames, static_cast<int>(result)); }
const char* battleCommandTypeName(BattleCommandType type) { return nameAt(kCommandNames, static_cast<int>(type)); }
const char* windowTypeName(WindowType type) { return nameAt(kWindowNames, static_cast<int>(type)); }
const char* selectBattleCommandStateName(SelectBattleCommandState state) {
  return nameAt(kMenuNames, static_cast<int>(state));
}

// The match is exact and case-sensitive: "Wait" gives state 4, "wait" gives false. On failure out
// keeps its old value, so callers must check the result. The name must not be null, because strcmp
// reads it.
bool battleStateFromName(const char* name, BattleState& out) {
  for (int i = 0; i < kBattleStateCount; ++i)
    if (std::strcmp(kStateNames[i], name) == 0) {
      out = static_cast<BattleState>(i);
      return true;
    }
  return false;
}

}  // namespace Orvel::Battle

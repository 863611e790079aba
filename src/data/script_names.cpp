// The member names of the script enumerations, by value.
#include "data/script.h"

namespace Orvel::Common {

namespace {
using Cmd = Rom::Script::Command;
using F = Cmd::FuncType;

// Position is value: IF is 0, LOOP 1, MESSAGE 29 and ITEMMENU 135. A kind inserted in the middle
// of both this table and the enumeration shifts the later values, and the pins below then stop the
// build, so new kinds go at the end. The spelling counts as well: saveToText writes these names
// and loadFromText looks them up, so a renamed kind is no longer recognized in text written
// earlier.
constexpr std::string_view kFuncTypes[] = {
    "IF",
    "LOOP",
    "LABEL",
    "JUMP",
    "BREAK",
    "EXEC",
    "PAUSE",
    "RESUME",
    "END",
    "WAIT",
    "ROTATE",
    "WALK",
    "WALKSPEED",
    "PRIORITY",
    "GRAPHIC",
    "MOVE",
    "PLROTATE",
    "PLWALK",
    "SW_PLLOCK",
    "_UNLOCK",
    "PLMOVE",
    "PLAYBGM",
    "PLAYSE",
    "SPHIDE",
    "SPMOVE",
    "SPPICTURE",
    "SPTEXT",
    "EFFECT",
    "SCREEN",
    "MESSAGE",
    "CHOICES",
    "VARIABLE",
    "SWITCH",
    "ITEM",
    "MONEY",
    "STATUS",
    "BATTLE",
    "SHOP",
    "INN",
    "SAVE",
    "EXIT",
    "FIELD",
    "PARTY",
    "DIALOGUE",
    "TELOP",
    "EMOTE",
    "IFSWITCH",
    "IFVARIABLE",
    "IFITEM",
    "IFMONEY",
    "IFPARTY",
    "PLHIDE",
    "EVHIDE",
    "CAMERA",
    "PLPRIORITY",
    "CHG_EXP",
    "CHG_SKILL",
    "CHG_STTAILM",
    "CHG_HPMP",
    "FULLRECOV",
    "SCREEN_FADE",
    "SCREEN_COLOR",
    "SCREEN_SHAKE",
    "SCREEN_FLASH",
    "PLAYJINGLE",
    "BOSSBATTLE",
    "SW_ENCOUNTING",
    "SW_SAVE",
    "SW_MENU",
    "PLGRAPHIC",
    "HLVARIABLE",
    "ELSE",
    "ENDIF",
    "ENDLOOP",
    "BRANCH",
    "BLANK",
    "STOPSE",
    "SW_CAMLOCK",
    "SW_DASH",
    "PLWALKSPEED",
    "SCRIPT_CS",
    "DEBUGFUNC",
    "CHANGE_HERO_NAME",
    "STRING_VARIABLE",
    "IF_STRING_VARIABLE",
    "CHANGE_STRING_VARIABLE",
    "ROUTE_MOVE",
    "IF_INVENTORY_EMPTY",
    "ITEM_THROW_OUT",
    "WALK_IN_ROWS",
    "WALK_IN_ROWS_ORDER",
    "CHANGE_GAMEOVER_ACTION",
    "CHANGE_PLAYER_HEIGHT",
    "CHANGE_HEIGHT",
    "FALL_PLAYER",
    "FALL_EVENT",
    "CHANGE_PLAYER_MOVABLE",
    "CHANGE_MOVABLE",
    "SW_JUMP",
    "JUMP_CONFIG",
    "JOINT_WEAPON",
    "SHOT_EVENT_OLD",
    "DESTROY_EVENT",
    "CHANGE_PLAYER_SCALE",
    "CHANGE_SCALE",
    "SHOT_EVENT",
    "INVINCIBLE",
    "GET_TERRAIN",
    "PLSNAP",
    "EVSNAP",
    "CAM_PROJ",
    "CAM_POSANGLE",
    "CAM_OPTION",
    "MODIFY_MATERIAL",
    "PLWALK_TGT",
    "EVWALK_TGT",
    "BTL_SW_UI",
    "BTL_HEAL",
    "BTL_SELECTOR",
    "BTL_ACTION",
    "BTL_STATUS",
    "BTL_STOP",
    "BTL_APPEAR",
    "BTL_VARIABLE",
    "BTL_IFBATTLE",
    "EQUIP",
    "COMMENT",
    "BTL_IFMONSTER",
    "BTL_SW_CAMERA",
    "WEBBROWSER",
    "PLAYBGS",
    "SHOW_SCORE_BOARD",
    "COL_CONTACT",
    "COL_RAYCAST",
    "CHANGE_LAYOUT",
    "ITEMMENU",
};
// ITEMMENU at 135 is the last name, which makes 136 entries. A name left out or doubled stops the
// build here; two swapped names do not, since this line compares just the length.
static_assert(std::size(kFuncTypes) == Cmd::FUNC_TYPE_COUNT);
// The enumeration is numbered implicitly: pin it at every tenth value and the block kinds.
static_assert(static_cast<int>(F::_UNLOCK) == 19 && static_cast<int>(F::MESSAGE) == 29 &&
              static_cast<int>(F::SAVE) == 39 && static_cast<int>(F::IFMONEY) == 49 &&
              static_cast<int>(F::FULLRECOV) == 59 && static_cast<int>(F::PLGRAPHIC) == 69 &&
              static_cast<int>(F::PLWALKSPEED) == 79 && static_cast<int>(F::WALK_IN_ROWS) == 89 &&
              static_cast<int>(F::JUMP_CONFIG) == 99 && static_cast<int>(F::EVSNAP) == 109 &&
              static_cast<int>(F::BTL_ACTION) == 119 && static_cast<int>(F::WEBBROWSER) == 129 &&
              static_cast<int>(F::ITEMMENU) == 135);
// These kinds lie between the tenth values, where a swap would slip past the group above:
// exchanging ELSE and ENDIF in the enumeration, 71 and 72, leaves 69 and 79 where they were and is
// caught by this group.
static_assert(static_cast<int>(F::SHOP) == 37 && static_cast<int>(F::INN) == 38 && static_cast<int>(F::ELSE) == 71 &&
              static_cast<int>(F::ENDIF) == 72 && static_cast<int>(F::ENDLOOP) == 73 &&
              static_cast<int>(F::BRANCH) == 74 && static_cast<int>(F::ROUTE_MOVE) == 86 &&
              static_cast<int>(F::IF_INVENTORY_EMPTY) == 87 && static_cast<int>(F::BTL_IFBATTLE) == 124 &&
              static_cast<int>(F::COMMENT) == 126 && static_cast<int>(F::BTL_IFMONSTER) == 127);

// Thirteen names, NONE at 0 to BATTLE_END at 12. No static_assert ties this table to its
// enumeration, so a new trigger needs its name added by hand at the matching position.
constexpr std::string_view kTriggers[] = {
    "NONE",        "AUTO",          "TALK",         "HIT",         "HIT_FROM_EV",     "AUTO_REPEAT", "PARALLEL",
    "PARALLEL_MV", "AUTO_PARALLEL", "BATTLE_START", "BATTLE_TURN", "BATTLE_PARALLEL", "BATTLE_END",
};
// CONSTANT is 1 here because NO_MOVE comes first, but 0 in kIfSourceTypes2 and kVarSourceTypes. A
// raw number therefore has a meaning just together with its own enumeration.
constexpr std::string_view kPosTypes[] = {"NO_MOVE", "CONSTANT", "VARIABLE"};
constexpr std::string_view kWaitUnitTypes[] = {"FRAMES", "SECONDS"};
constexpr std::string_view kMoveTypes[] = {"UP", "DOWN", "LEFT", "RIGHT", "RANDOM", "FOLLOW", "ESCAPE", "SPIN"};
// The numbering is separate from kVarSourceTypes though several names recur: MONEY is 2 here and 4
// there, ITEM 3 here and 5 there.
constexpr std::string_view kIfSourceTypes[] = {"SWITCH", "VARIABLE", "MONEY", "ITEM", "HERO", "HERO_STATUS"};
constexpr std::string_view kIfSourceTypes2[] = {"CONSTANT", "VARIABLE"};
// "Defense" stands in mixed case, while kVarHeroSourceTypes spells its entry DEFENSE. The two hero
// lists also differ in numbering: LEVEL is 1 here and 0 there, HITPOINT 2 here and 1 there.
constexpr std::string_view kIfHeroSourceTypes[] = {"STATUS_AILMENTS", "LEVEL",   "HITPOINT",        "MAGICPOINT",
                                                   "ATTACKPOWER",     "Defense", "POWER",           "VITALITY",
                                                   "MAGIC",           "SPEED",   "EQUIPMENT_WEIGHT"};
constexpr std::string_view kIfHeroAilmentTypes[] = {"POISON", "DOWN"};
// Both inclusive comparisons come before the strict ones: EQUAL_GREATER is 2 and EQUAL_LOWER 3,
// GREATER 4 and LOWER 5.
constexpr std::string_view kConditionTypes[] = {"EQUAL",       "NOT_EQUAL", "EQUAL_GREATER",
                                                "EQUAL_LOWER", "GREATER",   "LOWER"};
constexpr std::string_view kEffectTargets[] = {"THIS_EVENT", "HERO", "SCREEN", "SPRITE"};
constexpr std::string_view kScreenEffectTypes[] = {"FADE_IN", "FADE_OUT", "COLOR_CHANGE", "SHAKE"};
// VARIABLE and VARIABLE_REF are 0 and 1 as destinations but 2 and 3 as sources in the next table.
constexpr std::string_view kVarDestTypes[] = {"VARIABLE", "VARIABLE_REF"};
// The POS_ names do not form one range. Event and player coordinates with heights are 14 to 19,
// directions 20 and 21, screen coordinates 27 to 30 and position types 32 and 33, with event,
// battle and party values in between; a range test from the first to the last would take those in
// too.
constexpr std::string_view kVarSourceTypes[] = {
    "CONSTANT",
    "RANDOM",
    "VARIABLE",
    "VARIABLE_REF",
    "MONEY",
    "ITEM",
    "HERO_STATUS",
    "RTC",
    "PLAYTIME",
    "MAPSIZE_X",
    "MAPSIZE_Y",
    "MAP_WEATHER",
    "KEY_INPUT",
    "CAMERA",
    "POS_EVENT_X",
    "POS_EVENT_Y",
    "POS_EVENT_HEIGHT",
    "POS_PLAYER_X",
    "POS_PLAYER_Y",
    "POS_PLAYER_HEIGHT",
    "POS_EVENT_DIR",
    "POS_PLAYER_DIR",
    "EVENT_STATUS",
    "BATTLE_STATUS_PARTY",
    "BATTLE_STATUS_MONSTER",
    "BATTLE_RESULT",
    "BATTLE_SKILL_TARGET",
    "POS_EVENT_SCREEN_X",
    "POS_EVENT_SCREEN_Y",
    "POS_PLAYER_SCREEN_X",
    "POS_PLAYER_SCREEN_Y",
    "PARTY_NUMBER",
    "POS_TYPE_EVENT",
    "POS_TYPE_PLAYER",
};
// The 34 is a plain number, not the enumeration's own count, so a new source means changing the
// enumeration, the table and this line together.
static_assert(std::size(kVarSourceTypes) == 34);
// WEEKDAY sits between DAY and HOUR, which makes HOUR 4, MINUTE 5 and SECOND 6.
constexpr std::string_view kVarTimeSourceTypes[] = {"YEAR", "MONTH", "DAY", "WEEKDAY", "HOUR", "MINUTE", "SECOND"};
constexpr std::string_view kVarHeroSourceTypes[] = {
    "LEVEL",
    "HITPOINT",
    "MAGICPOINT",
    "MAXHITPOINT",
    "MAXMAGICPOINT",
    "ATTACKPOWER",
    "DEFENSE",
    "DEXTERITY",
    "EVASION",
    "SPEED",
    "EXP",
    "MAGICPOWER",
    "HP_PERCENT",
    "MP_PERCENT",
    "STATUSAILMENTS",
    "STATUSAILMENTS_POISON",
    "PARTYINDEX",
    "MONEY",
};
// RANDOM is an operator here, value 5, distinct from the source RANDOM, value 1, in
// kVarSourceTypes.
constexpr std::string_view kOperatorTypes[] = {"ASSIGNMENT", "ADDING", "SUBTRACTION", "MULTIPLICATION",
                                               "DIVISION",   "RANDOM", "SURPLUS"};
}  // namespace

// Ties the enumeration type to its table, so generic code can ask for names by type alone. These
// specializations stand outside the unnamed namespace because C++ does not allow a template of an
// enclosing namespace to be specialized inside it. The span takes its length from the array, which
// has static storage, so it stays valid for the whole run.
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Trigger>::names() {
  return kTriggers;
}
// For this enumeration the span covers 0 to 135. Indexing a std::span outside its size is
// undefined, so a number taken from data has to be compared with size() first.
template <>
std::span<const std::string_view> EnumNames<Cmd::FuncType>::names() {
  return kFuncTypes;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::PosType>::names() {
  return kPosTypes;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::WaitUnitType>::names() {
  return kWaitUnitTypes;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::MoveType>::names() {
  return kMoveTypes;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::IfSourceType>::names() {
  return kIfSourceTypes;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::IfSourceType2>::names() {
  return kIfSourceTypes2;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::IfHeroSourceType>::names() {
  return kIfHeroSourceTypes;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::IfHeroAilmentType>::names() {
  return kIfHeroAilmentTypes;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::ConditionType>::names() {
  return kConditionTypes;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::EffectTarget>::names() {
  return kEffectTargets;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::ScreenEffectType>::names() {
  return kScreenEffectTypes;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::VarDestType>::names() {
  return kVarDestTypes;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::VarSourceType>::names() {
  return kVarSourceTypes;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::VarTimeSourceType>::names() {
  return kVarTimeSourceTypes;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::VarHeroSourceType>::names() {
  return kVarHeroSourceTypes;
}
template <>
std::span<const std::string_view> EnumNames<Cmd::OperatorType>::names() {
  return kOperatorTypes;
}

}  // namespace Orvel::Common

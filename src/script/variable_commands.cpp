/*
 * Runs the script lines that change numeric variables, switches, money and item counts.
 * FuncVariable finds the target variable, fetches an operand from the source the line names and
 * stores what applyOperator makes of the old value and that operand. FuncMoney and FuncItem share
 * a smaller path: operand decodes the line, combine works out the new amount in 64 bits and
 * clampToInt brings it back to int. These three read their arguments from the runner's curCommand,
 * so it must be set before a handler runs. The clock and the keys are reached through
 * VariableSources, and an item line can leave a waiter on the runner that holds the script while a
 * window is open.
 */
#include "script/variable_commands.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>

#include "data/catalog.h"
#include "data/float_to_int.h"
#include "data/game_data_hero.h"
#include "data/map.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/system_data.h"
#include "field/map_character.h"
#include "field/map_scene.h"
#include "script/battle_event_controller.h"
#include "script/script_runner.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using Source = Command::VarSourceType;
using Operator = Command::OperatorType;
using TimeKind = Command::VarTimeSourceType;
using HeroValue = Command::VarHeroSourceType;
using Keys = Engine::Input::KeyStates;
using KeyState = Engine::Input::StateType;

// Arithmetic of the variable command wraps around at 32 bits; done unsigned so that the wrap
// is defined.
int wrap(std::uint32_t v) { return static_cast<int>(v); }
// A negative value converts modulo 2^32, so -1 becomes 0xFFFFFFFF; adding 1 then gives 0 without
// signed overflow.
std::uint32_t bits(int v) { return static_cast<std::uint32_t>(v); }

// Saturates where the variable command wraps: a sum of 2147483648 becomes 2147483647, not a
// negative amount.
int clampToInt(std::int64_t v) {
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Serves the RTC source only; PLAYTIME picks its own units from the system data. A kind outside
// the list gives 0.
int timeValue(const VariableSources::LocalTime& t, int kind) {
  switch (static_cast<TimeKind>(kind)) {
    case TimeKind::YEAR:
      return t.year;
    case TimeKind::MONTH:
      return t.month;
    case TimeKind::DAY:
      return t.day;
    case TimeKind::WEEKDAY:
      return t.weekday;
    case TimeKind::HOUR:
      return t.hour;
    case TimeKind::MINUTE:
      return t.minute;
    case TimeKind::SECOND:
      return t.second;
    default:
      return 0;
  }
}

// Gives 2 for TRIGGER, -1 for TRIGGER_UP, 1 for DIRECT and 0 when none holds. The first test that
// succeeds wins, so a key that answers both TRIGGER and DIRECT gives 2.
int keyValue(const VariableSources& sources, int kind) {
  if (!sources.keyTest) return 0;
  // A key's place here is the kind number written in script lines (0 is UP, 4 is DECIDE, 14 the
  // last), so reordering the table would change what existing lines test. The first four must stay
  // the directions, because kinds 15 to 18 index them again after subtracting 15.
  static constexpr Keys keys[] = {Keys::UP,
                                  Keys::DOWN,
                                  Keys::LEFT,
                                  Keys::RIGHT,
                                  Keys::DECIDE,
                                  Keys::CANCEL,
                                  Keys::DASH,
                                  Keys::CAMERA_CONTROL_MODE_CHANGE,
                                  Keys::CAMERA_VERTICAL_ROT_UP,
                                  Keys::CAMERA_VERTICAL_ROT_DOWN,
                                  Keys::CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE,
                                  Keys::CAMERA_HORIZONTAL_ROT_CLOCKWISE,
                                  Keys::CAMERA_ZOOM_IN,
                                  Keys::CAMERA_ZOOM_OUT,
                                  Keys::CAMERA_POSITION_RESET};
  // 15 to 18: the four directions, repeats only.
  if (kind >= 15 && kind <= 18) return sources.keyTest(KeyState::REPEAT, keys[kind - 15]) ? 1 : 0;
  // Negative kinds and those from 19 up fall back to DECIDE, which also keeps the index inside the
  // table.
  const Keys key = kind >= 0 && kind <= 14 ? keys[kind] : Keys::DECIDE;
  if (sources.keyTest(KeyState::TRIGGER, key)) return 2;
  if (sources.keyTest(KeyState::TRIGGER_UP, key)) return -1;
  return sources.keyTest(KeyState::DIRECT, key) ? 1 : 0;
}

// The value of the hero-status source: the battler's in a battle, else the play state's (a
// hero the party does not know is built from its record).
int heroStatus(ScriptRunner& r, const Common::Guid& guid, HeroValue kind) {
  Common::GameData::Party* party = r.party();
  const Common::GameData::Hero* known = party ? party->GetMember(guid, true) : nullptr;
  // The battle's answer goes first for a hero who takes part in it. known may be null here, when
  // the battle has the member but the party lookup found none.
  if (BattleEventController* battle = r.battleEvents(); battle && battle->existMember(guid))
    return battle->getStatus(kind, known);
  if (known) return r.getPartyStatus(known, kind);
  Common::Catalog* catalog = r.catalog();
  const auto* rom = catalog ? catalog->getItemFromGuid<Common::Rom::Hero>(guid) : nullptr;
  if (!rom) return 0;
  // This hero exists only for the one query and is destroyed on return, so nothing may keep the
  // pointer passed below.
  const std::unique_ptr<Common::GameData::Hero> fresh = Common::GameData::Party::createHeroFromRom(*catalog, *rom);
  return r.getPartyStatus(fresh.get(), kind);
}

// The scene gives both coordinates in one call and wantX picks one of them. Without a character or
// a scene the answer is 0.
int screenPos(ScriptRunner& r, const Field::MapCharacter* chr, bool wantX) {
  if (!chr || !r.owner) return 0;
  int x = 0;
  int y = 0;
  r.owner->GetCharacterScreenPos(chr, x, y, Field::MapScene::EffectPosType::Body);
  return wantX ? x : y;
}

// b is the variable's old value and v the operand. An unknown operator gives 0, which the caller
// then stores over the old value.
int applyOperator(ScriptRunner& r, int b, int v, int op) {
  switch (static_cast<Operator>(op)) {
    case Operator::ASSIGNMENT:
      return v;
    case Operator::ADDING:
      // 2147483647 plus 1 comes out as -2147483648.
      return wrap(bits(b) + bits(v));
    case Operator::SUBTRACTION:
      return wrap(bits(b) - bits(v));
    case Operator::MULTIPLICATION:
      return wrap(bits(b) * bits(v));
    case Operator::DIVISION:
      // A zero divisor yields 0 instead of the undefined integer division.
      if (v == 0) return 0;
      // The one quotient beyond the int range wraps back to it.
      if (v == -1) return wrap(0u - bits(b));
      // Truncates toward zero: -7 / 2 is -3.
      return b / v;
    case Operator::RANDOM: {
      // 0..v inclusive (v..0 for a negative v), the range formed in 64 bits.
      const int add = v >= 0 ? r.random(static_cast<std::int64_t>(v) + 1, 0) : r.random(1, v);
      // The draw is added to the old value and does not replace it: with b = 10 and v = 5 the
      // result lies between 10 and 15.
      return wrap(bits(b) + bits(add));
    }
    case Operator::SURPLUS:
      // A remainder by -1 is 0 for any b; answering early also avoids the smallest int % -1, which
      // is undefined in C++.
      if (v == 0 || v == -1) return 0;
      // The sign follows b: -7 % 3 is -1.
      return b % v;
    default:
      return 0;
  }
}

}  // namespace

VariableSources VariableSources::standard() {
  VariableSources s;
  s.now = [] {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct, unlike localtime, which hands out a shared static buffer.
    localtime_r(&t, &local);
    LocalTime out;
    // tm counts years from 1900 and months from 0, so 100 and 0 become 2000 and 1. The weekday
    // needs no shift, since tm_wday already runs from 0 for Sunday.
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.weekday = local.tm_wday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    return out;
  };
  s.keyTest = [](KeyState state, Keys key) { return Engine::Input::KeyTest(state, key); };
  return s;
}

// The line holds the destination kind, the destination, the source kind, then zero to two source
// arguments and last the operator. Because the argument count varies, each source case must leave
// op at the operator's position as well as set v.
void ScriptRunner::FuncVariable(const VariableSources& sources) {
  if (!curCommand) return;
  const Line l(*curCommand);
  // An unknown destination kind leaves 0, so the result goes to variable 0.
  int index = 0;
  switch (static_cast<Command::VarDestType>(l.Int(0))) {
    case Command::VarDestType::VARIABLE:
      index = l.Int(1);
      break;
    case Command::VarDestType::VARIABLE_REF:
      // One step of indirection: if variable 7 holds 12, a line naming 7 changes variable 12.
      index = variable(l.Int(1));
      break;
    default:
      break;
  }
  const int b = variable(index);

  Common::GameData::Party* members = party();
  BattleEventController* battle = battleEvents();
  const Field::MapCharacter* self = selfChr();
  const Field::MapCharacter* hero = owner ? owner->GetHero().get() : nullptr;
  int v = 0;
  // 3 suits a source without arguments. Cases with one argument set 4 and those with two set 5; a
  // wrong value would read an argument as the operator.
  std::size_t op = 3;
  switch (static_cast<Source>(l.Int(2))) {
    case Source::CONSTANT:
      v = l.Int(3);
      op = 4;
      break;
    case Source::RANDOM:
      // Both ends are included: arguments 1 and 6 call random(7, 1) and give 1 to 6. Widening
      // before the + 1 keeps an upper end of 2147483647 from overflowing.
      v = random(static_cast<std::int64_t>(l.Int(4)) + 1, l.Int(3));
      op = 5;
      break;
    case Source::VARIABLE:
      v = variable(l.Int(3));
      op = 4;
      break;
    case Source::VARIABLE_REF: {
      const int j = variable(l.Int(3));
      // A reference outside the variable range ends the whole command, so the destination keeps
      // its old value and no operator runs.
      if (j < 0 || j >= Common::GameData::SystemData::MAX_VARIABLE) return;
      v = variable(j);
      op = 4;
      break;
    }
    case Source::MONEY:
      v = members ? members->GetMoney() : 0;
      break;
    case Source::ITEM:
      v = members ? members->GetItemNum(l.Guid(3), false) : 0;
      op = 4;
      break;
    case Source::HERO_STATUS:
      v = heroStatus(*this, l.Guid(3), static_cast<HeroValue>(l.Int(4)));
      op = 5;
      break;
    case Source::RTC:
      v = sources.now ? timeValue(sources.now(), l.Int(3)) : 0;
      op = 4;
      break;
    case Source::PLAYTIME: {
      const Common::GameData::SystemData* s = systemData();
      const auto kind = static_cast<TimeKind>(l.Int(3));
      // Play time knows hours, minutes and seconds only; another kind, or no system data, leaves v
      // at 0.
      if (s && kind == TimeKind::HOUR)
        v = s->getHour();
      else if (s && kind == TimeKind::MINUTE)
        v = s->getMinute();
      else if (s && kind == TimeKind::SECOND)
        v = s->getSecond();
      op = 4;
      break;
    }
    case Source::MAPSIZE_X:
    case Source::MAPSIZE_Y:
    case Source::MAP_WEATHER:
      // The three sources share this lookup, so the source kind is read again below to choose
      // between them. Without a scene or a map v stays 0.
      if (const Common::Rom::Map* map = owner ? owner->map() : nullptr) {
        const auto kind = static_cast<Source>(l.Int(2));
        v = kind == Source::MAPSIZE_X   ? map->Width()
            : kind == Source::MAPSIZE_Y ? map->Height()
                                        : static_cast<int>(map->envEffect);
      }
      break;
    case Source::KEY_INPUT:
      v = keyValue(sources, l.Int(3));
      op = 4;
      break;
    case Source::CAMERA:
      // Camera values are rounded to the nearest int, unlike positions, which are truncated;
      // selector 5 gives the control mode's enum number.
      if (owner) {
        switch (l.Int(3)) {
          case 0:
            v = getRoundedInt(owner->xangle);
            break;
          case 1:
            v = getRoundedInt(owner->yangle);
            break;
          case 2:
            v = getRoundedInt(owner->fovy);
            break;
          case 3:
            v = getRoundedInt(owner->dist);
            break;
          case 4:
            v = getRoundedInt(owner->eyeHeight);
            break;
          case 5:
            v = static_cast<int>(owner->cameraControlMode);
            break;
          default:
            break;
        }
      }
      op = 4;
      break;
    // Positions truncate toward zero; x and z are the map's plane, y the height.
    case Source::POS_EVENT_X:
      // 4.9 becomes 4 and -1.5 becomes -1.
      v = self ? Common::truncateToInt32(self->x) : 0;
      break;
    case Source::POS_EVENT_Y:
      v = self ? Common::truncateToInt32(self->z) : 0;
      break;
    case Source::POS_EVENT_HEIGHT:
      v = self ? Common::truncateToInt32(self->y) : 0;
      break;
    case Source::POS_PLAYER_X:
      v = hero ? Common::truncateToInt32(hero->x) : 0;
      break;
    case Source::POS_PLAYER_Y:
      v = hero ? Common::truncateToInt32(hero->z) : 0;
      break;
    case Source::POS_PLAYER_HEIGHT:
      v = hero ? Common::truncateToInt32(hero->y) : 0;
      break;
    case Source::POS_EVENT_DIR:
      v = self ? self->getDirection() : 0;
      break;
    case Source::POS_PLAYER_DIR:
      v = hero ? hero->getDirection() : 0;
      break;
    case Source::BATTLE_STATUS_PARTY: {
      // During a battle the controller answers and the party list is not consulted. Outside one, a
      // position beyond the party's size leaves v at 0.
      const int position = l.Int(3);
      const auto kind = static_cast<HeroValue>(l.Int(4));
      // Positions count from 1; 0 or below names no one.
      if (position <= 0)
        v = 0;
      else if (battle)
        v = battle->getPartyStatus(kind, position - 1);
      else if (members && static_cast<std::size_t>(position) <= members->members.size())
        v = getPartyStatus(members->members[static_cast<std::size_t>(position - 1)].get(), kind);
      op = 5;
      break;
    }
    case Source::BATTLE_STATUS_MONSTER:
      // The monster's number is passed on unchanged, while a party position is reduced by one
      // first.
      v = battle ? battle->getEnemyStatus(static_cast<HeroValue>(l.Int(4)), l.Int(3)) : 0;
      op = 5;
      break;
    case Source::BATTLE_RESULT:
      // A static member, so it can be read when no battle controller is present.
      v = BattleEventController::lastBattleResult;
      break;
    case Source::BATTLE_SKILL_TARGET:
      v = BattleEventController::lastSkillTargetIndex;
      break;
    case Source::POS_EVENT_SCREEN_X:
      v = screenPos(*this, self, true);
      break;
    case Source::POS_EVENT_SCREEN_Y:
      v = screenPos(*this, self, false);
      break;
    case Source::POS_PLAYER_SCREEN_X:
      v = screenPos(*this, hero, true);
      break;
    case Source::POS_PLAYER_SCREEN_Y:
      v = screenPos(*this, hero, false);
      break;
    case Source::PARTY_NUMBER:
      // The battle's own count takes precedence over the size of the party list.
      v = battle ? battle->getPartyNumber() : members ? static_cast<int>(members->members.size()) : 0;
      break;
    default:  // EVENT_STATUS, POS_TYPE_EVENT, POS_TYPE_PLAYER and unknown kinds
      // v is still 0 and op still 3, yet the operator runs: an assignment stores 0 and an addition
      // leaves the variable as it was.
      break;
  }
  setVariable(index, applyOperator(*this, b, v, l.Int(op)));
}

// The operand of the money and item commands: kind 0 a constant, 2 a variable, 3 the
// variable a variable names; any other kind gives 0 with the operator one place earlier.
// at is the kind's position; answers the operand and the operator's position.
static std::pair<int, std::size_t> operand(const ScriptRunner& r, const Line& l, std::size_t at) {
  switch (l.Int(at)) {
    case 0:
      return {l.Int(at + 1), at + 2};
    case 2:
      return {r.variable(l.Int(at + 1)), at + 2};
    case 3:
      // With variable 4 holding 9, a line naming 4 yields the value of variable 9.
      return {r.variable(r.variable(l.Int(at + 1))), at + 2};
    default:
      return {0, at + 1};
  }
}

// Set, add or subtract; any other operator gives 0. In 64 bits, so that the party's limits
// apply to the true sum.
static std::int64_t combine(std::int64_t held, std::int64_t value, int op) {
  switch (op) {
    case 0:
      return value;
    case 1:
      return held + value;
    case 2:
      return held - value;
    default:
      return 0;
  }
}

void ScriptRunner::FuncMoney() {
  Common::GameData::Party* members = party();
  if (!curCommand || !members) return;
  const Line l(*curCommand);
  const auto [value, op] = operand(*this, l, 0);
  // Holding 2000000000 and adding 1000000000 gives 3000000000 in 64 bits, which reaches SetMoney
  // as 2147483647.
  members->SetMoney(clampToInt(combine(members->GetMoney(), value, l.Int(op))));
}

void ScriptRunner::FuncItem() {
  Common::GameData::Party* members = party();
  if (!curCommand || !members) return;
  const Line l(*curCommand);
  const Common::Guid item = l.Guid(0);
  const int held = members->GetItemNum(item, false);
  const auto [value, op] = operand(*this, l, 1);
  const int count = clampToInt(combine(held, value, l.Int(op)));
  // The count can be set at once when it needs no new slot (nothing is left, or the item is
  // already held) or when a slot is free. Only a new item without a free slot goes on to the
  // window.
  if (count <= 0 || held > 0 || members->checkInventoryEmptyNum() > 0) {
    members->SetItemNum(item, count);
    return;
  }
  // A new item and a full inventory: the player chooses what to throw away.
  if (!owner) return;
  owner->ShowTrashWindow(item, count);
  Field::MapScene* scene = owner;
  // While this answers true the script waits. The lambda keeps a bare pointer to the scene, so the
  // scene must outlive the waiter.
  waiter = [scene] { return scene->IsTrashVisible(); };
}

// The three variable kinds run the same code and share one const copy of the sources, which lives
// as long as a handler holds it.
void addVariableCommands(CommandTable& t, VariableSources sources) {
  auto shared = std::make_shared<const VariableSources>(std::move(sources));
  for (Kind k : {Kind::VARIABLE, Kind::HLVARIABLE, Kind::BTL_VARIABLE})
    t.set(k, [shared](ScriptRunner& r, const Command&) { r.FuncVariable(*shared); });
  t.set(Kind::SWITCH, [](ScriptRunner& r, const Command& c) {
    const Line l(c);
    // A switch line with any other number of arguments changes nothing.
    if (l.count() != 2) return;
    const int index = l.Int(0);
    // Mind the order: 0 turns the switch on, 1 turns it off and 2 flips it.
    switch (l.Int(1)) {
      case 0:
        r.setSwitch(index, true);
        break;
      case 1:
        r.setSwitch(index, false);
        break;
      case 2:
        r.setSwitch(index, !r.switchOn(index));
        break;
      default:
        break;
    }
  });
  t.set(Kind::MONEY, [](ScriptRunner& r, const Command&) { r.FuncMoney(); });
  t.set(Kind::ITEM, [](ScriptRunner& r, const Command&) { r.FuncItem(); });
}

}  // namespace Orvel::Script

/*
 * Answers a script's question about one status value with a plain integer, read either from a hero
 * or from a battler's values. The hero reader adds equipment boosts itself where a kind needs
 * them; the battler reader returns its stats as handed over. Both share the percentage and ailment
 * helpers, so those kinds follow the same rules in and out of battle. A null subject or a kind
 * without a case reads as 0.
 */
#include "script/status_readers.h"

#include <algorithm>
#include <cmath>

#include "data/float_to_int.h"
#include "data/game_data_hero.h"
#include "data/party.h"
#include "data/rom_monster.h"
#include "script/script_runner.h"

namespace Orvel::Script {

namespace {

using Hero = Common::GameData::Hero;
using Kind = Common::Rom::Script::Command::VarHeroSourceType;

// Multiplies in 64 bits before dividing, since value * 100 can exceed an int and dividing first
// would lose the fraction. The result is truncated: 199 of 200 gives 99, and 1 of 300 gives 0, so
// 0 does not prove that no points are left.
int percent(int value, int max) {
  return max == 0 ? 0 : static_cast<int>(static_cast<std::int64_t>(value) * 100 / max);
}

}  // namespace

// The order of the tests is the priority: with several flags set, the highest number wins. Poison
// with sleep gives 2, which is why the poison kind tests its own flag instead of using this
// number.
int ScriptRunner::ailmentNumber(int flags) {
  if (flags & Hero::DOWN) return 6;
  if (flags & Hero::FASCINATION) return 5;
  if (flags & Hero::CONFUSION) return 4;
  if (flags & Hero::PARALYSIS) return 3;
  if (flags & Hero::SLEEP) return 2;
  if (flags & Hero::POISON) return 1;
  return 0;
}

// Halves round away from zero: 2.5 becomes 3.0 and gives 3, -2.5 becomes -3.0 and gives -3.
int ScriptRunner::getRoundedInt(float p) { return Common::truncateToInt32(p > 0 ? p + 0.5f : p - 0.5f); }

int ScriptRunner::getPartyStatus(const Hero* hero, Kind kind) const {
  if (!hero) return 0;
  const Hero::EquipmentEffect* effect = hero->equipmentEffect.get();
  // A hero without an equipment effect gets the base alone. The sum is unsigned because signed
  // overflow would be undefined.
  const auto boosted = [effect](int Hero::EquipmentEffect::*field, int base) {
    return static_cast<int>(static_cast<std::uint32_t>(effect ? effect->*field : 0) + static_cast<std::uint32_t>(base));
  };
  switch (kind) {
    case Kind::LEVEL:
      return hero->level;
    case Kind::HITPOINT:
      return hero->hitpoint;
    case Kind::MAGICPOINT:
      return hero->magicpoint;
    case Kind::MAXHITPOINT:
      return hero->maxHitpoint;
    case Kind::MAXMAGICPOINT:
      return hero->maxMagicpoint;
    case Kind::ATTACKPOWER:
      return boosted(&Hero::EquipmentEffect::attack, hero->power);
    case Kind::DEFENSE:
      return boosted(&Hero::EquipmentEffect::defense, hero->vitality);
    // Dexterity and evasion have no base here, so they come from equipment alone.
    case Kind::DEXTERITY:
      return boosted(&Hero::EquipmentEffect::dexterity, 0);
    case Kind::EVASION:
      return boosted(&Hero::EquipmentEffect::evation, 0);
    case Kind::SPEED:
      return hero->speed;
    case Kind::EXP:
      return hero->exp;
    case Kind::MAGICPOWER:
      return hero->magic;
    case Kind::HP_PERCENT:
      return percent(hero->hitpoint, hero->maxHitpoint);
    case Kind::MP_PERCENT:
      return percent(hero->magicpoint, hero->maxMagicpoint);
    case Kind::STATUSAILMENTS:
      return ailmentNumber(hero->statusAilments);
    case Kind::STATUSAILMENTS_POISON:
      return (hero->statusAilments & Hero::POISON) ? 1 : 0;
    // Counted from 1, so 0 can mean "not in the party". Members are matched by address, so an
    // equal copy of a hero is not found.
    case Kind::PARTYINDEX: {
      const Common::GameData::Party* members = party();
      if (!members) return 0;
      for (std::size_t i = 0; i < members->members.size(); ++i)
        if (members->members[i].get() == hero) return static_cast<int>(i) + 1;
      return 0;
    }
    default:
      return 0;
  }
}

int ScriptRunner::getBattleStatus(const BattlerStatus* battler, Kind kind, const std::vector<const Hero*>& party) {
  if (!battler) return 0;
  switch (kind) {
    case Kind::LEVEL:
      return battler->hero ? battler->hero->level : 0;
    case Kind::HITPOINT:
      return battler->HitPoint;
    case Kind::MAGICPOINT:
      return battler->MagicPoint;
    case Kind::MAXHITPOINT:
      return battler->MaxHitPoint;
    case Kind::MAXMAGICPOINT:
      return battler->MaxMagicPoint;
    case Kind::ATTACKPOWER:
      return battler->Attack;
    case Kind::DEFENSE:
      return battler->Defense;
    case Kind::DEXTERITY:
      return battler->Dexterity;
    case Kind::EVASION:
      return battler->Evation;
    case Kind::SPEED:
      return battler->Speed;
    case Kind::MAGICPOWER:
      return battler->Magic;
    // A monster's record takes precedence over a hero; with neither, the answer is 0.
    case Kind::EXP:
      return battler->monster ? battler->monster->exp : battler->hero ? battler->hero->exp : 0;
    case Kind::HP_PERCENT:
      return percent(battler->HitPoint, battler->MaxHitPoint);
    case Kind::MP_PERCENT:
      return percent(battler->MagicPoint, battler->MaxMagicPoint);
    // Status must use the same bits as the Hero ailment flags.
    case Kind::STATUSAILMENTS:
      return ailmentNumber(battler->Status);
    case Kind::STATUSAILMENTS_POISON:
      return (battler->Status & Hero::POISON) ? 1 : 0;
    case Kind::PARTYINDEX: {
      // Only a hero battler stands in the party.
      if (!battler->hero) return 0;
      const auto at = std::find(party.begin(), party.end(), battler->hero);
      return at == party.end() ? 0 : static_cast<int>(at - party.begin()) + 1;
    }
    default:
      return 0;
  }
}

}  // namespace Orvel::Script

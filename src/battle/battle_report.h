#pragma once
// The battle as JSON: the combatants, the rewards and the "battle" object of the player's
// state report (--state). orvel-battle prints the same objects; names once written stay.
#include <functional>
#include <string>

#include "battle/battle_sequence_manager.h"

namespace Orvel::Common {
class JsonWriter;
}

namespace Orvel::Battle {

// One battler: key, id, side, name, guid, HP, MP, ailments, command, targets, select (under
// the target cursor), the derived stats, buffs, enhancements, alpha, left and fading; then
// what the view shows of it: arrangement (monsters), rect (as last drawn, monsters),
// effectPos, damagePos, icons {positive, negative, status (record names), index [three]},
// and for heroes panel {pos, hp, mp, active} and face {pos, emotion, color}.
void writeBattler(Common::JsonWriter& json, const BattleSequenceManager& driver, const BattleCharacterBase& c);
// Every battler, heroes first, as an array; combatants made for the battle that have left it
// (a replaced monster) follow with "left" true.
void writeBattlers(Common::JsonWriter& json, const BattleSequenceManager& driver,
                   const std::vector<const BattleCharacterBase*>& extra = {});
// The target cursor: {cells [{id, row, col}] in row order, selected (the key of the combatant
// under it; null when it holds none)}.
void writeCursor(Common::JsonWriter& json, const BattleSequenceManager& driver);
// The last re-target check: {needed, candidates [keys], draw (the index drawn, null for
// none), after [keys]}.
void writeReTarget(Common::JsonWriter& json, const BattleSequenceManager& driver);
// {key, command, skill, item, targets}: what the combatant chose (names, null for none).
void writeCommand(Common::JsonWriter& json, const BattleSequenceManager& driver, const BattleCharacterBase& c);
// "SLEEP", "PARALYSIS", ... for one ailment bit; "" for anything else.
const char* ailmentName(std::int32_t status);
// {exp, money, items [{guid, name}]}
void writeRewards(Common::JsonWriter& json, const BattleSequenceManager& driver);
// One weapon hit: {actor, target, damage, mpDamage, critical, miss, hitRoll (null for a
// critical), spread (null for a miss), popups [{type, text}], hpAfter, mpAfter, ailmentsAfter}.
// The after-values are the target's present ones (a knocked-out target's HP is 0 once the
// knock-out check has run).
void writeHit(Common::JsonWriter& json, const BattleSequenceManager::ActionHit& hit);
// The viewer's popups in list order: [{target (key of its combatant), type, text, timers (one
// per character, none before set-up), shown (running this frame)}].
void writeDamageTexts(Common::JsonWriter& json, const BattleViewer& viewer,
                      const std::function<std::string(const BattleCharacterBase*)>& key);
// The view's battle effects and image fades: "effects" {player, monster: {effect (record name
// or null), ended, targets}}, "fadeOut" and "fadeIn" (battler keys).
void writeViewEffects(Common::JsonWriter& json, const BattleSequenceManager& driver);
// One random draw: {state, purpose, for (forKey, or null when none), kind, bound, value}.
void writeDraw(Common::JsonWriter& json, const BattleRandom::Draw& draw, const std::string* forKey);

}  // namespace Orvel::Battle

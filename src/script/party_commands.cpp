/*
 * Carries out script commands on the party's game data: a handler reads its operands by position
 * through Line, finds the heroes concerned and edits their fields in place. While a battle event
 * controller is present, changes to members, ailments, points, recovery and stats go to it
 * instead, whereas equipment is edited here and the controller is then told. Direct edits to
 * points or stats are followed by consistency(), and changeAilment and changeHpMp test for game
 * over after that. A member change in battle and an unequipped item without room can leave a
 * waiter that holds the script.
 */
#include "script/party_commands.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "app/game_main.h"
#include "data/catalog.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/item.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/skill.h"
#include "data/start_settings.h"
#include "field/map_scene.h"
#include "script/battle_event_controller.h"
#include "script/script_runner.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using Hero = Common::GameData::Hero;

// value + amount, or value - amount for subtract, kept within int: script data can give any
// amount and the hero's values are bounded afterwards.
int offset(int value, int amount, bool subtract) {
  // Widened before the sign is changed, because negating the lowest int would overflow; the sum is
  // then cut to the int range, so 2147483647 + 1 stays 2147483647.
  const std::int64_t a = subtract ? -static_cast<std::int64_t>(amount) : amount;
  return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(value) + a,
                                                   std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The active member with that GUID, or null.
Hero* member(const ScriptRunner& r, const Common::Guid& guid) {
  const Common::GameData::Party* p = r.party();
  return p ? p->GetMember(guid, false) : nullptr;
}

// After a hero fell: with nobody left standing the runner keeps the window mutex and the
// scene shows the game over.
void checkGameOver(ScriptRunner& r) {
  const Common::GameData::Party* p = r.party();
  if (!p || !r.owner || !p->isGameOver()) return;
  // The slot is taken before the game over starts. Locking the weak pointer gives null rather than
  // throwing if no shared pointer owns the runner.
  r.owner->excludedScript = r.weak_from_this().lock();
  r.owner->DoGameOver();
}

void changePartyMember(ScriptRunner& r, const Command& c) {
  if (BattleEventController* host = r.battleEvents()) {
    std::shared_ptr<BattleEventController::MemberChangeData> change = host->addRemoveMember(c);
    // The waiter shares ownership of the change record, so the record lives until the host sets
    // finished. With no record the script goes straight on.
    if (change) r.waiter = [change] { return !change->finished; };
    return;
  }
  Common::GameData::Party* p = r.party();
  if (!p) return;
  const Line l(c);
  const Common::Guid guid = l.Guid(0);
  // Nonzero removes, zero adds. Adding needs a hero known to the catalog, a free place below
  // MAX_PARTY and a GUID not yet in the party, so adding the same hero twice has no effect.
  if (l.Int(1) != 0) {
    // The last member stays.
    if (p->members.size() >= 2) p->RemoveMember(guid);
  } else {
    const Common::Catalog* cat = r.catalog();
    const auto* rom = cat ? cat->getItemFromGuid<Common::Rom::Hero>(guid) : nullptr;
    if (rom && static_cast<int>(p->members.size()) < Common::GameData::Party::MAX_PARTY && !p->GetMember(guid, false))
      p->AddMember(rom);
  }
  if (r.owner) r.owner->RefreshHeroMapChr();
}

void changeExp(ScriptRunner& r, const Command& c) {
  Common::GameData::Party* p = r.party();
  Common::Catalog* cat = r.catalog();
  if (!p || !cat) return;
  const Line l(c);
  const Common::Guid guid = l.Guid(0);
  const std::int64_t amount = l.Int(2) != 0 ? -static_cast<std::int64_t>(l.Int(1)) : l.Int(1);
  // The range is symmetric, leaving out the lowest int. Subtracting -2147483648 gives 2147483648
  // in 64 bits, which is cut to 2147483647.
  const int signedAmount = static_cast<int>(
      std::clamp<std::int64_t>(amount, -std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
  // An empty GUID gives the experience to the whole party; a GUID that is not a member's changes
  // nobody.
  if (guid.isEmpty()) {
    for (const auto& h : p->members) h->AddExp(signedAmount, *cat);
  } else if (Hero* h = p->GetMember(guid, false)) {
    h->AddExp(signedAmount, *cat);
  }
}

void changeSkill(ScriptRunner& r, const Command& c) {
  const Line l(c);
  Hero* h = member(r, l.Guid(0));
  const Common::Catalog* cat = r.catalog();
  const auto* skill = cat ? cat->getItemFromGuid<Common::Rom::Skill>(l.Guid(1)) : nullptr;
  if (!h || !skill) return;
  // Skills are compared by the address of their catalog record. The one search serves both ways:
  // it stops a second copy from being added and keeps erase from being called with end().
  const auto it = std::find(h->skills.begin(), h->skills.end(), skill);
  if (l.Int(2) == 0) {
    if (it == h->skills.end()) h->skills.push_back(skill);
  } else if (it != h->skills.end()) {
    h->skills.erase(it);
  }
}

void changeAilment(ScriptRunner& r, const Command& c) {
  // Tested ahead of the battle branch, so a true result from the mutex check stops the command in
  // battle and on the field alike.
  if (!r.owner || r.CheckScriptMutexLock(r.owner->excludedScript)) return;
  if (BattleEventController* host = r.battleEvents()) {
    host->setBattleStatus(c, true);
    return;
  }
  const Line l(c);
  Hero* h = member(r, l.Guid(0));
  if (!h) return;
  // Operand 1 is 0 for poison and anything else for a knock-down; operand 2 is 0 to inflict and
  // anything else to cure. Curing poison clears that one bit, and a hero who is down cannot be
  // poisoned.
  const bool poison = l.Int(1) == 0;
  const bool inflict = l.Int(2) == 0;
  if (poison) {
    if (!inflict)
      h->statusAilments &= ~Hero::POISON;
    else if (!(h->statusAilments & Hero::DOWN))
      h->statusAilments |= Hero::POISON;
  } else if (inflict) {
    // DOWN is not written here: the hit points drop to 0 and consistency() runs before the party
    // is tested for game over.
    h->hitpoint = 0;
    h->consistency();
    checkGameOver(r);
  } else if (h->statusAilments & Hero::DOWN) {
    // Limited to heroes who are down, since a standing hero would otherwise be cut to 1 hit point
    // by the cure.
    h->hitpoint = 1;
    h->consistency();
  }
}

void changeHpMp(ScriptRunner& r, const Command& c) {
  if (!r.owner || r.CheckScriptMutexLock(r.owner->excludedScript)) return;
  if (BattleEventController* host = r.battleEvents()) {
    host->healParty(c);
    return;
  }
  const Line l(c);
  Hero* h = member(r, l.Guid(0));
  if (!h) return;
  // The reference lets one line serve both values. Taking 50 from 30 hit points stores -20 for a
  // moment, so consistency() has to run before the game-over check reads the party.
  std::int32_t& value = l.Int(1) == 0 ? h->hitpoint : h->magicpoint;
  value = offset(value, l.Int(2), l.Int(3) != 0);
  h->consistency();
  checkGameOver(r);
}

void fullRecover(ScriptRunner& r) {
  if (BattleEventController* host = r.battleEvents()) {
    host->fullRecovery(true, true);
    return;
  }
  Common::GameData::Party* p = r.party();
  if (!p) return;
  for (const auto& h : p->members) {
    // Cleared before consistency() looks at the raised values. The additions below overshoot on
    // purpose and rely on that call to bring the points back to the hero's own maximum.
    h->statusAilments = Hero::NONE;
    h->hitpoint = offset(h->hitpoint, Hero::MAX_STATUS, false);
    h->magicpoint = offset(h->magicpoint, Hero::MAX_STATUS, false);
    h->consistency();
  }
}

void changeGameOverAction(ScriptRunner& r, const Command& c) {
  const Line l(c);
  // A short line is refused as a whole, so the settings are not left half old and half new.
  if (l.count() < 8) return;
  Engine::GameMain* g = r.game();
  if (!g || !g->data || !g->data->start) return;
  Common::GameOverSettings& s = g->data->start->gameOverSettings;
  s.gameOverType = static_cast<Common::GameOverSettings::GameOverType>(l.Int(0));
  s.mapGuid = l.Guid(1);
  s.x = l.Int(2);
  s.y = l.Int(3);
  s.rivivalType = static_cast<Common::GameOverSettings::RivivalType>(l.Int(4));
  s.rivivalHp = l.Int(5);
  s.rivivalMp = l.Int(6);
  s.eventGuid = l.Guid(7);
}

}  // namespace

void ScriptRunner::FuncStatus() {
  if (!curCommand) return;
  const Line l(*curCommand);
  Hero* h = member(*this, l.Guid(0));
  if (!h) return;
  const int stat = l.Int(1);
  // Only sign 1 subtracts.
  const bool subtract = l.Int(3) == 1;
  // The battle host takes a signed change instead of a new value: offset from 0 turns an amount of
  // 5 with sign 1 into -5.
  if (BattleEventController* host = battleEvents()) {
    host->addStatus(h, static_cast<HeroStatusType>(stat), offset(0, l.Int(2), subtract));
    return;
  }
  // Hit and magic points select the maximum, not the current value. A number outside the cases
  // leaves the pointer null and the command does nothing.
  std::int32_t* target = nullptr;
  switch (static_cast<HeroStatusType>(stat)) {
    case HeroStatusType::HITPOINT:
      target = &h->maxHitpoint;
      break;
    case HeroStatusType::MAGICPOINT:
      target = &h->maxMagicpoint;
      break;
    case HeroStatusType::ATTACKPOWER:
      target = &h->power;
      break;
    case HeroStatusType::Defense:
      target = &h->vitality;
      break;
    case HeroStatusType::MAGIC:
      target = &h->magic;
      break;
    case HeroStatusType::SPEED:
      target = &h->speed;
      break;
  }
  if (!target) return;
  *target = offset(*target, l.Int(2), subtract);
  // A lowered maximum can fall below the current points, so they are brought back in line before
  // the equipment effects are worked out again.
  h->consistency();
  h->refreshEquipmentEffect(true);
}

// Without revive, a hero at 0 hit points is skipped entirely, ailments included. The poison flag
// clears all ailment bits, not just POISON.
void ScriptRunner::fullRecovery(bool poison, bool revive) {
  if (BattleEventController* host = battleEvents()) {
    host->fullRecovery(poison, revive);
    return;
  }
  Common::GameData::Party* p = party();
  if (!p) return;
  for (const auto& h : p->members) {
    if (h->hitpoint <= 0 && !revive) continue;
    h->hitpoint = h->maxHitpoint;
    h->magicpoint = h->maxMagicpoint;
    if (poison) h->statusAilments = Hero::NONE;
    h->consistency();
  }
}

void ScriptRunner::FuncEquipment() {
  Common::GameData::Party* p = party();
  const Common::Catalog* cat = catalog();
  if (!curCommand || !p || !cat) return;
  const Line l(*curCommand);
  Hero* h = p->GetHero(l.Guid(0));
  if (!h) return;
  const int slot = l.Int(1);
  if (slot < 0 || slot >= Hero::EQUIPMENT_SLOTS) return;
  // A GUID that finds no item gives null, which empties the slot. A real item must be in the
  // inventory, or nothing changes.
  const auto* item = cat->getItemFromGuid<Common::Rom::Item>(l.Guid(2));
  if (item && p->GetItemNum(item->guId, false) <= 0) return;

  const Common::Rom::Item* old = h->equipments[static_cast<std::size_t>(slot)];
  h->equipments[static_cast<std::size_t>(slot)] = item;
  h->refreshEquipmentEffect(true);
  if (BattleEventController* host = battleEvents()) host->refreshEquipmentEffect(h);
  // The new item leaves the inventory before room for the old one is tested, so an entry it frees
  // can take the old item even when the inventory was full.
  if (item) p->AddItem(item->guId, -1);
  if (!old) return;
  // An item already held needs no empty entry; it joins the ones there.
  if (p->GetItemNum(old->guId, false) > 0 || p->checkInventoryEmptyNum() > 0) {
    p->AddItem(old->guId, 1);
    return;
  }
  // No room for the item taken off: the player chooses what to throw away.
  if (!owner) return;
  owner->ShowTrashWindow(old->guId, 1);
  Field::MapScene* scene = owner;
  waiter = [scene] { return scene->IsTrashVisible(); };
}

void addPartyCommands(CommandTable& t) {
  // The lambdas drop the command argument because FuncStatus and FuncEquipment read the runner's
  // own curCommand, which must therefore be set when they are called.
  t.set(Kind::STATUS, [](ScriptRunner& r, const Command&) { r.FuncStatus(); });
  t.set(Kind::PARTY, changePartyMember);
  t.set(Kind::CHG_EXP, changeExp);
  t.set(Kind::CHG_SKILL, changeSkill);
  t.set(Kind::CHG_STTAILM, changeAilment);
  t.set(Kind::CHG_HPMP, changeHpMp);
  t.set(Kind::FULLRECOV, [](ScriptRunner& r, const Command&) { fullRecover(r); });
  t.set(Kind::EQUIP, [](ScriptRunner& r, const Command&) { r.FuncEquipment(); });
  t.set(Kind::CHANGE_GAMEOVER_ACTION, changeGameOverAction);
}

}  // namespace Orvel::Script

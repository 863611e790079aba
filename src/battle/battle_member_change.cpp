/*
 * Turns script commands into queued records and later applies them to the running battle.
 * addMonster and addRemoveMember build the records; procMemberChange takes the front one when
 * nothing is fading or walking and hands it to addRemoveMonster or addRemoveParty. Those edit the
 * battle's combatant lists, mirror the change in the friend and enemy lists of the other
 * combatants, and show it on the 3D stage or through the 2D viewer. A record is shared between the
 * queue and the script waiting for it, so its finished flag carries the answer back.
 */
#include "battle/battle_member_change.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "battle/battle_character_position.h"
#include "battle/battle_sequence_manager.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/json_writer.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"

namespace Orvel::Battle {

namespace {

using Attr = Common::Rom::Script::Attr;
using Cmd = MemberChangeData::Command;
using State = MemberChangeStage::ActorState;

// Removes the pointer wherever the list holds it and leaves the battler itself alive; a list
// without it stays as it was.
template <class List, class T>
void eraseFrom(List& list, const T* c) {
  std::erase(list, c);
}

}  // namespace

const char* memberChangeCommandName(MemberChangeData::Command cmd) {
  switch (cmd) {
    case Cmd::ADD:
      return "ADD";
    case Cmd::REMOVE:
      return "REMOVE";
    case Cmd::FADE_OUT:
      return "FADE_OUT";
    case Cmd::SET_WAIT:
      return "SET_WAIT";
  }
  return "";
}

BattleMemberChange::BattleMemberChange(BattleSequenceManager& battle, Common::Catalog* catalog)
    : battle_(battle), catalog_(catalog) {}

BattleMemberChange::Entry BattleMemberChange::addMonster(const Command& curCommand) {
  auto entry = std::make_shared<MemberChangeData>();
  entry->cmd = Cmd::ADD;
  entry->mob = true;
  entry->idx = Attr::GetInt(curCommand.attr(0));
  entry->guid = Attr::GetGuid(curCommand.attr(1));
  // A record of another kind would reach the battle as a monster of nothing: refused as a
  // missing one is, and the script goes on at once.
  if (!catalog_ || !catalog_->getItemFromGuid<Common::Rom::Monster>(entry->guid)) {
    Common::ConsoleLog::writeLine("battle event: " + entry->guid.ToString() + " names no monster; no monster appears");
    entry->finished = true;
    return entry;
  }
  // Without the flag the layout stays empty, and AddEnemyMember is later told not to use one. The
  // casts cut toward zero: 3.7 becomes 3 and -0.5 becomes 0.
  if (Attr::GetBool(curCommand.attr(2)))
    entry->layout = xna::Point(static_cast<int>(Attr::GetFloat(curCommand.attr(3))),
                               static_cast<int>(Attr::GetFloat(curCommand.attr(4))));
  std::cout << "appear : " << entry->idx << std::endl;
  memberChangeQueue.push_back(entry);
  return entry;
}

// The GUID is not checked here; an unknown or absent hero is found out when the records are
// applied. Records leave the queue in order, so once the second is finished the first has been
// applied too, and waiting for the second covers both.
BattleMemberChange::Entry BattleMemberChange::addRemoveMember(const Command& curCommand) {
  const Common::Guid guid = Attr::GetGuid(curCommand.attr(0));
  const bool remove = Attr::GetBool(curCommand.attr(1));
  auto make = [&guid](Cmd cmd) {
    auto e = std::make_shared<MemberChangeData>();
    e->cmd = cmd;
    e->guid = guid;
    return e;
  };
  // Leaving takes two records so that the hero is still a full combatant while it fades or walks
  // off; the poll holds REMOVE back until that has ended.
  Entry first = make(remove ? Cmd::FADE_OUT : Cmd::ADD);
  Entry second = make(remove ? Cmd::REMOVE : Cmd::SET_WAIT);
  memberChangeQueue.push_back(first);
  memberChangeQueue.push_back(second);
  return second;
}

// The poll that applies the last record still answers true, so the caller polls again and meets
// the fade or walk which that record began.
bool BattleMemberChange::procMemberChange() {
  if (battle_.battleViewer && !battle_.battleViewer->IsFadeEnd()) return true;
  if (stage_)
    for (int i = 0; i < MemberChangeStage::FRIEND_SLOTS; ++i)
      if (const MemberChangeStage::Actor* a = stage_->friendActor(i); a && a->isMoving()) return true;
  if (memberChangeQueue.empty()) return false;
  // This copy keeps the record alive after the pop, even if the script has dropped its own
  // reference.
  Entry entry = memberChangeQueue.front();
  memberChangeQueue.pop_front();
  // Set before the change is tried and whatever its outcome: a refused change also ends the
  // script's wait.
  entry->finished = true;
  if (entry->mob)
    addRemoveMonster(*entry, stage_);
  else
    addRemoveParty(*entry, stage_);
  return true;
}

// Puts a monster at an index and replaces the one that holds it. The refusals come before the
// first edit, so a refused record leaves the old monster standing.
bool BattleMemberChange::addRemoveMonster(MemberChangeData& entry, MemberChangeStage* viewer) {
  auto& monsters = battle_.enemyMonsterData;
  auto& heroes = battle_.playerData;
  const auto held = std::find_if(monsters.begin(), monsters.end(),
                                 [&entry](const BattleEnemyData* m) { return m->UniqueID == entry.idx; });
  // The 3D stage has six monster slots and the 2D screen rows for nine monsters; an index
  // below 1 names no slot and would take a UniqueID another monster may hold.
  const int after = static_cast<int>(monsters.size()) + (held == monsters.end() ? 1 : 0);
  if (entry.idx < 1 || (viewer && entry.idx > MAX_STAGE_MONSTERS) || (!viewer && after > MAX_SCREEN_MONSTERS)) {
    Common::ConsoleLog::writeLine(
        "battle event: no monster appears at index " + std::to_string(entry.idx) +
        (viewer ? " (the stage has slots 1 to 6)" : " (the screen shows at most 9 monsters, from index 1)"));
    return true;
  }
  // Tested here as well because this method can be called without addMonster, and before step 1 so
  // that no monster is faded out for a record that names nothing.
  if (!catalog_ || !catalog_->getItemFromGuid<Common::Rom::Monster>(entry.guid)) return true;
  // 1.
  if (held != monsters.end()) {
    BattleEnemyData* old = *held;
    for (BattlePlayerData* p : heroes) eraseFrom(p->enemyPartyMember, old);
    for (BattleEnemyData* m : monsters) eraseFrom(m->friendPartyMember, old);
    battle_.battleViewer->AddFadeOutCharacter(old);
  }
  // 2.
  BattleEnemyData* added = battle_.addEnemyData(entry.guid, entry.layout, entry.idx);
  if (!added) return true;
  // 3.
  added->friendPartyMember.clear();
  for (BattleEnemyData* m : monsters)
    if (m != added) added->friendPartyMember.push_back(m);
  added->enemyPartyMember.assign(heroes.begin(), heroes.end());
  // Alpha 0 comes before the fade-in, so the monster does not show opaque first. Unlike a joining
  // hero, it goes to the viewer's fade-in even when there is a 3D stage.
  added->imageAlpha = 0;
  battle_.battleViewer->AddFadeInCharacter(added);
  // 4.
  if (viewer)
    if (MemberChangeStage::Actor* a = viewer->AddEnemyMember(added, entry.idx, entry.layout.has_value()))
      a->queueActorState(State::APPEAR);
  // 5.
  for (BattlePlayerData* p : heroes) p->enemyPartyMember.push_back(added);
  for (BattleEnemyData* m : monsters) m->friendPartyMember.push_back(added);
  // 6.
  battle_.battleViewer->refreshLayout(heroes, monsters);
  return true;
}

// Searches only the heroes now fighting, by the GUID of their record. Null means the hero is not
// in the battle: ADD needs that, the other commands then do nothing.
BattlePlayerData* BattleMemberChange::heroOf(const Common::Guid& guid) const {
  for (BattlePlayerData* p : battle_.playerData)
    if (p->player && p->player->rom && p->player->rom->guId == guid) return p;
  return nullptr;
}

bool BattleMemberChange::addRemoveParty(MemberChangeData& entry, MemberChangeStage* viewer) {
  auto& heroes = battle_.playerData;
  auto& monsters = battle_.enemyMonsterData;
  // Looked up afresh for each record, since records applied earlier may have changed who fights.
  // If a full party refuses an ADD, the SET_WAIT behind it finds no hero and does nothing.
  BattlePlayerData* hero = heroOf(entry.guid);
  const int fighting = static_cast<int>(heroes.size());
  switch (entry.cmd) {
    case Cmd::ADD: {
      if (hero || fighting >= MAX_HEROES) return true;
      // 1. A GUID of no hero record would make a battler of no hero.
      Common::GameData::Hero* playHero = battle_.party ? battle_.party->GetHero(entry.guid) : nullptr;
      if (!playHero) {
        Common::ConsoleLog::writeLine("battle event: " + entry.guid.ToString() + " names no hero; nobody joins");
        return true;
      }
      BattlePlayerData* joined = battle_.addPlayerData(playHero);
      battle_.SetBattleStatusData(joined);
      // 2.
      joined->enemyPartyMember.assign(monsters.begin(), monsters.end());
      joined->friendPartyMember.clear();
      for (BattlePlayerData* p : heroes)
        if (p != joined) joined->friendPartyMember.push_back(p);
      joined->imageAlpha = 0;
      // 3.
      if (viewer) {
        // Must precede AddPartyMember, because the new actor takes its graphics from the party set
        // here.
        viewer->setActorParty(battle_.party);
        if (MemberChangeStage::Actor* a = viewer->AddPartyMember(joined)) {
          a->queueActorState(State::APPEAR);
          xna::Vector3 p = a->position();
          // Starts the actor one cell off along z; the relayout below then walks it to its place
          // in the formation, which makes the entrance visible.
          p.Z += 1.0f;
          a->setPosition(p);
        }
      } else {
        battle_.battleViewer->AddFadeInCharacter(joined);
      }
      // 4.
      for (BattlePlayerData* p : heroes) p->friendPartyMember.push_back(joined);
      for (BattleEnemyData* m : monsters) m->enemyPartyMember.push_back(joined);
      // 5.
      relayout(viewer);
      return true;
    }
    case Cmd::REMOVE: {
      // The last hero cannot leave. With two heroes both told to go, the first pair of records
      // leaves one fighting, and the second pair is refused at FADE_OUT and at REMOVE alike.
      if (!hero || fighting < 2) return true;
      // 1.
      if (viewer)
        if (const MemberChangeStage::Actor* a = viewer->actorOf(hero))
          for (int i = 0; i < MemberChangeStage::FRIEND_SLOTS; ++i)
            if (viewer->friendActor(i) == a) {
              // The actor is released and later ones move up a slot, so the search must stop here.
              viewer->removeFriend(i);
              break;
            }
      // 2. The battler itself stays (the battle owns it) for lists that still name it.
      hero->selectedBattleCommandType = BattleCommandType::Skip;
      // Taken out of the battle's own list first, so the loops and the relayout below deal only
      // with those who stay.
      eraseFrom(heroes, hero);
      for (BattlePlayerData* p : heroes) eraseFrom(p->friendPartyMember, hero);
      for (BattleEnemyData* m : monsters) eraseFrom(m->enemyPartyMember, hero);
      // 3.
      battle_.ApplyPlayerDataToGameData(hero);
      // Its faces go back now; the release gives back only those of the heroes still
      // fighting.
      battle_.disposePlayer(hero);
      // 4.
      relayout(viewer);
      return true;
    }
    case Cmd::FADE_OUT:
      if (!hero || fighting < 2) return true;
      if (viewer) {
        if (MemberChangeStage::Actor* a = viewer->actorOf(hero)) {
          // The queued DESTROY also makes relayout pass this actor over, so its walk away is not
          // redirected into the formation.
          a->queueActorState(State::DESTROY);
          const xna::Vector3 p = a->position();
          a->walk(p.X, p.Z + 1.0f);
        }
      } else {
        battle_.battleViewer->AddFadeOutCharacter(hero);
      }
      return true;
    case Cmd::SET_WAIT:
      if (viewer && hero)
        if (MemberChangeStage::Actor* a = viewer->actorOf(hero)) a->queueActorState(State::WAIT);
      return true;
  }
  return true;
}

// Places the heroes by their position in the battle's list and by the current count, so it has to
// run after the list has changed.
void BattleMemberChange::relayout(MemberChangeStage* viewer) {
  auto& heroes = battle_.playerData;
  const int count = static_cast<int>(heroes.size());
  for (int n = 0; n < count; ++n) {
    BattlePlayerData* p = heroes[static_cast<std::size_t>(n)];
    if (viewer) {
      MemberChangeStage::Actor* a = viewer->actorOf(p);
      // A leaving hero still counts in n and count, so its place stays open until REMOVE closes
      // the ranks.
      if (!a || a->isQueued(State::DESTROY)) continue;
      const xna::Vector2 cell = BattleCharacterPosition::getPosition(
          viewer->centerOfField(), BattleCharacterPosition::PosType::FRIEND, n, count);
      // The double cast drops the fraction so that the walk ends on a whole cell, 4.5 becoming 4.
      // The Y of the flat position is the stage's z.
      a->walk(static_cast<float>(static_cast<int>(cell.X)), static_cast<float>(static_cast<int>(cell.Y)));
    } else {
      p->calcHeroLayout(n);
    }
  }
  battle_.battleViewer->refreshLayout(heroes, battle_.enemyMonsterData);
}

void BattleMemberChange::writeState(Common::JsonWriter& json) const {
  json.beginArray();
  for (const Entry& e : memberChangeQueue) {
    json.beginObject();
    json.key("cmd");
    json.string(memberChangeCommandName(e->cmd));
    json.key("guid");
    json.string(e->guid.ToString());
    json.key("idx");
    json.integer(e->idx);
    json.key("layout");
    if (e->layout) {
      json.beginObject();
      json.key("x");
      json.integer(e->layout->X);
      json.key("y");
      json.integer(e->layout->Y);
      json.endObject();
    } else {
      json.null();
    }
    json.key("mob");
    json.boolean(e->mob);
    json.endObject();
  }
  json.endArray();
}

}  // namespace Orvel::Battle

// The event part of the map engine: the characters of the map's events and of the common
// events, the choice of each event's active page from the page conditions with the swap of
// its graphic, settings and runners, and the touch and talk triggers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/debug_settings.h"
#include "data/event.h"
#include "data/float_to_int.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "data/party.h"
#include "data/resource_item.h"
#include "data/system_data.h"
#include "field/page_conditions.h"
#include "data/util_script.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"

namespace Orvel::Field {

using Common::ConsoleLog;
using Common::Guid;
using Common::Rom::Event;
using Common::Rom::Script;
using Trigger = Script::Trigger;
using RunnerPtr = MapScene::RunnerPtr;

namespace {

// Null when the scene has no owner yet, so callers test the result before they look anything up.
Common::Catalog* catalogOf(const MapScene* scene) { return scene && scene->owner ? scene->owner->catalog : nullptr; }

Common::GameDataManager* dataOf(const MapScene* scene) {
  return scene && scene->owner ? scene->owner->data.get() : nullptr;
}

// The triggers whose runner activateSheet starts as soon as it is registered. Runners with another
// trigger wait in runnerDic, for example until a touch or a talk starts them.
bool startsAtOnce(Trigger t) {
  return t == Trigger::AUTO || t == Trigger::AUTO_REPEAT || t == Trigger::PARALLEL || t == Trigger::PARALLEL_MV;
}

// The one conversion from position to cell, shared by the wander bounds, the touch lookup and the
// step check, so the three agree on which cell a character is in.
int cellOf(float v) { return Common::truncateToInt32(v); }

}  // namespace

// ---- conditions ----

bool MapEngine::checkCondition(int a, int b, ConditionType type) {
  // a is the current value and b the number stored in the page, so money 50 against an option of
  // 100 with EQUAL_GREATER asks 50 >= 100 and fails. An unknown comparison is false, unlike an
  // unknown condition type, which holds.
  switch (type) {
    case ConditionType::EQUAL:
      return a == b;
    case ConditionType::NOT_EQUAL:
      return a != b;
    case ConditionType::EQUAL_GREATER:
      return a >= b;
    case ConditionType::EQUAL_LOWER:
      return a <= b;
    case ConditionType::GREATER:
      return a > b;
    case ConditionType::LOWER:
      return a < b;
  }
  return false;
}

// The conditions are joined by "and", and the first failure ends the check, so a page with an
// empty list holds. A null system reads as switches off and variables 0, a null party as no money,
// items or members. local is handed to the switch and variable lookups; sheetHolds passes the
// event's own guid.
bool pageConditionsHold(const Event::Sheet& sheet, const Guid& local, const Common::GameData::SystemData* system,
                        const Common::GameData::Party* party, std::optional<int> battlePhase) {
  using Type = Event::Condition::Type;
  for (const Event::Condition& c : sheet.condList) {
    bool holds = true;
    switch (c.type) {
      case Type::COND_TYPE_SWITCH: {
        // Option 0 asks for the switch to be on, any other option for it to be off. With no system
        // the switch counts as off, so the second form holds.
        const bool on = system && system->GetSwitch(c.index, local);
        holds = c.option == 0 ? on : !on;
        break;
      }
      case Type::COND_TYPE_VARIABLE:
        holds = MapEngine::checkCondition(system ? system->GetVariable(c.index, local) : 0, c.option, c.cond);
        break;
      case Type::COND_TYPE_MONEY:
        holds = MapEngine::checkCondition(party ? party->GetMoney() : 0, c.option, c.cond);
        break;
      case Type::COND_TYPE_ITEM:
        holds = MapEngine::checkCondition(party ? party->GetItemNum(c.refGuid, false) : 0, c.option, c.cond);
        break;
      case Type::COND_TYPE_HERO: {
        const bool member = party && party->ExistMember(c.refGuid);
        holds = c.option == 0 ? member : !member;
        break;
      }
      case Type::COND_TYPE_ITEM_WITH_EQUIPMENT:
        // Differs from COND_TYPE_ITEM in the flag given to GetItemNum alone.
        holds = MapEngine::checkCondition(party ? party->GetItemNum(c.refGuid, true) : 0, c.option, c.cond);
        break;
      case Type::COND_TYPE_BATTLE:
        // Without a battle phase the condition is ignored and holds; with one, the phase must
        // equal the option.
        if (battlePhase) holds = *battlePhase == c.option;
        break;
      default:
        // The reserved types, and types this player does not know, always hold.
        break;
    }
    if (!holds) return false;
  }
  return true;
}

// Needs a character with a record and a page inside its sheet list, as neither is checked here;
// checkAllSheet ensures both.
bool MapEngine::sheetHolds(const MapCharacter& chr, int page) const {
  const Common::GameDataManager* data = dataOf(owner);
  return pageConditionsHold(chr.rom->sheetList[static_cast<size_t>(page)], chr.rom->guId,
                            data ? data->system.get() : nullptr, data ? data->party.get() : nullptr);
}

// ---- page selection ----

Guid MapEngine::randomKey() {
  // Without a scene the bytes stay zero, so the key is the same on each call apart from nothing
  // but the fixed bits set below.
  std::array<std::uint8_t, Guid::kSize> bytes{};
  if (owner) {
    // Two draws per key, taken in separate statements so their order is fixed. Adding or dropping
    // a draw would shift the numbers that later users of the same generator get.
    const std::uint64_t a = owner->rnd();
    const std::uint64_t b = owner->rnd();
    for (int i = 0; i < 8; ++i) {
      // The lowest byte goes first: a value of 0x0102 puts 0x02 in byte 0 and 0x01 in byte 1. The
      // second draw fills bytes 8 to 15 the same way.
      bytes[static_cast<size_t>(i)] = static_cast<std::uint8_t>(a >> (8 * i));
      bytes[static_cast<size_t>(8 + i)] = static_cast<std::uint8_t>(b >> (8 * i));
    }
  }
  // Version 4, variant 1, as a new GUID is.
  bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0f) | 0x40);
  // Keeps the low six bits and forces the top two to binary 10, so 0xff becomes 0xbf.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
  return Guid(std::span<const std::uint8_t, Guid::kSize>(bytes));
}

// Finds the runner through currentPage, so it must be called while that still names the page being
// left. A runner in the middle of its work is not cut off: it is marked for later removal and
// stays in runnerDic. One that is not running is finalized and removed at once.
void MapEngine::retirePageRunner(MapCharacter& chr) {
  if (!owner || !chr.rom || chr.currentPage < 0 || chr.currentPage >= static_cast<int>(chr.rom->sheetList.size()))
    return;
  const Guid& script = chr.rom->sheetList[static_cast<size_t>(chr.currentPage)].script;
  RunnerPtr runner = owner->runnerDic.Item(script);
  if (!runner) return;
  if (runner->state() == ScriptRunner::ScriptState::Running) {
    const Trigger t = runner->Trigger();
    // A parallel script is asked to stop after its current line, while the others go on to their
    // exit.
    runner->removeTrigger = t == Trigger::PARALLEL || t == Trigger::PARALLEL_MV
                                ? ScriptRunner::RemoveTrigger::ON_COMPLETE_CURRENT_LINE
                                : ScriptRunner::RemoveTrigger::ON_EXIT;
    return;
  }
  runner->finalize();
  owner->runnerDic.Remove(script);
}

// Unlike retirePageRunner, this ends the wander script even while it runs. Clearing the key at the
// end makes a second call do nothing.
void MapEngine::dropMoveScript(MapCharacter& chr) {
  if (chr.moveScript.isEmpty()) return;
  if (owner) {
    // Finalized before it goes, so its clean-up actions run.
    if (RunnerPtr runner = owner->runnerDic.Item(chr.moveScript)) runner->finalize();
    owner->runnerDic.Remove(chr.moveScript);
  }
  chr.moveScript = Guid();
}

// Chooses the page and, if it differs from the current one, swaps everything that belongs to it.
// inInitialize reaches no further than the motion call in activateSheet, where it selects 0 in
// place of 0.2.
void MapEngine::checkAllSheet(const CharacterPtr& mapChr, bool inInitialize) {
  if (!mapChr || !mapChr->rom) return;
  int active = -1;
  const int sheets = static_cast<int>(mapChr->rom->sheetList.size());
  // The loop goes on after a match, so the last page that holds wins: if pages 0 and 2 hold,
  // active ends as 2. If none holds it stays -1.
  for (int i = 0; i < sheets; ++i)
    if (sheetHolds(*mapChr, i)) active = i;
  // An unchanged page is left alone. Without this test each check would rebuild its runner and
  // start an automatic script afresh.
  if (active == mapChr->currentPage) return;
  // With no page left the character stays in the list but has no graphic, blocks nothing and loses
  // its runners, so a later check can bring it back.
  if (active < 0) {
    mapChr->ChangeGraphic(nullptr, owner ? owner->mapDrawer.get() : nullptr);
    mapChr->collidable = false;
    mapChr->expand = false;
    retirePageRunner(*mapChr);
    dropMoveScript(*mapChr);
  } else {
    activateSheet(mapChr, active, inInitialize);
  }
  // Written last, because retirePageRunner and the setDirection call in activateSheet both read
  // the page being left.
  mapChr->currentPage = active;
}

// Expects a valid page and a currentPage that still names the old one. The old page's runner is
// retired before the new one is registered, since both pages may use the same script and so the
// same key.
void MapEngine::activateSheet(const CharacterPtr& chr, int page, bool inInitialize) {
  const Event::Sheet& sheet = chr->rom->sheetList[static_cast<size_t>(page)];
  Common::Catalog* catalog = catalogOf(owner);

  // a. graphic, b. motion.
  changeCharacterGraphic(*chr, catalog ? catalog->getItemFromGuid<Common::Rom::ResourceItem>(sheet.graphic) : nullptr);
  chr->playMotion(sheet.graphicMotion, inInitialize ? 0.0f : 0.2f);

  // c. settings; the facing is set through a lifted fixDirection.
  chr->collidable = sheet.collidable;
  chr->fixDirection = false;
  // currentPage is still the old page here, so the second argument is true just when no page was
  // active before.
  chr->setDirection(sheet.direction, chr->currentPage < 0, false);
  chr->fixDirection = sheet.fixDirection;
  chr->ChangeSpeed(sheet.moveSpeed);

  // d.
  retirePageRunner(*chr);

  // e. the page's runner.
  const Script* script = catalog && !sheet.script.isEmpty() ? catalog->getItemFromGuid<Script>(sheet.script) : nullptr;
  // The script's expand setting is taken even if it has no commands; a runner is made only when
  // there is something to run.
  if (script && owner) {
    chr->expand = script->expandArea;
    if (!script->commands.empty()) {
      RunnerPtr runner = owner->makeRunner(chr, script);
      // An old runner of this script still finishing goes on under a key of its own.
      if (RunnerPtr old = owner->runnerDic.Item(sheet.script)) {
        // retirePageRunner leaves a running runner under the script's guid, which the new runner
        // needs. The key field is changed before the entry is added again, so the field and the
        // dictionary agree.
        old->key = randomKey();
        owner->runnerDic.Remove(sheet.script);
        owner->runnerDic.Add(old->key, old);
      }
      // Registered before it may run, so the runner can already be found under its script's guid
      // during its first commands.
      owner->runnerDic.Add(sheet.script, runner);
      if (startsAtOnce(script->trigger)) runner->Run();
    }
  }

  // f.
  dropMoveScript(*chr);

  // g. the wander script, bounded around the current cell.
  if (sheet.moveType != Event::MoveType::NONE && !chr->isCommonEvent && owner) {
    // The limits are distances from the cell where the character stands now, so a page change
    // after some wandering moves the permitted area with it. Four entries are read.
    const std::vector<std::int32_t> limits = sheet.getMovingLimits();
    const int cx = cellOf(chr->x);
    const int cz = cellOf(chr->z);
    // The order is highest x, lowest x, lowest z, highest z. From cell (10, 5), limits of 2, 1, 3
    // and 0 give 12, 9, 2 and 5.
    const std::int32_t bounds[4] = {cx + limits[0], cx - limits[1], cz - limits[2], cz + limits[3]};
    std::unique_ptr<Script> wander = Common::Util::createMoveScript(static_cast<std::int32_t>(sheet.moveType),
                                                                    sheet.moveTiming, bounds, sheet.graphicMotion);
    // Keyed from the seeded numbers, so a replayed run keys its runners alike.
    wander->guId = randomKey();
    // Copied now, because wander is moved from before the key is used for the last time.
    const Guid key = wander->guId;
    RunnerPtr runner = owner->makeRunner(chr, wander.get());
    runner->key = key;
    // The script was built here and is not in the catalog, so its runner must own it. The move
    // keeps the object at the address makeRunner was given.
    runner->ownedScript = std::move(wander);
    // Remembered so that dropMoveScript can find this runner at the next page change.
    chr->moveScript = key;
    owner->runnerDic.Add(key, runner);
    runner->Run();
  }
}

// Checks the pages of one event again; a guid with no character on the map does nothing.
void MapEngine::checkAllSheet(const Guid& eventGuid) {
  if (CharacterPtr chr = GetMapChr(eventGuid)) checkAllSheet(chr, false);
}

void MapEngine::checkAllEvent() {
  if (!owner) return;
  // A copy: a page change may start a script that changes the list.
  const std::vector<CharacterPtr> characters = owner->mapCharList;
  // Characters without an event record have no pages to choose from.
  for (const CharacterPtr& chr : characters)
    if (chr->rom) checkAllSheet(chr, false);
}

// The same image is left as it is, so a page change that keeps the graphic does not load it into
// the character again.
void MapEngine::changeCharacterGraphic(MapCharacter& chr, const Common::Rom::ResourceItem* image) {
  if (chr.character == image) return;
  chr.ChangeGraphic(image, owner ? owner->mapDrawer.get() : nullptr);
}

// Returns the first character whose record has this guid, so if a map places one event twice, the
// earlier placement is found. Characters without a record are passed over.
MapEngine::CharacterPtr MapEngine::GetMapChr(const Guid& eventGuid) const {
  if (!owner) return nullptr;
  for (const CharacterPtr& chr : owner->mapCharList)
    if (chr->rom && chr->rom->guId == eventGuid) return chr;
  return nullptr;
}

// ---- the map's events and the common events ----

Vantor::Coroutine MapEngine::LoadMapCharacter() {
  // Runs as a coroutine that gives up the frame after each placed event, so other work goes on
  // while the list is only partly filled.
  genEncountStep();
  Common::Catalog* catalog = catalogOf(owner);
  const Common::Rom::Map* map = owner ? owner->map_ : nullptr;
  for (int idx = 0; map && catalog; ++idx) {
    // The placements are read by index until the first null, which marks the end.
    const Common::Rom::Map::EventRef* placement = map->getEvent(idx);
    if (!placement) break;
    const Event* event = catalog->getItemFromGuid<Event>(placement->guId);
    if (!event) {
      // One missing record loses only its own placement.
      ConsoleLog::writeLine("MapEngine: the map " + map->name + " places the event " + placement->guId.ToString() +
                            " at (" + std::to_string(placement->x) + ", " + std::to_string(placement->y) +
                            "), which the game does not hold; it is skipped");
      continue;
    }
    auto chr = std::make_shared<MapCharacter>(event);
    chr->setPosition(static_cast<float>(placement->x), static_cast<float>(placement->y));
    chr->setDirection(event->Direction(), true, true);
    // Listed before its page is chosen, because that may run a script at once, and GetMapChr must
    // already find the character.
    owner->mapCharList.push_back(chr);
    checkAllSheet(chr, true);
    co_await Vantor::NextFrame{};
  }
  // Done after the loop so that it takes in all the placed events; findEventCharacter looks
  // characters up in this height map.
  updateEventHeightMap();
}

// Common events become hidden characters in the same list as the map's events, so the same page
// checks and runners serve both. The records themselves are edited here, and the edits remain in
// the catalog.
void MapEngine::LoadCommonEvents() {
  Common::Catalog* catalog = catalogOf(owner);
  const Common::Rom::GameSettings* gs = catalog ? catalog->getGameSettings() : nullptr;
  if (!gs) return;
  for (const Guid& guid : gs->commonEvents) {
    Event* event = catalog->getItemFromGuid<Event>(guid);
    if (!event) {
      ConsoleLog::writeLine("MapEngine: the common event " + guid.ToString() + " is not in the game; it is skipped");
      continue;
    }
    auto chr = std::make_shared<MapCharacter>(event);
    chr->setPosition(-1, -1);
    chr->collidable = false;
    chr->hide |= MapCharacter::BY_EVENT;
    // Set before the page check, as activateSheet reads it to leave out the wander script.
    chr->isCommonEvent = true;
    owner->mapCharList.push_back(chr);
    // A common event shows nothing and is never talked to; the battle's common-event runs
    // read the same records.
    for (Event::Sheet& sheet : event->sheetList) {
      // Cleared in the record before checkAllSheet runs, otherwise the first active page would
      // give the character its graphic.
      sheet.graphic = Guid();
      if (Script* script = catalog->getItemFromGuid<Script>(sheet.script))
        if (script->trigger == Trigger::TALK) script->trigger = Trigger::NONE;
    }
    checkAllSheet(chr, true);
  }
}

// ---- triggers ----

bool MapEngine::checkHeightDiff(const MapCharacter& a, const MapCharacter& b) { return std::fabs(a.y - b.y) < 0.95f; }

// Directions 0 to 3 mean one cell toward -z, +z, -x and +x from the hero; other values, such as
// the -1 callers pass, mean the hero's own cell. From cell (4, 7), direction 0 looks at (4, 6). A
// hero that is not collidable finds nothing.
std::vector<MapEngine::CharacterPtr> MapEngine::findEventCharacter(int direction) const {
  std::vector<CharacterPtr> found;
  const MapCharacter* hero = owner ? owner->hero_.get() : nullptr;
  if (!hero || !hero->collidable || !eventHeightMap) return found;
  int x = cellOf(hero->x);
  int z = cellOf(hero->z);
  switch (direction) {
    case 0:
      --z;
      break;
    case 1:
      ++z;
      break;
    case 2:
      --x;
      break;
    case 3:
      ++x;
      break;
    default:
      break;
  }
  for (const EventHeightMap::EventHeight& e : eventHeightMap->get(x, z)) {
    // The height map holds weak references, so a character that has gone since it was built is
    // skipped, and the returned pointers keep the rest alive for the caller.
    CharacterPtr chr = e.chr.lock();
    if (chr && chr->rom) found.push_back(std::move(chr));
  }
  return found;
}

// Starts the first touch runner of tgt that passes the height check, and no other. True tells the
// caller that the event has taken over.
bool MapEngine::runEvent(MapCharacter* tgt) {
  if (!owner || !tgt) return false;
  const MapCharacter* hero = owner->hero_.get();
  const std::vector<RunnerPtr> order = owner->runnerDic.getList();
  for (const RunnerPtr& runner : order) {
    if (runner->mapChr.get() != tgt || !runner->script) continue;
    const Trigger t = runner->Trigger();
    if (t != Trigger::HIT && t != Trigger::HIT_FROM_EV) continue;
    // The heights must differ by less than 0.95 unless the script ignores height: 1.0 and 1.9
    // pass, 1.0 and 2.0 do not. Without a hero the height check fails.
    if (!runner->script->ignoreHeight && !(hero && checkHeightDiff(*tgt, *hero))) continue;
    runner->Run();
    // The runner is updated at once rather than at its next turn. If Update returns false the
    // touch counts as handled; if true, the pages are checked again, since the script may have
    // changed their conditions, and the touch counts only while the player is locked.
    if (!runner->Update()) return true;
    checkAllEvent();
    return owner->playerLocked() > 0;
  }
  return false;
}

bool MapEngine::checkAndRunCollisionScript(bool) {
  const MapCharacter* hero = owner ? owner->hero_.get() : nullptr;
  if (!hero) return false;
  const std::vector<CharacterPtr> here = findEventCharacter(-1);
  if (here.empty()) return false;
  // The fallback when no character in the cell is both near the hero's height and either passable
  // or expanded. One target is tried in all, and runEvent still applies its own height check.
  MapCharacter* target = here.front().get();
  for (const CharacterPtr& chr : here)
    if (checkHeightDiff(*chr, *hero) && (!chr->collidable || chr->expand)) {
      target = chr.get();
      break;
    }
  return runEvent(target);
}

// selfDir is seen from the hero, not from the event: with 2, self must stand in the cell at the
// hero's x - 1. Other events in that cell are not run.
bool MapEngine::checkAndRunCollisionScriptFromEvent(MapCharacter* self, int selfDir) {
  if (!self || !self->rom) return false;
  for (const CharacterPtr& chr : findEventCharacter(selfDir))
    if (chr.get() == self) return runEvent(self);
  return false;
}

// Looks in the hero's own cell first and then in the one it faces. The first candidate with a
// matching talk runner wins, and all its matching runners are started.
bool MapEngine::checkAndRunTalkableScript() {
  const MapCharacter* hero = owner ? owner->hero_.get() : nullptr;
  if (!hero) return false;
  std::vector<CharacterPtr> candidates = findEventCharacter(-1);
  for (CharacterPtr& chr : findEventCharacter(hero->mDirection)) candidates.push_back(std::move(chr));
  // A copy of the list, because a started script may add or remove runners while the loop below
  // still walks over it.
  const std::vector<RunnerPtr> order = owner->runnerDic.getList();
  auto talks = [&](const RunnerPtr& runner, const MapCharacter* chr) {
    return runner->mapChr.get() == chr && runner->script && runner->Trigger() == Trigger::TALK &&
           (runner->script->ignoreHeight || checkHeightDiff(*chr, *hero));
  };
  for (const CharacterPtr& chr : candidates) {
    if (std::none_of(order.begin(), order.end(), [&](const RunnerPtr& r) { return talks(r, chr.get()); })) continue;
    for (const RunnerPtr& runner : order)
      if (talks(runner, chr.get())) runner->Run();
    return true;
  }
  return false;
}

// Acts when the hero stands still in a newly entered cell. A touched event comes before a random
// encounter, so procEncount is asked only if no event took over or events are switched off. The
// two outputs are otherwise left as the caller set them.
void MapEngine::checkEncountAndRunNotCollidableEvent(bool& isEncount, bool& hitcollisionEvent) {
  const MapCharacter* hero = owner ? owner->hero_.get() : nullptr;
  if (!hero || hero->IsMoving()) return;
  const float cx = static_cast<float>(cellOf(hero->x)) + 0.5f;
  const float cz = static_cast<float>(cellOf(hero->z)) + 0.5f;
  // Compares cell centres and accepts a move of one cell, diagonals included: from 4.5 to 5.5
  // counts, while a jump from 4.5 to 9.5 triggers nothing.
  const bool entered = std::fabs(cx - lastPlayerX) <= 1.5f && std::fabs(cz - lastPlayerZ) <= 1.5f &&
                       (cx != lastPlayerX || cz != lastPlayerZ);
  if (entered) {
    const Common::DebugSettings* debug = owner->owner ? owner->owner->debugSettings.get() : nullptr;
    if (!(debug && debug->ignoreEvent) && checkAndRunCollisionScript(false))
      hitcollisionEvent = true;
    else
      isEncount = procEncount();
  }
  // Stored after a jump too, so the next step is measured from where the hero landed.
  lastPlayerX = cx;
  lastPlayerZ = cz;
}

}  // namespace Orvel::Field

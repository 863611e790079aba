/*
 * Places and turns map characters, changes their graphics and sets how the hero and the followers
 * move. Handlers read operands by position and act on the runner's own character, the hero or the
 * scene, returning quietly when what they need is absent. A move to another map is the one command
 * here that waits: it takes the scene's exclusive slot, reserves the change and turns the hero
 * after arrival. During a battle event, hero graphics are refreshed through the battle host, while
 * the follower commands still reach the field scene.
 */
#include "script/place_commands.h"

#include <memory>

#include "data/catalog.h"
#include "data/event.h"
#include "data/map.h"
#include "data/party.h"
#include "data/resource_item.h"
#include "data/rom_hero.h"
#include "data/system_data.h"
#include "data/util_map.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"
#include "script/battle_event_controller.h"
#include "script/script_runner.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using Attr = Common::Rom::Script::Attr;
using Field::MapCharacter;
using Field::MapScene;
using CameraControlMode = MapScene::CameraControlMode;

// A missing operand counts as no match, so callers may ask before checking the count.
bool attrIs(const Command& c, std::size_t i, std::uint8_t type) { return c.attr(i) && c.attr(i)->type() == type; }

// Only the BY_EVENT bit changes, so a character hidden for another reason as well stays hidden
// when the script shows it.
void setHidden(MapCharacter* chr, bool hidden) {
  if (!chr) return;
  if (hidden)
    chr->hide |= MapCharacter::BY_EVENT;
  else
    chr->hide &= ~MapCharacter::BY_EVENT;
}

void moveEvent(ScriptRunner& r, const Command& c) {
  const Line l(c);
  MapCharacter* self = r.selfChr();
  if (l.count() < 2 || !self) return;
  int x = 0, z = 0;
  std::size_t next = 2;
  // With literal coordinates x and z are operands 0 and 1 and the target follows at 2. Otherwise
  // operands 1 and 2 hold variable numbers, which moves the target to 3 and the direction to 4.
  if (attrIs(c, 0, Attr::ATTR_INT)) {
    x = l.Int(0);
    z = l.Int(1);
  } else {
    x = r.variable(l.Int(1));
    z = r.variable(l.Int(2));
    next = 3;
  }
  MapCharacter* target = self;
  const Common::Guid named = l.Guid(next);
  // A GUID that is empty or not found on the map leaves the runner's own character as the one to
  // move.
  if (!named.isEmpty() && r.owner && r.owner->mapEngine)
    if (const MapScene::CharacterPtr found = r.owner->mapEngine->GetMapChr(named)) target = found.get();
  target->setPosition(static_cast<float>(x), static_cast<float>(z));
  if (l.count() > next + 1) {
    // Directions are stored one higher than the engine uses: 1 becomes 0, while 0 becomes -1 and
    // keeps the present facing.
    const int dir = l.Int(next + 1) - 1;
    if (dir >= 0) target->setDirection(dir, true, false);
  }
}

// The hero turned to dir (none below 0), the first-person view following it.
void faceHero(MapScene& scene, MapCharacter* hero, int dir) {
  if (dir < 0 || !hero) return;
  hero->setDirection(dir, true, false);
  if (scene.cameraControlMode == CameraControlMode::VIEW) scene.resetViewCamera();
}

void moveParty(ScriptRunner& r, const Command& c) {
  const Line l(c);
  MapScene* scene = r.owner;
  if (l.count() < 2 || !scene) return;
  Common::Catalog* catalog = r.catalog();
  const Common::Rom::Map* target = nullptr;
  int x = 0, z = 0;
  std::size_t next = 3;
  // A GUID first means map, x, z and then the direction at 3. Without it the variable numbers
  // start at operand 0, unlike in moveEvent, and the direction is at 2.
  if (attrIs(c, 0, Attr::ATTR_GUID)) {
    target = catalog ? catalog->getItemFromGuid<Common::Rom::Map>(l.Guid(0)) : nullptr;
    x = l.Int(1);
    z = l.Int(2);
  } else {
    x = r.variable(l.Int(0));
    z = r.variable(l.Int(1));
    next = 2;
    // No map named: the map that places the runner's event, when there is one.
    if (catalog && r.mapChr && r.mapChr->rom)
      target = Common::Util::searchEventContainsMap(*catalog, r.mapChr->rom->guId);
  }
  // A missing or zero operand gives -1, which faceHero ignores; a stored 3 turns the hero to 2.
  const int dir = l.count() > next ? l.Int(next) - 1 : -1;

  // A map change is reserved only outside battle and for a known map other than the current one.
  // In all other cases, an unknown map included, the hero is moved where it is.
  if (!scene->isBattle() && target && scene->map_ && target->guId != scene->map_->guId) {
    // Checked before anything is altered, because the next steps overwrite the slot and stop other
    // events.
    if (r.CheckScriptMutexLock(scene->excludedScript)) return;
    const ScriptRunner::RunnerPtr self = r.weak_from_this().lock();
    scene->excludedScript = self;
    // Every other runner goes on; this one waits in the slot until the new map is entered.
    scene->ExclusionAllEvents(self, true);
    scene->ReservationChangeMap(target->guId, x, z);
    // The owner is read again at each poll, and losing it ends the wait. The hero is also fetched
    // at the end, so the turn applies to the character on the new map.
    r.waiter = [&r, dir] {
      MapScene* s = r.owner;
      if (!s) return false;
      // The change frees the slot once the hero stands on the new map.
      if (s->isMapChangeReserved() || s->exclusiveRunner.get() == &r) return true;
      faceHero(*s, s->GetHero().get(), dir);
      return false;
    };
    return;
  }
  // The position log is emptied before the jump, so that places from before it are not kept.
  if (scene->mapEngine) scene->mapEngine->clearPosLogList();
  const MapScene::CharacterPtr hero = r.heroChr();
  if (!hero) return;
  hero->setPosition(static_cast<float>(x), static_cast<float>(z));
  faceHero(*scene, hero.get(), dir);
}

void walkSpeedOfHero(ScriptRunner& r, const Command& c) {
  const Line l(c);
  Common::GameData::SystemData* sys = r.systemData();
  if (l.count() != 1 || !sys) return;
  // Stored in the system data first, so the speed is kept even when there is no hero to apply it
  // to.
  sys->moveSpeed = l.Int(0);
  if (const MapScene::CharacterPtr hero = r.heroChr()) hero->ChangeSpeed(sys->moveSpeed);
}

void priority(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() != 1) return;
  // Zero makes the character solid; any other value lets others pass through it.
  if (MapCharacter* chr = r.selfChr()) chr->collidable = l.Int(0) == 0;
}

void graphic(ScriptRunner& r, const Command& c) {
  const Line l(c);
  MapCharacter* chr = r.selfChr();
  if (!chr || !r.owner) return;
  r.owner->ChangeGraphic(chr, l.Guid(0));
  // The motion is optional: with the graphic alone, no motion is started from here.
  if (l.count() >= 2) chr->playMotion(l.String(1), 0.2f, false, false);
}

void heroGraphic(ScriptRunner& r, const Command& c) {
  const Line l(c);
  MapScene* scene = r.owner;
  Common::Catalog* catalog = r.catalog();
  if (l.count() < 4 || !scene || !catalog) return;
  const auto* rom = catalog->getItemFromGuid<Common::Rom::Hero>(l.Guid(0));
  if (!rom) return;
  const Common::Guid model = l.Guid(2);
  // The party records the new graphic before any refresh, so the choice is already stored when the
  // characters are rebuilt.
  if (Common::GameData::Party* p = r.party()) p->AddChangedGraphic(rom->guId, l.Guid(1), model);
  if (BattleEventController* host = r.battleEvents()) {
    host->RefreshHeroMapChr(rom);
  } else {
    const MapScene::CharacterPtr& hero = scene->GetHero();
    // On the field the refresh is skipped when the hero already shows this model.
    if (hero && (!hero->getGraphic() || hero->getGraphic()->guId != model)) scene->RefreshHeroMapChr();
  }
  // Looked up after the refresh, so the motion goes to the character now on show. The last flag is
  // off unless a fifth operand is present and nonzero.
  if (MapCharacter* shown = scene->GetHeroForBattle(rom))
    shown->playMotion(l.String(3), 0.2f, true, l.count() >= 5 && l.Int(4) != 0);
  if (scene->menuWindow_) scene->menuWindow_->RefreshPartyChr();
}

// The field scene of the game, also while a battle event runs on the battle's host.
MapScene* fieldScene(ScriptRunner& r) { return r.battleEvents() ? MapScene::fromGame(r.game()) : r.owner; }

void followersShown(ScriptRunner& r, const Command& c) {
  const Line l(c);
  MapScene* scene = fieldScene(r);
  if (l.count() < 1 || !scene || !scene->mapEngine) return;
  scene->mapEngine->setFollowersVisible(l.Int(0) >= 1, true, false);
}

void followersOrder(ScriptRunner& r, const Command& c) {
  const Line l(c);
  MapScene* scene = fieldScene(r);
  if (l.count() < 1 || !scene || !scene->mapEngine) return;
  Field::MapEngine& engine = *scene->mapEngine;
  // The pushes must stand between the start and end calls. A count of zero or less still makes
  // both, with no follower pushed.
  engine.startFollowerSort();
  const std::int64_t count = l.Int(0);
  std::size_t i = 1;
  // Entries past the line's own attributes are not read: a damaged count cannot run on.
  for (std::int64_t n = 0; n < count && i < l.count(); ++n) {
    // Entries are pairs of kind and value: 1 is followed by a GUID, 0 by a number. Operands 2, 1,
    // G, 0, 3 push G at i = 1 and 3 at i = 3. An unknown kind skips one operand but still uses up
    // one of the count.
    const int kind = l.Int(i);
    if (kind == 1) {
      engine.pushFollower(l.Guid(i + 1));
      i += 2;
    } else if (kind == 0) {
      engine.pushFollower(l.Int(i + 1));
      i += 2;
    } else {
      i += 1;
    }
  }
  engine.endFollowerSort();
}

}  // namespace

void addPlaceCommands(CommandTable& t) {
  t.set(Kind::MOVE, moveEvent);
  t.set(Kind::PLMOVE, moveParty);
  t.set(Kind::PRIORITY, priority);
  t.set(Kind::GRAPHIC, graphic);
  t.set(Kind::PLGRAPHIC, heroGraphic);
  t.set(Kind::PLWALKSPEED, walkSpeedOfHero);
  t.set(Kind::SW_PLLOCK, [](ScriptRunner& r, const Command& c) {
    if (!r.owner) return;
    const Line l(c);
    // Zero unlocks; a missing or nonzero operand locks. Just the event's bit is touched, so locks
    // held for other reasons remain.
    if (l.count() >= 1 && l.Int(0) == 0)
      r.owner->playerLocked_ &= ~MapScene::PLAYER_LOCK_BY_EVENT;
    else
      r.owner->playerLocked_ |= MapScene::PLAYER_LOCK_BY_EVENT;
  });
  t.set(Kind::_UNLOCK, [](ScriptRunner& r, const Command&) {
    if (r.owner) r.owner->playerLocked_ &= ~MapScene::PLAYER_LOCK_BY_EVENT;
  });
  // Exactly 1 hides, and any other value shows.
  t.set(Kind::PLHIDE, [](ScriptRunner& r, const Command& c) { setHidden(r.heroChr().get(), Line(c).Int(0) == 1); });
  t.set(Kind::EVHIDE, [](ScriptRunner& r, const Command& c) { setHidden(r.selfChr(), Line(c).Int(0) == 1); });
  t.set(Kind::PLPRIORITY, [](ScriptRunner& r, const Command& c) {
    if (r.owner && r.owner->GetHero()) r.owner->GetHero()->collidable = Line(c).Int(0) == 0;
  });
  // The switch is inverted: zero allows dashing, anything else forbids it.
  t.set(Kind::SW_DASH, [](ScriptRunner& r, const Command& c) {
    if (Common::GameData::SystemData* sys = r.systemData()) sys->dashAvailable = Line(c).Int(0) == 0;
  });
  t.set(Kind::WALK_IN_ROWS, followersShown);
  t.set(Kind::WALK_IN_ROWS_ORDER, followersOrder);
}

}  // namespace Orvel::Script

/*
 * Carries out the script commands that start battles, act inside a battle event or switch the
 * battle cameras. A battle command reads its line, starts the battle through the scene's
 * battleSequenceManager and leaves a waiter in the runner, which holds the script for as long as
 * it returns true. The boss variant keeps its progress in a shared BossBattle record, because
 * loading a stage can put steps before and after the fight. Battle-event commands are passed to
 * the runner's BattleEventController instead. addBattleCommands ties the handlers to their command
 * kinds.
 */
#include "script/battle_commands.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "binding/scene_util.h"
#include "data/bgm.h"
#include "data/catalog.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "data/party.h"
#include "data/rom_monster.h"
#include "data/system_data.h"
#include "field/battle_sequence_manager.h"
#include "field/map_engine.h"
#include "field/map_scene.h"
#include "script/battle_event_controller.h"
#include "script/script_runner.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using Result = Field::BattleSequenceManager::BattleResultState;
using Common::Guid;
using Common::Rom::Map;

// Null covers a missing catalog, an empty GUID and a GUID that names no music; both battle
// commands then fall back to the map's battle music.
const Common::Rom::Bgm* bgmOf(const ScriptRunner& r, const Guid& guid) {
  Common::Catalog* catalog = r.catalog();
  return catalog && !guid.isEmpty() ? catalog->getItemFromGuid<Common::Rom::Bgm>(guid) : nullptr;
}

// The scene's battle setting, or the shared empty one before any map gave one.
const Map::BattleSetting& battleSettingOf(const Field::MapScene& scene) {
  return scene.battleSetting ? *scene.battleSetting : Map::BattleSetting::Empty();
}

// The end of a script battle: the map's music back and battle mode left (which applies the
// outcome). The player control may have left battle mode first; it is left only once.
void endBattle(Field::MapScene& scene) {
  if (!scene.isBattle()) return;
  if (scene.mapEngine) scene.mapEngine->ResumeMapBGM();
  scene.EndBattleMode(-1);
}

// A decided battle still counts as running while its effect plays, so the waiters do not leave
// battle mode in the middle of it.
bool battleRunning(const Field::BattleSequenceManager& battle) {
  return battle.BattleResult() == Result::NonFinish || battle.IsPlayingBattleEffect();
}

void battle(ScriptRunner& r, const Command& c) {
  Field::MapScene* scene = r.owner;
  if (!scene || scene->isBattle() || scene->isGameOver || !scene->battleSequenceManager) return;
  Common::GameData::Party* party = r.party();
  if (!party) return;
  const Line l(c);
  const auto n = static_cast<std::int64_t>(l.count());
  // Only the monster attributes the line holds.
  const std::int64_t k = std::clamp<std::int64_t>(l.Int(0), 0, std::max<std::int64_t>(0, n - 1));
  std::vector<Guid> monsters;
  for (std::int64_t i = 1; i <= k; ++i) monsters.push_back(l.Guid(static_cast<std::size_t>(i)));
  const auto at = [&](std::int64_t i) { return static_cast<std::size_t>(i); };
  // With attribute 0 at 2 and five attributes, 1 and 2 are monsters, 3 the escape flag and 4 the
  // music. The flag is inverted: 0 allows escape, while a line too short to hold it does not.
  const bool escape = n > k + 1 && l.Int(at(k + 1)) == 0;
  const Common::Rom::Bgm* music = n > k + 2 ? bgmOf(r, l.Guid(at(k + 2))) : nullptr;
  if (!music) music = scene->getMapBattleBgm();

  Field::BattleSequenceManager& driver = *scene->battleSequenceManager;
  if (scene->mapEngine) scene->mapEngine->RegisterBattleEvents();
  scene->StartBattleMode(r.shared_from_this());
  if (scene->mapEngine) scene->mapEngine->PlayBattleBGM(music, scene->getMapBattleBgs());
  // The fixed true is the game-over-on-loss argument that the boss battle reads from its line; the
  // empty braces give no layout.
  driver.BattleStart(*party, monsters, battleSettingOf(*scene), escape, true, {});

  // The flag is held by pointer because a lambda's own captures are const in its body; copies of
  // the waiter also share the one flag.
  auto lostForGood = std::make_shared<bool>(false);
  r.waiter = [scene, lostForGood] {
    if (*lostForGood) return true;
    Field::BattleSequenceManager* b = scene->battleSequenceManager.get();
    if (!b) return false;
    if (battleRunning(*b)) return true;
    // A lost game leaves the script waiting: the game-over sequence takes over.
    *lostForGood = b->BattleResult() == Result::Lose_GameOver;
    endBattle(*scene);
    return *lostForGood;
  };
}

// Where the boss battle stands: starting it, fighting, and (with scene preparation) the
// loaders of the battle stage and of the map's own background.
struct BossBattle {
  // A battle on the current stage goes from FIGHT straight to DONE. One with a prepared stage
  // passes through the steps in numeric order.
  enum Step { PREPARE = 0, LOADING = 1, START = 2, FIGHT = 3, RETURNING = 4, DONE = 5 };
  int step = FIGHT;
  std::vector<Guid> monsters;
  bool escape = false;
  bool gameoverOnLose = true;
  std::vector<xna::Point> layout;
  Map::BattleSetting setting;  // read by the battle while it runs
  bool prepared = false;       // the stage is loaded for this battle (scene preparation)
  bool lostForGood = false;
  Vantor::Coroutine loader;
};

// Runs either directly from the command or later from the waiter's START step, so what it needs
// must already be in s.
void startBossBattle(ScriptRunner& r, BossBattle& s) {
  Field::MapScene* scene = r.owner;
  Common::GameData::Party* party = r.party();
  SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, true);
  scene->StartBattleMode(r.shared_from_this());
  if (party)
    scene->battleSequenceManager->BattleStart(*party, s.monsters, s.setting, s.escape, s.gameoverOnLose, s.layout);
}

void bossBattle(ScriptRunner& r, const Command& c) {
  Field::MapScene* scene = r.owner;
  if (!scene) return;
  // excludedScript is the scene's script lock: this command checks it here, claims it just before
  // setting the waiter, and the waiter unlocks it when the script may go on.
  if (r.CheckScriptMutexLock(scene->excludedScript)) return;
  if (r.battleEvents() || scene->isBattle() || scene->isGameOver || scene->isMapChangeReserved() ||
      !scene->battleSequenceManager || !r.party())
    return;
  const Line l(c);
  const auto n = static_cast<std::int64_t>(l.count());
  const std::int64_t k = l.Int(0);
  if (k < 1) return;
  Common::Catalog* catalog = r.catalog();
  // The waiter shares this record, which keeps the setting alive for the running battle.
  auto s = std::make_shared<BossBattle>();
  const auto at = [](std::int64_t i) { return static_cast<std::size_t>(i); };
  for (std::int64_t i = 1; i <= std::min(k, n - 1); ++i) {
    const Guid g = l.Guid(at(i));
    // An unknown monster is dropped, but k keeps the written count, since the later attributes are
    // placed by it.
    if (catalog && catalog->getItemFromGuid<Common::Rom::Monster>(g)) s->monsters.push_back(g);
  }
  // Nothing in the scene has been touched yet, so a line without a known monster leaves no trace.
  if (s->monsters.empty()) return;

  if (scene->mapEngine) scene->mapEngine->RegisterBattleEvents();
  // With k = 2, attribute 3 is the loss flag, 4 the escape flag, 6 the music and 7 the background.
  // Both flags are inverted: 0 turns game over on loss, or escape, on.
  s->gameoverOnLose = l.Int(at(k + 1)) == 0;
  s->escape = l.Int(at(k + 2)) == 0;
  const Common::Rom::Bgm* music = bgmOf(r, l.Guid(at(k + 4)));
  if (!music) music = scene->getMapBattleBgm();
  const Map::BattleSetting& current = battleSettingOf(*scene);
  Guid bg;
  if (const Guid given = l.Guid(at(k + 5)); !given.isEmpty() && catalog) bg = Map::doConvertBattleBg(*catalog, given);
  // Reached with an empty bg when the line gave none, there was no catalog or the conversion
  // yielded none; the map's own battle background then serves.
  if (bg.isEmpty()) bg = current.battleBg;
  if (scene->mapEngine) scene->mapEngine->PlayBattleBGM(music, scene->getMapBattleBgs());

  int centerX = current.battleBgCenterX;
  int centerY = current.battleBgCenterY;
  const Common::Rom::GameSettings* gs = catalog ? catalog->getGameSettings() : nullptr;
  if (gs && gs->battleType == Common::Rom::GameSettings::BattleType::MODERN) {
    // Exactly two values after the background are a bare centre: with k = 2 that is ten
    // attributes, the centre in 8 and 9.
    if (n == k + 8) {
      centerX = l.Int(at(k + 6));
      centerY = l.Int(at(k + 7));
    } else {
      // Tagged entries: 1000 the centre, 1001 one place per monster attribute.
      for (std::int64_t i = k + 6; i < n;) {
        // With k = 2, the values 1000, 5, 7, 1001, 1, 2, 3, 4 set the centre to (5, 7) and the
        // layout to (1, 2) and (3, 4).
        const int tag = l.Int(at(i));
        if (tag == 1000) {
          centerX = l.Int(at(i + 1));
          centerY = l.Int(at(i + 2));
          i += 3;
        } else if (tag == 1001) {
          // A repeated layout entry replaces the earlier one instead of extending it.
          s->layout.clear();
          ++i;
          for (std::int64_t j = 0; j < k && i < n; ++j, i += 2) s->layout.push_back({l.Int(at(i)), l.Int(at(i + 1))});
        } else {
          // An unknown value is skipped singly, so reading resumes at the next one.
          ++i;
        }
      }
    }
  }
  s->setting.battleBg = bg;
  s->setting.battleBgCenterX = centerX;
  s->setting.battleBgCenterY = centerY;

  const bool changeBg = scene->battleSequenceManager->isWrongFromCurrentBg(bg);
  // Stage loading is needed just when map and battle scenes are divided and the wanted background
  // differs from the current one.
  s->prepared = Common::Rom::GameSettings::IsDivideMapScene && changeBg;
  // Without preparation the battle has already begun when the waiter first runs, hence the FIGHT
  // step below.
  if (!s->prepared) startBossBattle(r, *s);
  s->step = s->prepared ? BossBattle::PREPARE : BossBattle::FIGHT;

  r.hideDialogueCharacters();
  scene->excludedScript = r.shared_from_this();
  ScriptRunner* self = &r;  // the waiter lives in the runner
  r.waiter = [self, scene, s] {
    if (s->lostForGood) return true;
    Field::BattleSequenceManager* b = scene->battleSequenceManager.get();
    if (!b) return false;
    switch (s->step) {
      case BossBattle::PREPARE:
        s->loader = b->prepare(s->setting.battleBg);
        s->step = BossBattle::LOADING;
        return true;
      case BossBattle::LOADING:
        SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, true);
        // The loader advances one step per waiter call, spreading the load out. Its end moves the
        // state to START, which acts on the following call.
        if (!s->loader.done()) s->loader.step();
        if (s->loader.done()) s->step = BossBattle::START;
        return true;
      case BossBattle::START:
        startBossBattle(*self, *s);
        s->step = BossBattle::FIGHT;
        return true;
      case BossBattle::FIGHT: {
        if (battleRunning(*b)) return true;
        // Result and continuable are read before endBattle, because leaving battle mode applies
        // the outcome.
        const Result result = b->BattleResult();
        const bool continuable = b->isContinuable();
        s->lostForGood = result == Result::Lose_GameOver;
        if (s->prepared) {
          endBattle(*scene);
          if (continuable) self->BranchToElse();
          // The fight is over but the script stays held: the map's own background is loaded back
          // first, through RETURNING.
          s->loader = b->prepare();
          s->step = BossBattle::RETURNING;
          return true;
        }
        if (continuable) self->BranchToElse();
        endBattle(*scene);
        break;
      }
      case BossBattle::RETURNING:
        SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, true);
        if (!s->loader.done()) s->loader.step();
        if (!s->loader.done()) return true;
        break;
      default:
        break;
    }
    s->step = BossBattle::DONE;
    // After a final loss the wait never ends and the lock is kept, so the script does not run on
    // under the game-over sequence.
    if (s->lostForGood) return true;
    self->ScriptMutexUnlock(scene->excludedScript);
    return false;
  };
}

// The scene's own handle on a battle actor; an actor the scene does not list is held without
// ownership, as the battle host keeps its actors for as long as its events run.
std::shared_ptr<Field::MapCharacter> sharedActor(const ScriptRunner& r, Field::MapCharacter* actor) {
  if (!actor) return nullptr;
  if (r.owner) {
    if (r.owner->GetHero().get() == actor) return r.owner->GetHero();
    for (const auto& chr : r.owner->mapCharList)
      if (chr.get() == actor) return chr;
  }
  // The aliasing constructor with an empty owner gives a pointer that never deletes the actor and
  // does not keep it alive; it is valid only while the battle keeps the actor.
  return std::shared_ptr<Field::MapCharacter>(std::shared_ptr<void>(), actor);
}

// The battle-event commands hand their line to the battle's host; on the field they do nothing.
void battleEvent(ScriptRunner& r, const Command& c) {
  BattleEventController* host = r.battleEvents();
  if (!host) return;
  switch (c.type) {
    case Kind::BTL_SW_UI:
      // The attribute means hide: true passes false as the visibility.
      host->setBattleUiVisibility(!Line(c).Bool(0));
      break;
    case Kind::BTL_HEAL:
      host->healBattleCharacter(c, r.localGuid());
      break;
    case Kind::BTL_SELECTOR: {
      // If the line names no actor, followChr becomes null and the former target is dropped.
      r.followChr = sharedActor(r, host->getBattleActorMapChr(c));
      break;
    }
    case Kind::BTL_ACTION:
      host->setNextAction(c);
      break;
    case Kind::BTL_STATUS:
      host->setBattleStatus(c, false);
      break;
    case Kind::BTL_STOP:
      host->battleStop();
      break;
    case Kind::BTL_APPEAR: {
      std::shared_ptr<BattleEventController::MemberChangeData> change = host->addMonster(c);
      // Capturing change keeps the record alive until the host sets finished; without a record the
      // script goes on at once.
      if (change) r.waiter = [change] { return !change->finished; };
      break;
    }
    default:
      break;
  }
}

}  // namespace

void addBattleCommands(CommandTable& t) {
  t.set(Kind::BATTLE, battle);
  t.set(Kind::BOSSBATTLE, bossBattle);
  // These kinds share one handler that switches on the command type, so a kind added here also
  // needs a case there or it does nothing.
  for (Kind k : {Kind::BTL_SW_UI, Kind::BTL_HEAL, Kind::BTL_SELECTOR, Kind::BTL_ACTION, Kind::BTL_STATUS,
                 Kind::BTL_STOP, Kind::BTL_APPEAR})
    t.set(k, battleEvent);
  // The camera switches count on the field too; attributes past the situations are ignored.
  t.set(Kind::BTL_SW_CAMERA, [](ScriptRunner& r, const Command& c) {
    Common::GameData::SystemData* sys = r.systemData();
    if (!sys) return;
    const Line l(c);
    // Switches beyond the attributes given keep their present value.
    for (std::size_t i = 0; i < l.count() && i < sys->BattleCameraEnabled.size(); ++i)
      sys->BattleCameraEnabled[i] = l.Bool(i);
  });
}

}  // namespace Orvel::Script

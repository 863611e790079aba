// The map change of the field scene, its reservation, and the field state a save reads.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/app_entry.h"
#include "binding/scene_util.h"
#include "binding/vantor_entry.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/event.h"
#include "data/float_to_int.h"
#include "data/json_writer.h"
#include "data/start_settings.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"
#include "map/map_data.h"

namespace Orvel::Field {

using Common::Guid;

void MapScene::ChangeMap(const ChangeMapParams& params) { startRoutine(changeMapImpl(params)); }

void MapScene::startRoutine(Vantor::Coroutine routine) {
  if (routine.done()) return;
  if (makers_.startRoutine)
    makers_.startRoutine(std::move(routine));
  else
    Engine::AppEntry::startCoroutine(std::move(routine));
}

Vantor::Coroutine MapScene::loadMapData(Common::Rom::Map* map) {
  if (!mapDrawer) return {};
  return mapDrawer->setRomImpl(map, true);
}

void MapScene::removeMapCharacters() {
  std::vector<CharacterPtr> kept;
  for (const CharacterPtr& chr : mapCharList) {
    if (chr->isCommonEvent) {
      kept.push_back(chr);
      continue;
    }
    chr->Reset();
  }
  mapCharList = std::move(kept);
  if (hero_ && !hero_->isCommonEvent) hero_ = nullptr;
}

namespace {

// The 16 ms clock of a map change on the scene's tick source: the waiter says when the
// frame's work is spent, the re-entry action starts the next frame's.
class MapChangeClock {
 public:
  explicit MapChangeClock(const TickSource& ticks) : ticks_(ticks), start_(ticks.now()) {}
  bool waiter() const { return ticks_.now() - start_ > MapScene::MAP_CHANGE_BUDGET_TICKS; }
  void reenter() { start_ = ticks_.now(); }
  std::int64_t spent() const { return ticks_.now() - start_; }

 private:
  const TickSource& ticks_;
  std::int64_t start_;
};

}  // namespace

Vantor::Coroutine MapScene::changeMapImpl(ChangeMapParams p) {
  const std::shared_ptr<bool> alive = alive_;
  // Held here: the clock outlives a scene that goes while the change waits for a frame.
  const std::shared_ptr<TickSource> ticks = ticks_;
  MapChangeClock clock(*ticks);
  lastMapChange = {};
  // The frame's work ends: its length is kept for the benchmark.
  const auto endFrame = [&] {
    lastMapChange.longestFrameTicks = std::max(lastMapChange.longestFrameTicks, clock.spent());
    ++lastMapChange.frames;
  };

  // 1. Loading from here to the end; black unless a captured frame is shown.
  isLoading = true;
  if (!Engine::AppEntry::isFBCaptured()) Engine::AppEntry::blackout();
  SceneUtil::changeScene(SceneUtil::SceneType::MAP, true);

  // 2.
  reservedMap = Guid();
  IsMapChangedFrame = true;

  // 3. An existing hero keeps its facing across the change.
  const CameraControlMode oldMode = map_ ? map_->cameraMode : CameraControlMode::NORMAL;
  if (hero_) p.dir = hero_->getDirection();

  // 4. The map, or the catalog's first; a game without maps ends the change here.
  Common::Catalog* catalog = owner ? owner->catalog : nullptr;
  Common::Rom::Map* target = catalog ? catalog->getItemFromGuid<Common::Rom::Map>(p.guid) : nullptr;
  if (!target && catalog) {
    const std::vector<Common::Rom::Map*> maps = catalog->getFilteredItemList<Common::Rom::Map>(true);
    if (!maps.empty()) target = maps.front();
  }
  if (!target) {
    Common::ConsoleLog::writeLine("MapScene: the game has no map record; the field stays without a map");
    isLoading = false;
    Engine::AppEntry::reserveClearFB();
    co_return;
  }
  map_ = target;
  battleSetting = &map_->mapBattleSetting;
  mapFixCamera_ = map_->fixCamera;
  mapFixCameraMode_ = map_->fixCameraMode;
  if (p.playerLock) playerLocked_ |= PLAYER_LOCK_BY_EVENT;
  if (p.cameraLockByEvent) {
    mapFixCamera_ = p.cameraLock;
    mapFixCameraMode_ = p.cameraModeLock;
  }

  // 5. The live map, step by step within the budget.
  {
    Vantor::Coroutine inner = loadMapData(map_);
    if (!inner.done()) ++lastMapChange.mapAdvances;
    while (!inner.done()) {
      if (clock.waiter()) {
        endFrame();
        co_await Vantor::NextFrame{};
        if (!*alive) co_return;
        clock.reenter();
      }
      inner.step();
      ++lastMapChange.mapAdvances;
    }
  }

  // 6. The map's own characters go; the common events' stay.
  removeMapCharacters();

  // 7. Runners: the one in the exclusive slot survives (for a common event, the first
  // runner of the character it acts for); every other runner of a map character ends.
  RunnerPtr survivor = exclusiveRunner;
  if (survivor && survivor->mapChr && survivor->mapChr->isCommonEvent) {
    RunnerPtr acting;
    for (const RunnerPtr& r : runnerDic.getList())
      if (r->mapChr && r->mapChr == survivor->followChr) {
        acting = r;
        break;
      }
    survivor = acting;
  }
  {
    const std::vector<RunnerPtr> order = runnerDic.getList();
    for (const RunnerPtr& r : order) {
      if (r == survivor || (r->mapChr && r->mapChr->isCommonEvent)) continue;
      r->finalize();
      runnerDic.Remove(r->key);
    }
  }

  // 8. Mutexes and the exclusive slot free; no screen sprites.
  excludedScript = nullptr;
  cameraControlledScript = nullptr;
  if (survivor && survivor->script) survivor->removeTrigger = ScriptRunner::RemoveTrigger::ON_EXIT;
  ExclusionAllEvents(nullptr, false);
  spManager->Clear();

  // 9. The hero.
  if (p.createHero && mapEngine) {
    mapEngine->clearPosLogList();
    mapEngine->CreateHeroChr(static_cast<float>(p.x), static_cast<float>(p.y), mapDrawer.get(), 0);
    if (hero_) {
      if (p.dir >= 0) hero_->setDirection(p.dir, true, false);
      hero_->mapHeroSymbol = true;
      if (p.height >= 0) hero_->y = p.height;
      hero_->Update(mapDrawer.get(), yangle, false);
    }
  }

  // 10. The map's events, one a step, within the budget.
  if (mapEngine) {
    Vantor::Coroutine inner = mapEngine->LoadMapCharacter();
    if (!inner.done()) ++lastMapChange.characterAdvances;
    while (!inner.done()) {
      if (clock.waiter()) {
        endFrame();
        co_await Vantor::NextFrame{};
        if (!*alive) co_return;
        clock.reenter();
      }
      inner.step();
      ++lastMapChange.characterAdvances;
    }
  }

  // 11. The saved states of the map's events.
  if (p.eventStates) loadEventState(*p.eventStates);

  // 12. The saved music, else the map's.
  applyMapChangeMusic(p);

  // 13. The camera: the map's mode and its third-person (or first-person) values.
  if (map_->cameraMode != oldMode || mapFixCamera_) changeCameraMode(map_->cameraMode);
  useLookAtTargetPos = false;
  if (hero_) {
    if (cameraControlMode == CameraControlMode::VIEW) {
      hero_->hide |= MapCharacter::BY_CAMERA;
      if (map_->cameraMode == CameraControlMode::VIEW && map_->fpCamera) {
        fovy = map_->fpCamera->fov;
        eyeHeight = map_->fpCamera->eyeHeight;
      }
    } else if (cameraControlMode == CameraControlMode::NORMAL) {
      hero_->hide &= ~MapCharacter::BY_CAMERA;
      if (map_->cameraMode == CameraControlMode::NORMAL && map_->tpCamera) {
        xangle = map_->tpCamera->xAngle;
        yangle = map_->tpCamera->yAngle;
        fovy = map_->tpCamera->fov;
        dist = map_->tpCamera->distance;
      }
    }
  }
  if (p.camera) loadCameraSettings(*p.camera);
  SyncCamera();

  // 14. The saved screen sprites.
  if (p.spriteStates) spManager->load(*p.spriteStates);

  // 15. The battle stage of the new map, one step a frame.
  if (battleSequenceManager) {
    Vantor::Coroutine prepare = battleSequenceManager->prepare();
    while (!prepare.done()) {
      endFrame();
      co_await Vantor::NextFrame{};
      if (!*alive) co_return;
      clock.reenter();
      prepare.step();
    }
  }

  // 16. The first script pass, with the long line budget.
  ScriptRunner::sTimeoutTick = ScriptRunner::INITIAL_TIMEOUT;
  ProcScript(true);
  ScriptRunner::sTimeoutTick = ScriptRunner::DEFAULT_TIMEOUT;

  // 17.
  if (mapEngine) mapEngine->checkAllEvent();

  // 18.
  isLoading = false;
  Engine::AppEntry::reserveClearFB();
  endFrame();
}

void MapScene::ChangeMapTiny(const ChangeMapParams& params) {
  SceneUtil::changeScene(SceneUtil::SceneType::MAP, true);
  Common::Catalog* catalog = owner ? owner->catalog : nullptr;
  map_ = catalog ? catalog->getItemFromGuid<Common::Rom::Map>(params.guid) : nullptr;
  battleSetting = map_ ? &map_->mapBattleSetting : nullptr;
  if (!battleSequenceManager) return;
  Vantor::Coroutine prepare = battleSequenceManager->prepare();
  while (prepare.step()) {
  }
}

void MapScene::updateMapGeometry() {
  if (mapDrawer) mapDrawer->Update(Engine::GameMain::getElapsedTime());
}

void MapScene::ReservationChangeMap(const Guid& guid, int x, int y) {
  reservedMap = guid;
  reservedX = x;
  reservedY = y;
  IsMapChangedFrame = true;
}

// ---- what a save reads ----

std::optional<Engine::MapScene::HeroPosition> MapScene::hero() const {
  if (!hero_) return std::nullopt;
  return HeroPosition{hero_->x, hero_->y, hero_->z, hero_->getDirection()};
}

std::vector<Common::GameData::Event> MapScene::saveEventState() const {
  std::vector<Common::GameData::Event> out;
  for (const CharacterPtr& chr : mapCharList) {
    if (!chr->rom) continue;
    Common::GameData::Event& e = out.emplace_back();
    e.guId = chr->rom->guId;
    e.x = chr->x;
    e.y = chr->y;
    e.z = chr->z;
    e.dir = chr->getDirection();
    e.graphic = chr->character ? chr->character->guId : Guid();
    e.motion = chr->currentMotion;
    RunnerPtr runner = GetScriptRunner(chr.get());
    e.scriptRunning = runner && runner->Trigger() == Common::Rom::Script::Trigger::PARALLEL;
    if (e.scriptRunning) runner->save(e);
  }
  return out;
}

std::unique_ptr<Common::CameraSettings> MapScene::saveCameraSettings() const {
  auto c = std::make_unique<Common::CameraSettings>();
  c->cameraControlMode = static_cast<Common::CameraSettings::CameraControlMode>(cameraControlMode);
  c->xangle = xangle;
  c->yangle = yangle;
  c->fovy = fovy;
  c->dist = dist;
  c->eyeHeight = eyeHeight;
  c->lookAtTarget = {lookAtTarget.x, lookAtTarget.y, lookAtTarget.z};
  c->useLookAtTargetPos = useLookAtTargetPos;
  return c;
}

void MapScene::loadCameraSettings(const Common::CameraSettings& camera) {
  cameraControlMode = static_cast<CameraControlMode>(camera.cameraControlMode);
  changeCameraMode(cameraControlMode);
  xangle = camera.xangle;
  yangle = camera.yangle;
  fovy = camera.fovy;
  dist = camera.dist;
  eyeHeight = camera.eyeHeight;
  lookAtTarget = {camera.lookAtTarget.x, camera.lookAtTarget.y, camera.lookAtTarget.z};
  useLookAtTargetPos = camera.useLookAtTargetPos;
}

std::vector<Common::GameData::Sprite> MapScene::saveSpriteState() const { return spManager->save(); }

// ---- the state report ----

namespace {

// The graphic resource a character shows and the motion shown.
void writeCharacterGraphic(Common::JsonWriter& json, const MapCharacter& chr) {
  json.key("graphic");
  if (chr.getGraphic())
    json.string(chr.getGraphic()->guId.ToString());
  else
    json.null();
  json.key("motion");
  json.string(chr.nowMotion);
}

// A character's height, hide causes, speed and whether it is still walking.
void writeMovementState(Common::JsonWriter& json, const MapCharacter& chr) {
  json.key("height");
  json.number(chr.y);
  json.key("hide");
  json.integer(chr.hide);
  json.key("speed");
  json.number(chr.mMoveStep);
  json.key("moving");
  json.boolean(chr.IsMoving());
}

}  // namespace

void MapScene::writeState(Common::JsonWriter& json) const {
  if (!owner || owner->nowScene != Scenes::MAP || owner->mapScene.get() != this) return;
  writeFieldState(json);
}

void MapScene::writeFieldState(Common::JsonWriter& json) const {
  json.key("field");
  json.beginObject();
  json.key("map");
  if (map_)
    json.string(map_->guId.ToString());
  else
    json.null();
  json.key("loading");
  json.boolean(isLoading);
  json.key("hero");
  if (hero_) {
    json.beginObject();
    json.key("x");
    json.integer(Common::truncateToInt32(hero_->x));
    json.key("y");
    json.integer(Common::truncateToInt32(hero_->z));
    json.key("dir");
    json.integer(hero_->getDirection());
    json.key("pos");
    json.beginArray();
    json.number(hero_->x);
    json.number(hero_->y);
    json.number(hero_->z);
    json.endArray();
    writeCharacterGraphic(json, *hero_);
    writeMovementState(json, *hero_);
    json.endObject();
  } else {
    json.null();
  }
  json.key("events");
  json.beginArray();
  for (const CharacterPtr& chr : mapCharList) {
    if (!chr->rom) continue;
    json.beginObject();
    json.key("guid");
    json.string(chr->rom->guId.ToString());
    json.key("name");
    json.string(chr->rom->name);
    json.key("x");
    json.integer(Common::truncateToInt32(chr->x));
    json.key("y");
    json.integer(Common::truncateToInt32(chr->z));
    json.key("dir");
    json.integer(chr->getDirection());
    json.key("page");
    json.integer(chr->currentPage);
    json.key("common");
    json.boolean(chr->isCommonEvent);
    json.key("collidable");
    json.boolean(chr->collidable);
    json.key("expand");
    json.boolean(chr->expand);
    writeCharacterGraphic(json, *chr);
    writeMovementState(json, *chr);
    json.endObject();
  }
  json.endArray();
  json.key("lock");
  json.integer(playerLocked_);
  writeCameraState(json);
  json.key("exclusive");
  if (!exclusiveRunner)
    json.null();
  else if (exclusiveRunner == dummyRunner || !exclusiveRunner->script)
    json.string("placeholder");
  else
    json.string(exclusiveRunner->key.ToString());
  json.key("exclusiveInverse");
  json.boolean(exclusiveInverse);
  writeBattleState(json);
  // The screen shake's offset and the effects the last frame drew.
  json.key("shake");
  json.beginArray();
  json.number(mShakeVal.x);
  json.number(mShakeVal.y);
  json.endArray();
  json.key("effects");
  json.beginArray();
  for (const DrawnEffect& e : drawnEffects) {
    json.beginObject();
    json.key("effect");
    json.string(e.effect.ToString());
    json.key("x");
    json.integer(e.x);
    json.key("y");
    json.integer(e.y);
    json.endObject();
  }
  json.endArray();
  json.endObject();

  // Every registered runner, in run order.
  json.key("scripts");
  json.beginArray();
  for (const RunnerPtr& runner : runnerDic.getList()) runner->writeState(json);
  json.endArray();

  // The screen sprites of every non-empty slot.
  json.key("sprites");
  spManager->writeState(json);
}

}  // namespace Orvel::Field

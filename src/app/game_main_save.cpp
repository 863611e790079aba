// Save, load and reset of GameMain: the play moves between the live field and the play data.
#include <cmath>
#include <limits>

#include "app/game_main.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_manager.h"
#include "data/json_writer.h"
#include "binding/sound.h"
#include "data/map.h"
#include "data/resource_item.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "services/audio.h"

namespace Orvel::Engine {

namespace {

// Truncated toward zero; held at the int range (a position that is not a number gives 0).
std::int32_t truncated(float v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<float>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (v >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

// The playing sound into its saved form; with nothing playing only the GUID is cleared.
void saveSound(const AudioCore::SoundRef& playing, float master, Common::BgmPlaySettings& out) {
  out.currentBgm = Common::Guid();
  if (!playing) return;
  if (playing->rom) out.currentBgm = playing->rom->guId;
  if (!playing->sound) return;
  out.pan = playing->sound->getPan();
  // Kept as it was while the channel's master is 0: the sound's own level cannot be told then.
  if (master > 0) out.volume = playing->sound->getVolume() / master;
  out.tempo = playing->sound->getTempo();
}

// One channel of the state report's "audio": what a save would keep, null when silent.
void writeSound(Common::JsonWriter& json, const char* name, const AudioCore::SoundRef& playing, float master) {
  json.key(name);
  if (!playing) {
    json.null();
    return;
  }
  Common::BgmPlaySettings kept;
  saveSound(playing, master, kept);
  json.beginObject();
  json.key("guid");
  json.string(kept.currentBgm.ToString());
  json.key("volume");
  json.number(kept.volume);
  json.key("tempo");
  json.number(kept.tempo);
  json.endObject();
}

}  // namespace

void writeAudioState(Common::JsonWriter& json, const std::vector<std::string>& tasks) {
  json.key("audio");
  json.beginObject();
  writeSound(json, "bgm", Audio::GetNowBgm(false), Audio::getMasterBgmVolume());
  writeSound(json, "bgs", Audio::GetNowBgs(), Audio::getMasterSeVolume());
  json.key("tasks");
  json.beginArray();
  for (const std::string& name : tasks) json.string(name);
  json.endArray();
  json.endObject();
}

bool GameMain::DoSave(int index) {
  const Common::Rom::Map* map = mapScene ? mapScene->map() : nullptr;
  const std::optional<MapScene::HeroPosition> hero = mapScene ? mapScene->hero() : std::nullopt;
  if (!data || !data->start || !map || !hero) {
    Common::ConsoleLog::writeLine("GameMain: slot " + std::to_string(index) +
                                  " is not saved: the field has no map and hero yet");
    return false;
  }
  Common::StartSettings& start = *data->start;
  start.map = map->guId;
  start.x = truncated(hero->x);
  start.y = truncated(hero->z);
  start.dir = hero->mDirection;
  start.events = mapScene->saveEventState();
  start.height = hero->y;
  start.camera = mapScene->saveCameraSettings();
  start.sprites = mapScene->saveSpriteState();
  start.plLock = mapScene->isPlayerLockedByEvent();
  start.camLockedByEvent = mapScene->mapFixCamera() != map->fixCamera ||
                           mapScene->mapFixCameraMode() != map->fixCameraMode;
  start.camLock = mapScene->mapFixCamera();
  start.camModeLock = mapScene->mapFixCameraMode();
  saveSound(Audio::GetNowBgm(false), Audio::getMasterBgmVolume(), start.currentBgm);
  saveSound(Audio::GetNowBgs(), Audio::getMasterSeVolume(), start.currentBgs);
  return Common::GameDataManager::Save(*data, index);
}

bool GameMain::DoLoad(int index) {
  if (!catalog) return false;
  std::unique_ptr<Common::GameDataManager> loaded = Common::GameDataManager::Load(*catalog, index);
  if (!loaded) return false;
  data = std::move(loaded);
  Audio::setMasterVolume(static_cast<float>(data->system->bgmVolume) / 100.0f,
                         static_cast<float>(data->system->seVolume) / 100.0f);
  DoReset(false, true);
  return true;
}

void GameMain::DoReset(bool dataReset, bool loadMap) {
  if (dataReset && data && catalog) data->inititalize(*catalog);
  // Play switches the camera mode of the shared map records; a reset puts every one back,
  // also of maps never visited.
  if (catalog)
    for (Common::Rom::Map* map : catalog->getFilteredItemList<Common::Rom::Map>(true))
      map->cameraMode = map->origCameraMode;
  if (!data || !data->start) {
    nowScene = Scenes::NONE;
    return;
  }
  if (mapScene) {
    mapScene->Reset();
    mapScene->DestroyMap();
  }
  mapScene = makers_.map ? makers_.map(*this) : nullptr;
  if (loadMap && mapScene) {
    const Common::StartSettings& start = *data->start;
    MapScene::ChangeMapParams params = MapScene::defaultParams;
    params.guid = start.map;
    params.x = start.x;
    params.y = start.y;
    params.createHero = true;
    params.eventStates = start.events;
    params.height = start.heightAvailable ? start.height : -1;
    params.camera = start.camera ? std::make_shared<const Common::CameraSettings>(*start.camera) : nullptr;
    params.spriteStates = start.sprites;
    params.dir = start.dir;
    params.playerLock = start.plLock;
    params.cameraLockByEvent = start.camLockedByEvent;
    params.cameraLock = start.camLock;
    params.cameraModeLock = start.camModeLock;
    params.bgmStatus = start.currentBgm;
    params.bgsStatus = start.currentBgs;
    mapScene->ChangeMap(params);
  }
  if (!titleScene && makers_.title && catalog) titleScene = makers_.title(*this, *catalog);
  if (!battleTestScene && makers_.battleTest) battleTestScene = makers_.battleTest(*this);
}

}  // namespace Orvel::Engine

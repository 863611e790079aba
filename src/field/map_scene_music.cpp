// The field's music: the map's own rule, and the saved music a load brings back.
#include "app/game_main.h"
#include "data/bgm.h"
#include "data/catalog.h"
#include "data/start_settings.h"
#include "field/map_scene.h"
#include "services/audio.h"

namespace Orvel::Field {

using Common::Guid;

namespace {

bool isKeepMarker(const Guid& guid) { return guid == Common::BgmPlaySettings::notChangeGuid(); }

template <class T>
const T* soundRecord(const Engine::GameMain* owner, const Guid& guid) {
  const Common::Catalog* catalog = owner ? owner->catalog : nullptr;
  return catalog ? dynamic_cast<const T*>(catalog->getItemFromGuid(guid)) : nullptr;
}

// A GUID that names no record of the channel's kind stops the channel.
void playOrStopBgm(const Engine::GameMain* owner, const Guid& guid, float volume, float tempo) {
  if (const auto* bgm = soundRecord<Common::Rom::Bgm>(owner, guid))
    Engine::Audio::PlayBgm(bgm, volume, tempo);
  else
    Engine::Audio::StopBgm();
}

void playOrStopBgs(const Engine::GameMain* owner, const Guid& guid, float volume, float tempo) {
  if (const auto* bgs = soundRecord<Common::Rom::Bgs>(owner, guid))
    Engine::Audio::PlayBgs(bgs, volume, tempo);
  else
    Engine::Audio::StopBgs();
}

}  // namespace

void MapScene::playMapBgm() {
  // A jingle's restorer would bring the old map's music back over the new one.
  if (owner) owner->clearTask("Fanfare");
  if (!map_) return;
  if (!isKeepMarker(map_->mapBgm)) playOrStopBgm(owner, map_->mapBgm, 1, 1);
  if (!isKeepMarker(map_->mapBgs)) playOrStopBgs(owner, map_->mapBgs, 1, 1);
}

void MapScene::applyMapChangeMusic(const ChangeMapParams& p) {
  if (isKeepMarker(p.bgmStatus.currentBgm)) {
    playMapBgm();
    return;
  }
  playOrStopBgm(owner, p.bgmStatus.currentBgm, p.bgmStatus.volume, p.bgmStatus.tempo);
  // A save without a background-sound status leaves that channel as it is rather than
  // stopping it.
  if (!isKeepMarker(p.bgsStatus.currentBgm))
    playOrStopBgs(owner, p.bgsStatus.currentBgm, p.bgsStatus.volume, p.bgsStatus.tempo);
}

}  // namespace Orvel::Field

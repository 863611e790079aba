#include "script/sound_commands.h"

#include <memory>

#include "app/game_main.h"
#include "data/bgm.h"
#include "data/catalog.h"
#include "data/map.h"
#include "field/map_scene.h"
#include "script/script_runner.h"
#include "services/audio.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using Engine::Audio;

template <class T>
const T* record(const ScriptRunner& r, const Common::Guid& guid) {
  Common::Catalog* catalog = r.catalog();
  return catalog && !guid.isEmpty() ? catalog->getItemFromGuid<T>(guid) : nullptr;
}

// Percentages of the line; 1.0 each when the line does not give them.
float volumeOf(const Line& l) { return l.count() > 1 ? static_cast<float>(l.Int(1)) / 100.0f : 1.0f; }
float tempoOf(const Line& l) { return l.count() > 2 ? static_cast<float>(l.Int(2)) / 100.0f : 1.0f; }

// The map whose own music a line asks for: the runner's scene's, else (a battle event's bare
// host has none) the field's.
const Common::Rom::Map* currentMap(const ScriptRunner& r) {
  if (r.owner && r.owner->map()) return r.owner->map();
  const Field::MapScene* field = Field::MapScene::fromGame(r.game());
  return field ? field->map() : nullptr;
}

// The line's record, or with attribute 3 at least 1 the one the current map names.
template <class T>
const T* musicOf(const ScriptRunner& r, const Line& l, Common::Guid Common::Rom::Map::*ofMap) {
  if (l.count() >= 4 && l.Int(3) >= 1) {
    const Common::Rom::Map* map = currentMap(r);
    return map ? record<T>(r, map->*ofMap) : nullptr;
  }
  return record<T>(r, l.Guid(0));
}

void playBgm(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() < 1) return;
  // A jingle started earlier must not bring the old music back over this one.
  if (Engine::GameMain* g = r.game()) g->clearTask("Fanfare");
  if (const auto* bgm = musicOf<Common::Rom::Bgm>(r, l, &Common::Rom::Map::mapBgm))
    Audio::PlayBgm(bgm, volumeOf(l), tempoOf(l));
  else
    Audio::StopBgm();
}

void playBgs(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() < 1) return;
  if (const auto* bgs = musicOf<Common::Rom::Bgs>(r, l, &Common::Rom::Map::mapBgs))
    Audio::PlayBgs(bgs, volumeOf(l), tempoOf(l));
  else
    Audio::StopBgs();
}

void playSe(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() < 1) return;
  r.unloadSound();
  if (!l.Guid(0).isEmpty()) {
    r.loadedSeId = Audio::LoadSound(record<Common::Rom::Se>(r, l.Guid(0)));
    Audio::PlaySound(r.loadedSeId, 0, volumeOf(l), tempoOf(l));
  }
  // Loading a sound is not the script's own time.
  r.restartStepBudget();
}

void stopSe(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() < 1) return;
  r.unloadSound();
  if (l.Guid(0).isEmpty()) {
    Audio::StopAllSound();
    return;
  }
  const auto* se = record<Common::Rom::Se>(r, l.Guid(0));
  if (!se || !Audio::IsSePlaying(se)) return;
  // A reference of the runner's own (the same shared id): the release that follows must
  // not take away the one held by whoever started the sound.
  r.loadedSeId = Audio::LoadSound(se);
  Audio::PlaySound(r.loadedSeId, 0, 0, 1);
}

void playJingle(ScriptRunner& r, const Command& c) {
  const Line l(c);
  const auto* jingle = record<Common::Rom::Bgm>(r, l.Guid(0));
  if (!jingle) return;
  const Engine::AudioCore::SoundRef now = Audio::GetNowBgm(false);
  if (now && now->rom == jingle) {
    Audio::PlayBgm(jingle, volumeOf(l), tempoOf(l));
    return;
  }
  Engine::AudioCore::SoundRef kept = Audio::GetNowBgm(true);
  Audio::PlayBgm(jingle, volumeOf(l), tempoOf(l));
  auto restore = [jingle, kept]() mutable {
    const Engine::AudioCore::SoundRef playing = Audio::GetNowBgm(false);
    // Other music took the channel (another script's PLAYBGM): it stays, and the kept music
    // is let go rather than brought back over it later.
    if (playing && playing->rom != jingle) {
      kept.reset();
      return false;
    }
    if (Audio::IsBgmPlaying()) return true;
    Audio::SwapBgm(kept);
    kept.reset();
    return false;
  };
  if (l.count() >= 4 && l.Int(3) != 0)
    r.waiter = restore;
  else if (Engine::GameMain* g = r.game())
    g->pushTask("Fanfare", restore);
}

}  // namespace

void ScriptRunner::unloadSound() {
  if (loadedSeId == -1) return;
  const int id = loadedSeId;
  loadedSeId = -1;
  Engine::GameMain* g = game();
  if (!g) {
    Audio::UnloadSound(id);
    return;
  }
  g->pushTask([id] {
    if (Audio::IsSePlaying(id)) return true;
    Audio::UnloadSound(id);
    return false;
  });
}

void addSoundCommands(CommandTable& t) {
  t.set(Kind::PLAYBGM, playBgm);
  t.set(Kind::PLAYBGS, playBgs);
  t.set(Kind::PLAYSE, playSe);
  t.set(Kind::STOPSE, stopSe);
  t.set(Kind::PLAYJINGLE, playJingle);
}

}  // namespace Orvel::Script

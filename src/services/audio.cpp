/*
 * Plays sound effects, background music and background sound through VantorAudio. AudioCore keeps
 * loaded effects in a dictionary by id with reference counts, and one channel each for music and
 * background sound. Effects must be loaded before PlaySound can use their id, while the two
 * channels load a record when it is played. Channel entries are shared pointers, which lets
 * GetNowBgm detach a paused piece and SwapBgm bring it back later. Audio is the static front: it
 * forwards to a single AudioCore and does nothing, or answers with an empty value, while there is
 * none.
 */
#include "services/audio.h"

#include "binding/sound.h"
#include "data/bgm.h"
#include "data/util_files.h"

namespace Orvel::Engine {

using Common::Rom::Bgm;
using Common::Rom::Bgs;
using Common::Rom::ResourceItem;
using Common::Rom::Se;

namespace {

// The one-pass form: a looping sound counts as playing only until its first loop begins.
bool playsOnePass(VantorAudio::Sound* sound) { return sound && sound->isPlaying(true); }

// A null record maps to the default Guid, so callers can compare without testing for null.
Common::Guid guidOf(const ResourceItem* rom) { return rom ? rom->guId : Common::Guid(); }

}  // namespace

// ---------------------------------------------------------------- SoundDef

AudioCore::SoundDef::~SoundDef() { releaseSound(); }

// Has an effect only once the sound is loaded, which is why loadSoundImpl calls it last.
void AudioCore::SoundDef::applyLoopInfo() {
  if (sound) sound->setLoopInfo(loopStart, loopEnd);
}

// Clearing the pointer makes a second call harmless: the destructor calls this again after an
// explicit release, and the sound must not be released twice.
void AudioCore::SoundDef::releaseSound() {
  if (!sound) return;
  sound->stop();
  sound->Release();
  sound = nullptr;
}

// ---------------------------------------------------------------- AudioCore

AudioCore::~AudioCore() = default;

// The entry has no sound yet; loadSoundImpl fills it in, and the sound stays null if the load
// fails.
AudioCore::SoundRef AudioCore::newEntry(const ResourceItem* rom) {
  // Effects, music and background sound share one counter; ids are never reused.
  return std::make_shared<SoundDef>(mSoundCount++, rom);
}

// Compares Guids and not addresses, so two record objects with the same Guid share one loaded
// effect. The search is linear over the dictionary.
AudioCore::SoundDef* AudioCore::SearchSound(const ResourceItem* rom) const {
  const Common::Guid wanted = guidOf(rom);
  for (const auto& [id, def] : mSoundDictionary)
    if (guidOf(def->rom) == wanted) return def.get();
  return nullptr;
}

// The asset's extras must hold exactly two numbers, the start and then the end. Otherwise the
// answer is false and both outputs are 0.
bool AudioCore::getLoopPoint(const std::string& path, int& loopStart, int& loopEnd) {
  loopStart = loopEnd = 0;
  const std::vector<int32_t>* extras = Common::Util::file.getExtras(path);
  if (!extras || extras->size() != 2) return false;
  loopStart = (*extras)[0];
  loopEnd = (*extras)[1];
  return true;
}

void AudioCore::loadSoundImpl(SoundDef& def) {
  def.sound = def.rom ? VantorAudio::Sound::load(def.rom->path) : nullptr;
  if (!def.sound) return;
  const auto* bgm = dynamic_cast<const Bgm*>(def.rom);
  // Background sound always gets loop points, music only when its record asks for looping, and
  // effects get none. When the asset lists no points, -1 is passed for both.
  if (dynamic_cast<const Bgs*>(def.rom) || (bgm && bgm->isLoop)) {
    int start = 0, end = 0;
    if (getLoopPoint(def.rom->path, start, end))
      def.setLoopInfo(start, end);
    else
      def.setLoopInfo(-1, -1);
    def.applyLoopInfo();
  }
}

// Loading a record that is already loaded returns the same id and raises its count, so each such
// load needs its own unload before the sound goes away. A null record gives -1.
int AudioCore::LoadSound(const Se* rom) {
  if (!rom) return -1;
  if (SoundDef* found = SearchSound(rom)) {
    ++found->refCount;
    return found->id;
  }
  SoundRef def = newEntry(rom);
  loadSoundImpl(*def);
  // A failed load still hands out its id, which then names nothing.
  if (def->sound) mSoundDictionary.emplace(def->id, def);
  return def->id;
}

// Only the call that brings the count to 0 frees the sound. Erasing may drop the last reference to
// the entry, so def must not be used afterwards.
void AudioCore::Unload(SoundDef& def) {
  if (--def.refCount > 0) return;
  def.releaseSound();
  mSoundDictionary.erase(def.id);
}

void AudioCore::UnloadSound(const Se* rom) {
  if (SoundDef* def = rom ? SearchSound(rom) : nullptr) Unload(*def);
}

void AudioCore::UnloadSound(int id) {
  if (auto it = mSoundDictionary.find(id); it != mSoundDictionary.end()) Unload(*it->second);
}

// An id that names nothing, such as one from a failed load, is ignored without a sign to the
// caller.
void AudioCore::PlaySound(int id, float pan, float volume, float tempo) {
  auto it = mSoundDictionary.find(id);
  if (it == mSoundDictionary.end() || !it->second->sound) return;
  VantorAudio::Sound& s = *it->second->sound;
  // The master level scales the volume of the call: 0.5 and 0.8 play at 0.4.
  s.setVolume(masterSeVolume * volume);
  s.setPan(pan);
  s.setTempo(tempo);
  // One voice per effect: a play while it still sounds starts it again.
  s.play(false);
}

void AudioCore::StopSound(int loadedSeId) {
  auto it = mSoundDictionary.find(loadedSeId);
  if (it != mSoundDictionary.end() && playsOnePass(it->second->sound)) it->second->sound->stop();
}

// Walks the effect dictionary, so music and background sound play on. Stopped effects stay loaded
// and their ids remain valid.
void AudioCore::StopAllSound() {
  for (const auto& [id, def] : mSoundDictionary)
    if (dynamic_cast<const Se*>(def->rom) && playsOnePass(def->sound)) def->sound->stop();
}

bool AudioCore::IsSePlaying(int seId) const {
  auto it = mSoundDictionary.find(seId);
  return it != mSoundDictionary.end() && playsOnePass(it->second->sound);
}

bool AudioCore::IsSePlaying(const Se* rom) const {
  SoundDef* def = rom ? SearchSound(rom) : nullptr;
  return def && playsOnePass(def->sound);
}

// A pure lookup: the reference count is untouched, and -1 means the effect is not loaded.
int AudioCore::GetSeId(const Se* rom) const {
  SoundDef* def = rom ? SearchSound(rom) : nullptr;
  return def ? def->id : -1;
}

void AudioCore::PlayBgm(const Bgm* rom, float volume, float tempo) {
  // The very record that plays: only its volume and tempo change.
  if (mBgmSound && mBgmSound->rom == rom && mBgmSound->sound) {
    mBgmSound->sound->setVolume(masterBgmVolume * volume);
    mBgmSound->sound->setTempo(tempo);
    return;
  }
  // The old piece is stopped and released before the new one loads, so the channel never sounds
  // two at once.
  DestroyBgm();
  mBgmSound = newEntry(rom);
  loadSoundImpl(*mBgmSound);
  // A failed load leaves the soundless entry on the channel.
  if (!mBgmSound->sound) return;
  mBgmSound->sound->setVolume(masterBgmVolume * volume);
  mBgmSound->sound->setTempo(tempo);
  mBgmSound->sound->play(rom && rom->isLoop);
}

// An entry whose load failed also counts as the current record here, so the same record is not
// loaded again. PlayBgm checks for the sound as well and does try again.
void AudioCore::PlayBgs(const Bgs* rom, float volume, float tempo) {
  // The very record that plays: nothing changes, not even the volume.
  if (mBgsSound && mBgsSound->rom == rom) return;
  DestroyBgs();
  mBgsSound = newEntry(rom);
  loadSoundImpl(*mBgsSound);
  if (!mBgsSound->sound) return;
  // Background sound follows the effects' master level, not the music's.
  mBgsSound->sound->setVolume(masterSeVolume * volume);
  mBgsSound->sound->setTempo(tempo);
  mBgsSound->sound->play(true);
}

void AudioCore::DestroyBgm() {
  // An entry without a sound stays until the next PlayBgm replaces it.
  if (!mBgmSound || !mBgmSound->sound) return;
  // This empties the entry itself, so whoever still holds a SoundRef to it finds a null sound
  // afterwards.
  mBgmSound->releaseSound();
  mBgmSound.reset();
}

void AudioCore::DestroyBgs() {
  if (!mBgsSound || !mBgsSound->sound) return;
  mBgsSound->releaseSound();
  mBgsSound.reset();
}

// With doClear the caller receives the detached entry and must keep it to resume the piece through
// SwapBgm; dropping the last reference releases the sound. Without doClear the entry stays on the
// channel and is merely shared.
AudioCore::SoundRef AudioCore::GetNowBgm(bool doClear) {
  SoundRef now = mBgmSound;
  if (doClear && now && now->sound) {
    // Paused, the sound remembers where it was; the detached entry keeps it loaded.
    now->sound->pause();
    mBgmSound.reset();
  }
  return now;
}

void AudioCore::SwapBgm(const SoundRef& entry) {
  // Must come before DestroyBgm, which would otherwise release the very sound that is to go on
  // playing.
  if (entry == mBgmSound) return;
  DestroyBgm();
  // An empty entry therefore just stops the current music.
  if (!entry || !entry->sound) return;
  const auto* bgm = dynamic_cast<const Bgm*>(entry->rom);
  if (entry->sound->isAvailable()) {
    mBgmSound = entry;
    // Resumes from the pause position (the loop start when that lay just before the loop end).
    entry->sound->play(bgm && bgm->isLoop);
    return;
  }
  // The kept sound can no longer be resumed, so its record is loaded afresh, with volume and tempo
  // factors of 1.
  PlayBgm(bgm, 1, 1);
}

bool AudioCore::IsBgmPlaying() const { return mBgmSound && playsOnePass(mBgmSound->sound); }

// Effects are not touched; they take up a new master level at their next PlaySound.
void AudioCore::changeVolume() {
  // The per-play factors are not kept: both channels go to the bare master level.
  if (mBgmSound && mBgmSound->sound) mBgmSound->sound->setVolume(masterBgmVolume);
  if (mBgsSound && mBgsSound->sound) mBgsSound->sound->setVolume(masterSeVolume);
}

void AudioCore::Destroy() {
  DestroyBgs();
  DestroyBgm();
  // Entries and ids stay in the dictionary without a sound, so a later PlaySound on them does
  // nothing.
  for (const auto& [id, def] : mSoundDictionary) def->releaseSound();
}

// ---------------------------------------------------------------- Audio

namespace {

// A record whose path the asset index lists as a file.
bool packaged(const ResourceItem* rom) { return rom && Common::Util::file.exists(rom->path); }

}  // namespace

// An existing core is replaced, and its effects are released as their entries are destroyed.
void Audio::Initialize() { sInstance = std::make_unique<AudioCore>(); }

// A piece detached through GetNowBgm is on no channel, so this does not reach it; it lives until
// its holder lets go.
void Audio::Destroy() {
  if (sInstance) sInstance->Destroy();
  sInstance.reset();
}

int Audio::LoadSound(const Se* rom) { return sInstance ? sInstance->LoadSound(rom) : -1; }

void Audio::UnloadSound(const Se* rom) {
  if (sInstance) sInstance->UnloadSound(rom);
}

void Audio::UnloadSound(int id) {
  if (sInstance) sInstance->UnloadSound(id);
}

void Audio::PlaySound(int id, float pan, float volume, float tempo) {
  if (sInstance) sInstance->PlaySound(id, pan, volume, tempo);
}

void Audio::StopSound(int loadedSeId) {
  if (sInstance) sInstance->StopSound(loadedSeId);
}

void Audio::StopAllSound() {
  if (sInstance) sInstance->StopAllSound();
}

bool Audio::IsSePlaying(int seId) { return sInstance && sInstance->IsSePlaying(seId); }

bool Audio::IsSePlaying(const Se* rom) { return sInstance && sInstance->IsSePlaying(rom); }

int Audio::GetSeId(const Se* rom) { return sInstance ? sInstance->GetSeId(rom) : -1; }

void Audio::PlayBgm(const Bgm* rom, float volume, float tempo) {
  // The check comes before the core is called, so a record that is not packaged leaves the current
  // music playing.
  if (sInstance && packaged(rom)) sInstance->PlayBgm(rom, volume, tempo);
}

void Audio::PlayBgs(const Bgs* rom, float volume, float tempo) {
  if (sInstance && packaged(rom)) sInstance->PlayBgs(rom, volume, tempo);
}

void Audio::StopBgm() {
  if (sInstance) sInstance->DestroyBgm();
}

void Audio::StopBgs() {
  if (sInstance) sInstance->DestroyBgs();
}

AudioCore::SoundRef Audio::GetNowBgm(bool doClear) { return sInstance ? sInstance->GetNowBgm(doClear) : nullptr; }

void Audio::SwapBgm(const AudioCore::SoundRef& entry) {
  if (sInstance) sInstance->SwapBgm(entry);
}

bool Audio::IsBgmPlaying() { return sInstance && sInstance->IsBgmPlaying(); }

AudioCore::SoundRef Audio::GetNowBgs() { return sInstance ? sInstance->mBgsSound : nullptr; }

const ResourceItem* Audio::GetNowBgsRom() {
  return sInstance && sInstance->mBgsSound ? sInstance->mBgsSound->rom : nullptr;
}

void Audio::setMasterVolume(float bgm, float se) {
  if (!sInstance) return;
  // Both levels must be stored before changeVolume, which reads them.
  sInstance->masterBgmVolume = bgm;
  sInstance->masterSeVolume = se;
  sInstance->changeVolume();
}

float Audio::getMasterBgmVolume() { return sInstance ? sInstance->masterBgmVolume : 0.0f; }

float Audio::getMasterSeVolume() { return sInstance ? sInstance->masterSeVolume : 0.0f; }

// Needs no core, so it also works before Initialize and after Destroy.
bool Audio::GetLoopPoint(const std::string& path, int& loopStart, int& loopEnd) {
  return AudioCore::getLoopPoint(path, loopStart, loopEnd);
}

}  // namespace Orvel::Engine

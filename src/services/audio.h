#pragma once
// The sound facade of the whole game: sound effects loaded once, shared by GUID with a
// reference count and played by integer id (-1 is no sound); one music channel and one
// background-sound channel; two master volumes. Sounds reach the host through the binding's
// Sound handle; loop points of music and background sound come from the two extra integers
// the asset index may record beside a file.
//
// Audio is static; its state lives in the one AudioCore, between Initialize and Destroy.
// Without a core every operation does nothing and every query answers false, -1 or none.
#include <map>
#include <memory>
#include <string>

namespace VantorAudio {
class Sound;
}

namespace Orvel::Common::Rom {
class Bgm;
class Bgs;
class ResourceItem;
class Se;
}  // namespace Orvel::Common::Rom

namespace Orvel::Engine {

class AudioCore {
 public:
  // One loaded sound. The music entry that GetNowBgm(true) detaches is held by its caller
  // (the field across a battle, the save); an entry releases its sound when the last of its
  // holders lets it go.
  class SoundDef {
   public:
    SoundDef(int id, const Common::Rom::ResourceItem* rom) : id(id), rom(rom) {}
    ~SoundDef();
    SoundDef(const SoundDef&) = delete;
    SoundDef& operator=(const SoundDef&) = delete;

    void setLoopInfo(int to, int from) {
      loopStart = to;
      loopEnd = from;
    }
    // Hands loopStart and loopEnd to the sound.
    void applyLoopInfo();
    // Stops and releases the sound; the entry has none afterwards.
    void releaseSound();

    int id = 0;
    int refCount = 1;
    // The record that was loaded (an Se, Bgm or Bgs record of the catalog).
    const Common::Rom::ResourceItem* rom = nullptr;
    // Null when the file failed to load.
    VantorAudio::Sound* sound = nullptr;
    // Samples; -1 each for a looping sound without loop points (the whole clip loops).
    int loopStart = 0;
    int loopEnd = 0;
  };
  using SoundRef = std::shared_ptr<SoundDef>;

  AudioCore() = default;
  ~AudioCore();
  AudioCore(const AudioCore&) = delete;
  AudioCore& operator=(const AudioCore&) = delete;

  int LoadSound(const Common::Rom::Se* rom);
  void UnloadSound(const Common::Rom::Se* rom);
  void UnloadSound(int id);
  void PlaySound(int id, float pan, float volume, float tempo);
  void StopSound(int loadedSeId);
  void StopAllSound();
  bool IsSePlaying(int seId) const;
  bool IsSePlaying(const Common::Rom::Se* rom) const;
  int GetSeId(const Common::Rom::Se* rom) const;

  void PlayBgm(const Common::Rom::Bgm* rom, float volume, float tempo);
  void PlayBgs(const Common::Rom::Bgs* rom, float volume, float tempo);
  void DestroyBgm();
  void DestroyBgs();
  SoundRef GetNowBgm(bool doClear);
  void SwapBgm(const SoundRef& entry);
  bool IsBgmPlaying() const;
  void changeVolume();
  void Destroy();

  // The first entry of the sound-effect map with the record's GUID; null when none.
  SoundDef* SearchSound(const Common::Rom::ResourceItem* rom) const;
  // The loop points the asset index records for a path: exactly two extra integers.
  static bool getLoopPoint(const std::string& path, int& loopStart, int& loopEnd);

  float masterBgmVolume = 1;
  float masterSeVolume = 1;
  int mSoundCount = 0;
  std::map<int, SoundRef> mSoundDictionary;
  SoundRef mBgmSound;
  SoundRef mBgsSound;

 private:
  void Unload(SoundDef& def);
  void loadSoundImpl(SoundDef& def);
  SoundRef newEntry(const Common::Rom::ResourceItem* rom);
};

class Audio {
 public:
  static void Initialize();
  static void Destroy();

  static int LoadSound(const Common::Rom::Se* rom);
  static void UnloadSound(const Common::Rom::Se* rom);
  static void UnloadSound(int id);
  static void PlaySound(int id, float pan, float volume, float tempo);
  static void StopSound(int loadedSeId);
  static void StopAllSound();
  static bool IsSePlaying(int seId);
  static bool IsSePlaying(const Common::Rom::Se* rom);
  static int GetSeId(const Common::Rom::Se* rom);

  // Nothing when the record is null or its path is not a file of the asset index: the
  // channel goes on as it was.
  static void PlayBgm(const Common::Rom::Bgm* rom, float volume, float tempo);
  static void PlayBgs(const Common::Rom::Bgs* rom, float volume, float tempo);
  static void StopBgm();
  static void StopBgs();
  static AudioCore::SoundRef GetNowBgm(bool doClear);
  static void SwapBgm(const AudioCore::SoundRef& entry);
  static bool IsBgmPlaying();
  static AudioCore::SoundRef GetNowBgs();
  static const Common::Rom::ResourceItem* GetNowBgsRom();

  static void setMasterVolume(float bgm, float se);
  static float getMasterBgmVolume();
  static float getMasterSeVolume();
  static bool GetLoopPoint(const std::string& path, int& loopStart, int& loopEnd);

  // Drops the core (tests starting afresh); its sounds are released.
  static void reset() { sInstance.reset(); }

  static inline std::unique_ptr<AudioCore> sInstance;
};

}  // namespace Orvel::Engine

// The sound facade over the binding's sounds and a mixer of our own, checked on the samples
// it renders: the one id counter, effects shared by GUID, the music channel kept across a
// battle, the master volumes and the loop points from the asset index. One test renders
// through SDL's disk driver, the device the player itself would open.
#include "services/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "binding/scene_util.h"
#include "binding/sound.h"
#include "data/bgm.h"
#include "data/catalog.h"
#include "data/util_files.h"
#include "host/audio_clip_library.h"
#include "host/audio_mixer.h"
#include "host/behaviour.h"
#include "host/packaged_resources.h"
#include "host/scene3d.h"
#include "host/scene_manager.h"
#include "host/scene_object.h"
#include "support/disk_audio.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wav_bytes.h"

namespace {

using Orvel::Engine::Audio;
using Orvel::Engine::AudioCore;
namespace Rom = Orvel::Common::Rom;

// The clips are written at this rate, and the tests expect clip sample k at output sample k, so
// positions can be compared one to one.
constexpr int kRate = 44100;
constexpr int kFrame = 735;  // one frame at 60 fps

// Sample i of a ramp clip: no two neighbours alike, none zero.
float ramp(int64_t i) { return static_cast<float>(i % 30000 + 1) / 32768.0f; }
constexpr float kBattle = 8192.0f / 32768.0f;  // the battle clip's every sample

// Writes as 16-bit integers the same formula that ramp() divides by 32768, so the two must change
// together. Sample 29999 holds 30000 and sample 30000 wraps back to 1, which stays inside int16_t.
std::vector<uint8_t> rampWav(int frames) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i) s.push_back(static_cast<int16_t>(i % 30000 + 1));
  return testing_support::wavBytes(1, kRate, s);
}

// Pads n with zeros to the 12 digits of the last group, so 50 ends in 000000000050. Equal numbers
// give equal GUIDs, which the sharing tests use to make two record objects of one GUID.
Orvel::Common::Guid guid(int n) {
  return *Orvel::Common::Guid::Parse("a0d10000-0000-0000-0000-" + std::string(12 - std::to_string(n).size(), '0') +
                                     std::to_string(n));
}

// A record of the game's data: its path is the data path of a packaged file.
template <typename T>
T record(int n, const std::string& file) {
  T r;
  r.guId = guid(n);
  // The prefix equals the resource directory SetUp() puts into the catalog, while add() registers
  // the same file without it.
  r.path = "assets/resources/" + file;
  return r;
}

// Time passes here only when a test calls render() or next(), except in the disk device test,
// where the driver pulls the samples. The mixer, the scene, the clip library and the catalog
// directory are shared statics, so SetUp() and TearDown() swap or clear each of them around a
// test.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::AudioMixer::setShared(&mixer);
    host::SceneManager::instance().reset();
    SceneUtil::Initialize();
    // The clip reference table is static; tests compare its size with exact counts, so it has to
    // start empty.
    VantorAudio::Sound::sRefDic.clear();
    host::AudioClipLibrary::shared().clear();
    savedResourceDir = Orvel::Common::Catalog::sResourceDir;
    Orvel::Common::Catalog::sResourceDir = "assets/resources/";
    // The reader captures this fixture, so TearDown() must replace it before the fixture is
    // destroyed.
    host::AudioClipLibrary::shared().setReader([this](const std::string& name) { return files.readBytes(name); });
    add("res/se/decide.wav", rampWav(3000));
    add("res/bgm/town.wav", rampWav(20000));
    add("res/bgm/battle.wav", testing_support::wavBytes(1, kRate, std::vector<int16_t>(20000, 8192)));
    add("res/bgs/rain.wav", rampWav(20000));
    // Comes after the mixer, the scene and the packaged files are in place, and starts the id
    // count at 0 for the test.
    Audio::Initialize();
  }
  void TearDown() override {
    // The facade first: its sounds live on the scene's objects.
    Audio::reset();
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    host::AudioClipLibrary::shared().clear();
    host::AudioClipLibrary::shared().setReader({});
    // The shared pointer refers to a member of this fixture, so it is cleared before that member
    // dies.
    host::AudioMixer::setShared(nullptr);
    host::MemoryResources none;
    none.add("assets", std::string_view());
    Orvel::Common::Util::file.initialize(none);
    Orvel::Common::Catalog::sResourceDir = savedResourceDir;
  }

  // A packaged file, listed in the asset index (paths below the package root) with the given
  // extra integers.
  void add(const std::string& path, std::vector<uint8_t> bytes, const std::string& extras = "") {
    files.add(path, std::move(bytes));
    // For res/se/decide.wav the line is F, the path and the folder res/se/, separated by tabs. The
    // extras follow the folder directly, so a caller has to begin each one with its own tab.
    index += "F\t" + path + "\t" + path.substr(0, path.rfind('/') + 1) + extras + "\n";
    // The index text grows with each call and is registered and parsed again as a whole, so a test
    // may add files after SetUp() and the earlier ones stay listed.
    files.add("assets", index);
    ASSERT_TRUE(Orvel::Common::Util::file.initialize(files));
  }

  // Mixes n samples in frame-sized steps, the sounds' updates between them.
  void render(int n) {
    // render(1234) mixes a step of 735 and one of 499, and the behaviours are stepped by a full
    // 1/60 after each, the short one included. The mixer's output is interleaved stereo, of which
    // the even entries, the left channel, are appended to out.
    while (n > 0) {
      const int step = std::min(n, kFrame);
      std::vector<float> block(static_cast<size_t>(step) * 2);
      mixer.render(block.data(), step);
      for (int i = 0; i < step; ++i) out.push_back(block[static_cast<size_t>(i) * 2]);
      host::stepBehaviours(host::SceneManager::instance(), 1.0f / 60);
      n -= step;
    }
  }
  // The left channel of the next n samples.
  std::vector<float> next(int n) {
    // Drops what earlier render() calls collected, so a test can skip ahead with render() and then
    // look only at the samples that follow.
    out.clear();
    render(n);
    return out;
  }
  // The expected samples from clip position from onwards. Comparisons with it are exact, without a
  // tolerance, so a position off by a single sample fails.
  static std::vector<float> ramped(int64_t from, int n, float volume = 1) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(ramp(from + i) * volume);
    return v;
  }
  // render() steps behaviours but does not carry out pending destroys; a test that checks for
  // removed objects has to call this itself.
  void endOfFrame() { host::flushEndOfFrameDestroys(host::SceneManager::instance()); }

  host::AudioMixer mixer;
  host::MemoryResources files;
  std::string index;
  std::string savedResourceDir;
  std::vector<float> out;
  // The facade keeps the address of the record it was given and tells records apart by it, so
  // these are members that outlive the sounds playing them.
  Rom::Se decide = record<Rom::Se>(1, "res/se/decide.wav");
  Rom::Bgm town = record<Rom::Bgm>(2, "res/bgm/town.wav");
  Rom::Bgm battle = record<Rom::Bgm>(3, "res/bgm/battle.wav");
  Rom::Bgs rain = record<Rom::Bgs>(4, "res/bgs/rain.wav");
};

TEST_F(AudioTest, EffectsMusicAndBackgroundSoundCountOneIdSequence) {
  // The same file as decide but another GUID, so it is a separate effect with an id of its own.
  Rom::Se other = record<Rom::Se>(5, "res/se/decide.wav");
  EXPECT_EQ(Audio::LoadSound(&decide), 0);
  Audio::PlayBgm(&town, 1, 1);
  ASSERT_NE(Audio::GetNowBgm(false), nullptr);
  EXPECT_EQ(Audio::GetNowBgm(false)->id, 1);
  EXPECT_EQ(Audio::LoadSound(&other), 2);
  // A null record is no sound and takes no id.
  EXPECT_EQ(Audio::LoadSound(nullptr), -1);
  Audio::PlayBgs(&rain, 1, 1);
  EXPECT_EQ(Audio::GetNowBgs()->id, 3);
  EXPECT_EQ(Audio::GetNowBgsRom(), &rain);
  EXPECT_EQ(Audio::GetSeId(&other), 2);
  EXPECT_EQ(Audio::GetSeId(nullptr), -1);
}

TEST_F(AudioTest, AnEffectIsSharedByGuidAndGoesWithItsLastUnload) {
  Rom::Se sameGuid = record<Rom::Se>(1, "res/se/decide.wav");
  const int id = Audio::LoadSound(&decide);
  EXPECT_EQ(Audio::LoadSound(&sameGuid), id) << "another record object of the same GUID";
  // The second load only raised the count on the existing entry; each of the two unloads below
  // takes one off.
  EXPECT_EQ(Audio::sInstance->mSoundDictionary.at(id)->refCount, 2);
  Audio::UnloadSound(&sameGuid);
  Audio::PlaySound(id, 0, 1, 1);
  EXPECT_EQ(next(100), ramped(0, 100)) << "one reference left: it still plays";
  EXPECT_TRUE(Audio::IsSePlaying(id));
  EXPECT_TRUE(Audio::IsSePlaying(&decide));
  // Unloading by id and unloading by record lower the same count, so this one brings it from 1 to
  // 0 and removes the entry.
  Audio::UnloadSound(id);
  EXPECT_EQ(next(100), std::vector<float>(100, 0.0f)) << "unloaded, it stopped";
  Audio::PlaySound(id, 0, 1, 1);
  EXPECT_EQ(next(100), std::vector<float>(100, 0.0f)) << "and its id names nothing";
  EXPECT_FALSE(Audio::IsSePlaying(id));
  EXPECT_EQ(Audio::GetSeId(&decide), -1);
  Audio::UnloadSound(id);  // nothing
  // The next load takes a new id.
  EXPECT_EQ(Audio::LoadSound(&decide), 1);
}

TEST_F(AudioTest, AnEffectThatCannotBeLoadedStillGetsItsIdButNamesNothing) {
  // This path is never added to the package, so the load has nothing to read.
  Rom::Se missing = record<Rom::Se>(9, "res/se/none.wav");
  EXPECT_EQ(Audio::LoadSound(&missing), 0);
  EXPECT_TRUE(Audio::sInstance->mSoundDictionary.empty());
  Audio::PlaySound(0, 0, 1, 1);
  Audio::StopSound(0);
  EXPECT_FALSE(Audio::IsSePlaying(0));
  EXPECT_EQ(Audio::LoadSound(&missing), 1) << "not registered, so not shared";
  // Ids 0 and 1 went to the failed loads and are not given out again.
  EXPECT_EQ(Audio::LoadSound(&decide), 2);
}

TEST_F(AudioTest, EffectsPlayAtTheMasterLevelTimesTheirVolumeAndStopTogether) {
  const int id = Audio::LoadSound(&decide);
  // The first argument is the music level and the second the effect level. An effect played at 0.5
  // is therefore heard at 0.5 * 0.5 = 0.25, and one played at 1 at 0.5.
  Audio::setMasterVolume(1, 0.5f);
  Audio::PlaySound(id, 0, 0.5f, 1);
  EXPECT_EQ(next(50), ramped(0, 50, 0.25f));
  Audio::PlaySound(id, 0, 1, 1);  // a second play restarts it
  EXPECT_EQ(next(50), ramped(0, 50, 0.5f));
  Audio::PlayBgm(&town, 1, 1);
  Audio::StopAllSound();
  EXPECT_FALSE(Audio::IsSePlaying(id));
  EXPECT_TRUE(Audio::IsBgmPlaying()) << "the channels are not touched";
  // Nothing was mixed between PlayBgm() and here, so the music is heard from its first sample, at
  // the untouched music level of 1 and with no effect mixed in.
  EXPECT_EQ(next(10), ramped(0, 10, 1.0f));
}

TEST_F(AudioTest, TheSameRecordObjectChangesOnlyVolumeAndTempoAnotherOfItsGuidRestarts) {
  Audio::PlayBgm(&town, 1, 1);
  // Moves the music off its start, so that going on (sample 1000) and restarting (sample 0) can be
  // told apart.
  render(1000);
  const int id = Audio::GetNowBgm(false)->id;
  Audio::PlayBgm(&town, 0.5f, 1);
  EXPECT_EQ(next(100), ramped(1000, 100, 0.5f)) << "goes on where it was, at half";
  EXPECT_EQ(Audio::GetNowBgm(false)->id, id);
  // The GUID and path are those of town, so only the object's address differs.
  Rom::Bgm sameGuid = record<Rom::Bgm>(2, "res/bgm/town.wav");
  Audio::PlayBgm(&sameGuid, 1, 1);
  EXPECT_EQ(next(100), ramped(0, 100)) << "another object: from the start";
  EXPECT_NE(Audio::GetNowBgm(false)->id, id);
}

TEST_F(AudioTest, MusicThatIsNotInTheAssetIndexLeavesTheMusicPlaying) {
  Audio::PlayBgm(&town, 1, 1);
  render(500);
  Rom::Bgm absent = record<Rom::Bgm>(7, "res/bgm/absent.wav");
  Audio::PlayBgm(&absent, 1, 1);
  Audio::PlayBgm(nullptr, 1, 1);
  EXPECT_EQ(next(100), ramped(500, 100));
  EXPECT_EQ(Audio::GetNowBgm(false)->rom, &town);
}

TEST_F(AudioTest, MusicKeptAcrossABattleResumesAtItsPausedSample) {
  Audio::PlayBgm(&town, 1, 1);
  render(1234);
  // Passing true takes the entry out of the channel and pauses it; the returned reference is then
  // what keeps the sound alive. Passing false only looks.
  AudioCore::SoundRef kept = Audio::GetNowBgm(true);
  ASSERT_TRUE(kept && kept->sound);
  EXPECT_EQ(kept->sound->pauseSamples(), 1234);
  EXPECT_EQ(Audio::GetNowBgm(false), nullptr) << "the channel is empty";
  EXPECT_FALSE(Audio::IsBgmPlaying());
  EXPECT_EQ(next(50), std::vector<float>(50, 0.0f));
  Audio::PlayBgm(&battle, 1, 1);
  EXPECT_EQ(next(300), std::vector<float>(300, kBattle));
  // Fetched before the swap, because afterwards the channel no longer leads to this sound. It is
  // looked at before any end-of-frame flush, which is when a released sound's object goes.
  VantorAudio::Sound* battleSound = Audio::GetNowBgm(false)->sound;
  Audio::SwapBgm(kept);
  EXPECT_EQ(next(200), ramped(1234, 200)) << "the battle music stopped, the town music went on";
  EXPECT_EQ(Audio::GetNowBgm(false), kept);
  EXPECT_FALSE(battleSound->isAvailable()) << "the battle music was released";
  Audio::SwapBgm(kept);  // the entry that plays: nothing
  // The 200 samples heard since the swap took the music from 1234 to 1434, so a restart or a
  // second resume would show here.
  EXPECT_EQ(next(10), ramped(1434, 10));
  // SwapBgm(null) stops the music and leaves the channel empty.
  Audio::SwapBgm(nullptr);
  EXPECT_EQ(Audio::GetNowBgm(false), nullptr);
  EXPECT_EQ(next(10), std::vector<float>(10, 0.0f));
}

TEST_F(AudioTest, ADetachedMusicEntryReleasesItsSoundWhenItsLastHolderLetsGo) {
  Audio::PlayBgm(&town, 1, 1);
  AudioCore::SoundRef kept = Audio::GetNowBgm(true);
  ASSERT_EQ(VantorAudio::Sound::sRefDic.size(), 1u);
  // Taken while the entry is still held, since the sound and its object cannot be asked once the
  // last reference is gone.
  host::SceneObject* parent = kept->sound->sceneObject()->parent();
  ASSERT_NE(parent, nullptr);
  ASSERT_EQ(parent->childCount(), 1u);
  AudioCore::SoundRef copy = kept;  // the save holds one too
  kept.reset();
  EXPECT_EQ(VantorAudio::Sound::sRefDic.size(), 1u) << "still held";
  copy.reset();
  EXPECT_TRUE(VantorAudio::Sound::sRefDic.empty()) << "the clip's last reference went";
  endOfFrame();
  EXPECT_EQ(parent->childCount(), 0u) << "and its object went at the end of the frame";
}

TEST_F(AudioTest, TheMasterVolumeResetsBothChannelsToTheBareMasterLevel) {
  Audio::PlayBgm(&town, 0.8f, 1);
  EXPECT_EQ(next(10), ramped(0, 10, 0.8f));
  Audio::PlayBgs(&rain, 0.3f, 1);
  // Both channels take the new level as it is, and the volumes they were played with are lost: the
  // music's 0.8 does not give 0.8 * 0.5 = 0.4, and the background sound's 0.3 also becomes 0.5.
  Audio::setMasterVolume(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(Audio::getMasterBgmVolume(), 0.5f);
  EXPECT_FLOAT_EQ(Audio::getMasterSeVolume(), 0.5f);
  EXPECT_FLOAT_EQ(Audio::GetNowBgm(false)->sound->getVolume(), 0.5f) << "0.5, not 0.4";
  EXPECT_FLOAT_EQ(Audio::GetNowBgs()->sound->getVolume(), 0.5f);
  // Silences the rain so that the next samples hold the music alone.
  Audio::StopBgs();
  EXPECT_EQ(next(10), ramped(10, 10, 0.5f));
}

TEST_F(AudioTest, TheSameBackgroundSoundRecordKeepsItsVolume) {
  Audio::PlayBgs(&rain, 1, 1);
  render(100);
  // Unlike music, a repeated background sound ignores the new volume: the samples go on from 100
  // at full level, not at 0.25.
  Audio::PlayBgs(&rain, 0.25f, 1);
  EXPECT_EQ(next(10), ramped(100, 10));
  Audio::StopBgs();
  EXPECT_EQ(Audio::GetNowBgs(), nullptr);
  EXPECT_EQ(Audio::GetNowBgsRom(), nullptr);
}

TEST_F(AudioTest, LoopPointsComeOnlyFromExactlyTwoExtras) {
  struct Case {
    const char* name;
    std::string extras;
    int loopStart, loopEnd;  // as the sound plays them
  };
  // The extras are sample positions. With exactly two, playback wraps from 2500 to 1000; with any
  // other number here it wraps from the clip's end at 3000 to 0.
  const Case cases[] = {
      {"none: the whole clip", "", 0, 3000},
      {"one: the whole clip", "\t1000", 0, 3000},
      {"two: start and end", "\t1000\t2500", 1000, 2500},
      {"three: the whole clip", "\t1000\t2500\t2800", 0, 3000},
  };
  // Numbers the files loop10.wav to loop13.wav and their GUIDs alike, clear of the fixture's own
  // records 1 to 4.
  int n = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "res/bgm/loop" + std::to_string(n) + ".wav";
    add(path, rampWav(3000), c.extras);
    Rom::Bgm bgm = record<Rom::Bgm>(n++, path);
    Audio::PlayBgm(&bgm, 1, 1);
    VantorAudio::Sound* s = Audio::GetNowBgm(false)->sound;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->loopStartSamples(), c.loopStart);
    EXPECT_EQ(s->loopEndSamples(), c.loopEnd);
    // Up to the loop end, then from the loop start again.
    std::vector<float> heard = next(c.loopEnd + 500);
    // For the case with two extras, 3000 samples are heard: 0 to 2499, then 1000 to 1499. For the
    // others it is 3500: 0 to 2999, then 0 to 499.
    std::vector<float> expected = ramped(0, c.loopEnd);
    std::vector<float> again = ramped(c.loopStart, 500);
    expected.insert(expected.end(), again.begin(), again.end());
    EXPECT_EQ(heard, expected);
    // In its one-pass form the playing test ends at the first loop end.
    EXPECT_FALSE(Audio::IsBgmPlaying());
    Audio::StopBgm();
    // Values no lookup would give, so the checks below show that both outputs are written, as 0,
    // even when the answer is false.
    int start = -5, end = -5;
    EXPECT_EQ(Audio::GetLoopPoint(bgm.path, start, end), c.loopStart != 0);
    EXPECT_EQ(start, c.loopStart);
    EXPECT_EQ(end, c.loopStart != 0 ? c.loopEnd : 0);
  }
  // Music that does not loop gets no loop points: it plays once.
  Rom::Bgm once = record<Rom::Bgm>(50, "res/bgm/loop12.wav");
  // loop12.wav is the file listed with the points 1000 and 2500. Were they still applied, the clip
  // would wrap at 2500; instead all 3000 samples play and the last 200 of the 3200 are silent.
  once.isLoop = false;
  Audio::PlayBgm(&once, 1, 1);
  std::vector<float> heard = next(3200);
  EXPECT_EQ(std::vector<float>(heard.begin() + 3000, heard.end()), std::vector<float>(200, 0.0f));
}

TEST_F(AudioTest, DestroyReleasesEverySoundAndDropsTheCore) {
  Audio::LoadSound(&decide);
  Audio::PlayBgm(&town, 1, 1);
  Audio::PlayBgs(&rain, 1, 1);
  Audio::Destroy();
  EXPECT_EQ(Audio::sInstance, nullptr);
  EXPECT_TRUE(VantorAudio::Sound::sRefDic.empty());
  // The mixer outlives the core, so it can still be rendered to show that no voice was left
  // behind.
  EXPECT_EQ(next(10), std::vector<float>(10, 0.0f));
  // Without a core nothing happens and nothing is loaded.
  EXPECT_EQ(Audio::LoadSound(&decide), -1);
  Audio::PlayBgm(&town, 1, 1);
  EXPECT_FALSE(Audio::IsBgmPlaying());
  EXPECT_EQ(Audio::GetNowBgm(true), nullptr);
}

// Through the device: SDL's disk driver mixes on its own thread, about 23 times faster than
// real time (a block per millisecond), while this thread plays the field's part.
TEST_F(AudioTest, TheBattleRoundTripOnTheDiskDevice) {
  testing_support::TempDir dir;
  const std::string file = dir.file("out.raw");
  // The three variables have to be set before mixer.start(), because SDL reads them when the audio
  // device is opened.
  testing_support::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  testing_support::ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
  testing_support::ScopedEnv path("SDL_DISKAUDIOFILE", file);
  // Both far longer than the run, so neither reaches its loop end however late a wait wakes.
  add("res/bgm/long.wav", rampWav(10 * kRate));
  add("res/bgm/longbattle.wav", testing_support::wavBytes(1, kRate, std::vector<int16_t>(10 * kRate, 8192)));
  Rom::Bgm map = record<Rom::Bgm>(60, "res/bgm/long.wav");
  Rom::Bgm fight = record<Rom::Bgm>(61, "res/bgm/longbattle.wav");
  ASSERT_TRUE(mixer.start());
  // The device thread advances the clock while this thread steps the behaviours. The deadline
  // keeps a device that stops mixing from hanging the test; the sample checks then fail instead.
  auto waitUntil = [&](int64_t frame) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (mixer.clockFrames() < frame && std::chrono::steady_clock::now() < deadline) {
      host::stepBehaviours(host::SceneManager::instance(), 1.0f / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  };
  int64_t start = 0, paused = 0, swapped = 0;
  int pauseAt = 0;
  AudioCore::SoundRef kept;
  {
    // Holding the mixer's lock keeps the device thread from mixing a block between reading the
    // clock and starting the music, so start is exactly the frame of the first sample. The pause
    // and the swap below are locked for the same reason.
    auto guard = mixer.lock();
    start = mixer.clockFrames();
    Audio::PlayBgm(&map, 1, 1);
  }
  waitUntil(start + 20000);
  {
    auto guard = mixer.lock();
    paused = mixer.clockFrames();
    kept = Audio::GetNowBgm(true);
    pauseAt = kept->sound->pauseSamples();
    Audio::PlayBgm(&fight, 1, 1);
  }
  waitUntil(paused + 10000);
  {
    auto guard = mixer.lock();
    swapped = mixer.clockFrames();
    Audio::SwapBgm(kept);
  }
  waitUntil(swapped + 20000);
  // Stops the device thread before its output file is read.
  mixer.shutdown();
  // The music advanced one sample for each mixer frame, so the paused position equals the frames
  // that passed since the start.
  EXPECT_EQ(pauseAt, paused - start);

  const std::vector<float> data = testing_support::readFloats(file);
  // The distance between the file's frames and the mixer's clock: mixer frame f lies at file frame
  // offset + f.
  const int64_t offset = testing_support::fileFrameOf(data, start);
  ASSERT_GE(offset, 0);
  ASSERT_GE(data.size(), static_cast<size_t>((offset + swapped + 20000) * 2));
  for (int64_t f = start; f < swapped + 20000; ++f) {
    // Three stretches without a gap: the map music from its start, the constant battle level, then
    // the map music from pauseAt. At f == swapped the expected sample is ramp(pauseAt), the one
    // that was due when it was paused.
    const float expected = f < paused ? ramp(f - start) : f < swapped ? kBattle : ramp(pauseAt + (f - swapped));
    const size_t i = static_cast<size_t>(offset + f) * 2;
    // An assertion that ends the test, so one shifted sample does not report a failure for each of
    // the thousands of frames after it.
    ASSERT_EQ(data[i], expected) << "frame " << f - start;
    ASSERT_EQ(data[i + 1], expected) << "frame " << f - start;
  }
}

}  // namespace

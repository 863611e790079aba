/*
 * Checks the samples that VantorAudio::Sound produces, not just its state. The clips are ramps
 * whose sample values reveal the clip position they came from, so a gap, repeat or late loop shows
 * up as a wrong number. The fixture serves the files from memory and alternates mixing a block
 * with updating the sounds, collecting the output for comparison with expectedLoop. The mixing
 * must go on hand in hand with the updates, because the updates queue the loop segments. The last
 * two tests replace this hand-driven cycle with the host's frame loop and with an SDL device that
 * mixes on its own thread.
 */
#include "binding/sound.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "host/audio_clip.h"
#include "host/audio_clip_library.h"
#include "host/audio_mixer.h"
#include "binding/scene_util.h"
#include "host/behaviour.h"
#include "host/log.h"
#include "host/scene3d.h"
#include "host/packaged_resources.h"
#include "host/scene_manager.h"
#include "host/runtime.h"
#include "support/disk_audio.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"
#include "support/wav_bytes.h"

#include <chrono>
#include <thread>

namespace {

using VantorAudio::Sound;

constexpr int kRate = 44100;
// 44100 / 60 = 735.
constexpr int kFrameSamples = 735;  // one frame at 60 fps

// Sample i of a ramp file is (i % 30000 + 1) / 32768: no two neighbours alike, none zero.
float rampValue(int i) { return static_cast<float>(i % 30000 + 1) / 32768.0f; }

// The values end at 30000 and so fit 16 bits. Divided by 32768 they are exact as floats, which
// lets the tests compare samples with plain equality.
std::vector<uint8_t> rampWav(int frames, uint32_t rate = kRate) {
  std::vector<int16_t> samples;
  for (int i = 0; i < frames; ++i) samples.push_back(static_cast<int16_t>(i % 30000 + 1));
  return testing_support::wavBytes(1, rate, samples);
}

// What a looping sound must sound like: the intro from `from` to the loop end, then the
// loop segment over and over.
float expectedLoop(int64_t f, int from, int loopStart, int loopEnd) {
  // With from 0 and a loop of 5000 to 15000, sample 14999 is still ramp position 14999, sample
  // 15000 jumps to 5000, and sample 25000 is at 5000 again. The loop end itself is never played.
  // from must lie before loopEnd.
  int64_t intro = loopEnd - from;
  if (f < intro) return rampValue(static_cast<int>(from + f));
  return rampValue(loopStart + static_cast<int>((f - intro) % (loopEnd - loopStart)));
}

// Owns the mixer and the packaged files, and publishes them through the process-wide mixer, clip
// library and resource directory. SetUp clears what an earlier test may have left in these, and
// TearDown detaches them again. The members are public because the frame loop test reaches them
// from its own component.
class SoundTest : public ::testing::Test {
 public:
  void SetUp() override {
    host::AudioMixer::setShared(&mixer);
    host::SceneManager::instance().reset();
    SceneUtil::Initialize();
    // The reference counts are static and keyed by clip id, so leftovers from another test would
    // distort the counts checked here.
    Sound::sRefDic.clear();
    host::AudioClipLibrary::shared().clear();
    savedResourceDir = Orvel::Common::Catalog::sResourceDir;
    Orvel::Common::Catalog::sResourceDir = "assets/resources/";
    // The name arrives without its extension, so the counters are keyed like "res/bgm/town", and a
    // request for town.ogg is served by the packaged town.wav.
    host::AudioClipLibrary::shared().setReader([this](const std::string& name) {
      ++reads[name];
      return files.readBytes(name);
    });
    // 20000 is below the ramp's period of 30000, so no value occurs twice and each sample
    // identifies its position.
    files.add("res/bgm/town.wav", rampWav(20000));
    files.add("res/se/decide.wav", rampWav(3000));
  }
  // The order matters: the sounds go first, while the clips and the mixer they use are still
  // there. The reader is replaced because it captures this fixture and would otherwise be left
  // pointing at a destroyed object.
  void TearDown() override {
    host::SceneManager::instance().reset();  // the sounds go with their objects
    SceneUtil::reset();
    host::AudioClipLibrary::shared().clear();
    host::AudioClipLibrary::shared().setReader({});
    host::AudioMixer::setShared(nullptr);
    host::setLogEnabled(false);
    Orvel::Common::Catalog::sResourceDir = savedResourceDir;
  }

  // The end of a host frame: objects released during it go.
  void endOfFrame() { host::flushEndOfFrameDestroys(host::SceneManager::instance()); }

  // One host frame: the audio thread mixes a frame's worth, then the sounds update.
  void frame(int samples = kFrameSamples) {
    // Two floats per sample, left then right.
    std::vector<float> block(static_cast<size_t>(samples) * 2);
    // Mixing comes before the update, so the update sees positions that already include this
    // block, and anything it starts is heard from the next block on.
    mixer.render(block.data(), samples);
    out.insert(out.end(), block.begin(), block.end());
    host::stepBehaviours(host::SceneManager::instance(), 1.0f / 60);
  }
  // Stops at a whole number of frames, so it may overshoot: 14000 becomes 20 frames, or 14700
  // samples. Use advance when the exact position matters.
  void framesUntil(int64_t samples) {
    while (static_cast<int64_t>(out.size() / 2) < samples) frame();
  }
  // Mixes exactly n more samples, in frame-sized steps with updates between.
  void advance(int n) {
    while (n > 0) {
      // The last step may be short: 1000 samples are mixed as 735 and 265, with an update after
      // each.
      int step = std::min(n, kFrameSamples);
      frame(step);
      n -= step;
    }
  }
  float left(int64_t f) const { return out[static_cast<size_t>(f) * 2]; }
  float right(int64_t f) const { return out[static_cast<size_t>(f) * 2 + 1]; }
  int64_t rendered() const { return static_cast<int64_t>(out.size() / 2); }

  host::AudioMixer mixer;
  host::MemoryResources files;  // the game's packaged files
  std::string savedResourceDir;
  std::map<std::string, int> reads;
  // Interleaved stereo of everything mixed so far. left and right count samples from the last time
  // it was cleared.
  std::vector<float> out;
};

// Different spellings of a path lead to one name: slashes are unified, letters lowered, and a
// leading ".\", the resource directory and the extension dropped. This name identifies the shared
// clip.
TEST_F(SoundTest, LoadNamesTheClipByItsResourceName) {
  Sound* s = Sound::load(".\\Res\\BGM\\Town.OGG");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isAvailable());
  EXPECT_EQ(s->clip()->name(), "res/bgm/town");
  ASSERT_NE(s->sceneObject(), nullptr);
  EXPECT_EQ(s->sceneObject()->name(), "res/bgm/town");
  ASSERT_NE(s->sceneObject()->parent(), nullptr);
  EXPECT_EQ(s->sceneObject()->parent()->name(), "Sound");
  ASSERT_NE(s->introSource(), nullptr);
  EXPECT_FALSE(s->introSource()->isPlaying());
  // The loop sources do not exist until setLoopInfo creates them; the -1 values below mean that
  // nothing is saved, queued or set.
  EXPECT_EQ(s->loopSource(0), nullptr);
  EXPECT_FALSE(s->isLoop());
  EXPECT_EQ(s->pauseSamples(), -1);
  EXPECT_EQ(s->loopBufPlayIndex(), -1);
  EXPECT_EQ(s->loopStartSamples(), -1);
  EXPECT_EQ(s->loopEndSamples(), -1);
  // Volume and tempo read 0 until they are set, not 1.
  EXPECT_EQ(s->getVolume(), 0.0f);
  EXPECT_EQ(s->getTempo(), 0.0f);
  EXPECT_EQ(Sound::load("assets/resources/res/se/Decide.wav")->clip()->name(), "res/se/decide");
}

// Three ways to fail: no such file, a header with a sample rate of 0, and bytes that are no sound
// at all. Each gives null and a log line with the normalized name, not the path as passed in.
TEST_F(SoundTest, UnloadableFilesGiveNoneWithTheSoundErrorLine) {
  files.add("res/se/rate0.wav", testing_support::wavBytes(1, 0, {1, 2, 3}));
  files.add("res/se/junk.wav", std::string_view("not a sound!"));
  host::setLogEnabled(true);
  const std::pair<const char*, const char*> cases[] = {
      {"res\\SE\\Missing.wav", "res/se/missing"},
      {"res/se/rate0.wav", "res/se/rate0"},
      {"res/se/junk.wav", "res/se/junk"},
  };
  for (auto [path, name] : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Sound::load(path), nullptr) << path;
    std::string log = testing::internal::GetCapturedStderr();
    // Searches for the line instead of comparing the whole log, so other output does not matter.
    EXPECT_NE(log.find(std::string("Sound Error : ") + name + " could not be loaded.\n"), std::string::npos) << log;
  }
  // A failed load must not leave an empty object behind under the Sound parent.
  EXPECT_EQ(host::SceneManager::instance().find("Sound")->childCount(), 0u);
}

TEST_F(SoundTest, LoopInfoIsClampedToTheClip) {
  // The loop jumps from `from` back to `to`, so the first argument is the loop start and the
  // second its end. Each bound is first brought into the clip; if no samples then lie between
  // them, the whole clip loops. So (100, 30000) becomes 100 to 20000, while (500, 500) becomes 0
  // to 20000.
  struct Case {
    int to, from, start, end;
    const char* what;
  };
  const Case cases[] = {
      {-1, -1, 0, 20000, "none: the whole clip"},
      {100, 30000, 100, 20000, "end beyond the clip"},
      {-7, 300, 0, 300, "negative start"},
      {5000, 15000, 5000, 15000, "inside"},
      {25000, -1, 0, 20000, "start beyond the clip: whole clip"},
      {500, 500, 0, 20000, "empty segment: whole clip"},
      {800, 200, 0, 20000, "start after end: whole clip"},
  };
  for (const Case& c : cases) {
    Sound* s = Sound::load("res/bgm/town.ogg");
    ASSERT_NE(s, nullptr);
    s->setLoopInfo(c.to, c.from);
    EXPECT_TRUE(s->isLoop()) << c.what;
    EXPECT_EQ(s->loopStartSamples(), c.start) << c.what;
    EXPECT_EQ(s->loopEndSamples(), c.end) << c.what;
    EXPECT_NE(s->loopSource(0), nullptr);
    EXPECT_NE(s->loopSource(1), nullptr);
    // Setting the loop creates the sources but queues nothing; that waits for an update during
    // playback.
    EXPECT_EQ(s->loopBufPlayIndex(), -1);
    // The object goes only at the end of the frame, so both calls are needed before the next case
    // starts clean.
    s->Release();
    endOfFrame();
  }
  Sound bare;  // no clip: nothing happens
  bare.setLoopInfo(1, 2);
  EXPECT_FALSE(bare.isLoop());
  EXPECT_EQ(bare.loopSource(0), nullptr);
}

// The total covers the intro and four loop passes. The first update queues just two segments, so
// the later ones also prove that finished sources are queued again in time.
TEST_F(SoundTest, IntroThenGaplessLoopsAcrossFrames) {
  Sound* s = Sound::load("res/bgm/town.ogg");
  ASSERT_NE(s, nullptr);
  s->setVolume(1);
  s->setTempo(1);
  s->setLoopInfo(5000, 15000);
  s->play(true);
  EXPECT_TRUE(s->isPlaying(true));
  frame();
  // The first update after playback began scheduled the loop at the loop end.
  EXPECT_EQ(s->loopBufPlayIndex(), 0);
  EXPECT_TRUE(s->loopSource(0)->isPlaying());
  EXPECT_TRUE(s->loopSource(1)->isPlaying());
  // The time at which the last queued segment ends: one runs from 15000 to 25000 and the other to
  // 35000, which is about 0.79 s on the mixer's clock.
  EXPECT_DOUBLE_EQ(s->loopEndDpsTime(), (15000.0 + 2 * 10000.0) / kRate);

  // Rounded up to frames this is 14700, still before the loop end at 15000; the next call reaches
  // 16170, just after it.
  framesUntil(14000);
  EXPECT_TRUE(s->isPlaying(true));
  framesUntil(16000);
  // With true, isPlaying asks about the intro source alone; with false, the loop sources count as
  // well.
  EXPECT_FALSE(s->isPlaying(true)) << "the intro part has played";
  EXPECT_TRUE(s->isPlaying(false));
  const int64_t total = 15000 + 4 * 10000;
  framesUntil(total);
  EXPECT_TRUE(s->isPlaying(false));
  for (int64_t f = 0; f < total; ++f) {
    ASSERT_EQ(left(f), expectedLoop(f, 0, 5000, 15000)) << "sample " << f;
    ASSERT_EQ(right(f), left(f)) << "sample " << f;
  }
}

// 40000 samples hold the intro and two and a half loop segments, so with two loop sources the
// first is heard a second time. Here volume is set after the loop info, in other tests before it;
// both orders must reach the loop sources.
TEST_F(SoundTest, VolumeAndPanReachEveryLoopSegment) {
  Sound* s = Sound::load("res/bgm/town.ogg");
  s->setLoopInfo(5000, 15000);
  s->setVolume(0.5f);
  s->setPan(0.5f);  // left at half
  s->setTempo(1);
  s->play(true);
  framesUntil(40000);
  for (int64_t f = 0; f < 40000; ++f) {
    float v = expectedLoop(f, 0, 5000, 15000);
    // A positive pan lowers the left side only: 0.5 volume times 0.5 gives 0.25 on the left, and
    // the right keeps 0.5.
    ASSERT_EQ(left(f), v * 0.25f) << f;
    ASSERT_EQ(right(f), v * 0.5f) << f;
  }
  s->setVolume(0.25f);
  s->setPan(-1);
  s->setTempo(1.5f);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(s->loopSource(i)->volume(), 0.25f);
    EXPECT_EQ(s->loopSource(i)->panStereo(), -1.0f);
    EXPECT_EQ(s->loopSource(i)->pitch(), 1.5f);
  }
  EXPECT_EQ(s->introSource()->pitch(), 1.5f);
  EXPECT_EQ(s->getVolume(), 0.25f);
  EXPECT_EQ(s->getPan(), -1.0f);
  EXPECT_EQ(s->getTempo(), 1.5f);
}

// A pause saves a position in the clip, not the time played. After 27345 samples, 2345 into the
// second loop segment, that is 5000 + 2345 = 7345. On resuming, a looping sound needs 2940 samples
// before the loop end: 12060 + 2940 reaches 15000 exactly and is kept, 12061 goes past it and
// starts at 5000. A sound without a loop has no such limit.
TEST_F(SoundTest, PauseAndResume) {
  // 2/30 s at 44100 Hz is 2940 samples; the loop end is 15000.
  struct Case {
    bool loop;
    int pauseAt;  // samples played
    int saved, resumesAt;
    const char* what;
  };
  const Case cases[] = {
      {true, 12060, 12060, 12060, "exactly 2/30 s before the loop end: where it stopped"},
      {true, 12061, 12061, 5000, "less than 2/30 s before the loop end: at the loop start"},
      {true, 8000, 8000, 8000, "inside the intro"},
      {true, 15000 + 10000 + 2345, 7345, 7345, "inside the second loop segment: there, through the intro"},
      {false, 19000, 19000, 19000, "not looping: near the end, where it stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Makes sample 0 the start of this case, so pauseAt can be used directly as an index into the
    // output.
    out.clear();
    Sound* s = Sound::load("res/bgm/town.ogg");
    s->setVolume(1);
    s->setTempo(1);
    if (c.loop) s->setLoopInfo(5000, 15000);
    s->play(true);
    advance(c.pauseAt);
    s->pause();
    EXPECT_EQ(s->pauseSamples(), c.saved);
    EXPECT_FALSE(s->isPlaying(false));
    advance(1000);  // paused: silence
    s->play(true);
    EXPECT_EQ(s->introSource()->timeSamples(), c.resumesAt);
    // Playing uses the saved position up, so it cannot be applied a second time.
    EXPECT_EQ(s->pauseSamples(), -1);
    int64_t resumed = rendered();
    // Long enough to go through the rest of the intro and at least one whole loop pass, which
    // shows that the loop is queued anew after a pause. The other case ends exactly with the clip,
    // at 20000.
    advance(c.loop ? 25000 : 1000);
    // The silence has to begin with the very first sample after the pause.
    for (int64_t f = c.pauseAt; f < resumed; ++f) ASSERT_EQ(left(f), 0.0f) << f;
    for (int64_t f = resumed; f < rendered(); ++f) {
      float expected = c.loop ? expectedLoop(f - resumed, c.resumesAt, 5000, 15000)
                              : (c.resumesAt + (f - resumed) < 20000
                                     ? rampValue(static_cast<int>(c.resumesAt + f - resumed))
                                     : 0.0f);
      ASSERT_EQ(left(f), expected) << "sample " << f;
    }
    s->Release();
    endOfFrame();
  }
}

TEST_F(SoundTest, PlayRestartsAndPauseNeedsAPlayingSound) {
  Sound* s = Sound::load("res/se/decide.wav");
  s->setVolume(1);
  s->pause();  // not playing: nothing to save
  EXPECT_EQ(s->pauseSamples(), -1);
  s->play(false);
  advance(1000);
  EXPECT_EQ(s->introSource()->timeSamples(), 1000);
  s->play(false);  // while playing: from sample 0 again
  EXPECT_EQ(s->introSource()->timeSamples(), 0);
  advance(500);
  // Output sample 1000 is the first one mixed after the restart.
  EXPECT_EQ(left(1000), rampValue(0));
  s->stop();
  EXPECT_FALSE(s->isPlaying(false));
  EXPECT_FALSE(s->isPlaying(true));
  advance(3000);
  s->play(false);
  // The clip has 3000 samples, so it ends by itself within this step, without a call to stop.
  advance(3100);  // runs out
  EXPECT_FALSE(s->isPlaying(false));
}

TEST_F(SoundTest, LoopEndBeforeTheIntroPositionStartsTheLoopAtOnce) {
  Sound* s = Sound::load("res/bgm/town.ogg");
  s->setVolume(1);
  s->setTempo(1);
  s->play(false);
  advance(7000);
  s->pause();  // at 7000
  s->setLoopInfo(1000, 3000);
  s->play(true);  // 7000 + 2940 > 3000: resumes at the loop start 1000
  EXPECT_EQ(s->introSource()->timeSamples(), 1000);
  // Now make the intro start past the loop end: the loop starts at the first update.
  s->stop();
  // Moves the source directly, going around play, which would not leave the position beyond the
  // loop end of 3000.
  s->introSource()->setTimeSamples(4000);
  s->introSource()->play();
  int64_t begin = rendered();
  // This block still plays 4000 to 4734, because the update that notices the position comes after
  // the mixing. It stops the intro, and the loop starts with the next block.
  frame();
  EXPECT_FALSE(s->introSource()->isPlaying());
  int64_t loopFrom = rendered();
  advance(6000);
  for (int64_t f = begin; f < loopFrom; ++f) ASSERT_EQ(left(f), rampValue(static_cast<int>(4000 + f - begin)));
  for (int64_t f = loopFrom; f < rendered(); ++f)
    ASSERT_EQ(left(f), rampValue(1000 + static_cast<int>((f - loopFrom) % 2000))) << f;
}

// Two sounds on one resource share a clip that was read once, and sRefDic counts its users by clip
// id. The count falls when a sound's object is destroyed, and the clip is unloaded with the last
// one.
TEST_F(SoundTest, ClipsAreSharedAndUnloadedWithTheLastReference) {
  Sound* a = Sound::load("res/bgm/town.ogg");
  Sound* b = Sound::load("res\\BGM\\town.ogg");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->clip(), b->clip());
  EXPECT_EQ(reads["res/bgm/town"], 1);
  const int id = a->clip()->instanceId();
  EXPECT_EQ(Sound::sRefDic[id], 2);
  host::SceneObject* parent = a->sceneObject()->parent();
  EXPECT_EQ(parent->childCount(), 2u);

  a->Release();
  EXPECT_EQ(parent->childCount(), 2u) << "the object lasts to the end of the frame";
  endOfFrame();
  EXPECT_EQ(parent->childCount(), 1u);
  EXPECT_EQ(Sound::sRefDic[id], 1);
  EXPECT_TRUE(host::AudioClipLibrary::shared().isLoaded("res/bgm/town"));
  ASSERT_TRUE(b->isAvailable());
  b->setVolume(1);
  b->play(false);
  advance(10);
  EXPECT_EQ(left(5), rampValue(5));

  b->Release();
  endOfFrame();
  EXPECT_EQ(parent->childCount(), 0u);
  // Uses count instead of [], which would insert the missing entry and hide whether it had been
  // removed.
  EXPECT_EQ(Sound::sRefDic.count(id), 0u);
  EXPECT_FALSE(host::AudioClipLibrary::shared().isLoaded("res/bgm/town"));
  EXPECT_EQ(mixer.sourceCount(), 0u);

  Sound* c = Sound::load("res/bgm/town.ogg");  // decoded again, a new clip
  EXPECT_EQ(reads["res/bgm/town"], 2);
  EXPECT_NE(c->clip()->instanceId(), id);
  // Gives up the clip without destroying the object. The second call has nothing left to give up
  // and returns false, and Release then leaves the object in place, so one child remains.
  EXPECT_EQ(c->Unref(), true);
  EXPECT_FALSE(c->isAvailable());
  EXPECT_EQ(c->Unref(), false);
  c->Release();  // the clip is gone: nothing happens
  endOfFrame();
  EXPECT_EQ(parent->childCount(), 1u);
}

// Through the host's frame loop: the host steps the sounds after the game's update, and a
// released sound's object lasts until the end of its frame.
TEST_F(SoundTest, TheFrameLoopUpdatesSoundsAndReleasesAtTheEndOfTheFrame) {
  host::Runtime& runtime = testing_support::testRuntime();
  ASSERT_TRUE(runtime.isOpen());
  host::installScene3D(runtime);
  // Plays both the game and the audio thread: update mixes one block per frame, and the host
  // updates the sounds afterwards. The se sound is released in frame 10, still counted in that
  // frame's onGui, and gone in frame 11.
  struct Game : host::Component {
    SoundTest* test;
    Sound* bgm = nullptr;
    Sound* se = nullptr;
    host::SceneObject* sounds = nullptr;
    size_t childrenAtGui = 0, childrenNextFrame = 0;
    void start() override {
      bgm = Sound::load("res/bgm/town.ogg");
      se = Sound::load("res/se/decide.wav");
      sounds = host::SceneManager::instance().find("Sound");
      bgm->setVolume(1);
      bgm->setTempo(1);
      bgm->setLoopInfo(5000, 15000);
      bgm->play(true);
    }
    void update(float) override {
      int frame = host::Runtime::current()->frameIndex();
      std::vector<float> block(kFrameSamples * 2);
      test->mixer.render(block.data(), kFrameSamples);
      test->out.insert(test->out.end(), block.begin(), block.end());
      if (frame == 10) se->Release();
      if (frame == 11) childrenNextFrame = sounds->childCount();
    }
    void onGui() override {
      if (host::Runtime::current()->frameIndex() == 10) childrenAtGui = sounds->childCount();
    }
  } game;
  // Must be set before run, since update mixes through it.
  game.test = this;
  host::Options options;
  // 60 frames of 735 samples give 44100, enough for the 40000 compared below.
  options.frames = 60;
  options.fixedDt = 1.0 / 60;
  ASSERT_EQ(runtime.run(game, options), 0);
  EXPECT_EQ(game.childrenAtGui, 2u);
  EXPECT_EQ(game.childrenNextFrame, 1u);
  ASSERT_GE(rendered(), 40000);
  for (int64_t f = 0; f < 40000; ++f) ASSERT_EQ(left(f), expectedLoop(f, 0, 5000, 15000)) << f;
}

// --- Through SDL's disk driver: the device mixes on its own thread while the game thread
// runs the sounds' updates. A game thread keeps pace with a real device; here the device
// writes a block per millisecond (about 23 times real time), so each loop segment leaves
// the updates well over a hundred milliseconds to queue the next one even on a busy
// machine. (The mixer's own disk tests, with everything scheduled ahead, run the device
// without any delay.)

TEST_F(SoundTest, DiskDeviceIntroThenThreeLoopsWithAnEffect) {
  testing_support::TempDir dir;
  const std::string file = dir.file("out.raw");
  // These variables must be in place before mixer.start opens the device.
  testing_support::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  testing_support::ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
  testing_support::ScopedEnv path("SDL_DISKAUDIOFILE", file);
  // This ramp repeats every 30000 samples, but the loop length of 176400 is no multiple of that,
  // so a missed jump still gives wrong values.
  constexpr int kStart = 2 * kRate, kEnd = 6 * kRate, kLength = 7 * kRate;
  files.add("res/bgm/long.ogg", rampWav(kLength));
  files.add("res/se/short.wav", testing_support::wavBytes(1, kRate, std::vector<int16_t>(1000, 4096)));

  ASSERT_TRUE(mixer.start());
  Sound* bgm = Sound::load("res/bgm/long.ogg");
  Sound* se = Sound::load("res/se/short.wav");
  ASSERT_TRUE(bgm && se);
  bgm->setVolume(1);
  bgm->setTempo(1);
  bgm->setLoopInfo(kStart, kEnd);
  se->setVolume(0.5f);
  se->setPan(-0.5f);  // right at half
  se->setTempo(1);
  int64_t bgmFrom = 0, seAt = 0;
  {
    // Holding the lock keeps the device thread from mixing between reading the clock and starting
    // playback, so bgmFrom is exactly the first sample of the music.
    auto guard = mixer.lock();
    bgmFrom = mixer.clockFrames();  // the next frame the device mixes
    bgm->play(true);
  }
  const int64_t total = (kEnd) + 3 * (kEnd - kStart);
  bool effectStarted = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Runs a little beyond the part that is compared. The deadline ends the test with a failure
  // instead of a hang if the device stops advancing.
  while (mixer.clockFrames() < bgmFrom + total + 4096 && std::chrono::steady_clock::now() < deadline) {
    host::stepBehaviours(host::SceneManager::instance(), 1.0f / 60);
    // Starts the effect once, 10000 samples into the first loop segment, so it overlaps looped
    // music and not the intro.
    if (!effectStarted && mixer.clockFrames() > bgmFrom + kEnd + 10000) {
      auto guard = mixer.lock();
      seAt = mixer.clockFrames();
      se->play(false);
      effectStarted = true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  // Ends the device's writing before the file is read.
  mixer.shutdown();
  ASSERT_TRUE(effectStarted);

  const std::vector<float> data = testing_support::readFloats(file);
  // The device writes silent blocks before its first callback; the first sound marks bgmFrom.
  const int64_t offset = testing_support::fileFrameOf(data, bgmFrom);
  ASSERT_GE(offset, 0);
  ASSERT_GE(data.size(), static_cast<size_t>((offset + bgmFrom + total) * 2));
  // 0.125 at half volume is 0.0625. Added to the ramp's peak of about 0.916 it stays below 1, so
  // the expected sum needs no limiting.
  const float effect = 4096.0f / 32768.0f * 0.5f;
  for (int64_t f = 0; f < total; ++f) {
    int64_t clock = bgmFrom + f;
    bool inEffect = clock >= seAt && clock < seAt + 1000;
    float music = expectedLoop(f, 0, kStart, kEnd);
    size_t i = static_cast<size_t>(offset + clock) * 2;
    ASSERT_EQ(data[i], music + (inEffect ? effect : 0.0f)) << "sample " << f;
    // A pan of -0.5 halves the effect on the right only; the music has no pan and is equal on both
    // sides.
    ASSERT_EQ(data[i + 1], music + (inEffect ? effect * 0.5f : 0.0f)) << "sample " << f;
  }
}

}  // namespace

/*
 * These tests check the mixer's output frame by frame. The first group calls render directly, so
 * the clock moves only with the frames asked for and scheduled times land on known frames. The
 * DiskAudio tests start SDL's disk driver instead, where an audio thread mixes into a raw file;
 * there, scheduling happens under mixer.lock(), and the file is read after shutdown. Ramp clips
 * give neighbouring frames different values, so a shift of one frame shows up. The last tests
 * check that time goes on with no device and with the dummy driver.
 */
#include "host/audio_mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/disk_audio.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using host::AudioClip;
using host::AudioMixer;
using host::AudioSource;
using testing_support::fileFrameOf;
using testing_support::readFloats;
using testing_support::ScopedEnv;

// Used both for clips and for turning frames into seconds; a clip at this rate and pitch 1
// advances one clip frame per output frame.
constexpr int kRate = 44100;

// Frame i of a "ramp" clip holds (i % 60000 + 1) / 65536: every frame differs from its
// neighbours, none is zero, and each value is exact in float.
float rampValue(int i) { return static_cast<float>(i % 60000 + 1) / 65536.0f; }

// Mono, so frame i of the clip is simply rampValue(i). The ramp repeats after 60000 frames.
std::shared_ptr<const AudioClip> rampClip(int frames, int rate = kRate) {
  std::vector<float> data;
  for (int i = 0; i < frames; ++i) data.push_back(rampValue(i));
  return AudioClip::fromPcm("ramp", 1, rate, std::move(data));
}

// Without a right value the clip is mono; with one it is interleaved stereo.
std::shared_ptr<const AudioClip> constantClip(int frames, float left, std::optional<float> right = std::nullopt) {
  std::vector<float> data;
  for (int i = 0; i < frames; ++i) {
    data.push_back(left);
    if (right) data.push_back(*right);
  }
  return AudioClip::fromPcm("constant", right ? 2 : 1, kRate, std::move(data));
}

// Renders frames in blocks of blockFrames (the device's block size differs from every
// scheduled time on purpose), returning the interleaved output.
std::vector<float> render(AudioMixer& mixer, int frames, int blockFrames = 441) {
  // Two floats per frame, left then right; tests read frame f at out[f * 2] and out[f * 2 + 1].
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  for (int done = 0; done < frames;) {
    // The last block may be shorter: 2000 frames in blocks of 441 are four full blocks and one of
    // 236.
    int n = std::min(blockFrames, frames - done);
    mixer.render(out.data() + static_cast<size_t>(done) * 2, n);
    done += n;
  }
  return out;
}

// Turns a frame of the mixer's clock into the seconds that the scheduling calls take.
double at(int64_t frame) { return static_cast<double>(frame) / kRate; }

// The intro to the loop end, then the loop segment again and again.
float introAndLoop(int64_t f, int loopStart, int loopEnd) {
  // With a loop from 300 to 800, output frame 799 holds clip frame 799, frame 800 goes back to
  // 300, and frame 1300 to 300 again.
  if (f < loopEnd) return rampValue(static_cast<int>(f));
  return rampValue(loopStart + static_cast<int>((f - loopEnd) % (loopEnd - loopStart)));
}

// Schedules what a looping sound does: the intro from base up to the loop end, then
// `loops` sources each playing the segment once, back to back.
struct LoopSchedule {
  // The schedule owns its sources. Destroying a source takes it out of the mixer, so the schedule
  // has to live until rendering is done.
  std::unique_ptr<AudioSource> intro;
  std::vector<std::unique_ptr<AudioSource>> loops;
};

LoopSchedule scheduleLoop(AudioMixer& mixer, std::shared_ptr<const AudioClip> clip, int64_t base, int loopStart,
                          int loopEnd, int loops) {
  LoopSchedule s;
  s.intro = mixer.createSource();
  s.intro->setClip(clip);
  // The start is scheduled before the end because an end time set on a stopped source is ignored.
  s.intro->playScheduled(at(base));
  double t = at(base) + static_cast<double>(loopEnd) / clip->frequency();
  s.intro->setScheduledEndTime(t);
  for (int k = 0; k < loops; ++k) {
    auto src = mixer.createSource();
    src->setClip(clip);
    // The same double t served as the previous source's end, so both round to one frame and leave
    // neither a gap nor an overlap.
    src->playScheduled(t);
    t += static_cast<double>(loopEnd - loopStart) / clip->frequency();
    src->setScheduledEndTime(t);
    // Sets where in the clip this source will begin; it is still waiting for its start time, so no
    // frame has been consumed.
    src->setTimeSamples(loopStart);
    s.loops.push_back(std::move(src));
  }
  return s;
}

TEST(AudioMixer, IntroThenLoopsBackToBackSampleExact) {
  AudioMixer mixer;
  auto clip = rampClip(1000);
  constexpr int kStart = 300, kEnd = 800, kLoops = 4;
  auto s = scheduleLoop(mixer, clip, 0, kStart, kEnd, kLoops);
  // 800 intro frames plus 4 segments of 500 make 2800; the 200 frames rendered beyond that must be
  // silent.
  const int total = kEnd + kLoops * (kEnd - kStart);
  auto out = render(mixer, total + 200);
  for (int f = 0; f < total; ++f) {
    ASSERT_EQ(out[f * 2], introAndLoop(f, kStart, kEnd)) << "frame " << f;
    ASSERT_EQ(out[f * 2 + 1], out[f * 2]) << "frame " << f;
  }
  for (int f = total; f < total + 200; ++f) ASSERT_EQ(out[f * 2], 0.0f) << "frame " << f;
  EXPECT_FALSE(s.intro->isPlaying());
  for (auto& l : s.loops) EXPECT_FALSE(l->isPlaying());
}

TEST(AudioMixer, EffectJoinsAtItsScheduledFrame) {
  AudioMixer mixer;
  auto bg = mixer.createSource();
  bg->setClip(constantClip(5000, 0.125f));
  bg->play();
  auto se = mixer.createSource();
  se->setClip(constantClip(100, 0.25f));
  se->playScheduled(at(1234));
  EXPECT_TRUE(se->isPlaying());  // waiting counts as playing
  auto out = render(mixer, 2000);
  for (int f = 0; f < 2000; ++f) {
    // Frame 1234 lies 352 frames into the third block of 441, so the effect has to start inside a
    // block. 0.125 + 0.25 is exact in float.
    float expected = f >= 1234 && f < 1334 ? 0.375f : 0.125f;
    ASSERT_EQ(out[f * 2], expected) << "frame " << f;
  }
  EXPECT_FALSE(se->isPlaying());  // ran out of clip
  EXPECT_TRUE(bg->isPlaying());
}

TEST(AudioMixer, VolumeAndPan) {
  struct Case {
    float volume, pan, left, right;
  };
  // Mono 0.5: pan takes gain from the far side only.
  const Case mono[] = {
      {1, 0, 0.5f, 0.5f}, {0.5f, 0, 0.25f, 0.25f}, {1, -1, 0.5f, 0},
      {1, 1, 0, 0.5f},    {1, 0.5f, 0.25f, 0.5f},  {0.5f, -0.25f, 0.25f, 0.1875f},
      {2, 0, 0.5f, 0.5f}, {-1, 0, 0, 0},           {1, 4, 0, 0.5f},
  };
  // Volume is clamped to 0 .. 1 and pan to -1 .. 1. For volume 0.5 and pan -0.25, the left side is
  // 0.5 * 0.5 = 0.25 and the right side 0.25 * 0.75 = 0.1875.
  for (const Case& c : mono) {
    AudioMixer mixer;
    auto src = mixer.createSource();
    src->setClip(constantClip(10, 0.5f));
    src->setVolume(c.volume);
    src->setPanStereo(c.pan);
    src->play();
    auto out = render(mixer, 4);
    // Indices 2 and 3 are the left and right of the second frame.
    EXPECT_EQ(out[2], c.left) << "volume " << c.volume << " pan " << c.pan;
    EXPECT_EQ(out[3], c.right) << "volume " << c.volume << " pan " << c.pan;
  }
  // Stereo keeps its sides; pan scales them.
  AudioMixer mixer;
  auto src = mixer.createSource();
  src->setClip(constantClip(10, 0.5f, -0.5f));
  src->setPanStereo(-0.5f);
  src->play();
  auto out = render(mixer, 1);
  EXPECT_EQ(out[0], 0.5f);
  // Pan -0.5 halves the right side and leaves the left alone; nothing of the right channel is
  // moved over to the left.
  EXPECT_EQ(out[1], -0.25f);
}

TEST(AudioMixer, PauseAndResumeFromTheSamePosition) {
  AudioMixer mixer;
  auto src = mixer.createSource();
  src->setClip(rampClip(3000));
  src->play();
  auto first = render(mixer, 700);
  // The position has to be read before stop(), which rewinds it to 0.
  int pos = src->timeSamples();
  EXPECT_EQ(pos, 700);
  src->stop();
  EXPECT_EQ(src->timeSamples(), 0);
  auto gap = render(mixer, 300);
  // Resuming means restoring the saved position and then playing; play() alone would begin at
  // frame 0.
  src->setTimeSamples(pos);
  src->play();
  auto second = render(mixer, 500);
  for (int f = 0; f < 700; ++f) ASSERT_EQ(first[f * 2], rampValue(f));
  for (int f = 0; f < 300; ++f) ASSERT_EQ(gap[f * 2], 0.0f);
  for (int f = 0; f < 500; ++f) ASSERT_EQ(second[f * 2], rampValue(700 + f)) << f;
}

TEST(AudioMixer, PitchAndClipRateSetTheStep) {
  // A clip ramp 0, 1, 2, ... scaled by 1/1024 makes interpolated values exact.
  std::vector<float> data;
  for (int i = 0; i < 100; ++i) data.push_back(static_cast<float>(i) / 1024.0f);
  struct Case {
    int clipRate;
    float pitch;
    double step;
  };
  // The step is clip rate / output rate * pitch. In the last case pitch 4 is clamped to 3, giving
  // 0.5 * 3 = 1.5.
  const Case cases[] = {{kRate, 1, 1}, {kRate, 2, 2}, {kRate, 0.5f, 0.5}, {kRate / 2, 1, 0.5}, {kRate / 2, 4, 1.5}};
  for (const Case& c : cases) {
    AudioMixer mixer;
    auto src = mixer.createSource();
    src->setClip(AudioClip::fromPcm("r", 1, c.clipRate, data));
    src->setPitch(c.pitch);  // 4 is clamped to 3
    src->play();
    // Blocks of 7 make the fractional position carry over: at step 0.5 the second block starts at
    // clip position 3.5. The furthest position reached is 38, well inside the 100 frames.
    auto out = render(mixer, 20, 7);
    for (int f = 0; f < 20; ++f) {
      ASSERT_FLOAT_EQ(out[f * 2], static_cast<float>(f * c.step / 1024.0))
          << "rate " << c.clipRate << " pitch " << c.pitch << " frame " << f;
    }
  }
}

TEST(AudioMixer, SchedulingEdges) {
  AudioMixer mixer;
  // Rendering moves the clock to frame 1000, so times before that are in the past.
  render(mixer, 1000);
  ASSERT_DOUBLE_EQ(mixer.dspTime(), at(1000));

  // A start already past plays at once; an end inside a block cuts there.
  auto late = mixer.createSource();
  late->setClip(constantClip(5000, 0.25f));
  late->playScheduled(at(10));
  late->setScheduledEndTime(at(1100));
  // An end set before the start keeps the source silent and stops it when reached.
  auto never = mixer.createSource();
  never->setClip(constantClip(5000, 0.5f));
  never->playScheduled(at(1200));
  never->setScheduledEndTime(at(1150));
  // An end on a stopped source is ignored.
  auto idle = mixer.createSource();
  idle->setClip(constantClip(5000, 0.5f));
  idle->setScheduledEndTime(at(1050));
  auto out = render(mixer, 300, 64);
  // The output starts at clock frame 1000, so the end at 1100 is index 100, inside the second
  // block of 64. It runs on past frame 1200, where the silent source would have started.
  for (int f = 0; f < 300; ++f) ASSERT_EQ(out[f * 2], f < 100 ? 0.25f : 0.0f) << f;
  EXPECT_FALSE(late->isPlaying());
  EXPECT_FALSE(never->isPlaying());
  EXPECT_FALSE(idle->isPlaying());

  // Sources sum, and the sum is clipped to [-1, 1].
  auto a = mixer.createSource();
  auto b = mixer.createSource();
  a->setClip(constantClip(10, 0.75f, -0.75f));
  b->setClip(constantClip(10, 0.75f, -0.75f));
  a->play();
  b->play();
  out = render(mixer, 1);
  // 0.75 + 0.75 = 1.5 is cut to 1. The earlier sources have stopped and add nothing.
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], -1.0f);

  // Destroyed sources leave the mixer; a source without a clip does not play.
  a.reset();
  b.reset();
  // The three left are late, never and idle: a stopped source still belongs to the mixer until it
  // is destroyed.
  EXPECT_EQ(mixer.sourceCount(), 3u);
  auto empty = mixer.createSource();
  empty->play();
  EXPECT_FALSE(empty->isPlaying());
  empty->setTimeSamples(50);
  // Without a clip there is no position to set, so it stays 0.
  EXPECT_EQ(empty->timeSamples(), 0);
}

// --- Through SDL's audio drivers -------------------------------------------------------

// Polls often: the disk device runs a few hundred times faster than real time.
void waitForClock(AudioMixer& mixer, int64_t frame) {
  // The deadline turns a stalled clock into a failure instead of an endless wait.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (mixer.clockFrames() < frame && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  // A failed ASSERT returns from this helper only; the calling test carries on.
  ASSERT_GE(mixer.clockFrames(), frame) << "the audio clock did not reach frame " << frame;
}

// Members are built in declaration order: the directory first, then the path inside it, then the
// variables that use it. All are in place before a test body starts its mixer, and they outlive
// that mixer.
class DiskAudio : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::string file = dir.file("out.raw");
  ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv delay{"SDL_DISKAUDIODELAY", "0"};
  ScopedEnv out{"SDL_DISKAUDIOFILE", file};
};

TEST_F(DiskAudio, LoopAndEffectRenderSampleExact) {
  AudioMixer mixer;
  ASSERT_TRUE(mixer.start());
  ASSERT_EQ(mixer.clock(), AudioMixer::Clock::Device);
  auto clip = rampClip(1000);
  constexpr int kStart = 300, kEnd = 800, kLoops = 4;
  const int total = kEnd + kLoops * (kEnd - kStart);
  LoopSchedule s;
  std::unique_ptr<AudioSource> se;
  int64_t base;
  {
    auto guard = mixer.lock();  // the audio thread waits until everything is scheduled
    // The clock is read under the same lock as the scheduling, so base is still 1500 frames ahead
    // when the sources are set up.
    base = mixer.clockFrames() + 1500;
    s = scheduleLoop(mixer, clip, base, kStart, kEnd, kLoops);
    se = mixer.createSource();
    se->setClip(constantClip(200, 0.25f));
    se->setVolume(0.5f);
    se->setPanStereo(0.5f);  // left at half, right full
    // The effect covers frames 1777 to 1976 and so runs across the loop seam at 1800.
    se->playScheduled(at(base + 1777));
  }
  // The wait goes 4096 frames past the end, more than the 100 silent frames checked below.
  waitForClock(mixer, base + total + 4096);
  // Shutdown comes before reading, so the device is no longer writing the file.
  mixer.shutdown();

  auto data = readFloats(file);
  int64_t offset = fileFrameOf(data, base);
  // The offset is the distance from a clock frame to its frame in the file: clock frame f is found
  // at offset + f.
  ASSERT_GE(offset, 0);
  EXPECT_EQ(offset % 1024, 0) << "leading silence is whole device blocks";
  ASSERT_GE(data.size(), static_cast<size_t>(2 * (offset + base + total + 100)));
  for (int f = 0; f < total + 100; ++f) {
    float loop = f < total ? introAndLoop(f, kStart, kEnd) : 0.0f;
    bool effect = f >= 1777 && f < 1977;
    // The effect is 0.25 * 0.5 = 0.125 on the right, and pan 0.5 halves it to 0.0625 on the left.
    float l = loop + (effect ? 0.0625f : 0.0f);
    float r = loop + (effect ? 0.125f : 0.0f);
    size_t i = static_cast<size_t>(offset + base + f) * 2;
    ASSERT_EQ(data[i], l) << "frame " << f;
    ASSERT_EQ(data[i + 1], r) << "frame " << f;
  }
}

TEST_F(DiskAudio, PauseAndResume) {
  constexpr int kLength = 60 * kRate;  // a minute: far more than the device mixes before the pause
  auto clip = rampClip(kLength);       // made first: the device writes its file from start()
  AudioMixer mixer;
  ASSERT_TRUE(mixer.start());
  auto src = mixer.createSource();
  src->setClip(clip);
  int64_t base;
  {
    auto guard = mixer.lock();
    base = mixer.clockFrames() + 1024;
    src->playScheduled(at(base));
  }
  waitForClock(mixer, base + 3000);
  int64_t pausedAt;
  int pos;
  {
    // Holding the lock keeps the clock and the source's position from moving between the reads, so
    // they describe the same moment, and stop() takes effect there too.
    auto guard = mixer.lock();
    ASSERT_TRUE(src->isPlaying()) << "the device played the whole clip before the pause";
    pausedAt = mixer.clockFrames();
    pos = src->timeSamples();
    src->stop();
  }
  // The clip has the output rate and pitch 1, so the position equals the frames elapsed since the
  // start.
  ASSERT_EQ(pos, pausedAt - base);
  waitForClock(mixer, pausedAt + 5000);
  int64_t resumedAt;
  {
    auto guard = mixer.lock();
    resumedAt = mixer.clockFrames();
    src->setTimeSamples(pos);
    src->play();
  }
  waitForClock(mixer, resumedAt + 6000);
  mixer.shutdown();

  auto data = readFloats(file);
  int64_t offset = fileFrameOf(data, base);
  ASSERT_GE(offset, 0);
  ASSERT_GE(data.size(), static_cast<size_t>(2 * (offset + resumedAt + 5000)));
  // Three stretches are expected: the ramp up to the pause, silence until the resume, then the
  // ramp going on at pos with no frame lost or repeated.
  for (int64_t f = base; f < resumedAt + 5000; ++f) {
    float expected = f < pausedAt    ? rampValue(static_cast<int>(f - base))
                     : f < resumedAt ? 0.0f
                                     : rampValue(static_cast<int>(pos + f - resumedAt));
    ASSERT_EQ(data[static_cast<size_t>(offset + f) * 2], expected) << "frame " << f;
  }
}

TEST(AudioMixerClock, WithoutADeviceKeepsTimeSilently) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  AudioMixer mixer;
  // With no usable driver start() reports failure, yet the mixer goes on by wall time.
  EXPECT_FALSE(mixer.start());
  EXPECT_EQ(mixer.clock(), AudioMixer::Clock::Wall);
  auto src = mixer.createSource();
  src->setClip(constantClip(441, 0.5f));  // 10 ms
  src->play();
  double t0 = mixer.dspTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  // The bound is a little under the 60 ms slept, leaving room for how often the clock is updated.
  EXPECT_GE(mixer.dspTime() - t0, 0.05);
  // The 10 ms clip has to end by the clock alone, since no device asks for its samples.
  EXPECT_FALSE(src->isPlaying());
}

TEST(AudioMixerClock, DummyDriverKeepsTime) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioMixer mixer;
  // The result is not checked: time has to advance whether or not a device was opened.
  mixer.start();
  double t0 = mixer.dspTime();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (mixer.dspTime() - t0 < 0.05 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(mixer.dspTime() - t0, 0.05);
  mixer.shutdown();
}

}  // namespace

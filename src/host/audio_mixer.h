#pragma once
// The host's mixer: sources playing clips into one stereo float stream, with start and end
// times on a sample-accurate audio clock.
//
// The clock counts the output frames mixed since the mixer was made. With a device the SDL
// audio callback mixes; without one (no card, no driver) the clock follows the wall clock
// and the mixer runs silent; a manual mixer (tests, benchmarks) advances only in render().
// Every call takes the mixer's lock, so a caller that holds lock() sees positions and the
// clock from one and the same instant.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "host/audio_clip.h"

namespace host {

class AudioMixer;

// The mixing state of one source, kept by the mixer and changed under its lock.
struct AudioVoice {
  static constexpr int64_t kAtOnce = INT64_MIN;
  static constexpr int64_t kNever = INT64_MAX;

  std::shared_ptr<const AudioClip> clip;
  double position = 0;  // in clip frames
  float volume = 1;
  float pan = 0;
  float pitch = 1;
  bool playing = false;          // playing, or waiting for its scheduled start
  int64_t startFrame = kAtOnce;  // output frame of the scheduled start
  int64_t endFrame = kNever;     // output frame at which it stops
};

// Adds one voice's output for the output frames [firstFrame, firstFrame + frames) into
// out (interleaved stereo), advancing the voice; a voice that reaches the end of its clip
// or its scheduled end stops and rewinds. outputFrequency is the rate of out.
void mixVoice(AudioVoice& voice, float* out, int frames, int64_t firstFrame, int outputFrequency);

// The gains of a stereo pan in [-1, 1]: full on both sides at 0, one side fading out
// linearly as the pan moves to the other.
inline float panGainLeft(float pan) { return pan > 0 ? 1 - pan : 1; }
inline float panGainRight(float pan) { return pan < 0 ? 1 + pan : 1; }

// A playable source. Made by the mixer; removed from it when destroyed. The mixer must
// outlive its sources.
class AudioSource {
 public:
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  void setClip(std::shared_ptr<const AudioClip> clip);  // stops the source
  std::shared_ptr<const AudioClip> clip() const;

  void play();                               // from the current position, at once
  void playScheduled(double dspTime);        // from the current position, at that clock time
  void setScheduledEndTime(double dspTime);  // stops at that clock time
  void stop();                               // stops and rewinds to frame 0
  bool isPlaying() const;                    // also true while waiting for a scheduled start

  int timeSamples() const;         // position in clip frames
  void setTimeSamples(int frame);  // clamped to the clip
  void setVolume(float volume);    // clamped to [0, 1]
  float volume() const;
  void setPanStereo(float pan);  // clamped to [-1, 1]
  float panStereo() const;
  void setPitch(float pitch);  // playback speed, clamped to [0, 3]
  float pitch() const;

 private:
  friend class AudioMixer;
  explicit AudioSource(AudioMixer& mixer) : mixer_(mixer) {}
  AudioMixer& mixer_;
  AudioVoice voice_;
};

class AudioMixer {
 public:
  static constexpr int kChannels = 2;
  enum class Clock { Manual, Device, Wall };

  explicit AudioMixer(int frequency = 44100);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Opens the SDL audio device and starts playing. When there is none the mixer keeps
  // time on the wall clock instead; that is not an error. Returns whether a device plays.
  bool start();
  void shutdown();  // closes the device; the mixer becomes manual again
  Clock clock() const { return clock_; }

  // Mixes the next frames into out (interleaved stereo, overwritten) and advances the
  // clock. The device callback calls this; tests and benchmarks call it directly.
  void render(float* out, int frames);

  int frequency() const { return frequency_; }
  int64_t clockFrames();  // output frames mixed so far
  double dspTime();       // the same in seconds

  std::unique_ptr<AudioSource> createSource();
  size_t sourceCount();

  std::unique_lock<std::recursive_mutex> lock();

  // The player's mixer, started on first use.
  static AudioMixer& shared();
  // Puts another mixer in its place (tests, tools); null gives the player's back.
  static void setShared(AudioMixer* mixer);

  int64_t toFrame(double dspTime) const;

 private:
  friend class AudioSource;
  void catchUp();  // wall clock: mixes silently up to now
  void mixLocked(float* out, int frames);

  const int frequency_;
  Clock clock_ = Clock::Manual;
  std::recursive_mutex mutex_;
  std::vector<AudioSource*> sources_;
  int64_t frames_ = 0;
  uint32_t device_ = 0;
  bool audioSubsystem_ = false;
  int64_t wallStartNs_ = 0;
  int64_t wallStartFrames_ = 0;
  std::vector<float> scratch_;
};

}  // namespace host

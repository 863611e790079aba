/*
 * Mixes the playing sources into float stereo and keeps a clock counted in output frames. With a
 * device, SDL's callback drives render; on the wall clock, lock() first mixes the time that has
 * passed into a scratch buffer; on the manual clock only render moves time. Voices, the source
 * list and the frame count share one mutex, so source calls and the audio thread see whole states.
 * Schedules are compared with that same frame count.
 */
#include "host/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "host/log.h"

namespace host {

namespace {

// Rewinds and clears the schedule, but keeps the clip, volume, pan and pitch for the next play.
void stopVoice(AudioVoice& v) {
  v.playing = false;
  v.position = 0;
  v.startFrame = AudioVoice::kAtOnce;
  v.endFrame = AudioVoice::kNever;
}

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// SDL gives the length in bytes: with two channels a frame takes 8, so 8192 bytes are 1024 frames.
void deviceCallback(void* user, Uint8* stream, int len) {
  static_cast<AudioMixer*>(user)->render(reinterpret_cast<float*>(stream),
                                         len / static_cast<int>(sizeof(float) * AudioMixer::kChannels));
}

constexpr int kScratchFrames = 4096;

AudioMixer* gSharedOverride = nullptr;

}  // namespace

// Adds the voice to out, so the caller must clear the buffer first. firstFrame is the clock frame
// of out's first frame and places the voice's start and end within the block.
void mixVoice(AudioVoice& v, float* out, int frames, int64_t firstFrame, int outputFrequency) {
  if (!v.playing || frames <= 0) return;
  if (!v.clip) {
    stopVoice(v);
    return;
  }
  const int64_t last = firstFrame + frames;
  int64_t begin = firstFrame;
  if (v.startFrame != AudioVoice::kAtOnce && v.startFrame > firstFrame) begin = v.startFrame;
  // Frames at and after the scheduled end never sound, whatever the start.
  const int64_t stopAt = std::min(last, v.endFrame);

  const AudioClip& clip = *v.clip;
  const float* data = clip.data().data();
  const int n = clip.samples();
  // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output steps by 0.5, so
  // every second output frame lies between two clip frames.
  const double step = static_cast<double>(v.pitch) * clip.frequency() / outputFrequency;
  const float gainL = v.volume * panGainLeft(v.pan);
  const float gainR = v.volume * panGainRight(v.pan);
  float* o = out + (begin - firstFrame) * AudioMixer::kChannels;
  double pos = v.position;
  for (int64_t f = begin; f < stopAt; ++f, o += 2) {
    if (pos >= n) break;
    const int i = static_cast<int>(pos);
    const float frac = static_cast<float>(pos - i);
    float l, r;
    if (clip.channels() == 1) {
      l = data[i];
      // Blends towards the next frame: 0.2 and 0.6 at frac 0.5 give 0.4. The last frame has no
      // neighbour and is held.
      if (frac > 0 && i + 1 < n) l += (data[i + 1] - l) * frac;
      r = l;
    } else {
      const float* s = data + static_cast<size_t>(i) * 2;
      l = s[0];
      r = s[1];
      if (frac > 0 && i + 1 < n) {
        l += (s[2] - l) * frac;
        r += (s[3] - r) * frac;
      }
    }
    o[0] += l * gainL;
    o[1] += r * gainR;
    pos += step;
  }
  // Kept with its fraction, so the next block goes on without a jump.
  v.position = pos;
  if (pos >= n || v.endFrame <= last) {
    // The clip has run out, or the scheduled end falls in this block.
    stopVoice(v);
    return;
  }
  // A start beyond this block stays set, so the voice goes on waiting in later blocks.
  if (begin < last) v.startFrame = AudioVoice::kAtOnce;  // has started
}

// --- AudioSource -----------------------------------------------------------------------

AudioSource::~AudioSource() {
  // Holding the lock keeps the mixer from walking the list while this source leaves it. The mixer
  // must still exist at this point.
  auto guard = mixer_.lock();
  auto& list = mixer_.sources_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
  auto guard = mixer_.lock();
  // A new clip does not inherit the old one's position or schedule, and it stays silent until
  // played.
  stopVoice(voice_);
  voice_.clip = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioSource::clip() const {
  auto guard = mixer_.lock();
  return voice_.clip;
}

void AudioSource::play() {
  auto guard = mixer_.lock();
  // The position is left alone, so a play after setTimeSamples starts from there. Without a clip
  // nothing plays.
  voice_.playing = voice_.clip != nullptr;
  voice_.startFrame = AudioVoice::kAtOnce;
  voice_.endFrame = AudioVoice::kNever;
}

void AudioSource::playScheduled(double dspTime) {
  auto guard = mixer_.lock();
  voice_.playing = voice_.clip != nullptr;
  voice_.startFrame = mixer_.toFrame(dspTime);
  voice_.endFrame = AudioVoice::kNever;
}

void AudioSource::setScheduledEndTime(double dspTime) {
  auto guard = mixer_.lock();
  // Has an effect only on a playing voice, and both play calls clear the end, so it must be set
  // after them.
  if (voice_.playing) voice_.endFrame = mixer_.toFrame(dspTime);
}

void AudioSource::stop() {
  auto guard = mixer_.lock();
  stopVoice(voice_);
}

bool AudioSource::isPlaying() const {
  auto guard = mixer_.lock();
  return voice_.playing;
}

int AudioSource::timeSamples() const {
  auto guard = mixer_.lock();
  return static_cast<int>(voice_.position);
}

void AudioSource::setTimeSamples(int frame) {
  auto guard = mixer_.lock();
  int n = voice_.clip ? voice_.clip->samples() : 0;
  // The clip's length itself is allowed; a voice placed there stops in the next block that reaches
  // its start.
  voice_.position = std::clamp(frame, 0, n);
}

void AudioSource::setVolume(float volume) {
  auto guard = mixer_.lock();
  // clamp would let NaN through, and it would then spread into the mixed output.
  voice_.volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float AudioSource::volume() const {
  auto guard = mixer_.lock();
  return voice_.volume;
}

void AudioSource::setPanStereo(float pan) {
  auto guard = mixer_.lock();
  voice_.pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
}

float AudioSource::panStereo() const {
  auto guard = mixer_.lock();
  return voice_.pan;
}

void AudioSource::setPitch(float pitch) {
  auto guard = mixer_.lock();
  // At pitch 0 the position stands still, so the voice goes on playing without reaching the clip's
  // end.
  voice_.pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, 3.0f);
}

float AudioSource::pitch() const {
  auto guard = mixer_.lock();
  return voice_.pitch;
}

// --- AudioMixer ------------------------------------------------------------------------

AudioMixer::AudioMixer(int frequency) : frequency_(frequency > 0 ? frequency : 44100) {}

AudioMixer::~AudioMixer() { shutdown(); }

bool AudioMixer::start() {
  if (clock_ == Clock::Device) return true;
  std::string reason;
  if (!audioSubsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      audioSubsystem_ = true;
    } else {
      reason = SDL_GetError();
    }
  }
  if (audioSubsystem_) {
    SDL_AudioSpec want{};
    want.freq = frequency_;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = deviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) reason = SDL_GetError();
  }
  if (device_ != 0) {
    {
      // The device opens paused, so the clock is switched before the first callback can run.
      // Coming from the wall clock, lock() first catches up the time passed so far.
      auto guard = lock();
      clock_ = Clock::Device;
    }
    SDL_PauseAudioDevice(device_, 0);
    log(std::string("host: audio on ") + SDL_GetCurrentAudioDriver());
    return true;
  }
  auto guard = lock();
  clock_ = Clock::Wall;
  // Ties the present moment to the present frame, so the clock goes on from where it was.
  wallStartNs_ = nowNs();
  wallStartFrames_ = frames_;
  log("host: no audio device (" + reason + "), sound runs silent");
  return false;
}

void AudioMixer::shutdown() {
  // Closed before the mutex is taken: the callback needs that mutex in render, and closing waits
  // for the callback, so holding it here could deadlock.
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for the callback to return
    device_ = 0;
  }
  if (audioSubsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioSubsystem_ = false;
  }
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  clock_ = Clock::Manual;
}

std::unique_lock<std::recursive_mutex> AudioMixer::lock() {
  // Recursive, so a thread that already holds it may call in again. On the wall clock, whoever
  // locks sees the voices as of now.
  std::unique_lock<std::recursive_mutex> guard(mutex_);
  if (clock_ == Clock::Wall) catchUp();
  return guard;
}

void AudioMixer::catchUp() {
  int64_t elapsed = nowNs() - wallStartNs_;
  // Counted from the fixed start rather than added up per call, so rounding does not build up:
  // half a second at 44100 Hz is 22050 frames.
  int64_t target = wallStartFrames_ + static_cast<int64_t>(static_cast<double>(elapsed) * frequency_ / 1e9);
  if (target <= frames_) return;
  bool anyPlaying = std::any_of(sources_.begin(), sources_.end(),
                                [](const AudioSource* s) { return s->voice_.playing; });
  // With nothing playing the clock can jump. A voice waiting for its start counts as playing, so
  // it is still mixed through.
  if (!anyPlaying) {
    frames_ = target;
    return;
  }
  scratch_.resize(static_cast<size_t>(kScratchFrames) * kChannels);
  while (frames_ < target) {
    int n = static_cast<int>(std::min<int64_t>(kScratchFrames, target - frames_));
    // The sound is thrown away; the mixing is done to move positions, end voices and advance
    // frames_, which ends this loop.
    mixLocked(scratch_.data(), n);
  }
}

void AudioMixer::render(float* out, int frames) {
  if (frames <= 0) return;
  // Takes the mutex directly, without lock(), so a render advances the clock by just its own
  // frames.
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  mixLocked(out, frames);
}

void AudioMixer::mixLocked(float* out, int frames) {
  std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
  for (AudioSource* s : sources_) mixVoice(s->voice_, out, frames, frames_, frequency_);
  // Clamped after all voices are summed: 0.8 and 0.7 together give 1.0, not 1.5.
  for (size_t i = 0, n = static_cast<size_t>(frames) * kChannels; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  // Advanced last, so all voices of a block are placed against the same first frame.
  frames_ += frames;
}

int64_t AudioMixer::clockFrames() {
  auto guard = lock();
  return frames_;
}

double AudioMixer::dspTime() {
  auto guard = lock();
  return static_cast<double>(frames_) / frequency_;
}

int64_t AudioMixer::toFrame(double dspTime) const {
  if (std::isnan(dspTime)) return AudioVoice::kAtOnce;
  // Rounds to the nearest frame: 0.1 s at 44100 Hz is frame 4410. The limits below lie just inside
  // the 64-bit range, beyond which the cast would be undefined.
  double f = std::round(dspTime * frequency_);
  if (f >= 9.0e18) return AudioVoice::kNever;
  if (f <= -9.0e18) return AudioVoice::kAtOnce;
  return static_cast<int64_t>(f);
}

std::unique_ptr<AudioSource> AudioMixer::createSource() {
  auto guard = lock();
  std::unique_ptr<AudioSource> source(new AudioSource(*this));
  // The caller owns the source; the list holds a bare pointer that the source's destructor
  // removes.
  sources_.push_back(source.get());
  return source;
}

size_t AudioMixer::sourceCount() {
  auto guard = lock();
  return sources_.size();
}

// The mixer is not owned and must outlive its use through shared(). Null brings the default one
// back.
void AudioMixer::setShared(AudioMixer* mixer) { gSharedOverride = mixer; }

AudioMixer& AudioMixer::shared() {
  if (gSharedOverride) return *gSharedOverride;
  // Never destroyed: sources held in static state may outlive any exit-time order.
  static AudioMixer* mixer = [] {
    auto* m = new AudioMixer();
    m->start();
    return m;
  }();
  return *mixer;
}

}  // namespace host

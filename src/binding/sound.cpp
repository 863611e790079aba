/*
 * Plays a clip through an intro source and hands over to two loop sources at the loop end. play
 * only starts the intro; a later Update sees it running, gives it an end time and queues both loop
 * sources behind it. mSourceLoopEndDpsTime is the clock time at which the next segment has to
 * start, and mSourceLoopBufPlayIndex names the loop source whose end is awaited. setLoopInfo has
 * to come before the intro reaches the loop end, or no loop is queued in time. sRefDic counts the
 * users of a clip across sounds.
 */
#include "binding/sound.h"

#include <algorithm>
#include <vector>

#include "binding/scene_util.h"
#include "host/audio_clip.h"
#include "host/audio_clip_library.h"
#include "host/audio_mixer.h"
#include "host/behaviour.h"
#include "host/log.h"
#include "host/scene3d.h"
#include "host/scene_object.h"

namespace VantorAudio {

std::map<int, int> Sound::sRefDic;

namespace {

// The host component that carries a Sound on its scene object; the host steps it every
// frame while the object is active.
class SoundComponent : public host::Behaviour {
 public:
  void update(float) override { sound.Update(); }
  Sound sound;
};

std::unique_ptr<host::AudioSource> newSource(const std::shared_ptr<const host::AudioClip>& clip) {
  std::unique_ptr<host::AudioSource> source = host::AudioMixer::shared().createSource();
  source->setClip(clip);
  return source;
}

}  // namespace

Sound::Sound() = default;

Sound::~Sound() = default;

Sound* Sound::load(const std::string& path) {
  std::string name = SceneUtil::pathConvertToHostResource(path, true);
  std::shared_ptr<const host::AudioClip> clip = host::AudioClipLibrary::shared().load(name);
  if (!clip) {
    host::log("Sound Error : " + name + " could not be loaded.");
    return nullptr;
  }
  host::SceneObject& object = *SceneUtil::createObject(SceneUtil::ParentType::SOUND, clip->name());
  Sound& sound = object.addComponent<SoundComponent>().sound;
  sound.mSceneObject = &object;
  sound.mSourceIntro = newSource(clip);
  sound.mAudioClip = clip;
  sound.Ref();
  return &sound;
}

void Sound::Ref() {
  if (!mAudioClip) return;
  ++sRefDic[mAudioClip->instanceId()];
}

// Returns true only when this call dropped the last reference. The clip is unloaded before the
// pointer is reset, since unload still needs the object.
bool Sound::Unref() {
  if (!mAudioClip) return false;
  auto found = sRefDic.find(mAudioClip->instanceId());
  if (found == sRefDic.end()) return false;
  if (--found->second > 0) return false;
  sRefDic.erase(found);
  host::AudioClipLibrary::shared().unload(*mAudioClip);
  mAudioClip.reset();
  return true;
}

// Negative values mean the clip's own ends, and larger ones are cut to its length: -1 and -1 loop
// the whole clip. The loop sources are made on the first call, and later calls only change the
// bounds.
void Sound::setLoopInfo(int to, int from) {
  if (!mAudioClip) return;
  mIsLoop = true;
  const int length = mAudioClip->samples();
  int start = to < 0 ? 0 : to;
  int end = from < 0 ? length : from;
  start = std::min(start, length);
  end = std::min(end, length);
  // A segment that is empty or backwards would loop nothing, or schedule backwards in
  // time; such loop data loops the whole clip instead.
  if (start >= end) {
    start = 0;
    end = length;
  }
  mLoopStartSamples = start;
  mLoopEndSamples = end;
  if (!mSourceLoopBuf[0]) {
    for (auto& source : mSourceLoopBuf) source = newSource(mAudioClip);
  }
  // -1 means that no segment is queued yet, so Update waits for the intro first.
  mSourceLoopBufPlayIndex = -1;
}

void Sound::play(bool isLoop) {
  (void)isLoop;
  mIsLoad = false;
  // stop also clears the pause position, so play on a sounding clip starts from the beginning,
  // while a paused one, whose sources are already stopped, resumes.
  if (isPlaying(false)) stop();
  if (!mSourceIntro) return;
  if (mPauseSamples < 0) {
    mSourceIntroStartSamples = 0;
  } else {
    int p = mPauseSamples;
    // The limit is a fifteenth of a second, 2940 samples at 44100 Hz. With the loop end at 100000,
    // a pause at 97500 resumes at the loop start and one at 97000 resumes in place.
    const int frequency = mSourceIntro->clip() ? mSourceIntro->clip()->frequency() : 0;
    // A pause just before the loop end resumes at the loop start: too little would be left
    // to schedule the loop in time.
    if (mIsLoop && static_cast<double>(p) + frequency * 2.0 / 30.0 > mLoopEndSamples) p = mLoopStartSamples;
    mSourceIntroStartSamples = p;
    mPauseSamples = -1;
  }
  mSourceIntro->setTimeSamples(mSourceIntroStartSamples);
  mSourceIntro->play();
}

void Sound::pause() {
  mIsLoad = false;
  // Pausing again changes nothing, so the position of the first pause is kept.
  if (!isPlaying(false)) return;
  host::AudioSource* playing = nullptr;
  if (mSourceIntro && mSourceIntro->isPlaying()) {
    playing = mSourceIntro.get();
  } else if (mSourceLoopBufPlayIndex >= 0 && mSourceLoopBuf[mSourceLoopBufPlayIndex] &&
             mSourceLoopBuf[mSourceLoopBufPlayIndex]->isPlaying()) {
    playing = mSourceLoopBuf[mSourceLoopBufPlayIndex].get();
  }
  if (!playing) {
    mPauseSamples = -1;
    return;
  }
  // The position is read before stop and stored after it, because stop resets mPauseSamples. It
  // counts samples of the clip, so the intro source can resume a pause made in a loop source.
  int position = playing->timeSamples();
  stop();
  mPauseSamples = position;
}

void Sound::stop() {
  mIsLoad = false;
  if (mSourceIntro) mSourceIntro->stop();
  for (auto& source : mSourceLoopBuf)
    if (source) source->stop();
  mPauseSamples = -1;
}

// With oneLoopOnly the sound counts as finished once the intro has handed over to the loop, even
// though the loop goes on.
bool Sound::isPlaying(bool oneLoopOnly) {
  if (mSourceIntro && mSourceIntro->isPlaying()) return true;
  if (!mSourceLoopBuf[0]) return false;
  if (oneLoopOnly && mLooped) return false;
  return mSourceLoopBuf[0]->isPlaying() || mSourceLoopBuf[1]->isPlaying();
}

void Sound::setVolume(float v) {
  mVolume = v;
  if (mSourceIntro) mSourceIntro->setVolume(v);
  for (auto& source : mSourceLoopBuf)
    if (source) source->setVolume(v);
}

void Sound::setPan(float pan) {
  mPan = pan;
  if (mSourceIntro) mSourceIntro->setPanStereo(pan);
  for (auto& source : mSourceLoopBuf)
    if (source) source->setPanStereo(pan);
}

void Sound::setTempo(float tempo) {
  mTempo = tempo;
  if (mSourceIntro) mSourceIntro->setPitch(tempo);
  for (auto& source : mSourceLoopBuf)
    if (source) source->setPitch(tempo);
}

void Sound::Update() {
  if (!mIsLoop || !mAudioClip || !mSourceIntro || !mSourceLoopBuf[0]) return;
  host::AudioMixer& mixer = host::AudioMixer::shared();
  // Positions and the clock are read at one instant, so the schedule is sample-exact.
  auto guard = mixer.lock();
  if (!isPlaying(false)) return;
  const double frequency = mAudioClip->frequency();
  // A moved position shows that the intro is really running, so its remaining time can be set
  // against the clock. With the loop end at 88200 and the position at 44100, a 44100 Hz clip hands
  // over one second from now.
  if (!mIsLoad && mSourceIntro->timeSamples() != mSourceIntroStartSamples) {
    mIsLoad = true;
    const int position = mSourceIntro->timeSamples();
    double t = mixer.dspTime();
    if (position < mLoopEndSamples) {
      t += (mLoopEndSamples - position) / frequency;
      mSourceIntro->setScheduledEndTime(t);
    } else {
      mSourceIntro->stop();
    }
    ResetLoopBuf(t);
    return;
  }
  if (mSourceLoopBufPlayIndex == -1) return;
  if (!mLooped && !mSourceIntro->isPlaying()) mLooped = true;
  host::AudioSource& current = *mSourceLoopBuf[mSourceLoopBufPlayIndex];
  // The source that ended is queued again behind the other one, which is now awaited. This leaves
  // a whole segment's time to do it.
  if (!mSourceIntro->isPlaying() && !current.isPlaying()) {
    mSourceLoopBufPlayIndex = (mSourceLoopBufPlayIndex + 1) % static_cast<int>(mSourceLoopBuf.size());
    UpdateLoopBuf(current);
  }
}

// Queues both sources back to back. For a start at 10 and a segment of 2 seconds they play 10 to
// 12 and 12 to 14, and the first one's next turn is 14 to 16.
void Sound::ResetLoopBuf(double inStartDpsTime) {
  for (auto& source : mSourceLoopBuf) source->stop();
  mSourceLoopEndDpsTime = inStartDpsTime;
  mSourceLoopBufPlayIndex = 0;
  UpdateLoopBuf(*mSourceLoopBuf[0]);
  UpdateLoopBuf(*mSourceLoopBuf[1]);
}

// Update already holds the mixer's lock when it comes here, so that lock has to allow nesting.
void Sound::UpdateLoopBuf(host::AudioSource& inBuf) {
  if (!mAudioClip) return;
  auto guard = host::AudioMixer::shared().lock();
  inBuf.playScheduled(mSourceLoopEndDpsTime);
  mSourceLoopEndDpsTime += static_cast<double>(mLoopEndSamples - mLoopStartSamples) / mAudioClip->frequency();
  inBuf.setScheduledEndTime(mSourceLoopEndDpsTime);
  inBuf.setTimeSamples(mLoopStartSamples);
  inBuf.setVolume(mVolume);
  inBuf.setPanStereo(mPan);
}

// Clearing mSceneObject makes a second call do nothing. The clip pointer is reset here too,
// because Unref keeps it while other references remain.
void Sound::Release() {
  if (!mSceneObject || !mAudioClip) return;
  stop();
  host::SceneObject* object = mSceneObject;
  Unref();
  mSceneObject = nullptr;
  mAudioClip.reset();
  host::destroyAtEndOfFrame(object);
}

}  // namespace VantorAudio

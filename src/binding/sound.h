#pragma once
// A playable sound: one clip played through an intro source (from the start, or from a
// pause position, up to the loop end) and, once it loops, two sources that take turns
// playing the loop segment. The loop segments are scheduled on the audio clock, so they
// follow one another without a gap; the per-frame update only queues the next one.
//
// A Sound lives on its own scene object under the sound parent; the object owns it. load()
// hands out a pointer that stays valid until Release() has run to the end of the frame (or
// the scene is reset).
#include <array>
#include <map>
#include <memory>
#include <string>

namespace host {
class AudioClip;
class AudioSource;
class SceneObject;
}  // namespace host

namespace VantorAudio {

class Sound {
 public:
  Sound();
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Reference count per loaded clip, by the clip's instance id.
  static std::map<int, int> sRefDic;

  // Loads the clip of a data path. Null (after one host log line) when it cannot be loaded.
  static Sound* load(const std::string& path);

  void play(bool isLoop);  // isLoop is not used: setLoopInfo decides whether the sound loops
  void pause();
  void stop();
  bool isPlaying(bool oneLoopOnly);
  bool isAvailable() const { return mAudioClip != nullptr; }

  // Loop start (to) and end (from) in samples.
  void setLoopInfo(int to, int from);

  void setVolume(float v);
  void setPan(float pan);
  void setTempo(float tempo);
  float getVolume() const { return mVolume; }
  float getPan() const { return mPan; }
  float getTempo() const { return mTempo; }

  void Ref();
  bool Unref();
  void Release();

  void ResetLoopBuf(double inStartDpsTime);
  void UpdateLoopBuf(host::AudioSource& inBuf);

  // The per-frame update: queues the loop segments of a looping sound that plays.
  void Update();

  // Read access for tests and tools.
  int loopStartSamples() const { return mLoopStartSamples; }
  int loopEndSamples() const { return mLoopEndSamples; }
  bool isLoop() const { return mIsLoop; }
  int pauseSamples() const { return mPauseSamples; }
  int loopBufPlayIndex() const { return mSourceLoopBufPlayIndex; }
  double loopEndDpsTime() const { return mSourceLoopEndDpsTime; }
  const host::AudioClip* clip() const { return mAudioClip.get(); }
  host::SceneObject* sceneObject() const { return mSceneObject; }
  host::AudioSource* introSource() const { return mSourceIntro.get(); }
  host::AudioSource* loopSource(int i) const { return i == 0 || i == 1 ? mSourceLoopBuf[i].get() : nullptr; }

 private:
  bool mIsLoad = false;
  std::shared_ptr<const host::AudioClip> mAudioClip;
  std::unique_ptr<host::AudioSource> mSourceIntro;
  int mSourceIntroStartSamples = 0;
  int mSourceLoopBufPlayIndex = -1;
  double mSourceLoopEndDpsTime = 0;
  bool mLooped = false;
  std::array<std::unique_ptr<host::AudioSource>, 2> mSourceLoopBuf;
  int mPauseSamples = -1;
  host::SceneObject* mSceneObject = nullptr;
  int mLoopStartSamples = -1;
  int mLoopEndSamples = -1;
  bool mIsLoop = false;
  float mPan = 0;
  float mVolume = 0;
  float mTempo = 0;
};

}  // namespace VantorAudio

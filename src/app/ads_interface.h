#pragma once
// A rewarded-video advert as the script runner's advert command sees it: hidden, failed,
// asked to show or showing, with a reload tried ten seconds after a failed load. No advert
// provider exists on this platform (AdsManager::GetVideo answers none), so no instance is
// made in play.
#include <string>

namespace Orvel::Engine {

class AdsInterface {
 public:
  enum class State : int { Hide = 0, Error = 1, Show = 2, Showing = 3 };

  // What the advert needs of the host: its clock and whether the network is reachable.
  class Host {
   public:
    virtual ~Host() = default;
    virtual float timeSeconds() const = 0;
    virtual bool isNetworkReachable() const = 0;
  };

  explicit AdsInterface(const Host& host) : host_(host) {}
  virtual ~AdsInterface() = default;

  State GetState() const { return mState; }

  // Starts the wait before a reload, unless one is already under way.
  virtual void TryReLoad();
  virtual bool IsTryReLoad() const { return mTryLoadStartTime != 0; }
  // Loads when the network is reachable.
  virtual void ReLoad();
  virtual void Load() {}
  // Once the wait has lasted more than 10 seconds: ends it and reloads.
  virtual void Update();
  // False in Error; true otherwise, Hide becoming Show.
  virtual bool Show();
  virtual bool IsShow() const { return mState == State::Show || mState == State::Showing; }
  virtual bool IsError() const { return mState == State::Error; }
  virtual bool IsReward() const { return false; }
  // False in Error; true otherwise, every state but Error becoming Hide.
  virtual bool Hide();

  static constexpr float RELOAD_WAIT_SECONDS = 10.0f;

  std::string mId;
  State mState = State::Hide;
  float mTryLoadStartTime = 0;  // 0: not waiting

 private:
  const Host& host_;
};

}  // namespace Orvel::Engine

/*
 * Keeps the advert's state and a timed reload: TryReLoad stamps the host clock, and an Update past
 * the wait clears the stamp and calls ReLoad.
 */
#include "app/ads_interface.h"

namespace Orvel::Engine {

void AdsInterface::TryReLoad() {
  if (IsTryReLoad()) return;
  mTryLoadStartTime = host_.timeSeconds();
}

void AdsInterface::ReLoad() {
  if (host_.isNetworkReachable()) Load();
}

void AdsInterface::Update() {
  if (!IsTryReLoad() || host_.timeSeconds() - mTryLoadStartTime <= RELOAD_WAIT_SECONDS) return;
  // Cleared first, so an unreachable network ends the wait without a load until TryReLoad is
  // called again.
  mTryLoadStartTime = 0;
  ReLoad();
}

bool AdsInterface::Show() {
  switch (mState) {
    case State::Error:
      return false;
    case State::Hide:
      mState = State::Show;
      return true;
    default:
      return true;
  }
}

bool AdsInterface::Hide() {
  if (mState == State::Error) return false;
  mState = State::Hide;
  return true;
}

}  // namespace Orvel::Engine

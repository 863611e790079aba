#pragma once
// A queue of moves played one after another on one tween. Between two moves there is no
// pause: the update in which one move ends begins the next, whose start value it reads.
#include <memory>
#include <type_traits>
#include <vector>

#include "services/tween.h"

namespace Orvel::Engine {

template <typename T, typename U>
class TweenListManager {
  static_assert(std::is_base_of_v<TweenBase<T>, U>, "the tween plays values of the manager's type");

 public:
  TweenListManager() : tween(std::make_unique<U>()) {}

  void Add(T fromValue, T toValue, int frameCount, int tweenCount, TweenStyle tweenStyle) {
    froms.push_back(fromValue);
    tos.push_back(toValue);
    frameCounts.push_back(frameCount);
    tweenCounts.push_back(tweenCount);
    tweenStyles.push_back(tweenStyle);
    ++tweenDataCount;
  }

  // Empties the queue; the tween and the two properties stay as they are until the next
  // update, which then stops the manager.
  void Clear() {
    froms.clear();
    tos.clear();
    frameCounts.clear();
    tweenCounts.clear();
    tweenStyles.clear();
    tweenDataCount = 0;
  }

  // Starts (or restarts) the head move; nothing with an empty queue.
  void Begin() {
    if (tweenDataCount == 0) return;
    beginHead();
    IsPlayTween = true;
    CurrentValue = tween->CurrentValue;
  }

  void Update() {
    if (tweenDataCount == 0) {
      IsPlayTween = false;
      return;
    }
    tween->Update();
    if (!tween->IsPlayTween) {
      froms.erase(froms.begin());
      tos.erase(tos.begin());
      frameCounts.erase(frameCounts.begin());
      tweenCounts.erase(tweenCounts.begin());
      tweenStyles.erase(tweenStyles.begin());
      --tweenDataCount;
      if (tweenDataCount > 0) beginHead();
    }
    IsPlayTween = tween->IsPlayTween;
    CurrentValue = tween->CurrentValue;
  }

  std::unique_ptr<TweenBase<T>> tween;
  int tweenDataCount = 0;
  std::vector<T> froms;
  std::vector<T> tos;
  std::vector<int> frameCounts;
  std::vector<int> tweenCounts;
  std::vector<TweenStyle> tweenStyles;
  bool IsPlayTween = false;
  T CurrentValue{};

 private:
  void beginHead() { tween->Begin(froms[0], tos[0], frameCounts[0], tweenCounts[0], tweenStyles[0]); }
};

}  // namespace Orvel::Engine

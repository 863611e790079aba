#pragma once
// Values that move from a start value to an end value over a number of 60-fps frames,
// possibly several times, stepped once per frame by their owner.
#include <utility>

#include "services/frame_clock.h"
#include "xna/color.h"
#include "xna/vector2.h"

namespace Orvel::Engine {

// Liner: every pass runs from the start value to the end value. PingPong: start and end are
// exchanged after every pass, so the value goes back and forth.
enum class TweenStyle { Liner = 0, PingPong = 1 };

template <typename T>
class TweenBase {
 public:
  virtual ~TweenBase() = default;

  // The value at a fraction of the pass.
  virtual T GetTweenValue(float parcent) const = 0;

  // One step of the frame's 60-fps factor. A pass that ends sets the end value exactly and
  // drops its overshoot: the next pass starts at frame 0.
  virtual void Update() {
    if (!IsPlayTween) return;
    frameCount += FrameClock::getRelativeParam60FPS();
    const bool passEnds = !(frameCount < duration);
    switch (tweenStyle) {
      case TweenStyle::Liner:
      case TweenStyle::PingPong:
        if (!passEnds) {
          CurrentValue = GetTweenValue(frameCount / duration);
          break;
        }
        CurrentValue = to;
        if (tweenStyle == TweenStyle::PingPong) Swap(from, to);
        frameCount = 0;
        ++tweenCount;
        break;
      default:  // the value stays; only the passes are counted
        if (passEnds) {
          frameCount = 0;
          ++tweenCount;
        }
        break;
    }
    if (tweenCount >= tweenCountLimit) IsPlayTween = false;
  }

  // Starts (or restarts) a tween of tweenCount passes of frameCount frames each.
  void Begin(T fromValue, T toValue, int frameCount, int tweenCount, TweenStyle tweenStyle) {
    IsPlayTween = true;
    duration = static_cast<float>(frameCount);
    from = fromValue;
    to = toValue;
    this->tweenStyle = tweenStyle;
    this->frameCount = 0;
    this->tweenCount = 0;
    tweenCountLimit = tweenCount;
    CurrentValue = fromValue;
  }
  // From the current value.
  void Begin(T toValue, int frameCount, int tweenCount, TweenStyle tweenStyle) {
    Begin(CurrentValue, toValue, frameCount, tweenCount, tweenStyle);
  }

  static void Swap(T& a, T& b) { std::swap(a, b); }

  TweenStyle tweenStyle = TweenStyle::Liner;
  float frameCount = 0;  // frames elapsed in the current pass
  int tweenCount = 0;    // passes completed
  int tweenCountLimit = 0;
  float duration = 0;  // frames of one pass
  T from{};
  T to{};
  bool IsPlayTween = false;
  T CurrentValue{};
};

class TweenFloat : public TweenBase<float> {
 public:
  float GetTweenValue(float parcent) const override { return from + (to - from) * parcent; }
};

class TweenVector2 : public TweenBase<xna::Vector2> {
 public:
  xna::Vector2 GetTweenValue(float parcent) const override { return from + (to - from) * parcent; }
};

// Blended as fractions of 255 per channel, then clamped to 0..255 and truncated.
class TweenColor : public TweenBase<xna::Color> {
 public:
  xna::Color GetTweenValue(float parcent) const override;
};

}  // namespace Orvel::Engine

// The title screen's objects and their step routines: the timed and endless building blocks,
// the six opening animations of the logo and the three loops of the cursor. Every routine is
// a small state machine stepped once per UpdateAnimation; time counts 60-fps frames.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/game_main.h"
#include "app/title_drawer.h"
#include "services/graphics.h"

namespace Orvel::Title {

using Engine::GameMain;
using Engine::Graphics;

namespace {

float lerp(float a, float b, float u) { return a + (b - a) * u; }

// A channel value as a byte: the integer part, held to 0..255.
std::uint8_t toByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(v);
}

void setChannels(TitleDrawer::TitleObjectBase& o, std::uint8_t v) { o.color = xna::Color(v, v, v, v); }

// The frames of this update at 60 frames per second.
float frameStep() { return GameMain::getRelativeParam60FPS(); }

// A loop body for ever, one call a step, then the frame count on by the step.
class LoopRoutine : public TitleDrawer::StepRoutine {
 public:
  LoopRoutine(TitleDrawer::TitleObjectBase& o, TitleDrawer::Action loop) : o_(o), loop_(std::move(loop)) {}

 protected:
  bool step() override {
    loop_();
    o_.animationFrameCount += frameStep();
    return true;
  }

 private:
  TitleDrawer::TitleObjectBase& o_;
  TitleDrawer::Action loop_;
};

// The loop body while the frame count is below the length, then the end: the object's
// animation flag cleared and the exit action run, in the step that finds the time up.
class TimedRoutine : public TitleDrawer::StepRoutine {
 public:
  TimedRoutine(TitleDrawer::TitleObjectBase& o, int length, TitleDrawer::Action loop, TitleDrawer::Action exit)
      : o_(o), length_(static_cast<float>(length)), loop_(std::move(loop)), exit_(std::move(exit)) {}

 protected:
  bool step() override {
    if (!started_) {
      started_ = true;
      o_.animationFrameCount = 0;
    }
    if (o_.animationFrameCount < length_) {
      loop_();
      o_.animationFrameCount += frameStep();
      return true;
    }
    o_.isPlayAnimation = false;
    if (exit_) exit_();
    return false;
  }

 private:
  TitleDrawer::TitleObjectBase& o_;
  float length_;
  TitleDrawer::Action loop_;
  TitleDrawer::Action exit_;
  bool started_ = false;
};

// An opening animation around a timed routine: the first step makes it and raises the
// object's flag; each step forwards one step to it; the routine ends in the first step after
// the inner one lowered the flag.
class OpeningRoutine : public TitleDrawer::StepRoutine {
 public:
  using Maker = std::function<std::unique_ptr<TitleDrawer::StepRoutine>()>;
  OpeningRoutine(TitleDrawer::TitleObjectBase& o, Maker make) : o_(o), make_(std::move(make)) {}

 protected:
  bool step() override {
    if (!inner_) {
      inner_ = make_();
      o_.isPlayAnimation = true;
    }
    if (!o_.isPlayAnimation) return false;
    inner_->MoveNext();
    return true;
  }

 private:
  TitleDrawer::TitleObjectBase& o_;
  Maker make_;
  std::unique_ptr<TitleDrawer::StepRoutine> inner_;
};

// A loop animation around an endless routine: the first step sets the start values, makes
// it and raises the flag; then every step forwards one step, for ever.
class LoopAnimationRoutine : public TitleDrawer::StepRoutine {
 public:
  LoopAnimationRoutine(TitleDrawer::TitleObjectBase& o, TitleDrawer::Action start, OpeningRoutine::Maker make)
      : o_(o), start_(std::move(start)), make_(std::move(make)) {}

 protected:
  bool step() override {
    if (!inner_) {
      start_();
      inner_ = make_();
      o_.isPlayAnimation = true;
    }
    inner_->MoveNext();
    return true;
  }

 private:
  TitleDrawer::TitleObjectBase& o_;
  TitleDrawer::Action start_;
  OpeningRoutine::Maker make_;
  std::unique_ptr<TitleDrawer::StepRoutine> inner_;
};

class NothingRoutine : public TitleDrawer::StepRoutine {
 public:
  explicit NothingRoutine(TitleDrawer::TitleObjectBase& o) : o_(o) {}

 protected:
  bool step() override {
    o_.isPlayAnimation = false;
    return false;
  }

 private:
  TitleDrawer::TitleObjectBase& o_;
};

// A slide from fully off-screen (offset from) to the layout position, 90 frames, the offset
// never past 0, exactly 0 at the end.
std::unique_ptr<TitleDrawer::StepRoutine> slideIn(TitleDrawer::TitleObjectBase& o, float from, bool onX) {
  return std::make_unique<OpeningRoutine>(o, [&o, from, onX] {
    auto axis = [&o, onX]() -> float& { return onX ? o.animationOffset.X : o.animationOffset.Y; };
    return TitleDrawer::Animation(
        o, 90,
        [&o, from, axis] {
          const float v = lerp(from, 0, o.animationFrameCount / 90.0f);
          axis() = from > 0 ? std::max(v, 0.0f) : std::min(v, 0.0f);
        },
        [axis] { axis() = 0; });
  });
}

}  // namespace

// ---------------------------------------------------------------- the objects

void TitleDrawer::TitleObjectBase::StartAnimation(TitleObjectAnimation animation) {
  CurrentAnimation = std::move(animation);
  AnimationThread = CurrentAnimation ? CurrentAnimation(*this) : nullptr;
}

void TitleDrawer::TitleObjectBase::UpdateAnimation() {
  if (AnimationThread) AnimationThread->MoveNext();
}

void TitleDrawer::TitleObjectBase::RestartAnimation() {
  if (CurrentAnimation) StartAnimation(CurrentAnimation);
}

void TitleDrawer::TitleObjectBase::ResetAnimationValue() {
  animationScale = xna::Vector2(1, 1);
  animationFrameCount = 0;
  animationOffset = xna::Vector2(0, 0);
  color = xna::Color::White;
}

xna::Vector2 TitleDrawer::TitleObjectBase::CalcPositionAddAnimation(int screenWidth, int screenHeight) const {
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  float x = position.X, y = position.Y;
  const float ox = animationOffset.X, oy = animationOffset.Y;
  if (ox > 0)
    x -= std::fabs(ox) * (x + w / 2);
  else if (ox < 0)
    x += std::fabs(ox) * ((w - x) + w / 2);
  if (oy > 0)
    y -= std::fabs(oy) * (y + h / 2);
  else if (oy < 0)
    y += std::fabs(oy) * ((h - y) + h / 2);
  return {x, y};
}

xna::Point TitleDrawer::BackgroundImage::Size() const {
  return {Graphics::GetImageWidth(imageId), Graphics::GetImageHeight(imageId)};
}

void TitleDrawer::BackgroundImage::Release() {
  if (imageId >= 0) Graphics::UnloadImage(imageId);
  imageId = -1;
}

xna::Point TitleDrawer::TitleLogo::Size() const {
  return {Graphics::GetImageWidth(imageId), Graphics::GetImageHeight(imageId)};
}

void TitleDrawer::TitleLogo::Release() {
  if (imageId >= 0) Graphics::UnloadImage(imageId);
  imageId = -1;
  if (mainTitleFont) mainTitleFont->Release();
  if (subTitleFont) subTitleFont->Release();
  mainTitleFont.reset();
  subTitleFont.reset();
}

xna::Point TitleDrawer::SelectItem::Size() const {
  const xna::Vector2 m = drawer ? drawer->MeasureString(itemText) : xna::Vector2();
  return {static_cast<int>(m.X), static_cast<int>(m.Y)};
}

xna::Point TitleDrawer::Cursor::Size() const {
  return {Graphics::GetImageWidth(imageId), Graphics::GetImageHeight(imageId)};
}

void TitleDrawer::Cursor::Release() {
  if (imageId >= 0) Graphics::UnloadImage(imageId);
  imageId = -1;
}

// ---------------------------------------------------------------- the routines

std::unique_ptr<TitleDrawer::StepRoutine> TitleDrawer::Animation(TitleObjectBase& object, int animationFrame,
                                                                 Action loopProc, Action exitProc) {
  return std::make_unique<TimedRoutine>(object, animationFrame, std::move(loopProc), std::move(exitProc));
}

std::unique_ptr<TitleDrawer::StepRoutine> TitleDrawer::AnimationLoop(TitleObjectBase& object, Action loopProc) {
  return std::make_unique<LoopRoutine>(object, std::move(loopProc));
}

std::unique_ptr<TitleDrawer::StepRoutine> TitleDrawer::AnimationNothing(TitleObjectBase& object) {
  return std::make_unique<NothingRoutine>(object);
}

std::unique_ptr<TitleDrawer::StepRoutine> TitleDrawer::AnimationFadeIn(TitleObjectBase& o) {
  return std::make_unique<OpeningRoutine>(o, [&o] {
    return Animation(
        o, 60,
        [&o] {
          const float v = lerp(0, 255, o.animationFrameCount / 60.0f);
          setChannels(o, static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, std::trunc(v)))));
        },
        [&o] { o.color = xna::Color::White; });
  });
}

std::unique_ptr<TitleDrawer::StepRoutine> TitleDrawer::AnimationPopUp(TitleObjectBase& o) {
  return std::make_unique<OpeningRoutine>(o, [&o] {
    // Grows from half size to 1.2 while it appears, settles at 1.0, then stays for the
    // base length counted from its last reset.
    auto phase = std::make_shared<int>(0);
    return Animation(
        o, 60,
        [&o, phase] {
          const float t = o.animationFrameCount;
          if (*phase == 0) {
            const float k = lerp(0.5f, 1.2f, t / 16.0f);
            o.animationScale = xna::Vector2(k, k);
            setChannels(o, toByte(lerp(0, 255, t / 16.0f)));
            if (t >= 16) {
              o.color = xna::Color::White;
              o.animationFrameCount = 0;
              *phase = 1;
            }
          } else if (*phase == 1) {
            const float k = lerp(1.2f, 1.0f, t / 6.0f);
            o.animationScale = xna::Vector2(k, k);
            if (t >= 6) {
              o.animationFrameCount = 0;
              *phase = 2;
            }
          } else {
            o.animationScale = xna::Vector2(1, 1);
          }
        },
        nullptr);
  });
}

std::unique_ptr<TitleDrawer::StepRoutine> TitleDrawer::AnimationSlideInFromLeft(TitleObjectBase& o) {
  return slideIn(o, 1, true);
}

std::unique_ptr<TitleDrawer::StepRoutine> TitleDrawer::AnimationSlideInFromRight(TitleObjectBase& o) {
  return slideIn(o, -1, true);
}

std::unique_ptr<TitleDrawer::StepRoutine> TitleDrawer::AnimationSlideInFromTop(TitleObjectBase& o) {
  return slideIn(o, 1, false);
}

std::unique_ptr<TitleDrawer::StepRoutine> TitleDrawer::AnimationSlideInFromBottom(TitleObjectBase& o) {
  return slideIn(o, -1, false);
}

namespace {

// The two ends of a loop that swaps them every period.
struct Ends {
  float from = 0;
  float to = 0;
};

}  // namespace

std::unique_ptr<TitleDrawer::StepRoutine> TitleDrawer::AnimationLoopFade(TitleObjectBase& o) {
  auto ends = std::make_shared<Ends>();
  return std::make_unique<LoopAnimationRoutine>(
      o,
      [&o, ends] {
        setChannels(o, 255);
        *ends = {255, 0};
      },
      [&o, ends] {
        return AnimationLoop(o, [&o, ends] {
          if (o.animationFrameCount >= 60) {
            std::swap(ends->from, ends->to);
            o.animationFrameCount = 0;
          }
          setChannels(o, toByte(std::trunc(lerp(ends->from, ends->to, o.animationFrameCount / 60.0f))));
        });
      });
}

std::unique_ptr<TitleDrawer::StepRoutine> TitleDrawer::AnimationLoopFlash(TitleObjectBase& o) {
  auto ends = std::make_shared<Ends>();  // from: shown now, to: the next value
  return std::make_unique<LoopAnimationRoutine>(
      o,
      [&o, ends] {
        setChannels(o, 255);
        *ends = {255, 0};
      },
      [&o, ends] {
        return AnimationLoop(o, [&o, ends] {
          if (o.animationFrameCount >= 30) {
            setChannels(o, toByte(ends->to));
            std::swap(ends->from, ends->to);
            o.animationFrameCount = 0;
          }
        });
      });
}

std::unique_ptr<TitleDrawer::StepRoutine> TitleDrawer::AnimationLoopPan(TitleObjectBase& o) {
  auto ends = std::make_shared<Ends>();
  return std::make_unique<LoopAnimationRoutine>(
      o,
      [&o, ends] {
        o.animationScale = xna::Vector2(1, 1);
        *ends = {1.0f, 1.2f};
      },
      [&o, ends] {
        return AnimationLoop(o, [&o, ends] {
          if (o.animationFrameCount >= 20) {
            std::swap(ends->from, ends->to);
            o.animationFrameCount = 0;
          }
          const float k = lerp(ends->from, ends->to, o.animationFrameCount / 20.0f);
          o.animationScale = xna::Vector2(k, k);
        });
      });
}

}  // namespace Orvel::Title

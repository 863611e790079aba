/*
 * Turns the screen lines of a script into timed changes of the scene's tint and the camera's shake
 * offset. Handlers decode a line's arguments into colours, force and a length in 60-fps frames,
 * then call the runner's tint, shake or flash method. Those methods queue a clean-up action first
 * and then start a routine that counts the frames down at each poll, writes the current value and
 * finally runs that action. Tints and flashes write the same screenColor, so when two overlap the
 * last one polled shows.
 */
#include "script/screen_commands.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "app/game_main.h"
#include "binding/render.h"
#include "script/script_runner.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using ScreenEffect = Command::ScreenEffectType;
using VantorMath::Vector2;

// The shake table, in the order the remaining frames walk through it.
constexpr std::array<Vector2, 4> kShakeOffsets{Vector2{1, 0}, Vector2{-0.7f, -0.7f}, Vector2{0, 1},
                                               Vector2{0.7f, -0.7f}};

// Milliseconds as 60-fps frames, truncated toward zero (in 64 bits: a script's count cannot
// overflow).
float framesOfMs(std::int32_t ms) { return static_cast<float>(static_cast<std::int64_t>(ms) * 60 / 1000); }

// remaining / maximum held at 0 or more; a length of 0 frames (or less) is at its end.
float blendT(float remaining, float maximum) { return maximum > 0 ? std::max(remaining / maximum, 0.0f) : 0.0f; }

// t is the weight of from: 1 gives from, 0 gives to, and the fraction is cut off. From 0 to 255 at
// t = 0.25 gives 191. t must stay within 0 to 1 for the result to fit a byte.
std::uint8_t mix(std::uint8_t from, std::uint8_t to, float t) {
  return static_cast<std::uint8_t>(static_cast<float>(from) * t + static_cast<float>(to) * (1 - t));
}

// The fade starts from the tint now on screen, so it can follow an unfinished one without a jump.
// A third argument of 0 lets the script run on meanwhile.
void screenFade(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() < 3 || !r.owner) return;
  const xna::Color target = l.Int(1) == 0 ? xna::Color(0, 0, 0, 0) : xna::Color(0, 0, 0, 255);
  r.FuncScreenColor(r.owner->screenColor, target, framesOfMs(l.Int(0)), l.Int(2) == 0);
}

void screenColor(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() < 3 || !r.owner) return;
  // Packed ARGB, premultiplied by its alpha.
  const auto argb = static_cast<std::uint32_t>(l.Int(1));
  // 0x80FF8000 gives a = 128/255, about 0.50, then red 0.50, green 0.25 and blue 0.
  const float a = static_cast<float>((argb >> 24) & 0xff) / 255.0f;
  const auto channel = [a](std::uint32_t v) { return a * static_cast<float>(v & 0xff) / 255.0f; };
  const xna::Color target(channel(argb >> 16), channel(argb >> 8), channel(argb), a);
  r.FuncScreenColor(r.owner->screenColor, target, framesOfMs(l.Int(0)), l.Int(2) == 0);
}

void screenShake(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() < 3) return;
  const int strength = l.Int(1);
  // 0, 1 and 2 pick the presets 1, 4 and 7; other numbers are the force itself, so 3 is weaker
  // than preset 2.
  const float force = strength == 0 ? 1.0f : strength == 1 ? 4.0f : strength == 2 ? 7.0f : static_cast<float>(strength);
  r.FuncScreenShake(force, framesOfMs(l.Int(0)), l.Int(2) == 0);
}

void screenFlash(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() < 1) return;
  r.FuncScreenFlash(framesOfMs(l.Int(0)));
}

}  // namespace

void ScriptRunner::FuncScreenEffect() {
  if (!curCommand || !owner) return;
  const Line l(*curCommand);
  if (l.count() < 3) return;
  const float amount = static_cast<float>(l.Int(1));
  // A unit of 1 means milliseconds, and fractions are kept here: 25 ms is 1.5 frames, where
  // framesOfMs gives 1.
  const float frames = l.Int(2) == 1 ? amount * 60.0f / 1000.0f : amount;
  switch (static_cast<ScreenEffect>(l.Int(0))) {
    case ScreenEffect::FADE_IN:
      // Starts from opaque black whatever the current tint is, unlike COLOR_CHANGE below.
      FuncScreenColor(xna::Color(0, 0, 0, 255), xna::Color(0, 0, 0, 0), frames, false);
      break;
    case ScreenEffect::FADE_OUT:
      FuncScreenColor(xna::Color(0, 0, 0, 0), xna::Color(0, 0, 0, 255), frames, false);
      break;
    case ScreenEffect::COLOR_CHANGE: {
      // Packed RGBA with red in the high byte, not premultiplied.
      const auto rgba = static_cast<std::uint32_t>(l.Int(3));
      FuncScreenColor(owner->screenColor,
                      xna::Color(static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xff),
                                 static_cast<int>((rgba >> 8) & 0xff), static_cast<int>(rgba & 0xff)),
                      frames, false);
      break;
    }
    case ScreenEffect::SHAKE:
      FuncScreenShake(static_cast<float>(l.Int(3)), frames, false);
      break;
    default:
      break;
  }
}

void ScriptRunner::FuncScreenColor(xna::Color nowColor, xna::Color tgtColor, float waitFrame, bool async) {
  // A runner lent to the battle's host tints the scene it runs on at each poll.
  const Finalizer done = makeFinalizer([this, tgtColor] {
    if (owner) owner->screenColor = tgtColor;
  });
  // Queued before the routine starts, so a runner finalized halfway still lands on the target
  // colour.
  addFinalizer(done);
  // Shared because the routine is a copyable function object: its copies must count down one
  // value.
  auto remaining = std::make_shared<float>(waitFrame);
  startRoutine(
      [done, nowColor, tgtColor, remaining, waitFrame](ScriptRunner& r) {
        *remaining -= Engine::GameMain::getRelativeParam60FPS();
        const float t = blendT(*remaining, waitFrame);
        if (r.owner)
          r.owner->screenColor = xna::Color(mix(nowColor.R, tgtColor.R, t), mix(nowColor.G, tgtColor.G, t),
                                            mix(nowColor.B, tgtColor.B, t), mix(nowColor.A, tgtColor.A, t));
        // A length of 0 is already below zero at the first poll that time has moved, which shows
        // the target and ends.
        if (*remaining >= 0) return true;
        r.executeFinalizer(done);
        return false;
      },
      async);
}

void ScriptRunner::FuncScreenShake(float force, float waitFrame, bool async) {
  // A script stopped mid-shake must not leave the camera shifted.
  const Finalizer done = makeFinalizer([this] {
    if (owner) owner->ShakeValue(Vector2(0, 0));
    shakeProjection(Vector2(0, 0), true);
  });
  addFinalizer(done);
  auto remaining = std::make_shared<float>(waitFrame);
  startRoutine(
      [done, force, remaining](ScriptRunner& r) {
        *remaining -= Engine::GameMain::getRelativeParam60FPS();
        // Strictly above 0, so the table index below cannot be negative.
        if (*remaining > 0) {
          // Each offset holds for three frames, and the index falls as time runs: 29 frames left
          // gives 9 % 4 = 1, 26 left gives 0, 23 left gives 3.
          const auto index = static_cast<std::size_t>(static_cast<std::int64_t>(*remaining / 3) % 4);
          const Vector2 offset = kShakeOffsets[index] * force * 0.01f;
          if (r.owner) r.owner->ShakeValue(offset);
          shakeProjection(offset, false);
          return true;
        }
        // Put back here too: a task outlives its runner's clean-up when the script stops.
        if (r.owner) r.owner->ShakeValue(Vector2(0, 0));
        shakeProjection(Vector2(0, 0), true);
        // Does nothing if finalize has already run the action, since it is then no longer queued.
        r.executeFinalizer(done);
        return false;
      },
      async);
}

void ScriptRunner::shakeProjection(Vector2 shake, bool isFinish) {
  // Reset first, so the offset applies to the plain projection and does not add to the previous
  // poll's.
  VantorGfx::Render::resetCameraMatrix();
  if (!isFinish) VantorGfx::Render::setCameraClipOffset(shake.x, shake.y);
}

void ScriptRunner::FuncScreenFlash(float waitFrame) {
  // A script stopped mid-flash must not leave the white tint.
  const Finalizer done = makeFinalizer([this] {
    if (owner) owner->screenColor = xna::Color(0, 0, 0, 0);
  });
  addFinalizer(done);
  auto remaining = std::make_shared<float>(waitFrame);
  startRoutine(
      [done, remaining, waitFrame](ScriptRunner& r) {
        *remaining -= Engine::GameMain::getRelativeParam60FPS();
        // Folds the falling 2 to 0 into a rise and a fall. Of 60 frames, 45 left gives 1.5, folded
        // to 0.5; 30 left gives the peak of 1; 15 left gives 0.5.
        float v = 2 * blendT(*remaining, waitFrame);
        if (v > 1) v = 2 - v;
        if (r.owner) r.owner->screenColor = xna::Color(v, v, v, v);
        if (*remaining >= 0) return true;
        r.executeFinalizer(done);
        return false;
      },
      false);
}

void addScreenCommands(CommandTable& t) {
  // FuncScreenEffect reads curCommand, which Update sets before it dispatches the line, so the
  // command argument is not needed.
  t.set(Kind::SCREEN, [](ScriptRunner& r, const Command&) { r.FuncScreenEffect(); });
  t.set(Kind::SCREEN_FADE, screenFade);
  t.set(Kind::SCREEN_COLOR, screenColor);
  t.set(Kind::SCREEN_SHAKE, screenShake);
  t.set(Kind::SCREEN_FLASH, screenFlash);
}

}  // namespace Orvel::Script

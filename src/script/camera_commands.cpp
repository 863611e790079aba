/*
 * Runs the script commands that move the field camera or lock it. A camera line is decoded into a
 * shared CameraMove holding start and end values, then a waiter polled by the runner blends
 * between them and writes the result into the owning map scene. The finalizer registered before
 * the waiter writes the end values and frees the camera mutex, so finishing, stopping and a zero
 * duration end in the same state. Modes 0 and 3 drive the orbit camera, modes 1 and 2 the
 * first-person view.
 */
#include "script/camera_commands.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "app/game_main.h"
#include "data/game_settings.h"
#include "field/map_scene.h"
#include "script/script_runner.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using Tween = Common::Rom::GameSettings::BattleCamera::TweenType;
using CameraControlMode = Field::MapScene::CameraControlMode;
using VantorMath::Vector3;

// The eased share of a move at a (0 to 1).
float ease(int type, float a) {
  switch (static_cast<Tween>(type)) {
    case Tween::EASE_IN:
      return a * a;
    case Tween::EASE_OUT:
      return 1 - (1 - a) * (1 - a);
    case Tween::EASE_IN_OUT: {
      // Two parabolas that meet at 0.5: a = 0.25 gives 0.125, and a = 0.75 gives b = 0.5 and 0.5 +
      // 0.75 * 0.5 = 0.875.
      if (a < 0.5f) return 2 * a * a;
      const float b = 1 - (a - 0.5f) * 2;
      return 0.5f + (1 - b * b) * 0.5f;
    }
    default:
      return a;
  }
}

float lerp(float start, float end, float a) { return end * a + start * (1 - a); }

// The values a camera move goes between: for the orbit camera the angles, the field of view
// and the distance (the eye height in the first-person view); for the first-person camera
// the field of view and the eye height alone.
struct CameraValues {
  float xAngle = 0;
  float yAngle = 0;
  float fov = 0;
  float distance = 0;
};

struct CameraMove {
  int mode = 0;
  CameraControlMode camMode = CameraControlMode::NORMAL;
  CameraValues start, end;
  Vector3 startPos, endPos;
  bool fixCameraPosToHero = false;
  float now = 0;
  float wait = 0;
  int interpolateType = 0;
};

// Milliseconds as 60-fps frames.
float framesOfMs(std::int32_t ms) { return static_cast<float>(static_cast<double>(ms) * 60.0 / 1000.0); }

// Missing attributes lock: a line without any sets both flags to true. The three control locks are
// set only when the line has at least five attributes; a shorter line makes no call for them.
void cameraLock(ScriptRunner& r, const Command& c) {
  if (!r.owner) return;
  const Line l(c);
  const bool doLock = l.count() >= 1 ? l.Int(0) != 0 : true;
  const bool doModeLock = l.count() >= 2 ? l.Int(1) != 0 : true;
  r.owner->setCamLockState(doLock, doModeLock);
  if (l.count() >= 5) r.owner->setCamControlLock(l.Bool(2), l.Bool(3), l.Bool(4));
}

}  // namespace

void ScriptRunner::FuncCamera() {
  if (!curCommand || !owner) return;
  const Line l(*curCommand);
  auto m = std::make_shared<CameraMove>();
  m->mode = l.Int(0);
  if (m->mode < 0 || m->mode > 3) return;
  const bool firstPerson = m->mode == 1 || m->mode == 2;
  m->camMode = firstPerson ? CameraControlMode::VIEW : CameraControlMode::NORMAL;
  // Refused before the mutex and the mode are touched, so an ignored line leaves the camera as it
  // is.
  if (firstPerson && battleEvents()) return;
  if (CheckScriptMutexLock(owner->cameraControlledScript)) return;
  if (m->camMode != owner->cameraControlMode) owner->changeCameraMode(m->camMode);

  int yawDirection = 0;
  std::int32_t duration = 0;
  switch (m->mode) {
    case 2:
      m->end.fov = l.Float(1);
      m->end.distance = l.Float(2);
      duration = l.Int(3);
      m->interpolateType = l.count() >= 6 ? l.Int(5) : 0;
      break;
    case 3:
      m->endPos = Vector3(l.Float(1), l.Float(2), l.Float(3));
      m->end = {l.Float(4), l.Float(5), l.Float(6), l.Float(7)};
      duration = l.Int(8);
      yawDirection = l.Int(9);
      m->interpolateType = l.Int(10);
      break;
    default:
      m->end = {l.Float(1), l.Float(2), l.Float(3), l.Float(4)};
      duration = l.Int(5);
      yawDirection = l.Int(6);
      m->interpolateType = l.count() >= 7 ? l.Int(7) : 0;
      break;
  }
  m->wait = framesOfMs(duration);

  const bool view = m->camMode == CameraControlMode::VIEW;
  if (m->mode == 2) {
    m->start.fov = owner->fovy;
    m->start.distance = owner->eyeHeight;
  } else {
    m->start = {std::fmod(owner->xangle, 360.0f), std::fmod(owner->yangle, 360.0f), owner->fovy,
                view ? owner->eyeHeight : owner->dist};
    m->startPos = owner->GetLookAtTarget();
    const Vector3 hero = owner->GetHeroPos();
    // Exact equality: a camera that already looks at the hero keeps its start point on the hero
    // during the move, so the view does not lag behind while the hero walks.
    m->fixCameraPosToHero = m->startPos.x == hero.x && m->startPos.y == hero.y && m->startPos.z == hero.z;
    m->end.xAngle = std::fmod(m->end.xAngle, 360.0f);
    m->end.yAngle = std::fmod(m->end.yAngle, 360.0f);
    if (m->mode != 3) m->endPos = hero;
    const float diff = m->start.yAngle - m->end.yAngle;
    // Shifting the end by 360 picks the way round. Direction 0 takes the shorter way: from 350 to
    // 10 the difference is 340, the end becomes 370 and the camera turns 20 degrees. Direction 1
    // makes the yaw fall (10 to 350 becomes 10 to -10), direction 2 makes it rise.
    if (yawDirection == 0 && std::fabs(diff) > 180)
      m->end.yAngle += diff > 0 ? 360.0f : -360.0f;
    else if (yawDirection == 1 && diff < 0)
      m->end.yAngle -= 360;
    else if (yawDirection == 2 && diff > 0)
      m->end.yAngle += 360;
  }

  owner->isCameraMoveByCameraFunc += 1;
  owner->cameraControlledScript = weak_from_this().lock();
  // Also what a stopped move does: the camera jumps to the end and the mutex is free again.
  const Finalizer done = makeFinalizer([this, m] {
    if (!owner) return;
    owner->isCameraMoveByCameraFunc -= 1;
    if (m->mode == 2) {
      owner->fovy = m->end.fov;
      owner->eyeHeight = m->end.distance;
    } else {
      // Takes off the extra turn added for the direction: 370 is stored as 10.
      owner->xangle = std::fmod(m->end.xAngle, 360.0f);
      owner->yangle = std::fmod(m->end.yAngle, 360.0f);
      owner->fovy = m->end.fov;
      if (m->camMode == CameraControlMode::VIEW) {
        owner->eyeHeight = m->end.distance;
      } else {
        owner->dist = m->end.distance;
        owner->SetLookAtTarget(m->mode == 3, m->endPos);
      }
      owner->applyCameraToBattle();
    }
    ScriptMutexUnlock(owner->cameraControlledScript);
  });
  addFinalizer(done);
  // A duration of no frames (or a negative one, which would never end) is the end at once.
  if (m->wait <= 0) {
    // Also keeps the waiter from dividing by a zero wait.
    executeFinalizer(done);
    return;
  }
  waiter = [this, m, done] {
    if (!owner) return false;
    m->now += Engine::GameMain::getRelativeParam60FPS();
    // The hero may walk during the move, so modes 0 and 1 aim at the present position on every
    // poll; mode 3 keeps the point given by the line.
    if (m->mode == 0 || m->mode == 1) {
      m->endPos = owner->GetHeroPos();
      if (m->fixCameraPosToHero) m->startPos = m->endPos;
    }
    const float a = m->now / m->wait;
    if (a >= 1) {
      // The last step goes through the finalizer, which writes the exact end values rather than an
      // overshot blend.
      executeFinalizer(done);
      return false;
    }
    const float t = ease(m->interpolateType, a);
    owner->fovy = lerp(m->start.fov, m->end.fov, t);
    if (m->mode == 2) {
      owner->eyeHeight = lerp(m->start.distance, m->end.distance, t);
      return true;
    }
    owner->xangle = lerp(m->start.xAngle, m->end.xAngle, t);
    owner->yangle = lerp(m->start.yAngle, m->end.yAngle, t);
    if (m->camMode == CameraControlMode::VIEW) {
      owner->eyeHeight = lerp(m->start.distance, m->end.distance, t);
    } else {
      owner->dist = lerp(m->start.distance, m->end.distance, t);
      owner->SetLookAtTarget(true, m->endPos * t + m->startPos * (1 - t));
    }
    owner->applyCameraToBattle();
    return true;
  };
}

void addCameraCommands(CommandTable& t) {
  t.set(Kind::CAMERA, [](ScriptRunner& r, const Command&) { r.FuncCamera(); });
  t.set(Kind::SW_CAMLOCK, cameraLock);
}

}  // namespace Orvel::Script

/*
 * Plays queued camera moves one after another and turns camera settings into a projection and
 * view. The push overloads work out their end settings at once and hand them to append, while the
 * set overloads empty the queue before pushing. On a move's first step update takes its start from
 * nowParam, then blends nowParam towards the end and pops the entry when its time is up. nowCount
 * ties these steps together: at -1 no move has started, and from 0 up the front of the queue is
 * the move in play.
 */
#include "battleview/battle_camera_controller.h"

#include <cmath>

#include "battleview/battle_actor.h"
#include "data/json_writer.h"
#include "services/frame_clock.h"
#include "xna/math_helper.h"

namespace Orvel::BattleView {

using VantorMath::Matrix4;
using VantorMath::Vector3;
using xna::MathHelper;

namespace {

using TweenType = BattleCameraController::TweenType;

// Maps the elapsed share p, from 0 to 1, to the share of the way covered. EASE_IN_OUT joins two
// parabolas at one half: p = 0.25 gives 0.125 and p = 0.75 gives 0.875.
float eased(TweenType type, float p) {
  switch (type) {
    case TweenType::EASE_IN:
      return p * p;
    case TweenType::EASE_OUT:
      return 1 - (1 - p) * (1 - p);
    case TweenType::EASE_IN_OUT: {
      if (p < 0.5f) return (2 * p) * (2 * p) * 0.5f;
      const float c = 1 - (p - 0.5f) * 2;
      return 0.5f + (1 - c * c) * 0.5f;
    }
    case TweenType::LINEAR:
    default:  // an easing the game data does not know plays linearly
      return p;
  }
}

float blend(float start, float end, float e) { return start * (1 - e) + end * e; }

const char* tweenName(TweenType type) {
  switch (type) {
    case TweenType::LINEAR:
      return "LINEAR";
    case TweenType::EASE_IN:
      return "EASE_IN";
    case TweenType::EASE_OUT:
      return "EASE_OUT";
    case TweenType::EASE_IN_OUT:
      return "EASE_IN_OUT";
  }
  // A value outside the enumerators ends here, and writeState then prints its number instead of a
  // name.
  return nullptr;
}

}  // namespace

BattleCameraController::BattleCameraController(const Settings& initialParam) { nowParam.copyFrom(&initialParam); }

void BattleCameraController::append(const Settings& end, float time, TweenType type, const std::string& tag) {
  CameraControlEntry& entry = cameraQueue.emplace_back();
  entry.endParam.copyFrom(&end);
  entry.endTime = time;
  entry.tweenType = type;
  entry.tag = tag;
}

void BattleCameraController::push(const Settings& param, float time, TweenType type, const std::string& newTag) {
  Settings end;
  end.copyFrom(&param);
  // The base height is added at push time, so a later setMapCenterHeight does not shift entries
  // already queued.
  end.height += defaultHeight;
  append(end, time, type, newTag);
}

void BattleCameraController::push(const Settings& param, float time, const ActorAim& actor, TweenType type,
                                  const std::string& newTag) {
  Settings end;
  end.copyFrom(&param);
  end.x = actor.pos.x;
  // The settings' y is a ground axis, so it takes the position's z; the upward part goes into
  // height.
  end.y = actor.pos.z;
  // Aims at the middle of the body: a preset height of 0.5 and a body 2 high standing at 1 give
  // 2.5.
  end.height = param.height + actor.pos.y + actor.bodyHeight / 2;
  // A monster faces the party, so the preset's view of a hero is turned round for it. The
  // remainder keeps the sign of the angle, as a float remainder does.
  if (actor.frontDir < 0) end.yAngle = std::fmod(end.yAngle + 180, 360.0f);
  append(end, time, type, newTag);
}

// The aim is a snapshot, so a queued move does not follow an actor that walks on afterwards.
BattleCameraController::ActorAim BattleCameraController::ActorAim::of(const BattleActor& actor) {
  return {actor.getPos(), actor.Height(), actor.frontDir};
}

void BattleCameraController::push(const Settings& param, float time, const BattleActor& actor, TweenType type,
                                  const std::string& newTag) {
  push(param, time, ActorAim::of(actor), type, newTag);
}

void BattleCameraController::push(const Settings& param, float time, Vector3 target, float yAngle, TweenType type,
                                  const std::string& newTag) {
  Settings end;
  end.copyFrom(&param);
  end.x = target.x;
  end.y = target.z;
  end.height = param.height + target.y;
  end.yAngle = yAngle;
  append(end, time, type, newTag);
}

void BattleCameraController::set(const Settings& param, float time, TweenType type, const std::string& newTag) {
  clearQueue();
  push(param, time, type, newTag);
}

void BattleCameraController::set(const Settings& param, float time, const ActorAim& actor) {
  clearQueue();
  push(param, time, actor);
}

void BattleCameraController::set(const Settings& param, float time, const BattleActor& actor) {
  set(param, time, ActorAim::of(actor));
}

void BattleCameraController::set(const Settings& param, float time, Vector3 target, float yAngle) {
  clearQueue();
  push(param, time, target, yAngle);
}

// Both are reset together: with nowCount left at 0 or more, update would read the front of an
// empty queue.
void BattleCameraController::clearQueue() {
  cameraQueue.clear();
  nowCount = -1;
}

void BattleCameraController::update() {
  if (nowCount == -1 && !cameraQueue.empty()) {
    CameraControlEntry& head = cameraQueue.front();
    // The start is taken only now because moves ahead in the queue may have changed nowParam since
    // the push.
    head.startParam.copyFrom(&nowParam);
    nowCount = 0;
    // Turn the shorter way: an end more than half a turn away is moved a full turn towards
    // the start.
    const float d = head.startParam.yAngle - head.endParam.yAngle;
    // The quotient is just the sign of d. From 350 to 10, d is 340 and the end becomes 370, a turn
    // of 20; from 10 to 350 the end becomes -10. The current yaw can therefore settle outside 0 to
    // 360.
    if (std::fabs(d) > 180) head.endParam.yAngle += 360 * d / std::fabs(d);
  }
  if (nowCount < 0) return;

  CameraControlEntry& head = cameraQueue.front();
  nowCount += Engine::FrameClock::getRelativeParam60FPS();
  // The end is tested before the division, so a move of 0 frames jumps to its end.
  if (!(nowCount < head.endTime)) {
    // Copying the end lands exactly on it, without a last blend. Time beyond the end is dropped,
    // and the next entry starts at the next update.
    nowParam.copyFrom(&head.endParam);
    nowCount = -1;
    cameraQueue.pop_front();
    return;
  }
  const float e = eased(head.tweenType, nowCount / head.endTime);
  const Settings& s = head.startParam;
  const Settings& t = head.endParam;
  nowParam.xAngle = blend(s.xAngle, t.xAngle, e);
  nowParam.yAngle = blend(s.yAngle, t.yAngle, e);
  nowParam.fov = blend(s.fov, t.fov, e);
  nowParam.distance = blend(s.distance, t.distance, e);
  nowParam.x = blend(s.x, t.x, e);
  nowParam.y = blend(s.y, t.y, e);
  nowParam.height = blend(s.height, t.height, e);
}

void BattleCameraController::writeState(Common::JsonWriter& json) const {
  json.beginObject();
  json.key("tag");
  json.string(CurrentTag());
  json.key("now");
  json.beginObject();
  Common::JsonFieldSink sink(json);
  nowParam.describe(sink);
  json.endObject();
  json.key("count");
  json.number(nowCount);
  json.key("queue");
  json.beginArray();
  for (const CameraControlEntry& entry : cameraQueue) {
    json.beginObject();
    json.key("tag");
    json.string(entry.tag);
    json.key("time");
    json.number(entry.endTime);
    json.key("tween");
    if (const char* name = tweenName(entry.tweenType))
      json.string(name);
    else
      json.integer(static_cast<int>(entry.tweenType));
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

// The eye orbits the target at the set distance; with both angles 0 it stands that far away along
// +z.
Vector3 createCameraMatrix(Matrix4& p, Matrix4& v, const Common::Rom::ThirdPersonCameraSettings& camera, float asp,
                           VantorMath::Vector2 shake) {
  const float d = camera.distance;
  const Matrix4 orbit = Matrix4::rotateY(MathHelper::ToRadians(camera.yAngle)) *
                        Matrix4::rotateX(MathHelper::ToRadians(camera.xAngle));
  const VantorMath::Vector4 o = orbit * Vector3(0, 0, d);
  // The binding takes the camera in map space, as the field camera does: the target stands at
  // its height above the ground and a negative x angle puts the eye above it.
  const Vector3 target(camera.x, camera.height, camera.y);
  const Vector3 offset(-o.x, -o.y, o.z);
  const Vector3 eye(target.x + offset.x, target.y + offset.y, target.z + offset.z);
  const Vector3 up(0, 1, 0);
  // A perspective needs a near plane above 0, hence the 1 for distances up to 50. A distance of 60
  // gives planes at 10 and 180; 30 gives 1 and 100.
  const float nearPlane = d - 50 > 0 ? d - 50 : 1;
  const float farPlane = 3 * d > 100 ? 3 * d : 100;
  v = Matrix4::inverse(Matrix4::lookat(eye, target, up));
  p = Matrix4::translate(shake.x, shake.y, 0) *
      Matrix4::perspectiveFOV(MathHelper::ToRadians(camera.fov), asp, nearPlane, farPlane);
  return offset;
}

}  // namespace Orvel::BattleView

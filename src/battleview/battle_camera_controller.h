#pragma once
// The camera of the 3D battle stage: the current camera settings and a queue of tagged moves,
// each a tween from wherever the camera stands when the move starts to its own end settings.
// The 3D view pushes a move for the opening, each action and the result and advances the
// controller once a frame; the battle logic waits while the head move is tagged "WAIT".
//
// createCameraMatrix turns a set of settings into the projection and view of one stage
// render; it is a free function so that the view, the battle event host's screen-position
// query and the tests all use the same maths.
#include <deque>
#include <string>

#include "binding/matrix4.h"
#include "binding/vector2.h"
#include "binding/vector3.h"
#include "data/camera_settings.h"
#include "data/game_settings.h"

namespace Orvel::Common {
class JsonWriter;
}

namespace Orvel::BattleView {

class BattleActor;

class BattleCameraController {
 public:
  using Settings = Common::Rom::ThirdPersonCameraSettings;
  using TweenType = Common::Rom::GameSettings::BattleCamera::TweenType;

  // What a move aimed at an actor reads of its body: the placed position (offsets included),
  // the body's height, and the actor's forward sign (1 a hero, -1 a monster).
  struct ActorAim {
    VantorMath::Vector3 pos;
    float bodyHeight = 0;
    int frontDir = 1;

    static ActorAim of(const BattleActor& actor);
  };

  struct CameraControlEntry {
    Settings startParam;  // filled when the move starts
    Settings endParam;    // a private copy made when the move is pushed
    float endTime = 0;    // frames
    TweenType tweenType = TweenType::EASE_OUT;
    std::string tag;
  };

  static inline const std::string TAG_FORCE_WAIT = "WAIT";

  BattleCameraController() = default;
  explicit BattleCameraController(const Settings& initialParam);

  // The stage's base height, added to the height of moves pushed without a target.
  void setMapCenterHeight(float p) { defaultHeight = p; }

  void push(const Settings& param, float time, TweenType type = TweenType::EASE_OUT, const std::string& newTag = {});
  // Aimed at an actor's body; a monster is seen from the other side (yaw + 180).
  void push(const Settings& param, float time, const ActorAim& actor, TweenType type = TweenType::EASE_OUT,
            const std::string& newTag = {});
  void push(const Settings& param, float time, const BattleActor& actor, TweenType type = TweenType::EASE_OUT,
            const std::string& newTag = {});
  // Aimed at a point (x, height, z) with the given yaw.
  void push(const Settings& param, float time, VantorMath::Vector3 target, float yAngle,
            TweenType type = TweenType::EASE_OUT, const std::string& newTag = {});

  // Each empties the queue first, cutting any move short where the last update left it.
  void set(const Settings& param, float time, TweenType type, const std::string& newTag);
  void set(const Settings& param, float time, const ActorAim& actor);
  void set(const Settings& param, float time, const BattleActor& actor);
  void set(const Settings& param, float time, VantorMath::Vector3 target, float yAngle);

  // Drops every move; the current settings stay where they are.
  void clearQueue();

  const Settings& Now() const { return nowParam; }
  // The head move's tag; empty when no move waits.
  std::string CurrentTag() const { return cameraQueue.empty() ? std::string() : cameraQueue.front().tag; }

  // One frame: starts the head move if none plays, then advances it by the frame step.
  void update();

  // The "camera" object of the battle view's state report.
  void writeState(Common::JsonWriter& json) const;

  Settings nowParam;
  float nowCount = -1;  // frames into the head move; -1 while none has started
  std::deque<CameraControlEntry> cameraQueue;
  float defaultHeight = 0;

 private:
  void append(const Settings& end, float time, TweenType type, const std::string& tag);
};

// The projection p and view v of a stage render for the camera settings, the screen aspect
// and the screen shake (a translation in front of the perspective, so that it moves the
// projected picture). Returns the eye's offset from the look-at target, which the view keeps
// for its VR camera data.
VantorMath::Vector3 createCameraMatrix(VantorMath::Matrix4& p, VantorMath::Matrix4& v,
                                       const Common::Rom::ThirdPersonCameraSettings& camera, float asp,
                                       VantorMath::Vector2 shake = {});

}  // namespace Orvel::BattleView

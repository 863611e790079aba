#pragma once
// What the battle logic reaches of the 3D battle stage. The 3D view implements this beside
// BattleViewer; the battle finds it by asking the driver's viewer (the 2D view has none), so
// nothing here names the view's own types.
#include <memory>
#include <string>
#include <vector>

#include "binding/matrix4.h"
#include "binding/vector2.h"
#include "data/camera_settings.h"
#include "data/game_settings.h"
#include "xna/color.h"
#include "xna/vector2.h"

namespace Orvel::Common::Rom {
class Map;
}

namespace Orvel::Engine {
class MapData;
}

namespace Orvel::Field {
class MapCharacter;
}

namespace Orvel::Battle {

class BattleCharacterBase;
class BattleViewer;
class MemberChangeStage;

class BattleView3D {
 public:
  using CameraTween = Common::Rom::GameSettings::BattleCamera::TweenType;
  // One hero actor of the stage: the map character that shows it and its battler.
  struct Actor {
    Field::MapCharacter* mapChr = nullptr;
    BattleCharacterBase* battler = nullptr;
  };

  virtual ~BattleView3D() = default;

  // The 3D stage behind the driver's viewer, or null on the 2D screen.
  static BattleView3D* of(BattleViewer* viewer);

  // The stage's own shake offset.
  virtual void setShakeValue(VantorMath::Vector2 value) = 0;
  // The cell at the centre of the battle field (x, z).
  virtual xna::Vector2 centerOfField() const = 0;
  // The battle camera's current parameters (x, y, height, angles, distance, fov).
  virtual Common::Rom::ThirdPersonCameraSettings nowParam() const = 0;
  // Projection and view matrices of those camera parameters at that aspect.
  virtual void createCameraMatrix(VantorMath::Matrix4& p, VantorMath::Matrix4& v,
                                  const Common::Rom::ThirdPersonCameraSettings& param, float aspect) const = 0;
  // Moves the battle camera to settings over time seconds.
  virtual void pushCamera(const Common::Rom::ThirdPersonCameraSettings& settings, float time, CameraTween tween,
                          const std::string& tag) = 0;
  // The hero actors in the stage's friends order.
  virtual std::vector<Actor> friends() const = 0;
  // The actor (hero or monster) shown by that map character gets its colour overridden;
  // false when no actor matches.
  virtual bool setOverRidedColor(const Field::MapCharacter* chr, xna::Color color) = 0;
  // The event characters placed on the stage: the stage's own list, shared (null before
  // the stage is loaded).
  virtual std::vector<std::shared_ptr<Field::MapCharacter>>* extras() = 0;
  // The stage's map record and its live map (either may be null).
  virtual Common::Rom::Map* stageMap() const = 0;
  virtual Engine::MapData* stageDrawer() const = 0;
  // What member changes reach of the stage's actors; null while the stage offers none (the
  // changes then act on the battle's lists and the 2D fades only).
  virtual MemberChangeStage* memberChangeStage() { return nullptr; }
};

}  // namespace Orvel::Battle

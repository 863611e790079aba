#pragma once
// What the scene components read of the live game: whether the game-wide owner exists, its
// field scene's hero and current map record, and the current live map. The application
// frame, which owns those, installs its answers in sGame; before start-up (null) the
// components that need the game do nothing.
#include <optional>
#include <string>

#include "binding/vector3.h"
#include "data/guid.h"

class SceneGame {
 public:
  // The hero's cell position and eased offset on the map.
  struct HeroPlace {
    float x = 0, offsetX = 0, z = 0, offsetZ = 0;
  };
  struct MapRecordInfo {
    Orvel::Common::Guid guid;
    std::string name;
    int cameraMode = 0;  // 0 third-person, 1 first-person
  };

  virtual ~SceneGame() = default;
  // None without the field scene or its hero.
  virtual std::optional<HeroPlace> hero() const = 0;
  // The environment-effect position of the field scene's live map; none without one.
  virtual std::optional<VantorMath::Vector3> environmentEffectPos() const = 0;
  // The field scene's current map record; none without the scene or the record.
  virtual std::optional<MapRecordInfo> fieldMap() const = 0;
  // The map record of the current live map; none without a live map or its record.
  virtual std::optional<MapRecordInfo> liveMap() const = 0;

  // The game-wide owner as the components see it (not owned; null before start-up).
  static inline SceneGame* sGame = nullptr;
  static void reset() { sGame = nullptr; }
};

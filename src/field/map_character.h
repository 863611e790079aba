#pragma once
// Every character that stands on a map: the hero, the followers, the events of the map and
// the common events. Position, facing and the graphic and motion it shows. Walking, the
// per-frame easing and the drawing come with the character's own issue; until then Update
// and draw do nothing, and a graphic or motion change is only recorded.
#include <string>
#include <vector>

#include "binding/vector3.h"
#include "binding/color.h"
#include "data/guid.h"

namespace Orvel::Common::Rom {
class Character2DAnimSet;
class Event;
class ResourceItem;
}  // namespace Orvel::Common::Rom

namespace VantorGfx {
class Render;
}

namespace Orvel::Engine {
class MapData;
}

namespace Orvel::Field {

class MapCharacter {
 public:
  enum HideCauses : int { NONE = 0, BY_EVENT = 1, BY_FOLLOWERS = 2, BY_BATTLE = 4, BY_CAMERA = 16 };
  enum class CheckResult { NONE = 0, INVALID = 1, VALID = 2, VALID_SLOPE_TO_SLOPE = 3 };

  static constexpr int CURRENTPAGE_NOT_INITED = -2;
  static constexpr float DEFAULT_SPEED = 0.1f;
  static constexpr float BODY_SIZE = 0.3f;

  MapCharacter();
  explicit MapCharacter(const Common::Rom::Event* rom);

  // Places the character at the centre of cell (x, z); its height stays.
  void setPosition(float x, float z);
  // The shown position (x + offsetX, y + offsetY, z + offsetZ).
  VantorMath::Vector3 getPosition() const { return {x + offsetX, y + offsetY, z + offsetZ}; }
  VantorMath::Vector3 getOffset() const { return {offsetX, offsetY, offsetZ}; }
  void setDirection(int dir, bool immed, bool bForce);
  // 0 up 180 degrees, 1 down 0, 2 left -90, 3 right 90 (in radians); anything else 0.
  static float convertDirectionToRadian(int dir);
  int getDirection() const { return mDirection; }
  float getDirectionRadian() const { return mDirectionRad; }
  VantorMath::Vector3 getTgtDir() const { return mTgtDir; }
  VantorMath::Vector3 getCurDir() const { return mCurDir; }
  // The ground height for a character at (dx, dz) standing at height dy, from the live map;
  // dx below 0 takes the shown position. 0 without a map.
  float getAdjustedYPosition(const Engine::MapData* map, float dx, float dy, float dz) const;

  // Records the graphic; loading and drawing it come with the character's graphics.
  void ChangeGraphic(const Common::Rom::ResourceItem* image, Engine::MapData* map);
  // Records the motion as the lasting and the shown one (refused while lockMotion).
  void playMotion(const std::string& name, float blendTime, bool isTemporary = false, bool force = false);
  void Update(Engine::MapData* map, float yAngle, bool isViewMode);
  void draw(VantorGfx::Render* scn, bool isShadowScene);
  // Releases what the character holds; it is not shown again.
  void Reset();
  bool isBillboard() const;

  const std::vector<std::string> DO_SUBMERGE_2D_MOTION_NAME{"chair", "bed"};
  float x = 0.5f;
  float z = 0;
  float offsetX = 0;
  float offsetZ = 0;
  float offsetY = 0;
  float y = 0.5f;
  int hide = NONE;
  bool collidable = false;
  bool fixDirection = false;
  bool mapHeroSymbol = false;
  std::string currentMotion;
  std::string nowMotion;
  bool lockMotion = false;
  float mMoveStep = DEFAULT_SPEED;
  int mAnimCntIncl = 1;
  VantorMath::Vector3 mCurDir;
  VantorMath::Vector3 mTgtDir;
  int mDirection = 0;
  float mDirectionRad = 0;
  const Common::Rom::ResourceItem* character = nullptr;
  int iX = 0;
  int billboardAnimRemain = 0;
  bool isDestroyed = false;
  const Common::Rom::Event* rom = nullptr;
  int currentPage = CURRENTPAGE_NOT_INITED;
  Common::Guid moveScript;
  bool expand = false;
  bool fixHeight = false;
  bool useOverrideColor = false;
  VantorGfx::Color overrideColor;
  const Common::Rom::Character2DAnimSet* now2dMotion = nullptr;
  bool isCommonEvent = false;
  float recentYAngle = 0;
};

}  // namespace Orvel::Field

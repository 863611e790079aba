#pragma once
// Every character that stands on a map: the hero, the followers, the events of the map and
// the common events. Position, facing, speed, walking on the grid or freely with the
// walkability test between cells, the per-frame easing and turning; the graphic it shows (a
// model, a 2D sheet on a billboard or a particle, map_character_graphics.cpp) with its
// motions and drawing.
#include <memory>
#include <string>
#include <vector>

#include "binding/box_fill_primitive.h"
#include "binding/color.h"
#include "binding/draw_info.h"
#include "binding/particle_root.h"
#include "binding/shader.h"
#include "binding/texture.h"
#include "binding/vector2.h"
#include "binding/vector3.h"
#include "data/character.h"
#include "data/guid.h"
#include "field/map_billboard.h"
#include "map/map_data.h"
#include "services/modified_model_instance.h"

namespace Orvel::Common::Rom {
class Character2DAnimSet;
class Event;
class ResourceItem;
}  // namespace Orvel::Common::Rom

namespace VantorGfx {
class Render;
}

namespace Orvel::Field {

class EventHeightMap;
class MapEngine;

// A cell (x, y) with a rotation r. Setting Dir to a direction 0..3 sets r to the quarter
// turns of a map object facing that way (up 2, down 0, left 3, right 1).
struct IntPoint {
  int x = 0;
  int y = 0;
  int r = 0;
  void Dir(int dir);
};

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

  // ---- movement: facing, speed, walking and walkability (map_character.cpp) ----
  void setDirectionFromRadian(float rad, bool immed, bool bForce);
  // The digital direction of an angle: half-open bands about 180, -90, 0 and 90 degrees;
  // not a number gives 0.
  static int convertDirectionToDigital(float rad);
  // The direction of a move: horizontal when |dx| > |dz|, else vertical (a zero move is up).
  static int calcDirection(float dx, float dz);
  void setTgtDir(VantorMath::Vector3 dir) { mTgtDir = dir; }
  void setCurDir(VantorMath::Vector3 dir) { mCurDir = dir; }
  // Whether the shown facing is still turning toward the target.
  bool IsRotating() const;
  // The walking speed from a level, -4 (or lower) to 3 (or higher).
  void ChangeSpeed(int speed);
  bool IsMoving() const;

  // One grid step by (dx, dz); whether the character moved. ignoreHeight forces the step
  // onto any cell of the map; hitEvent counts the other characters' solid parts as height.
  bool Walk(int dx, int dz, bool changeDir, Engine::MapData* map, EventHeightMap* objMap, bool ignoreHeight,
            bool hitEvent);
  // A free move by a fractional delta; returns the (x, z) distance asked for that was not
  // refused (before the position is kept inside the map). inMap, when given, finds the
  // characters in the way.
  VantorMath::Vector2 Walk(float moveX, float moveZ, bool changeDir, Engine::MapData* map, EventHeightMap* objMap,
                           bool ignoreHeight, bool hitEvent, MapEngine* inMap);
  // The test of a step of self by (dx, dz) from its own cell, or from cell (x, z). A refused
  // step (INVALID) sets dx and dz to 0. A cell outside the map is refused even when forced.
  static CheckResult checkWalkable(MapCharacter* self, int& dx, int& dz, Engine::MapData* map, EventHeightMap* objMap,
                                   bool enableForcedMove, bool hitEvent);
  static CheckResult checkWalkable(MapCharacter* self, int x, int z, int& dx, int& dz, Engine::MapData* map,
                                   EventHeightMap* objMap, bool enableForcedMove, bool hitEvent);
  // The stair and height rule of a step from a cell (stair state css, height ch) to the next
  // (dss, dh).
  static CheckResult doCheckWalkable(Engine::MapData::STAIR_STAT css, Engine::MapData::STAIR_STAT dss, float ch,
                                     float dh, int dx, int dz);
  // The height a step into cell (x, y) must reach: the map's collision height, raised by the
  // solid part of another character there when hitEvent.
  static float getCollisionHeight(const MapCharacter* self, const Engine::MapData* map, const EventHeightMap* objMap,
                                  int x, int y, bool hitEvent);
  // The turn and the step tests of a character showing a map object, which covers the cells
  // of the object's turned collision map.
  static bool checkMapObjectSpinable(MapCharacter* self, Engine::MapData* map, EventHeightMap* objMap);
  static void checkMapObjectWalkable(MapCharacter* self, int& dx, int& dz, Engine::MapData* map, EventHeightMap* objMap,
                                     bool enableForcedMove, bool hitEvent);
  // Keeps the position 0.3 inside the map's edge.
  void adjustXZPosition(const Engine::MapData* map);
  // Update with no map, yaw 0.
  void update();
  // ---- end of movement ----

  // Eases the walk, follows the ground and turns toward the target facing (isLockDirection
  // has no effect), then steps the 2D animation and places the graphic for camera yaw yAngle
  // in degrees.
  void Update(Engine::MapData* map, float yAngle, bool isLockDirection);

  // ---- graphics, motions and drawing (map_character_graphics.cpp) ----
  using DisplayType = Common::Rom::Character2DAnimSet::DisplayType;
  ~MapCharacter();
  MapCharacter(const MapCharacter&) = delete;
  MapCharacter& operator=(const MapCharacter&) = delete;

  // No graphic or any resource but a character graphic or a map object: BILLBOARD.
  DisplayType getDisplayType() const;
  // Releases the graphic shown and loads image in its place (a model or particle that does
  // not load shows the placeholder box); with a map the character stands on its ground.
  void ChangeGraphic(const Common::Rom::ResourceItem* image, Engine::MapData* map);
  // Releases every graphic object; unless for a change of graphic the character is
  // destroyed. The resource and the 2D set shown stay recorded.
  void Reset(bool forChangeGraphic = false);
  // The small green box that stands in for a graphic that does not load (made once).
  void genTantative();
  // The motion models in the "motion" folder beside the model at path, registered on mdl;
  // their names. None without a model or folder.
  static std::vector<std::string> loadSeparatedMotions(
      const std::string& path, Engine::ModifiedModelInstance* mdl,
      std::vector<std::unique_ptr<Engine::ModifiedModelInstance>>& m_motions);
  // One motion model: its name is the file name between the last "_" and the last "."; it
  // loops unless the name holds "_o_". The empty name for a missing file.
  static std::string loadMotion(const std::string& path, Engine::ModifiedModelInstance* mdl,
                                std::vector<std::unique_ptr<Engine::ModifiedModelInstance>>& m_motions);
  // Shows a motion: a model's clip or motion model, or a 2D set by name (the resource's own
  // set when none matches; the set shown is not restarted).
  void playMotion(const std::string& name, float blendTime, bool isTemporary = false, bool doLockMotion = false);
  // False while a locked motion has not yet played through once.
  bool isChangeMotionAvailable() const;
  // Whether the 2D graphic has a set of that name; the empty name always.
  bool contains2dMotion(const std::string& motion) const;
  bool isBillboard() const { return bil != nullptr; }
  const Common::Rom::ResourceItem* getGraphic() const { return character; }
  Engine::ModifiedModelInstance* getModelInstance() const { return mdl.get(); }
  MapBillboard* getMapBillboard() const { return bil.get(); }
  void setBillboardSize(float sx, float sy);
  void setBlend(VantorGfx::BLENDTYPE type);
  // A model's height (twice its centre), a billboard's, else 0.
  float getHeight() const;
  void ChangeColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  // Draws the character into scn; false when it is hidden, fully transparent or out of view.
  bool draw(VantorGfx::Render* scn);
  // Places and turns the graphic for camera yaw yangle (degrees): a model by its facing, a
  // sheet by the row its facing shows from the camera; advances model and particle.
  void updatePosAngle(float yangle, float elapsed);
  // The 2D animation's frame step by the frame's milliseconds, then updatePosAngle.
  void update2dAnimation(float yangle);
  void forceRestartParticle();
  void temporarySetVisibility(bool v);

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

  // ---- graphics objects (at most one of mdl, bil, ptcl and mTentativeBox) ----
  std::unique_ptr<Engine::ModifiedModelInstance> mdl;
  std::unique_ptr<MapBillboard> bil;
  std::unique_ptr<VantorGfx::ParticleInstance> ptcl;
  std::unique_ptr<VantorGfx::Shader> mBaseShader;
  std::unique_ptr<VantorGfx::Shader> mSolidColorShader;
  std::unique_ptr<VantorGfx::BoxFillPrimitive> mTentativeBox;
  std::vector<std::unique_ptr<Engine::ModifiedModelInstance>> m_motions;

 private:
  // What the draw states point at but do not hold: the particle's shader and a model's
  // ambient texture.
  std::unique_ptr<VantorGfx::Shader> particleShader_;
  std::unique_ptr<VantorGfx::Texture> ambientTex_;
  void releaseGraphics();
};

}  // namespace Orvel::Field

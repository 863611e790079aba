#pragma once
// The field's play logic, one per field scene: the hero's creation, the pointer-cursor flag
// and the fields that player control, event pages and triggers, encounters and followers
// use. Those behaviours come with their own issues; their entry points are here and do
// nothing yet, so the scene's frame calls them in their places.
#include <memory>
#include <string>
#include <vector>

#include "binding/color.h"
#include "binding/vector2.h"
#include "data/guid.h"
#include "field/event_height_map.h"
#include "xna/color.h"

namespace Orvel::Engine {
class EffectDrawer;
class MapData;
}  // namespace Orvel::Engine

namespace Orvel::Common::Rom {
class Bgs;
}  // namespace Orvel::Common::Rom

namespace Orvel::Field {

class MapCharacter;
class MapScene;

class MapEngine {
 public:
  // One follower and one entry of the hero's position log.
  struct Follower {
    std::shared_ptr<MapCharacter> chr;
  };
  struct PosLog {
    float x = 0;
    float y = 0;
    float z = 0;
    int dir = 0;
  };
  // The direction keys and their bits, as the input facade names them.
  enum class KeyStates : int { NONE = 0, UP = 1, DOWN = 2, LEFT = 4, RIGHT = 8 };

  static constexpr int CLEAR_LOG_MARGIN = 2;
  static constexpr int MAX_FOLLOWERS = 64;
  static constexpr int MAX_POSLOG = 1024;
  static constexpr float DEAD_ZONE = 0.25f;

  MapEngine();
  ~MapEngine();
  MapEngine(const MapEngine&) = delete;
  MapEngine& operator=(const MapEngine&) = delete;

  // The common events' characters; they come with the event pages.
  void LoadCommonEvents();
  // The hero at cell (x, y): a new collidable character showing the party leader's field
  // graphic; with no member the existing hero stays (a bare one is made when there is none).
  void CreateHeroChr(float x, float y, Engine::MapData* mapdata, float height);
  // Page re-check of one character, and of every character with an event record.
  void checkAllSheet(const std::shared_ptr<MapCharacter>& mapChr, bool inInitialize);
  void checkAllEvent();
  // Rebuilds the per-cell table from the characters.
  void updateEventHeightMap();
  // The character in the way of self's step by (dx, dz), or null; it comes with the event
  // triggers, and finds no one until then.
  MapCharacter* checkCharCollision(const MapCharacter* self, int dx, int dz);

  // ---- the trigger checks that player control calls; they come with the event triggers
  // and find and start nothing until then ----
  // The cell entry of the hero: touch events, else the encounter count.
  void checkEncountAndRunNotCollidableEvent(bool& isEncount, bool& hitcollisionEvent);
  // Starts tgt's touch runner; whether the hero stays held by it.
  bool runEvent(MapCharacter* tgt);
  // The character in the cell next to self by (dx, dz), or null.
  MapCharacter* getOtherChacaterFromMap(const MapCharacter* self, int dx, int dz, bool ignoreHeight);
  // Talk on the decide key: whether a talk script started.
  bool checkAndRunTalkableScript();
  // Touch by an event that a script moved.
  bool checkAndRunCollisionScriptFromEvent(MapCharacter* self, int selfDir);
  // Moves chr's entries in the per-cell table after a script step toward moveDir.
  void applyCharacterMoveToEventHeightMap(MapCharacter* chr, int moveDir);
  // The followers' walk after the hero's, and the field music back after a battle; they come
  // with the followers and the battle start.
  void updateFollowers();
  void ResumeMapBGM();

  // ---- player control (map_engine_player.cpp) ----
  // Once per field frame: the poison effect, the control mode's walk, the followers and the
  // hand-off at a battle's end.
  void UpdatePlayer(Engine::MapData* map, float yangle);
  // Grid movement under the keys.
  void procPlayerForLegacy(Engine::MapData* map, float yangle, bool isPoison);
  // Free movement under the stick or the keys, relative to the camera.
  void procPlayerForFreeMove(bool isPoison);
  // Free movement in the first-person view, the hero facing where the camera looks.
  void procPlayerForFirstPerson(bool isPoison);
  bool isViewMode() const;
  // The move of a free-movement frame as (x, z): the stick (padX right, padY up) unless its
  // squared length is below DEAD_ZONE, else the keys (keyX right minus left, keyY up minus
  // down), as a unit vector times step, turned by the camera yaw (radians).
  static VantorMath::Vector2 freeMoveDelta(float padX, float padY, int keyX, int keyY, float step, float yaw);
  // The poison effect over the hero, in the 3D pass.
  void draw();
  // One grid step of any character toward dir (0 up, 1 down, 2 left, 3 right) for a script;
  // whether it moved. A character in the way only turns it.
  bool MoveCharacter(MapCharacter* chr, int dir, Engine::MapData* map, bool runHit2Script, bool ignoreHeight);
  // What a step that moved the hero does to the party: poisoned members lose 1 HP (never
  // below 1), and a poison floor poisons every member not knocked out.
  void applyStepPoison(bool isPoison);
  void clearPosLogList() { posLogList.clear(); }
  void createFollowers(int x, int y);

  bool IsCursorVisible() const { return cursorVisible; }
  void setCursorVisibility(bool flag, bool applyEverySeconds);
  void updateCursorVisibility();
  static void reset() { cursorVisible = true; }

  std::vector<Follower> followers;
  std::vector<Follower> followersSortingBuffer;
  std::vector<PosLog> posLogList;
  MapScene* owner = nullptr;
  xna::Color nowScreenColor;
  std::shared_ptr<void> nowBgmSound;
  const Common::Rom::Bgs* nowBgsSound = nullptr;
  std::vector<Common::Guid> nowEnemies;
  std::unique_ptr<Engine::EffectDrawer> poisonEffect;
  int restStep = 0;
  float dx = 0;
  float dy = 0;
  int dir = 0;
  float lastPlayerX = 0;
  float lastPlayerZ = 0;
  KeyStates dirKey = KeyStates::NONE;
  std::unique_ptr<EventHeightMap> eventHeightMap;
  // Whether the pointer cursor is shown; process-wide.
  static inline bool cursorVisible = true;

 private:
  // Steps 10 and 11 of both free modes: the cell change with its collision, the free walk,
  // the poison of a cell change and the bumps of blocked axes. askMotion: a "wait" after a
  // bump asks whether the motion may change.
  void freeStep(MapCharacter* hero, float moveX, float moveZ, bool isPoison, bool askMotion);
};

}  // namespace Orvel::Field

#pragma once
// The field's play logic, one per field scene: the hero's creation, the pointer-cursor flag
// and the fields that player control, event pages and triggers, encounters and followers
// use. Those behaviours come with their own issues; their entry points are here and do
// nothing yet, so the scene's frame calls them in their places.
#include <memory>
#include <string>
#include <vector>

#include "binding/color.h"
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
  // Player control, once per field frame.
  void UpdatePlayer(Engine::MapData* map, float yangle);
  // The poison effect over the hero, in the 3D pass.
  void draw();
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
};

}  // namespace Orvel::Field

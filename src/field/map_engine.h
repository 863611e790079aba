#pragma once
// The field's play logic, one per field scene: the hero's creation, the pointer-cursor flag,
// the event pages and their triggers with the per-cell character table
// (map_engine_events.cpp, map_engine_cell_table.cpp), random encounters with the battle
// start (map_engine_encounter.cpp), the followers (map_engine_followers.cpp), and the fields
// that player control uses.
// Behaviours that come with their own issues have their entry points here and do nothing
// yet, so the scene's frame calls them in their places.
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binding/color.h"
#include "binding/vector2.h"
#include "binding/vector3.h"
#include "data/guid.h"
#include "data/map.h"
#include "data/script.h"
#include "data/start_settings.h"
#include "binding/coroutine.h"
#include "field/event_height_map.h"
#include "services/audio.h"
#include "xna/color.h"

namespace Orvel::Engine {
class EffectDrawer;
class MapData;
}  // namespace Orvel::Engine

namespace Orvel::Common::Rom {
class Bgm;
class Bgs;
class ResourceItem;
}  // namespace Orvel::Common::Rom

namespace Orvel::Field {

class MapCharacter;
class MapScene;

class MapEngine {
 public:
  // A party member (or a plain graphic) walking behind the hero, with its own character in
  // the scene's list (map_engine_followers.cpp).
  struct Follower {
    // The follower for the party member at index; a character only while that member exists.
    Follower(MapScene& scene, int index);
    // The follower of a stored entry, its character built by recreate.
    Follower(MapScene& scene, const Common::Followers::Entry& entry);
    // A plain graphic; no character when guid names no resource record.
    Follower(MapScene& scene, const Common::Guid& guid);
    // Replaces the character with a new one for the entry (keeping its facing); false when
    // the entry gives none.
    bool recreate(MapScene& scene);
    void updateMotion(const MapCharacter& hero);
    // At the centre of cell (x, y), both horizontal offsets 0.
    void setPosition(int x, int y);
    void setVisibility(bool visible);
    // Its character leaves the scene.
    void finalize(MapScene& scene);

    Common::Followers::Entry entry;
    std::shared_ptr<MapCharacter> mapChr;
    int prevIndex = 0;
  };
  // One point of the hero's shown path, newest first in the log.
  struct PosLog {
    VantorMath::Vector3 dirVec;
    float dirRad = 0;
    float x = 0;
    float z = 0;
    // Distance from the next older entry.
    float diff = 0;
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

  // ---- event pages (map_engine_events.cpp) ----
  using ConditionType = Common::Rom::Script::Command::ConditionType;
  using CharacterPtr = std::shared_ptr<MapCharacter>;

  // The map's events, one a step: the encounter count first, then a character per
  // placement with its page chosen; the character table rebuilt at the end. A placement
  // whose event record is missing is skipped with one log line.
  Vantor::Coroutine LoadMapCharacter();
  // The common events' characters (hidden, off the map at (-1, -1)); their pages lose their
  // graphics and TALK becomes NONE, in the catalog's records.
  void LoadCommonEvents();
  // The hero at cell (x, y): a new collidable character showing the party leader's field
  // graphic; with no member the existing hero stays (a bare one is made when there is none).
  void CreateHeroChr(float x, float y, Engine::MapData* mapdata, float height);
  // Page re-check of one character: the last page whose conditions all hold becomes active
  // (its graphic, settings, script runner and wander runner); none leaves the character
  // bare. inInitialize shows the page's motion without blending.
  void checkAllSheet(const CharacterPtr& mapChr, bool inInitialize);
  // The first character showing that event record; nothing when none.
  void checkAllSheet(const Common::Guid& eventGuid);
  // Every character that has an event record.
  void checkAllEvent();
  // a = b, a != b, a >= b, a <= b, a > b, a < b; false for any other type.
  static bool checkCondition(int a, int b, ConditionType type);
  // ChangeGraphic only when image is not the graphic already shown.
  void changeCharacterGraphic(MapCharacter& chr, const Common::Rom::ResourceItem* image);
  // The first character of the scene showing that event record, or null.
  CharacterPtr GetMapChr(const Common::Guid& eventGuid) const;

  // ---- the per-cell character table (map_engine_cell_table.cpp) ----
  // Rebuilds the table from every character (a new one when the map's size changed).
  void updateEventHeightMap();
  // Patches the table after chr made a grid step in direction moveDir (a whole rebuild for a
  // map object or an expanded character).
  void applyCharacterMoveToEventHeightMap(MapCharacter* chr, int moveDir);
  // The cells (dx, dz) a map-object character covers, from its own; (0, 0) alone otherwise.
  std::vector<std::pair<int, int>> getPoints(const MapCharacter& ev) const;
  // The character in the way of self's step by (dx, dz), or null.
  MapCharacter* checkCharCollision(const MapCharacter* self, int dx, int dz);
  // The character in self's cell moved by (dx, dz): the first there, or with height the
  // first solid one whose extent meets self's at the ground height there; null when self is
  // not collidable or the cell is off the map.
  MapCharacter* getOtherChacaterFromMap(const MapCharacter* self, int dx, int dz, bool ignoreHeight);
  // The event characters in the hero's cell (direction -1) or the neighbour cell in that
  // direction (0 up, 1 down, 2 left, 3 right), expanded events included.
  std::vector<CharacterPtr> findEventCharacter(int direction) const;
  // The two stand at one height for triggers (they differ by less than 0.95).
  static bool checkHeightDiff(const MapCharacter& a, const MapCharacter& b);

  // ---- the triggers player control calls (map_engine_events.cpp) ----
  // Starts tgt's touch runner (HIT or HIT_FROM_EV) and steps it once. False when there is
  // none; after a step that finished the script, whether the lock word is above 0; else true.
  bool runEvent(MapCharacter* tgt);
  // Touch when the hero has entered a cell (addPos has no effect).
  bool checkAndRunCollisionScript(bool addPos);
  // Touch by an event a script moved: selfDir -1 after it moved, the reverse of its facing
  // after it bumped into the hero.
  bool checkAndRunCollisionScriptFromEvent(MapCharacter* self, int selfDir);
  // Talk on the decide key: only the first character (own cell, then the faced cell) that
  // has TALK runners starts them.
  bool checkAndRunTalkableScript();
  // The cell-entry check of every player mode: a step into a neighbouring cell (diagonals
  // too) touches its event, else counts toward an encounter. Callers pass both flags false.
  void checkEncountAndRunNotCollidableEvent(bool& isEncount, bool& hitcollisionEvent);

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
  // ---- followers (map_engine_followers.cpp) ----
  void createFollowers(int x, int y);
  void updateFollowers();
  void setFollowersVisible(bool flag, bool setToCurrent, bool forceHide);
  void moveFollowersForFreeMove();
  int getIndexByTotalStep(float step, int prev, float moveStep) const;
  void startFollowerSort();
  void pushFollower(int partyIndex);
  void pushFollower(const Common::Guid& guid);
  void endFollowerSort();
  void clearPosLogList() { posLogList.clear(); }
  // The shown flag of the stored followers (start settings); false without play data.
  bool visibility() const;
  void visibility(bool flag);

  // ---- encounters and the battle start (map_engine_encounter.cpp) ----
  void genEncountStep();
  // On a cell entry that started no touch event: true when a battle starts.
  bool procEncount();
  bool updateBattleSetting();
  std::vector<Common::Guid> GetEncountMonsters(const Common::Rom::Map::BattleSetting& setting);
  Common::Guid ChoiceMonsterFromWeight(const std::vector<Common::Rom::Map::Encount>& list);
  void PlayBattleBGM(const Common::Rom::Bgm* bgm, const Common::Rom::Bgs* bgs);
  void PlayBattleWinBGM();
  void ResumeMapBGM();
  void RegisterBattleEvents();
  Vantor::Coroutine battleStartImpl(std::vector<Common::Guid> enemies);

  bool IsCursorVisible() const { return cursorVisible; }
  void setCursorVisibility(bool flag, bool applyEverySeconds);
  void updateCursorVisibility();
  static void reset() { cursorVisible = true; }

  std::vector<Follower> followers;
  std::vector<Follower> followersSortingBuffer;
  std::deque<PosLog> posLogList;
  MapScene* owner = nullptr;
  xna::Color nowScreenColor;
  Engine::AudioCore::SoundRef nowBgmSound;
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
  // A fresh runner key from the scene's seeded random numbers.
  Common::Guid randomKey();
  // The old page's runner leaves (or is marked to end); the wander runner is finalized.
  void retirePageRunner(MapCharacter& chr);
  void dropMoveScript(MapCharacter& chr);
  void activateSheet(const CharacterPtr& chr, int page, bool inInitialize);
  bool sheetHolds(const MapCharacter& chr, int page) const;
  // Adds chr's entries (its cell, or a map object's footprint) to the table.
  void addToCellTable(const CharacterPtr& chr);
};

}  // namespace Orvel::Field

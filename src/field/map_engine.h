#pragma once
// The field's play logic, one per field scene: the hero's creation, the pointer-cursor flag,
// random encounters with the battle start (map_engine_encounter.cpp), the followers
// (map_engine_followers.cpp), and the fields that player control and event pages use.
// Behaviours that come with their own issues have their entry points here and do nothing
// yet, so the scene's frame calls them in their places.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "binding/color.h"
#include "binding/vector2.h"
#include "binding/vector3.h"
#include "data/guid.h"
#include "data/map.h"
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
};

}  // namespace Orvel::Field

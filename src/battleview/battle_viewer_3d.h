#pragma once
// The 3D battle view: the battle on a stage, a live map built from the battle-background map
// record, with turn markers under the party, a glow under a skill user, and the events placed
// on the battle-background map standing about as scenery. This part loads the stage ahead of
// a battle (resumable steps, one a frame), keeps the field centre and the ten camera presets
// that stand relative to it, and clears the stage again. It draws what the 2D screen draws
// until its own drawing takes over.
#include <array>
#include <memory>
#include <vector>

#include "battle/battle_character_position.h"
#include "battleview/battle_actor.h"
#include "battleview/battle_camera_controller.h"
#include "battleview/battle_viewer.h"
#include "binding/matrix4.h"
#include "binding/render.h"
#include "binding/vector2.h"
#include "data/camera_settings.h"
#include "data/game_settings.h"
#include "data/map.h"

namespace Orvel::Common {
class JsonWriter;
}

namespace Orvel::Engine {
class MapData;
}

namespace Orvel::Field {
class MapCharacter;
class MapScene;
}  // namespace Orvel::Field

namespace Orvel::BattleView {

class BattleViewer3D : public BattleViewer {
 public:
  using CameraSettings = Common::Rom::ThirdPersonCameraSettings;
  using BattleCamera = Common::Rom::GameSettings::BattleCamera;

  // The drawable that draws the stage (the view's own stage draw).
  class BattleField : public VantorGfx::Drawable {
   public:
    explicit BattleField(BattleViewer3D* owner) : owner(owner) {}
    void draw(VantorGfx::Render* scn) override;
    BattleViewer3D* owner;
  };

  // The field centre in cells, shared by every view and read by the actors and the battle
  // event host.
  static inline xna::Vector2 CenterOfField = Battle::BattleCharacterPosition::DEFAULT_BATTLE_FIELD_CENTER;
  static void resetCenter() { CenterOfField = Battle::BattleCharacterPosition::DEFAULT_BATTLE_FIELD_CENTER; }

  // The attack timing (frames).
  static constexpr int ATTACK_PRE_MOTIONTIME = 20;
  static constexpr int ATTACK_MOTIONTIME = 40;
  // The party status panel's place.
  static constexpr int STATUS_X = 256;
  static constexpr int STATUS_WIDTH = 448;
  static int STATUS_Y();
  // The party and monster slots of the stage.
  static constexpr int FRIEND_SLOTS = 4;
  static constexpr int ENEMY_SLOTS = 6;
  // The marker and glow graphics, looked up by name.
  static constexpr const char* TURN_MARKER_NAME = "ef018_GlowPanel";
  static constexpr const char* SKILL_GLOW_NAME = "ef021_Glow_C";

  explicit BattleViewer3D(Engine::GameMain* owner);
  ~BattleViewer3D() override;

  // ---- loading the stage (resumable steps; a step that has ended reports no more work) ----
  // The stage for the field's current map.
  Vantor::Coroutine prepare() override;
  // The stage for a battle background, then the party's actors.
  Vantor::Coroutine prepare(const Common::Guid& battleBg) override;
  // Loads a battle-background map as the stage; a stage already showing it stays.
  Vantor::Coroutine SetBackGround(const Common::Guid& battleBg) override;
  // Loads a map record into the stage and places its events.
  Vantor::Coroutine setMapRom(Common::Rom::Map* map);
  bool isWrongFromCurrentBg(const Common::Guid& battleBg) const override;

  // ---- the field centre and the camera presets ----
  void SetBackGroundCenter(int battleBgCenterX, int battleBgCenterY) override;
  void limitCenterOfField(const Common::Rom::Map* map);
  // The centre coordinate kept so that the field (area cells) fits a map max cells long.
  static int calcLimit(int pos, int area, int max);
  void initCameraParams();
  // A copy of s moved to the field centre (the cell's middle).
  static CameraSettings createCameraSetting(const CameraSettings& s);

  // ---- the actors ----
  // The body on the stage of a combatant (none without actor), for the target cursor.
  StageActor searchFromActors(const Battle::BattleCharacterBase* c) override;
  // The actor whose combatant is c, or whose body is chr: heroes' slots first, then the
  // monsters'; none when no slot matches.
  BattleActor* searchActor(const Battle::BattleCharacterBase* c) const;
  BattleActor* searchFromActors(const Field::MapCharacter* chr) const;
  // An actor for a member joining the battle in the first free party slot; none (and
  // nothing changes) when all four are taken.
  BattleActor* AddPartyMember(Battle::BattlePlayerData* data);
  // An actor for a monster added as number index (1 to 6), replacing that slot's; none (and
  // nothing changes) for an index outside 1 to 6.
  BattleActor* AddEnemyMember(Battle::BattleEnemyData* data, int index, bool useLayout);

  // ---- a battle ----
  // Timers, effects and fades, then the camera (even without a stage, so that its "WAIT"
  // moves end), then the stage and what stands on it.
  void Update(const PlayerList& playerData, const EnemyList& enemyMonsterData) override;
  // The camera's current tag; the battle waits while it is "WAIT".
  std::string getCurrentCameraTag() const;
  bool isReady3DCamera() const override;
  // False while an actor is in the lead-in of its attack (its first 20 frames of ATTACK).
  bool isCurrentActorReady() const;
  bool isReadyActor() const override { return isCurrentActorReady(); }
  // The handler hooked on every combatant: a command's or a reaction's start and end.
  void executeAction(Battle::BattleCharacterBase* self, bool action, bool start);
  void LoadResourceData(Common::Catalog* catalog, const Common::Rom::GameSettings* gameSettings) override;
  void BattleStart(const PlayerList& playerData, const EnemyList& enemyMonsterData) override;
  void reset() override;
  void finalize() override;

  // The state report: form "3D", and the stage's members of the "view" object.
  const char* formName() const override { return "3D"; }
  void writeViewState(Common::JsonWriter& json) const override;

  // ---- fields, in declaration order ----
  std::unique_ptr<BattleField> battleField;
  std::unique_ptr<Engine::MapData> drawer;
  std::array<std::unique_ptr<BattleActor>, FRIEND_SLOTS> friends;
  std::array<std::unique_ptr<BattleActor>, ENEMY_SLOTS> enemies;
  std::vector<std::unique_ptr<Field::MapCharacter>> extras;
  std::array<std::unique_ptr<Field::MapCharacter>, FRIEND_SLOTS> turnChr;
  std::unique_ptr<Field::MapCharacter> skillEffect;
  // The 3D form's own catalog (the actors are made from it); the base view's catalog is set
  // only by the resource loading after BattleStart.
  Common::Catalog* catalog = nullptr;
  VantorMath::Matrix4 p = VantorMath::Matrix4::identity();
  VantorMath::Matrix4 v = VantorMath::Matrix4::identity();
  // Made with default settings, then anew at each stage load (starting at INITIAL_CAMERA).
  std::unique_ptr<BattleCameraController> camera;
  const BattleCamera* btc = nullptr;
  CameraSettings INITIAL_CAMERA, NORMAL_CAMERA, ATTACK_START_CAMERA, ATTACK_END_CAMERA, MAGIC_START_CAMERA,
      MAGIC_USER_CAMERA, ITEM_START_CAMERA, ITEM_USER_CAMERA, RESULT_START_CAMERA, RESULT_END_CAMERA;
  std::unique_ptr<Engine::WindowDrawer> statusWindow;
  std::unique_ptr<Engine::WindowDrawer> commandWindow;
  Battle::BattleState oldState = static_cast<Battle::BattleState>(0);
  VantorMath::Vector2 shakeValue;

  // The stage map record (a copy of the battle map), owned while it is loaded.
  const Common::Rom::Map* stageMap() const;
  // How many advances the last stage load took (0 before any).
  int stageLoadSteps() const { return stageLoadSteps_; }
  // Whether a prepare step is running.
  bool isLoading() const { return loading_; }

 protected:
  void releaseViewResources() override;

 private:
  Field::MapScene* fieldScene() const;
  // A marker character with the named graphic, hidden by the battle; without the graphic a
  // bare, shown character.
  std::unique_ptr<Field::MapCharacter> makeMarker(const char* graphicName) const;
  void clearExtras();
  void prepareFriends(const PlayerList& playerData);
  void prepareEnemies(const EnemyList& enemyMonsterData);
  static void releaseSlot(std::unique_ptr<BattleActor>& slot);
  // One log line a battle for combatants past the stage's slots: they fight unseen.
  void logOverflow(bool heroes, int count);
  void writeActors(Common::JsonWriter& json) const;
  void hook(Battle::BattleCharacterBase* c);
  void attackStart(Battle::BattleCharacterBase* self, BattleActor& actor);
  void skillStart(Battle::BattleCharacterBase* self, BattleActor& actor);
  void itemStart(BattleActor& actor);
  void updatePoses(const PlayerList& playerData, const EnemyList& enemyMonsterData);
  float stageHeightAt(float x, float z) const;
  // The camera's base height: the stage's height at the centre's cell, plus one.
  float centerHeight() const;
  bool cameraEnabled(int situation) const;

  std::unique_ptr<Common::Rom::Map> stageRom_;
  int commandWindowImage_ = -1;
  int statusWindowImage_ = -1;
  int stageLoadSteps_ = 0;
  bool loading_ = false;
  struct {
    bool heroes = false;
    bool monsters = false;
  } overflowLogged_;
};

}  // namespace Orvel::BattleView

#pragma once
// One combatant's body on the 3D battle stage: a map character standing on the stage map,
// a hero's weapon and shield models held at two nodes of its model, and the small machine
// of battle poses (walk forward to choose, attack, take a hit, fall, flee, win). The actor
// decides how a pose looks (motion, a cell step, a fade); when a pose starts is decided by
// its queue, the pose's least duration and the body finishing its step.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "binding/matrix4.h"
#include "binding/vector2.h"
#include "binding/vector3.h"
#include "data/guid.h"
#include "field/event_height_map.h"
#include "field/map_character.h"
#include "field/map_scene.h"
#include "services/modified_model_instance.h"
#include "xna/color.h"

namespace Orvel::Common {
class Catalog;
class JsonWriter;
}  // namespace Orvel::Common
namespace Orvel::Common::GameData {
class Hero;
class Party;
}  // namespace Orvel::Common::GameData
namespace Orvel::Common::Rom {
class Hero;
class Item;
class ResourceItem;
}  // namespace Orvel::Common::Rom
namespace Orvel::Engine {
class MapData;
}
namespace Orvel::Battle {
class BattleCharacterBase;
}
namespace VantorGfx {
class Render;
}

namespace Orvel::BattleView {

class BattleActor {
 public:
  enum class ActorStateType {
    WAIT = 0,
    START_COMMAND_SELECT = 1,
    COMMAND_SELECT = 2,
    BACK_TO_WAIT = 3,
    ATTACK = 4,
    ATTACK_WAIT = 5,
    ATTACK_END = 6,
    DAMAGE = 7,
    GUARD = 8,
    CHARGE = 9,
    KO = 10,
    ESCAPE = 11,
    ESCAPE_FAILED = 12,
    WIN = 13,
    SKILL = 14,
    SKILL_END = 15,
    ITEM = 16,
    ITEM_END = 17,
    APPEAR = 18,
    DESTROY = 19,
  };

  struct ActorState {
    ActorStateType type = ActorStateType::WAIT;
    std::string option;  // a motion name replacing the pose's own; empty for none
    int wait = 0;        // the fewest frames this pose lasts before the next queued one starts
  };

  // The name the pose trace prints for every pose record.
  static constexpr const char* ACTOR_STATE_TYPE_NAME = "Orvel::BattleView::BattleActor::ActorState";
  static constexpr float ESCAPE_MAX_COUNT = 20.0f;
  static constexpr float MOTION_BLEND_TIME = 0.2f;

  BattleActor();
  ~BattleActor();
  BattleActor(const BattleActor&) = delete;
  BattleActor& operator=(const BattleActor&) = delete;

  // A hero's actor at friend position count of max; none without a hero.
  static std::unique_ptr<BattleActor> GenerateFriend(Common::Catalog& catalog, Common::GameData::Hero* chr, int count,
                                                     int max);
  // The same for a hero record, through a fresh play state of it.
  static std::unique_ptr<BattleActor> GenerateFriend(Common::Catalog& catalog, const Common::Rom::Hero* chrRom,
                                                     int count, int max);
  // A monster's actor showing chr at enemy position count of max.
  static std::unique_ptr<BattleActor> GenerateEnemy(Common::Catalog& catalog, const Common::Rom::ResourceItem* chr,
                                                    int count, int max);

  // Back to the starting cell, facing and pose (option, wait and count are kept).
  void resetState(bool isPlayer, int count, int max);
  // Loads or swaps the weapon and shield models for the hero's first two equipment slots;
  // with no hero given, the hero of the actor's combatant.
  static void createWeaponModel(BattleActor* result, Common::Catalog& catalog, Common::GameData::Hero* chr);

  void queueActorState(ActorStateType state);
  void queueActorState(ActorStateType state, const std::string& motion, int wait);
  // Starts a pose now (normally from Update).
  void setActorState(const ActorState& state);
  ActorStateType getActorState() const { return state.type; }
  const ActorState& getActorStateRecord() const { return state; }
  float getActorStateCount() const { return stateCount; }
  bool isActorStateQueued(ActorStateType type) const;
  const std::deque<ActorState>& getStateQueue() const { return stateQueue; }

  void Update(Engine::MapData* drawer, float yangle, bool isLockDirection);
  void Draw(VantorGfx::Render* scn, bool isShadowScene);

  // On the body and, when there is one, on the weapon model.
  void playMotion(const std::string& motion);
  // On the body chr (when given) or on the model mdl.
  void playMotion(const std::string& motion, Field::MapCharacter* chr, Engine::ModifiedModelInstance* mdl);
  // A grid walk of the body to the cell of a field position.
  void walk(float x, float z);
  // Tints the body, except while it escapes.
  void setColor(const xna::Color& color);
  // Whether the body cannot show a knock-out: a billboard without a "KO" set.
  bool isBillboardDead() const;
  bool sourceEqual(const Common::Guid& guid) const;
  VantorMath::Vector2 getScreenPos(const VantorMath::Matrix4& pp, const VantorMath::Matrix4& vv,
                                   Field::MapScene::EffectPosType posType) const;

  float X() const;
  float Z() const;
  float Height() const;
  VantorMath::Vector3 getPos() const;
  VantorMath::Vector3 getPosWithoutOffset() const;

  static bool equalMatrix(const VantorMath::Matrix4& a, const VantorMath::Matrix4& b);

  // Resets and drops the body, unloads both models.
  void Release();

  // One entry of the state report's battle.view "actors": target (targetKey, null when
  // empty), side, state, stateCount, wait, queue, cell, pos, hidden, color, motion, weapon,
  // shield, hook.
  void writeState(Common::JsonWriter& json, const std::string& targetKey) const;

  static std::string stateTypeName(ActorStateType type);
  // The substitute of a motion for a billboard without it; empty when there is none.
  std::string substituteOf(const std::string& motion) const;

  // Back to the state of class initialisation.
  static void reset();

  // ---- fields, in declaration order ----
  std::unique_ptr<Field::MapCharacter> mapChr;
  ActorState state;
  static inline Engine::MapData* map = nullptr;  // the stage map (not owned)
  static inline Field::EventHeightMap dummyColList;
  Battle::BattleCharacterBase* source = nullptr;  // not owned
  int frontDir = 1;
  std::deque<ActorState> stateQueue;
  std::map<std::string, std::string> substitudeMotionDic;
  std::unique_ptr<Engine::ModifiedModelInstance> weaponModel;
  std::unique_ptr<Engine::ModifiedModelInstance> shieldModel;
  const Common::Rom::Item* weaponSource = nullptr;
  const Common::Rom::Item* shieldSource = nullptr;
  float stateCount = 0;
  std::string armRName = "R_itemhook";
  std::string armLName = "L_itemhook";
  // One-shot: set before GenerateFriend, that call takes the hero's graphic from the party
  // (a changed graphic) and clears it. Not owned.
  static inline Common::GameData::Party* party = nullptr;
  std::optional<xna::Color> overRidedColor;

 private:
  // A cell step of the body by dz when its combatant may move forward.
  void stepZ(int dz);
  bool movableToForward() const;
  void fade(bool hideAtEnd);
};

}  // namespace Orvel::BattleView

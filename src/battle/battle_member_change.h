#pragma once
// Battlers who come and go while a battle is fought: a monster appearing in a slot, a hero
// joining or leaving. A script command queues records here and waits for its record to be
// taken; the battle event host applies them one a poll (isBusy), only once every fade of the
// view and every walk of the heroes' 3D actors has ended, so each change is seen in turn.
// The play state's party is never changed here: only the battle's lists and views.
#include <deque>
#include <memory>
#include <optional>

#include "script/battle_event_controller.h"
#include "xna/vector2.h"
#include "xna/vector3.h"

namespace Orvel::Common {
class Catalog;
class JsonWriter;
namespace GameData {
class Party;
}
}  // namespace Orvel::Common

namespace Orvel::Battle {

class BattleCharacterBase;
class BattleEnemyData;
class BattlePlayerData;
class BattleSequenceManager;

using MemberChangeData = Script::BattleEventController::MemberChangeData;

// What member changes need of the 3D stage. The 3D view implements it; on the 2D screen
// there is none.
class MemberChangeStage {
 public:
  // The poses member changes queue, numbered as the actors number them.
  enum class ActorState { WAIT = 0, APPEAR = 18, DESTROY = 19 };

  // One combatant's actor on the stage.
  class Actor {
   public:
    virtual ~Actor() = default;
    // Whether its map character is still walking.
    virtual bool isMoving() const = 0;
    // Its map character's position in cells (y is the height).
    virtual xna::Vector3 position() const = 0;
    virtual void setPosition(const xna::Vector3& p) = 0;
    // Starts a walk to the cell (x, z).
    virtual void walk(float x, float z) = 0;
    virtual void queueActorState(ActorState state) = 0;
    // Whether that pose is waiting in its queue.
    virtual bool isQueued(ActorState state) const = 0;
  };

  static constexpr int FRIEND_SLOTS = 4;

  virtual ~MemberChangeStage() = default;
  // The hero actor of a slot (0 to 3); null for a free slot.
  virtual Actor* friendActor(int slot) = 0;
  // The actor of that combatant (heroes' slots first, then the monsters'); null for none.
  virtual Actor* actorOf(const BattleCharacterBase* battler) = 0;
  // Takes the hero actor out of its slot, moves the later ones a slot toward the front,
  // leaves the last slot free and releases the actor.
  virtual void removeFriend(int slot) = 0;
  // The party the next actor made takes its graphics from.
  virtual void setActorParty(Common::GameData::Party* party) = 0;
  // An actor for a joining hero in the first free slot; null when all four are taken.
  virtual Actor* AddPartyMember(BattlePlayerData* hero) = 0;
  // An actor for a monster in slot index - 1 (index counts from 1), replacing the slot's.
  virtual Actor* AddEnemyMember(BattleEnemyData* monster, int index, bool useLayout) = 0;
  // The field centre in cells.
  virtual xna::Vector2 centerOfField() const = 0;
};

class BattleMemberChange {
 public:
  using Command = Common::Rom::Script::Command;
  using Entry = std::shared_ptr<MemberChangeData>;

  // Monsters the 3D stage has slots for, and the 2D screen has rows for.
  static constexpr int MAX_STAGE_MONSTERS = 6;
  static constexpr int MAX_SCREEN_MONSTERS = 9;
  static constexpr int MAX_HEROES = 4;

  BattleMemberChange(BattleSequenceManager& battle, Common::Catalog* catalog);

  // The 3D stage the changes reach; null on the 2D screen.
  void setStage(MemberChangeStage* stage) { stage_ = stage; }
  MemberChangeStage* stage() const { return stage_; }

  // Forgets every queued record (a new battle).
  void init() { memberChangeQueue.clear(); }

  // BTL_APPEAR: attribute 0 the index, 1 the monster GUID, 2 the layout flag, 3 and 4 the
  // layout cell in thousandths. A GUID of no monster record answers a finished record and
  // queues nothing.
  Entry addMonster(const Command& curCommand);
  // PARTY in battle: attribute 0 the hero GUID, 1 the remove flag. Queues FADE_OUT then
  // REMOVE, or ADD then SET_WAIT, and answers the second.
  Entry addRemoveMember(const Command& curCommand);
  // One poll: true while a fade or a hero's walk runs, or when a record was applied.
  bool procMemberChange();
  bool addRemoveMonster(MemberChangeData& entry, MemberChangeStage* viewer);
  bool addRemoveParty(MemberChangeData& entry, MemberChangeStage* viewer);

  // The queued records, oldest first: [{cmd, guid, idx, layout, mob}].
  void writeState(Common::JsonWriter& json) const;

  std::deque<Entry> memberChangeQueue;

 private:
  BattlePlayerData* heroOf(const Common::Guid& guid) const;
  void relayout(MemberChangeStage* viewer);

  BattleSequenceManager& battle_;
  Common::Catalog* catalog_;
  MemberChangeStage* stage_ = nullptr;
};

const char* memberChangeCommandName(MemberChangeData::Command cmd);

}  // namespace Orvel::Battle

#pragma once
// The driver's side of the battle event host: one per battle, made by the driver's maker.
// This base is the null host (never busy or locked, nothing reserved): the driver's when its
// makers give none (BattleEventController is the player's).
#include <vector>

#include "battle/battle_types.h"
#include "data/script.h"

namespace Orvel::Common {
class Catalog;
class GameDataManager;
class JsonWriter;
}  // namespace Orvel::Common

namespace Orvel::Battle {

class BattleCharacterBase;
class BattleSequenceManager;

class BattleEventHost {
 public:
  virtual ~BattleEventHost() = default;
  virtual void init(BattleSequenceManager&, Common::GameDataManager*, Common::Catalog*) {}
  virtual void update() {}
  virtual void Draw() {}
  virtual void term() {}
  virtual void start(Common::Rom::Script::Trigger) {}
  // Runs the common event of that GUID inside the battle (a skill's or an item's).
  virtual void start(const Common::Guid&) {}
  virtual bool isBusy() { return false; }
  virtual bool isLocked() const { return false; }
  virtual void setBattleResult(BattleResultState) {}
  virtual BattleResultState reservedResult() const { return BattleResultState::NonFinish; }
  virtual void setLastSkillTargetIndex(const std::vector<BattleCharacterBase*>&,
                                       const std::vector<BattleCharacterBase*>&) {}
  virtual bool isPlayerLockedByEvent() const { return false; }
  // While false the views leave out the heroes' status panels.
  virtual bool battleUiVisibility() const { return true; }
  // The "events" member of the battle's state report (one value); the null host writes
  // nothing and the member is left out.
  virtual bool writesEventState() const { return false; }
  virtual void writeEventState(Common::JsonWriter&) const {}
};

}  // namespace Orvel::Battle

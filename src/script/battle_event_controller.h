#pragma once
// What script commands use of the battle-time event host: the scene that runs battle events
// with the same runner. The battle implements it on its host scene (a field scene in its
// bare form); a runner finds it by asking its owner scene (ScriptRunner::battleEvents), and
// on the field there is none.
#include <memory>
#include <optional>

#include "data/guid.h"
#include "data/script.h"
#include "script/script_runner.h"
#include "xna/point.h"

namespace Orvel::Common {
namespace GameData {
class Hero;
}
namespace Rom {
class Hero;
}
}  // namespace Orvel::Common

namespace Orvel::Engine {
class MapData;
}

namespace Orvel::Field {
class MapCharacter;
}

namespace Orvel::Script {

class BattleEventController {
 public:
  using Command = Common::Rom::Script::Command;

  // One queued change of the battle's members; the command that queued it waits for
  // finished.
  struct MemberChangeData {
    enum class Command { ADD = 0, REMOVE = 1, FADE_OUT = 2, SET_WAIT = 3 };
    Command cmd = Command::ADD;
    Common::Guid guid;
    int idx = 0;
    std::optional<xna::Point> layout;
    bool mob = false;
    bool finished = false;
  };

  // The outcome code of the latest decided battle and the list position of the latest
  // skill's first target, for scripts; they outlive each host.
  static inline int lastBattleResult = 0;
  static inline int lastSkillTargetIndex = 0;
  static void reset() {
    lastBattleResult = 0;
    lastSkillTargetIndex = 0;
  }

  virtual ~BattleEventController() = default;

  // Runs that common event inside the battle with the field runner just started for it.
  virtual void start(const Common::Guid& commonExec) = 0;
  // Moves a battle actor one cell; whether it moved.
  virtual bool MoveCharacter(Field::MapCharacter* chr, int dir, Engine::MapData* map, bool runHit2Script,
                             bool ignoreHeight) = 0;
  virtual void RefreshHeroMapChr(const Common::Rom::Hero* rom) = 0;
  virtual std::shared_ptr<MemberChangeData> addRemoveMember(const Command& line) = 0;
  virtual std::shared_ptr<MemberChangeData> addMonster(const Command& line) = 0;
  virtual void healBattleCharacter(const Command& line, const Common::Guid& evGuid) = 0;
  virtual void setNextAction(const Command& line) = 0;
  virtual void setBattleStatus(const Command& line, bool typeReduced) = 0;
  virtual void healParty(const Command& line) = 0;
  // The map character of the battle actor the line names, or null.
  virtual Field::MapCharacter* getBattleActorMapChr(const Command& line) = 0;
  virtual void battleStop() = 0;
  virtual bool battleUiVisibility() const = 0;
  virtual void setBattleUiVisibility(bool visible) = 0;
  virtual void addStatus(Common::GameData::Hero* hero, ScriptRunner::HeroStatusType type, int num) = 0;
  virtual void fullRecovery(bool poison, bool revive) = 0;
  virtual void refreshEquipmentEffect(Common::GameData::Hero* hero) = 0;
  virtual bool existMember(const Common::Guid& heroGuid) const = 0;
  virtual int getPartyNumber() const = 0;
  // The monster record GUID of that monster battler, or the empty GUID.
  virtual Common::Guid getEnemyGuid(int index) const = 0;
  // The battle status of that hero or monster battler; 0 without one.
  virtual int getPartyStatus(Command::VarHeroSourceType kind, int index) const = 0;
  virtual int getEnemyStatus(Command::VarHeroSourceType kind, int index) const = 0;
  virtual int getStatus(Command::VarHeroSourceType kind, const Common::GameData::Hero* hero) const = 0;
  virtual int getStatus(Command::IfHeroSourceType kind, int option, const Common::GameData::Hero* hero) const = 0;
};

}  // namespace Orvel::Script

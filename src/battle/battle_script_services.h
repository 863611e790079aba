#pragma once
// What event scripts do to a running battle: change a battler's HP, MP, ailments and base
// stats, force its next action, stop the battle, and answer the scripts' questions about the
// battle. The battle event host forwards its script operations here; the services work over
// the driver and the play data alone, so they run without a host.
//
// Amounts come from script lines and variables and may be any int: they are summed in 64
// bits and saturated before a battler's limits are applied.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_damage_text_info.h"
#include "battle/battle_types.h"
#include "data/guid.h"
#include "data/script.h"

namespace Orvel::Common {
class Catalog;
class GameDataManager;
namespace GameData {
class Hero;
}
namespace Rom {
class BattleCommand;
class Hero;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Field {
class MapCharacter;
}

namespace Orvel::Battle {

class BattleCharacterBase;
class BattlePlayerData;
class BattleEnemyData;
class BattleSequenceManager;

// Whether the battle is still fought in that state: from the end events on (34 and later,
// apart from the escape failure and the monster escape that return to the turn), a script
// may no longer stop the battle or move it to its finish check.
bool isBattleFought(BattleState state);

// One service call as the driver's observer sees it: the battler's values before and after.
struct BattlerValues {
  int hp = 0;
  int mp = 0;
  int maxHp = 0;
  int maxMp = 0;
  std::int32_t status = 0;
};
struct ServiceCall {
  std::string op;
  std::string battler;  // the driver's key of the battler; empty: none was named
  BattlerValues before, after;
  bool popup = false;
  BattleDamageTextInfo::TextType popupType = BattleDamageTextInfo::TextType::HitPointDamage;
  std::string popupText;
};

class BattleScriptServices {
 public:
  using Command = Common::Rom::Script::Command;
  // The kinds of the base stats a status line raises (the script's hero status types).
  enum class StatKind { HITPOINT = 0, MAGICPOINT = 1, ATTACKPOWER = 2, Defense = 3, MAGIC = 4, SPEED = 5 };

  // actionQueue: where the forced actions wait (the host's own list); none: the services'.
  BattleScriptServices(BattleSequenceManager& battle, Common::GameDataManager* data, Common::Catalog* catalog,
                       std::vector<Command>* actionQueue = nullptr);
  ~BattleScriptServices();
  BattleScriptServices(const BattleScriptServices&) = delete;
  BattleScriptServices& operator=(const BattleScriptServices&) = delete;

  // ---- battlers named by script lines ----
  // The battler designated from attribute position on (a kind, then a hero GUID, a 1-based
  // hero position or a monster's UniqueID); position moves past both. None for another kind.
  BattleCharacterBase* getTargetData(const Command& line, std::size_t& position) const;
  BattlePlayerData* searchPartyFromGuid(const Common::Guid& heroGuid) const;
  BattleEnemyData* searchMonster(int uniqueId) const;
  // The shown MP jumps, the status window gets new start and end values and the shown HP
  // counts to them over 30 frames.
  void startStatusCount(BattlePlayerData* hero);

  // ---- changes ----
  void healBattleCharacter(const Command& line, const Common::Guid& evGuid);
  void healParty(const Command& line);
  void fullRecovery(bool poison, bool revive);
  void setBattleStatus(const Command& line, bool typeReduced);
  void addStatus(const Common::GameData::Hero* hero, StatKind kind, int num);
  void consistency(BattlePlayerData& p);
  // Queues a forced next action (one per battler: the latest); applyActions applies them.
  void setNextAction(const Command& line);
  void procSetAction(const Command& line);
  // Applies every queued forced action in order and empties the queue (the host calls it
  // while the driver waits between turns).
  void applyActions();
  void battleStop();

  // ---- queries ----
  int getStatus(Command::IfHeroSourceType kind, int option, const Common::GameData::Hero* hero) const;
  int getStatus(Command::VarHeroSourceType kind, const Common::GameData::Hero* hero) const;
  int getPartyStatus(Command::VarHeroSourceType kind, int index) const;
  int getPartyNumber() const;
  int getEnemyStatus(Command::VarHeroSourceType kind, int index) const;
  Common::Guid getEnemyGuid(int index) const;
  bool existMember(const Common::Guid& heroGuid) const;
  // The list position of the first effect target, friends first; unchanged when neither
  // list names a battler of this battle.
  void setLastSkillTargetIndex(const std::vector<BattleCharacterBase*>& friendEffectTargets,
                               const std::vector<BattleCharacterBase*>& enemyEffectTargets);

  // ---- stage characters and graphics after a script changed them ----
  // On the classic screen a walk step is made at once and nothing moves.
  bool MoveCharacter() const { return true; }
  // The map character of the designated battler's stage actor: none on the classic screen.
  Field::MapCharacter* getBattleActorMapChr(const Command&) const { return nullptr; }
  // After a party graphic change: the classic screen shows the faces again.
  void RefreshHeroMapChr(const Common::Rom::Hero*) { refreshFace(); }
  void refreshFace();
  void refreshEquipmentEffect(const Common::GameData::Hero* hero);

  const std::vector<Command>& actionQueue() const { return *queue_; }

 private:
  BattlerValues valuesOf(const BattleCharacterBase* c) const;
  void report(const char* op, const BattleCharacterBase* c, const BattlerValues& before,
              const BattleDamageTextInfo* popup = nullptr) const;
  int variable(int index, const Common::Guid& evGuid) const;

  BattleSequenceManager& battle_;
  Common::GameDataManager* data_ = nullptr;
  Common::Catalog* catalog_ = nullptr;
  std::vector<Command> ownQueue_;
  std::vector<Command>* queue_ = &ownQueue_;
  // The commands forced actions made: the battlers refer to them for the rest of the battle.
  std::vector<std::unique_ptr<Common::Rom::BattleCommand>> madeCommands_;
};

}  // namespace Orvel::Battle

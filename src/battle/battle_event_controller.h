#pragma once
// The scene in which the game's battle events run while a battle is fought. It is a field
// scene in its bare form (no map engine, no live map), so every script command finds here
// the windows, the sprite layer, the runner registry and the lock word it finds on the
// field; it replaces the field's nine script-host operations with battle forms, and it is
// the host the driver steps, draws, starts triggers on and asks whether events still hold
// the battle back.
//
// One host per battle: the driver makes it at BattleStart and calls term when the battle's
// images are released. Each battle event (GameSettings::battleEvents) gets an invisible
// character that holds its page and the runner of that page's script; runners started here
// act on the host. A field runner lent by start(Guid) acts on the host until term gives it
// back.
#include <deque>
#include <memory>
#include <vector>

#include "battle/battle_event_host.h"
#include "battle/battle_types.h"
#include "data/script.h"
#include "field/map_scene.h"
#include "script/battle_event_controller.h"

namespace Orvel::Common {
class Catalog;
class GameDataManager;
class JsonWriter;
namespace Rom {
class Event;
class ResourceItem;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Battle {

class BattleMemberChange;
class BattleScriptServices;
class BattleSequenceManager;
class BattleView3D;

class BattleEventController : public Field::MapScene, public Script::BattleEventController, public BattleEventHost {
 public:
  using Trigger = Common::Rom::Script::Trigger;
  using Command = Common::Rom::Script::Command;
  using MemberChangeData = Script::BattleEventController::MemberChangeData;

  // The scene's windows, sprite layer and runners come from makers (the field's own, so
  // battle events show the windows field events show); a battle maker in it is not used.
  explicit BattleEventController(Field::MapScene::Makers makers = {});
  ~BattleEventController() override;

  // The driver's events maker of the player: a host made with the makers of the game's
  // field scene (the stand-ins when there is none).
  static std::unique_ptr<BattleEventHost> make(BattleSequenceManager& battle);

  // ---- called by the driver ----
  void init(BattleSequenceManager& battle, Common::GameDataManager* data, Common::Catalog* catalog) override;
  void update() override;
  // Draws over the battle view: screen sprites, effects, the screen tint, the top sprites
  // and the windows. The same entry is the field scene's frame draw.
  void Draw() override;
  void term() override;
  // Starts every stopped registered runner of that trigger.
  void start(Trigger trigger) override;
  // Runs the field's runner of that common event inside the battle and lends it to the
  // host until term.
  void start(const Common::Guid& commonExec) override;
  bool isBusy() override;
  bool isLocked() const override;
  void setBattleResult(BattleResultState result) override;
  BattleResultState reservedResult() const override { return reservedResult_; }
  // Replaces result with the reserved outcome unless none is reserved.
  void checkForceBattleFinish(BattleResultState& result) const;
  void setLastSkillTargetIndex(const std::vector<BattleCharacterBase*>& friendEffectTargets,
                               const std::vector<BattleCharacterBase*>& enemyEffectTargets) override;
  bool isPlayerLockedByEvent() const override { return Field::MapScene::isPlayerLockedByEvent(); }
  bool battleUiVisibility() const override { return battleUiVisibility_; }
  void setBattleUiVisibility(bool visible) override { battleUiVisibility_ = visible; }
  void showBattleUi(bool v) { battleUiVisibility_ = v; }
  // The "events" member of the battle's state report.
  bool writesEventState() const override { return true; }
  void writeEventState(Common::JsonWriter& json) const override;

  // ---- page logic ----
  void checkAllSheet(const CharacterPtr& mapChr, bool inInitialize, bool applyScript, bool applyGraphic);
  void changeCharacterGraphic(Field::MapCharacter& mapChr, const Common::Rom::ResourceItem* image);
  void initBattleFieldPlacedEvents();
  // Steps the runners; true while a blocking runner still runs.
  bool procScript();
  // 0 before Wait, 1 from Wait to PlayerChallengeEscape, 2 after.
  int getBattlePhaseForCondition() const;
  // Whether the battle is still fought (states 0 to 33, 39 and 40): only then may a script
  // move the driver to its finish check.
  bool isFighting() const;

  // ---- the field's script-host operations, in slot order ----
  void ShakeValue(VantorMath::Vector2 value) override;
  void GetCharacterScreenPos(const Field::MapCharacter* chr, int& x, int& y, EffectPosType pos) override;
  Field::MapCharacter* GetHeroForBattle(const Common::Rom::Hero* rom) override;
  RunnerPtr GetScriptRunner(const Common::Guid& guid) override;
  void DoGameOver() override;
  void ReservationChangeScene(Scenes scene) override;
  void applyCameraToBattle() override;
  void SetEffectColor(Field::MapCharacter* selfChr, xna::Color color) override;
  void setHeroName(const Common::Guid& hero, const std::string& nextHeroName) override;

  // ---- battle script services (battle_event_controller_services.cpp) ----
  bool MoveCharacter(Field::MapCharacter* chr, int dir, Engine::MapData* map, bool runHit2Script,
                     bool ignoreHeight) override;
  void RefreshHeroMapChr(const Common::Rom::Hero* rom) override;
  void healBattleCharacter(const Command& line, const Common::Guid& evGuid) override;
  void setNextAction(const Command& line) override;
  void setBattleStatus(const Command& line, bool typeReduced) override;
  void healParty(const Command& line) override;
  Field::MapCharacter* getBattleActorMapChr(const Command& line) override;
  void battleStop() override;
  void addStatus(Common::GameData::Hero* hero, Script::ScriptRunner::HeroStatusType type, int num) override;
  void fullRecovery(bool poison, bool revive) override;
  void refreshEquipmentEffect(Common::GameData::Hero* hero) override;
  bool existMember(const Common::Guid& heroGuid) const override;
  int getPartyNumber() const override;
  Common::Guid getEnemyGuid(int index) const override;
  int getPartyStatus(Command::VarHeroSourceType kind, int index) const override;
  int getEnemyStatus(Command::VarHeroSourceType kind, int index) const override;
  int getStatus(Command::VarHeroSourceType kind, const Common::GameData::Hero* hero) const override;
  int getStatus(Command::IfHeroSourceType kind, int option, const Common::GameData::Hero* hero) const override;
  // Applies one queued BTL_ACTION line.
  void procSetAction(const Command& line);

  // ---- member changes (battle_event_controller_members.cpp) ----
  std::shared_ptr<MemberChangeData> addRemoveMember(const Command& line) override;
  std::shared_ptr<MemberChangeData> addMonster(const Command& line) override;
  // Applies one queued member change; true while one is under way.
  bool procMemberChange();

  // The 3D stage of the battle, or null on the 2D screen (and before init).
  BattleView3D* stage() const;
  BattleSequenceManager* driver() const { return battle; }

  // ---- fields, in declared order (the rest are the field scene's) ----
  // The queue of member changes and their rules; made anew, empty, by init.
  std::unique_ptr<BattleMemberChange> memberChanges;
  std::vector<CharacterPtr> dummyChrs;
  // The stage's own list of placed event characters (not owned); null on the 2D screen.
  std::vector<CharacterPtr>* extras = nullptr;
  Common::GameDataManager* data = nullptr;
  Common::Catalog* catalog = nullptr;
  BattleSequenceManager* battle = nullptr;
  bool battleUiVisibility_ = true;
  std::vector<RunnerPtr> mapRunnerBorrowed;
  std::vector<Command> actionQueue;
  // What the script commands do to the battle; made at init over this host's actionQueue.
  std::unique_ptr<BattleScriptServices> scriptServices;
  BattleResultState reservedResult_ = BattleResultState::NonFinish;

 private:
  // isBusy's answer; isBusy tells the driver's observer of it.
  bool busyAnswer();
  // Retires the runner of that page by the removal point given.
  void retirePageRunner(const Common::Rom::Event& event, int page, Field::ScriptRunner::RemoveTrigger running);
  void startPageScript(const CharacterPtr& mapChr, int page);
  bool sheetHolds(const Field::MapCharacter& chr, int page) const;
  // A fresh runner key from the scene's seeded numbers.
  Common::Guid randomKey();
  // Moves the driver to its finish check with that outcome reserved (only while fought).
  void reserve(BattleResultState result);
};

}  // namespace Orvel::Battle

#pragma once
// The battle driver: one battle at a time, from BattleStart to its outcome. The field scene
// makes one through its battle maker and keeps it for its whole life. The driver owns the
// view and the result screen (made once, by its makers), the random source, and per battle
// the combatants and the battle event host; the state machine, the command menu and the
// rules are further operations of this class, filled by their own issues.
//
// Ownership of the combatants: the driver owns every combatant of a battle until the next
// BattleStart or ReleaseImageData. playerData, enemyMonsterData, the party lists, targets,
// the acting order and the view's lists only refer to them; a combatant that leaves gives
// back its images then and stays valid for the running turn.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_damage_text_info.h"
#include "battle/battle_enemy_data.h"
#include "battle/battle_event_host.h"
#include "battle/battle_field.h"
#include "battle/battle_player_data.h"
#include "battle/battle_random.h"
#include "battle/battle_tape.h"
#include "battle/battle_types.h"
#include "battle/battle_viewer.h"
#include "battle/recovery_status_info.h"
#include "battle/result_viewer.h"
#include "battle/skill_effect.h"
#include "field/battle_sequence_manager.h"
#include "services/tween.h"
#include "services/tween_list_manager.h"
#include "xna/color.h"

namespace Orvel::Common {
class Catalog;
class JsonWriter;
namespace Rom {
class GameSettings;
class Item;
class Skill;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Engine {
class GameMain;
}

namespace Orvel::Battle {

class BattleObserver;

class BattleSequenceManager : public Field::BattleSequenceManager {
 public:
  // How the driver makes what lies above the battle logic. An empty maker gives the base:
  // a view that shows nothing, a result screen that shows nothing, the null event host.
  struct Makers {
    std::function<std::unique_ptr<BattleViewer>(Engine::GameMain*, bool battle2D)> viewer;
    std::function<std::unique_ptr<ResultViewer>(Engine::GameMain*)> result;
    std::function<std::unique_ptr<BattleEventHost>(BattleSequenceManager&)> events;
    // The field as the battle reaches it; none: the game's own field scene.
    std::function<std::unique_ptr<BattleField>(Engine::GameMain*)> field;
    // The seed of battleRandom; none: system entropy.
    std::optional<std::uint64_t> seed;
    // The heroes' decisions for headless battles; none: the player chooses.
    std::shared_ptr<BattleTape> tape;
  };

  // The system sounds the battle plays.
  enum class SystemSound { decide, cancel, select, escape, defeat, skill, item, levelup };

  static constexpr int DexterityMax = 100;
  static constexpr int DamageMin = 0;
  static constexpr int DamageMax = 99999;

  BattleSequenceManager(Engine::GameMain* owner, Common::Catalog* catalog, Makers makers = {});
  ~BattleSequenceManager() override;

  // ---- the field's view of the driver ----
  void BattleStart(Common::GameData::Party& party, const std::vector<Common::Guid>& monsters,
                   const Common::Rom::Map::BattleSetting& settings, bool escapeAvailable, bool gameoverOnLose,
                   const std::vector<xna::Point>& monsterLayout) override;
  void Update() override;
  void Draw() override;
  void finalize() override;
  void ReleaseImageData() override;
  Vantor::Coroutine prepare() override;
  Vantor::Coroutine prepare(const Common::Guid& battleBg) override;
  bool isWrongFromCurrentBg(const Common::Guid& battleBg) const override;
  void SetupVrCameraData() override { SetupVrCameraData(false); }
  void SetupVrCameraData(bool bUpdateInfo);
  Engine::VrCameraData* GetVrCameraData() override;
  bool IsDrawingBattleScene() const override { return isDrawingBattleScene; }
  BattleResultState BattleResult() const override { return battleResult; }
  bool IsPlayingBattleEffect() const override { return isPlayingBattleEffect; }
  int GetExp() const override { return getExp; }
  int DropMoney() const override { return dropMoney; }
  void RegisterTestEffect(const std::string&, const Common::Rom::Effect*, const Common::Catalog&) override {}
  VantorGfx::Color GetFadeScreenColor() const override;

  // ---- the battle's own operations ----
  BattleState GetBattleState() const { return battleState; }
  // The only way the state machine changes state: the state's frame count starts again.
  void ChangeBattleState(BattleState nextBattleState);
  // The state machine: runs the current state once. States 14 to 43 are filled by the
  // command execution's and the battle end's issues.
  void UpdateBattleState();
  // The command menu (filled by its own issue). While a tape is installed, Update calls the
  // tape's command source in its place.
  void UpdateCommandSelect();
  // The tape's command source: takes the next decision when the menu waits in CommandSelect.
  void UpdateTapeCommandSelect();
  // The 3D view's readiness; always true in 2D.
  bool isReady3DCamera() const { return battleViewer->isReady3DCamera(); }
  bool isReadyActor() const { return battleViewer->isReadyActor(); }
  std::vector<BattleCharacterBase*> createBattleCharacterList() const;
  void SetBattleStatusData(BattlePlayerData* player);
  void SetNextBattleStatus(BattlePlayerData* player);
  // True when the shown hit points changed.
  bool UpdateBattleStatusData(BattlePlayerData* player);
  // Whether one side has won (a battle event's reserved result comes first).
  BattleResultState CheckBattleFinish();
  // The target list of the character's selected command as it is confirmed.
  std::vector<BattleCharacterBase*> GetTargetCharacters(BattleCharacterBase* character);
  // Whether the user can pay a skill's item cost: always for a monster; for a hero, when the
  // cost names no item or the party holds at least that many.
  bool isQualifiedSkillCostItem(const BattleCharacterBase* user, const Common::Rom::Skill* skill) const;
  // Knocks out the combatants without hit points and starts the fading of fallen monsters
  // (one defeat sound when any starts).
  void CheckBattleCharacterDown();
  void ApplyDebugSetting();

  // ---- command execution, escape and the battle's end ----
  void ExecuteBattleCommand();
  void SetCommandEffect();
  void ProcessPoisonStatus();
  void PlayerChallengeEscape();
  void ProcessBattleResult(BattleResultState result);
  // The hero's HP, MP and lasting ailments into its play state; the form without arguments
  // does every hero.
  void ApplyPlayerDataToGameData(BattlePlayerData* battlePlayerData);
  void ApplyPlayerDataToGameData();
  // Re-targeting just before an action: a new target when the stored one has fallen, got up
  // again or left the battle.
  void CheckAndDoReTarget();
  bool IsNeedReTarget(const BattleCharacterBase* character) const;
  std::vector<BattleCharacterBase*> ReTarget(BattleCharacterBase* character, bool isFriendRecoveryDownStatus);
  // Whether the combatant has left the battle (none counts as left).
  bool IsNotActiveTarget(const BattleCharacterBase* target) const;
  // The last CheckAndDoReTarget: whether it was needed, the candidates and the index drawn
  // among them (-1: none), and the target list after it.
  struct ReTargetRecord {
    bool needed = false;
    std::vector<BattleCharacterBase*> candidates;
    int draw = -1;
    std::vector<BattleCharacterBase*> after;
  };
  const ReTargetRecord& lastReTarget() const { return lastReTarget_; }
  // The two target lists the last action's skill was given (ran: a skill ran).
  struct SkillTargets {
    bool ran = false;
    std::vector<BattleCharacterBase*> friends, enemies;
  };
  const SkillTargets& lastSkillTargets() const { return lastSkillTargets_; }
  // The skill a command casts: the selected skill, a battle command's skill or an item's
  // skill; none for other commands and for a GUID of no skill record.
  const Common::Rom::Skill* commandSkill(const BattleCharacterBase* character) const;
  // The two target lists of a skill as it runs: the user's side and the opposing side.
  // Skill costs and effects and item use (virtual: tests replace them) forward to the rules
  // of skill_effect.h over this battle.
  virtual void GetSkillTarget(BattleCharacterBase* user, const Common::Rom::Skill* skill,
                              std::vector<BattleCharacterBase*>& friendEffectTargets,
                              std::vector<BattleCharacterBase*>& enemyEffectTargets);
  virtual void PaySkillCost(BattleCharacterBase* effecter, const Common::Rom::Skill* skill);
  virtual void EffectSkill(BattleCharacterBase* effecter, const Common::Rom::Skill* skill,
                           const std::vector<BattleCharacterBase*>& friendEffectTargets,
                           const std::vector<BattleCharacterBase*>& enemyEffectTargets,
                           std::vector<BattleDamageTextInfo>& textInfo, std::vector<RecoveryStatusInfo>& recoveryInfo,
                           std::vector<BattleCharacterBase*>& friendEffectedCharacters,
                           std::vector<BattleCharacterBase*>& enemyEffectedCharacters);
  virtual bool UseItem(const Common::Rom::Item* item, BattleCharacterBase* target,
                       std::vector<BattleDamageTextInfo>& textInfo, std::vector<RecoveryStatusInfo>& recoveryInfo);
  // One weapon hit of the last action, as reports show it.
  struct ActionHit {
    BattleCharacterBase* target = nullptr;
    std::string actorKey, targetKey;
    bool critical = false;
    bool missed = false;
    int hitRoll = -1;    // -1: no hit test (a critical)
    double spread = -1;  // the spread roll; -1: none (a miss)
    int damage = 0;
    // The hit's popups (type, text).
    std::vector<std::pair<int, std::string>> popups;
    int hpAfter = 0;
    std::int32_t ailmentsAfter = 0;
  };
  const std::vector<ActionHit>& lastHits() const { return lastHits_; }
  // The party's count of the last action's item before and after it; none when the last
  // action used no item.
  const std::optional<std::pair<int, int>>& lastItemCounts() const { return lastItemCounts_; }
  // The context the skill and item rules run in: this battle's random source, view, event
  // host, field, party and settings.
  BattleRuleContext ruleContext();
  // The message of the running action (state 19's); empty when it showed none.
  const std::string& actionMessage() const { return actionMessage_; }
  // Ages one of a combatant's buff lists by one turn (see the free function of that name).
  void UpdateEnhanceEffect(std::vector<EnhanceEffect>& enhanceEffects) { Battle::UpdateEnhanceEffect(enhanceEffects); }

  // ---- weapon damage and battle formulas (the rules of battle_formula.h and
  // weapon_damage.h over the combatants' stats and battleRandom) ----
  // The HP damage of a weapon hit (negative: HP to add); appends its popup to textInfo.
  int CalcAttackWithWeaponDamage(BattleCharacterBase* attacker, BattleCharacterBase* target,
                                 AttackAttributeType attackAttribute, bool isCritical,
                                 std::vector<BattleDamageTextInfo>& textInfo);
  void setAttributeWithWeaponDamage(BattleCharacterBase* target, AttackAttributeType attackAttribute,
                                    int elementAttack);
  float EvalFormula(const std::string& formula, BattleCharacterBase* attacker, BattleCharacterBase* target,
                    int attackAttribute);
  float CalcRPN(const std::vector<std::string>& words, BattleCharacterBase* attacker, BattleCharacterBase* target,
                int attackAttribute);
  float parseBattleNum(const std::string& word, BattleCharacterBase* attacker, BattleCharacterBase* target,
                       int attackAttribute) const;
  float GetRandom(float max, float min);

  BattlePlayerData* addPlayerData(Common::GameData::Hero* hero);
  // None (one log line) for a GUID that names no monster. index >= 0 replaces the first
  // other monster with that UniqueID.
  BattleEnemyData* addEnemyData(const Common::Guid& guid, const std::optional<xna::Point>& layout, int index);
  void disposePlayer(BattlePlayerData* player);
  void disposeEnemy(BattleEnemyData* enemyMonster);

  void SetBackGroundColor(xna::Color color);
  void SetBackGroundImage(const std::string& path);
  void SetBackGroundImage(int imageId);
  void DrawBackground();

  // The battle's random numbers, recorded with the state.
  int Next(int n, RandomPurpose purpose, const BattleCharacterBase* who = nullptr);
  double NextDouble(RandomPurpose purpose, const BattleCharacterBase* who = nullptr);
  // Plays a system sound (pan 0, volume 1, tempo 1) and tells the observer.
  void playSystemSound(SystemSound sound);
  // Tells the observer of a message shown (the view calls it).
  void notifyMessage(const std::string& text);

  // The watcher of the battle (not owned; null: none). Also sees the random draws.
  void setObserver(BattleObserver* observer);
  BattleObserver* observer() const { return observer_; }
  BattleField& field() { return *field_; }
  // The tape the command menu takes the heroes' decisions from; null: the player's keys.
  BattleTape* tape() const { return makers_.tape.get(); }
  // The number of the running turn: 1 from BattleStart, one more each time state 32 goes
  // to 5.
  int turn() const { return turn_; }
  // Whether a battle was started since the driver was made.
  bool hasStarted() const { return battleResult != BattleResultState::Standby; }
  // The combatant's key in reports: "h" and its start place for a hero, "m" and its
  // UniqueID for a monster.
  std::string keyOf(const BattleCharacterBase* c) const;
  // The "battle" object of the state report.
  void writeState(Common::JsonWriter& json) const;

  // ---- fields, in declaration order ----
  BattleResultState battleResult = BattleResultState::Standby;
  bool isPlayingBattleEffect = false;
  bool isDrawingBattleScene = false;
  int getExp = 0;
  int dropMoney = 0;
  std::vector<const Common::Rom::Item*> DropItems;
  std::unique_ptr<BattleViewer> battleViewer;
  std::unique_ptr<ResultViewer> resultViewer;
  Engine::TweenColor fadeScreenColorTweener;
  std::map<Common::Guid, int> iconTable;
  BattleState battleState = BattleState::StartFlash;
  SelectBattleCommandState battleCommandState = SelectBattleCommandState::None;
  bool escapeAvailable = false;
  bool gameoverOnLose = false;
  float battleStateFrameCount = 0;
  Engine::GameMain* owner = nullptr;
  Common::Catalog* catalog = nullptr;
  Common::Rom::GameSettings* gameSettings = nullptr;
  Common::GameData::Party* party = nullptr;
  std::vector<const Common::Rom::BattleCommand*> playerBattleCommand;
  std::vector<BattlePlayerData*> playerData;
  std::vector<BattleEnemyData*> enemyMonsterData;
  BattleCharacterBase* activeCharacter = nullptr;
  BattlePlayerData* commandSelectPlayer = nullptr;
  std::vector<BattleCharacterBase*> battleEntryCharacters;
  int commandSelectedMemberCount = 0;
  int commandExecuteMemberCount = 0;
  std::int32_t displayedStatusAilments = StatusAilments::NONE;
  std::vector<RecoveryStatusInfo> recoveryStatusInfo;
  int playerEscapeFailedCount = 0;
  BackGroundStyle backGroundStyle = BackGroundStyle::FillColor;
  xna::Color backGroundColor{0, 0, 0, 0};
  int backGroundImageId = -1;
  Engine::TweenFloat statusUpdateTweener;
  Engine::TweenListManager<float, Engine::TweenFloat> openingBackgroundImageScaleTweener;
  BattleRandom battleRandom;
  std::unique_ptr<BattleEventHost> battleEvents;
  int idNumber = 7;

 private:
  // The phases of the state machine, one function each.
  void updateOpening();
  void updateTurnStart();
  void updateCommandPhase();
  void SetEnemyBattleCommand();
  void updateLaterStates();
  void updateExecution();
  void updateBattleEnd();
  // One frame of the command menu (UpdateCommandSelect tells the observer of a change).
  void stepCommandSelect();
  // The tape's line driving the real menu by pressed keys, and its presses so far.
  std::optional<BattleTape::Line> menuLine_;
  int menuPresses_ = 0;
  // One frame of a "menu" line: the key it presses; false with why it cannot go on.
  bool driveMenu(std::string& why);
  std::string commandMessage(const BattleCharacterBase* actor) const;
  std::vector<BattleCharacterBase*> livingPool(const BattleCharacterBase* actor) const;
  // One of the pool by one draw; none (and no draw) for an empty pool.
  BattleCharacterBase* pickOne(const std::vector<BattleCharacterBase*>& pool, RandomPurpose purpose,
                               const BattleCharacterBase* who);
  std::vector<BattleCharacterBase*> skillTargetsAtConfirmation(BattleCharacterBase* character,
                                                               const Common::Rom::Skill& skill);
  // Whether the re-target looks among the fallen own-side members.
  bool reTargetFlag(const BattleCharacterBase* character) const;
  void weaponHit(BattleCharacterBase* actor, BattleCharacterBase* target, bool isCritical,
                 std::vector<BattleDamageTextInfo>& popups);
  bool runSkill(BattleCharacterBase* actor, const Common::Rom::Skill* skill, std::vector<BattleDamageTextInfo>& popups);
  void useSelectedItem(BattleCharacterBase* actor, std::vector<BattleDamageTextInfo>& popups);
  void removeEscapedMonster(BattleEnemyData* monster);
  bool battleHpAndMpMaxOn() const;
  // State 13's parts.
  void chooseMonsterAction(BattleEnemyData* monster);
  void buildActingOrder();
  // State 11's closing of a hero's turn.
  void closeHeroTurn(BattlePlayerData* hero);
  void clearCombatants();
  void buildIconTable();
  void drawFadeFill();
  void drawFullScene();

  Makers makers_;
  std::unique_ptr<BattleField> field_;
  // Every combatant made since the last BattleStart or ReleaseImageData.
  std::vector<std::unique_ptr<BattleCharacterBase>> combatants_;
  // The commands the battle makes itself (the escape and back rows, the monsters' guard and
  // charge), kept as long as the combatants that refer to them.
  std::vector<std::unique_ptr<Common::Rom::BattleCommand>> madeCommands_;
  BattleObserver* observer_ = nullptr;
  int turn_ = 0;
  std::vector<ActionHit> lastHits_;
  std::optional<std::pair<int, int>> lastItemCounts_;
  double lastSpreadRoll_ = -1;  // of the last CalcAttackWithWeaponDamage
  std::string actionMessage_;
  ReTargetRecord lastReTarget_;
  SkillTargets lastSkillTargets_;
};

}  // namespace Orvel::Battle

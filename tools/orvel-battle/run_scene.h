#pragma once
// orvel-battle run's scene: it stands in the title's place, so the game starts as the player
// does, and fights one battle on the driver of the field scene that the player's makers
// made (without a map): each frame what the battle-test scene does for one battle, without
// restarts. At the stop it releases the battle and keeps the report.
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "app/scenes.h"
#include "battle/battle_observer.h"
#include "battle/battle_sequence_manager.h"
#include "data/console_log.h"
#include "data/json_writer.h"
#include "field/script_runner.h"
#include "run_options.h"

namespace orvel_battle {

// What the run gives back to main: the JSON, or the error line and exit code 2.
struct RunResult {
  std::string json;
  std::string error;
  bool done = false;
};

class RunScene : public Orvel::Engine::TitleScene, public Orvel::Battle::BattleObserver {
 public:
  RunScene(Orvel::Engine::GameMain& game, Orvel::Common::Catalog& catalog, const RunOptions& options, RunResult& result,
           std::stringstream& captured);
  ~RunScene() override;

  void initialize() override {}
  void Update() override;
  void Draw() override;

  // The observer's points.
  void onCombatantsMade(Orvel::Battle::BattleSequenceManager& driver) override;
  void onBattleStart(Orvel::Battle::BattleSequenceManager& driver) override;
  void onTurnStart(Orvel::Battle::BattleSequenceManager& driver, int turn) override;
  void onRecoveriesRolled(Orvel::Battle::BattleSequenceManager& driver) override;
  void onActingOrder(Orvel::Battle::BattleSequenceManager& driver) override;
  void onMessage(const std::string& text) override;
  void onSound(const char* name) override;
  void onDraw(const Orvel::Battle::BattleRandom::Draw& draw) override;
  void onMenuStep(Orvel::Battle::BattleSequenceManager& driver,
                  Orvel::Battle::SelectBattleCommandState before) override;
  void onAction(Orvel::Battle::BattleSequenceManager& driver, Orvel::Battle::BattleCharacterBase* actor) override;
  void onPoison(Orvel::Battle::BattleSequenceManager& driver, Orvel::Battle::BattleCharacterBase* actor,
                int damage) override;
  void onEscape(Orvel::Battle::BattleSequenceManager& driver, Orvel::Battle::BattleCharacterBase* actor, int chance,
                int roll, bool escaped) override;
  void onServiceCall(const Orvel::Battle::ServiceCall& call) override;
  void onEventTrigger(Orvel::Common::Rom::Script::Trigger trigger) override;
  void onEventsBusy(bool busy) override;

 private:
  struct Turn {
    int number = 1;
    std::vector<std::string> draws;  // JSON objects
    std::string recoveries;          // JSON arrays; empty: none yet
    std::string commands;
    std::string order;
    std::string end;                   // JSON array of battlers; empty while the turn runs
    std::vector<std::string> actions;  // JSON objects
    std::vector<std::string> menus;    // JSON objects, one per choice through the real menu
  };
  // A hero's choice in the real menu, from its command list to its end or cancel.
  struct MenuChoice {
    std::string hero;
    std::vector<std::string> states;
    std::string commands, skills, items;  // JSON arrays of entries; empty: not shown
  };
  std::optional<MenuChoice> menu_;
  // The action being carried out: its JSON is written when it closes, after the knock-out
  // check, so the targets' hit points and ailments are those the action left.
  struct OpenAction {
    const Orvel::Battle::BattleCharacterBase* actor = nullptr;
    std::string key;
    std::string command;               // empty: poison alone (an actor that did not act)
    std::string skill, item, message;  // empty: none
    std::vector<std::string> targets;
    std::string retarget;                     // the re-target check before the action
    std::string friendTargets, enemyTargets;  // a skill's two target lists; empty: no skill ran
    std::vector<Orvel::Battle::BattleSequenceManager::ActionHit> hits;
    std::string recoveries;
    std::string popups;     // JSON array
    std::string itemCount;  // JSON object; empty: no item used
    std::string escape;
    std::string poison;
    const Orvel::Battle::BattleCharacterBase* poisoned = nullptr;
  };
  void closeAction();
  // Checks the options and makes the combatants' list; on the 3D stage the stage then loads
  // first, one step a frame, before begin() starts the battle.
  bool start();
  void begin();
  void fail(const std::string& error);
  void stop(const char* why);
  void addLog(const char* kind, const std::string& text);
  void takeOutput();
  int imagesHeldSinceStart() const;
  std::string battlersJson() const;

  Orvel::Engine::GameMain& game_;
  Orvel::Common::Catalog& catalog_;
  const RunOptions& options_;
  RunResult& result_;
  std::stringstream& captured_;
  Orvel::Common::ConsoleLog::Capture hostLines_;
  Orvel::Battle::BattleSequenceManager* driver_ = nullptr;
  bool started_ = false;
  // The battle waiting for its stage: the monsters and setting to start it with, the stage's
  // loading step and the frames it took (the first included).
  std::vector<Orvel::Common::Guid> monsters_;
  Orvel::Common::Rom::Map::BattleSetting setting_;
  std::optional<Vantor::Coroutine> stageLoad_;
  int stageLoadFrames_ = 0;
  int frame_ = 0;
  std::vector<std::pair<int, int>> imagesBefore_;  // image id, reference count
  std::string battlersAtStart_;
  std::vector<Turn> turns_;
  std::optional<OpenAction> open_;
  std::vector<std::string> log_;  // JSON objects

  // The timeline: the battle window, the popups, the image fades and the two battle effects,
  // watched after each drawn frame.
  struct SeenPopup {
    const Orvel::Battle::BattleCharacterBase* target;
    Orvel::Battle::BattleDamageTextInfo::TextType type;
    std::string text;
    bool operator==(const SeenPopup&) const = default;
  };
  void watchTimeline();
  std::vector<std::string> timeline_;  // JSON objects
  std::optional<std::pair<Orvel::Battle::WindowType, std::string>> shownWindow_;
  std::vector<SeenPopup> popups_;
  std::string resultState_;  // the result screen's state last seen; empty: none yet
  // The image fades under way ("out" or "in"), and each side's battle effect as last seen.
  std::vector<std::pair<const Orvel::Battle::BattleCharacterBase*, const char*>> fades_;
  struct SeenEffect {
    const Orvel::Common::Rom::Effect* rom = nullptr;
    bool playing = false;
    float frame = 0;
  };
  SeenEffect effects_[2];

  // The battle events: triggers started, runners started and ended, the busy answer as it
  // changed and the script services called, each a JSON object.
  void watchRunners();
  void beginEventEntry(Orvel::Common::JsonWriter& json) const;
  std::string eventsJson() const;
  std::vector<std::string> triggers_, runners_, busy_, services_;
  std::optional<bool> lastBusy_;
  // The runners seen running after the last frame, with what identifies them in reports.
  struct SeenRunner {
    std::weak_ptr<Orvel::Field::ScriptRunner> runner;
    std::string entry;  // the JSON members after "what"
  };
  std::vector<SeenRunner> running_;
};

}  // namespace orvel_battle

#pragma once
// The interpreter of one event script for one map character or common event. The field
// scene keeps one per active page in its registry and steps it once per frame: a step runs
// lines until the script ends, a command installs a waiter (polled once per step while its
// effect lasts), or the step's budget is spent. A blocking runner (any trigger outside the
// parallel set) holds one count of the scene's player-control lock while it is not stopped.
//
// Made through the field's runner maker (script_runner_maker.h) and owned by the scene's
// registry through shared pointers, so a runner stays alive while one of its own lines
// removes it.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/vector2.h"
#include "data/guid.h"
#include "data/script.h"
#include "field/map_scene.h"
#include "field/script_runner.h"
#include "xna/color.h"

namespace Orvel::Common {
class Catalog;
namespace GameData {
class Hero;
class Party;
class SystemData;
}  // namespace GameData
}  // namespace Orvel::Common

namespace Orvel::Engine {
class EffectDrawer;
class GameMain;
}  // namespace Orvel::Engine

namespace Orvel::Script {

class BattleEventController;
class CommandTable;
struct BattlerStatus;
struct VariableSources;

class ScriptRunner : public Field::ScriptRunner, public std::enable_shared_from_this<ScriptRunner> {
 public:
  using Command = Common::Rom::Script::Command;
  using RunnerPtr = Field::MapScene::RunnerPtr;
  // Reports true while the effect of the command that installed it is under way.
  using Waiter = std::function<bool()>;
  // A clean-up action; its identity (the pointer) is what executeFinalizer looks for.
  using Finalizer = std::shared_ptr<const std::function<void()>>;

  // The status command's stat.
  enum class HeroStatusType { HITPOINT = 0, MAGICPOINT = 1, ATTACKPOWER = 2, Defense = 3, MAGIC = 4, SPEED = 5 };

  static constexpr int COND_EQUAL = 0;
  static constexpr int COND_NOT_EQUAL = 1;
  // What one dispatched line costs on a clock that only lines move (--fixed-dt): a step then
  // runs 301 lines under the 30 ms budget and 50,001 under the 5 s one on every machine.
  static constexpr std::int64_t TICKS_PER_LINE = 1000;

  // script may be null (an idle runner). commands: the dispatch table; null takes the
  // standard one.
  ScriptRunner(Field::MapScene* owner, std::shared_ptr<Field::MapCharacter> mapChr, const Common::Rom::Script* script,
               const CommandTable* commands = nullptr);
  ~ScriptRunner() override;

  bool Run() override;
  bool Update() override;
  void finalize() override;
  void Pause(bool callByAuto) override;
  void Resume(bool callByAuto) override;
  void save(Common::GameData::Event& ev) const override;
  void load(const Common::GameData::Event& stat) override;
  ScriptState state() const override { return runState; }
  int line() const override { return cur; }
  bool waiting() const override { return static_cast<bool>(waiter); }
  const Command* currentCommand() const override { return curCommand; }
  std::vector<int> loopStack() const override { return stack; }

  // The index is past the last line and no waiter is pending.
  bool isFinished() const;

  // The script mutexes (mutex is the scene's excludedScript or cameraControlledScript).
  // Lock: held by anyone, this runner included, moves cur back one line, ends the step after
  // this line and answers true; free, takes it and answers false.
  bool ScriptMutexLock(RunnerPtr& mutex);
  // Held: moves cur back one line, ends the step after this line and answers true.
  bool CheckScriptMutexLock(const RunnerPtr& mutex);
  // Frees it only when this runner holds it.
  void ScriptMutexUnlock(RunnerPtr& mutex);

  // Clean-up actions of commands whose effect outlasts their line.
  static Finalizer makeFinalizer(std::function<void()> action);
  void addFinalizer(Finalizer finalizer);
  // Runs that very action when it is still queued (and takes it out); else nothing.
  void executeFinalizer(const Finalizer& finalizer);
  // Polls routine once a frame until it answers false: as the waiter (the script waits), or
  // with async as a task of the game's list (the script goes on at once). The task ends by
  // itself once this runner or the scene it ran on is gone.
  using Routine = std::function<bool(ScriptRunner&)>;
  void startRoutine(Routine routine, bool async);

  // The character this event acts as: followChr for a common event, mapChr otherwise.
  Field::MapCharacter* selfChr() const;
  // The GUID that keys event-local switches and variables: mapChr's event record (a common
  // event's own record); empty without one.
  Common::Guid localGuid() const;
  // The battle-time event host this runner runs in, or null on the field.
  BattleEventController* battleEvents() const;
  // The name the lock trace carries: mapChr's event record name, or "".
  std::string lockName() const;
  // The scene whose lock word holds this runner's count (null: it holds none). A runner lent
  // to the battle takes its count on one scene and may end on another; the count goes back
  // where it was taken.
  Field::MapScene* lockHolder() const;
  // Moves a held count onto scene's word (none: it is given back).
  void moveLockCount(Field::MapScene* scene);

  // Direction in which chr faces tgt (with reverse, away): the axis where they are strictly
  // farther apart in x than in z gives right 3 / left 2, otherwise down 1 / up 0.
  static int calcDir(const Field::MapCharacter& tgt, const Field::MapCharacter& chr, bool reverse);
  // Direction toward tgt on the other axis than firstDir: down 1 / up 0 after a horizontal
  // one, right 3 / left 2 after a vertical one (reverse is not used).
  static int calcSecondDir(int firstDir, const Field::MapCharacter& tgt, const Field::MapCharacter& chr, bool reverse);
  // The signed camera yaw change, in whole degrees, that follows a turn from originalDir to
  // targetDir the shorter way; a half turn gives -180 (and 180 for the reverse half turn).
  // 0 when either is not a direction.
  static int GetCameraRotateAngleY(int originalDir, int targetDir);

  // Hooks the message, effect and sound commands fill in.
  void hideDialogueCharacters();
  // The sound effect and the reused effect drawer go to release tasks (sound_commands.cpp,
  // effect_commands.cpp): the sound once it has finished playing, the drawer 10 seconds on;
  // both fields clear at once.
  void unloadSound();
  void unloadBattleEffect();
  // The step's time budget starts again after the line that calls this.
  void restartStepBudget() { restartBudget_ = true; }

  // ---- effects, tints, fades, shakes and flashes (effect_commands.cpp, screen_commands.cpp) ----
  // The EFFECT or EMOTE line in curCommand.
  void FuncEffect();
  // The SCREEN line in curCommand.
  void FuncScreenEffect();
  // A tint of the scene's screenColor from nowColor to tgtColor over waitFrame frames; its
  // clean-up action sets tgtColor.
  void FuncScreenColor(xna::Color nowColor, xna::Color tgtColor, float waitFrame, bool async);
  // A shake of force (0.01 clip-space units per unit of the shake table) over waitFrame
  // frames; its clean-up action takes the offset away.
  void FuncScreenShake(float force, float waitFrame, bool async);
  // A white flash rising to full at half time and gone at the end; the script waits.
  void FuncScreenFlash(float waitFrame);
  // The main camera's plain projection moved by shake in clip space; with isFinish the plain
  // projection alone.
  static void shakeProjection(VantorMath::Vector2 shake, bool isFinish);

  // The lines of the script (none without one).
  const std::vector<Command>& lines() const;

  // ---- the play state the commands read and change (none without a game) ----
  Engine::GameMain* game() const;
  Common::GameData::Party* party() const;
  Common::GameData::SystemData* systemData() const;
  Common::Catalog* catalog() const;
  // Variable and switch i with this runner's event-local key: 0..999 global, 65536..65545
  // the event's own; any other index reads 0 or off and is not written.
  int variable(int index) const;
  void setVariable(int index, int value);
  bool switchOn(int index) const;
  void setSwitch(int index, bool value);
  // A uniform integer in [min, max) from the scene's GetRandom; min itself when the range is
  // empty, and a reversed range is swapped (script data can give either). The bounds are 64
  // bits wide so that high + 1 of an inclusive range cannot overflow.
  int random(std::int64_t max, std::int64_t min);

  // ---- turning, walking and the camera (walk_commands.cpp, camera_commands.cpp) ----
  // The ROTATE or PLROTATE line in curCommand turns chr; with isCameraRotate the camera yaw
  // follows the turn.
  void FuncRotate(std::shared_ptr<Field::MapCharacter> chr, bool isCameraRotate);
  // The WALK or PLWALK line in curCommand walks chr cell by cell.
  void FuncMove(std::shared_ptr<Field::MapCharacter> chr, bool isCameraRotate);
  // The ROUTE_MOVE line in curCommand: one step of chr inside the line's rectangle.
  void FuncRouteMove(std::shared_ptr<Field::MapCharacter> chr, bool isCameraRotate);
  // The CAMERA line in curCommand.
  void FuncCamera();
  // The character the hero commands act on (the battle host's in a battle event), or null.
  std::shared_ptr<Field::MapCharacter> heroChr() const;
  // The acting character (selfChr) as the shared pointer the runner holds.
  std::shared_ptr<Field::MapCharacter> selfChrPtr() const;

  // ---- control flow (control_commands.cpp) ----
  // The IF line in curCommand.
  bool FuncIf();
  // cur moves to the next ELSE or ENDIF with curCommand's indent, or to the end.
  void SearchElseOrEndIf();
  // From the line after a CHOICES line (curCommand) to the chosen item's branch.
  void SearchBranch(int branchIndex);
  // cur moves to the ENDLOOP that closes the innermost open loop (nothing without one).
  void SearchEndLoop();
  // Registers label index at line with curStack, unless the slot is taken; numbers outside
  // the table are ignored.
  void PushLabel(int index, const std::vector<int>& curStack, int line);
  // Registers every label after cur, replacing earlier registrations.
  void SearchLabel(int index);
  // Continues after the label's line with the loops open there; a label that exists
  // nowhere leaves everything as it is.
  void JumpLabel(int index);

  // ---- variables, switches, money, items (variable_commands.cpp) ----
  void FuncVariable(const VariableSources& sources);
  void FuncItem();
  void FuncMoney();

  // ---- messages, windows, captions, dialogues and battles (message_commands.cpp,
  // shop_commands.cpp, dialogue_commands.cpp, battle_commands.cpp, system_commands.cpp) ----
  // The script goes on after the ELSE of the block whose opening line is curCommand (or after
  // its end): back one line, SearchElseOrEndIf, forward one.
  void BranchToElse();
  // The SHOP, INN and DIALOGUE lines in curCommand.
  void FuncShop();
  void FuncInn();
  void FuncDialogue();
  // The TELOP line in curCommand: a long text is measured piece by piece, one piece a poll,
  // before the caption shows.
  void FuncTelop();
  // Shows the caption msg of the TELOP line cmd and installs its waiter.
  void FuncTelopImpl(const std::string& msg, const Command& cmd);
  // The SCRIPT_CS line in curCommand: a script extension compiled into the program.
  void ProcScriptCS();

  // ---- the party and its heroes (party_commands.cpp) ----
  void FuncStatus();
  void FuncEquipment();
  // The inn's recovery: HP and MP to their maxima for every standing member (with revive,
  // the fallen too); with poison the ailments are cleared as well.
  void fullRecovery(bool poison, bool revive);

  // ---- the status readers (status_readers.cpp) ----
  // A value of a hero's play state; 0 without a hero.
  int getPartyStatus(const Common::GameData::Hero* hero, Command::VarHeroSourceType kind) const;
  // A value of a battler; party lists the heroes of the battle's party in order.
  static int getBattleStatus(const BattlerStatus* battler, Command::VarHeroSourceType kind,
                             const std::vector<const Common::GameData::Hero*>& party);
  // The nearest integer, halves away from zero.
  static int getRoundedInt(float p);
  // 6 for DOWN, else 5 FASCINATION, 4 CONFUSION, 3 PARALYSIS, 2 SLEEP, 1 POISON, 0 none.
  static int ailmentNumber(int flags);

  // ---- fields, in declared order (the rest are the field's) ----
  ScriptState runState = ScriptState::Stopped;
  // The loop stack: the line index of each open LOOP line, innermost at the back.
  std::vector<int> stack;
  // The current line; -1 after a start, before the first step.
  int cur = 0;
  // Per label number: the loop stack at the label with the label's own line on top.
  std::array<std::optional<std::vector<int>>, Common::Rom::Script::MAX_LABEL> labels;
  Waiter waiter;
  std::deque<Finalizer> finalizerQueue;
  const Command* curCommand = nullptr;
  int loadedSeId = -1;
  std::shared_ptr<Engine::EffectDrawer> efDrawer;

 private:
  bool endOfScript();
  Field::TickSource* ticks() const;
  // Takes one count on the owner's word, or gives the held one back.
  void takeLock(int id);
  void giveLockBack(int id);
  // Removes this runner from the registry that holds it under its key: its owner's, or (a
  // lent runner) the field's; never another runner of the same key.
  void leaveRegistry();

  const CommandTable* commands_;
  // Set by a mutex test that found the mutex held: the step ends after the line.
  bool endStep_ = false;
  bool restartBudget_ = false;
  Field::MapScene* lockHolder_ = nullptr;
  // False once that scene is gone: nothing is given back to it then.
  std::shared_ptr<bool> lockHolderAlive_;
};

}  // namespace Orvel::Script

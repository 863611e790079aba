#include "script/script_runner.h"

#include <cmath>
#include <cstdlib>

#include <limits>
#include <random>

#include "app/game_main.h"
#include "data/character.h"
#include "data/event.h"
#include "data/game_data_manager.h"
#include "data/party.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "field/map_character.h"
#include "field/tick_source.h"
#include "script/battle_event_controller.h"
#include "script/command_table.h"

namespace Orvel::Script {

using TriggerKind = Common::Rom::Script::Trigger;
using FuncType = Common::Rom::Script::Command::FuncType;

ScriptRunner::ScriptRunner(Field::MapScene* owner, std::shared_ptr<Field::MapCharacter> mapChr,
                           const Common::Rom::Script* script, const CommandTable* commands)
    : Field::ScriptRunner(owner, std::move(mapChr), script),
      commands_(commands ? commands : &CommandTable::standard()) {}

ScriptRunner::~ScriptRunner() = default;

const std::vector<ScriptRunner::Command>& ScriptRunner::lines() const {
  static const std::vector<Command> none;
  return script ? script->commands : none;
}

// ---- the play state ----

Engine::GameMain* ScriptRunner::game() const {
  // A battle event host is a bare scene without an owner; the game is then the one running.
  return owner && owner->owner ? owner->owner : Engine::GameMain::instance();
}

Common::GameData::Party* ScriptRunner::party() const {
  Engine::GameMain* g = game();
  return g && g->data ? g->data->party.get() : nullptr;
}

Common::GameData::SystemData* ScriptRunner::systemData() const {
  Engine::GameMain* g = game();
  return g && g->data ? g->data->system.get() : nullptr;
}

Common::Catalog* ScriptRunner::catalog() const {
  Engine::GameMain* g = game();
  return g ? g->catalog : nullptr;
}

int ScriptRunner::variable(int index) const {
  const Common::GameData::SystemData* s = systemData();
  return s ? s->GetVariable(index, localGuid()) : 0;
}

void ScriptRunner::setVariable(int index, int value) {
  if (Common::GameData::SystemData* s = systemData()) s->SetVariable(index, value, localGuid());
}

bool ScriptRunner::switchOn(int index) const {
  const Common::GameData::SystemData* s = systemData();
  return s && s->GetSwitch(index, localGuid());
}

void ScriptRunner::setSwitch(int index, bool value) {
  if (Common::GameData::SystemData* s = systemData()) s->SetSwitch(index, value, localGuid());
}

int ScriptRunner::random(std::int64_t max, std::int64_t min) {
  if (max < min) std::swap(max, min);
  if (max == min || !owner) return static_cast<int>(min);
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  if (min >= lo && max <= hi) return owner->GetRandom(static_cast<int>(max), static_cast<int>(min));
  // A bound one past the int range (0 to 2147483647 inclusive): the same draw in 64 bits.
  std::uniform_int_distribution<std::int64_t> pick(min, max - 1);
  return static_cast<int>(pick(owner->rnd));
}

Field::TickSource* ScriptRunner::ticks() const { return owner ? &owner->ticks() : nullptr; }

std::string ScriptRunner::lockName() const { return mapChr && mapChr->rom ? mapChr->rom->name : std::string(); }

Field::MapCharacter* ScriptRunner::selfChr() const {
  return mapChr && mapChr->isCommonEvent ? followChr.get() : mapChr.get();
}

Common::Guid ScriptRunner::localGuid() const { return mapChr && mapChr->rom ? mapChr->rom->guId : Common::Guid(); }

BattleEventController* ScriptRunner::battleEvents() const { return dynamic_cast<BattleEventController*>(owner); }

bool ScriptRunner::isFinished() const { return cur >= static_cast<int>(lines().size()) && !waiter; }

int ScriptRunner::calcDir(const Field::MapCharacter& tgt, const Field::MapCharacter& chr, bool reverse) {
  float dx = chr.x - tgt.x;
  float dz = chr.z - tgt.z;
  if (reverse) {
    dx = -dx;
    dz = -dz;
  }
  if (std::fabs(dx) > std::fabs(dz)) return dx < 0 ? 3 : 2;
  return dz < 0 ? 1 : 0;
}

int ScriptRunner::calcSecondDir(int firstDir, const Field::MapCharacter& tgt, const Field::MapCharacter& chr, bool) {
  if (firstDir == 2 || firstDir == 3) return chr.z - tgt.z < 0 ? 1 : 0;
  return chr.x - tgt.x < 0 ? 3 : 2;
}

int ScriptRunner::GetCameraRotateAngleY(int originalDir, int targetDir) {
  // The camera yaw of up, down, left and right.
  static constexpr int kYaw[4] = {0, 180, 90, 270};
  if (originalDir < 0 || originalDir > 3 || targetDir < 0 || targetDir > 3) return 0;
  const int d = kYaw[targetDir] - kYaw[originalDir];
  const int a = d < 1 ? 360 - std::abs(d) : d - 360;
  return std::abs(d) < std::abs(a) ? d : a;
}

std::shared_ptr<Field::MapCharacter> ScriptRunner::selfChrPtr() const {
  return mapChr && mapChr->isCommonEvent ? followChr : mapChr;
}

std::shared_ptr<Field::MapCharacter> ScriptRunner::heroChr() const {
  if (!owner) return nullptr;
  Field::MapCharacter* hero = owner->GetHeroForBattle(nullptr);
  if (!hero) return nullptr;
  if (owner->GetHero().get() == hero) return owner->GetHero();
  for (const Field::MapScene::CharacterPtr& c : owner->mapCharList)
    if (c.get() == hero) return c;
  // A battle host's actor that the scene does not list: the host keeps it alive for its battle.
  return std::shared_ptr<Field::MapCharacter>(std::shared_ptr<Field::MapCharacter>(), hero);
}

// ---- start, step, end ----

bool ScriptRunner::Run() {
  if (runState != ScriptState::Stopped) return false;
  cur = -1;
  runState = ScriptState::Running;
  waiter = nullptr;
  // A talked-to character with a character graphic turns toward the hero.
  const Field::MapScene::CharacterPtr& hero = owner ? owner->GetHero() : nullptr;
  if (Trigger() == TriggerKind::TALK && mapChr && hero &&
      dynamic_cast<const Common::Rom::Character*>(mapChr->character) != nullptr)
    mapChr->setDirection(calcDir(*hero, *mapChr, false), false, false);
  if (!isParallelTriggers()) takeLock(11);
  return true;
}

bool ScriptRunner::Update() {
  // A line may remove this runner from the registry; it lives to the end of its step.
  const std::shared_ptr<ScriptRunner> keep = weak_from_this().lock();
  if (runState != ScriptState::Running) return false;
  if (waiter && waiter()) return false;

  const std::vector<Command>& code = lines();
  const int count = static_cast<int>(code.size());
  // A runner marked for removal before its first step skips its whole script.
  if (cur < 0) cur = removeTrigger != RemoveTrigger::NONE ? count : 0;
  if (cur >= count || code[static_cast<std::size_t>(cur)].type != FuncType::DIALOGUE) hideDialogueCharacters();

  Field::TickSource* clock = ticks();
  std::int64_t start = clock ? clock->now() : 0;
  waiter = nullptr;
  endStep_ = false;
  for (bool first = true;; first = false) {
    if (isFinished() || removeTrigger == RemoveTrigger::ON_COMPLETE_CURRENT_LINE) return endOfScript();
    if (!first && clock && clock->now() - start > sTimeoutTick) return false;
    // A handler that jumps before the first line (or a restored index below it) runs from
    // the first line rather than outside the script.
    if (cur < 0) cur = 0;
    curCommand = &code[static_cast<std::size_t>(cur)];
    if (const CommandTable::Handler* handler = commands_->find(curCommand->type)) (*handler)(*this, *curCommand);
    if (clock) clock->advance(TICKS_PER_LINE);
    if (restartBudget_) {
      restartBudget_ = false;
      if (clock) start = clock->now();
    }
    ++cur;
    if (waiter) return false;
    // A held mutex cannot be freed inside this step: its line runs again next step.
    if (endStep_) {
      endStep_ = false;
      return false;
    }
    // A line that stopped or paused this runner (a map change, a page change) ends the
    // step: a stopped runner runs no more lines and gives no count back twice.
    if (runState != ScriptState::Running) return false;
  }
}

bool ScriptRunner::endOfScript() {
  if (!isParallelTriggers()) giveLockBack(12);
  runState = ScriptState::Stopped;
  const TriggerKind t = Trigger();
  const bool restarts = t == TriggerKind::AUTO_REPEAT || t == TriggerKind::PARALLEL ||
                        t == TriggerKind::BATTLE_PARALLEL;
  if (restarts && removeTrigger == RemoveTrigger::NONE) {
    Run();
    return true;
  }
  if (removeTrigger == RemoveTrigger::NONE) return isFinished();
  finalize();
  leaveRegistry();
  return isFinished();
}

void ScriptRunner::finalize() {
  const bool wasStopped = runState == ScriptState::Stopped;
  // Stopped first: an action that reaches this runner again finds it stopped and gives no
  // second count back.
  runState = ScriptState::Stopped;
  if (!wasStopped && !isParallelTriggers()) giveLockBack(11);
  // A paused runner's actions run too: left queued, they would keep the camera mutex, the
  // camera-command flag and half-done tints for good.
  if (!wasStopped) {
    hideDialogueCharacters();
    while (!finalizerQueue.empty()) {
      Finalizer action = finalizerQueue.front();
      finalizerQueue.pop_front();
      if (action && *action) (*action)();
    }
  }
  unloadSound();
  unloadBattleEffect();
  runState = ScriptState::Stopped;
}

// ---- the lock count ----

void ScriptRunner::takeLock(int id) {
  // One count at a time: a runner already holding one does not take a second.
  if (lockHolder() || !owner) return;
  owner->LockControl(id, lockName());
  lockHolder_ = owner;
  lockHolderAlive_ = owner->aliveFlag();
}

void ScriptRunner::giveLockBack(int id) {
  if (Field::MapScene* scene = lockHolder()) scene->UnlockControl(id, lockName());
  lockHolder_ = nullptr;
  lockHolderAlive_ = nullptr;
}

Field::MapScene* ScriptRunner::lockHolder() const {
  return lockHolder_ && lockHolderAlive_ && *lockHolderAlive_ ? lockHolder_ : nullptr;
}

void ScriptRunner::moveLockCount(Field::MapScene* scene) {
  Field::MapScene* held = lockHolder();
  if (!held || held == scene) return;
  giveLockBack(13);
  if (!scene) return;
  scene->LockControl(13, lockName());
  lockHolder_ = scene;
  lockHolderAlive_ = scene->aliveFlag();
}

void ScriptRunner::leaveRegistry() {
  if (owner && owner->runnerDic.Item(key).get() == this) {
    owner->runnerDic.Remove(key);
    return;
  }
  // A lent runner belongs to the field's registry.
  Field::MapScene* field = Field::MapScene::fromGame(game());
  if (field && field != owner && field->runnerDic.Item(key).get() == this) field->runnerDic.Remove(key);
}

// ---- pause and resume ----

void ScriptRunner::Pause(bool callByAuto) {
  if (runState == ScriptState::Running)
    runState = callByAuto ? ScriptState::DeepPaused : ScriptState::Paused;
  else if (runState == ScriptState::DeepPaused && !callByAuto)
    runState = ScriptState::Paused;
}

void ScriptRunner::Resume(bool callByAuto) {
  if ((runState == ScriptState::DeepPaused && callByAuto) || (runState == ScriptState::Paused && !callByAuto))
    runState = ScriptState::Running;
}

// ---- mutexes ----

bool ScriptRunner::ScriptMutexLock(RunnerPtr& mutex) {
  if (mutex) {
    --cur;
    endStep_ = true;
    return true;
  }
  mutex = weak_from_this().lock();
  return false;
}

bool ScriptRunner::CheckScriptMutexLock(const RunnerPtr& mutex) {
  if (!mutex) return false;
  --cur;
  endStep_ = true;
  return true;
}

void ScriptRunner::ScriptMutexUnlock(RunnerPtr& mutex) {
  if (mutex.get() == this) mutex = nullptr;
}

// ---- clean-up actions ----

ScriptRunner::Finalizer ScriptRunner::makeFinalizer(std::function<void()> action) {
  return std::make_shared<const std::function<void()>>(std::move(action));
}

void ScriptRunner::addFinalizer(Finalizer finalizer) {
  if (finalizer) finalizerQueue.push_back(std::move(finalizer));
}

void ScriptRunner::executeFinalizer(const Finalizer& finalizer) {
  for (auto it = finalizerQueue.begin(); it != finalizerQueue.end(); ++it) {
    if (*it != finalizer) continue;
    // Out of the queue before it runs, so nothing it starts can run it a second time.
    Finalizer action = *it;
    finalizerQueue.erase(it);
    if (*action) (*action)();
    return;
  }
}

void ScriptRunner::startRoutine(Routine routine, bool async) {
  Engine::GameMain* g = async ? game() : nullptr;
  if (!g) {
    waiter = [this, routine = std::move(routine)] { return routine(*this); };
    return;
  }
  std::weak_ptr<ScriptRunner> self = weak_from_this();
  std::shared_ptr<bool> alive = owner ? owner->aliveFlag() : nullptr;
  g->pushTask([self, alive, routine = std::move(routine)] {
    const std::shared_ptr<ScriptRunner> r = self.lock();
    if (!r || !alive || !*alive) return false;
    return routine(*r);
  });
}

// ---- save and restore ----

void ScriptRunner::save(Common::GameData::Event& ev) const {
  ev.scriptState = static_cast<Common::GameData::Event::ScriptState>(runState);
  // A copy: the saved record must not follow the script as it runs on.
  ev.scriptStack = stack;
  ev.scriptCur = cur;
}

void ScriptRunner::load(const Common::GameData::Event& stat) {
  const int saved = static_cast<int>(stat.scriptState);
  // A state outside the four (a damaged save) restores as stopped.
  const ScriptState next = saved >= 0 && saved <= 3 ? static_cast<ScriptState>(saved) : ScriptState::Stopped;
  if (!isParallelTriggers()) {
    if (next != ScriptState::Stopped && runState == ScriptState::Stopped)
      takeLock(10);
    else if (next == ScriptState::Stopped && runState != ScriptState::Stopped)
      giveLockBack(10);
  }
  runState = next;
  stack = stat.scriptStack;
  cur = stat.scriptCur;
}

}  // namespace Orvel::Script

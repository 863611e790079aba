#pragma once
// What the field calls on a script runner. The interpreter lies above the field (src/script)
// and implements this; the field scene makes its runners through MapScene::Makers and owns
// them in its registry. The data the field reads of every runner lives here.
#include <memory>
#include <vector>

#include "data/guid.h"
#include "data/script.h"

namespace Orvel::Common {
class JsonWriter;
namespace GameData {
class Event;
}  // namespace GameData
}  // namespace Orvel::Common

namespace Orvel::Field {

class MapCharacter;
class MapScene;

class ScriptRunner {
 public:
  enum class ScriptState { Stopped = 0, Paused = 1, Running = 2, DeepPaused = 3 };
  enum class RemoveTrigger { NONE = 0, ON_EXIT = 1, ON_COMPLETE_CURRENT_LINE = 2 };

  static constexpr int HUNDRED_NS_TO_MS = 10000;
  static constexpr int DEFAULT_TIMEOUT = 300000;    // 30 ms
  static constexpr int INITIAL_TIMEOUT = 50000000;  // 5 s, the first pass after a map change
  // The line budget in force, in ticks of 100 ns.
  static inline int sTimeoutTick = DEFAULT_TIMEOUT;
  static void reset() { sTimeoutTick = DEFAULT_TIMEOUT; }

  // script may be null (the scene's placeholder runner); key is its GUID otherwise.
  ScriptRunner(MapScene* owner, std::shared_ptr<MapCharacter> mapChr, const Common::Rom::Script* script);
  virtual ~ScriptRunner() = default;
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // One step; true when the script finished or has just restarted.
  virtual bool Update() = 0;
  // Starts a stopped runner; false, with no change, in any other state.
  virtual bool Run() = 0;
  // Stops it from outside: queued clean-up actions run, a lock count taken is given back.
  virtual void finalize() = 0;
  virtual void Pause(bool callByAuto) = 0;
  virtual void Resume(bool callByAuto) = 0;
  virtual void save(Common::GameData::Event& ev) const = 0;
  virtual void load(const Common::GameData::Event& stat) = 0;
  virtual ScriptState state() const = 0;

  // What the state report shows of a runner beyond the fields here: the current line index,
  // whether a waiter is installed, the line being executed (null before the first) and the
  // loop stack, bottom first. A runner that keeps none answers 0, false, null, empty.
  virtual int line() const { return 0; }
  virtual bool waiting() const { return false; }
  virtual const Common::Rom::Script::Command* currentCommand() const { return nullptr; }
  virtual std::vector<int> loopStack() const { return {}; }
  // The runner's entry in the state report's "scripts" (an object).
  void writeState(Common::JsonWriter& json) const;

  // The script's trigger; NONE without a script.
  Common::Rom::Script::Trigger Trigger() const;
  // NONE, PARALLEL, PARALLEL_MV, AUTO_PARALLEL or BATTLE_PARALLEL: never holds the lock.
  bool isParallelTriggers() const;

  // The scene the runner acts on; a runner lent to a battle event host is pointed there and
  // back.
  MapScene* owner;
  std::shared_ptr<MapCharacter> mapChr;
  // For a common event: the character on whose behalf it runs.
  std::shared_ptr<MapCharacter> followChr;
  const Common::Rom::Script* script;
  // A generated script that is in no catalog ("ExecEvent") lives as long as its runner.
  std::unique_ptr<const Common::Rom::Script> ownedScript;
  Common::Guid key;
  RemoveTrigger removeTrigger = RemoveTrigger::NONE;
};

}  // namespace Orvel::Field

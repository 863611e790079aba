#include "field/script_runner.h"

#include "field/map_character.h"

namespace Orvel::Field {

ScriptRunner::ScriptRunner(MapScene* owner, std::shared_ptr<MapCharacter> mapChr, const Common::Rom::Script* script)
    : owner(owner), mapChr(std::move(mapChr)), script(script) {
  if (script) key = script->guId;
}

Common::Rom::Script::Trigger ScriptRunner::Trigger() const {
  return script ? script->trigger : Common::Rom::Script::Trigger::NONE;
}

bool ScriptRunner::isParallelTriggers() const {
  using T = Common::Rom::Script::Trigger;
  switch (Trigger()) {
    case T::NONE:
    case T::PARALLEL:
    case T::PARALLEL_MV:
    case T::AUTO_PARALLEL:
    case T::BATTLE_PARALLEL:
      return true;
    default:
      return false;
  }
}

}  // namespace Orvel::Field

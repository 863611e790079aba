/*
 * Builds a function object that captures only the command table pointer and, at each call, creates
 * a new shared ScriptRunner on the caller's scene, character and script.
 */
#include "script/script_runner_maker.h"

#include "script/script_runner.h"

namespace Orvel::Script {

std::function<Field::MapScene::RunnerPtr(Field::MapScene&, Field::MapScene::CharacterPtr, const Common::Rom::Script*)>
runnerMaker(const CommandTable* commands) {
  return [commands](Field::MapScene& scene, Field::MapScene::CharacterPtr chr,
                    const Common::Rom::Script* script) -> Field::MapScene::RunnerPtr {
    return std::make_shared<ScriptRunner>(&scene, std::move(chr), script, commands);
  };
}

}  // namespace Orvel::Script

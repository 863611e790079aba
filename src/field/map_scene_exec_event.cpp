// Events run from outside their pages: the common events the menu calls and the game-over
// event, each through a generated one-line "ExecEvent" script.
#include <random>

#include "data/game_data_manager.h"
#include "data/script.h"
#include "data/start_settings.h"
#include "field/map_scene.h"

namespace Orvel::Field {

using Common::Guid;
using Common::Rom::Script;

namespace {

// From the scene's seeded numbers, so a replayed run names its scripts alike.
Guid randomGuid(std::mt19937_64& rnd) {
  std::array<std::uint8_t, Guid::kSize> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 8) {
    const std::uint64_t word = rnd();
    for (std::size_t b = 0; b < 8; ++b) bytes[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
  Guid guid(bytes);
  // Never the empty GUID, which keys nothing.
  return guid.isEmpty() ? randomGuid(rnd) : guid;
}

}  // namespace

std::unique_ptr<Script> MapScene::CreateScript(const Guid& eventGuid) {
  if (eventGuid.isEmpty() || !GetScriptRunner(eventGuid)) return nullptr;
  auto script = std::make_unique<Script>();
  script->guId = randomGuid(rnd);
  script->name = "ExecEvent";
  script->trigger = Script::Trigger::AUTO;
  Script::Command exec(Script::Command::FuncType::EXEC);
  exec.pushAttr(eventGuid);
  // Waits for the called event.
  exec.pushAttr(1);
  script->commands.push_back(std::move(exec));
  return script;
}

MapScene::RunnerPtr MapScene::makeExecRunner(std::unique_ptr<Script> script) {
  const Guid key = script->guId;
  RunnerPtr runner = makeRunner(hero_, script.get());
  runner->ownedScript = std::move(script);
  runnerDic.Add(key, runner);
  return runner;
}

MapScene::RunnerPtr MapScene::ExecCommon(const Guid& guid, bool immediate) {
  std::unique_ptr<Script> script = CreateScript(guid);
  if (!script) return nullptr;
  RunnerPtr runner = makeExecRunner(std::move(script));
  runnerDic.bringToFront(runner);
  runner->Run();
  runner->Update();
  if (immediate)
    if (RunnerPtr called = GetScriptRunner(guid)) called->Update();
  return runner;
}

void MapScene::ExecGameoverEvent() {
  const Common::StartSettings* start = owner && owner->data ? owner->data->start.get() : nullptr;
  std::unique_ptr<Script> script = CreateScript(start ? start->gameOverSettings.eventGuid : Guid());
  if (!script) {
    // A copy runs: the callback may clear itself.
    if (std::function<void()> end = EndExecEvent) end();
    return;
  }
  currentScriptRunner = makeExecRunner(std::move(script));
  currentScriptRunner->Run();
}

}  // namespace Orvel::Field

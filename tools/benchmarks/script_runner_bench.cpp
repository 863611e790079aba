// Script stepping cost: one frame of the field's script passes over 1,000 parallel runners,
// each of which polls its one-frame wait, runs ten plain lines and starts the next wait
// (11 dispatched lines a runner a frame), on the wall clock with the 30 ms budget. Reported
// are the time per frame (the benchmark's own figure) and, as counters, the lines a frame
// and the time per line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "data/script.h"
#include "field/map_scene.h"
#include "field/tick_source.h"
#include "script/command_table.h"
#include "script/script_runner.h"

using Orvel::Common::Rom::Script;
using Orvel::Field::MapScene;
using Orvel::Script::CommandTable;
using Orvel::Script::ScriptRunner;
using Kind = Script::Command::FuncType;

namespace {

// The wall clock, counting the lines the runners dispatch.
class CountingClock : public Orvel::Field::WallClockTicks {
 public:
  void advance(std::int64_t) override { ++lines; }
  std::int64_t lines = 0;
};

void BM_ProcScript(benchmark::State& state) {
  const int runners = static_cast<int>(state.range(0));
  CommandTable table = CommandTable::standard();
  // The wait: done at its next poll, one frame later.
  table.set(Kind::WAIT, [](ScriptRunner& r, const Script::Command&) { r.waiter = [] { return false; }; });
  // 100 rounds of ten plain lines and a wait (a round a frame), then the script starts again.
  Script script;
  script.trigger = Script::Trigger::PARALLEL;
  for (int round = 0; round < 100; ++round) {
    for (int i = 0; i < 10; ++i) script.commands.emplace_back(Kind::BLANK);
    script.commands.emplace_back(Kind::WAIT);
  }
  auto clock = std::make_shared<CountingClock>();
  MapScene::Makers makers;
  makers.ticks = clock;
  makers.seed = 1;
  MapScene scene(std::move(makers));
  std::vector<std::unique_ptr<Script>> scripts;
  for (int i = 0; i < runners; ++i) {
    auto s = std::make_unique<Script>(script);
    s->guId = Orvel::Common::Guid::NewGuid();
    auto r = std::make_shared<ScriptRunner>(&scene, nullptr, s.get(), &table);
    scene.runnerDic.Add(r->key, r);
    r->Run();
    scripts.push_back(std::move(s));
  }
  // Into the rounds: every runner waits at a round's end.
  scene.ProcScript(true);
  clock->lines = 0;
  std::int64_t frames = 0;
  std::chrono::steady_clock::duration spent{};
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(scene.ProcScript(true));
    spent += std::chrono::steady_clock::now() - begin;
    ++frames;
  }
  const double lines = static_cast<double>(clock->lines);
  state.counters["lines_per_frame"] = frames ? lines / static_cast<double>(frames) : 0;
  state.counters["ns_per_line"] =
      lines > 0 ? static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) / lines : 0;
}

}  // namespace

BENCHMARK(BM_ProcScript)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

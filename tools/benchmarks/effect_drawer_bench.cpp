// Effect playing speed: 100 effects of 64 nodes each (every node with a cell, moving,
// turning and fading through the whole effect), each updated one frame and drawn into the
// sprite queue per iteration; reported is the time per frame of all 100. The queue is
// emptied after each frame, as the frame's drawing would.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "binding/sprite_batch.h"
#include "data/catalog.h"
#include "data/effect_source.h"
#include "services/effect_drawer.h"
#include "services/graphics.h"

using Orvel::Engine::EffectDrawer;
using Orvel::Engine::Graphics;
namespace Rom = Orvel::Common::Rom;
using Effect = Rom::Effect;

namespace {

constexpr int kEffects = 100;
constexpr int kNodes = 64;
constexpr int kFrames = 60;

// A key every 10 frames for every node, the last frame at kFrames.
Effect makeEffect(const Orvel::Common::Guid& source) {
  Effect e;
  e.graphic = source;
  e.nodeNum = kNodes;
  for (int t = 0; t <= kFrames; t += 10) {
    Effect::Frame f;
    f.timing = t;
    for (int n = 0; n < kNodes; ++n) {
      Effect::NodeDef k;
      k.index = static_cast<std::uint8_t>(n);
      k.cell = Effect::CellDef{static_cast<std::uint8_t>(t / 10), 0};
      k.posScale = Effect::PosScaleDef{n * 3 + t, t - n, 100 + t, 100 + t, Effect::InterpolateType::EASE_IN};
      k.rotate = Effect::RotateDef{t * 6, Effect::InterpolateType::LINEAR, 0, 0};
      const auto a = static_cast<std::uint8_t>(255 - t * 4);
      k.color = Effect::ColorDef{255, a, a, a, true};
      f.nodes.push_back(k);
    }
    e.timeline.push_back(std::move(f));
  }
  return e;
}

void PlayHundredEffects(benchmark::State& state) {
  if (!Graphics::sInstance) Graphics::Initialize(std::nullopt, false, false);
  Orvel::Common::Catalog catalog;
  auto source = std::make_unique<Rom::EffectSource>();
  source->guId = *Orvel::Common::Guid::Parse("e0f10000-0000-0000-0000-000000000001");
  source->path = "assets/resources/res/fx/none.png";  // the placeholder image stands in
  source->xDiv = 8;
  source->yDiv = 1;
  const auto* src = catalog.addItem(std::move(source), Orvel::Common::Catalog::OVERWRITE_RULES::ALWAYS);
  const Effect effect = makeEffect(src->guId);
  std::vector<std::unique_ptr<EffectDrawer>> drawers;
  for (int i = 0; i < kEffects; ++i) {
    drawers.push_back(std::make_unique<EffectDrawer>());
    drawers.back()->load(&effect, catalog);
    drawers.back()->initialize();
  }
  int frame = 0;
  for (auto _ : state) {
    for (auto& d : drawers) {
      if (frame % (kFrames + 2) == 0) d->initialize();
      d->update(false, 1);
      d->draw(480, 270, false);
    }
    ++frame;
    benchmark::DoNotOptimize(VantorGfx::SpriteBatch::drawCalls.data());
    VantorGfx::SpriteBatch::drawCalls.clear();
  }
  state.SetItemsProcessed(state.iterations() * kEffects * kNodes);
  for (auto& d : drawers) d->finalize();
}
BENCHMARK(PlayHundredEffects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

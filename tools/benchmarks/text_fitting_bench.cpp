// Text fitting speed: SplitString of a 1,000-character text at width 600 and GetContentText
// of it at width 200, in the game font through the graphics facade. Both measure every
// candidate prefix anew, so the cost grows with the square of a line's length; reported
// are the time per call and the measure calls each one makes. Each runs cold (the font's
// atlas does not hold the characters, so every measure loads each glyph's advance) and warm
// (the characters are in the atlas, as once the text has been drawn).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "host/font.h"
#include "host/texture_store.h"
#include "services/graphics.h"
#include "services/text_drawer.h"

using Orvel::Engine::Graphics;
using Orvel::Engine::TextDrawer;
namespace TextFitting = Orvel::Engine::TextFitting;

namespace {

// 1,000 characters of running English text.
const std::string& thousandCharacters() {
  static const std::string text = [] {
    const std::string words = "The party rests at the inn before the long road north, where the snow never melts. ";
    std::string t;
    while (t.size() < 1000) t += words;
    t.resize(1000);
    return t;
  }();
  return text;
}

void ensureGraphics(bool warm) {
  if (!Graphics::sInstance) Graphics::Initialize(std::nullopt, false, false);
  if (warm)
    if (host::Font* font = host::TextureStore::instance().gameFont())
      font->requestCharacters(thousandCharacters() + TextDrawer::ELLIPSIS_TEXT, 24, host::FontStyle::Normal);
}

// Measure calls of one fitting, through the same measure the drawer uses.
int countMeasures(bool split, int width) {
  int calls = 0;
  TextFitting::Measure measure = [&calls](const std::string& s) {
    ++calls;
    return Graphics::MeasureString(0, s).X;
  };
  if (split)
    TextFitting::splitLines(thousandCharacters(), width, 1.0f, measure);
  else
    TextFitting::contentText(thousandCharacters(), width, 1.0f, TextDrawer::ELLIPSIS_TEXT, measure);
  return calls;
}

void BM_SplitString(benchmark::State& state) {
  ensureGraphics(state.range(0) != 0);
  TextDrawer drawer(0);
  size_t lines = 0;
  for (auto _ : state) {
    auto result = drawer.SplitString(thousandCharacters(), 600, 1.0f);
    lines = result.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["measures"] = countMeasures(true, 600);
}

void BM_GetContentText(benchmark::State& state) {
  ensureGraphics(state.range(0) != 0);
  TextDrawer drawer(0);
  size_t kept = 0;
  for (auto _ : state) {
    std::string result = drawer.GetContentText(thousandCharacters(), 200, 1.0f);
    kept = result.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["bytes_kept"] = static_cast<double>(kept);
  state.counters["measures"] = countMeasures(false, 200);
}
// The cold runs first: once warmed, the atlas keeps the characters for the rest of the run.
BENCHMARK(BM_SplitString)->ArgName("warm")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetContentText)->ArgName("warm")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitString)->ArgName("warm")->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetContentText)->ArgName("warm")->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Message window cost: PushMessage of a 2,000-character text with 100 control codes (the
// variables expanded, the codes parsed, the lines wrapped at 680 pixels in the game font and
// split into pages). The wrap measures a line prefix for every break candidate, so its cost
// grows with the square of a line's length; reported are the time per call, the pages it
// makes and the measure calls of its wrap. Run cold (the font's atlas does not hold the
// characters) and warm (they are in it, as once the text has been drawn).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "host/font.h"
#include "host/texture_store.h"
#include "services/graphics.h"
#include "services/text_drawer.h"
#include "ui/message_window.h"

using Orvel::Engine::Graphics;
using Orvel::UI::MessageWindow;

namespace {

// 100 runs of 20 letters of running English, each followed by one code.
const std::string& text() {
  static const std::string t = [] {
    const std::string words = "The party rests at the inn before the long road north, where the snow never melts. ";
    const char* codes[] = {"\\c[FF8040]", "\\c", "\\b", "\\b", "\\w[0.1]", "\\z[120]", "\\z", "\\u", "\\u", "\\i"};
    std::string out;
    size_t at = 0;
    for (int i = 0; i < 100; ++i) {
      for (int k = 0; k < 20; ++k, ++at) out += words[at % words.size()];
      out += codes[i % 10];
    }
    return out;
  }();
  return t;
}

void ensureGraphics(bool warm) {
  if (!Graphics::sInstance) Graphics::Initialize(std::nullopt, false, false);
  if (warm)
    if (host::Font* font = host::TextureStore::instance().gameFont())
      font->requestCharacters(text(), 24, host::FontStyle::Normal);
}

void BM_PushMessage(benchmark::State& state) {
  ensureGraphics(state.range(0) != 0);
  MessageWindow window;
  window.Initialize(nullptr, -1, nullptr, -1, nullptr, -1);
  size_t pages = 0;
  for (auto _ : state) {
    window.messageQueue.clear();
    window.PushMessage(text(), 2, MessageWindow::WindowType::MESSAGE);
    pages = window.messageQueue.size();
    benchmark::DoNotOptimize(window.messageQueue);
  }
  state.counters["pages"] = static_cast<double>(pages);
  // The wrap's measure calls, through the same measure the window uses.
  MessageWindow::MessageEntry entry;
  entry.text = text();
  window.prepareEntry(entry);
  int calls = 0;
  MessageWindow::wordWrap(entry, MessageWindow::WINDOW_WIDTH, [&calls](const std::string& s) {
    ++calls;
    return Graphics::MeasureString(0, s);
  });
  state.counters["measures"] = calls;
}
// The cold run first: once warmed, the atlas keeps the characters for the rest of the run.
BENCHMARK(BM_PushMessage)->ArgName("warm")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushMessage)->ArgName("warm")->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// bench-sprites: 10,000 sprites queued and flushed per frame.
//
//   SDL_VIDEODRIVER=offscreen build/release/bench-sprites
//
// OurCodeOnly runs before any GL context exists, so the flush does all of our work (the
// queue, the letterbox, the screen rectangles, rotation and the vertex batches) but sends
// nothing to GL: its CPU time per frame is the time spent in our code. WithRasteriser then
// opens a window and draws every frame to the end (glFinish), so it adds the GL driver and
// the software rasteriser.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "binding/sprite_batch.h"
#include "binding/texture.h"
#include "host/gl.h"
#include "host/gui_painter.h"
#include "host/runtime.h"

namespace {

using VantorGfx::SpriteBatch;
using VantorGfx::Texture;

constexpr int kSprites = 10000;

std::vector<std::unique_ptr<Texture>> makeTextures() {
  std::vector<std::unique_ptr<Texture>> textures;
  for (int i = 0; i < 4; ++i) {
    auto t = std::make_unique<Texture>();
    t->create(64, 64);
    textures.push_back(std::move(t));
  }
  return textures;
}

// A frame as a busy screen makes it: runs of sprites from one of four textures, every
// tenth turned, scattered over the virtual screen.
void queueFrame(const std::vector<std::unique_ptr<Texture>>& textures) {
  SpriteBatch sb;
  for (int i = 0; i < kSprites; ++i) {
    const Texture* t = textures[static_cast<size_t>((i / 100) % 4)].get();
    int x = (i * 37) % 920, y = (i * 53) % 500;
    float rot = i % 10 == 0 ? 30.0f : 0.0f;
    sb.drawSprite(t, x, y, 0, 0, 32, 32, rot, 0, 0, 0.5f, 0.5f, 1, 1, 1, 0.8f, 0);
  }
}

void OurCodeOnly(benchmark::State& state) {
  auto textures = makeTextures();
  for (auto _ : state) {
    queueFrame(textures);
    SpriteBatch::DrawAll();
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(OurCodeOnly)->Unit(benchmark::kMicrosecond);

void WithRasteriser(benchmark::State& state) {
  static host::Runtime runtime;
  if (!runtime.isOpen() && !runtime.open()) {
    state.SkipWithError(runtime.error().c_str());
    return;
  }
  auto textures = makeTextures();
  host::GlFunctions& g = host::gl();
  for (auto _ : state) {
    g.BindFramebuffer(GL_FRAMEBUFFER, 0);
    g.Clear(GL_COLOR_BUFFER_BIT);
    queueFrame(textures);
    SpriteBatch::DrawAll();
    g.Finish();
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
  host::GuiPainter::instance().releaseGl();
}
BENCHMARK(WithRasteriser)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

#pragma once
// The sprite queue drawn in one real frame of the host, headless: the queue is filled in the
// update and flushed in the GUI pass into a black offscreen target of the given screen size
// (headless windows keep their first size), then read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "binding/sprite_batch.h"
#include "host/runtime.h"
#include "host/scene_manager.h"
#include "host/screen.h"
#include "support/golden_3d.h"
#include "support/test_runtime.h"

namespace testing_support {

struct Picture {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  std::vector<int> at(int x, int y) const { return pixelAt(px, w, x, y); }
};

inline Picture spriteFrame(int width, int height, const std::function<void()>& queue) {
  struct Painter : host::Component {
    std::function<void()> queue;
    int width = 0, height = 0;
    Picture pic;
    void update(float) override { queue(); }
    void onGui() override {
      OffscreenTarget target(width, height);
      EXPECT_TRUE(target.complete());
      target.clear(0, 0, 0);
      VantorGfx::SpriteBatch::DrawAll();
      pic.px = target.pixels();
      pic.w = width;
      pic.h = height;
    }
  } painter;
  painter.queue = queue;
  painter.width = width;
  painter.height = height;
  host::Runtime& rt = testRuntime();
  host::setRenderResolution(width, height);
  host::Options o;
  o.frames = 1;
  o.fixedDt = 1.0 / 60;
  rt.run(painter, o);
  host::setRenderResolution(0, 0);
  return painter.pic;
}

// The pixel's RGB within 1 of the expected.
inline void expectPixel(const Picture& p, int x, int y, std::vector<int> rgb) {
  std::vector<int> got = p.at(x, y);
  for (int c = 0; c < 3; ++c)
    EXPECT_LE(std::abs(got[static_cast<size_t>(c)] - rgb[static_cast<size_t>(c)]), 1)
        << "pixel (" << x << ", " << y << ") channel " << c << ": " << got[static_cast<size_t>(c)] << " vs "
        << rgb[static_cast<size_t>(c)];
}

}  // namespace testing_support

#pragma once
// Shared pieces of the drawer tests: a packaged game holding frame images of known sizes
// (the text is measured in the fallback game font, whose Latin letters are 12 pixels wide
// at the facade's 24-pixel size), the graphics facade over it, and the sprite queue read
// back in pixels of the frame images.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "binding/sprite_batch.h"
#include "binding/texture.h"
#include "data/catalog.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"
#include "host/texture_store.h"
#include "services/graphics.h"
#include "support/png_bytes.h"
#include "support/test_runtime.h"

namespace drawer_test {

using Orvel::Engine::Graphics;
using VantorGfx::SpriteBatch;
using Call = SpriteBatch::DrawCall;

// One queued image piece in pixels: destination on the virtual screen and source in the
// image, as the drawer handed them over (a mirrored source has a negative size).
struct Piece {
  int dx = 0, dy = 0, dw = 0, dh = 0;
  int sx = 0, sy = 0, sw = 0, sh = 0;
  bool operator==(const Piece&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Piece& p) {
  return os << "dest (" << p.dx << ", " << p.dy << ", " << p.dw << ", " << p.dh << ") src (" << p.sx << ", " << p.sy
            << ", " << p.sw << ", " << p.sh << ")";
}

class DrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::testRuntime();
    Orvel::Common::Catalog::sResourceDir = "assets/resources/";
    Orvel::Common::Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    addImages();
    // The package's index: every image, the folders that hold them, the common folder.
    std::string index;
    std::set<std::string> folders = {"samples", "samples/common"};
    for (const std::string& name : names_) {
      const std::string folder = name.substr(0, name.rfind('/'));
      index += "F\t" + name + "\t" + folder + "/\n";
      for (size_t cut = folder.find('/');; cut = folder.find('/', cut + 1)) {
        folders.insert(folder.substr(0, cut));
        if (cut == std::string::npos) break;
      }
    }
    for (const std::string& f : folders) index += "D\t" + f + "\n";
    resources.add("assets", index);
    ASSERT_TRUE(Orvel::Common::Util::file.initialize(resources));
    host::TextureStore::instance().setResources(&resources);
    Graphics::reset();
    Graphics::Initialize(std::nullopt, false, false);
    SpriteBatch::drawCalls.clear();
  }
  void TearDown() override {
    Graphics::Destroy();
    Graphics::reset();
    SpriteBatch::drawCalls.clear();
    host::TextureStore::instance().setResources(nullptr);
    Orvel::Common::Util::file.initialize(host::MemoryResources());
  }

  // The images of the package; by default three blank frames of 64, 48 and 40 pixels.
  virtual void addImages() {
    addImage("res/frame.png", image(64, 64));
    addImage("res/fill.png", image(48, 48));
    addImage("res/full.png", image(40, 40));
  }
  void addImage(const std::string& name, std::vector<uint8_t> bytes) {
    names_.push_back(name);
    resources.add(name, std::move(bytes));
  }
  static std::vector<uint8_t> image(int w, int h) {
    return testing_support::pngBytes(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
  }
  static const std::vector<Call>& calls() { return SpriteBatch::drawCalls; }
  static void clear() { SpriteBatch::drawCalls.clear(); }

  // The host texture behind an image id, to tell the frames of a gauge apart.
  static const host::Texture* textureOf(int id) { return Graphics::sInstance->find(id)->tex->mObj; }

  // The queued pieces of an image of w x h pixels, in queue order.
  static std::vector<Piece> pieces(int w, int h) {
    std::vector<Piece> out;
    for (const Call& c : calls()) {
      auto px = [](float v, int size) { return static_cast<int>(std::lround(v * static_cast<float>(size))); };
      Piece p;
      p.dx = static_cast<int>(c.dest.x), p.dy = static_cast<int>(c.dest.y);
      p.dw = static_cast<int>(c.dest.width), p.dh = static_cast<int>(c.dest.height);
      // The queue keeps the source normalised with its origin at the bottom left.
      p.sx = px(c.src.x, w), p.sw = px(c.src.width, w);
      p.sy = px(1 - c.src.y - c.src.height, h), p.sh = px(c.src.height, h);
      out.push_back(p);
    }
    return out;
  }

  host::MemoryResources resources;

 private:
  std::vector<std::string> names_;
};

}  // namespace drawer_test

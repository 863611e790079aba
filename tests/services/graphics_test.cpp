// The 2D facade: image ids and their counts, the path resolution, and the entries it puts
// into the sprite queue for images, chips, rectangles, text and the drawing offset. The
// expected numbers are worked out by hand from the layout rules.
#include "services/graphics.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "binding/sprite_batch.h"
#include "binding/texture.h"
#include "data/catalog.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"
#include "host/texture_store.h"
#include "support/test_runtime.h"

namespace {

using Orvel::Engine::Graphics;
using Orvel::Engine::GraphicsCore;
using VantorGfx::SpriteBatch;
using Call = SpriteBatch::DrawCall;
namespace Common = Orvel::Common;

// Encodes a fully white, opaque picture of the given size in memory, so tests need no image files
// and can choose sizes that make the divisions easy to follow.
std::vector<uint8_t> png(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
  std::vector<uint8_t> out;
  // The encoder hands its output to the callback, with &out as the context. The callback appends,
  // so the result is complete even if the data comes in several pieces.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

class GraphicsTest : public ::testing::Test {
 protected:
  // The order matters: the resources are filled before the file index is built from them, and the
  // texture store is connected before the core starts and loads can happen.
  void SetUp() override {
    testing_support::testRuntime();
    Common::Catalog::sResourceDir = "assets/resources/";
    Common::Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    // The listing the file index is built from. F lines give a file and its folder, D lines a
    // folder alone. The two texture folders are there for the search in
    // TextureFoldersAreRegisteredOnce.
    resources.add("assets",
                  "F\tres/sheet.png\tres/\nF\tres/wide.png\tres/\nD\tres\nD\tres/texture\nD\tres/x\n"
                  "D\tres/x/texture\nD\tsamples\nD\tsamples/common\nF\tsamples/common/shared.png\tsamples/common/\n");
    resources.add("res/sheet.png", png(256, 128));
    resources.add("res/wide.png", png(100, 50));
    resources.add("samples/common/shared.png", png(4, 4));
    ASSERT_TRUE(Common::Util::file.initialize(resources));
    host::TextureStore::instance().setResources(&resources);
    // Clears static state left by earlier tests. IdsCountTheLoadsOfOneResolvedPath expects the
    // first id to be 1, whatever ran before it.
    Graphics::reset();
    Graphics::Initialize(std::nullopt, false, false);
    SpriteBatch::drawCalls.clear();
  }
  // The core is ended while the texture store can still reach its resources. The store holds a
  // pointer to a member of this fixture, so it must be unset before the fixture dies, and an empty
  // index replaces the one built from the listing.
  void TearDown() override {
    Graphics::Destroy();
    Graphics::reset();
    SpriteBatch::drawCalls.clear();
    host::TextureStore::instance().setResources(nullptr);
    Common::Util::file.initialize(host::MemoryResources());
  }
  // The queue is static and shared by all tests, so a test that draws more than once clears it
  // between the draws to count from zero.
  static const std::vector<Call>& calls() { return SpriteBatch::drawCalls; }
  host::MemoryResources resources;
};

// Compares with a tolerance of a few float steps, which the divided texture coordinates need. The
// label names the row or pass in a failure, as many rows go through the same check.
void expectRect(const SpriteBatch::Rect& r, float x, float y, float w, float h, const char* what) {
  EXPECT_FLOAT_EQ(r.x, x) << what;
  EXPECT_FLOAT_EQ(r.y, y) << what;
  EXPECT_FLOAT_EQ(r.width, w) << what;
  EXPECT_FLOAT_EQ(r.height, h) << what;
}

void expectColor(const VantorGfx::Color& c, float r, float g, float b, float a, const char* what) {
  EXPECT_FLOAT_EQ(c.r, r) << what;
  EXPECT_FLOAT_EQ(c.g, g) << what;
  EXPECT_FLOAT_EQ(c.b, b) << what;
  EXPECT_FLOAT_EQ(c.a, a) << what;
}

// Three loads resolve to one text and raise one count to 3. Two unloads leave the image in place
// and the third drops it, after which the width reads INT_MAX.
TEST_F(GraphicsTest, IdsCountTheLoadsOfOneResolvedPath) {
  int id = Graphics::LoadImage("res/sheet.png", 32, 32);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(Graphics::LoadImage("res/sheet.png", 16, 16), 1);
  EXPECT_EQ(Graphics::GetDivWidth(id), 32);  // the first load's grid stays
  EXPECT_EQ(Graphics::GetImageWidth(id), 256);
  EXPECT_EQ(Graphics::GetImageHeight(id), 128);
  // Spelt differently but resolving to the same text: the same image.
  EXPECT_EQ(Graphics::LoadImage("assets/resources/res/sheet.png", 0, 0), 1);
  Graphics::UnloadImage(id);
  Graphics::UnloadImage(id);
  EXPECT_EQ(Graphics::GetImageWidth(id), 256);  // one reference left
  Graphics::UnloadImage(id);
  EXPECT_EQ(Graphics::GetImageWidth(id), INT_MAX);
  EXPECT_EQ(Graphics::LoadImage("res/sheet.png", 0, 0), 2);  // ids are never reused
  // Another spelling that resolves to another text is another image of the same file.
  EXPECT_EQ(Graphics::LoadImage("res/SHEET.png", 0, 0), 3);
}

TEST_F(GraphicsTest, UnloadedIdsAndDividedChips) {
  // Ids that were never loaded are answered instead of failing: sizes are INT_MAX, the grid is 0,
  // and unloading or drawing does nothing.
  EXPECT_EQ(Graphics::GetImageWidth(0), INT_MAX);
  EXPECT_EQ(Graphics::GetImageHeight(7), INT_MAX);
  EXPECT_EQ(Graphics::GetDivWidth(0), 0);
  Graphics::UnloadImage(0);
  Graphics::DrawImage(0, 1, 2, 1);
  Graphics::DrawChipImage(0, 1, 2, 0, 0, 1);
  EXPECT_TRUE(calls().empty());

  // The grid is a whole division of the picture: 100 / 3 = 33 and 50 / 2 = 25. The remaining pixel
  // column belongs to no chip.
  int wide = Graphics::LoadImageDiv("res/wide.png", 3, 2);
  EXPECT_EQ(Graphics::GetDivWidth(wide), 33);
  EXPECT_EQ(Graphics::GetDivHeight(wide), 25);
  int missing = Graphics::LoadImageDiv("res/none.png", 2, 2);  // the 1 x 1 placeholder
  EXPECT_GT(missing, 0);
  EXPECT_EQ(Graphics::GetImageWidth(missing), 1);
  // The placeholder is divided like any picture, and 1 / 2 is 0 in whole numbers.
  EXPECT_EQ(Graphics::GetDivWidth(missing), 0);
  EXPECT_EQ(Graphics::GetDivHeight(missing), 0);
  // A divisor of 0 gives an empty grid instead of a division by zero.
  int zero = Graphics::LoadImageDiv("res/sheet.png", 0, 4);
  // The two directions are handled apart: only the width is empty here, while the height is still
  // 128 / 4 = 32.
  EXPECT_EQ(Graphics::GetDivWidth(zero), 0);
  EXPECT_EQ(Graphics::GetDivHeight(zero), 32);
}

// A stream has no path to share an image by, so equal bytes still give two ids, and unloading one
// leaves the other. Each load needs its own stream, since reading uses it up.
TEST_F(GraphicsTest, AStreamGivesANewImageEachTime) {
  std::vector<uint8_t> bytes = png(8, 4);
  std::string text(bytes.begin(), bytes.end());
  std::istringstream a(text), b(text), broken("not an image");
  int first = Graphics::LoadImage(a, 4, 4);
  int second = Graphics::LoadImage(b, 4, 4);
  EXPECT_NE(first, second);
  EXPECT_EQ(Graphics::GetImageWidth(first), 8);
  EXPECT_EQ(Graphics::GetDivWidth(second), 4);
  EXPECT_EQ(Graphics::GetImageWidth(Graphics::LoadImage(broken, 0, 0)), 1);  // the placeholder
  Graphics::UnloadImage(first);
  EXPECT_EQ(Graphics::GetImageWidth(first), INT_MAX);
  EXPECT_EQ(Graphics::GetImageWidth(second), 8);
}

// Covers the four outcomes in turn: found in the game folder, already a full path, found only in
// the common folder, and found nowhere. In the last case the name comes back unchanged and opening
// it gives an empty optional.
TEST_F(GraphicsTest, PathsResolveInTheGameThenTheCommonFolder) {
  EXPECT_EQ(Graphics::getAvailablePath("res/sheet.png"), "assets/resources/res/sheet.png");
  EXPECT_EQ(Graphics::getAvailablePath("assets/resources/res/wide.png"), "assets/resources/res/wide.png");
  EXPECT_EQ(Graphics::getAvailablePath("shared.png"), "assets/resources/samples/common/shared.png");
  EXPECT_EQ(Graphics::getAvailablePath("res/none.png"), "res/none.png");
  EXPECT_FALSE(Graphics::getFileStream("res/none.png").has_value());
  EXPECT_TRUE(Graphics::getFileStream("res/wide.png").has_value());
}

TEST_F(GraphicsTest, TextureFoldersAreRegisteredOnce) {
  Graphics::AddResourceDir("./");  // no server yet: nothing
  EXPECT_TRUE(Graphics::sAddedTexturePath.empty());
  Graphics::ClearResourceServer();
  Graphics::AddResourceDir("assets/resources/");
  // The first entry is expected although the listing has no such folder; the other two come from
  // the D lines that end in texture.
  ASSERT_EQ(Graphics::sAddedTexturePath.size(), 3u);
  EXPECT_EQ(Graphics::sAddedShaderPath, std::vector<std::string>{"assets/resources/shd"});
  EXPECT_EQ(Graphics::sAddedTexturePath[0], "assets/resources/res\\character\\2D");
  EXPECT_EQ(Graphics::sAddedTexturePath[1], "assets/resources/res/texture");
  EXPECT_EQ(Graphics::sAddedTexturePath[2], "assets/resources/res/x/texture");
  // Searching the same folder again finds the same paths, and none may be added twice.
  Graphics::searchTexturePath("assets/resources/");
  EXPECT_EQ(Graphics::sAddedTexturePath.size(), 3u);
  Graphics::ClearResourceServer();
  EXPECT_TRUE(Graphics::sAddedTexturePath.empty());
}

TEST_F(GraphicsTest, ImagesAndChipsQueueTheirSourceCoordinates) {
  int sheet = Graphics::LoadImage("res/sheet.png", 32, 32);
  // One step of 1/256, which is one texel across the 256 pixel width and half a texel down the 128
  // pixel height. The inset rows below expect this same step in both directions.
  const float t = 1.0f / 256;
  // The overloads that take bytes scale them by this constant, so the expected value is built the
  // same way instead of being written as 1.
  const float k = 255 * GraphicsCore::BYTE_TO_NORMAL;
  struct Row {
    const char* what;
    std::function<void()> draw;
    float dest[4];
    float uv[4];  // left, top, right, bottom, y down
    float rot;
    float col[4];
  };
  // Coordinates are pixels divided by 256 across and 128 down. The source rectangle (64, 32, 32,
  // 64) runs from 64/256 = 0.25 to 96/256 = 0.375 and from 32/128 = 0.25 to 96/128 = 0.75. A
  // negative width swaps left and right, so the mirrored row goes from 0.5 to 0.
  const Row rows[] = {
      {"whole image", [&] { Graphics::DrawImage(sheet, 5, 6, 1); }, {5, 6, 256, 128}, {0, 0, 1, 1}, 0, {1, 1, 1, 1}},
      {"source rectangle, tinted",
       [&] { Graphics::DrawImage(sheet, 5, 6, xna::Rectangle(64, 32, 32, 64), xna::Color(255, 0, 51, 255), 1); },
       {5, 6, 32, 64},
       {0.25f, 0.25f, 0.375f, 0.75f},
       0,
       {1, 0, 0.2f, 1}},
      {"mirrored source",
       [&] { Graphics::DrawImage(sheet, xna::Rectangle(0, 0, 10, 10), xna::Rectangle(128, 0, -128, 128), 1); },
       {0, 0, 10, 10},
       {0.5f, 0, 0, 1},
       0,
       {1, 1, 1, 1}},
      {"chip (2, 1)",
       [&] { Graphics::DrawChipImage(sheet, 10, 20, 2, 1, 1); },
       {10, 20, 32, 32},
       {0.25f, 0.25f, 0.375f, 0.5f},
       0,
       {1, 1, 1, 1}},
      {"chip with bytes",
       [&] { Graphics::DrawChipImage(sheet, 10, 20, 2, 1, 255, 0, 255, 255, 1); },
       {10, 20, 32, 32},
       {0.25f, 0.25f, 0.375f, 0.5f},
       0,
       {k, 0, k, k}},
      {"chip turned, inset one texel",
       [&] { Graphics::DrawChipImage(sheet, 10, 20, 33, 33, 2, 1, 255, 255, 255, 255, 90.0f, 1); },
       {10, 20, 33, 33},
       {0.25f + t, 0.25f + t, 0.375f - t, 0.5f - t},
       90,
       {k, k, k, k}},
      {"chip spanning 2 x 2",
       [&] { Graphics::DrawChipImage(sheet, 0, 0, 64, 64, 1, 1, 255, 255, 255, 255, 0.0f, 1, 2, 2); },
       {0, 0, 64, 64},
       {0.125f + t, 0.25f + t, 0.375f - t, 0.75f - t},
       0,
       {k, k, k, k}},
  };
  // Each draw must queue exactly one entry. For chip (2, 1) the stored source is (0.25, 1 - 0.5,
  // 0.125, 0.25); for the mirrored row the width is 0 - 0.5, and this negative value is what
  // carries the flip.
  for (const Row& row : rows) {
    SpriteBatch::drawCalls.clear();
    row.draw();
    ASSERT_EQ(calls().size(), 1u) << row.what;
    const Call& c = calls()[0];
    // The queue keeps the integer destination: x + ofsx with ofsx = -(w / 2) for chips.
    expectRect(c.dest, row.dest[0], row.dest[1], row.dest[2], row.dest[3], row.what);
    // The queue stores the source bottom up: (left, 1 - bottom, right - left, bottom - top).
    expectRect(c.src, row.uv[0], 1 - row.uv[3], row.uv[2] - row.uv[0], row.uv[3] - row.uv[1], row.what);
    EXPECT_FLOAT_EQ(c.rot, row.rot) << row.what;
    expectColor(c.col, row.col[0], row.col[1], row.col[2], row.col[3], row.what);
  }
}

TEST_F(GraphicsTest, TheDrawingOffsetMovesRectanglesAndText) {
  Graphics::SetViewport(100, 50, 200, 100);
  EXPECT_EQ(Graphics::ViewportWidth(), 200);
  EXPECT_EQ(Graphics::ViewportHeight(), 100);
  Graphics::DrawFillRect(0, 0, 10, 10, 255, 0, 51, 128, 1);
  // The position is cut to whole pixels before the offset is added: 10.7 becomes 10 + 100 = 110
  // and 20.2 becomes 20 + 50 = 70.
  Graphics::DrawStringSoloColor(0, "A", xna::Vector2(10.7f, 20.2f), xna::Color(0, 0, 0, 255), 1);
  // Empty text queues nothing, which is why two calls are expected after three draws.
  Graphics::DrawStringSoloColor(0, "", xna::Vector2(0, 0), xna::Color::White, 1);
  ASSERT_EQ(calls().size(), 2u);
  expectRect(calls()[0].dest, 100, 50, 10, 10, "fill");
  expectColor(calls()[0].col, 1, 0, 0.2f, 128 / 255.0f, "fill");
  EXPECT_EQ(calls()[1].type, Call::CallType::TEXT);
  EXPECT_FLOAT_EQ(calls()[1].dest.x, 110);
  EXPECT_FLOAT_EQ(calls()[1].dest.y, 70);
  // Restoring has to bring back both the full 960 x 540 size and an offset of zero; the fill below
  // checks the offset.
  Graphics::RestoreViewport();
  EXPECT_EQ(Graphics::ViewportWidth(), 960);
  EXPECT_EQ(Graphics::ViewportHeight(), 540);
  SpriteBatch::drawCalls.clear();
  Graphics::DrawFillRect(0, 0, 10, 10, 255, 255, 255, 255, 1);
  expectRect(calls()[0].dest, 0, 0, 10, 10, "restored");
}

TEST_F(GraphicsTest, AnOutlineIsFourFills) {
  // A width of 1 shows how the edges share the corners. Left and right take the full height, while
  // top and bottom start one pixel in and are w - 2 wide, here -1. That width is queued as it is
  // and not clamped. The bottom lies at 20 + 5 - 1 = 24.
  Graphics::DrawRect(10, 20, 1, 5, 255, 255, 255, 255, 1);
  ASSERT_EQ(calls().size(), 4u);
  expectRect(calls()[0].dest, 10, 20, 1, 5, "left");
  expectRect(calls()[1].dest, 11, 20, -1, 1, "top");
  expectRect(calls()[2].dest, 10, 20, 1, 5, "right");
  expectRect(calls()[3].dest, 11, 24, -1, 1, "bottom");
  SpriteBatch::drawCalls.clear();
  // Unlike DrawRect, this call is expected to leave the queue empty.
  Graphics::DrawLineRect(0, 0, 5, 5, 255, 255, 255, 255, 1);
  EXPECT_TRUE(calls().empty());
}

// In the formulas f is the text's alpha from 0 to 1, and e is 1 for a white outline and 0 for a
// black one. Both results are still to be multiplied by the weight of the pass.
struct OutlineCase {
  const char* what;
  xna::Color color;
  float outlineRgbPerWeight;    // e * f * f
  float outlineAlphaPerWeight;  // f * f * f
};

TEST_F(GraphicsTest, OutlinedTextDrawsEightPassesThenTheText) {
  // The passes go column by column around the text and leave out the centre. Side neighbours weigh
  // 1 and diagonal ones 0.25, so these three tables must keep the same order.
  const int dx[] = {-1, -1, -1, 0, 0, 1, 1, 1};
  const int dy[] = {-1, 0, 1, -1, 1, -1, 0, 1};
  const float w[] = {0.25f, 1, 0.25f, 1, 1, 0.25f, 1, 0.25f};
  const float half = 128 / 255.0f;
  const OutlineCase cases[] = {
      {"light text, black outline", xna::Color(255, 255, 255, 255), 0, 1},
      {"dark text, white outline", xna::Color(0, 0, 0, 255), 1, 1},
      {"invisible text, invisible outline", xna::Color(0, 0, 0, 0), 0, 0},
      {"translucent dark text fades with the cube", xna::Color(10, 10, 10, 128), half * half, half * half * half},
  };
  for (const OutlineCase& oc : cases) {
    SpriteBatch::drawCalls.clear();
    // The fractions are cut off, not rounded, before the pass offsets are added: 100.9 gives 100
    // and 200.5 gives 200.
    Graphics::DrawString(0, "Hi", xna::Vector2(100.9f, 200.5f), oc.color, 1);
    ASSERT_EQ(calls().size(), 9u) << oc.what;
    for (int i = 0; i < 8; ++i) {
      const Call& c = calls()[static_cast<size_t>(i)];
      EXPECT_FLOAT_EQ(c.dest.x, 100 + dx[i]) << oc.what << " pass " << i;
      EXPECT_FLOAT_EQ(c.dest.y, 200 + dy[i]) << oc.what << " pass " << i;
      // For the translucent case the colour is 0.502 squared, about 0.252, on the sides and a
      // quarter of that, about 0.063, at the corners.
      float rgb = oc.outlineRgbPerWeight * w[i];
      expectColor(c.style.textColor, rgb, rgb, rgb, oc.outlineAlphaPerWeight * w[i], oc.what);
      EXPECT_EQ(c.text, "Hi");
    }
    // The text itself comes last, so it lies over its outline, and it keeps its own colour without
    // any weight.
    const Call& text = calls()[8];
    EXPECT_FLOAT_EQ(text.dest.x, 100);
    EXPECT_FLOAT_EQ(text.dest.y, 200);
    expectColor(text.style.textColor, oc.color.R / 255.0f, oc.color.G / 255.0f, oc.color.B / 255.0f,
                oc.color.A / 255.0f, oc.what);
  }
}

TEST_F(GraphicsTest, BoldTextDrawsTenPassesAndTheTextThreeTimes) {
  Graphics::DrawString(0, "B", xna::Vector2(50, 60), xna::Color(255, 255, 255, 255), 1.0f, 1, true, true);
  ASSERT_EQ(calls().size(), 13u);
  // Bold repeats the text at x offsets 0, 1 and 2, the last three entries. The outline therefore
  // has to reach from -1 to 3, and its corner weights of 0.25 move to those outer columns.
  const int dx[] = {-1, -1, -1, 0, 0, 2, 2, 3, 3, 3, 0, 1, 2};
  const int dy[] = {-1, 0, 1, -1, 1, -1, 1, -1, 0, 1, 0, 0, 0};
  const float a[] = {0.25f, 1, 0.25f, 1, 1, 1, 1, 0.25f, 1, 0.25f, 1, 1, 1};
  for (size_t i = 0; i < 13; ++i) {
    EXPECT_FLOAT_EQ(calls()[i].dest.x, 50 + dx[i]) << i;
    EXPECT_FLOAT_EQ(calls()[i].dest.y, 60 + dy[i]) << i;
    EXPECT_FLOAT_EQ(calls()[i].style.textColor.a, a[i]) << i;
    EXPECT_TRUE(calls()[i].style.italic) << i;
  }
  // The last entry is white text; an outline pass for light text would be black here.
  EXPECT_FLOAT_EQ(calls()[12].style.textColor.r, 1);
  // Bold off: the plain eight passes, still through the italic call.
  SpriteBatch::drawCalls.clear();
  Graphics::DrawString(0, "B", xna::Vector2(50, 60), xna::Color(255, 255, 255, 255), 1.0f, 1, false, true);
  EXPECT_EQ(calls().size(), 9u);
  EXPECT_TRUE(calls()[8].style.italic);
  SpriteBatch::drawCalls.clear();
  // Empty text stops before the outline, so none of the eight passes is queued either.
  Graphics::DrawString(0, "", xna::Vector2(50, 60), xna::Color::White, 1);
  EXPECT_TRUE(calls().empty());
}

TEST_F(GraphicsTest, MeasuringAndTheScaleOfFonts) {
  EXPECT_FLOAT_EQ(Graphics::MeasureString(0, "").X, 0);
  EXPECT_FLOAT_EQ(Graphics::MeasureString(0, "").Y, 0);
  xna::Vector2 one = Graphics::MeasureString(0, "W");
  xna::Vector2 two = Graphics::MeasureString(0, "WW");
  // Only the order of the widths is checked, so the test does not depend on the exact measures of
  // a font.
  EXPECT_GT(one.X, 0);
  EXPECT_GT(two.X, one.X);
  // The game font is made at 24, a loading font at 16; the queue scales the size by the
  // screen scale (1 at 960 x 540) and the draw's scale.
  std::unique_ptr<VantorGfx::Font> small = Graphics::sInstance->createFont(16);
  EXPECT_EQ(Graphics::sInstance->mFont->fontSize, 24);
  Graphics::DrawStringSoloColor(*small, "x", xna::Vector2(0, 0), xna::Color::White, 2.0f, 0);
  ASSERT_EQ(calls().size(), 1u);
  // The size is 16 x 1 x 2 = 32: the font's own size, the screen scale and the scale of this draw.
  EXPECT_EQ(calls()[0].style.fontSize, 32);
  EXPECT_EQ(calls()[0].zOrder, 0);
}

TEST_F(GraphicsTest, ParticleDefinitionsAreSharedAndCounted) {
  // The fixture adds no such file. The test looks only at how instances share one definition and
  // how that definition is counted.
  std::unique_ptr<VantorGfx::ParticleInstance> a = Graphics::LoadParticle("res/fire.ptcl");
  std::unique_ptr<VantorGfx::ParticleInstance> b = Graphics::LoadParticle("res/fire.ptcl");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->basedef, b->basedef);
  EXPECT_EQ(a->basedef->refcount, 2);
  EXPECT_EQ(Graphics::sInstance->mParticleDictionary.size(), 1u);
  // Unloading takes over the instance, so a must not be used afterwards. The shared definition
  // stays in the dictionary while b still counts on it, and goes with the last instance.
  Graphics::UnloadParticle(std::move(a));
  EXPECT_EQ(b->basedef->refcount, 1);
  EXPECT_EQ(Graphics::sInstance->mParticleDictionary.size(), 1u);
  Graphics::UnloadParticle(std::move(b));
  EXPECT_TRUE(Graphics::sInstance->mParticleDictionary.empty());
  // The next load makes the definition again.
  std::unique_ptr<VantorGfx::ParticleInstance> c = Graphics::LoadParticle("res/fire.ptcl");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->basedef->refcount, 1);
  Graphics::UnloadParticle(std::move(c));
  // A null instance is accepted and changes nothing.
  Graphics::UnloadParticle(nullptr);
}

TEST_F(GraphicsTest, DestroyEndsTheCoreAndInitializeOnlyOnce) {
  // Kept only to compare addresses; after Destroy it points to nothing and must not be followed.
  GraphicsCore* core = Graphics::sInstance.get();
  EXPECT_EQ(Graphics::Initialize(std::string("Other"), false, false), core);
  // A core started with a font name uses the system font, as the end of this test shows. That it
  // is still false here proves the second call's name was ignored.
  EXPECT_FALSE(core->useSystemFont);
  int id = Graphics::LoadImage("res/sheet.png", 0, 0);
  EXPECT_GT(id, 0);
  // The image is still loaded at this point, so ending the core must also work with ids that were
  // never given back.
  Graphics::Destroy();
  EXPECT_FALSE(Graphics::IsInitialized());
  EXPECT_EQ(Graphics::sInstance, nullptr);
  // Without a core nothing is drawn or loaded, and nothing fails.
  EXPECT_EQ(Graphics::LoadImage("res/sheet.png", 0, 0), 0);
  Graphics::DrawFillRect(0, 0, 1, 1, 1, 1, 1, 1, 1);
  Graphics::DrawString(0, "x", xna::Vector2(0, 0), xna::Color::White, 1);
  EXPECT_TRUE(calls().empty());
  // After Destroy a new core can be started, and this time its arguments count. TearDown ends it
  // again.
  Graphics::Initialize(std::string("Named"), false, true);
  EXPECT_TRUE(Graphics::sInstance->useSystemFont);
  EXPECT_TRUE(Graphics::sInstance->useGdi);
  EXPECT_EQ(Graphics::sInstance->mGameFont, "Named");
}

}  // namespace

#include "host/texture_store.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/log.h"
#include "host/packaged_resources.h"

namespace {

using host::TextureStore;

std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TextureStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { TextureStore::instance().setResources(nullptr); }
  host::MemoryResources resources;
};

TEST_F(TextureStoreTest, TheGameFontIsTheGamesFontTtfElseTheFallback) {
  TextureStore& store = TextureStore::instance();
  store.setResources(nullptr);
  host::Font* fallback = store.gameFont();
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->path(), host::kFallbackFontPath);
  EXPECT_EQ(store.gameFont(), fallback);  // loaded once

  resources.add("font.ttf", fileBytes(host::kFallbackFontPath));
  store.setResources(&resources);
  host::Font* game = store.gameFont();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->path(), "");  // read from the game's resources, not from a file
  // The font it replaced is kept alive for texts already queued with it.
  fallback->requestCharacters("A", 12, host::FontStyle::Normal);

  host::MemoryResources broken;
  broken.add("font.ttf", std::string("not a font"));
  store.setResources(&broken);
  host::setLogEnabled(true);
  testing::internal::CaptureStderr();
  host::Font* f = store.gameFont();
  std::string log = testing::internal::GetCapturedStderr();
  host::setLogEnabled(false);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->path(), host::kFallbackFontPath);
  EXPECT_NE(log.find("font.ttf cannot be read"), std::string::npos) << log;
}

TEST_F(TextureStoreTest, PackagedTexturesAreSharedByNameUntilUnloaded) {
  TextureStore& store = TextureStore::instance();
  std::vector<uint8_t> png;
  const uint8_t px[4] = {1, 2, 3, 255};
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &png, 1, 1, 4, px, 4);
  resources.add("res/a.png", png);
  store.setResources(&resources);
  host::Texture* a = store.loadPackaged("res/a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(store.loadPackaged("res/a"), a);
  EXPECT_TRUE(store.isPackaged(a));
  EXPECT_TRUE(store.owns(a));
  EXPECT_EQ(a->pixel(0, 0), (host::Rgba8{1, 2, 3, 255}));
  std::string error;
  EXPECT_EQ(store.loadPackaged("res/none", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(store.loadPackaged("../outside"), nullptr);
  store.unloadPackaged(a);
  EXPECT_FALSE(store.owns(a));
  host::Texture* made = store.create(2, 2);
  EXPECT_TRUE(store.owns(made));
  EXPECT_FALSE(store.isPackaged(made));
  store.destroy(made);
  EXPECT_FALSE(store.owns(made));
}

}  // namespace

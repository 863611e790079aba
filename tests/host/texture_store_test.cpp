/*
 * Exercises the process-wide texture store against in-memory resources: which font it serves and
 * how long it owns its textures. The tests share that single instance, so the fixture detaches the
 * resources after each one. Handing the store other resources makes the next gameFont call choose
 * again. Packaged textures are shared by name until unloaded, while created ones are owned until
 * destroyed.
 */
#include "host/texture_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/log.h"
#include "host/packaged_resources.h"
#include "support/png_bytes.h"

namespace {

using host::TextureStore;

// Binary mode keeps the bytes untranslated; a file that cannot be opened yields an empty vector.
std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TextureStoreTest : public ::testing::Test {
 protected:
  // The store outlives the fixture and may still point at resources, which is destroyed with it.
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
  // The entry exists but is no font, so the store must fall back and also report it. Logging is on
  // just while stderr is captured.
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
  resources.add("res/a.png", testing_support::pngBytes(1, 1, {1, 2, 3, 255}));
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
  // A name that climbs out with ".." gives null; the error argument can be left out.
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

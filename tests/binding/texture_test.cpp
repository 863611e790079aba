/*
 * Loads textures from packaged files held in memory and from streams, and checks their pixels,
 * their fallback and their lifetime. Loads of one packaged image share a single host texture,
 * counted in the static sTextureRefDic under mRefUniqId; the store gives it up when the last
 * reference goes. Textures made at run time are counted in the same table but are not assets of
 * the store. Further tests cover the word layout of pixel reads and writes, and a sprite whose
 * texture is released before the queue is drawn.
 */
#include "binding/texture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "binding/sprite_batch.h"
#include "binding_fixture.h"
#include "data/file_util.h"
#include "host/log.h"
#include "host/packaged_resources.h"
#include "host/texture.h"
#include "host/texture_store.h"
#include "support/png_bytes.h"
#include "support/test_runtime.h"

namespace {

using testing_support::pngBytes;
using VantorGfx::Texture;

// Puts its own in-memory files behind the global TextureStore for the length of one test.
class TextureTest : public testing_support::BindingTest {
 protected:
  void SetUp() override {
    testing_support::BindingTest::SetUp();
    // 1 x 2: opaque red on top, opaque blue below.
    resources.add("res/chr/hero.png", pngBytes(1, 2, {255, 0, 0, 255, 0, 0, 255, 255}));
    resources.add("Japanese/res/chr/local.png", pngBytes(1, 1, {0, 255, 0, 255}));
    // A different colour from the Japanese copy, so a single pixel shows which of the two was
    // loaded.
    resources.add("res/chr/local.png", pngBytes(1, 1, {9, 9, 9, 255}));
    resources.add("res/chr/broken.png", std::string("not a png"));
    host::TextureStore::instance().setResources(&resources);
    // The language is static and outlives a test; left set, it would change which folder the next
    // test loads from first.
    Orvel::Common::FileUtil::language.reset();
    Texture::reset();
  }
  void TearDown() override {
    // The store is a singleton and outlives the fixture, so it must let go of the resources member
    // before that is destroyed.
    host::TextureStore::instance().setResources(nullptr);
    Orvel::Common::FileUtil::language.reset();
    testing_support::BindingTest::TearDown();
  }
  // Returns what fn writes to stderr with the log switched on. Calls must not nest, as gtest
  // allows one stderr capture at a time, and the log is off afterwards whatever it was before.
  std::string logOf(const std::function<void()>& fn) {
    host::setLogEnabled(true);
    testing::internal::CaptureStderr();
    fn();
    std::string out = testing::internal::GetCapturedStderr();
    host::setLogEnabled(false);
    return out;
  }
  host::MemoryResources resources;
};

TEST_F(TextureTest, PackagedTexturesAreSharedAndCounted) {
  // A leading "./", upper case and backslashes are all evened out, so both spellings reach the
  // same image and the second load only raises the count to 2.
  auto a = Texture::load("./res/Chr/Hero.PNG");
  auto b = Texture::load("res\\chr\\hero.png");
  ASSERT_NE(a->mObj, nullptr);
  EXPECT_EQ(a->mObj, b->mObj);
  EXPECT_TRUE(a->mIsAsset);
  EXPECT_EQ(a->getWidth(), 1);
  EXPECT_EQ(a->getHeight(), 2);
  EXPECT_EQ(Texture::sTextureRefDic[a->mRefUniqId], 2);
  // Kept aside because Release sets a->mObj to null, and the store must still be asked about this
  // pointer.
  host::Texture* shared = a->mObj;
  a->Release();  // 2 -> 1
  EXPECT_EQ(a->mObj, nullptr);
  EXPECT_EQ(a->mRefUniqId, 0u);
  EXPECT_TRUE(host::TextureStore::instance().owns(shared));  // b still counts it
  a->Release();                                              // twice: nothing
  EXPECT_TRUE(host::TextureStore::instance().owns(shared));
  // True tells that this was the last reference: the count goes 1 -> 0, its entry leaves the table
  // and the store drops the texture. The Release below then has no count left to lower.
  EXPECT_TRUE(b->Unref());
  EXPECT_FALSE(host::TextureStore::instance().owns(shared));
  EXPECT_TRUE(Texture::sTextureRefDic.empty());
  b->Release();
}

TEST_F(TextureTest, TheLanguageFolderIsTriedFirst) {
  Orvel::Common::FileUtil::language = "Japanese";
  auto local = Texture::load("res/chr/local.png");
  EXPECT_EQ(local->mObj->pixel(0, 0), (host::Rgba8{0, 255, 0, 255}));
  auto hero = Texture::load("res/chr/hero.png");  // no Japanese copy: the plain one
  EXPECT_EQ(hero->getHeight(), 2);
  local->Release();
  hero->Release();
}

TEST_F(TextureTest, AMissingOrBrokenImageBecomesAPlaceholderWithOneLogLine) {
  std::unique_ptr<Texture> t;
  std::string log = logOf([&] { t = Texture::load("./res/Missing/Nothing.png"); });
  // The message carries the evened-out path, in lower case and without "./" or the extension.
  EXPECT_EQ(log, "Texture data res/missing/nothing is not found.\n");
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->mObj, nullptr);
  EXPECT_FALSE(t->mIsAsset);
  EXPECT_EQ(t->getWidth(), 1);
  EXPECT_EQ(t->getHeight(), 1);
  EXPECT_EQ(Texture::sTextureRefDic[t->mRefUniqId], 1);
  host::Texture* made = t->mObj;
  t->Release();
  EXPECT_FALSE(host::TextureStore::instance().owns(made));  // destroyed, not unloaded

  // The file exists but does not decode; this ends in the same message and placeholder as a
  // missing one.
  log = logOf([&] { t = Texture::load("res/chr/broken.png"); });
  EXPECT_EQ(log, "Texture data res/chr/broken is not found.\n");
  EXPECT_EQ(t->getWidth(), 1);
  t->Release();
}

TEST_F(TextureTest, StreamsDecodeIntoAFreshTexture) {
  // 3 x 2 pixels of 4 bytes are the 24 bytes given.
  std::vector<uint8_t> bytes = pngBytes(3, 2, std::vector<uint8_t>(24, 200));
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  auto t = Texture::load(in);
  EXPECT_EQ(t->getWidth(), 3);
  EXPECT_EQ(t->getHeight(), 2);
  EXPECT_FALSE(t->mIsAsset);
  t->Release();
  std::istringstream junk("junk");
  auto j = Texture::load(junk);
  EXPECT_EQ(j->getWidth(), 1);
  j->Release();
}

TEST_F(TextureTest, GetColorGivesWordsBottomRowFirst) {
  // Filled with a marker value, so a word that was not written would show.
  std::vector<uint32_t> words(2, 0xDEADBEEF);
  Texture::getColor("res/chr/hero.png", words);
  EXPECT_EQ(words[0], 0x0000FFFFu);  // the bottom pixel: blue
  EXPECT_EQ(words[1], 0xFF0000FFu);  // the top pixel: red
  // An array longer than the image keeps its tail; the texture is released again.
  std::vector<uint32_t> longer(5, 7);
  Texture::getColor("res/chr/hero.png", longer);
  EXPECT_EQ(longer[1], 0xFF0000FFu);
  EXPECT_EQ(longer[2], 7u);
  EXPECT_TRUE(Texture::sTextureRefDic.empty());
}

TEST_F(TextureTest, StoreSubPixelWritesBlocksAndClearsTransparentWords) {
  Texture t;
  t.storeSubPixel2D(0, 0, 1, 1, std::vector<uint32_t>{0xFFFFFFFF}, 0, 0, 0, 1);  // no texture: nothing
  t.create(4, 4);
  // A 2 x 2 block from (1, 1) of a 3-wide source; the word 0x12345600 has alpha 0.
  const std::vector<uint32_t> src = {0, 0, 0, 0, 0x11223344, 0x12345600, 0, 0xAABBCCDD, 0x01020304};
  // The block's word for column c and row r is src[(1 + r) * 3 + 1 + c]: indices 4 and 5 go to (2,
  // 1) and (3, 1), 7 and 8 to (2, 2) and (3, 2).
  t.storeSubPixel2D(2, 1, 2, 2, src, 0, 1, 1, 3);
  EXPECT_EQ(t.mObj->pixel(2, 1), (host::Rgba8{0x11, 0x22, 0x33, 0x44}));
  // A word of alpha 0 loses its colour too: 0x12, 0x34 and 0x56 are stored as 0.
  EXPECT_EQ(t.mObj->pixel(3, 1), (host::Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(t.mObj->pixel(2, 2), (host::Rgba8{0xAA, 0xBB, 0xCC, 0xDD}));
  EXPECT_EQ(t.mObj->pixel(3, 2), (host::Rgba8{1, 2, 3, 4}));
  // Reaching past the end of the source writes nothing.
  std::string log = logOf([&] { t.storeSubPixel2D(0, 0, 2, 2, src, 0, 2, 2, 3); });
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(t.mObj->pixel(0, 0), (host::Rgba8{}));
  logOf([&] { t.storeSubPixel2D(0, 0, 2, 1, src, 0, -1, 0, 3); });
  EXPECT_EQ(t.mObj->pixel(0, 0), (host::Rgba8{}));
  // A destination partly outside is cut to the texture.
  t.storeSubPixel2D(3, 3, 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF), 0, 0, 0, 2);
  EXPECT_EQ(t.mObj->pixel(3, 3), (host::Rgba8{255, 255, 255, 255}));
  t.setMagFilter(0);
  EXPECT_EQ(t.mObj->filter(), host::TextureFilter::Point);
  t.setWrap(0);
  // create drops the old texture and its reference.
  uint64_t old = t.mRefUniqId;
  t.create(2, 2);
  EXPECT_EQ(Texture::sTextureRefDic.count(old), 0u);
  EXPECT_EQ(Texture::sTextureRefDic.size(), 1u);
  EXPECT_EQ(t.getWidth(), 2);
  t.Release();
}

TEST_F(TextureTest, AReleasedTextureQueuedEarlierIsNotDrawn) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  auto t = Texture::load("res/chr/hero.png");
  VantorGfx::SpriteBatch sb;
  sb.drawSprite(t.get(), 0, 0, 0, 0, 10, 10, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0);
  // The queued entry stays behind, so DrawAll below meets a sprite whose texture is gone and must
  // still empty the queue.
  t->Release();
  sb.drawSprite(t.get(), 0, 0, 0, 0, 10, 10, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0);  // no texture: not queued
  EXPECT_EQ(VantorGfx::SpriteBatch::drawCalls.size(), 1u);
  VantorGfx::SpriteBatch::DrawAll();
  EXPECT_TRUE(VantorGfx::SpriteBatch::drawCalls.empty());
}

}  // namespace

/*
 * Checks a texture's pixel storage: decoding, single and block access, and identities. Row 0 is
 * the bottom row, so decoding flips the image's row order and block data is read bottom row first.
 * Writes that fall off the texture are dropped, and a refused load leaves the size as it was.
 */
#include "host/texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/png_bytes.h"

namespace {

using host::Rgba8;
using host::Texture;

TEST(HostTexture, DecodedRowsGoBottomUp) {
  // 1 x 2 image: top pixel opaque red, bottom pixel opaque blue.
  std::vector<uint8_t> png = testing_support::pngBytes(1, 2, {255, 0, 0, 255, 0, 0, 255, 255});
  std::string error;
  auto t = Texture::decode(png.data(), png.size(), &error);
  ASSERT_NE(t, nullptr) << error;
  EXPECT_EQ(t->width(), 1);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->pixel(0, 0), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(t->pixel(0, 1), (Rgba8{255, 0, 0, 255}));
}

TEST(HostTexture, UndecodableBytesAreRefused) {
  const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  std::string error;
  EXPECT_EQ(Texture::decode(junk, sizeof junk, &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Texture::decode(nullptr, 0, &error), nullptr);
  // A PNG cut short after its header is not an image either.
  std::vector<uint8_t> png = testing_support::pngBytes(4, 4, std::vector<uint8_t>(64, 200));
  // The PNG signature takes 8 bytes and the header chunk 25, so 40 bytes end inside the next
  // chunk, before any pixel data.
  EXPECT_EQ(Texture::decode(png.data(), 40, &error), nullptr);
  Texture keep(3, 2);
  EXPECT_FALSE(keep.loadImage(junk, sizeof junk));
  EXPECT_EQ(keep.width(), 3);
  EXPECT_EQ(keep.height(), 2);
}

TEST(HostTexture, PixelAccessOutsideTheTextureIsHarmless) {
  Texture t(2, 2);
  EXPECT_EQ(t.pixel(0, 0), Rgba8{});
  t.setPixel(-1, 0, {1, 2, 3, 4});
  t.setPixel(2, 0, {1, 2, 3, 4});
  t.setPixel(0, 2, {1, 2, 3, 4});
  // Every pixel is checked because, with row-by-row indexing, an unchecked write to (2, 0) would
  // land on (0, 1).
  for (const Rgba8& p : t.pixels()) EXPECT_EQ(p, Rgba8{});
  EXPECT_EQ(t.pixel(5, 5), Rgba8{});
  EXPECT_EQ(t.pixel(-1, -1), Rgba8{});
}

TEST(HostTexture, BlockWritesAreClippedAndChecked) {
  Texture t(3, 3);
  const Rgba8 a{10, 0, 0, 255}, b{20, 0, 0, 255}, c{30, 0, 0, 255}, d{40, 0, 0, 255};
  // 2 x 2 block at (2, 2): only its lower-left pixel lands inside.
  std::vector<Rgba8> block{a, b, c, d};
  EXPECT_TRUE(t.setPixels(2, 2, 2, 2, block.data(), block.size()));
  EXPECT_EQ(t.pixel(2, 2), a);
  // At (-1, -1) only the upper-right pixel lands, on (0, 0).
  EXPECT_TRUE(t.setPixels(-1, -1, 2, 2, block.data(), block.size()));
  // Entry 1 * 2 + 1 = 3 of the block is d, and its target is -1 + 1 = 0 on both axes.
  EXPECT_EQ(t.pixel(0, 0), d);
  EXPECT_EQ(t.pixel(1, 0), Rgba8{});
  // A block shorter than w * h writes nothing.
  EXPECT_FALSE(t.setPixels(0, 0, 3, 3, block.data(), block.size()));
  EXPECT_EQ(t.pixel(1, 1), Rgba8{});
  EXPECT_FALSE(t.setPixels(0, 0, -1, 2, block.data(), block.size()));
}

TEST(HostTexture, IdentitiesAreDistinct) {
  Texture a(1, 1), b(1, 1);
  EXPECT_NE(a.id(), 0u);
  EXPECT_NE(a.id(), b.id());
  // Sides below 1 are raised to 1, so 0 x -5 becomes 1 x 1.
  Texture tiny(0, -5);
  EXPECT_EQ(tiny.width(), 1);
  EXPECT_EQ(tiny.height(), 1);
}

}  // namespace

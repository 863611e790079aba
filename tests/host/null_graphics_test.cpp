// The null graphics backend: no window, image sizes without pixels, 2D calls counted and
// dropped.
#include <gtest/gtest.h>

#include "host/font.h"
#include "host/gui_painter.h"
#include "host/null_graphics.h"
#include "host/runtime.h"
#include "host/texture.h"
#include "support/png_bytes.h"

namespace {

// Runs one runtime from open to close, because the backend's active flag and sprite count are
// static and shared by the whole process.
TEST(NullGraphics, OpensNoWindowAndKeepsOnlyImageSizes) {
  host::Runtime runtime;
  host::WindowSettings settings;
  settings.nullGraphics = true;
  settings.width = 640;
  settings.height = 360;
  ASSERT_TRUE(runtime.open(settings)) << runtime.error();
  EXPECT_TRUE(runtime.isOpen());
  EXPECT_TRUE(runtime.isNull());
  EXPECT_TRUE(host::NullGraphics::active());
  EXPECT_EQ(runtime.windowWidth(), 640);
  EXPECT_EQ(runtime.windowHeight(), 360);
  // Starting at -1 shows that readPixels really sets the size to 0 and does not just leave it
  // alone.
  int w = -1, h = -1;
  EXPECT_TRUE(runtime.readPixels(w, h).empty()) << "no picture to read";
  EXPECT_EQ(w, 0);

  // 5 x 3 pixels of four bytes make 60 bytes. The picture must really be decoded for its size,
  // even though the pixels are then dropped.
  const std::vector<uint8_t> png = testing_support::pngBytes(5, 3, std::vector<uint8_t>(5 * 3 * 4, 200));
  auto texture = host::Texture::decode(png.data(), png.size());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 5);
  EXPECT_EQ(texture->height(), 3);
  EXPECT_FALSE(texture->hasPixels());
  EXPECT_EQ(texture->pixel(1, 1), host::Rgba8{}) << "reads as transparent";
  texture->setPixel(1, 1, {1, 2, 3, 4});  // ignored, never out of bounds
  const uint8_t junk[] = {1, 2, 3};
  EXPECT_EQ(host::Texture::decode(junk, sizeof junk), nullptr) << "a broken image still fails";

  // The count starts from zero here, so the 2 below comes from these two drawTexture calls alone.
  host::NullGraphics::reset();
  host::NullGraphics::setActive(true);
  host::GuiPainter& painter = host::GuiPainter::instance();
  painter.begin(640, 360);
  painter.drawTexture({0, 0, 10, 10}, *texture, {0, 0, 1, 1}, {});
  painter.drawTexture({0, 0, 10, 10}, *texture, {0, 0, 1, 1}, {});
  painter.end();
  EXPECT_EQ(host::NullGraphics::sprites(), 2);
  EXPECT_EQ(painter.drawCallsThisPass(), 0) << "nothing reaches GL";

  runtime.close();
  EXPECT_FALSE(runtime.isOpen());
  EXPECT_FALSE(host::NullGraphics::active());
  // Clears the count again so that later tests in this process do not inherit it.
  host::NullGraphics::reset();
}

}  // namespace

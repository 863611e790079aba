/*
 * Creates font handles that hold just a size and measures text with the store's game font. The
 * requested name is ignored, and both factories give the same result.
 */
#include "binding/font.h"

#include "binding/sprite_batch.h"
#include "host/font.h"
#include "host/texture_store.h"

namespace VantorGfx {

std::unique_ptr<Font> Font::newSystemFont(const std::string&, unsigned size, int, int) {
  auto f = std::make_unique<Font>();
  f->fontSize = static_cast<int>(size);
  return f;
}

std::unique_ptr<Font> Font::newSystemFontGdi(const std::string& name, unsigned size, int a, int b) {
  return newSystemFont(name, size, a, b);
}

VantorMath::Vector2 Font::measureString(const std::string& bytes) const {
  host::Font* f = host::TextureStore::instance().gameFont();
  // Until a game font is available, text measures as zero in both directions.
  if (!f) return {0, 0};
  float w = 0, h = 0;
  f->measure(bytes, fontSize, host::FontStyle::Normal, w, h);
  return {w, h};
}

}  // namespace VantorGfx

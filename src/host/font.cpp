/*
 * Rasterises characters with FreeType on request and keeps them in one atlas texture, with
 * coverage in the alpha of white pixels. requestCharacters drives the work: it decodes the text,
 * rasterises what is missing and places it on the current shelf, or grows and repacks the atlas
 * when there is no room. A repack moves glyphs already placed, so the atlas is redrawn and the
 * rebuild listeners are told. glyph() only looks up what was requested before, while measure() can
 * also size text that was not. The FreeType face holds one size and style at a time, so setSize
 * must come before each use of it.
 */
#include "host/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

namespace host {

namespace {

constexpr int kPadding = 1;  // empty pixels between glyphs, so bilinear sampling never bleeds

struct ListenerList {
  std::vector<std::pair<int, Font::RebuiltListener>> entries;
  int next = 1;
};
// The list is made on first use, so it exists even for a caller that runs during static
// initialisation.
ListenerList& listeners() {
  static ListenerList list;
  return list;
}

// Shelf packing: places a w x h box at the cursor (x, y) on the current shelf, or at the start
// of a new shelf above it, and moves the cursor past the box. False, with the box unplaced,
// when the atlas has no room for it.
bool placeOnShelf(int w, int h, int atlasSize, int& x, int& y, int& shelf, int& atX, int& atY) {
  if (w > atlasSize || h > atlasSize) return false;
  // With an atlas of 256, x 250, w 10 and a shelf 12 high, the box goes to x 0 and y rises by 12.
  if (x + w > atlasSize) {
    x = 0;
    y += shelf;
    shelf = 0;
  }
  // The cursor may already have moved to a new shelf when this fails, so a caller that goes on
  // must pass copies.
  if (y + h > atlasSize) return false;
  atX = x;
  atY = y;
  x += w;
  shelf = std::max(shelf, h);
  return true;
}

}  // namespace

std::u32string decodeUtf8(std::string_view s) {
  // The smallest code point that needs 0, 1, 2 or 3 continuation bytes; anything lower in that
  // length is overlong.
  static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the number of continuation bytes; -1 marks a byte that
    // cannot start a character.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
      out.push_back(c);
      ++i;
      continue;
    }
    bool ok = extra > 0 && i + static_cast<size_t>(extra) < s.size();
    // The mask keeps the payload bits of the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and the loop
    // makes (3 << 6) | 0x29 = 0xE9.
    char32_t cp = ok ? (c & (0x3F >> extra)) : 0;
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;  // the next byte starts afresh, so a broken sequence never swallows a good character
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<uint8_t> bytes;  // FreeType reads the face from this memory for its whole life
  // Matches no valid size, so the first setSize always reaches FreeType.
  int size = -1;
  FontStyle style = FontStyle::Normal;
};

Font::Font() : impl_(std::make_unique<Impl>()) {}

Font::~Font() {
  // The face goes first, since closing the library also frees the faces that belong to it.
  if (impl_->face) FT_Done_Face(impl_->face);
  if (impl_->library) FT_Done_FreeType(impl_->library);
}

std::unique_ptr<Font> Font::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open the font " + path;
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto f = loadMemory(std::move(bytes), error);
  if (f) f->path_ = path;
  return f;
}

std::unique_ptr<Font> Font::loadMemory(std::vector<uint8_t> bytes, std::string* error) {
  std::unique_ptr<Font> f(new Font());
  if (FT_Init_FreeType(&f->impl_->library) != 0) {
    if (error) *error = "cannot start FreeType";
    return nullptr;
  }
  f->impl_->bytes = std::move(bytes);
  if (f->impl_->bytes.empty() ||
      FT_New_Memory_Face(f->impl_->library, f->impl_->bytes.data(), static_cast<FT_Long>(f->impl_->bytes.size()), 0,
                         &f->impl_->face) != 0) {
    // Keeps the destructor, which runs on this return, from releasing a face that was never
    // opened.
    f->impl_->face = nullptr;
    if (error) *error = "not a font FreeType can read";
    return nullptr;
  }
  f->atlas_ = std::make_unique<Texture>(kFirstAtlasSize, kFirstAtlasSize);
  f->atlas_->reset(kFirstAtlasSize, kFirstAtlasSize, Rgba8{255, 255, 255, 0});
  f->atlas_->setFilter(TextureFilter::Point);
  f->atlas_->setName("font atlas");
  return f;
}

bool Font::setSize(int pixelSize, FontStyle style) {
  if (pixelSize < 1 || pixelSize > kMaxPixelSize) return false;
  FT_Face face = impl_->face;
  // Size and slant stay set on the face between calls, so each is sent to FreeType only when it
  // changes.
  if (impl_->size != pixelSize) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    impl_->size = pixelSize;
  }
  if (impl_->style != style) {
    // Italic is a slant of the upright outlines (tan 12 degrees), as engines do without an italic face.
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Set_Transform(face, style == FontStyle::Italic ? &shear : nullptr, nullptr);
    impl_->style = style;
  }
  return true;
}

bool Font::rasterize(const Key& key, Glyph& out) {
  if (!setSize(key.size, key.style)) return false;
  FT_Face face = impl_->face;
  // A character the font lacks loads glyph 0, its missing-glyph shape, and so does not fail here.
  // The glyph slot is overwritten by the next load, hence the copying below.
  if (FT_Load_Char(face, key.cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  out = Glyph{};
  // Advances are in 1/64 pixel: 640 means 10 pixels.
  out.advance = static_cast<float>(slot->advance.x) / 64.0f;
  out.bearingX = slot->bitmap_left;
  out.bearingY = slot->bitmap_top;
  // A space ends here with its advance and a width of 0, which the rest of the code reads as
  // having no pixels.
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return true;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.coverage.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // Rows lie pitch bytes apart, which can be more than the width, so they are copied one by one.
    const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    std::copy(row, row + out.width, out.coverage.begin() + static_cast<ptrdiff_t>(y) * out.width);
  }
  return true;
}

// Lays out all the glyphs from an empty atlas. Positions are written along the way, so after a
// failure they are partly overwritten and another pack must succeed before they are used. The
// shelf cursor is stored only on success.
bool Font::pack(std::map<Key, Glyph>& glyphs, int atlasSize) {
  // Tallest first gives tight shelves; glyphs without pixels take no room.
  std::vector<Glyph*> order;
  for (auto& [k, g] : glyphs)
    if (g.width > 0) order.push_back(&g);
  std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
  int x = 0, y = 0, shelf = 0;
  for (Glyph* g : order) {
    if (!placeOnShelf(g->width + kPadding, g->height + kPadding, atlasSize, x, y, shelf, g->atlasX, g->atlasY))
      return false;
  }
  shelfX_ = x;
  shelfY_ = y;
  shelfHeight_ = shelf;
  return true;
}

void Font::blit(const Glyph& g) {
  std::vector<Rgba8> block(static_cast<size_t>(g.width) * g.height, Rgba8{255, 255, 255, 0});
  for (int j = 0; j < g.height; ++j) {
    // In a glyph 10 rows high, coverage row 0 lands in block row 9.
    int row = g.height - 1 - j;  // coverage is top row first, the atlas bottom up
    for (int i = 0; i < g.width; ++i)
      block[static_cast<size_t>(row) * g.width + i].a = g.coverage[static_cast<size_t>(j) * g.width + i];
  }
  atlas_->setPixels(g.atlasX, g.atlasY, g.width, g.height, block.data(), block.size());
}

void Font::writeAtlas() {
  atlas_->reset(atlasSize_, atlasSize_, Rgba8{255, 255, 255, 0});
  for (auto& [k, g] : glyphs_)
    if (g.width > 0) blit(g);
}

void Font::requestCharacters(std::string_view utf8, int pixelSize, FontStyle style) {
  if (pixelSize < 1 || pixelSize > kMaxPixelSize) return;
  std::u32string text = decodeUtf8(utf8);
  // The set drops repeated characters, and is used again below to tell which glyphs must survive
  // when the atlas is full.
  std::set<Key> wanted;
  for (char32_t cp : text)
    if (cp != U'\n' && cp != U'\r') wanted.insert(Key{cp, pixelSize, style});

  bool rebuilt = false;
  for (const Key& key : wanted) {
    if (glyphs_.count(key)) continue;
    Glyph g;
    // A character that cannot be rasterised is not recorded, so a later request tries it again.
    if (!rasterize(key, g)) continue;
    if (g.width == 0) {
      glyphs_.emplace(key, std::move(g));
      continue;
    }
    // Tries the placement on copies, so a failed attempt leaves the real cursor alone.
    int x = shelfX_, y = shelfY_, shelf = shelfHeight_;
    if (placeOnShelf(g.width + kPadding, g.height + kPadding, atlasSize_, x, y, shelf, g.atlasX, g.atlasY)) {
      shelfX_ = x;
      shelfY_ = y;
      shelfHeight_ = shelf;
      blit(glyphs_.emplace(key, std::move(g)).first->second);
      continue;
    }
    // No room: grow the atlas and pack everything again; at the largest size keep only the
    // characters of this request.
    glyphs_.emplace(key, std::move(g));
    // Redrawing and notifying wait until the loop is done, so one request causes at most one
    // rebuild notice.
    rebuilt = true;
    while (!pack(glyphs_, atlasSize_)) {
      if (atlasSize_ < kMaxAtlasSize) {
        atlasSize_ *= 2;
        continue;
      }
      for (auto it = glyphs_.begin(); it != glyphs_.end();)
        it = wanted.count(it->first) ? std::next(it) : glyphs_.erase(it);
      if (!pack(glyphs_, atlasSize_)) {
        // Even this request alone does not fit: keep what fits in request order.
        std::map<Key, Glyph> kept;
        // Adds glyphs one at a time in map order, repacking after each, and stops at the first
        // that does not fit.
        for (auto& [k, gl] : glyphs_) {
          kept.emplace(k, gl);
          if (!pack(kept, atlasSize_)) {
            kept.erase(k);
            break;
          }
        }
        glyphs_ = std::move(kept);
        // The last attempt may have failed and left mixed positions, so this pack sets the final
        // ones and the cursor.
        pack(glyphs_, atlasSize_);
      }
      break;
    }
  }
  if (rebuilt) {
    writeAtlas();
    ++rebuilds_;
    // The listeners run after the redraw because glyph positions they took earlier may no longer
    // hold.
    auto copy = listeners().entries;  // a listener may remove itself
    for (auto& [id, fn] : copy) fn(*this);
  }
}

// Null until the character has been requested. The pointer leads into glyphs_, so it must not be
// kept across requestCharacters, which may drop the glyph.
const Glyph* Font::glyph(char32_t cp, int pixelSize, FontStyle style) const {
  auto it = glyphs_.find(Key{cp, pixelSize, style});
  return it == glyphs_.end() ? nullptr : &it->second;
}

float Font::ascender(int pixelSize) {
  // Passes the current style back in, so only the size of the face changes.
  if (!setSize(pixelSize, impl_->style)) return 0;
  return static_cast<float>(impl_->face->size->metrics.ascender) / 64.0f;
}

float Font::lineHeight(int pixelSize) {
  if (!setSize(pixelSize, impl_->style)) return 0;
  return static_cast<float>(impl_->face->size->metrics.height) / 64.0f;
}

// Leaves the atlas alone. Advances of 10 and 12, a newline and an advance of 8 give width max(22,
// 8) = 22 and a height of two lines; empty text is still one line high.
void Font::measure(std::string_view utf8, int pixelSize, FontStyle style, float& width, float& height) {
  width = height = 0;
  if (pixelSize < 1 || pixelSize > kMaxPixelSize) return;
  std::u32string text = decodeUtf8(utf8);
  float line = lineHeight(pixelSize);
  float pen = 0;
  int lines = 1;
  for (char32_t cp : text) {
    if (cp == U'\r') continue;
    if (cp == U'\n') {
      width = std::max(width, pen);
      pen = 0;
      ++lines;
      continue;
    }
    const Glyph* g = glyph(cp, pixelSize, style);
    if (g) {
      pen += g->advance;
    } else if (setSize(pixelSize, style) && FT_Load_Char(impl_->face, cp, FT_LOAD_DEFAULT) == 0) {
      pen += static_cast<float>(impl_->face->glyph->advance.x) / 64.0f;
    }
  }
  // The last line has no newline to close it, so it is counted here.
  width = std::max(width, pen);
  height = line * static_cast<float>(lines);
}

int Font::addRebuiltListener(RebuiltListener listener) {
  ListenerList& l = listeners();
  l.entries.emplace_back(l.next, std::move(listener));
  // Ids start at 1 and are not reused, so a stale id cannot remove a newer listener.
  return l.next++;
}

void Font::removeRebuiltListener(int id) {
  auto& e = listeners().entries;
  e.erase(std::remove_if(e.begin(), e.end(), [id](const auto& p) { return p.first == id; }), e.end());
}

}  // namespace host

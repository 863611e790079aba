#pragma once
// A FreeType font with a glyph atlas. Text is drawn from the atlas only: callers first ask
// the font to hold the characters they will draw (requestCharacters). When the atlas has no
// room left it is rebuilt (grown, or at its largest size emptied and refilled with the
// characters of that request) and every rebuilt-listener is told, so that callers can ask
// again for the characters of their other texts.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/texture.h"

namespace host {

enum class FontStyle { Normal, Italic };

// Code points of UTF-8 text; a malformed sequence becomes U+FFFD, never part of a neighbour.
std::u32string decodeUtf8(std::string_view utf8);

struct Glyph {
  int width = 0, height = 0;       // bitmap size in pixels
  int bearingX = 0, bearingY = 0;  // from the pen position to the bitmap's left and top edges
  float advance = 0;               // pen advance in pixels
  int atlasX = 0, atlasY = 0;      // bitmap's lower-left pixel in the atlas (row 0 at the bottom)
  std::vector<uint8_t> coverage;   // width * height, top row first
};

class Font {
 public:
  static constexpr int kMaxPixelSize = 512;
  static constexpr int kFirstAtlasSize = 256;
  static constexpr int kMaxAtlasSize = 4096;

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Null (and error set) when the file is missing or FreeType cannot read it.
  static std::unique_ptr<Font> load(const std::string& path, std::string* error = nullptr);
  static std::unique_ptr<Font> loadMemory(std::vector<uint8_t> bytes, std::string* error = nullptr);

  // Puts the characters of text into the atlas at that pixel size and style. Sizes outside
  // 1 to kMaxPixelSize hold nothing.
  void requestCharacters(std::string_view utf8, int pixelSize, FontStyle style);
  // The glyph held in the atlas, or null.
  const Glyph* glyph(char32_t cp, int pixelSize, FontStyle style) const;

  // Line metrics at a pixel size: distance from the top of a line to its baseline, and
  // from one line to the next.
  float ascender(int pixelSize);
  float lineHeight(int pixelSize);
  // Width and height of the text laid out as one label (lines split at '\n'); needs no atlas.
  void measure(std::string_view utf8, int pixelSize, FontStyle style, float& width, float& height);

  Texture& atlas() { return *atlas_; }
  int rebuildCount() const { return rebuilds_; }
  const std::string& path() const { return path_; }

  // Process-wide notification of atlas rebuilds, of any font.
  using RebuiltListener = std::function<void(Font&)>;
  static int addRebuiltListener(RebuiltListener listener);
  static void removeRebuiltListener(int id);

 private:
  Font();
  struct Key {
    char32_t cp;
    int size;
    FontStyle style;
    bool operator<(const Key& o) const {
      if (cp != o.cp) return cp < o.cp;
      if (size != o.size) return size < o.size;
      return style < o.style;
    }
  };
  bool setSize(int pixelSize, FontStyle style);
  bool rasterize(const Key& key, Glyph& out);
  bool pack(std::map<Key, Glyph>& glyphs, int atlasSize);
  void blit(const Glyph& g);
  void writeAtlas();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  std::map<Key, Glyph> glyphs_;
  std::unique_ptr<Texture> atlas_;
  int atlasSize_ = kFirstAtlasSize;
  // Shelf packer state of the current atlas.
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  int rebuilds_ = 0;
};

}  // namespace host

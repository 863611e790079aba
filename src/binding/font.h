#pragma once
// A font handle carries only a size: every text is drawn and measured in the one game font.
#include <memory>
#include <string>

#include "binding/vector2.h"

namespace VantorGfx {

class Font {
 public:
  int fontSize = 0;

  Font() = default;
  Font(const std::string& fontPath, int size, int, int) : fontSize(size) { (void)fontPath; }

  static std::unique_ptr<Font> newSystemFont(const std::string& name, unsigned size, int, int);
  static std::unique_ptr<Font> newSystemFontGdi(const std::string& name, unsigned size, int, int);

  // The size of the UTF-8 text laid out as one label at fontSize, in virtual pixels.
  VantorMath::Vector2 measureString(const std::string& bytes) const;
  void Release() {}
};

}  // namespace VantorGfx

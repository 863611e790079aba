#pragma once
// The player's own artwork of the two pad strips, drawn in code: white line art with
// straight alpha on transparent cells (the 2D queue's painter premultiplies).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace VantorGfx {
class Texture;
}

namespace ResourceManager {

struct PadStrip {
  int width = 0, height = 0;
  int cells = 0;
  // Words R << 24 | G << 16 | B << 8 | A, top row first.
  std::vector<uint32_t> pixels;
};

// The cell size of each strip: "VRCtrlParts.png" 6 cells of 128 x 128, "VRCtrlPartsB.png"
// 12 cells of 96 x 96.
inline constexpr int kPadCellA = 128;
inline constexpr int kPadCellB = 96;

// The strip of that file name, or an empty strip for any other name.
PadStrip padStripArt(std::string_view fileName);
// A new texture holding the strip of that file name; null for any other name.
std::unique_ptr<VantorGfx::Texture> padStripTexture(std::string_view fileName);

}  // namespace ResourceManager

#pragma once
// The chip atlas of a live map: every terrain and stair chip of the map's palettes packed,
// frame by frame, into one 512-pixel-wide texture, with the pixel position of each frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "binding/color.h"
#include "binding/texture.h"
#include "binding/vector2.h"
#include "data/guid.h"

namespace Orvel::Common {
class Catalog;
namespace Rom {
class Map;
class MapChip;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Engine {

// One terrain chip in the atlas.
struct ChipInfo {
  int index = 0;                               // palette key
  const Common::Rom::MapChip* info = nullptr;  // the chip resource
  std::vector<VantorMath::Vector2> uvlist;     // top-left pixel of each placed frame
  VantorGfx::Color repColor = VantorGfx::Color::White;
  int animIndex = 0;
  std::vector<uint32_t> srcdata;  // the image's pixel words, bottom row first
  // Frames the image holds; those past uvlist did not fit into the atlas.
  int frameCount = 0;
};

// One stair chip in the atlas.
struct StairInfo {
  int index = 0;
  const Common::Rom::MapChip* info = nullptr;
  std::vector<VantorMath::Vector2> uvlist;
  VantorGfx::Color repColor = VantorGfx::Color::White;
  int frameCount = 0;
};

class ChipSetInfo {
 public:
  static constexpr int ATLAS_WIDTH = 512;
  static constexpr int FRAME_SIZE = 48;
  static constexpr int FRAMES_PER_ROW = 10;
  static constexpr int ROW_PITCH = 64;  // atlas height per row of frames
  static constexpr int DEFAULT_MAX_TEXTURE_SIZE = 16384;
  // The largest texture side the host takes; a taller atlas is cut there.
  static inline int sMaxTextureSize = DEFAULT_MAX_TEXTURE_SIZE;
  static void reset() { sMaxTextureSize = DEFAULT_MAX_TEXTURE_SIZE; }

  std::vector<ChipInfo> chipVariations;
  std::vector<StairInfo> stairVariations;
  std::vector<std::unique_ptr<VantorGfx::Texture>> t_temp;
  std::vector<std::unique_ptr<VantorGfx::Texture>> g_temp;

  ChipSetInfo() = default;
  ~ChipSetInfo() { Reset(); }
  ChipSetInfo(const ChipSetInfo&) = delete;
  ChipSetInfo& operator=(const ChipSetInfo&) = delete;

  // Releases the loaded chip images and empties the lists.
  void Reset();
  // A new atlas for the palettes of map, chips looked up in catalog; the caller owns it.
  std::unique_ptr<VantorGfx::Texture> build(Common::Rom::Map& map, const Common::Catalog& catalog);
  // The chip of the first entry under attr, wave chips included; null when none.
  const Common::Rom::MapChip* getInfo(int attr) const;
  // The colour of the first non-wave chip of that GUID; grey when none.
  VantorGfx::Color getTerrainReplesentativeColor(const Common::Guid& guid) const;
};

}  // namespace Orvel::Engine

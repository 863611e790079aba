#include "map/chip_set_info.h"

#include <algorithm>
#include <string>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/map.h"
#include "data/map_chip.h"

namespace Orvel::Engine {

using Common::Rom::MapChip;

namespace {

struct RgbaFormat {};

// Entries of one palette whose GUID names a chip record, with their loaded images.
template <typename Info>
int collect(const Common::OrderedMap<int, Common::Guid>& palette, const Common::Catalog& catalog,
            std::vector<Info>& infos, std::vector<std::unique_ptr<VantorGfx::Texture>>& images) {
  int frames = 0;
  for (const auto& [key, guid] : palette) {
    const auto* chip = catalog.getItemFromGuid<MapChip>(guid);
    if (chip == nullptr) continue;
    auto image = VantorGfx::Texture::load(chip->path);
    Info info;
    info.index = key;
    info.info = chip;
    info.frameCount = image->getHeight() / ChipSetInfo::FRAME_SIZE;
    frames += info.frameCount;
    infos.push_back(std::move(info));
    images.push_back(std::move(image));
  }
  return frames;
}

// The image's pixel words, bottom row first; a short read leaves zeros (transparent).
std::vector<uint32_t> pixelsOf(const MapChip& chip, int w, int h) {
  std::vector<uint32_t> words(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)), 0u);
  VantorGfx::Texture::getColor(chip.path, words);
  return words;
}

// Copies the frames of one image into the atlas at the cursor. Only the left 48 columns are
// used; an image narrower than that gives transparent columns past its width.
template <typename Info>
void place(Info& info, const std::vector<uint32_t>& words, int w, int h, VantorGfx::Texture& atlas, int& cx, int& cy,
           bool& logged) {
  constexpr int S = ChipSetInfo::FRAME_SIZE;
  const int atlasH = atlas.getHeight();
  const int n = info.frameCount;
  const int cols = std::min(w, S);
  // Every row read lies inside the image's w x h words.
  if (static_cast<long long>(n) * S > h || words.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return;
  std::vector<uint32_t> block(static_cast<size_t>(S) * S);
  for (int i = 0; i < n; ++i) {
    if (cy + S <= atlasH) {
      info.uvlist.push_back({static_cast<float>(cx), static_cast<float>(cy)});
      // Source rows count from the image's bottom: frame i starts at row (n - 1 - i) * 48.
      std::fill(block.begin(), block.end(), 0u);
      const int sy = (n - 1 - i) * S;
      for (int row = 0; row < S; ++row)
        for (int col = 0; col < cols; ++col)
          block[static_cast<size_t>(row) * S + col] = words[static_cast<size_t>(sy + row) * w + col];
      atlas.storeSubPixel2D(cx, atlasH - S - cy, S, S, block, RgbaFormat{}, 0, 0, S);
    } else if (!logged) {
      logged = true;
      Common::ConsoleLog::writeLine("Chip atlas is full: frames of chip \"" + info.info->name + "\" (" +
                                    info.info->guId.ToString() + ") from frame " + std::to_string(i) +
                                    " on have no place");
    }
    if (cx + 95 < ChipSetInfo::ATLAS_WIDTH) {
      cx += S;
    } else {
      cx = 0;
      cy += S;
    }
  }
}

// The representative colour from a pixel word: the mapping is ours to choose, so the word's
// real red, green and blue are used.
VantorGfx::Color colorOfWord(uint32_t w) {
  return {static_cast<float>((w >> 24) & 0xFF) / 255.0f, static_cast<float>((w >> 16) & 0xFF) / 255.0f,
          static_cast<float>((w >> 8) & 0xFF) / 255.0f, 1.0f};
}

}  // namespace

void ChipSetInfo::Reset() {
  for (auto& t : t_temp)
    if (t) t->Release();
  for (auto& t : g_temp)
    if (t) t->Release();
  t_temp.clear();
  g_temp.clear();
  chipVariations.clear();
  stairVariations.clear();
}

std::unique_ptr<VantorGfx::Texture> ChipSetInfo::build(Common::Rom::Map& map, const Common::Catalog& catalog) {
  Reset();
  auto atlas = std::make_unique<VantorGfx::Texture>();
  auto& chips = map.getChipList();
  auto& stairs = map.getStairList();
  if (chips.empty() && stairs.empty()) {
    atlas->create(256, 256);
    return atlas;
  }
  int frames = collect(chips, catalog, chipVariations, t_temp);
  frames += collect(stairs, catalog, stairVariations, g_temp);
  // A palette without one whole frame still needs a valid texture: one row.
  long long height = std::max(1, (frames + 9) / FRAMES_PER_ROW) * static_cast<long long>(ROW_PITCH);
  height = std::min<long long>(height, std::max(sMaxTextureSize, ROW_PITCH));
  atlas->create(ATLAS_WIDTH, static_cast<int>(height));

  int cx = 0, cy = 0;
  for (size_t k = 0; k < chipVariations.size(); ++k) {
    ChipInfo& info = chipVariations[k];
    const int w = t_temp[k]->getWidth(), h = t_temp[k]->getHeight();
    info.srcdata = pixelsOf(*info.info, w, h);
    if (!info.srcdata.empty()) info.repColor = colorOfWord(info.srcdata.back());
    bool logged = false;
    place(info, info.srcdata, w, h, *atlas, cx, cy, logged);
  }
  for (size_t k = 0; k < stairVariations.size(); ++k) {
    StairInfo& info = stairVariations[k];
    const int w = g_temp[k]->getWidth(), h = g_temp[k]->getHeight();
    std::vector<uint32_t> words = pixelsOf(*info.info, w, h);
    if (!words.empty()) info.repColor = colorOfWord(words.back());
    bool logged = false;
    place(info, words, w, h, *atlas, cx, cy, logged);
  }
  return atlas;
}

const MapChip* ChipSetInfo::getInfo(int attr) const {
  for (const auto& c : chipVariations)
    if (c.index == attr) return c.info;
  return nullptr;
}

VantorGfx::Color ChipSetInfo::getTerrainReplesentativeColor(const Common::Guid& guid) const {
  for (const auto& c : chipVariations)
    if (c.info && !c.info->wave && c.info->guId == guid) return c.repColor;
  return {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};
}

}  // namespace Orvel::Engine

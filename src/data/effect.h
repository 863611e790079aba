#pragma once
// A keyframed 2D effect animation: cells of an effect image, a timeline of key frames, and
// in each frame the keys of numbered nodes (colour, position and scale, cell, rotation),
// with optional screen and target flashes and a sound to play.
#include <cstdint>
#include <optional>
#include <vector>

#include "data/rom_item.h"

namespace Orvel::Common::Rom {

class Effect : public RomItem {
 public:
  enum class OrigPos { ORIG_CENTER = 0, ORIG_FOOT = 1, ORIG_SCREEN = 2 };
  enum class InterpolateType { NONE = 0, LINEAR = 1, EASE_IN = 2, EASE_OUT = 3, EASE_IN_3X = 4, EASE_OUT_3X = 5 };

  // Node indices are bytes, so no more nodes than a byte can address.
  static constexpr std::int32_t MAX_NODE_NUM = 256;

  struct ColorDef {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool interpolate = false;
  };
  struct FlashDef {
    ColorDef color;
    void save(BinaryWriter& writer) const;
    void load(BinaryReader& reader);
  };
  struct PosScaleDef {
    std::int32_t x = 0, y = 0, scaleX = 0, scaleY = 0;
    InterpolateType interpolate = InterpolateType::NONE;
  };
  struct CellDef {
    std::uint8_t srcX = 0, srcY = 0;
  };
  struct RotateDef {
    std::int32_t angle = 0;
    InterpolateType interpolate = InterpolateType::NONE;
    std::int32_t centerX = 0, centerY = 0;
  };

  // The key of one node in one frame; an absent part sets no key of that kind.
  struct NodeDef {
    static constexpr std::uint8_t USE_COLOR = 1;
    static constexpr std::uint8_t USE_POSSCALE = 2;
    static constexpr std::uint8_t USE_CELL = 4;
    static constexpr std::uint8_t USE_ROTATE = 8;

    std::uint8_t index = 0;
    std::optional<ColorDef> color;
    std::optional<PosScaleDef> posScale;
    std::optional<CellDef> cell;
    std::optional<RotateDef> rotate;

    void save(BinaryWriter& writer) const;
    void load(BinaryReader& reader);
    void describe(FieldSink& sink) const;
  };

  // A key frame; its own identity is never stored.
  class Frame : public RomItem {
   public:
    static constexpr std::int32_t USE_SCR_FLASH = 0x10000000;
    static constexpr std::int32_t USE_TGT_FLASH = 0x20000000;
    static constexpr std::int32_t USE_SE = 0x40000000;
    static constexpr std::int32_t NODENUM_MASK = 0x0FFFFFFF;

    void save(BinaryWriter& writer) override;
    void load(BinaryReader& reader) override;
    void describe(FieldSink& sink) const override;

    // The first key of the node; with create a new empty one is added (list kept sorted).
    NodeDef* getNode(std::uint8_t index, bool create);
    // The node's key, or a white, unmoved key that is not added to the frame.
    NodeDef getNodeForEngine(std::uint8_t index) const;
    void sort();
    // Replaces the first key with node's index; nothing when there is none.
    void setNode(const NodeDef& node);
    void removeNode(std::uint8_t index);

    std::int32_t timing = 0;
    std::optional<FlashDef> screenFlash;
    std::optional<FlashDef> targetFlash;
    Guid se;
    std::vector<NodeDef> nodes;
  };

  void save(BinaryWriter& writer) override;
  // A node count outside 0 to 256 is held to that range, and keys of nodes at or above the
  // count are dropped, so the player's per-node tracks cover every key.
  void load(BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  // Null for a negative index, or (without create) one beyond the timeline. Pointers stay
  // valid until the timeline changes.
  Frame* getFrame(int index, bool create);
  Frame* getFrameByTiming(int timing, bool create);
  void setTiming(int index, int value);

  Guid graphic;
  std::int32_t nodeNum = 1;
  std::int32_t numTiming = 0;
  std::vector<Frame> timeline;  // ascending timing, each timing once
  std::vector<Guid> extraGraphic;
  OrigPos origPos = OrigPos::ORIG_CENTER;
};

}  // namespace Orvel::Common::Rom

#pragma once
// Icon sheets (32 x 32 cells) and the reference to one cell that other records embed.
#include <cstdint>

#include "data/resource_item.h"
#include "xna/rectangle.h"

namespace Orvel::Common::Rom {

class Icon : public ResourceItem {
 public:
  static constexpr int ICON_WIDTH = 32;
  static constexpr int ICON_HEIGHT = 32;

  ErrorType verify() override { return ErrorType::NONE; }

  // One cell of an icon sheet. Stored inline (not as a chunk): GUID, byte x, byte y.
  struct Ref {
    Guid guId;           // the Icon sheet
    std::uint8_t x = 0;  // cell column
    std::uint8_t y = 0;  // cell row

    // Fewer than 16 bytes left give the empty GUID, as every GUID read does.
    void load(BinaryReader& reader);
    void save(BinaryWriter& writer) const;
    void describe(FieldSink& sink) const;
    // The cell in pixels of the sheet.
    xna::Rectangle getRect() const { return {x * ICON_WIDTH, y * ICON_HEIGHT, ICON_WIDTH, ICON_HEIGHT}; }
    friend bool operator==(const Ref&, const Ref&) = default;
  };
};

}  // namespace Orvel::Common::Rom

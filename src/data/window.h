#pragma once
// Window frame images: nine-slice edges and how the centre and edges are filled.
#include "data/resource_item.h"

namespace Orvel::Common::Rom {

class Window : public ResourceItem {
 public:
  enum class FillType { FILL_STREATCH = 0, FILL_REPEAT = 1 };

  void load(BinaryReader& reader) override;
  void save(BinaryWriter& writer) override;
  void describe(FieldSink& sink) const override;

  FillType fillType = FillType::FILL_STREATCH;
  std::int32_t top = 0;  // edge sizes in pixels
  std::int32_t bottom = 0;
  std::int32_t left = 0;
  std::int32_t right = 0;
};

}  // namespace Orvel::Common::Rom

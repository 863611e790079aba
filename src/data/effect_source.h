#pragma once
// Effect images: a sheet of xDiv x yDiv cells that effect animations cut.
#include <cstdint>

#include "data/resource_item.h"

namespace Orvel::Common::Rom {

class EffectSource : public ResourceItem {
 public:
  void load(BinaryReader& reader) override;
  void save(BinaryWriter& writer) override;
  void describe(FieldSink& sink) const override;

  std::uint8_t xDiv = 1;  // cells across
  std::uint8_t yDiv = 1;  // cells down
};

}  // namespace Orvel::Common::Rom

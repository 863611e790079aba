#pragma once
// What one hero's status panel shows; each hero keeps the shown values and the two ends of
// an animated change. The panel drawer lies in the battle view and takes these records.
#include <cstdint>
#include <string>

namespace Orvel::Battle {

// The icon flags the driver sets for raised parameters (the panel draws its effect icons
// instead of reading them).
enum StatusIconType : std::int32_t {
  None = 0,
  PowerUp = 1,
  VitalityUp = 2,
  MagicUp = 4,
  SpeedUp = 8,
  PowerDown = 16,
  VitalityDown = 32,
  MagicDown = 64,
  SpeedDown = 128,
};

struct StatusData {
  std::string Name;
  int HitPoint = 0;
  int MagicPoint = 0;
  int MaxHitPoint = 0;
  int MaxMagicPoint = 0;
  std::int32_t StatusAilments = 0;   // GameData::Hero::StatusAilments bits
  std::int32_t ParameterStatus = 0;  // StatusIconType bits
};

}  // namespace Orvel::Battle

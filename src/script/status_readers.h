#pragma once
// What the status readers see of a battler. The battle logic lies beside the scripts, so its
// event host hands them these values (current and maximum points, stats with their boosts,
// ailment flags) rather than its own combatant type.
#include <cstdint>

namespace Orvel::Common {
namespace GameData {
class Hero;
}
namespace Rom {
class Monster;
}
}  // namespace Orvel::Common

namespace Orvel::Script {

struct BattlerStatus {
  // A hero battler's hero, or a monster battler's record; neither for another battler.
  const Common::GameData::Hero* hero = nullptr;
  const Common::Rom::Monster* monster = nullptr;
  int HitPoint = 0;
  int MagicPoint = 0;
  int MaxHitPoint = 0;
  int MaxMagicPoint = 0;
  int Attack = 0;
  int Defense = 0;
  int Dexterity = 0;
  int Evation = 0;
  int Speed = 0;
  int Magic = 0;
  std::int32_t Status = 0;
};

}  // namespace Orvel::Script

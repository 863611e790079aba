#pragma once
// A cured ailment to announce.
#include <cstdint>
#include <string>

namespace Orvel::Common::Rom {
class GameSettings;
}

namespace Orvel::Battle {

class BattleCharacterBase;

class RecoveryStatusInfo {
 public:
  RecoveryStatusInfo(BattleCharacterBase* character, std::int32_t status) : character(character), status(status) {}
  // The glossary's recovery text of the ailment with the character's name; "" for a status
  // that is not exactly one ailment.
  std::string GetMessage(const Common::Rom::GameSettings* gameSettings) const;

  BattleCharacterBase* character = nullptr;
  std::int32_t status = 0;
};

}  // namespace Orvel::Battle

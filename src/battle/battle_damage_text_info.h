#pragma once
// One damage, heal or miss popup; the view sets up its per-character timers.
#include <optional>
#include <string>
#include <vector>

namespace Orvel::Common::Rom {
class GameSettings;
}

namespace Orvel::Battle {

class BattleCharacterBase;

class BattleDamageTextInfo {
 public:
  enum class TextType {
    HitPointDamage = 0,
    MagicPointDamage = 1,
    CriticalDamage = 2,
    HitPointHeal = 3,
    MagicPointHeal = 4,
    Miss = 5,
  };
  struct CharacterInfo {
    char32_t c = 0;
    float timer = 0;  // 60-fps frames
  };

  BattleDamageTextInfo(TextType textType, BattleCharacterBase* target, std::string text);
  // The text by type: "0" for HP damage, critical damage and HP heals, the glossary's miss
  // text for a miss, none for MP changes; never number-only.
  BattleDamageTextInfo(TextType textType, BattleCharacterBase* target, const Common::Rom::GameSettings* gameSettings);

  TextType type = TextType::HitPointDamage;
  // None until set up; an empty text sets up no character and is finished at once.
  std::optional<std::vector<CharacterInfo>> textInfo;
  std::string text;
  bool IsNumberOnlyText = false;
  BattleCharacterBase* targetCharacter = nullptr;
};

// "HitPointDamage", "CriticalDamage", ... (the member's name).
const char* damageTextTypeName(BattleDamageTextInfo::TextType type);

// Unicode number characters (decimal digits, letter numbers, other numbers) of the common
// blocks.
bool isNumberCharacter(char32_t c);

}  // namespace Orvel::Battle

// The two small text records of the battle: recovery announcements and popups.
#include "battle/battle_character_base.h"
#include "battle/battle_damage_text_info.h"
#include "battle/recovery_status_info.h"
#include "data/composite_format.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/utf8.h"

namespace Orvel::Battle {

std::string RecoveryStatusInfo::GetMessage(const Common::Rom::GameSettings* gs) const {
  if (!gs || !gs->glossary) return "";
  const auto& g = *gs->glossary;
  const std::string* text = nullptr;
  // The status has to equal one of these ailments exactly; any other value gives an empty message,
  // as missing settings or a missing glossary do.
  switch (status) {
    case StatusAilments::POISON:
      text = &g.battle_recover_poison;
      break;
    case StatusAilments::SLEEP:
      text = &g.battle_recover_sleep;
      break;
    case StatusAilments::PARALYSIS:
      text = &g.battle_recover_paralysis;
      break;
    case StatusAilments::CONFUSION:
      text = &g.battle_recover_confusion;
      break;
    case StatusAilments::FASCINATION:
      text = &g.battle_recover_fascination;
      break;
    case StatusAilments::DOWN:
      text = &g.battle_recover_dead;
      break;
    default:
      return "";
  }
  // The name fills the text's placeholder: "{0} woke up" with the name Ann gives "Ann woke up".
  // Without a character the name is empty.
  return Common::CompositeFormat::format(*text, {character ? character->Name : std::string()});
}

bool isNumberCharacter(char32_t c) {
  struct Range {
    char32_t from, to;
  };
  // Decimal digits of the common scripts, then letter and other numbers.
  static constexpr Range kRanges[] = {
      {0x0030, 0x0039}, {0x00B2, 0x00B3}, {0x00B9, 0x00B9}, {0x00BC, 0x00BE}, {0x0660, 0x0669}, {0x06F0, 0x06F9},
      {0x07C0, 0x07C9}, {0x0966, 0x096F}, {0x09E6, 0x09EF}, {0x0A66, 0x0A6F}, {0x0AE6, 0x0AEF}, {0x0B66, 0x0B6F},
      {0x0BE6, 0x0BF2}, {0x0C66, 0x0C6F}, {0x0CE6, 0x0CEF}, {0x0D66, 0x0D6F}, {0x0E50, 0x0E59}, {0x0ED0, 0x0ED9},
      {0x0F20, 0x0F33}, {0x1040, 0x1049}, {0x17E0, 0x17E9}, {0x1810, 0x1819}, {0x2070, 0x2070}, {0x2074, 0x2079},
      {0x2080, 0x2089}, {0x2150, 0x2189}, {0x2460, 0x249B}, {0x24EA, 0x24FF}, {0x2776, 0x2793}, {0x3007, 0x3007},
      {0x3021, 0x3029}, {0x3038, 0x303A}, {0x3192, 0x3195}, {0x3220, 0x3229}, {0x3248, 0x324F}, {0x3251, 0x325F},
      {0x3280, 0x3289}, {0x32B1, 0x32BF}, {0xFF10, 0xFF19}};
  // Both bounds are inclusive, and the order of the ranges does not matter. U+00BD lies between
  // U+00BC and U+00BE and counts; the hyphen-minus, U+002D, lies in no range.
  for (const Range& r : kRanges)
    if (c >= r.from && c <= r.to) return true;
  return false;
}

BattleDamageTextInfo::BattleDamageTextInfo(TextType textType, BattleCharacterBase* target, std::string text)
    : type(textType), text(std::move(text)), targetCharacter(target) {
  // Holds until a character disproves it, so an empty text counts as number-only. "12" keeps it
  // true, "-5" fails at its first character.
  IsNumberOnlyText = true;
  // this->text is the member; the parameter of the same name has already been moved from. The
  // index counts bytes, so a full-width digit advances it by three.
  for (std::size_t i = 0; i < this->text.size();) {
    const Common::Utf8Step step = Common::decodeUtf8At(this->text, i);
    // Broken UTF-8 ends the scan here, before its step length is used.
    if (!step.valid || !isNumberCharacter(step.codePoint)) {
      IsNumberOnlyText = false;
      break;
    }
    i += step.length;
  }
}

BattleDamageTextInfo::BattleDamageTextInfo(TextType textType, BattleCharacterBase* target,
                                           const Common::Rom::GameSettings* gs)
    : type(textType), targetCharacter(target) {
  // Hit point changes and critical damage start as "0", and a miss takes the glossary's word. The
  // magic point types keep an empty text.
  switch (textType) {
    case TextType::HitPointDamage:
    case TextType::CriticalDamage:
    case TextType::HitPointHeal:
      text.assign(1, '0');
      break;
    case TextType::Miss:
      text = gs && gs->glossary ? gs->glossary->battle_miss : std::string();
      break;
    default:
      break;
  }
  // False even for the "0" set above, which the other constructor would count as a number.
  IsNumberOnlyText = false;
}

const char* damageTextTypeName(BattleDamageTextInfo::TextType type) {
  using T = BattleDamageTextInfo::TextType;
  switch (type) {
    case T::HitPointDamage:
      return "HitPointDamage";
    case T::MagicPointDamage:
      return "MagicPointDamage";
    case T::CriticalDamage:
      return "CriticalDamage";
    case T::HitPointHeal:
      return "HitPointHeal";
    case T::MagicPointHeal:
      return "MagicPointHeal";
    case T::Miss:
      return "Miss";
  }
  // Reached by a value that none of the cases covers.
  return "";
}

}  // namespace Orvel::Battle

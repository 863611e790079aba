#pragma once
// The interface texts of a game (menu labels, shop and inn messages, battle messages,
// configuration labels, inventory questions). The glossary has no payload of its own: the
// project settings payload carries its texts (game_settings.cpp). Some texts are templates
// whose "{0}", "{1}" their users fill in.
#include <array>
#include <string>
#include <string_view>

#include "data/game_settings.h"

// The texts in declaration order: X(field, marked). Marked texts start as the marker that
// the editor replaces; the others start empty. attrNames stands between the two lists.
#define ORVEL_GLOSSARY_TEXTS_BEFORE_ATTRIBUTES(X) \
  X(moneyName, false)                             \
  X(innOK, false)                                 \
  X(innCancel, false)                             \
  X(notEnoughMoney, false)                        \
  X(buy, false)                                   \
  X(sell, false)                                  \
  X(shopCancel, false)                            \
  X(tradeComplete, false)                         \
  X(sellComplete, false)

// Each name serves as the member's identifier and, through describe, as its output key, so
// renaming or moving an entry changes what describe emits. The flag is set entry by entry and does
// not follow from the prefix: battle_win is marked but battle_miss is not, and nowLoading is
// marked without the prefix. Every line but the last ends in a backslash, so an entry added after
// nowLoading needs one put on the nowLoading line, or the macro ends there.
#define ORVEL_GLOSSARY_TEXTS_AFTER_ATTRIBUTES(X) \
  X(noItem, false)                               \
  X(expendableItem, false)                       \
  X(weapon, false)                               \
  X(attackPower, false)                          \
  X(armor, false)                                \
  X(defense, false)                              \
  X(shield, false)                               \
  X(evasion, false)                              \
  X(head, false)                                 \
  X(accessory, false)                            \
  X(holdNum, false)                              \
  X(item, false)                                 \
  X(skill, false)                                \
  X(equipment, false)                            \
  X(status, false)                               \
  X(save, false)                                 \
  X(exit, false)                                 \
  X(use, false)                                  \
  X(throwaway, false)                            \
  X(level, false)                                \
  X(hp, false)                                   \
  X(mp, false)                                   \
  X(ailments, false)                             \
  X(normal, false)                               \
  X(poison, false)                               \
  X(dead, false)                                 \
  X(skillUser, false)                            \
  X(noSkill, false)                              \
  X(equipTarget, false)                          \
  X(removeItem, false)                           \
  X(nothing, false)                              \
  X(showStatus, false)                           \
  X(power, false)                                \
  X(vitarity, false)                             \
  X(magic, false)                                \
  X(speed, false)                                \
  X(exp, false)                                  \
  X(levelGrowthRate, false)                      \
  X(nextLevel, false)                            \
  X(gameover, false)                             \
  X(battle_attacktarget, true)                   \
  X(battle_target, true)                         \
  X(battle_wait, true)                           \
  X(battle_sleep, true)                          \
  X(battle_paralysis, true)                      \
  X(battle_critical, true)                       \
  X(battle_guard, true)                          \
  X(battle_charge, true)                         \
  X(battle_attack, true)                         \
  X(battle_skill, true)                          \
  X(battle_item, true)                           \
  X(battle_start, true)                          \
  X(battle_win, true)                            \
  X(battle_lose, true)                           \
  X(battle_escape, true)                         \
  X(battle_get_money, true)                      \
  X(battle_get_item, true)                       \
  X(battle_get_exp, true)                        \
  X(battle_levelup, true)                        \
  X(battle_escape_command, false)                \
  X(battle_cancel, false)                        \
  X(battle_miss, false)                          \
  X(battle_back, false)                          \
  X(battle_result_continue, false)               \
  X(skillCostStr, false)                         \
  X(dexterity, false)                            \
  X(close, false)                                \
  X(decide, false)                               \
  X(moveCursor, false)                           \
  X(changeCharacter, false)                      \
  X(changeSetting, false)                        \
  X(saved, false)                                \
  X(askOverwrite, false)                         \
  X(askExitGame, false)                          \
  X(yes, false)                                  \
  X(no, false)                                   \
  X(message_moment, false)                       \
  X(message_fast, false)                         \
  X(message_normal, false)                       \
  X(message_slow, false)                         \
  X(config_memory, false)                        \
  X(config_not_memory, false)                    \
  X(battle_result, false)                        \
  X(bgm, false)                                  \
  X(se, false)                                   \
  X(message_speed, false)                        \
  X(cursor_position, false)                      \
  X(restore_defaults, false)                     \
  X(config, false)                               \
  X(elementAttackPower, false)                   \
  X(money, false)                                \
  X(playTime, false)                             \
  X(battle_enemy_escape, true)                   \
  X(battle_poison, true)                         \
  X(battle_confusion, true)                      \
  X(battle_fascination, true)                    \
  X(battle_recover_sleep, true)                  \
  X(battle_recover_paralysis, true)              \
  X(battle_recover_poison, true)                 \
  X(battle_recover_fascination, true)            \
  X(battle_recover_confusion, true)              \
  X(battle_recover_dead, true)                   \
  X(battle_escape_failed, true)                  \
  X(battle_lv, false)                            \
  X(battle_exp, false)                           \
  X(saveData, false)                             \
  X(inventoryFull, false)                        \
  X(inventoryWitchItemThrowAway, false)          \
  X(inventoryAllOfStackThrowAway, false)         \
  X(inventoryAbandonItem, false)                 \
  X(inventoryFullRemoveEquip, false)             \
  X(nowLoading, true)

namespace Orvel::Common::Rom {

// Completes the class that GameSettings only declares in its body. GameSettings holds it through a
// unique_ptr, which needs the complete type wherever the pointer deletes its object. It derives
// from no record or chunk class and has no load or save of its own; its members are public, so
// other code can fill them directly.
class GameSettings::Glossary {
 public:
  // Differs from the empty string, so a marked text that nobody has filled in can be told from one
  // left blank. Unmarked texts and the attribute names do not start with it.
  static constexpr std::string_view NEED_INITIALIZE = "%%NEED_INITIALIZE%%";
  // Fixed size of attrNames: describe emits all 13 entries, the empty ones included, so an entry's
  // place in the output equals its index.
  static constexpr std::size_t ATTRIBUTE_SLOTS = 13;

// The flag is pasted in as the literal true or false, so X(battle_win, true) becomes a string that
// starts as the marker and X(buy, false) one that starts empty. Both branches build a std::string
// because a string_view does not convert to one implicitly. The macro supplies the semicolon, so
// the lists need no separators.
#define ORVEL_GLOSSARY_DECLARE(field, marked) std::string field = marked ? std::string(NEED_INITIALIZE) : std::string();
  // Gives the nine members from moneyName to sellComplete, ahead of attrNames.
  ORVEL_GLOSSARY_TEXTS_BEFORE_ATTRIBUTES(ORVEL_GLOSSARY_DECLARE)
  std::array<std::string, ATTRIBUTE_SLOTS> attrNames;  // attack attribute (element) names
  // Gives the members from noItem to nowLoading. Both expansions must come before the undef below,
  // since the helper macro exists only for this class body.
  ORVEL_GLOSSARY_TEXTS_AFTER_ATTRIBUTES(ORVEL_GLOSSARY_DECLARE)
#undef ORVEL_GLOSSARY_DECLARE

  // Every text by its field name, in declaration order.
  void describe(FieldSink& sink) const;
};

}  // namespace Orvel::Common::Rom

/*
 * Applies items and skills chosen in the menu to the party's members and evaluates the formulas
 * that skills heal by. UseItem handles plain items itself and sends an item that carries a skill
 * through SkillEffect, with no caster. UseSkill first asks canUseSkillEffect, then takes the cost
 * and only then lets SkillEffect change the heroes. Both take the HP amount from skillHeal, whose
 * formula text is parsed, put in reverse Polish order and reduced on a stack. An item or a skill
 * may also start a common event, which closes the menu.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "data/catalog.h"
#include "data/game_data_hero.h"
#include "data/item.h"
#include "data/skill.h"
#include "data/util_formula.h"
#include "field/map_scene.h"
#include "ui/menu_controller.h"
#include "ui/window_system.h"

// What using an item or a skill from the menu does to the party.
namespace Orvel::UI {

using Common::GameData::Hero;
using Common::GameData::Party;
using Common::Rom::ItemType;
using Common::Rom::TargetType;

namespace {

constexpr long long kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr long long kIntMax = std::numeric_limits<std::int32_t>::max();

std::int32_t clampInt(long long v) { return static_cast<std::int32_t>(std::clamp(v, kIntMin, kIntMax)); }

// p % of m, truncated toward zero, without overflow.
long long percentOf(long long p, long long m) { return p * m / 100; }

bool hasAilment(const Hero& hero, int flag) { return (hero.statusAilments & flag) != 0; }

}  // namespace

bool MenuController::startCommonAndClose(const Common::Guid& guid) {
  // If the event does not start, nothing has been changed yet and the menu stays open. The direct
  // states are tested before goToClose, since closing moves the state on.
  if (!execCommon(guid)) return false;
  // A screen that a script opened holds the script's exclusive slot: let the event show
  // its messages.
  if (parent && (state == State::ITEM_DIRECT || state == State::ITEMTARGET_DIRECT)) parent->excludedScript = nullptr;
  goToClose();
  itemNum.Hide();
  digest.showReturn = false;
  // A skill may have narrowed the marks to some heroes; they are all set again so that the next
  // opening does not inherit them.
  digest.selectableStates = {true, true, true, true};
  return true;
}

bool MenuController::UseItem(int target, Party::ItemStack& itemStack) {
  // A stack used up while still shown does nothing.
  if (itemNum.stack && itemNum.stack->num == 0) return false;
  if (itemStack.num == 0 || !itemStack.item) return false;
  Party* p = party();
  if (!p || target < 0 || static_cast<size_t>(target) >= p->members.size()) return false;
  Hero& hero = *p->members[static_cast<size_t>(target)];
  const Common::Rom::Item& item = *itemStack.item;
  bool used = false;
  if (item.type == ItemType::EXPENDABLE && item.expendable) {
    const Common::Rom::Item::Expendable& e = *item.expendable;
    bool revived = false;
    if (e.recoveryDown) {
      if (!hasAilment(hero, Hero::DOWN)) return false;  // silently, nothing consumed
      // Reviving comes first, so the HP and MP of the same item can reach the hero in one use. A
      // hero still down below gets neither, but the stat raises after that apply all the same.
      hero.hitpoint = 1;
      hero.statusAilments &= ~Hero::DOWN;
      used = revived = true;
    }
    if (!hasAilment(hero, Hero::DOWN)) {
      // With 30 HP plus 50 % of a maximum of 201, heal is 30 + 100 = 130. A hero just revived has
      // 1 HP already, so 129 is added and the total is again 130. The maximum used is the one
      // before the raises below.
      long long heal = e.hitpoint + percentOf(e.hitpointPercent, hero.maxHitpoint);
      if (revived && heal > 0) heal -= 1;  // the revival's 1 HP counts toward it
      if (heal >= 1 && hero.hitpoint < hero.maxHitpoint) {
        hero.hitpoint = clampInt(hero.hitpoint + heal);
        used = true;
      }
      const long long mana = e.magicpoint + percentOf(e.magicpointPercent, hero.maxMagicpoint);
      if (mana >= 1 && hero.magicpoint < hero.maxMagicpoint) {
        hero.magicpoint = clampInt(hero.magicpoint + mana);
        used = true;
      }
    }
    const auto raise = [&used](std::int32_t& stat, std::int32_t by) {
      if (by < 1) return;
      stat = clampInt(static_cast<long long>(stat) + by);
      used = true;
    };
    raise(hero.power, e.power);
    raise(hero.vitality, e.vitality);
    raise(hero.magic, e.magic);
    raise(hero.speed, e.speed);
    raise(hero.maxHitpoint, e.maxHitpoint);
    raise(hero.maxMagicpoint, e.maxMagitpoint);
    if (e.recoveryPoison && hasAilment(hero, Hero::POISON)) {
      hero.statusAilments &= ~Hero::POISON;
      used = true;
    }
    hero.consistency();
    if (hero.equipmentEffect) hero.refreshEquipmentEffect(true);
    // The event comes last, after the hero is settled, because starting it closes the menu. An
    // item with no other effect counts as used only if the event starts.
    if (!e.commonExec.isEmpty() && startCommonAndClose(e.commonExec)) used = true;
  } else if (item.type == ItemType::EXPENDABLE_WITH_SKILL && item.expendableWithSkill) {
    const Common::Catalog* cat = catalog();
    const auto* skill = cat ? cat->getItemFromGuid<Common::Rom::Skill>(item.expendableWithSkill->skill) : nullptr;
    if (skill) {
      if (skill->option.target == TargetType::ALL || skill->option.target == TargetType::PARTY_ALL) {
        // One member affected is enough to use up the item. Passing no user leaves the caster's
        // part out of the healing.
        for (auto& member : p->members)
          if (SkillEffect(nullptr, member.get(), skill)) used = true;
      } else {
        used = SkillEffect(nullptr, &hero, skill);
      }
    }
  }
  if (!used) {
    playSystemSound(SystemSound::Cancel);
    return false;
  }
  playSystemSound(SystemSound::Item);
  // Two counts go down together: the stack handed in by the menu and the party's inventory. The
  // first one reaching 0 is what stops a further use at the top.
  itemStack.num -= 1;
  p->AddItem(item.guId, -1);  // the stack leaves the inventory at 0
  return true;
}

void MenuController::UseSkill(Hero* user, int target, const Common::Rom::Skill* skill) {
  Party* p = party();
  if (!p || !skill) return;
  const auto memberAt = [p](size_t i) { return i < p->members.size() ? p->members[i].get() : nullptr; };
  bool usable = false;
  // For a group, one marked member who would benefit is enough. All this is settled before any
  // cost is taken, so a refused skill costs nothing.
  if (digest.allSelect) {
    for (size_t i = 0; i < StatusDigest::MAX_MEMBERS; ++i)
      if (digest.selectableStates[i] && memberAt(i) && canUseSkillEffect(user, memberAt(i), skill)) usable = true;
  } else {
    Hero* hero = target >= 0 ? memberAt(static_cast<size_t>(target)) : nullptr;
    usable = hero && canUseSkillEffect(user, hero, skill);
  }
  if (!usable) {
    playSystemSound(SystemSound::Cancel);
    return;
  }
  const Common::Rom::Skill::Option& o = skill->option;
  if (user) {
    user->hitpoint = clampInt(static_cast<long long>(user->hitpoint) - o.consumptionHitpoint);
    user->magicpoint = clampInt(static_cast<long long>(user->magicpoint) - o.consumptionMagicpoint);
    // Paying the last HP knocks the user out.
    user->consistency();
  }
  p->AddItem(o.consumptionItem, -o.consumptionItemAmount);
  playSystemSound(SystemSound::Skill);
  if (digest.allSelect) {
    for (size_t i = 0; i < StatusDigest::MAX_MEMBERS; ++i)
      if (digest.selectableStates[i] && memberAt(i)) SkillEffect(user, memberAt(i), skill);
  } else {
    SkillEffect(user, memberAt(static_cast<size_t>(target)), skill);
  }
}

// friendEffect must not be null; both callers test it first. With 20 fixed HP, 10 % of a maximum
// of 150 and 50 % of the caster's 40 magic, the sum is 20 + 15 + 20 = 55 before the power share
// and the formula. Without a caster it stops at 35.
long long MenuController::skillHeal(const Hero* user, const Hero& hero, const Common::Rom::Skill& skill) {
  const Common::Rom::Skill::SkillEffect& f = *skill.friendEffect;
  long long heal = f.hitpoint + percentOf(f.hitpointPercent, hero.maxHitpoint);
  if (user)
    heal += percentOf(f.hitpoint_magicParcent, user->magic) + percentOf(f.hitpoint_powerParcent, user->power) +
            formulaToInt(EvalFormula(f.hitpointFormula, user, &hero, f.attribute));
  return heal;
}

// A trial run of SkillEffect that changes nothing. The two walk through the same cases, so a
// change to one needs the same change in the other, or a skill could be paid for without effect.
bool MenuController::canUseSkillEffect(const Hero* user, const Hero* hero, const Common::Rom::Skill* skill) {
  if (!hero || !skill) return false;
  bool ok = false;
  if (const Common::Rom::Skill::SkillEffect* f = skill->friendEffect.get()) {
    const bool down = hasAilment(*hero, Hero::DOWN);
    bool revives = false;
    bool recovery = true;
    // A reviving skill also heals the living unless onlyForDown is set. A skill that does not
    // revive gives a hero who is down no HP or MP, though it can still cure poison.
    if (f->down && !down) {
      if (skill->option.onlyForDown) return false;
    } else if (!f->down && down) {
      recovery = false;
    } else if (f->down && down) {
      ok = revives = true;
    }
    if (recovery) {
      long long heal = skillHeal(user, *hero, *skill);
      if (revives && heal > 0) heal -= 1;
      if (heal >= 1 && hero->hitpoint < hero->maxHitpoint) ok = true;
      const long long mana = f->magicpoint + percentOf(f->magicpointPercent, hero->maxMagicpoint);
      if (mana >= 1 && hero->magicpoint < hero->maxMagicpoint) ok = true;
    }
    if (f->poison && hasAilment(*hero, Hero::POISON)) ok = true;
  }
  if (!skill->option.commonExec.isEmpty() && parent && parent->GetScriptRunner(skill->option.commonExec)) ok = true;
  return ok;
}

bool MenuController::SkillEffect(const Hero* user, Hero* hero, const Common::Rom::Skill* skill) {
  if (!hero || !skill) return false;
  bool result = false;
  if (const Common::Rom::Skill::SkillEffect* f = skill->friendEffect.get()) {
    bool revived = false;
    bool recovery = true;
    if (f->down && hasAilment(*hero, Hero::DOWN)) {
      hero->hitpoint = 1;
      hero->statusAilments &= ~Hero::DOWN;
      result = revived = true;
    } else if (f->down) {
      if (skill->option.onlyForDown) return false;
    } else if (hasAilment(*hero, Hero::DOWN)) {
      recovery = false;
    }
    if (recovery) {
      long long heal = skillHeal(user, *hero, *skill);
      if (revived && heal > 0) heal -= 1;
      if (heal >= 1 && hero->hitpoint < hero->maxHitpoint) {
        hero->hitpoint = clampInt(hero->hitpoint + heal);
        result = true;
      }
      const long long mana = f->magicpoint + percentOf(f->magicpointPercent, hero->maxMagicpoint);
      if (mana >= 1 && hero->magicpoint < hero->maxMagicpoint) {
        hero->magicpoint = clampInt(hero->magicpoint + mana);
        result = true;
      }
    }
    if (f->poison && hasAilment(*hero, Hero::POISON)) {
      hero->statusAilments &= ~Hero::POISON;
      result = true;
    }
    hero->consistency();
  }
  // A started event closes the menu, so a group use starts it once.
  if (!skill->option.commonExec.isEmpty() && state != State::HIDE && startCommonAndClose(skill->option.commonExec))
    return true;
  return result;
}

// ---------------------------------------------------------------- the formula evaluator

int MenuController::formulaToInt(float value) {
  // Converting a float outside the int range is undefined in C++, so infinities and NaN, as from a
  // division by zero, become 0 and large values stop at the limits. The rest is cut toward zero:
  // 12.9 gives 12.
  if (!std::isfinite(value)) return 0;
  if (value <= static_cast<float>(kIntMin)) return std::numeric_limits<std::int32_t>::min();
  if (value >= 2147483520.0f) return std::numeric_limits<std::int32_t>::max();  // the largest float below 2^31
  return static_cast<int>(value);
}

float MenuController::EvalFormula(const std::string& formula, const Hero* user, const Hero* target,
                                  int attackAttribute) {
  return CalcRPN(Common::Util::SortToRPN(Common::Util::ParseFormula(formula)), user, target, attackAttribute);
}

float MenuController::random(float a, float b) {
  const float lo = std::min(a, b), hi = std::max(a, b);
  const float v = drawRandom(lo, hi);
  // Keeps the upper bound out: for rand(5, 1) the bounds are sorted to 1 and 5, and a draw of
  // exactly 5 becomes the float just below it. Equal bounds skip this step.
  return v >= hi && hi > lo ? std::nextafter(hi, lo) : v;
}

float MenuController::drawRandom(float lo, float hi) { return parent ? parent->GetRandom(hi, lo) : lo; }

bool MenuController::execCommon(const Common::Guid& guid) {
  return parent && parent->ExecCommon(guid, false) != nullptr;
}

float MenuController::CalcRPN(const std::vector<std::string>& words, const Hero* user, const Hero* target,
                              int attackAttribute) {
  // The 0 at the bottom is the result of an empty formula and the left operand of a lone minus: 5
  // followed by - gives 0 - 5 = -5.
  std::vector<float> stack{0.0f};
  // A malformed formula's missing operand reads 0.
  const auto pop = [&stack] {
    if (stack.empty()) return 0.0f;
    const float v = stack.back();
    stack.pop_back();
    return v;
  };
  for (const std::string& word : words) {
    if (word == "+" || word == "-" || word == "*" || word == "/" || word == "%") {
      // The right operand lies on top, so b is popped first. For a.atk 2 * b.def - with power 30
      // and vitality 15 the stack goes 30, 2, then 60, then 60 and 15, then 45.
      const float b = pop(), a = pop();
      switch (word[0]) {
        case '+':
          stack.push_back(a + b);
          break;
        case '-':
          stack.push_back(a - b);
          break;
        case '*':
          stack.push_back(a * b);
          break;
        case '/':
          stack.push_back(a / b);
          break;
        default:
          stack.push_back(std::fmod(a, b));
          break;
      }
    } else if (word == ",") {
    } else if (word == "rand") {
      const float b = pop(), a = pop();
      stack.push_back(random(a, b));
    } else if (word == "min" || word == "max") {
      const float b = pop(), a = pop();
      stack.push_back(word == "min" ? std::min(a, b) : std::max(a, b));
    } else {
      float number = 0;
      const char* end = word.data() + word.size();
      auto [ptr, ec] = std::from_chars(word.data(), end, number);
      if (!word.empty() && ec == std::errc() && ptr == end)
        stack.push_back(number);
      else
        stack.push_back(parseBattleNum(word, user, target, attackAttribute));
    }
  }
  return stack.empty() ? 0.0f : stack.back();
}

float MenuController::parseBattleNum(const std::string& word, const Hero* user, const Hero* target,
                                     int attackAttribute) {
  const Hero* hero = nullptr;
  if (word.rfind("a.", 0) == 0)
    hero = user;
  else if (word.rfind("b.", 0) == 0)
    hero = target;
  else
    return 0;
  if (!hero) return 0;
  const std::string key = word.substr(2);
  if (key == "atk") return static_cast<float>(hero->power);
  if (key == "def") return static_cast<float>(hero->vitality);
  if (key == "mgc") return static_cast<float>(hero->magic);
  if (key == "spd") return static_cast<float>(hero->speed);
  if (key == "hp") return static_cast<float>(hero->hitpoint);
  if (key == "mp") return static_cast<float>(hero->magicpoint);
  if (key == "mhp") return static_cast<float>(hero->maxHitpoint);
  if (key == "mmp") return static_cast<float>(hero->maxMagicpoint);
  // A multiplier, not a plain figure: an element defense of 25 gives 0.75 and 100 gives 0. With no
  // equipment effect or an attribute outside the table it is 1, which leaves a product unchanged.
  if (key == "edef") {
    if (!hero->equipmentEffect || attackAttribute < 0 ||
        static_cast<size_t>(attackAttribute) >= hero->equipmentEffect->elementDefense.size())
      return 1;
    return 1.0f -
           static_cast<float>(hero->equipmentEffect->elementDefense[static_cast<size_t>(attackAttribute)]) / 100.0f;
  }
  if (key == "eatk") return hero->equipmentEffect ? static_cast<float>(hero->equipmentEffect->elementAttack) : 0.0f;
  return 0;  // "lv" among them: this evaluator has no level
}

}  // namespace Orvel::UI

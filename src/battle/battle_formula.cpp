/*
 * Turns a formula text into a number in three stages: the text is split into tokens, sorted into
 * postfix order, and run on a stack of floats. Each word is tried as an operator, then a comma,
 * then a number, and last as a stat name, which is read from the plain record of the attacker or
 * the target. Those records are copies taken by battleStatsOf, so a change to a combatant after
 * that does not reach the evaluation. The float result is separate from clampedAmount, which makes
 * an integer of it.
 */
#include "battle/battle_formula.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "battle/battle_character_base.h"
#include "battle/battle_player_data.h"
#include "battle/battle_sequence_manager.h"
#include "binding/vantor_entry.h"
#include "data/util_formula.h"

namespace Orvel::Battle {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Pops one operand; a missing one counts 0.
float pop(std::vector<float>& stack) {
  if (stack.empty()) return 0;
  const float v = stack.back();
  stack.pop_back();
  return v;
}

void logDivisionByZero() { Vantor::Entry::hostLog("battle formula: division by zero"); }

}  // namespace

// Null returns the record with present still false, which parseBattleNum tests before it reads a
// stat.
BattleStats battleStatsOf(const BattleCharacterBase* c) {
  BattleStats s;
  if (!c) return s;
  s.present = true;
  s.Attack = c->Attack();
  s.Defense = c->Defense();
  s.Magic = c->Magic();
  s.Speed = c->Speed();
  s.HitPoint = c->HitPoint;
  s.MagicPoint = c->MagicPoint;
  s.MaxHitPointBase = c->MaxHitPointBase;
  s.MaxHitPointEnhance = c->MaxHitPointEnhance;
  s.MaxMagicPointBase = c->MaxMagicPointBase;
  s.MaxMagicPointEnhance = c->MaxMagicPointEnhance;
  s.ElementAttack = c->ElementAttack;
  for (int i = 0; i < BattleCharacterBase::ATTRIBUTE_COUNT; ++i)
    s.ResistanceAttackAttribute[i] = c->ResistanceAttackAttribute(i);
  // Only a hero with a linked player has a level to read; any other combatant counts as level 1.
  const auto* hero = dynamic_cast<const BattlePlayerData*>(c);
  s.level = hero && hero->player ? hero->player->level : 1;
  s.DamageRate = c->DamageRate();
  return s;
}

int clampedAmount(float value) {
  // NaN has to go first: it fails both comparisons below, and converting it to int is undefined.
  // Clamping before the cast keeps large floats within int range too, so 250000.7 gives 99999,
  // while -3.9 passes the clamp and truncates to -3.
  if (std::isnan(value)) return 0;
  const float max = static_cast<float>(BattleSequenceManager::DamageMax);
  if (value > max) value = max;
  if (value < -max) value = -max;
  return static_cast<int>(value);
}

// The shape is checked by hand before from_chars runs, because from_chars alone would also take
// "inf", "nan" or a leading minus. "1.5e3" passes and gives 1500; "." fails for want of a digit,
// and "1e" for want of an exponent. On false, value is left as it was.
bool parseFormulaNumber(std::string_view token, float& value) {
  std::size_t i = 0;
  std::size_t digits = 0;
  bool point = false;
  bool wholeNonZero = false;  // a digit other than 0 before the point
  for (; i < token.size(); ++i) {
    const char c = token[i];
    if (isDigit(c)) {
      ++digits;
      wholeNonZero = wholeNonZero || (c != '0' && !point);
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  const bool exponent = i < token.size();
  if (exponent) {
    if (token[i] != 'e' && token[i] != 'E') return false;
    const std::size_t start = ++i;
    while (i < token.size() && isDigit(token[i])) ++i;
    if (i == start || i != token.size()) return false;
  }
  const char* first = token.data();
  const char* last = token.data() + token.size();
  auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc()) return end == last;
  // Out of single range: read as a double and narrowed (infinity when too large, 0 when too
  // small). Beyond even the double range, no sign reaching a token, a literal is huge unless
  // it is a fraction written out in full.
  double d = 0;
  auto [dend, dec] = std::from_chars(first, last, d, std::chars_format::general);
  if (dec == std::errc())
    value = static_cast<float>(d);
  else
    value = wholeNonZero || exponent ? std::numeric_limits<float>::infinity() : 0.0f;
  return true;
}

float GetRandom(float max, float min, const BattleDraws& draws) {
  const float lo = max < min ? max : min;
  const float hi = max < min ? min : max;
  return lo + (hi - lo) * static_cast<float>(draws.NextDouble(RandomPurpose::formula));
}

float parseBattleNum(std::string_view word, const BattleStats& attacker, const BattleStats& target,
                     int attackAttribute) {
  const BattleStats* side = nullptr;
  if (word.starts_with("a."))
    side = &attacker;
  else if (word.starts_with("b."))
    side = &target;
  // A word without either prefix stops here, which also guarantees the two characters that
  // substr(2) skips.
  if (!side || !side->present) return 0;
  const std::string_view name = word.substr(2);
  const BattleStats& s = *side;
  if (name == "atk") return static_cast<float>(s.Attack);
  if (name == "def") return static_cast<float>(s.Defense);
  if (name == "mgc") return static_cast<float>(s.Magic);
  if (name == "spd") return static_cast<float>(s.Speed);
  if (name == "hp") return static_cast<float>(s.HitPoint);
  if (name == "mp") return static_cast<float>(s.MagicPoint);
  if (name == "mhp") return static_cast<float>(s.MaxHitPointBase + s.MaxHitPointEnhance);
  if (name == "mmp") return static_cast<float>(s.MaxMagicPointBase + s.MaxMagicPointEnhance);
  if (name == "eatk") return static_cast<float>(s.ElementAttack);
  if (name == "edef") {
    // The target's resistance whichever prefix names it; an attribute without an element
    // (an ailment attribute) meets no resistance.
    if (!target.present) return 0;
    const bool element = attackAttribute >= 0 &&
                         attackAttribute < static_cast<int>(target.ResistanceAttackAttribute.size());
    // The result is a factor to multiply damage by: a resistance of 30 gives 0.7, -50 gives 1.5,
    // and no element gives 1.
    const int r = element ? target.ResistanceAttackAttribute[attackAttribute] : 0;
    return 1.0f - static_cast<float>(r) / 100.0f;
  }
  if (name == "lv") return static_cast<float>(s.level);
  // An unknown name after a valid prefix counts 0 and is not reported.
  return 0;
}

float CalcRPN(const std::vector<std::string>& words, const BattleStats& attacker, const BattleStats& target,
              int attackAttribute, const BattleDraws& draws) {
  std::vector<float> stack{0.0f};
  for (const std::string& w : words) {
    if (w == "+" || w == "-" || w == "*" || w == "/" || w == "%" || w == "rand" || w == "min" || w == "max") {
      // The right operand was pushed last, so it is popped first; the order matters for "-", "/",
      // "%" and "rand". With a.atk 50 and b.def 30, "a.atk 2 * b.def -" pushes 100, then 30, and
      // leaves 70. A lone "5 -" takes the starting 0 as its left side and gives -5.
      const float r = pop(stack);
      const float l = pop(stack);
      float v = 0;
      if (w == "+") {
        v = l + r;
      } else if (w == "-") {
        v = l - r;
      } else if (w == "*") {
        v = l * r;
      } else if (w == "/" || w == "%") {
        if (r == 0) {
          logDivisionByZero();
          v = 0;
        } else {
          v = w == "/" ? l / r : std::fmod(l, r);
        }
      } else if (w == "rand") {
        // The left operand is passed as min and the right one as max.
        v = GetRandom(r, l, draws);
      } else if (w == "min") {
        v = r < l ? r : l;
      } else {
        v = r > l ? r : l;
      }
      stack.push_back(v);
    } else if (w == ",") {
      // A comma only separates arguments, so the values on both sides stay on the stack for the
      // operator that follows.
      continue;
    } else if (float n = 0; parseFormulaNumber(w, n)) {
      stack.push_back(n);
    } else {
      stack.push_back(parseBattleNum(w, attacker, target, attackAttribute));
    }
  }
  // Only the top value counts; anything left beneath it, such as the starting 0, is ignored.
  return stack.empty() ? 0.0f : stack.back();
}

// Random draws are taken in postfix order, one for each "rand", so changing how the tokens are
// sorted could change which draw each one receives.
float EvalFormula(std::string_view formula, const BattleStats& attacker, const BattleStats& target, int attackAttribute,
                  const BattleDraws& draws) {
  return CalcRPN(Common::Util::SortToRPN(Common::Util::ParseFormula(formula)), attacker, target, attackAttribute,
                 draws);
}

}  // namespace Orvel::Battle

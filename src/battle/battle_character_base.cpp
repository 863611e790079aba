/*
 * Turns a combatant's base values, enhancements and percentage effects into the stats used in
 * battle, and keeps its ailment bits consistent. Attack and Power share the charge factor from
 * attackEnhanceEffects, while guardEnhanceEffects feed DamageRate alone. SetStatusAilment and
 * RecoveryStatusAilment hold the rules for which ailments exclude each other. The command and
 * reaction methods only forward to actionHandler when one is set.
 */
#include "battle/battle_character_base.h"

#include <algorithm>

namespace Orvel::Battle {

namespace {

int sum(const std::vector<EnhanceEffect>& effects) {
  int s = 0;
  for (const EnhanceEffect& e : effects) s += e.enhanceEffect;
  return s;
}

// True when at least one bit of flag is set, so several ailments can be tested in one call.
bool has(std::int32_t bits, std::int32_t flag) { return (bits & flag) != 0; }

}  // namespace

std::uint64_t BattleCharacterBase::nextSerial() {
  // Never reset: serials must stay unique while any combatant of the run may be remembered.
  static std::uint64_t last = 0;
  return ++last;
}

float BattleCharacterBase::HitPointParcent() const {
  const int max = MaxHitPoint();
  return max > 0 ? static_cast<float>(HitPoint) / static_cast<float>(max) : 0.0f;
}

float BattleCharacterBase::MagicPointParcent() const {
  const int max = MaxMagicPoint();
  return max > 0 ? static_cast<float>(MagicPoint) / static_cast<float>(max) : 0.0f;
}

// Effects add up as percentage points: 50 and 20 give 1.7. There is no lower limit here; a sum
// below -100 turns the factor negative, which Attack and Power raise to 0.
float BattleCharacterBase::getChargeState() const {
  return static_cast<float>(1.0 + sum(attackEnhanceEffects) / 100.0);
}

// The product is truncated: a charge of 1.5 on 10 + 20 + 5 is 52.5 and gives 52.
int BattleCharacterBase::Attack() const {
  return std::max(0,
                  static_cast<int>(getChargeState() * static_cast<float>(AttackBase + PowerBase + PowerEnhancement)));
}

int BattleCharacterBase::Power() const {
  return std::max(0, static_cast<int>(getChargeState() * static_cast<float>(PowerBase + PowerEnhancement)));
}

int BattleCharacterBase::Defense() const { return std::max(0, DefenseBase + VitalityBase + VitalityEnhancement); }
int BattleCharacterBase::Magic() const { return std::max(0, MagicBase + MagicEnhancement); }
int BattleCharacterBase::Speed() const { return std::max(0, SpeedBase + SpeedEnhancement); }
int BattleCharacterBase::Dexterity() const { return std::max(0, DexterityBase + DexterityEnhancement); }
int BattleCharacterBase::Evation() const { return std::max(0, EvationBase + EvationEnhancement); }

// Guard effects of 30 give 0.7. From 100 upwards the rate stays at 0, so guarding cannot turn
// damage negative.
float BattleCharacterBase::DamageRate() const {
  return static_cast<float>(std::max(0.0, 1.0 - sum(guardEnhanceEffects) / 100.0));
}

// An index outside the table counts as no resistance. This covers the AttackAttributeType values
// from Poison on, which lie beyond its 7 entries.
int BattleCharacterBase::ResistanceAttackAttribute(int i) const {
  if (i < 0 || i >= ATTRIBUTE_COUNT) return 0;
  return ResistanceAttackAttributeBase[i] + ResistanceAttackAttributeEnhance[i];
}

// A resistance of -50 gives 1.5, and 150 gives -0.5, the negative sign matching the Absorb range.
float BattleCharacterBase::ResistanceAttackAttributeParcent(int i) const {
  return static_cast<float>(1.0 - static_cast<float>(ResistanceAttackAttribute(i)) / 100.0);
}

// The upper bounds are inclusive: 100 is still Strong, 101 to 200 is Absorb, and Invalid starts at
// 201.
AttributeToleranceType BattleCharacterBase::AttackAttributeTolerance(int i) const {
  const int r = ResistanceAttackAttribute(i);
  if (r == 0) return AttributeToleranceType::Normal;
  if (r < 0) return AttributeToleranceType::Weak;
  if (r <= 100) return AttributeToleranceType::Strong;
  if (r <= 200) return AttributeToleranceType::Absorb;
  return AttributeToleranceType::Invalid;
}

// Returns false and leaves Status untouched when refused. One forbidden ailment refuses the whole
// request: poison with confusion on a sleeping combatant adds neither.
bool BattleCharacterBase::SetStatusAilment(std::int32_t a) {
  using S = StatusAilments;
  const std::int32_t s = Status;
  // Permission is decided on the current status and the whole of the request.
  if (has(s, S::DOWN)) return false;
  if (has(s, S::PARALYSIS)) {
    if (has(a, S::FASCINATION | S::CONFUSION | S::SLEEP)) return false;
  } else if (has(s, S::SLEEP)) {
    if (has(a, S::FASCINATION | S::CONFUSION)) return false;
  } else if (has(s, S::CONFUSION)) {
    if (has(a, S::FASCINATION)) return false;
  }
  // Applied from weaker to stronger, each step clearing what it displaces, so a request for
  // confusion and sleep together leaves sleep. Poison coexists with the others, but DOWN replaces
  // everything.
  std::int32_t n = s;
  if (has(a, S::CONFUSION)) n = (n & ~(S::CONFUSION | S::FASCINATION)) | S::CONFUSION;
  if (has(a, S::FASCINATION)) n |= S::FASCINATION;
  if (has(a, S::SLEEP)) n = (n & ~(S::SLEEP | S::CONFUSION | S::FASCINATION)) | S::SLEEP;
  if (has(a, S::PARALYSIS)) n = (n & ~(S::SLEEP | S::PARALYSIS | S::CONFUSION | S::FASCINATION)) | S::PARALYSIS;
  if (has(a, S::POISON)) n |= S::POISON;
  if (has(a, S::DOWN)) n = S::DOWN;
  // NONE clears all ailments, though not DOWN, which was refused at the top; only
  // RecoveryStatusAilment lifts that.
  if (a == S::NONE) n = S::NONE;
  Status = n;
  return true;
}

void BattleCharacterBase::RecoveryStatusAilment(std::int32_t r) {
  using S = StatusAilments;
  // The mask leaves DOWN out, because lifting it clears every other ailment too.
  Status &= ~(r & (S::POISON | S::SLEEP | S::FASCINATION | S::PARALYSIS | S::CONFUSION));
  if (has(r, S::DOWN)) Status = S::NONE;
}

std::string BattleCharacterBase::getDigest() const { return std::to_string(UniqueID); }

void BattleCharacterBase::ExecuteCommandStart() {
  if (actionHandler) actionHandler(this, true, true);
}

void BattleCharacterBase::ExecuteCommandEnd() {
  if (actionHandler) actionHandler(this, true, false);
}

void BattleCharacterBase::CommandReactionStart() {
  if (actionHandler) actionHandler(this, false, true);
}

void BattleCharacterBase::CommandReactionEnd() {
  if (actionHandler) actionHandler(this, false, false);
}

// The drawers stay in their lists after being finalized, and empty entries are skipped.
void BattleCharacterBase::finalizeEffectDrawers() {
  for (EffectDrawerList* list : {&positiveEffectDrawers, &negativeEffectDrawers, &statusEffectDrawers})
    for (auto& drawer : *list)
      if (drawer) drawer->finalize();
}

const char* enhanceEffectTypeName(EnhanceEffect::EnhanceEffectType type) {
  switch (type) {
    case EnhanceEffect::EnhanceEffectType::TurnEffect:
      return "TurnEffect";
    case EnhanceEffect::EnhanceEffectType::DurationEffect:
      return "DurationEffect";
    case EnhanceEffect::EnhanceEffectType::CommandEffect:
      return "CommandEffect";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

}  // namespace Orvel::Battle

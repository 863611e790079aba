/*
 * Applies skills and items to combatants and reports what happened. EffectSkill runs the
 * friend-side block over its targets, then the enemy-side block, and both add to one result whose
 * damage totals feed the drain at the end. Amounts are computed in 64 bits or saturated, added to
 * HP and MP without a limit, and brought into range by settle once a target is done. Along the way
 * popups and recovery messages are appended to the caller's lists, and each skill target notes
 * which stretch of them is its own. PaySkillCost takes the cost separately, and UseItem follows
 * the same pattern for a single target.
 */
#include "battle/skill_effect.h"

#include <algorithm>
#include <climits>
#include <string>

#include "battle/battle_enemy_data.h"
#include "battle/battle_event_host.h"
#include "battle/battle_field.h"
#include "battle/battle_formula.h"
#include "battle/battle_player_data.h"
#include "battle/battle_sequence_manager.h"
#include "battle/battle_viewer.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/item.h"
#include "data/party.h"
#include "data/skill.h"

namespace Orvel::Battle {

using Common::Rom::Skill;
using TextType = BattleDamageTextInfo::TextType;
using S = StatusAilments;

namespace {

// Held in 64 bits so that the clamping below works on sums that do not fit an int.
constexpr std::int64_t kAmountMax = BattleSequenceManager::DamageMax;

// Limits one amount, in either direction, before it is applied or shown.
int clampAmount(std::int64_t v) { return static_cast<int>(std::clamp(v, -kAmountMax, kAmountMax)); }

// Limits to the int range only. It serves running values such as HP plus a heal, which settle
// later cuts to the real maximum.
int saturate(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// Widened before the sign is turned, because the lowest int has no positive counterpart in int.
std::int64_t magnitude(int v) { return v < 0 ? -static_cast<std::int64_t>(v) : v; }

// An ailment is a bit in Status and can be held beside others, whereas fallen asks for DOWN and
// nothing else.
bool holds(const BattleCharacterBase& c, std::int32_t ailment) { return (c.Status & ailment) != 0; }
bool fallen(const BattleCharacterBase& c) { return c.Status == S::DOWN; }

// An element outside the seven-entry resistance table counts as none.
int elementOf(const Skill::SkillEffect& e) { return e.attribute >= 0 && e.attribute <= 6 ? e.attribute : 0; }

// Limits HP and MP to [0, the maxima] (a negative maximum counts as 0).
void settle(BattleCharacterBase& c) {
  // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
  // not allow.
  c.HitPoint = std::clamp(c.HitPoint, 0, std::max(0, c.MaxHitPoint()));
  c.MagicPoint = std::clamp(c.MagicPoint, 0, std::max(0, c.MaxMagicPoint()));
}

// Callers pass the amount without its sign; the text type tells a heal from damage.
void popup(std::vector<BattleDamageTextInfo>& textInfo, TextType type, BattleCharacterBase& c, std::int64_t shown) {
  textInfo.emplace_back(type, &c, std::to_string(shown));
}

// Asks whether the block is meant to touch HP at all, not whether the sum is nonzero. Terms that
// cancel out therefore still give a popup of 0.
bool hasHpPart(const Skill::SkillEffect& e) {
  return e.hitpoint != 0 || e.hitpointPercent != 0 || e.hitpoint_powerParcent != 0 || e.hitpoint_magicParcent != 0 ||
         !e.hitpointFormula.empty();
}

// hitpoint plus the three percentage terms, clamped.
int hpAmount(const Skill::SkillEffect& e, const BattleCharacterBase& user, const BattleCharacterBase& t) {
  // The first percentage is of the target's maximum HP, the other two of the user's attack and
  // magic. With hitpoint 10, 20 percent of 150 HP and 50 percent of an attack of 40, the sum is 10
  // + 30 + 20 = 60.
  return clampAmount(static_cast<std::int64_t>(e.hitpoint) + percentTerm(e.hitpointPercent, t.MaxHitPoint()) +
                     percentTerm(e.hitpoint_powerParcent, user.Attack()) +
                     percentTerm(e.hitpoint_magicParcent, user.Magic()));
}

// The element's resistance and the guard rate applied to a damage v (an immune target takes 0).
int resisted(int v, const BattleCharacterBase& t, int element) {
  if (t.AttackAttributeTolerance(element) == AttributeToleranceType::Invalid) return 0;
  // The factors multiply: a damage of 100 with a resistance factor of 0.5 and a damage rate of 0.5
  // comes to 25.
  return clampedAmount(static_cast<float>(v) * t.ResistanceAttackAttributeParcent(element) * t.DamageRate());
}

float formula(const Skill::SkillEffect& e, BattleCharacterBase& user, BattleCharacterBase& t, int element,
              const BattleRuleContext& ctx) {
  // Random numbers drawn inside the formula are booked on the user, while the hit and ailment
  // rolls are booked on the target.
  const BattleDraws draws{ctx.random, &user, ctx.state};
  return EvalFormula(e.hitpointFormula, battleStatsOf(&user), battleStatsOf(&t), element, draws);
}

// The six stats and the six resistances a skill's block sets, with the enhancement each one
// holds.
struct Enhancement {
  // Ties a number in the skill block to the field it changes. The accessor returns a reference, so
  // enhance can compare and overwrite through the same entry.
  const char* stat;
  int Skill::SkillEffect::*value;
  int& (*field)(BattleCharacterBase&);
};

// The six resistances use indices 1 to 6; index 0 is the one elementOf gives for no element and
// has no entry. The order here is also the order of the reported enhancements.
const Enhancement kSkillEnhancements[] = {
    {"power", &Skill::SkillEffect::power, [](BattleCharacterBase& c) -> int& { return c.PowerEnhancement; }},
    {"vitality", &Skill::SkillEffect::vitality, [](BattleCharacterBase& c) -> int& { return c.VitalityEnhancement; }},
    {"magic", &Skill::SkillEffect::magic, [](BattleCharacterBase& c) -> int& { return c.MagicEnhancement; }},
    {"speed", &Skill::SkillEffect::speed, [](BattleCharacterBase& c) -> int& { return c.SpeedEnhancement; }},
    {"dexterity", &Skill::SkillEffect::dexterity,
     [](BattleCharacterBase& c) -> int& { return c.DexterityEnhancement; }},
    {"evation", &Skill::SkillEffect::evation, [](BattleCharacterBase& c) -> int& { return c.EvationEnhancement; }},
    {"attrA", &Skill::SkillEffect::attrAdefense,
     [](BattleCharacterBase& c) -> int& { return c.ResistanceAttackAttributeEnhance[1]; }},
    {"attrB", &Skill::SkillEffect::attrBdefense,
     [](BattleCharacterBase& c) -> int& { return c.ResistanceAttackAttributeEnhance[2]; }},
    {"attrC", &Skill::SkillEffect::attrCdefense,
     [](BattleCharacterBase& c) -> int& { return c.ResistanceAttackAttributeEnhance[3]; }},
    {"attrD", &Skill::SkillEffect::attrDdefense,
     [](BattleCharacterBase& c) -> int& { return c.ResistanceAttackAttributeEnhance[4]; }},
    {"attrE", &Skill::SkillEffect::attrEdefense,
     [](BattleCharacterBase& c) -> int& { return c.ResistanceAttackAttributeEnhance[5]; }},
    {"attrF", &Skill::SkillEffect::attrFdefense,
     [](BattleCharacterBase& c) -> int& { return c.ResistanceAttackAttributeEnhance[6]; }},
};

// Buffs (sign +1) or debuffs (sign -1): a value of at least the current magnitude replaces
// the enhancement; a buff never adds to the one held.
void enhance(const Skill::SkillEffect& e, BattleCharacterBase& t, int sign, SkillTargetEffect& out) {
  // With +20 held, a buff of 30 gives +30 and a buff of 10 is ignored; a debuff of 30 gives -30
  // and one of 10 leaves +20. The comparison ignores signs, so a debuff must be at least as strong
  // as the buff it replaces.
  for (const Enhancement& en : kSkillEnhancements) {
    const int value = e.*en.value;
    int& current = en.field(t);
    if (value == 0 || magnitude(value) < magnitude(current)) continue;
    current = saturate(sign * static_cast<std::int64_t>(value));
    out.enhancements.push_back({en.stat, current});
  }
}

// The ailments a friend-side block cures, in order; the last four also take the action away.
struct Cure {
  // Pairs the block's switch with the Status bit it removes.
  bool Skill::SkillEffect::*flag;
  std::int32_t ailment;
};
const Cure kSkillCures[] = {{&Skill::SkillEffect::poison, S::POISON},
                            {&Skill::SkillEffect::sleep, S::SLEEP},
                            {&Skill::SkillEffect::paralysis, S::PARALYSIS},
                            {&Skill::SkillEffect::confusion, S::CONFUSION},
                            {&Skill::SkillEffect::fascination, S::FASCINATION}};

// Shared by skills and items. Callers check first that the ailment is held, so no recovery is
// announced for one the target did not have.
void cure(BattleCharacterBase& t, std::int32_t ailment, std::vector<RecoveryStatusInfo>& recoveries) {
  t.RecoveryStatusAilment(ailment);
  recoveries.emplace_back(&t, ailment);
  if (ailment != S::POISON) t.selectedBattleCommandType = BattleCommandType::Cancel;
}

void startCommonEvent(const Common::Guid& guid, const BattleRuleContext& ctx) {
  // The field and the event host are both optional. If both are present, the sheets are checked
  // before the event starts.
  if (ctx.field) ctx.field->checkAllSheet(guid);
  if (ctx.events) ctx.events->start(guid);
}

// Treats one target of the friend-side block, where a positive amount heals and a negative one
// harms. The order matters: HP and MP first, then cures, revival and buffs, and the limits last.
void friendTarget(BattleCharacterBase& user, const Skill& skill, const Skill::SkillEffect& f, BattleCharacterBase& t,
                  std::vector<BattleDamageTextInfo>& textInfo, std::vector<RecoveryStatusInfo>& recoveries,
                  SkillEffectResult& result, const BattleRuleContext& ctx) {
  SkillTargetEffect out;
  out.target = &t;
  // Together with the end values set at the bottom, these mark this target's part of the shared
  // lists, from begin up to but not including end.
  out.popupBegin = textInfo.size();
  out.recoveryBegin = recoveries.size();
  const int element = elementOf(f);
  // Without onlyForDown everyone is eligible. With it, a reviving block suits the fallen and any
  // other block those standing. The flag governs HP and MP alone; cures, revival and buffs have
  // their own conditions.
  out.eligible = !skill.option.onlyForDown || fallen(t) == f.down;
  bool changed = false;

  if (out.eligible && hasHpPart(f)) {
    int v = hpAmount(f, user, t);
    // Resistance and guard weaken harm only; a heal passes at full strength.
    if (v < 0) v = resisted(v, t, element);
    if (!f.hitpointFormula.empty())
      v = clampAmount(static_cast<std::int64_t>(v) + clampedAmount(formula(f, user, t, element, ctx)));
    out.hp = v;
    if (v >= 1) {
      // A fallen target that this skill does not revive keeps 0 HP: with HP above 0 and
      // DOWN it would count as standing for the finish check yet never act or be targeted.
      if (fallen(t) && !f.down) {
        out.hpWithheld = true;
      } else {
        // Not yet limited to the maximum: at 90 of 100 HP a heal of 30 shows 30, and settle then
        // cuts 120 down to 100.
        t.HitPoint = saturate(static_cast<std::int64_t>(t.HitPoint) + v);
        popup(textInfo, TextType::HitPointHeal, t, v);
        changed = true;
      }
    } else {
      // Adding v, which is 0 or negative here, lowers the HP. An amount of exactly 0 also lands
      // here, shows a damage popup of 0 and counts as a change.
      t.HitPoint = saturate(static_cast<std::int64_t>(t.HitPoint) + v);
      result.hpDamageTotal += -static_cast<std::int64_t>(v);
      popup(textInfo, TextType::HitPointDamage, t, -static_cast<std::int64_t>(v));
      changed = true;
    }
  }

  if (out.eligible && (f.magicpoint != 0 || f.magicpointPercent != 0)) {
    // Magic points know neither resistance nor formula: just the fixed amount plus a share of the
    // target's maximum.
    const int v = clampAmount(static_cast<std::int64_t>(f.magicpoint) +
                              percentTerm(f.magicpointPercent, t.MaxMagicPoint()));
    out.mp = v;
    t.MagicPoint = saturate(static_cast<std::int64_t>(t.MagicPoint) + v);
    if (v >= 1) {
      popup(textInfo, TextType::MagicPointHeal, t, v);
    } else {
      result.mpDamageTotal += -static_cast<std::int64_t>(v);
      popup(textInfo, TextType::MagicPointDamage, t, -static_cast<std::int64_t>(v));
    }
    changed = true;
  }

  // Requires both the block's switch and the ailment itself, so curing a healthy target does not
  // mark it as affected.
  for (const Cure& c : kSkillCures) {
    if (!(f.*c.flag) || !holds(t, c.ailment)) continue;
    cure(t, c.ailment, recoveries);
    out.cured.push_back(c.ailment);
    changed = true;
  }

  // Comes after the HP part, whose test for a fallen target needs the status as it was. A monster
  // is also handed to the view to fade in again.
  if (f.down && fallen(t)) {
    t.RecoveryStatusAilment(S::DOWN);
    recoveries.emplace_back(&t, S::DOWN);
    if (ctx.viewer && dynamic_cast<BattleEnemyData*>(&t)) ctx.viewer->AddFadeInCharacter(&t);
    out.revived = true;
    changed = true;
  }

  enhance(f, t, +1, out);
  if (!out.enhancements.empty()) changed = true;

  // A target revived by a block that gives no HP still has 0 here. As long as no HP damage has
  // been totalled, it rises with 1.
  if (t.HitPoint <= 0) {
    if (result.hpDamageTotal >= 1)
      t.Status = S::DOWN;
    else if (!fallen(t))
      t.HitPoint = 1;
  }
  settle(t);
  out.affected = changed;
  out.reaction = result.hpDamageTotal >= 1 ? ReactionType::Damage : ReactionType::None;
  t.CommandReactionType = out.reaction;
  out.popupEnd = textInfo.size();
  out.recoveryEnd = recoveries.size();
  result.targets.push_back(std::move(out));
}

// The ailments an enemy-side block inflicts, in roll order, with their resistance index.
struct Inflict {
  // The third value is the index into the target's ResistanceAilmentStatus, not the ailment's bit.
  bool Skill::SkillEffect::*flag;
  std::int32_t ailment;
  int resistance;
};
// Each switch that is set costs one random number, so the order fixes which roll belongs to which
// ailment. DOWN comes last, and its reset of Status also clears ailments taken earlier in the same
// pass.
const Inflict kSkillInflicts[] = {
    {&Skill::SkillEffect::poison, S::POISON, 0},           {&Skill::SkillEffect::sleep, S::SLEEP, 1},
    {&Skill::SkillEffect::paralysis, S::PARALYSIS, 2},     {&Skill::SkillEffect::confusion, S::CONFUSION, 3},
    {&Skill::SkillEffect::fascination, S::FASCINATION, 4}, {&Skill::SkillEffect::down, S::DOWN, 5}};

// Treats one target of the enemy-side block, with the sign turned round: a positive amount is
// damage, a negative one heals. One hit roll decides over the whole block; ailments, HP, MP and
// debuffs follow only on a hit.
void enemyTarget(BattleCharacterBase& user, const Skill& skill, const Skill::SkillEffect& n, BattleCharacterBase& t,
                 std::vector<BattleDamageTextInfo>& textInfo, SkillEffectResult& result, const BattleRuleContext& ctx) {
  SkillTargetEffect out;
  out.target = &t;
  out.enemySide = true;
  out.popupBegin = textInfo.size();
  const int element = elementOf(n);
  const bool drain = skill.option.drain;
  out.hitRoll = ctx.random.Next(100, RandomPurpose::skillHit, &t, ctx.state);
  // With a hitRate of 80 a roll of 79 hits and one of 80 misses.
  out.hit = out.hitRoll < n.hitRate;
  out.missed = !out.hit;

  if (out.hit) {
    for (const Inflict& in : kSkillInflicts) {
      if (!(n.*in.flag)) continue;
      SkillAilmentRoll roll;
      roll.ailment = in.ailment;
      roll.roll = ctx.random.Next(100, RandomPurpose::skillAilment, &t, ctx.state);
      roll.resistance = t.ResistanceAilmentStatus[static_cast<std::size_t>(in.resistance)];
      // With a resistance of 30 a roll of 29 is resisted and one of 30 gets through.
      roll.resisted = roll.resistance > roll.roll;
      if (roll.resisted) {
        // One resisted ailment is enough for the miss text, even when the same skill also deals
        // damage or another ailment takes hold.
        out.missed = true;
      } else if (in.ailment == S::DOWN) {
        // The knock-out check of the state machine then marks it fallen.
        t.HitPoint = 0;
        t.Status = S::NONE;
        roll.took = true;
      } else {
        // SetStatusAilment reports whether the ailment took. Any but poison then cancels the
        // target's chosen action, unless that is already Skip.
        roll.took = t.SetStatusAilment(in.ailment);
        if (roll.took && in.ailment != S::POISON && t.selectedBattleCommandType != BattleCommandType::Skip)
          t.selectedBattleCommandType = BattleCommandType::Cancel;
      }
      if (roll.took) out.affected = true;
      out.ailments.push_back(roll);
    }

    if (hasHpPart(n)) {
      int v = hpAmount(n, user, t);
      // The mirror image of the friend side: here the amounts of 0 and above are the harmful ones.
      if (v >= 0) v = resisted(v, t, element);
      // The formula's result is added after resisted and so has not met the guard yet; its damage
      // rate is multiplied in here.
      if (!n.hitpointFormula.empty())
        v = clampAmount(static_cast<std::int64_t>(v) +
                        clampedAmount(formula(n, user, t, element, ctx) * t.DamageRate()));
      if (v >= 0) {
        // A drain takes no more than is there: a damage of 50 against 12 HP becomes 12, and the
        // user later gains 12. A negative amount stays as it is.
        if (drain) v = std::min(v, std::max(0, t.HitPoint));
        t.HitPoint = saturate(static_cast<std::int64_t>(t.HitPoint) - v);
        result.hpDamageTotal += v;
        popup(textInfo, TextType::HitPointDamage, t, v);
      } else {
        // Subtracting a negative v raises the HP; settle limits the sum afterwards.
        t.HitPoint = saturate(static_cast<std::int64_t>(t.HitPoint) - v);
        popup(textInfo, TextType::HitPointHeal, t, -static_cast<std::int64_t>(v));
      }
      // Positive means damage in this record, while in a friend-side record a positive hp is a
      // heal. enemySide tells the two apart.
      out.hp = v;
      out.affected = true;
    }

    if (n.magicpoint != 0 || n.magicpointPercent != 0) {
      int v = clampAmount(static_cast<std::int64_t>(n.magicpoint) +
                          percentTerm(n.magicpointPercent, t.MaxMagicPoint()));
      // Capped like the HP, so the user cannot gain more magic points than the target had.
      if (drain) v = std::min(v, std::max(0, t.MagicPoint));
      t.MagicPoint = saturate(static_cast<std::int64_t>(t.MagicPoint) - v);
      if (v >= 0) {
        result.mpDamageTotal += v;
        popup(textInfo, TextType::MagicPointDamage, t, v);
      } else {
        popup(textInfo, TextType::MagicPointHeal, t, -static_cast<std::int64_t>(v));
      }
      out.mp = v;
      out.affected = true;
    }

    // The sign -1 turns the block's positive values into reductions.
    enhance(n, t, -1, out);
    if (!out.enhancements.empty()) out.affected = true;
  }

  settle(t);
  // At most one miss text per target, placed after its damage popups and still inside its stretch
  // of the list. Without settings or a glossary the text is empty.
  if (out.missed)
    textInfo.emplace_back(
        TextType::Miss, &t,
        ctx.gameSettings && ctx.gameSettings->glossary ? ctx.gameSettings->glossary->battle_miss : "");
  out.reaction = out.affected ? ReactionType::Damage : ReactionType::None;
  t.CommandReactionType = out.reaction;
  out.popupEnd = textInfo.size();
  result.targets.push_back(std::move(out));
}

}  // namespace

int percentTerm(int percent, int base) {
  // Truncated toward zero: 15 percent of 250 is 37.5 and gives 37, and -15 percent gives -37.
  const float v = static_cast<float>(percent) / 100.0f * static_cast<float>(base);
  // Saturated: a float outside the int range has no defined conversion.
  if (v >= 2147483648.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

// The two effected lists are emptied at the start, while popups and recoveries are appended to
// what the caller already has. A null target is skipped and leaves no record.
SkillEffectResult EffectSkill(BattleCharacterBase& effecter, const Skill& skill,
                              const std::vector<BattleCharacterBase*>& friendEffectTargets,
                              const std::vector<BattleCharacterBase*>& enemyEffectTargets,
                              std::vector<BattleDamageTextInfo>& textInfo,
                              std::vector<RecoveryStatusInfo>& recoveryStatusInfo,
                              std::vector<BattleCharacterBase*>& friendEffected,
                              std::vector<BattleCharacterBase*>& enemyEffected, const BattleRuleContext& ctx) {
  SkillEffectResult result;
  friendEffected.clear();
  enemyEffected.clear();
  if (skill.friendEffect)
    for (BattleCharacterBase* t : friendEffectTargets)
      if (t) friendTarget(effecter, skill, *skill.friendEffect, *t, textInfo, recoveryStatusInfo, result, ctx);
  if (skill.enemyEffect)
    for (BattleCharacterBase* t : enemyEffectTargets)
      if (t) enemyTarget(effecter, skill, *skill.enemyEffect, *t, textInfo, result, ctx);

  // The user's own popups form a separate stretch behind those of all targets.
  result.userPopupBegin = textInfo.size();
  // Runs after both blocks, because the totals are complete only then. The user gains the sum over
  // all targets: 12 and 30 HP of damage give one heal of 42.
  if (skill.option.drain) {
    if (result.hpDamageTotal >= 1) {
      result.drainHp = saturate(result.hpDamageTotal);
      effecter.HitPoint = saturate(static_cast<std::int64_t>(effecter.HitPoint) + result.hpDamageTotal);
      popup(textInfo, TextType::HitPointHeal, effecter, result.hpDamageTotal);
    }
    if (result.mpDamageTotal >= 1) {
      result.drainMp = saturate(result.mpDamageTotal);
      effecter.MagicPoint = saturate(static_cast<std::int64_t>(effecter.MagicPoint) + result.mpDamageTotal);
      popup(textInfo, TextType::MagicPointHeal, effecter, result.mpDamageTotal);
    }
  }
  result.userPopupEnd = textInfo.size();
  // Comes after the drain, so drained HP cannot keep the user alive.
  if (skill.option.selfDestruct) {
    effecter.HitPoint = 0;
    result.selfDestruct = true;
  }
  // Brings the drained gains under the user's maxima; the popups above keep the full amounts.
  settle(effecter);
  // Built from the finished records, so a target that was missed or left unchanged appears in
  // neither list.
  for (SkillTargetEffect& t : result.targets)
    if (t.affected) (t.enemySide ? enemyEffected : friendEffected).push_back(t.target);
  // Started last, when HP, status and the result of every target are already settled.
  if (!skill.option.commonExec.isEmpty()) {
    startCommonEvent(skill.option.commonExec, ctx);
    result.commonExec = skill.option.commonExec;
  }
  return result;
}

// Costs of 0 or less are ignored, so a negative cost gives nothing back. The item part concerns
// heroes with a party; monsters pay in HP and MP alone.
void PaySkillCost(BattleCharacterBase& effecter, const Skill& skill, Common::GameData::Party* party) {
  const Skill::Option& o = skill.option;
  if (o.consumptionHitpoint > 0)
    effecter.HitPoint = saturate(static_cast<std::int64_t>(effecter.HitPoint) - o.consumptionHitpoint);
  if (o.consumptionMagicpoint > 0)
    effecter.MagicPoint = saturate(static_cast<std::int64_t>(effecter.MagicPoint) - o.consumptionMagicpoint);
  // Party::AddItem ignores a GUID that names no item.
  if (party && dynamic_cast<BattlePlayerData*>(&effecter))
    party->AddItem(o.consumptionItem, saturate(-static_cast<std::int64_t>(o.consumptionItemAmount)));
}

namespace {

using Expendable = Common::Rom::Item::Expendable;

// The item counterpart of Enhancement, reading from an item's expendable block.
struct Increase {
  const char* stat;
  int Expendable::*value;
  int& (*field)(BattleCharacterBase&);
};
// Unlike skills, items can raise the maximum HP and MP, but they have no entries for dexterity,
// evation or the resistances.
const Increase kItemIncreases[] = {
    {"maxHp", &Expendable::maxHitpoint, [](BattleCharacterBase& c) -> int& { return c.MaxHitPointEnhance; }},
    {"maxMp", &Expendable::maxMagitpoint, [](BattleCharacterBase& c) -> int& { return c.MaxMagicPointEnhance; }},
    {"power", &Expendable::power, [](BattleCharacterBase& c) -> int& { return c.PowerEnhancement; }},
    {"vitality", &Expendable::vitality, [](BattleCharacterBase& c) -> int& { return c.VitalityEnhancement; }},
    {"magic", &Expendable::magic, [](BattleCharacterBase& c) -> int& { return c.MagicEnhancement; }},
    {"speed", &Expendable::speed, [](BattleCharacterBase& c) -> int& { return c.SpeedEnhancement; }},
};

// Same pairing as for skills, with the item's own switches.
struct ItemCure {
  bool Expendable::*flag;
  std::int32_t ailment;
};
const ItemCure kItemCures[] = {{&Expendable::recoveryPoison, S::POISON},
                               {&Expendable::recoverySleep, S::SLEEP},
                               {&Expendable::recoveryParalysis, S::PARALYSIS},
                               {&Expendable::recoveryConfusion, S::CONFUSION},
                               {&Expendable::recoveryFascination, S::FASCINATION}};

}  // namespace

// An item without an expendable block returns an empty result and changes nothing. Otherwise
// recovery, increases, cures, revival and the event follow in that order, and effect tells whether
// any of them applied.
ItemUseResult UseItem(const Common::Rom::Item& item, BattleCharacterBase& target,
                      std::vector<BattleDamageTextInfo>& textInfo, std::vector<RecoveryStatusInfo>& recoveryStatusInfo,
                      const BattleRuleContext& ctx) {
  ItemUseResult out;
  if (!item.expendable) return out;
  const Expendable& e = *item.expendable;
  // Taken before anything changes, so the cures and the revival below judge the target as it was
  // when the item was used.
  const std::int32_t status = target.Status;
  const bool wasFallen = status == S::DOWN;
  // A reviving item suits the fallen only, any other item only those who are not. This governs
  // recovery and increases; cures and the event do not ask for it.
  out.applicable = wasFallen == e.recoveryDown;

  std::int64_t h = 0, m = 0;
  if (out.applicable) {
    // Negative values are ignored, so an item cannot harm through these fields.
    if (e.hitpoint > 0) h += e.hitpoint;
    if (e.hitpointPercent > 0) h += percentTerm(e.hitpointPercent, target.MaxHitPoint());
    if (e.magicpoint > 0) m += e.magicpoint;
    if (e.magicpointPercent > 0) m += percentTerm(e.magicpointPercent, target.MaxMagicPoint());
    // Set from the item's values, not from the gain: a healing item used at full HP still counts
    // as having an effect.
    if (e.hitpoint > 0 || e.hitpointPercent > 0 || e.magicpoint > 0 || e.magicpointPercent > 0) out.effect = true;
  }
  // A percentage can truncate to 0, as 1 percent of 50 does. Then there is no popup, though effect
  // is already set.
  if (h >= 1) {
    out.hp = clampAmount(h);
    target.HitPoint = saturate(static_cast<std::int64_t>(target.HitPoint) + out.hp);
    popup(textInfo, TextType::HitPointHeal, target, out.hp);
  }
  if (m >= 1) {
    out.mp = clampAmount(m);
    target.MagicPoint = saturate(static_cast<std::int64_t>(target.MagicPoint) + out.mp);
    popup(textInfo, TextType::MagicPointHeal, target, out.mp);
  }
  // The maxima as they are before the increases below.
  settle(target);

  if (out.applicable) {
    for (const Increase& in : kItemIncreases) {
      const int value = e.*in.value;
      int& current = in.field(target);
      // Magic needs more than the enhancement held; the others accept as much.
      const bool strongEnough = in.value == &Expendable::magic ? value > magnitude(current)
                                                               : value >= magnitude(current);
      // With a power enhancement of 10 held, an item value of 10 is accepted and reported, one of
      // 9 is not. A reduction of -20 needs at least 20 to be replaced.
      if (value <= 0 || !strongEnough) continue;
      current = value;
      out.enhancements.push_back({in.stat, value});
      out.effect = true;
    }
  }

  for (const ItemCure& c : kItemCures) {
    // Tested against the status noted at the start, so an earlier cure in this loop does not
    // influence a later one.
    if (!(e.*c.flag) || (status & c.ailment) == 0) continue;
    cure(target, c.ailment, recoveryStatusInfo);
    out.cured.push_back(c.ailment);
    out.effect = true;
  }

  // A fallen target and a reviving item make the item applicable, so any recovery has already been
  // added to the HP by now.
  if (e.recoveryDown && wasFallen) {
    target.RecoveryStatusAilment(S::DOWN);
    if (ctx.viewer && dynamic_cast<BattleEnemyData*>(&target)) ctx.viewer->AddFadeInCharacter(&target);
    recoveryStatusInfo.emplace_back(&target, S::DOWN);
    out.revived = true;
    out.effect = true;
    if (h <= 0) {
      // Nothing to recover: the target rises with 1 HP.
      target.HitPoint = std::min(1, std::max(0, target.MaxHitPoint()));
      out.hp = 1;
      textInfo.emplace_back(TextType::HitPointHeal, &target, "1");
    }
  }

  // Starting an event counts as an effect in itself, even if the item did nothing else for this
  // target.
  if (!e.commonExec.isEmpty()) {
    startCommonEvent(e.commonExec, ctx);
    out.commonExec = true;
    out.effect = true;
  }
  return out;
}

}  // namespace Orvel::Battle

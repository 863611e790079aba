/*
 * Keeps one hero's numbers in step as experience, equipment and stored data change. The stat
 * fields hold the hero's own value plus the equipment bonus, and equipmentEffect remembers which
 * bonuses are in them, so the two must change together. AddExp moves the stats along the growth
 * curves and keeps their distance from them; refreshEquipmentEffect takes the old bonuses out,
 * sums and trims new ones and puts those in. consistency() then forces the stats into range and
 * derives DOWN from the HP.
 */
#include "data/game_data_hero.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/catalog.h"
#include "data/effect.h"
#include "data/float_to_int.h"
#include "data/party.h"

namespace Orvel::Common::GameData {

namespace {

constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Sums of stored numbers are taken in 64 bits and held at the int32 range.
std::int32_t clamp32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp(v, kIntMin, kIntMax)); }
// The sum is formed in 64 bits before it is narrowed, so 2147483647 plus 10 stays 2147483647.
void add(std::int32_t& field, std::int64_t amount) { field = clamp32(field + amount); }

}  // namespace

// Starts as an all-zero object, not null: refreshEquipmentEffect, save and describe dereference it
// unchecked, and the first refresh takes out nothing.
Hero::Hero() : equipmentEffect(std::make_unique<EquipmentEffect>()) {}

// Reads the level member, so the result changes as soon as level does. With start 100, growth 10
// and growthRate 1.5, level 3 takes two steps: 110, then 15 more, giving 125. Level 0 or 1 takes
// no step.
int Hero::calcStatus(int start, float growth, float growthRate) const {
  float value = static_cast<float>(start);
  float g = growth;
  // Above the top level the curve stays at its top-level value.
  int steps = std::min(level, MAX_LEVEL) - 1;
  for (int i = 0; i < steps; ++i) {
    value = value + g;
    g = g * growthRate;
  }
  // A NaN passes through std::min and becomes 0 in truncateToInt32. There is no lower bound, so
  // negative growth can give a negative result.
  value = std::min(value, 9999.0f);
  return truncateToInt32(value);
}

int Hero::calcMaxHitPoint(const Rom::Hero& r) const { return calcStatus(r.hp, r.hpGrowth, r.hpGrowthRate); }
int Hero::calcMaxMagicPoint(const Rom::Hero& r) const { return calcStatus(r.mp, r.mpGrowth, r.mpGrowthRate); }

void Hero::AddExp(int addexp, Catalog& catalog) {
  if (rom == nullptr) return;  // nothing to derive the level from
  const Rom::Hero& r = *rom;
  // The differences must be taken while level still has its old value, since the curves depend on
  // it. With a curve value of 100 and a maxHitpoint of 130, 30 is kept; a new curve value of 110
  // then gives 140.
  const std::int64_t dHp = static_cast<std::int64_t>(maxHitpoint) - calcMaxHitPoint(r);
  const std::int64_t dMp = static_cast<std::int64_t>(maxMagicpoint) - calcMaxMagicPoint(r);
  const std::int64_t dPower = static_cast<std::int64_t>(power) - calcStatus(r.power, r.powerGrowth, r.powerGrowthRate);
  const std::int64_t dVitality = static_cast<std::int64_t>(vitality) -
                                 calcStatus(r.vitality, r.vitalityGrowth, r.vitalityGrowthRate);
  const std::int64_t dMagic = static_cast<std::int64_t>(magic) - calcStatus(r.magic, r.magicGrowth, r.magicGrowthRate);
  const std::int64_t dSpeed = static_cast<std::int64_t>(speed) - calcStatus(r.speed, r.speedGrowth, r.speedGrowthRate);

  const std::int64_t cap = Party::expAt(r.levelGrowthRate, MAX_LEVEL - 1);
  std::int64_t total = static_cast<std::int64_t>(exp) + addexp;
  exp = static_cast<std::int32_t>(std::clamp<std::int64_t>(total, 0, cap));

  // Counting from 1 again lets a negative addexp lower the level too. Level 2 needs expAt index 0
  // and level 99 index 97.
  level = 1;
  while (level < MAX_LEVEL && exp >= Party::expAt(r.levelGrowthRate, level - 1)) ++level;

  // Learn every listed skill of the levels up to the current one; the walk expects the
  // list in ascending order of level.
  const auto& list = r.skillLearnLevelsList;
  // k moves on when its entry belongs to level j, otherwise j moves on. An entry below j would
  // never match and would hold back those after it. Skills are only added, so losing levels takes
  // none away.
  std::size_t k = 0;
  for (int j = 1; k < list.size() && j <= level;) {
    if (list[k].level == j) {
      auto* skill = dynamic_cast<const Rom::Skill*>(catalog.getItemFromGuid(list[k].skill));
      if (skill != nullptr && std::find(skills.begin(), skills.end(), skill) == skills.end()) skills.push_back(skill);
      ++k;
    } else {
      ++j;
    }
  }

  auto capped = [](std::int64_t v) { return clamp32(std::min<std::int64_t>(MAX_STATUS, v)); };
  maxHitpoint = capped(calcMaxHitPoint(r) + dHp);
  maxMagicpoint = capped(calcMaxMagicPoint(r) + dMp);
  power = capped(calcStatus(r.power, r.powerGrowth, r.powerGrowthRate) + dPower);
  vitality = capped(calcStatus(r.vitality, r.vitalityGrowth, r.vitalityGrowthRate) + dVitality);
  magic = capped(calcStatus(r.magic, r.magicGrowth, r.magicGrowthRate) + dMagic);
  speed = capped(calcStatus(r.speed, r.speedGrowth, r.speedGrowthRate) + dSpeed);
  consistency();
}

// Clears exp first so that amount becomes the total, but leaves level alone, because AddExp needs
// the old one for its differences. Level 5 asks for expAt index 3, the threshold where the loop
// there steps from 4 to 5.
void Hero::SetLevel(int newLevel, Catalog& catalog) {
  exp = 0;
  int amount = (rom != nullptr && newLevel >= 2) ? Party::expAt(rom->levelGrowthRate, newLevel - 2) : 0;
  AddExp(amount, catalog);
  hitpoint = maxHitpoint;
  magicpoint = maxMagicpoint;
}

std::unique_ptr<Hero::EquipmentEffect> Hero::calcEquipmentEffect(
    const std::array<const Rom::Item*, EQUIPMENT_SLOTS>& equipments) {
  auto e = std::make_unique<EquipmentEffect>();
  bool weaponSeen = false;
  for (const Rom::Item* item : equipments) {
    if (item == nullptr) continue;
    if (const auto& q = item->equipable) {
      add(e->defense, q->defense);
      add(e->weight, q->weight);
      add(e->maxHitpoint, q->hitpoint);
      add(e->maxMagicpoint, q->magicpoint);
      add(e->power, q->power);
      add(e->vitality, q->vitality);
      add(e->magic, q->magic);
      add(e->speed, q->speed);
      add(e->evation, q->evasion);
      add(e->dexterity, q->dexterity);
      // The position in these arrays is the index in elementDefense and ailmentDefense, so both
      // must keep six entries in this order.
      const std::int32_t elements[] = {q->attrADefense, q->attrBDefense, q->attrCDefense,
                                       q->attrDDefense, q->attrEDefense, q->attrFDefense};
      const std::int32_t ailments[] = {q->poisonResistant,    q->sleepResistant,       q->paralysisResistant,
                                       q->confusionResistant, q->fascinationResistant, q->deathResistant};
      for (int i = 0; i < MAX_ELEMENTS; ++i) add(e->elementDefense[static_cast<std::size_t>(i)], elements[i]);
      for (int i = 0; i < MAX_STATUS_AILMENTS; ++i) add(e->ailmentDefense[static_cast<std::size_t>(i)], ailments[i]);
      add(e->reduceMagicCostPercent, q->magicCostPercent);
      add(e->critical, q->critical);
    }
    if (const auto& w = item->weapon) {
      // Attack adds up over several weapons, but the element, its strength and the effect come
      // from the last one in slot order.
      add(e->attack, w->attack);
      e->attackElement = w->attribute;
      e->elementAttack = w->attrAttack;
      e->attackEffect = w->effect;
      weaponSeen = true;
    }
  }
  if (!weaponSeen) {
    // Bare hands: the first effect animation of the game and a fixed dexterity bonus.
    if (Catalog* catalog = Catalog::sInstance) {
      auto effects = catalog->getFilteredItemList<Rom::Effect>(true);
      if (!effects.empty()) e->attackEffect = effects.front()->guId;
    }
    add(e->dexterity, 95);
  }
  return e;
}

// Trims the bonuses, not the hero's stats, so that stat plus bonus lands in range.
// refreshEquipmentEffect calls it between taking the old bonuses out and adding the new ones.
void Hero::equipmentConsistency() {
  EquipmentEffect& e = *equipmentEffect;
  using I = std::int64_t;
  const I top = MAX_STATUS;
  if (I(maxHitpoint) + e.maxHitpoint > top) e.maxHitpoint = clamp32(top - maxHitpoint);
  if (I(maxMagicpoint) + e.maxMagicpoint > top) e.maxMagicpoint = clamp32(top - maxMagicpoint);
  // Attack shares the limit with power. With power 9900, bonus 80 and attack 50 the sum is 10030,
  // so the bonus becomes 99 and attack 0, for a total of 9999.
  if (I(power) + e.power + e.attack > top) {
    e.power = clamp32(top - power);
    e.attack = 0;
  }
  if (I(vitality) + e.vitality + e.defense > top) {
    e.vitality = clamp32(top - vitality);
    e.defense = 0;
  }
  if (I(speed) + e.speed > top) e.speed = clamp32(top - speed);
  if (I(magic) + e.magic > top) e.magic = clamp32(top - magic);
  // HP keeps at least 1: a maxHitpoint of 50 with a bonus of -80 gets -49 instead.
  if (I(maxHitpoint) + e.maxHitpoint <= 0) e.maxHitpoint = clamp32(1 - I(maxHitpoint));
  if (I(maxMagicpoint) + e.maxMagicpoint < 0) e.maxMagicpoint = clamp32(-I(maxMagicpoint));
  if (I(power) + e.power + e.attack < 0) {
    e.power = clamp32(-I(power));
    e.attack = 0;
  }
  if (I(vitality) + e.vitality + e.defense < 0) {
    e.vitality = clamp32(-I(vitality));
    e.defense = 0;
  }
  if (I(speed) + e.speed < 0) e.speed = clamp32(-I(speed));
  if (I(magic) + e.magic < 0) e.magic = clamp32(-I(magic));
  e.elementAttack = std::max(e.elementAttack, 0);
  e.critical = std::max(e.critical, 0);
  e.dexterity = std::max(e.dexterity, 0);
  e.evation = std::max(e.evation, 0);
}

// A maxHitpoint of 130 that includes an old bonus of 30 drops to 100 and, with a new bonus of 50,
// ends at 150.
void Hero::refreshEquipmentEffect(bool applyConsistency) {
  const EquipmentEffect& old = *equipmentEffect;
  add(maxHitpoint, -static_cast<std::int64_t>(old.maxHitpoint));
  add(maxMagicpoint, -static_cast<std::int64_t>(old.maxMagicpoint));
  add(power, -static_cast<std::int64_t>(old.power));
  add(vitality, -static_cast<std::int64_t>(old.vitality));
  add(magic, -static_cast<std::int64_t>(old.magic));
  add(speed, -static_cast<std::int64_t>(old.speed));
  // This assignment frees the object that old refers to, so old must not be read from here on.
  equipmentEffect = calcEquipmentEffect(equipments);
  equipmentConsistency();
  const EquipmentEffect& e = *equipmentEffect;
  add(maxHitpoint, e.maxHitpoint);
  add(maxMagicpoint, e.maxMagicpoint);
  add(power, e.power);
  add(vitality, e.vitality);
  add(magic, e.magic);
  add(speed, e.speed);
  if (applyConsistency) consistency();
}

void Hero::consistency() {
  if (magicpoint < 0) magicpoint = 0;
  // The maxima are repaired before the current values are cut to them below.
  if (maxHitpoint <= 0) maxHitpoint = 1;
  if (maxMagicpoint < 0) maxMagicpoint = 0;
  for (std::int32_t* v : {&power, &magic, &vitality, &speed})
    if (*v < 0) *v = 0;
  hitpoint = std::min(hitpoint, MAX_STATUS);
  magicpoint = std::min(magicpoint, MAX_STATUS);
  hitpoint = std::min(hitpoint, maxHitpoint);
  magicpoint = std::min(magicpoint, maxMagicpoint);
  for (std::int32_t* v : {&power, &magic, &vitality, &speed}) *v = std::min(*v, MAX_STATUS);
  // At 0 HP DOWN replaces all other ailments; otherwise only its bit is cleared, so 33 (DOWN and
  // POISON) becomes 1.
  if (hitpoint <= 0) {
    statusAilments = DOWN;
    hitpoint = 0;
  } else {
    statusAilments &= ~DOWN;
  }
}

// Speed comes before magic here but after it in Hero::save. Each order is part of the stored form
// and must match its own load.
void Hero::EquipmentEffect::save(BinaryWriter& w) const {
  for (std::int32_t v : {maxHitpoint, maxMagicpoint, hitpoint, magicpoint, power, vitality, speed, magic})
    w.WriteInt32(v);
}

void Hero::EquipmentEffect::load(Catalog&, BinaryReader& r) {
  for (std::int32_t* v : {&maxHitpoint, &maxMagicpoint, &hitpoint, &magicpoint, &power, &vitality, &speed, &magic})
    *v = r.ReadInt32();
}

void Hero::save(BinaryWriter& w) const {
  w.WriteGuid(rom != nullptr ? rom->guId : Guid());
  for (std::int32_t v :
       {level, maxHitpoint, maxMagicpoint, hitpoint, magicpoint, power, vitality, magic, speed, exp, statusAilments})
    w.WriteInt32(v);
  for (const Rom::Item* item : equipments) w.WriteGuid(item != nullptr ? item->guId : Guid());
  w.WriteInt32(static_cast<std::int32_t>(skills.size()));
  for (const Rom::Skill* s : skills) w.WriteGuid(s->guId);
  equipmentEffect->save(w);
}

void Hero::load(Catalog& catalog, BinaryReader& r) {
  rom = dynamic_cast<const Rom::Hero*>(catalog.getItemFromGuid(Util::readGuid(r)));
  for (std::int32_t* v : {&level, &maxHitpoint, &maxMagicpoint, &hitpoint, &magicpoint, &power, &vitality, &magic,
                          &speed, &exp, &statusAilments})
    *v = r.ReadInt32();
  for (auto& slot : equipments) slot = dynamic_cast<const Rom::Item*>(catalog.getItemFromGuid(Util::readGuid(r)));
  // Attack, defense and other parts of the effect are not stored, so they are rebuilt from the
  // items.
  equipmentEffect = calcEquipmentEffect(equipments);
  equipmentConsistency();
  std::int32_t n = r.ReadInt32();
  // A negative count runs no pass. A GUID is read even when it names no known skill, which keeps
  // the reader in step with the data.
  for (std::int32_t i = 0; i < n; ++i) {
    requireData(r);
    if (auto* s = dynamic_cast<const Rom::Skill*>(catalog.getItemFromGuid(Util::readGuid(r)))) skills.push_back(s);
  }
  // The stored bonuses replace the recalculated ones: they are what the loaded stats contain, and
  // the next refreshEquipmentEffect must subtract exactly these, even if the item records have
  // changed.
  equipmentEffect->load(catalog, r);
}

void Hero::describe(FieldSink& s) const {
  s.guid("rom", rom != nullptr ? rom->guId : Guid());
  s.integer("level", level);
  s.integer("maxHitpoint", maxHitpoint);
  s.integer("maxMagicpoint", maxMagicpoint);
  s.integer("hitpoint", hitpoint);
  s.integer("magicpoint", magicpoint);
  s.integer("power", power);
  s.integer("vitality", vitality);
  s.integer("magic", magic);
  s.integer("speed", speed);
  s.integer("exp", exp);
  s.integer("statusAilments", statusAilments);
  s.beginList("equipments");
  for (const Rom::Item* item : equipments) s.guid("", item != nullptr ? item->guId : Guid());
  s.endList();
  s.beginList("skills");
  for (const Rom::Skill* skill : skills) s.guid("", skill->guId);
  s.endList();
  const EquipmentEffect& e = *equipmentEffect;
  s.beginObject("equipmentEffect");
  s.integer("maxHitpoint", e.maxHitpoint);
  s.integer("maxMagicpoint", e.maxMagicpoint);
  s.integer("hitpoint", e.hitpoint);
  s.integer("magicpoint", e.magicpoint);
  s.integer("power", e.power);
  s.integer("vitality", e.vitality);
  s.integer("speed", e.speed);
  s.integer("magic", e.magic);
  s.endObject();
}

}  // namespace Orvel::Common::GameData

// The demo game's rules: heroes, battle commands, items, skills, monsters and effects.
#include "content_rules.h"

#include "battle_art.h"
#include "content_resources.h"
#include "data/battle_command.h"
#include "data/effect.h"
#include "data/item.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/skill.h"

namespace demo_game {

using namespace Orvel::Common;
using Rom::ItemType;
using Rom::TargetType;

namespace {

// Creates a rule record, gives it the guid of its key and hands back a reference for the caller to
// fill in. The record is owned by the file's list but lives on the heap, so the reference outlasts
// both later additions and the move of the whole file in addRules.
template <class T>
T& add(RecordFile& file, const std::string& key, const std::string& name, const std::string& description = {}) {
  auto record = std::make_unique<T>();
  record->guId = stableGuid(key);
  record->name = name;
  // Record types without a description field skip this at compile time, so one template serves
  // them all. A description passed for such a type is dropped without a word.
  if constexpr (requires { record->description; }) record->description = description;
  T& ref = *record;
  file.records.push_back(std::move(record));
  return ref;
}

// Points at one cell of the shared icon sheet. The coordinates are stored as bytes, so they must
// lie within 0 to 255; 256 would wrap to 0.
Rom::Icon::Ref icon(int x, int y) {
  Rom::Icon::Ref r;
  r.guId = stableGuid(res::kIcons);
  r.x = static_cast<std::uint8_t>(x);
  r.y = static_cast<std::uint8_t>(y);
  return r;
}

// ---------------------------------------------------------------- effects

struct EffectDef {
  const char* id;
  const char* name;
  // The sheet and the sound are ids of resources, not of effects, and need not match the effect's
  // own id: "flame" uses the sheet and sound "fire", and "claw" uses the sound "hit".
  const char* sheet;
  const char* sound;
  Rom::Effect::OrigPos origin;
  bool flash;
};

// Builds a timeline of six keys at timings 0, 4, 8, 12, 16 and 20, and leaves what lies between
// them to interpolation.
void addEffect(RecordFile& file, const EffectDef& def) {
  auto& e = add<Rom::Effect>(file, rules::effect(def.id), def.name);
  e.graphic = stableGuid(res::effectSource(def.sheet));
  e.nodeNum = 1;
  e.origPos = def.origin;
  // One node steps through the sheet's five cells, grows a little and fades out at the end.
  for (int f = 0; f <= 5; ++f) {
    // The result is used without a check, so the code depends on the true argument to supply a
    // frame that is not there yet; the same goes for the node.
    Rom::Effect::Frame* frame = e.getFrameByTiming(f * 4, true);
    Rom::Effect::NodeDef* node = frame->getNode(0, true);
    // There are six keys but five cells, so the last key repeats cell 4. That gives the final
    // picture a stretch of time in which to fade.
    node->cell = Rom::Effect::CellDef{static_cast<std::uint8_t>(f < 5 ? f : 4), 0};
    Rom::Effect::ColorDef color;
    // Full opacity up to the fifth key and 0 at the sixth. With interpolation on, the fade
    // therefore happens between timings 16 and 20 instead of as a sudden cut.
    color.a = f < 5 ? 255 : 0;
    color.interpolate = true;
    node->color = color;
    Rom::Effect::PosScaleDef pos;
    // The scale rises from 150 at the first key to 200 at the last, in steps of 10.
    pos.scaleX = pos.scaleY = 150 + f * 10;
    pos.interpolate = Rom::Effect::InterpolateType::LINEAR;
    node->posScale = pos;
    // Only the first key carries the sound, so that it starts once with the picture and not again
    // at each cell.
    if (f == 0) frame->se = stableGuid(res::se(def.sound));
    // The flash lights the screen at once and fades out by the third key.
    if (def.flash && (f == 0 || f == 2)) {
      Rom::Effect::FlashDef flash;
      // The strength is 160 at timing 0 and 0 at timing 8. The second key is needed to give the
      // fade an end; the keys in between leave the flash alone.
      flash.color = {255, 255, 220, static_cast<std::uint8_t>(f == 0 ? 160 : 0), true};
      frame->screenFlash = flash;
    }
  }
  // Taken after the loop, because the loop is what fills the timeline.
  e.numTiming = static_cast<std::int32_t>(e.timeline.size());
}

// A status icon: its sheet's cells shown in turn, 8 frames each, then the loop's end; no sound.
void addStatusIcon(RecordFile& file, const std::string& id) {
  // The record's name is the bare id, without the "status/" of the key, because the battle looks
  // these effects up by name.
  auto& e = add<Rom::Effect>(file, rules::effect("status/" + id), id);
  e.graphic = stableGuid(res::effectSource("status/" + id));
  e.nodeNum = 1;
  e.origPos = Rom::Effect::OrigPos::ORIG_CENTER;
  // The bound is inclusive on purpose. With a sheet of four cells, say, the keys fall at 0, 8, 16,
  // 24 and 32 and show cells 0, 1, 2, 3 and 0. Without that closing key the timeline would end
  // where the last cell begins, and that cell would not get its 8 frames.
  for (int f = 0; f <= kStatusIconCells; ++f) {
    Rom::Effect::NodeDef* node = e.getFrameByTiming(f * 8, true)->getNode(0, true);
    node->cell = Rom::Effect::CellDef{static_cast<std::uint8_t>(f % kStatusIconCells), 0};
    node->color = Rom::Effect::ColorDef{};
    Rom::Effect::PosScaleDef pos;
    pos.scaleX = pos.scaleY = 100;
    node->posScale = pos;
  }
  e.numTiming = static_cast<std::int32_t>(e.timeline.size());
}

// ---------------------------------------------------------------- skills

Rom::Skill::SkillEffect& friendBlock(Rom::Skill& s) {
  s.friendEffect = std::make_unique<Rom::Skill::SkillEffect>();
  return *s.friendEffect;
}

// The counterpart for the other side, with the same rule of one call per skill. A skill that needs
// neither or only one block leaves the other pointer empty.
Rom::Skill::SkillEffect& enemyBlock(Rom::Skill& s) {
  s.enemyEffect = std::make_unique<Rom::Skill::SkillEffect>();
  return *s.enemyEffect;
}

// Sets what the skills have in common: cost, target, icon and where they may be used. Battle use
// is on for all of them, and field use is up to the caller. It creates no effect block, so the
// caller has to add the one that suits the target.
Rom::Skill& skill(RecordFile& file, const char* id, const char* name, const char* description, int iconX, int iconY,
                  TargetType target, int mp, bool field, const char* motion = "skill") {
  auto& s = add<Rom::Skill>(file, rules::skill(id), name, description);
  s.icon = icon(iconX, iconY);
  s.option.target = target;
  s.option.consumptionMagicpoint = mp;
  s.option.availableInBattle = true;
  s.option.availableInField = field;
  s.option.motion = motion;
  return s;
}

void addSkills(RecordFile& file) {
  {
    // Each skill sits in its own braces so that the short names can be used again, and so that a
    // line cannot change the previous skill by mistake.
    auto& s = skill(file, "power_strike", "Power Strike", "A heavy blow with the whole weight behind it.", 5, 3,
                    TargetType::ENEMY_ONE, 3, false, "attack");
    auto& e = enemyBlock(s);
    e.effect = stableGuid(rules::effect("slash"));
    // A blow scales with power, whereas the spells below use the magic percentage. The "attack"
    // motion fits that, in place of the default "skill".
    e.hitpoint_powerParcent = 160;
    e.hitRate = 90;
  }
  {
    auto& s = skill(file, "flame", "Flame", "Engulfs one foe in fire.", 0, 3, TargetType::ENEMY_ONE, 4, false);
    auto& e = enemyBlock(s);
    e.effect = stableGuid(rules::effect("flame"));
    e.hitpoint = 12;
    e.hitpoint_magicParcent = 120;
    e.attribute = 1;  // fire
  }
  {
    auto& s = skill(file, "frost_wave", "Frost Wave", "A wave of ice that chills every foe.", 1, 3,
                    TargetType::ENEMY_ALL, 8, false);
    auto& e = enemyBlock(s);
    e.effect = stableGuid(rules::effect("frost"));
    e.hitpoint = 8;
    e.hitpoint_magicParcent = 80;
    e.attribute = 2;  // ice
    e.speed = -2;
  }
  {
    auto& s = skill(file, "thunderbolt", "Thunderbolt", "Calls lightning down on one foe. Hard to dodge.", 2, 3,
                    TargetType::ENEMY_ONE, 10, false);
    auto& e = enemyBlock(s);
    e.effect = stableGuid(rules::effect("thunder"));
    // The formula carries the whole damage, so no flat hitpoint or percentage is set beside it.
    // With a.mgc at 20 and b.def at 16 it gives 40, plus a roll from 5 to 15, minus 8: between 37
    // and 47.
    e.hitpointFormula = "a.mgc*2+rand(5,15)-b.def/2";
    e.attribute = 3;  // thunder
    e.paralysis = true;
    e.hitRate = 100;
  }
  {
    auto& s = skill(file, "mend", "Mend", "Restores the health of one ally.", 3, 3, TargetType::PARTY_ONE, 3, true);
    auto& e = friendBlock(s);
    e.effect = stableGuid(rules::effect("heal"));
    e.hitpoint = 25;
    e.hitpoint_magicParcent = 100;
  }
  {
    auto& s = skill(file, "mend_all", "Mend All", "Restores the health of the whole party.", 3, 3,
                    TargetType::PARTY_ALL, 9, true);
    auto& e = friendBlock(s);
    e.effect = stableGuid(rules::effect("heal"));
    e.hitpoint = 20;
    e.hitpoint_magicParcent = 60;
  }
  {
    auto& s = skill(file, "purify", "Purify", "Cures poison, sleep, paralysis, confusion and charm.", 3, 3,
                    TargetType::PARTY_ONE, 2, true);
    auto& e = friendBlock(s);
    e.effect = stableGuid(rules::effect("heal"));
    // In a friend block these flags name the states to cure. The same fields in an enemy block, as
    // in Poison Sting or Thunderbolt, name states to inflict, so putting the flags in the wrong
    // block would turn the skill around.
    e.poison = e.sleep = e.paralysis = e.confusion = e.fascination = true;
  }
  {
    auto& s = skill(file, "rekindle", "Rekindle", "Brings a fallen ally back with half of their health.", 0, 0,
                    TargetType::PARTY_ONE, 12, true);
    // Limits the skill to fallen allies. It works together with down, which lifts the fallen
    // state, and with the percentage, which decides how much health the ally returns with.
    s.option.onlyForDown = true;
    auto& e = friendBlock(s);
    e.effect = stableGuid(rules::effect("heal"));
    e.down = true;
    e.hitpointPercent = 50;
  }
  {
    auto& s = skill(file, "war_cry", "War Cry", "Rouses the party: attack up for a while.", 4, 0, TargetType::PARTY_ALL,
                    4, false);
    auto& e = friendBlock(s);
    e.power = 5;
  }
  {
    auto& s = skill(file, "shield_wall", "Shield Wall", "Braces the party against blows and flame.", 3, 0,
                    TargetType::PARTY_ALL, 5, false);
    auto& e = friendBlock(s);
    e.vitality = 5;
    // The A in the name is attribute 1, fire, the same one that addMonsters fills from
    // fireDefense.
    e.attrAdefense = 20;
  }
  // Both effect blocks: the user gains what the foe loses.
  {
    auto& s = skill(file, "life_drain", "Life Drain", "Steals health from one foe and gives it to the caster.", 4, 3,
                    TargetType::SELF_ENEMY_ONE, 6, false);
    s.option.drain = true;
    // The two blocks carry the same 10 points and 50 percent, so what is taken and what is given
    // rest on equal figures. Change them together.
    auto& f = friendBlock(s);
    f.effect = stableGuid(rules::effect("heal"));
    f.hitpoint = 10;
    f.hitpoint_magicParcent = 50;
    auto& e = enemyBlock(s);
    e.effect = stableGuid(rules::effect("claw"));
    e.hitpoint = 10;
    e.hitpoint_magicParcent = 50;
  }
  {
    auto& s = skill(file, "rally", "Rally", "Heals the party and frightens one foe into slowing down.", 3, 0,
                    TargetType::PARTY_ALL_ENEMY_ONE, 10, false);
    auto& f = friendBlock(s);
    f.effect = stableGuid(rules::effect("heal"));
    f.hitpoint = 15;
    auto& e = enemyBlock(s);
    e.speed = -4;
    // The hit rate sits in the enemy block and so concerns the slowing of the foe, not the healing
    // of the party.
    e.hitRate = 80;
  }
  // Monster skills.
  {
    // Targets are seen from the user's side, so ENEMY_ONE on a monster's skill means one hero and
    // ENEMY_ALL the whole party. The cost is 0, so a bat can go on using it however few magic
    // points it has left.
    auto& s = skill(file, "poison_sting", "Poison Sting", "A venomous bite.", 7, 3, TargetType::ENEMY_ONE, 0, false);
    auto& e = enemyBlock(s);
    e.effect = stableGuid(rules::effect("claw"));
    e.hitpoint = 6;
    e.poison = true;
    e.hitRate = 85;
  }
  {
    // At 3 magic points a use, the Spore Cap's 12 are enough for four clouds.
    auto& s = skill(file, "spore_cloud", "Spore Cloud", "Drowsy spores drift over everyone.", 6, 3,
                    TargetType::ENEMY_ALL, 3, false);
    auto& e = enemyBlock(s);
    e.sleep = true;
    e.hitRate = 60;
  }
  {
    auto& s = skill(file, "fire_breath", "Fire Breath", "Scorching breath that sweeps the whole party.", 0, 3,
                    TargetType::ENEMY_ALL, 8, false);
    auto& e = enemyBlock(s);
    e.effect = stableGuid(rules::effect("flame"));
    e.hitpoint = 18;
    e.hitpoint_magicParcent = 60;
    // Fire again, the same number as for Flame. At a cost of 8, the wyvern's 80 magic points allow
    // ten breaths.
    e.attribute = 1;
  }
}

// ---------------------------------------------------------------- battle commands

void addCommands(RecordFile& file) {
  using Type = Rom::BattleCommand::CommandType;
  const std::tuple<const char*, const char*, const char*, Type, int, int> defs[] = {
      {"attack", "Attack", "Strike with the weapon in hand.", Type::ATTACK, 2, 0},
      {"skills", "Skills", "Use a learned skill.", Type::SKILLMENU, 5, 0},
      {"items", "Items", "Use an item from the bag.", Type::ITEMMENU, 7, 0},
      {"guard", "Guard", "Take less damage until the next turn.", Type::GUARD, 3, 0},
      {"charge", "Charge", "Gather strength for a stronger next attack.", Type::CHARGE, 4, 0},
      {"power_strike", "Power Strike", "A heavy blow with the whole weight behind it.", Type::SKILL, 5, 3},
  };
  // The command's id doubles as the skill's id for the SKILL type, so "power_strike" must exist in
  // addSkills too. The keys do not clash, since one starts with command/ and the other with
  // skill/. The text and icon are written out in both places and have to be kept alike by hand.
  for (const auto& [id, name, description, type, ix, iy] : defs) {
    auto& c = add<Rom::BattleCommand>(file, rules::command(id), name, description);
    c.type = type;
    c.icon = icon(ix, iy);
    // Only a command that stands for one skill needs the reference; the others keep an unset guid.
    if (type == Type::SKILL) c.refGuid = stableGuid(rules::skill(id));
  }
}

// ---------------------------------------------------------------- heroes

struct Curve {
  int start;
  float growth;
  float rate;
};

// One row of the hero table. The rows are filled by position, so a new field has to be added at
// the same place in each row. An empty string in an equipment slot means that nothing is worn
// there.
struct HeroDef {
  const char* id;
  const char* name;
  const char* description;
  Curve hp, mp, power, vitality, magic, speed;
  int expRow;
  std::vector<std::pair<const char*, int>> skills;
  std::vector<const char*> commands;
  const char* weapon;
  const char* shield;
  const char* head;
  const char* body;
  const char* accessory;
  std::vector<const char*> forbidden;  // items this hero may not use or wear
};

void addHeroes(RecordFile& file) {
  // What a hero starts out wearing must not appear in the same hero's forbidden list; the four
  // rows keep to this.
  const std::vector<HeroDef> heroes = {
      {"aria",
       "Aria",
       "A swordswoman from the river town, quick and fearless.",
       {42, 7, 1.02f},
       {8, 2, 1.01f},
       {12, 2.4f, 1.02f},
       {9, 1.8f, 1.01f},
       {5, 1.0f, 1.01f},
       {11, 2.0f, 1.02f},
       2,
       {{"power_strike", 1}, {"war_cry", 6}},
       {"attack", "power_strike", "skills", "items", "guard"},
       "bronze_sword",
       "",
       "leather_cap",
       "travelers_coat",
       "",
       {"oak_staff"}},
      {"bram",
       "Bram",
       "A veteran knight who lost his lantern and his lord on the same night.",
       {55, 9, 1.02f},
       {4, 1, 1.01f},
       {11, 2.0f, 1.01f},
       {14, 2.6f, 1.02f},
       {3, 0.6f, 1.0f},
       {7, 1.2f, 1.01f},
       3,
       {{"shield_wall", 3}, {"rally", 10}},
       {"attack", "skills", "items", "guard", "charge"},
       "knights_spear",
       "wooden_shield",
       "iron_helm",
       "chain_mail",
       "",
       {"oak_staff", "wizard_hat", "silk_robe"}},
      {"cael",
       "Cael",
       "A young scholar of fire and frost who reads while he walks.",
       {30, 5, 1.01f},
       {24, 4, 1.02f},
       {5, 0.8f, 1.0f},
       {6, 1.0f, 1.01f},
       {15, 2.8f, 1.02f},
       {9, 1.6f, 1.01f},
       1,
       {{"flame", 1}, {"frost_wave", 4}, {"thunderbolt", 9}, {"life_drain", 12}},
       {"attack", "skills", "items", "guard"},
       "oak_staff",
       "",
       "wizard_hat",
       "silk_robe",
       "amber_ring",
       {"iron_sword", "knights_spear", "flame_blade", "iron_shield", "iron_helm", "chain_mail"}},
      {"dessa",
       "Dessa",
       "A lantern keeper of the valley shrine, calm and stubborn.",
       {34, 6, 1.01f},
       {20, 3.5f, 1.02f},
       {6, 1.0f, 1.0f},
       {8, 1.4f, 1.01f},
       {12, 2.4f, 1.02f},
       {10, 1.8f, 1.01f},
       2,
       {{"mend", 1}, {"purify", 3}, {"mend_all", 7}, {"rekindle", 11}},
       {"attack", "skills", "items", "guard"},
       "oak_staff",
       "",
       "leather_cap",
       "silk_robe",
       "lucky_charm",
       {"iron_sword", "knights_spear", "flame_blade", "iron_shield", "iron_helm", "chain_mail"}},
  };
  // An empty id gives an unset guid. Hashing it instead would turn "item/" into a guid that looks
  // valid but belongs to no record. The test reads the first character, so the pointer itself must
  // not be null.
  auto item = [](const char* id) { return *id ? stableGuid(rules::item(id)) : Guid(); };
  for (const HeroDef& def : heroes) {
    auto& h = add<Rom::Hero>(file, rules::hero(def.id), def.name, def.description);
    h.graphic = stableGuid(res::character(def.id));
    h.face = stableGuid(res::face(def.id));
    h.level = 1;
    // The starting value is the stat at level 1, which is why the level is set to 1 above. The
    // commas merely join three assignments for each stat.
    h.hp = def.hp.start, h.hpGrowth = def.hp.growth, h.hpGrowthRate = def.hp.rate;
    h.mp = def.mp.start, h.mpGrowth = def.mp.growth, h.mpGrowthRate = def.mp.rate;
    h.power = def.power.start, h.powerGrowth = def.power.growth, h.powerGrowthRate = def.power.rate;
    h.vitality = def.vitality.start, h.vitalityGrowth = def.vitality.growth, h.vitalityGrowthRate = def.vitality.rate;
    h.magic = def.magic.start, h.magicGrowth = def.magic.growth, h.magicGrowthRate = def.magic.rate;
    h.speed = def.speed.start, h.speedGrowth = def.speed.growth, h.speedGrowthRate = def.speed.rate;
    h.levelGrowthRate = def.expRow;
    h.poisonDamegePercent = 10;
    // The level is the one at which the skill is learned; an entry with 1, such as Aria's Power
    // Strike, belongs to the hero from the start.
    for (const auto& [skillId, level] : def.skills)
      h.skillLearnLevelsList.push_back({stableGuid(rules::skill(skillId)), level});
    // Only refusals are written down. An item that a hero may use has no entry, so a newly added
    // item is open to all four until it is listed as forbidden.
    for (const char* forbidden : def.forbidden) h.availableItemsList.set(item(forbidden), false);
    // The list keeps the order of the table, so rearranging a row rearranges the hero's commands.
    for (const char* command : def.commands) h.battleCommandList.push_back(stableGuid(rules::command(command)));
    h.equipments.weapon = item(def.weapon);
    h.equipments.shield = item(def.shield);
    h.equipments.head = item(def.head);
    h.equipments.body = item(def.body);
    // Only the first accessory slot is filled; the remaining ones stay as the record creates them.
    h.equipments.accessory[0] = item(def.accessory);
    h.moveForward = true;
  }
}

// ---------------------------------------------------------------- items

Rom::Item& item(RecordFile& file, const char* id, const char* name, const char* description, int price, int ix, int iy,
                ItemType type) {
  auto& it = add<Rom::Item>(file, rules::item(id), name, description);
  it.price = price;
  it.icon = icon(ix, iy);
  it.type = type;
  // The comparison relies on the order of the enumeration: gear has to come from WEAPON onwards
  // and everything else before it. Gear stacks to 9, other items to 99.
  it.maxNum = type >= ItemType::WEAPON ? 9 : 99;
  if (type == ItemType::EXPENDABLE) it.expendable = std::make_unique<Rom::Item::Expendable>();
  if (type == ItemType::EXPENDABLE_WITH_SKILL)
    it.expendableWithSkill = std::make_unique<Rom::Item::ExpendableWithSkill>();
  // A weapon gets two blocks, this one for what any gear has and the next for the attack. Armour
  // and accessories get only this one.
  if (type >= ItemType::WEAPON) it.equipable = std::make_unique<Rom::Item::Equipable>();
  if (type == ItemType::WEAPON) it.weapon = std::make_unique<Rom::Item::Weapon>();
  return it;
}

void addItems(RecordFile& file) {
  // Things to keep or sell.
  item(file, "wolf_pelt", "Wolf Pelt", "A thick grey pelt. Traders pay well for it.", 30, 7, 2, ItemType::NO_EFFECT);
  // The function returns the item, so its usual limit of 99 can be lowered to 1 at the end of the
  // statement.
  item(file, "lantern_key", "Lantern Key", "An old brass key to the shrine's lantern room.", 0, 6, 2,
       ItemType::NO_EFFECT)
      .maxNum = 1;

  // Consumables.
  auto consumable = [&](const char* id, const char* name, const char* description, int price, int ix, int iy) -> auto& {
    // Returns the inner block and not the item, since that is what the entries below fill in. Use
    // in field and battle are both on by default, and an entry that wants otherwise switches one
    // off afterwards.
    auto& it = item(file, id, name, description, price, ix, iy, ItemType::EXPENDABLE);
    it.expendable->availableInField = true;
    it.expendable->availableInBattle = true;
    return *it.expendable;
  };
  {
    auto& e = consumable("herb", "Herb", "Restores 30 HP.", 8, 0, 2);
    e.hitpoint = 30;
    e.effect = stableGuid(rules::effect("heal"));
  }
  {
    auto& e = consumable("potion", "Potion", "Restores 80 HP and a tenth of the maximum.", 30, 1, 2);
    e.hitpoint = 80;
    // The two amounts add up: someone with a maximum of 200 gets 80 plus 20, which is 100.
    e.hitpointPercent = 10;
    e.effect = stableGuid(rules::effect("heal"));
  }
  {
    auto& e = consumable("ether", "Ether", "Restores 30 MP.", 60, 2, 2);
    e.magicpoint = 30;
    e.effect = stableGuid(rules::effect("heal"));
  }
  {
    auto& e = consumable("antidote", "Antidote", "Cures poison.", 10, 3, 2);
    e.recoveryPoison = true;
  }
  {
    auto& e = consumable("smelling_salts", "Smelling Salts", "Cures sleep, paralysis, confusion and charm.", 25, 3, 2);
    e.recoverySleep = e.recoveryParalysis = e.recoveryConfusion = e.recoveryFascination = true;
  }
  {
    auto& e = consumable("ember_feather", "Ember Feather", "Revives a fallen ally with half of their HP.", 150, 4, 2);
    // Lifting the fallen state and restoring half of the health are separate settings, and the
    // description promises both.
    e.recoveryDown = true;
    e.hitpointPercent = 50;
    e.effect = stableGuid(rules::effect("heal"));
  }
  {
    auto& e = consumable("strength_seed", "Strength Seed", "Raises power by 2 for good.", 400, 0, 2);
    e.power = 2;
    // Takes back the battle use that the helper has just switched on, leaving the seed for the
    // field.
    e.availableInBattle = false;
  }

  // Consumables that cast a skill.
  {
    auto& it = item(file, "fire_scroll", "Fire Scroll", "Casts Flame on one foe.", 45, 5, 2,
                    ItemType::EXPENDABLE_WITH_SKILL);
    // The scroll only names its skill; strength, target and effect come from the skill's own
    // record, so a change to Flame changes the scroll as well.
    it.expendableWithSkill->skill = stableGuid(rules::skill("flame"));
    it.expendableWithSkill->availableInBattle = true;
  }
  {
    auto& it = item(file, "healing_scroll", "Healing Scroll", "Casts Mend All on the party.", 120, 5, 2,
                    ItemType::EXPENDABLE_WITH_SKILL);
    it.expendableWithSkill->skill = stableGuid(rules::skill("mend_all"));
    it.expendableWithSkill->availableInBattle = true;
    // Mend All itself may be used in the field, so its scroll may be too. Flame is for battle
    // only, and its scroll is left without this line.
    it.expendableWithSkill->availableInField = true;
  }

  // Weapons.
  // A weapon's dexterity is its wearer's accuracy: a hit lands when a roll of 0..9999 is below
  // (100 - the target's evasion) x dexterity, so 90 hits an unevasive foe nine times in ten.
  auto weapon = [&](const char* id, const char* name, const char* description, int price, int ix, int attack,
                    int dexterity, const char* effect, const char* motion) -> Rom::Item& {
    // Gear icons share row 1 of the sheet, so only the column is passed in.
    auto& it = item(file, id, name, description, price, ix, 1, ItemType::WEAPON);
    it.weapon->attack = attack;
    it.weapon->effect = stableGuid(rules::effect(effect));
    it.weapon->motion = motion;
    // Weight follows from attack by integer division, rounding down: 4 gives 1, 8 gives 2 and 22
    // gives 5. Raising a weapon's attack can therefore make it heavier too.
    it.equipable->weight = attack / 4;
    it.equipable->dexterity = dexterity;
    return it;
  };
  // By the rule above, this sword's 90 against a Cave Bat with evasion 15 gives 85 x 90 = 7650 out
  // of 10000, a little over three hits in four.
  weapon("bronze_sword", "Bronze Sword", "A plain, well-balanced blade.", 60, 0, 8, 90, "slash", "attack");
  weapon("iron_sword", "Iron Sword", "A soldier's sword with a keen edge.", 220, 0, 16, 92, "slash", "attack")
      .equipable->critical = 5;
  {
    auto& it = weapon("oak_staff", "Oak Staff", "A walking staff that steadies the mind.", 50, 1, 4, 85, "slash",
                      "attack");
    it.equipable->magic = 4;
    it.equipable->magicCostPercent = 10;
  }
  // A quarter harder than a sword's attack / 2.5 - defense / 4, and never nothing.
  weapon("knights_spear", "Knight's Spear", "Long reach; hits hard.", 180, 2, 12, 88, "slash", "attack")
      .weapon->formula = "max(a.atk/2-b.def/4,1)";
  {
    auto& it = weapon("flame_blade", "Flame Blade", "A sword that smoulders with ember light.", 900, 0, 22, 95, "flame",
                      "attack");
    // The number is the one the fire skills use, and attrAttack belongs to it.
    it.weapon->attribute = 1;  // fire
    it.weapon->attrAttack = 30;
  }

  // Armour.
  auto armour = [&](const char* id, const char* name, const char* description, int price, int ix, ItemType type,
                    int defense) -> Rom::Item::Equipable& {
    // Here the type must be one from WEAPON onwards, because the lines below use the equipable
    // block, which item creates for those types alone.
    auto& it = item(file, id, name, description, price, ix, 1, type);
    it.equipable->defense = defense;
    // Rounded down as well: defense 10 weighs 3, defense 3 weighs 1, and defense 2 or less weighs
    // nothing.
    it.equipable->weight = defense / 3;
    return *it.equipable;
  };
  armour("wooden_shield", "Wooden Shield", "Light and sturdy.", 40, 3, ItemType::SHIELD, 3);
  // Fire defense, the partner of attribute 1. The helper returns the block, so a single extra can
  // be set in the same statement.
  armour("iron_shield", "Iron Shield", "Heavy, but turns aside most blows.", 200, 3, ItemType::SHIELD, 7).attrADefense =
      10;
  armour("leather_cap", "Leather Cap", "Better than a bare head.", 30, 4, ItemType::HEAD, 2);
  armour("iron_helm", "Iron Helm", "A knight's helm.", 160, 4, ItemType::HEAD, 5).sleepResistant = 30;
  {
    auto& e = armour("wizard_hat", "Wizard Hat", "A pointed hat full of old spells.", 120, 4, ItemType::HEAD, 1);
    e.magic = 3;
    e.magicpoint = 5;
  }
  armour("travelers_coat", "Traveler's Coat", "Warm and hard-wearing.", 50, 5, ItemType::ARMOR, 4);
  armour("chain_mail", "Chain Mail", "Rings of iron, well oiled.", 300, 5, ItemType::ARMOR, 10).speed = -1;
  {
    auto& e = armour("silk_robe", "Silk Robe", "Woven with threads of moonlight.", 180, 6, ItemType::ARMOR, 3);
    e.magic = 2;
    e.magicpoint = 10;
  }

  // Accessories.
  {
    // With a defense of 0 the charm also weighs 0; its worth lies wholly in the two values below.
    auto& e = armour("lucky_charm", "Lucky Charm", "A four-leaf clover in glass.", 150, 7, ItemType::ACCESSORY, 0);
    e.evasion = 5;
    e.critical = 5;
  }
  {
    auto& e = armour("amber_ring", "Amber Ring", "Wards off poison.", 250, 7, ItemType::ACCESSORY, 1);
    e.poisonResistant = 100;
  }
  {
    auto& e = armour("swift_boots", "Swift Boots", "Light boots for quick feet.", 300, 7, ItemType::ACCESSORY, 1);
    e.speed = 5;
    e.evasion = 3;
  }
}

// ---------------------------------------------------------------- monsters

struct Pattern {
  int turn, minHp, maxHp;
  Rom::Monster::ActionType action;
  // An empty string for actions that use no skill; otherwise the id of one in addSkills.
  const char* skill;
  int option;
};

// One row of the monster table, filled by position like the heroes. Empty strings stand for no
// second drop and no formula of its own.
struct MonsterDef {
  const char* id;
  const char* name;
  const char* description;
  int hp, mp, attack, defense, magic, speed, evasion;
  const char* attackEffect;
  std::vector<Pattern> patterns;
  int money, exp;
  const char* dropA;
  int dropAPercent;
  const char* dropB;
  int dropBPercent;
  Rom::Monster::AIPattern ai;
  const char* formula;
  int fireDefense;
};

void addMonsters(RecordFile& file) {
  using A = Rom::Monster::ActionType;
  using AI = Rom::Monster::AIPattern;
  // Skills, drops and effects are named by id, and a misspelled one still compiles: it hashes to a
  // guid that no record has. Check new rows against the other tables.
  const std::vector<MonsterDef> monsters = {
      {"moss_jelly",
       "Moss Jelly",
       "A wobbling lump of moss and water. Harmless, mostly.",
       18,
       0,
       9,
       2,
       1,
       4,
       0,
       "claw",
       {{0, 0, 100, A::ATTACK, "", 70}, {0, 0, 100, A::DO_NOTHING, "", 30}},
       4,
       3,
       "herb",
       30,
       "",
       0,
       AI::NORMAL,
       "",
       0},
      {"cave_bat", "Cave Bat", "Hunts in the dark and bites before you see it.",
       22,         6,          8,
       2,          2,          14,
       15,         "claw",     {{0, 0, 100, A::ATTACK, "", 60}, {0, 0, 100, A::SKILL, "poison_sting", 40}},
       6,          5,          "antidote",
       25,         "",         0,
       AI::NORMAL, "",         0},
      {"goblin",
       "Goblin",
       "Greedy and loud. Carries whatever it has stolen.",
       34,
       0,
       11,
       5,
       2,
       8,
       5,
       "claw",
       {{1, 0, 100, A::ATTACK, "", 50},
        {2, 0, 100, A::CHARGE, "", 50},
        {3, 0, 100, A::CRITICAL, "", 50},
        {0, 0, 25, A::ESCAPE, "", 30}},
       12,
       8,
       "herb",
       40,
       "smelling_salts",
       10,
       AI::NORMAL,
       "",
       0},
      {"grey_wolf", "Grey Wolf", "Runs in packs through the tall grass.",
       40,          0,           14,
       5,           1,           16,
       10,          "claw",      {{0, 0, 100, A::ATTACK, "", 80}, {0, 0, 100, A::CRITICAL, "", 20}},
       9,           11,          "wolf_pelt",
       60,          "",          0,
       AI::NORMAL,  "",          0},
      {"spore_cap", "Spore Cap", "A mushroom that walks. Its spores bring sleep.",
       36,          12,          11,
       6,           8,           6,
       0,           "claw",      {{0, 50, 100, A::SKILL, "spore_cloud", 40}, {0, 0, 100, A::ATTACK, "", 60}},
       10,          12,          "smelling_salts",
       20,          "herb",      30,
       AI::CLEVER,  "",          -20},
      {"skeleton",
       "Restless Bones",
       "A soldier of the old war who never lay down.",
       60,
       0,
       17,
       10,
       3,
       9,
       5,
       "slash",
       {{0, 0, 100, A::ATTACK, "", 70}, {0, 0, 100, A::GUARD, "", 30}},
       20,
       22,
       "potion",
       25,
       "iron_sword",
       3,
       AI::NORMAL,
       "",
       -30},
      {"stone_golem",
       "Stone Golem",
       "Slow, silent and very hard to break.",
       140,
       0,
       24,
       22,
       0,
       3,
       0,
       "claw",
       {{1, 0, 100, A::CHARGE, "", 100}, {2, 0, 100, A::CRITICAL, "", 100}, {0, 0, 100, A::GUARD, "", 50}},
       45,
       60,
       "ether",
       30,
       "iron_shield",
       10,
       AI::NORMAL,
       "max(a.atk*2-b.def,1)",
       50},
      {"ember_wyvern",
       "Ember Wyvern",
       "The beast that stole the valley's lanterns.",
       420,
       80,
       30,
       16,
       22,
       18,
       10,
       "flame",
       {{0, 50, 100, A::ATTACK, "", 50},
        {0, 50, 100, A::SKILL, "fire_breath", 30},
        {0, 0, 49, A::SKILL, "fire_breath", 50},
        {0, 0, 49, A::CRITICAL, "", 30},
        {0, 0, 100, A::CHARGE, "", 20}},
       300,
       400,
       "ember_feather",
       100,
       "flame_blade",
       50,
       AI::CLEVER,
       "",
       100},
  };
  for (const MonsterDef& def : monsters) {
    auto& m = add<Rom::Monster>(file, rules::monster(def.id), def.name, def.description);
    m.graphic = stableGuid(res::monster(def.id));
    m.attackEffect = stableGuid(rules::effect(def.attackEffect));
    m.hitpoint = def.hp;
    m.magicpoint = def.mp;
    m.attack = def.attack;
    m.defense = def.defense;
    m.magic = def.magic;
    m.speed = def.speed;
    m.evasion = def.evasion;
    // The table's attack and defense each go into two fields of the record, here as power and
    // vitarity. Changing one field by hand would set the pair apart.
    m.power = def.attack;
    m.vitarity = def.defense;
    // The table has no column for accuracy, so all monsters share this value.
    m.dexterity = 95;
    // Fire is attribute A. The value may be negative, as for the Spore Cap with -20 and the
    // skeleton with -30.
    m.attrADefense = def.fireDefense;
    m.aiPattern = def.ai;
    for (const Pattern& p : def.patterns) {
      // Made anew for each row, so that a row without a skill does not inherit the reference of
      // the row before it.
      Rom::Monster::ActionPattern a;
      a.turn = p.turn;
      a.minHPPercent = p.minHp;
      a.maxHPPercent = p.maxHp;
      a.action = p.action;
      if (*p.skill) a.refByAction = stableGuid(rules::skill(p.skill));
      a.option = p.option;
      m.actionList.push_back(a);
    }
    m.money = def.money;
    m.exp = def.exp;
    // An empty id leaves the drop unset, for the same reason as with the heroes' equipment. The
    // percentage is copied either way and is 0 in those rows.
    if (*def.dropA) m.dropItemA = stableGuid(rules::item(def.dropA));
    m.dropItemAPercent = def.dropAPercent;
    if (*def.dropB) m.dropItemB = stableGuid(rules::item(def.dropB));
    m.dropItemBPercent = def.dropBPercent;
    // Usually empty. The golem's max(a.atk*2-b.def,1) with its attack of 24 gives 48 minus b.def:
    // 38 against a defense of 10, and never less than 1.
    m.attackFormula = def.formula;
  }
}

}  // namespace

namespace rules {
// The prefixes keep equal ids of different kinds apart: "flame" is both a skill and an effect, and
// the two need different guids. Calls must be written with rules:: in front, because this source
// has its own item and skill functions that create records.
std::string hero(const std::string& id) { return "hero/" + id; }
std::string command(const std::string& id) { return "command/" + id; }
std::string item(const std::string& id) { return "item/" + id; }
std::string skill(const std::string& id) { return "skill/" + id; }
std::string monster(const std::string& id) { return "monster/" + id; }
std::string effect(const std::string& id) { return "effect/" + id; }
}  // namespace rules

void addRules(Content& content) {
  // Each group of records gets its own file. Links between them are guids worked out from keys, so
  // a hero can name an item that has not been created yet, and the order of the calls below breaks
  // no reference.
  RecordFile heroes{"Hero.qrm", {}}, items{"Item.qrm", {}}, skills{"Skill.qrm", {}}, monsters{"Monster.qrm", {}},
      effects{"Effect.qrm", {}};
  addHeroes(heroes);
  addCommands(heroes);  // the editor keeps the battle commands with the heroes
  addItems(items);
  addSkills(skills);
  addMonsters(monsters);
  const EffectDef effectDefs[] = {
      {"slash", "Slash", "slash", "slash", Rom::Effect::OrigPos::ORIG_CENTER, false},
      {"claw", "Claw", "claw", "hit", Rom::Effect::OrigPos::ORIG_CENTER, false},
      {"flame", "Flame", "fire", "fire", Rom::Effect::OrigPos::ORIG_FOOT, false},
      {"frost", "Frost", "ice", "ice", Rom::Effect::OrigPos::ORIG_CENTER, false},
      {"thunder", "Thunderbolt", "thunder", "thunder", Rom::Effect::OrigPos::ORIG_FOOT, true},
      {"heal", "Healing Light", "heal", "heal", Rom::Effect::OrigPos::ORIG_CENTER, false},
  };
  for (const EffectDef& def : effectDefs) addEffect(effects, def);
  // Runs over the same list that addResources uses for the sheets, so each icon effect finds its
  // source.
  for (const char* id : kStatusIcons) addStatusIcon(effects, id);
  // The list holds pointers because the elements of an initializer list are const and could only
  // be copied, which records held by unique_ptr do not allow. The five local files are emptied by
  // this and must not be filled afterwards.
  for (RecordFile* f : {&heroes, &items, &skills, &monsters, &effects}) content.files.push_back(std::move(*f));
}

}  // namespace demo_game

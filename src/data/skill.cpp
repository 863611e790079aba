/*
 * Stores, restores and lists a skill as its base record, description and icon followed by an
 * option chunk and up to two effect chunks. The target inside the option decides which effect
 * chunks follow, and save() and load() ask the same two predicates, so the file needs no flags for
 * them. The option therefore has to be handled before the effects. Nothing in the stream labels
 * the fields: the write and read calls must keep the same order and widths.
 */
#include "data/skill.h"

#include <string_view>

namespace Orvel::Common::Rom {

// Together with hasEnemyEffect this fixes how many effect chunks a stored skill has: ENEMY_ONE
// gives one, SELF_ENEMY_ONE two, NONE none. Changing an answer for an existing target makes skills
// already stored with it unreadable.
bool Skill::hasFriendEffect(TargetType t) {
  switch (t) {
    case TargetType::NONE:
    case TargetType::ENEMY_ONE:
    case TargetType::ENEMY_ALL:
      return false;
    default:  // the friendly kinds, the mixed kinds and any other value
      return true;
  }
}

// A target added to the enumeration falls to the default in both functions and so stores both
// blocks, unless it is listed in one of them.
bool Skill::hasEnemyEffect(TargetType t) {
  switch (t) {
    case TargetType::NONE:
    case TargetType::PARTY_ONE:
    case TargetType::PARTY_ALL:
    case TargetType::SELF:
    case TargetType::OTHERS:
      return false;
    default:  // the enemy kinds, the mixed kinds and any other value
      return true;
  }
}

// A new skill starts in group 1, although a bare Option has 0; load() then replaces it with the
// stored number.
Skill::Skill() { option.group = 1; }

void Skill::load(BinaryReader& r) {
  RomItem::load(r);
  description = r.ReadString();
  // Starts from a fresh reference, so nothing of the previous icon remains when the object is
  // reused.
  icon = Icon::Ref();
  icon.load(r);
  readChunk(r, option);
  // Both blocks are dropped first. A skill loaded earlier with target ALL and now with ENEMY_ONE
  // would otherwise keep its old friendly block.
  friendEffect.reset();
  enemyEffect.reset();
  // The friendly block comes first in the stream; with a mixed target, swapping the two tests
  // would exchange the effects.
  if (hasFriendEffect(option.target)) {
    friendEffect = std::make_unique<SkillEffect>();
    readChunk(r, *friendEffect);
  }
  if (hasEnemyEffect(option.target)) {
    enemyEffect = std::make_unique<SkillEffect>();
    readChunk(r, *enemyEffect);
  }
}

void Skill::save(BinaryWriter& w) {
  RomItem::save(w);
  w.WriteString(description);
  icon.save(w);
  writeChunk(w, option);
  // A block the target needs but the skill lacks is written with its defaults, so the
  // file stays readable.
  auto block = [&w](std::unique_ptr<SkillEffect>& e) {
    if (e) {
      writeChunk(w, *e);
    } else {
      // Defaults are not all zero: hitRate is 100 in such a block.
      SkillEffect empty;
      writeChunk(w, empty);
    }
  };
  // The target rules here, not the pointers: a friendEffect still held by a skill whose target is
  // ENEMY_ALL is left out of the file.
  if (hasFriendEffect(option.target)) block(friendEffect);
  if (hasEnemyEffect(option.target)) block(enemyEffect);
}

void Skill::describe(FieldSink& s) const {
  s.text("description", description);
  s.beginObject("icon");
  icon.describe(s);
  s.endObject();
  // The blocks' own identities are never stored, so only their fields are shown.
  auto block = [&s](std::string_view name, const IChunk* c) {
    // Unlike save(), this goes by the pointers: an absent block is omitted rather than shown with
    // defaults, and a block that the target does not call for is still shown.
    if (c == nullptr) return;
    s.beginObject(name);
    c->describe(s);
    s.endObject();
  };
  block("option", &option);
  block("friendEffect", friendEffect.get());
  block("enemyEffect", enemyEffect.get());
}

// ---------------------------------------------------------------- Option

void Skill::Option::load(BinaryReader& r) {
  // The calls follow the stored order, not the declaration order: group is declared before target
  // but stored after selfDestruct.
  availableInField = r.ReadBoolean();
  availableInBattle = r.ReadBoolean();
  consumptionHitpoint = r.ReadInt32();
  consumptionMagicpoint = r.ReadInt32();
  // A number outside TargetType survives the cast, is written back unchanged by save(), and makes
  // load() expect both effect blocks.
  target = static_cast<TargetType>(r.ReadInt32());
  drain = r.ReadBoolean();
  selfDestruct = r.ReadBoolean();
  group = r.ReadInt32();
  motion = r.ReadString();
  onlyForDown = r.ReadBoolean();
  commonExec = Util::readGuid(r);
  consumptionItem = Util::readGuid(r);
  consumptionItemAmount = r.ReadInt32();
}

void Skill::Option::save(BinaryWriter& w) {
  w.WriteBoolean(availableInField);
  w.WriteBoolean(availableInBattle);
  w.WriteInt32(consumptionHitpoint);
  w.WriteInt32(consumptionMagicpoint);
  w.WriteInt32(static_cast<std::int32_t>(target));
  w.WriteBoolean(drain);
  w.WriteBoolean(selfDestruct);
  w.WriteInt32(group);
  w.WriteString(motion);
  w.WriteBoolean(onlyForDown);
  w.WriteGuid(commonExec);
  w.WriteGuid(consumptionItem);
  w.WriteInt32(consumptionItemAmount);
}

void Skill::Option::describe(FieldSink& s) const {
  s.boolean("availableInField", availableInField);
  s.boolean("availableInBattle", availableInBattle);
  s.integer("consumptionHitpoint", consumptionHitpoint);
  s.integer("consumptionMagicpoint", consumptionMagicpoint);
  s.integer("target", static_cast<std::int64_t>(target));
  s.boolean("drain", drain);
  s.boolean("selfDestruct", selfDestruct);
  s.integer("group", group);
  s.text("motion", motion);
  s.boolean("onlyForDown", onlyForDown);
  s.guid("commonExec", commonExec);
  s.guid("consumptionItem", consumptionItem);
  s.integer("consumptionItemAmount", consumptionItemAmount);
}

// ---------------------------------------------------------------- SkillEffect

void Skill::SkillEffect::load(BinaryReader& r) {
  // The order differs from the declarations here too: dexterity is stored before evation, and the
  // two Parcent fields come after hitRate. Most fields are 32-bit integers, so two exchanged calls
  // would still read without an error and just swap the values.
  effect = Util::readGuid(r);
  hitpoint = r.ReadInt32();
  magicpoint = r.ReadInt32();
  hitpointPercent = r.ReadInt32();
  magicpointPercent = r.ReadInt32();
  power = r.ReadInt32();
  vitality = r.ReadInt32();
  magic = r.ReadInt32();
  speed = r.ReadInt32();
  dexterity = r.ReadInt32();
  evation = r.ReadInt32();
  poison = r.ReadBoolean();
  sleep = r.ReadBoolean();
  paralysis = r.ReadBoolean();
  confusion = r.ReadBoolean();
  fascination = r.ReadBoolean();
  down = r.ReadBoolean();
  attrAdefense = r.ReadInt32();
  attrBdefense = r.ReadInt32();
  attrCdefense = r.ReadInt32();
  attrDdefense = r.ReadInt32();
  attrEdefense = r.ReadInt32();
  attrFdefense = r.ReadInt32();
  attribute = r.ReadInt32();
  hitRate = r.ReadInt32();
  hitpoint_powerParcent = r.ReadInt32();
  hitpoint_magicParcent = r.ReadInt32();
  hitpointFormula = r.ReadString();
}

void Skill::SkillEffect::save(BinaryWriter& w) {
  // Any field added or moved here needs the same change in load().
  w.WriteGuid(effect);
  w.WriteInt32(hitpoint);
  w.WriteInt32(magicpoint);
  w.WriteInt32(hitpointPercent);
  w.WriteInt32(magicpointPercent);
  w.WriteInt32(power);
  w.WriteInt32(vitality);
  w.WriteInt32(magic);
  w.WriteInt32(speed);
  w.WriteInt32(dexterity);
  w.WriteInt32(evation);
  w.WriteBoolean(poison);
  w.WriteBoolean(sleep);
  w.WriteBoolean(paralysis);
  w.WriteBoolean(confusion);
  w.WriteBoolean(fascination);
  w.WriteBoolean(down);
  w.WriteInt32(attrAdefense);
  w.WriteInt32(attrBdefense);
  w.WriteInt32(attrCdefense);
  w.WriteInt32(attrDdefense);
  w.WriteInt32(attrEdefense);
  w.WriteInt32(attrFdefense);
  w.WriteInt32(attribute);
  w.WriteInt32(hitRate);
  w.WriteInt32(hitpoint_powerParcent);
  w.WriteInt32(hitpoint_magicParcent);
  w.WriteString(hitpointFormula);
}

void Skill::SkillEffect::describe(FieldSink& s) const {
  s.guid("effect", effect);
  s.integer("hitpoint", hitpoint);
  s.integer("magicpoint", magicpoint);
  s.integer("hitpointPercent", hitpointPercent);
  s.integer("magicpointPercent", magicpointPercent);
  s.integer("power", power);
  s.integer("vitality", vitality);
  s.integer("magic", magic);
  s.integer("speed", speed);
  s.integer("dexterity", dexterity);
  s.integer("evation", evation);
  s.boolean("poison", poison);
  s.boolean("sleep", sleep);
  s.boolean("paralysis", paralysis);
  s.boolean("confusion", confusion);
  s.boolean("fascination", fascination);
  s.boolean("down", down);
  s.integer("attrAdefense", attrAdefense);
  s.integer("attrBdefense", attrBdefense);
  s.integer("attrCdefense", attrCdefense);
  s.integer("attrDdefense", attrDdefense);
  s.integer("attrEdefense", attrEdefense);
  s.integer("attrFdefense", attrFdefense);
  s.integer("attribute", attribute);
  s.integer("hitRate", hitRate);
  s.integer("hitpoint_powerParcent", hitpoint_powerParcent);
  s.integer("hitpoint_magicParcent", hitpoint_magicParcent);
  s.text("hitpointFormula", hitpointFormula);
}

}  // namespace Orvel::Common::Rom

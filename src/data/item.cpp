/*
 * Moves an item record between its stored bytes, its members and a field-by-field description. The
 * stored order is base record, common fields, kind, the parts that kind calls for, then model and
 * maxNum. load and save pick the parts by the kind, while describe shows the parts that are
 * present. Fields carry no names in the payload, so each load and its save must change together
 * and keep the same order. Loading a weapon also depends on the version held in Catalog.
 */
#include "data/item.h"

#include <string_view>
#include <type_traits>

#include "data/catalog.h"

namespace Orvel::Common::Rom {

namespace {

// Relies on the enumerators from WEAPON to ACCESSORY being contiguous. save uses this range where
// load lists the kinds by name, so both must cover the same kinds: one added inside the range
// would be saved with a part that load does not read.
bool hasEquipable(ItemType t) { return t >= ItemType::WEAPON && t <= ItemType::ACCESSORY; }

}  // namespace

// ---------------------------------------------------------------- Item

void Item::load(BinaryReader& reader) {
  RomItem::load(reader);
  description = reader.ReadString();
  price = reader.ReadInt32();
  icon = Icon::Ref();
  icon.load(reader);
  // An unknown number is kept as it is: it selects no part below, and save writes the same number
  // back.
  type = static_cast<ItemType>(reader.ReadInt32());
  // Clears the parts of an earlier load. Without this a record that was a weapon and is reloaded
  // as an expendable would keep its old weapon part, and describe would still show it.
  expendable.reset();
  expendableWithSkill.reset();
  equipable.reset();
  weapon.reset();
  switch (type) {
    case ItemType::EXPENDABLE:
      expendable = std::make_unique<Expendable>();
      readChunk(reader, *expendable);
      break;
    case ItemType::EXPENDABLE_WITH_SKILL:
      expendableWithSkill = std::make_unique<ExpendableWithSkill>();
      readChunk(reader, *expendableWithSkill);
      break;
    case ItemType::WEAPON:
      // A weapon stores two chunks, the equipment part first and then the weapon part, the order
      // in which save writes them.
      equipable = std::make_unique<Equipable>();
      readChunk(reader, *equipable);
      weapon = std::make_unique<Weapon>();
      readChunk(reader, *weapon);
      break;
    case ItemType::SHIELD:
    case ItemType::HEAD:
    case ItemType::ARMOR:
    case ItemType::ACCESSORY:
      equipable = std::make_unique<Equipable>();
      readChunk(reader, *equipable);
      break;
    default:  // NO_EFFECT and unknown kinds store no part
      break;
  }
  // These follow the parts, so they are read correctly only if the switch above consumed as many
  // chunks as save wrote for this kind.
  model = Util::readGuid(reader);
  maxNum = reader.ReadInt32();
}

void Item::save(BinaryWriter& writer) {
  RomItem::save(writer);
  writer.WriteString(description);
  writer.WriteInt32(price);
  icon.save(writer);
  writer.WriteInt32(static_cast<std::int32_t>(type));
  // A part the kind needs but the record lacks is written with its defaults, so the
  // file stays readable.
  auto part = [&writer](auto& p) {
    using T = std::remove_reference_t<decltype(*p)>;
    // The defaults come from a local object; the record's own pointer stays null after saving.
    if (!p) {
      T empty;
      writeChunk(writer, empty);
    } else {
      writeChunk(writer, *p);
    }
  };
  // The kind alone decides what is written. A part that does not belong to it, such as a weapon
  // part on an item whose type was changed to SHIELD, is left out of the file.
  switch (type) {
    case ItemType::EXPENDABLE:
      part(expendable);
      break;
    case ItemType::EXPENDABLE_WITH_SKILL:
      part(expendableWithSkill);
      break;
    case ItemType::WEAPON:
      part(equipable);
      part(weapon);
      break;
    default:
      if (hasEquipable(type)) part(equipable);
      break;
  }
  writer.WriteGuid(model);
  writer.WriteInt32(maxNum);
}

void Item::describe(FieldSink& s) const {
  s.text("description", description);
  s.integer("price", price);
  s.beginObject("icon");
  icon.describe(s);
  s.endObject();
  s.integer("type", static_cast<std::int64_t>(type));
  // The parts' own identities are never stored, so only their fields are shown.
  auto part = [&s](std::string_view name, const IChunk* p) {
    // A null part gives no object at all, so a loaded weapon shows equipable and weapon, and a
    // loaded item of kind NO_EFFECT shows neither.
    if (p == nullptr) return;
    s.beginObject(name);
    p->describe(s);
    s.endObject();
  };
  part("expendable", expendable.get());
  part("expendableWithSkill", expendableWithSkill.get());
  part("equipable", equipable.get());
  part("weapon", weapon.get());
  s.guid("model", model);
  s.integer("maxNum", maxNum);
}

// ---------------------------------------------------------------- Expendable

void Item::Expendable::load(BinaryReader& r) {
  // Positions are fixed by the format: recoveryDown comes after the two availability flags, apart
  // from the other recovery flags, and magic after that, apart from the other stats. Grouping them
  // here would misread the values unless save changed too.
  effect = Util::readGuid(r);
  hitpoint = r.ReadInt32();
  magicpoint = r.ReadInt32();
  hitpointPercent = r.ReadInt32();
  magicpointPercent = r.ReadInt32();
  maxHitpoint = r.ReadInt32();
  maxMagitpoint = r.ReadInt32();
  power = r.ReadInt32();
  vitality = r.ReadInt32();
  speed = r.ReadInt32();
  recoveryPoison = r.ReadBoolean();
  recoverySleep = r.ReadBoolean();
  recoveryParalysis = r.ReadBoolean();
  recoveryConfusion = r.ReadBoolean();
  recoveryFascination = r.ReadBoolean();
  availableInField = r.ReadBoolean();
  availableInBattle = r.ReadBoolean();
  recoveryDown = r.ReadBoolean();
  magic = r.ReadInt32();
  commonExec = Util::readGuid(r);
}

void Item::Expendable::save(BinaryWriter& w) {
  w.WriteGuid(effect);
  w.WriteInt32(hitpoint);
  w.WriteInt32(magicpoint);
  w.WriteInt32(hitpointPercent);
  w.WriteInt32(magicpointPercent);
  w.WriteInt32(maxHitpoint);
  w.WriteInt32(maxMagitpoint);
  w.WriteInt32(power);
  w.WriteInt32(vitality);
  w.WriteInt32(speed);
  w.WriteBoolean(recoveryPoison);
  w.WriteBoolean(recoverySleep);
  w.WriteBoolean(recoveryParalysis);
  w.WriteBoolean(recoveryConfusion);
  w.WriteBoolean(recoveryFascination);
  w.WriteBoolean(availableInField);
  w.WriteBoolean(availableInBattle);
  w.WriteBoolean(recoveryDown);
  w.WriteInt32(magic);
  w.WriteGuid(commonExec);
}

void Item::Expendable::describe(FieldSink& s) const {
  s.guid("effect", effect);
  s.integer("hitpoint", hitpoint);
  s.integer("magicpoint", magicpoint);
  s.integer("hitpointPercent", hitpointPercent);
  s.integer("magicpointPercent", magicpointPercent);
  s.integer("maxHitpoint", maxHitpoint);
  s.integer("maxMagitpoint", maxMagitpoint);
  s.integer("power", power);
  s.integer("vitality", vitality);
  s.integer("speed", speed);
  s.boolean("recoveryPoison", recoveryPoison);
  s.boolean("recoverySleep", recoverySleep);
  s.boolean("recoveryParalysis", recoveryParalysis);
  s.boolean("recoveryConfusion", recoveryConfusion);
  s.boolean("recoveryFascination", recoveryFascination);
  s.boolean("availableInField", availableInField);
  s.boolean("availableInBattle", availableInBattle);
  s.boolean("recoveryDown", recoveryDown);
  s.integer("magic", magic);
  s.guid("commonExec", commonExec);
}

// Looks only at the stat changes and recoveries, where any nonzero value counts, negative ones
// too. effect, commonExec and the two availability flags are ignored, so an item that does nothing
// but name a commonExec still gives true.
bool Item::Expendable::isEmptyEffect() const {
  return hitpoint == 0 && magicpoint == 0 && hitpointPercent == 0 && magicpointPercent == 0 && maxHitpoint == 0 &&
         maxMagitpoint == 0 && power == 0 && vitality == 0 && magic == 0 && speed == 0 && !recoveryPoison &&
         !recoverySleep && !recoveryParalysis && !recoveryConfusion && !recoveryFascination && !recoveryDown;
}

// ---------------------------------------------------------------- ExpendableWithSkill

void Item::ExpendableWithSkill::load(BinaryReader& r) {
  availableInField = r.ReadBoolean();
  availableInBattle = r.ReadBoolean();
  // Kept as a GUID only; the skill record itself is not looked up here.
  skill = Util::readGuid(r);
}

void Item::ExpendableWithSkill::save(BinaryWriter& w) {
  w.WriteBoolean(availableInField);
  w.WriteBoolean(availableInBattle);
  w.WriteGuid(skill);
}

void Item::ExpendableWithSkill::describe(FieldSink& s) const {
  s.boolean("availableInField", availableInField);
  s.boolean("availableInBattle", availableInBattle);
  s.guid("skill", skill);
}

// ---------------------------------------------------------------- Equipable

void Item::Equipable::load(BinaryReader& r) {
  // defense comes from two slots. The sixth, where save puts vitality, is added to it further down
  // and vitality is left untouched: 10 in the first slot and 5 in the sixth give defense 15.
  defense = r.ReadInt32();
  weight = r.ReadInt32();
  hitpoint = r.ReadInt32();
  magicpoint = r.ReadInt32();
  power = r.ReadInt32();
  // Two's-complement wrap, as the stored ints add in the original format's arithmetic.
  defense = static_cast<std::int32_t>(static_cast<std::uint32_t>(defense) + static_cast<std::uint32_t>(r.ReadInt32()));
  magic = r.ReadInt32();
  speed = r.ReadInt32();
  evasion = r.ReadInt32();
  dexterity = r.ReadInt32();
  // Read and dropped to keep the later fields in place.
  r.ReadInt32();  // unused slot
  attrADefense = r.ReadInt32();
  attrBDefense = r.ReadInt32();
  attrCDefense = r.ReadInt32();
  attrDDefense = r.ReadInt32();
  attrEDefense = r.ReadInt32();
  attrFDefense = r.ReadInt32();
  poisonResistant = r.ReadInt32();
  sleepResistant = r.ReadInt32();
  paralysisResistant = r.ReadInt32();
  confusionResistant = r.ReadInt32();
  fascinationResistant = r.ReadInt32();
  deathResistant = r.ReadInt32();
  magicCostPercent = r.ReadInt32();
  cannotRemove = r.ReadBoolean();
  critical = r.ReadInt32();
}

void Item::Equipable::save(BinaryWriter& w) {
  w.WriteInt32(defense);
  w.WriteInt32(weight);
  w.WriteInt32(hitpoint);
  w.WriteInt32(magicpoint);
  w.WriteInt32(power);
  w.WriteInt32(vitality);
  w.WriteInt32(magic);
  w.WriteInt32(speed);
  w.WriteInt32(evasion);
  w.WriteInt32(dexterity);
  // Fills the slot that load skips; a nonzero number found there when loading is not carried over.
  w.WriteInt32(0);
  w.WriteInt32(attrADefense);
  w.WriteInt32(attrBDefense);
  w.WriteInt32(attrCDefense);
  w.WriteInt32(attrDDefense);
  w.WriteInt32(attrEDefense);
  w.WriteInt32(attrFDefense);
  w.WriteInt32(poisonResistant);
  w.WriteInt32(sleepResistant);
  w.WriteInt32(paralysisResistant);
  w.WriteInt32(confusionResistant);
  w.WriteInt32(fascinationResistant);
  w.WriteInt32(deathResistant);
  w.WriteInt32(magicCostPercent);
  w.WriteBoolean(cannotRemove);
  w.WriteInt32(critical);
}

void Item::Equipable::describe(FieldSink& s) const {
  s.integer("defense", defense);
  s.integer("weight", weight);
  s.integer("hitpoint", hitpoint);
  s.integer("magicpoint", magicpoint);
  s.integer("power", power);
  s.integer("vitality", vitality);
  s.integer("magic", magic);
  s.integer("speed", speed);
  s.integer("evasion", evasion);
  s.integer("dexterity", dexterity);
  s.integer("attrADefense", attrADefense);
  s.integer("attrBDefense", attrBDefense);
  s.integer("attrCDefense", attrCDefense);
  s.integer("attrDDefense", attrDDefense);
  s.integer("attrEDefense", attrEDefense);
  s.integer("attrFDefense", attrFDefense);
  s.integer("poisonResistant", poisonResistant);
  s.integer("sleepResistant", sleepResistant);
  s.integer("paralysisResistant", paralysisResistant);
  s.integer("confusionResistant", confusionResistant);
  s.integer("fascinationResistant", fascinationResistant);
  s.integer("deathResistant", deathResistant);
  s.integer("magicCostPercent", magicCostPercent);
  s.boolean("cannotRemove", cannotRemove);
  s.integer("critical", critical);
}

// ---------------------------------------------------------------- Weapon

void Item::Weapon::load(BinaryReader& r) {
  effect = Util::readGuid(r);
  attack = r.ReadInt32();
  attribute = r.ReadInt32();
  attrAttack = r.ReadInt32();
  motion = r.ReadString();
  formula = r.ReadString();
  // Fills in a zero strength for versions up to 7: with attribute at or above ATTR_POISON_INDEX,
  // attrAttack 0 becomes 20, while 5 stays 5 and a 0 in version 8 stays 0. Catalog::sRomVersion
  // must already hold the version of the data being read. A later save stores the 20.
  if (Catalog::sRomVersion <= 7 && attribute >= ATTR_POISON_INDEX && attrAttack == 0) attrAttack = 20;
}

void Item::Weapon::save(BinaryWriter& w) {
  w.WriteGuid(effect);
  w.WriteInt32(attack);
  w.WriteInt32(attribute);
  w.WriteInt32(attrAttack);
  w.WriteString(motion);
  w.WriteString(formula);
}

void Item::Weapon::describe(FieldSink& s) const {
  s.guid("effect", effect);
  s.integer("attack", attack);
  s.integer("attribute", attribute);
  s.integer("attrAttack", attrAttack);
  s.text("motion", motion);
  s.text("formula", formula);
}

}  // namespace Orvel::Common::Rom

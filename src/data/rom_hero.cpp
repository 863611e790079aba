/*
 * Reads, writes and dumps a hero's definition. The stored form is a flat run of untagged values,
 * so load and save must handle the same fields in the same order and with the same widths; a field
 * added or moved in one alone shifts everything after it. Three lists of varying length sit inside
 * that run, each with its count in front. Item permissions pass through ItemPermissions, which
 * merges repeated items while load fills it.
 */
#include "data/rom_hero.h"

namespace Orvel::Common::Rom {

// The scan before the append is what keeps one entry per item. Overwriting in place leaves the
// item at its first position, which is also the order save writes.
void Hero::ItemPermissions::set(const Guid& item, bool available) {
  for (auto& e : entries_) {
    if (e.first == item) {
      e.second = available;
      return;
    }
  }
  entries_.emplace_back(item, available);
}

// The result points into the vector, so it must not be kept across a set that adds an item or
// across clear.
const bool* Hero::ItemPermissions::find(const Guid& item) const {
  for (const auto& e : entries_)
    if (e.first == item) return &e.second;
  return nullptr;
}

// Values go straight into the members. If a read throws partway, the fields read so far stay and
// the later ones keep their previous or default values.
void Hero::load(BinaryReader& reader) {
  RomItem::load(reader);
  graphic = Util::readGuid(reader);
  level = reader.ReadInt32();
  power = reader.ReadInt32();
  powerGrowth = reader.ReadSingle();
  powerGrowthRate = reader.ReadSingle();
  vitality = reader.ReadInt32();
  vitalityGrowth = reader.ReadSingle();
  vitalityGrowthRate = reader.ReadSingle();
  magic = reader.ReadInt32();
  magicGrowth = reader.ReadSingle();
  magicGrowthRate = reader.ReadSingle();
  speed = reader.ReadInt32();
  speedGrowth = reader.ReadSingle();
  speedGrowthRate = reader.ReadSingle();

  // Counted lists end with the data, whatever count they declare.
  skillLearnLevelsList.clear();
  // An entry is appended only after both its reads succeed, so a throw between them leaves no
  // half-filled one. A skill listed twice stays listed twice.
  readCounted(reader, [&](std::int32_t) {
    SkillLearnLevel entry;
    entry.skill = Util::readGuid(reader);
    entry.level = reader.ReadInt32();
    skillLearnLevelsList.push_back(entry);
  });

  // An item stored twice keeps its last value.
  availableItemsList.clear();
  // The two reads are separate statements because the evaluation order of function arguments is
  // not fixed. Stored pairs A true, B false, A false end as A false, B false.
  readCounted(reader, [&](std::int32_t) {
    Guid item = Util::readGuid(reader);
    bool available = reader.ReadBoolean();
    availableItemsList.set(item, available);
  });

  equipments.weapon = Util::readGuid(reader);
  equipments.shield = Util::readGuid(reader);
  equipments.head = Util::readGuid(reader);
  equipments.body = Util::readGuid(reader);
  // Only the first accessory is stored with the other equipment; the second comes after the battle
  // commands.
  equipments.accessory[0] = Util::readGuid(reader);
  isAutoBattle = reader.ReadBoolean();
  isLevelFixed = reader.ReadBoolean();

  // Without the clear, loading into a hero that already holds data would append to its old
  // commands.
  battleCommandList.clear();
  readCounted(reader, [&](std::int32_t) { battleCommandList.push_back(Util::readGuid(reader)); });

  equipments.accessory[1] = Util::readGuid(reader);
  description = reader.ReadString();
  face = Util::readGuid(reader);
  hp = reader.ReadInt32();
  hpGrowth = reader.ReadSingle();
  hpGrowthRate = reader.ReadSingle();
  mp = reader.ReadInt32();
  mpGrowth = reader.ReadSingle();
  mpGrowthRate = reader.ReadSingle();
  // Six flags with no count in front: the array's size is part of the stored layout.
  for (bool& fixed : fixEquipments) fixed = reader.ReadBoolean();
  levelGrowthRate = reader.ReadInt32();
  poisonDamegePercent = reader.ReadInt32();
  moveForward = reader.ReadBoolean();
}

void Hero::save(BinaryWriter& writer) {
  RomItem::save(writer);
  writer.WriteGuid(graphic);
  writer.WriteInt32(level);
  writer.WriteInt32(power);
  writer.WriteSingle(powerGrowth);
  writer.WriteSingle(powerGrowthRate);
  writer.WriteInt32(vitality);
  writer.WriteSingle(vitalityGrowth);
  writer.WriteSingle(vitalityGrowthRate);
  writer.WriteInt32(magic);
  writer.WriteSingle(magicGrowth);
  writer.WriteSingle(magicGrowthRate);
  writer.WriteInt32(speed);
  writer.WriteSingle(speedGrowth);
  writer.WriteSingle(speedGrowthRate);

  // The count goes out ahead of the entries so that load knows where the list ends; an empty list
  // is a lone 0.
  writer.WriteInt32(static_cast<std::int32_t>(skillLearnLevelsList.size()));
  for (const auto& entry : skillLearnLevelsList) {
    writer.WriteGuid(entry.skill);
    writer.WriteInt32(entry.level);
  }

  // This counts merged entries, so it can be lower than the count that was read: three stored
  // pairs with one item repeated are written back as 2.
  writer.WriteInt32(static_cast<std::int32_t>(availableItemsList.size()));
  for (const auto& [item, available] : availableItemsList.entries()) {
    writer.WriteGuid(item);
    writer.WriteBoolean(available);
  }

  writer.WriteGuid(equipments.weapon);
  writer.WriteGuid(equipments.shield);
  writer.WriteGuid(equipments.head);
  writer.WriteGuid(equipments.body);
  writer.WriteGuid(equipments.accessory[0]);
  writer.WriteBoolean(isAutoBattle);
  writer.WriteBoolean(isLevelFixed);

  writer.WriteInt32(static_cast<std::int32_t>(battleCommandList.size()));
  for (const auto& command : battleCommandList) writer.WriteGuid(command);

  // The second accessory belongs here, apart from the first, to match the position where load
  // expects it.
  writer.WriteGuid(equipments.accessory[1]);
  writer.WriteString(description);
  writer.WriteGuid(face);
  writer.WriteInt32(hp);
  writer.WriteSingle(hpGrowth);
  writer.WriteSingle(hpGrowthRate);
  writer.WriteInt32(mp);
  writer.WriteSingle(mpGrowth);
  writer.WriteSingle(mpGrowthRate);
  for (bool fixed : fixEquipments) writer.WriteBoolean(fixed);
  writer.WriteInt32(levelGrowthRate);
  writer.WriteInt32(poisonDamegePercent);
  writer.WriteBoolean(moveForward);
}

// Emits only this class's own fields; FieldSink::chunk adds GUID and name through describeBase.
// The order follows the stored one, except that both accessories appear together.
void Hero::describe(FieldSink& s) const {
  s.guid("graphic", graphic);
  s.integer("level", level);
  s.integer("power", power);
  s.number("powerGrowth", powerGrowth);
  s.number("powerGrowthRate", powerGrowthRate);
  s.integer("vitality", vitality);
  s.number("vitalityGrowth", vitalityGrowth);
  s.number("vitalityGrowthRate", vitalityGrowthRate);
  s.integer("magic", magic);
  s.number("magicGrowth", magicGrowth);
  s.number("magicGrowthRate", magicGrowthRate);
  s.integer("speed", speed);
  s.number("speedGrowth", speedGrowth);
  s.number("speedGrowthRate", speedGrowthRate);
  s.beginList("skillLearnLevelsList");
  for (const auto& entry : skillLearnLevelsList) {
    // List elements are passed with an empty name; their position identifies them.
    s.beginObject("");
    s.guid("skill", entry.skill);
    s.integer("level", entry.level);
    s.endObject();
  }
  s.endList();
  s.beginList("availableItemsList");
  for (const auto& [item, available] : availableItemsList.entries()) {
    s.beginObject("");
    s.guid("item", item);
    s.boolean("isAvailable", available);
    s.endObject();
  }
  s.endList();
  s.beginObject("equipments");
  s.guid("weapon", equipments.weapon);
  s.guid("shield", equipments.shield);
  s.guid("head", equipments.head);
  s.guid("body", equipments.body);
  s.beginList("accessory");
  for (const auto& a : equipments.accessory) s.guid("", a);
  s.endList();
  s.endObject();
  s.boolean("isAutoBattle", isAutoBattle);
  s.boolean("isLevelFixed", isLevelFixed);
  s.beginList("battleCommandList");
  for (const auto& command : battleCommandList) s.guid("", command);
  s.endList();
  s.text("description", description);
  s.guid("face", face);
  s.integer("hp", hp);
  s.number("hpGrowth", hpGrowth);
  s.number("hpGrowthRate", hpGrowthRate);
  s.integer("mp", mp);
  s.number("mpGrowth", mpGrowth);
  s.number("mpGrowthRate", mpGrowthRate);
  s.beginList("fixEquipments");
  for (bool fixed : fixEquipments) s.boolean("", fixed);
  s.endList();
  s.integer("levelGrowthRate", levelGrowthRate);
  s.integer("poisonDamegePercent", poisonDamegePercent);
  s.boolean("moveForward", moveForward);
}

}  // namespace Orvel::Common::Rom

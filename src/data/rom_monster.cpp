/*
 * Moves monster records between memory and the binary record stream, and lists their fields for
 * tools. load and save walk one fixed sequence with no tags or field lengths, so a field is known
 * by its position alone and both methods must change together. The base part goes first, then the
 * statistics, a counted list of action patterns, and the rewards. Catalog::sRomVersion must hold
 * the version of the file before load runs, because it selects the stored form of the patterns.
 */
#include "data/rom_monster.h"

#include "data/catalog.h"

namespace Orvel::Common::Rom {

// The sequence is that of save, not of the declarations in the header: magic is declared right
// after attack but read after vitarity.
void Monster::load(BinaryReader& r) {
  RomItem::load(r);
  graphic = Util::readGuid(r);
  attackEffect = Util::readGuid(r);
  description = r.ReadString();
  hitpoint = r.ReadInt32();
  magicpoint = r.ReadInt32();
  attack = r.ReadInt32();
  defense = r.ReadInt32();
  evasion = r.ReadInt32();
  dexterity = r.ReadInt32();
  power = r.ReadInt32();
  vitarity = r.ReadInt32();
  magic = r.ReadInt32();
  speed = r.ReadInt32();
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
  // The cast accepts any number, so a value outside 0 to 2 is kept and save writes it back
  // unchanged.
  aiPattern = static_cast<AIPattern>(r.ReadInt32());

  // Without the clear, loading into a filled record would append to its old patterns.
  actionList.clear();
  // The count is not trusted: the list ends with the data.
  readCounted(r, [&](std::int32_t) {
    // A new pattern for each entry, so a field that is not read keeps its default rather than the
    // previous entry's value.
    ActionPattern pattern;
    // From version 1 a pattern is a chunk with its own length; version 0 data has the bare fields,
    // and option stays 50.
    if (Catalog::sRomVersion >= 1)
      readChunk(r, pattern);
    else
      pattern.loadInline(r);
    actionList.push_back(pattern);
  });

  money = r.ReadInt32();
  exp = r.ReadInt32();
  dropItemA = Util::readGuid(r);
  dropItemAPercent = r.ReadInt32();
  dropItemB = Util::readGuid(r);
  dropItemBPercent = r.ReadInt32();
  encountType = r.ReadInt32();
  poisonDamegePercent = r.ReadInt32();
  moveForward = r.ReadBoolean();
  attackFormula = r.ReadString();
}

// The layout written is the current one whatever version was loaded: patterns go out as chunks
// with option, so reading them back needs sRomVersion of 1 or more.
void Monster::save(BinaryWriter& w) {
  RomItem::save(w);
  w.WriteGuid(graphic);
  w.WriteGuid(attackEffect);
  w.WriteString(description);
  w.WriteInt32(hitpoint);
  w.WriteInt32(magicpoint);
  w.WriteInt32(attack);
  w.WriteInt32(defense);
  w.WriteInt32(evasion);
  w.WriteInt32(dexterity);
  w.WriteInt32(power);
  w.WriteInt32(vitarity);
  w.WriteInt32(magic);
  w.WriteInt32(speed);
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
  w.WriteInt32(static_cast<std::int32_t>(aiPattern));
  w.WriteInt32(static_cast<std::int32_t>(actionList.size()));
  // The reference is not const because writeChunk and save take a mutable record.
  for (auto& pattern : actionList) writeChunk(w, pattern);
  w.WriteInt32(money);
  w.WriteInt32(exp);
  w.WriteGuid(dropItemA);
  w.WriteInt32(dropItemAPercent);
  w.WriteGuid(dropItemB);
  w.WriteInt32(dropItemBPercent);
  w.WriteInt32(encountType);
  w.WriteInt32(poisonDamegePercent);
  w.WriteBoolean(moveForward);
  w.WriteString(attackFormula);
}

// GUID and name are left out, since top-level records show them apart.
void Monster::describe(FieldSink& s) const {
  s.guid("graphic", graphic);
  s.guid("attackEffect", attackEffect);
  s.text("description", description);
  s.integer("hitpoint", hitpoint);
  s.integer("magicpoint", magicpoint);
  s.integer("attack", attack);
  s.integer("defense", defense);
  s.integer("evasion", evasion);
  s.integer("dexterity", dexterity);
  s.integer("power", power);
  s.integer("vitarity", vitarity);
  s.integer("magic", magic);
  s.integer("speed", speed);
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
  s.integer("aiPattern", static_cast<std::int64_t>(aiPattern));
  s.beginList("actionList");
  for (const auto& pattern : actionList) {
    // List entries have no key of their own, hence the empty name.
    s.beginObject("");
    pattern.describe(s);
    s.endObject();
  }
  s.endList();
  s.integer("money", money);
  s.integer("exp", exp);
  s.guid("dropItemA", dropItemA);
  s.integer("dropItemAPercent", dropItemAPercent);
  s.guid("dropItemB", dropItemB);
  s.integer("dropItemBPercent", dropItemBPercent);
  s.integer("encountType", encountType);
  s.integer("poisonDamegePercent", poisonDamegePercent);
  s.boolean("moveForward", moveForward);
  s.text("attackFormula", attackFormula);
}

// Leaves option as it was, which is 50 for a new pattern.
void Monster::ActionPattern::loadInline(BinaryReader& r) {
  turn = r.ReadInt32();
  minHPPercent = r.ReadInt32();
  maxHPPercent = r.ReadInt32();
  action = static_cast<ActionType>(r.ReadInt32());
  refByAction = Util::readGuid(r);
}

// RomItem::load is not called: guId keeps its random value and name stays as it was.
void Monster::ActionPattern::load(BinaryReader& r) {
  loadInline(r);
  option = r.ReadInt32();
}

// Must mirror load. Writing the base part here would shift all six fields when they are read back.
void Monster::ActionPattern::save(BinaryWriter& w) {
  w.WriteInt32(turn);
  w.WriteInt32(minHPPercent);
  w.WriteInt32(maxHPPercent);
  w.WriteInt32(static_cast<std::int32_t>(action));
  w.WriteGuid(refByAction);
  w.WriteInt32(option);
}

void Monster::ActionPattern::describe(FieldSink& s) const {
  s.integer("turn", turn);
  s.integer("minHPPercent", minHPPercent);
  s.integer("maxHPPercent", maxHPPercent);
  s.integer("action", static_cast<std::int64_t>(action));
  s.guid("refByAction", refByAction);
  s.integer("option", option);
}

}  // namespace Orvel::Common::Rom

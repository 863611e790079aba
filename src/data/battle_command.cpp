/*
 * Reads, writes and describes a battle command record. The stream carries values without names, so
 * load and save must treat the same fields in the same order, base part first; a field added to
 * one belongs at the same place in the other.
 */
#include "data/battle_command.h"

namespace Orvel::Common::Rom {

void BattleCommand::load(BinaryReader& r) {
  RomItem::load(r);
  description = r.ReadString();
  icon.load(r);
  // The cast keeps a number outside the enumerators as it is, and save writes it back unchanged.
  type = static_cast<CommandType>(r.ReadInt32());
  turn = r.ReadInt32();
  skillType = r.ReadInt32();
  power = r.ReadInt32();
  percent = r.ReadInt32();
  refGuid = Util::readGuid(r);
}

void BattleCommand::save(BinaryWriter& w) {
  RomItem::save(w);
  w.WriteString(description);
  icon.save(w);
  w.WriteInt32(static_cast<std::int32_t>(type));
  w.WriteInt32(turn);
  w.WriteInt32(skillType);
  w.WriteInt32(power);
  w.WriteInt32(percent);
  w.WriteGuid(refGuid);
}

void BattleCommand::describe(FieldSink& s) const {
  s.text("description", description);
  s.beginObject("icon");
  icon.describe(s);
  s.endObject();
  s.integer("type", static_cast<std::int64_t>(type));
  s.integer("turn", turn);
  s.integer("skillType", skillType);
  s.integer("power", power);
  s.integer("percent", percent);
  s.guid("refGuid", refGuid);
}

}  // namespace Orvel::Common::Rom

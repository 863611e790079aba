/*
 * Reads, writes and dumps event records and their pages. Event::load chooses among three page
 * layouts by Catalog::sRomVersion, while save writes just the newest one, so a record loaded from
 * an old file comes out upgraded. Sheet::load and Sheet::save handle the body of one page and must
 * agree field for field, because the binary form carries no field names. The rest covers movement
 * limits, the mapping of old template GUIDs and the enum names that the text form uses.
 */
#include "data/event.h"

#include <algorithm>
#include <array>

#include "data/catalog.h"

namespace Orvel::Common::Rom {

// ---------------------------------------------------------------- one page

void Event::Sheet::load(BinaryReader& reader) {
  // Emptied first, so that loading into a page already in use replaces its conditions instead of
  // adding to them.
  condList.clear();
  readCounted(reader, [&](std::int32_t) {
    Condition c;
    c.type = readEnum<Condition::Type>(reader);
    c.cond = readEnum<Script::Command::ConditionType>(reader);
    c.index = reader.ReadInt32();
    c.option = reader.ReadInt32();
    c.refGuid = Util::readGuid(reader);
    condList.push_back(c);
  });
  name = reader.ReadString();
  graphic = Util::readGuid(reader);
  direction = reader.ReadInt32();
  priority = readEnum<Priority>(reader);
  collidable = reader.ReadBoolean();
  moveSpeed = reader.ReadInt32();
  fixDirection = reader.ReadBoolean();
  moveType = readEnum<MoveType>(reader);
  moveTiming = reader.ReadInt32();
  script = Util::readGuid(reader);
  // These fields were appended to the layout later. Reading them from an older record would
  // consume bytes of whatever follows, so below version 7 graphicMotion keeps its value, and below
  // version 9 the four limits do.
  if (Catalog::sRomVersion >= 7) graphicMotion = reader.ReadString();
  if (Catalog::sRomVersion >= 9) {
    movingLimitRight = reader.ReadInt32();
    movingLimitLeft = reader.ReadInt32();
    movingLimitUp = reader.ReadInt32();
    movingLimitDown = reader.ReadInt32();
  }
}

// There are no version tests here: the fields go out in the order load reads them for version 9
// and up. A new field needs a place at the same position in both methods and a version test in
// load.
void Event::Sheet::save(BinaryWriter& writer) {
  writer.WriteInt32(static_cast<std::int32_t>(condList.size()));
  for (const auto& c : condList) {
    writeEnum(writer, c.type);
    writeEnum(writer, c.cond);
    writer.WriteInt32(c.index);
    writer.WriteInt32(c.option);
    writer.WriteGuid(c.refGuid);
  }
  writer.WriteString(name);
  writer.WriteGuid(graphic);
  writer.WriteInt32(direction);
  writeEnum(writer, priority);
  writer.WriteBoolean(collidable);
  writer.WriteInt32(moveSpeed);
  writer.WriteBoolean(fixDirection);
  writeEnum(writer, moveType);
  writer.WriteInt32(moveTiming);
  writer.WriteGuid(script);
  writer.WriteString(graphicMotion);
  writer.WriteInt32(movingLimitRight);
  writer.WriteInt32(movingLimitLeft);
  writer.WriteInt32(movingLimitUp);
  writer.WriteInt32(movingLimitDown);
}

// The page's GUID is not stored, so it is not listed either (a dump stays the same from
// run to run).
void Event::Sheet::describe(FieldSink& s) const {
  s.beginList("condList");
  for (const auto& c : condList) {
    s.beginObject("");
    s.integer("type", static_cast<std::int32_t>(c.type));
    s.integer("cond", static_cast<std::int32_t>(c.cond));
    s.integer("index", c.index);
    s.integer("option", c.option);
    s.guid("refGuid", c.refGuid);
    s.endObject();
  }
  s.endList();
  s.text("name", name);
  s.guid("graphic", graphic);
  s.integer("direction", direction);
  s.integer("priority", static_cast<std::int32_t>(priority));
  s.boolean("collidable", collidable);
  s.integer("moveSpeed", moveSpeed);
  s.boolean("fixDirection", fixDirection);
  s.integer("moveType", static_cast<std::int32_t>(moveType));
  s.integer("moveTiming", moveTiming);
  s.guid("script", script);
  s.text("graphicMotion", graphicMotion);
  s.integer("movingLimitRight", movingLimitRight);
  s.integer("movingLimitLeft", movingLimitLeft);
  s.integer("movingLimitUp", movingLimitUp);
  s.integer("movingLimitDown", movingLimitDown);
}

// Only an exact -1 is replaced: limits of -1, 5, 0 and 300 give 255, 5, 0 and 300. The page itself
// is not changed.
std::vector<std::int32_t> Event::Sheet::getMovingLimits() const {
  std::vector<std::int32_t> limits = {movingLimitRight, movingLimitLeft, movingLimitUp, movingLimitDown};
  for (auto& v : limits)
    if (v == NOT_USING_MOVING_LIMIT) v = MAX_MOVING_LIMIT;
  return limits;
}

// A single unset side makes this false: 3, 3, 3 and -1 counts as not using limits, although
// getMovingLimits would return 3, 3, 3 and 255 for it.
bool Event::Sheet::isUsingMovingLimit() const {
  return movingLimitRight != NOT_USING_MOVING_LIMIT && movingLimitLeft != NOT_USING_MOVING_LIMIT &&
         movingLimitUp != NOT_USING_MOVING_LIMIT && movingLimitDown != NOT_USING_MOVING_LIMIT;
}

// Compares the stored values, so a side left at -1 gives false here even though getMovingLimits
// reports it as 255.
bool Event::Sheet::isAllMovingLimitMax() const {
  return movingLimitRight == MAX_MOVING_LIMIT && movingLimitLeft == MAX_MOVING_LIMIT &&
         movingLimitUp == MAX_MOVING_LIMIT && movingLimitDown == MAX_MOVING_LIMIT;
}

void Event::Sheet::resetMovingLimit() {
  movingLimitRight = movingLimitLeft = movingLimitUp = movingLimitDown = NOT_USING_MOVING_LIMIT;
}

void Event::Sheet::clampMovingLimit() {
  movingLimitRight = clampMovingLimit(movingLimitRight);
  movingLimitLeft = clampMovingLimit(movingLimitLeft);
  movingLimitUp = clampMovingLimit(movingLimitUp);
  movingLimitDown = clampMovingLimit(movingLimitDown);
}

// 256 gives 255, -1 stays -1 and -2 gives 0. A value below the marker therefore turns into a limit
// of zero, not into "not limited".
std::int32_t Event::Sheet::clampMovingLimit(std::int32_t movingLimit) {
  if (movingLimit > MAX_MOVING_LIMIT) return MAX_MOVING_LIMIT;
  if (movingLimit < NOT_USING_MOVING_LIMIT) return 0;
  return movingLimit;
}

// ---------------------------------------------------------------- the event

Event::Event() { initializeGuidConverter(); }

// The table is built once, on the first call, and lives until the program ends. Events hold just a
// span over it, so copying an event is cheap and the span stays valid in the copy.
void Event::initializeGuidConverter() {
  static const auto table = [] {
    // A text that does not parse becomes the empty GUID, and convertGuid passes over pairs whose
    // target is empty.
    auto g = [](const char* text) { return Guid::Parse(text).value_or(Guid()); };
    const Guid a = g("ce458271-858e-4522-bb70-20b87e375393");
    const Guid b = g("bab4d731-52cd-4b4d-ac88-3d1a7e8102b7");
    return std::array<std::pair<Guid, Guid>, 8>{{
        {g("62f2400c-2930-4ad5-821d-3dcc317b2785"), a},
        {g("8b14c017-cf5f-4284-ae34-4983980b426c"), b},
        {g("2dacbad7-fed4-46a9-81be-4b21c8982880"), a},
        {g("36eb1a55-6553-4356-9d37-19f1b5f1519b"), b},
        {g("0ce0d19d-8871-48cb-8c3d-93558c5b375d"), a},
        {g("5eff2af5-f13c-479f-aa52-cdc8abb64f1c"), b},
        {g("7307bcbe-1474-4820-981f-4ec45659ac1a"), a},
        {g("ccb9714e-728c-4f60-a597-2dc4e961d3a8"), b},
    }};
  }();
  guidConverter = table;
}

// An unknown GUID comes back unchanged. Neither of the two targets appears as a source in the
// table, so converting a GUID that was converted before has no further effect.
Guid Event::convertGuid(const Guid& before) const {
  for (const auto& [from, to] : guidConverter)
    if (from == before && !to.isEmpty()) return to;
  return before;
}

void Event::load(BinaryReader& reader) {
  // Must come first: it fills guId and name, which are copied just below for the notes of the
  // script reader.
  RomItem::load(reader);
  // The script reader names the event it belongs to in its repair notes.
  BinaryReaderWrapper::currentEventGuid = guId;
  BinaryReaderWrapper::currentEventName = name;

  const std::int32_t v = Catalog::sRomVersion;
  auto priority = Priority::EQUAL;
  // Up to version 2 the priority belongs to the whole event and stands before the page list. The
  // integer in front of it must still be consumed to reach it.
  if (v <= 2) {
    reader.ReadInt32();  // unused
    priority = readEnum<Priority>(reader);
  }

  sheetList.clear();
  // Up to version 2 a page is nothing but its script GUID, in versions 3 to 8 its fields follow
  // directly, and from version 9 each page is a chunk, as save writes it.
  readCounted(reader, [&](std::int32_t) {
    Sheet sheet;
    if (v <= 2) {
      sheet.script = Util::readGuid(reader);
    } else if (v <= 8) {
      sheet.load(reader);
    } else {
      RomItem::readChunk(reader, sheet);
    }
    sheetList.push_back(std::move(sheet));
  });

  // The oldest layout stores one set of movement values after the pages, so it is read once and
  // copied to every page.
  if (v <= 2) {
    bool collidable = reader.ReadBoolean();
    std::int32_t moveSpeed = reader.ReadInt32();
    bool fixDirection = reader.ReadBoolean();
    auto moveType = readEnum<MoveType>(reader);
    reader.ReadInt32();  // unused
    // Graphic and Direction read the first page, already filled the same way.
    for (auto& sheet : sheetList) {
      sheet.name = name;
      sheet.graphic = Graphic();
      // The first page still has direction -1 here, so Direction returns defaultDirection, which
      // is 1 in a new event. Later pages then get that 1 from the first page.
      sheet.direction = Direction();
      sheet.priority = priority;
      sheet.collidable = collidable;
      sheet.moveSpeed = moveSpeed;
      sheet.fixDirection = fixDirection;
      sheet.moveType = moveType;
      sheet.moveTiming = 0;
    }
    // The oldest layout ends here, so the template fields and the default direction keep the
    // values they had.
    return;
  }
  // Converted while loading, so the next save stores the new GUID.
  templateType = convertGuid(Util::readGuid(reader));
  templateInfo = reader.ReadString();
  defaultDirection = reader.ReadInt32();
}

void Event::save(BinaryWriter& writer) {
  RomItem::save(writer);
  writer.WriteInt32(static_cast<std::int32_t>(sheetList.size()));
  for (auto& sheet : sheetList) RomItem::writeChunk(writer, sheet);
  writer.WriteGuid(templateType);
  writer.WriteString(templateInfo);
  writer.WriteInt32(defaultDirection);
}

void Event::describe(FieldSink& s) const {
  s.beginList("sheetList");
  for (const auto& sheet : sheetList) {
    s.beginObject("");
    // The page's name is listed by its own describe, since beginObject is given an empty one.
    sheet.describe(s);
    s.endObject();
  }
  s.endList();
  s.guid("templateType", templateType);
  s.text("templateInfo", templateInfo);
  s.integer("defaultDirection", defaultDirection);
}

Event::Sheet& Event::addNewSheet(Catalog& catalog, const std::string& sheetName, Script::Trigger trigger) {
  auto script = std::make_unique<Script>();
  script->trigger = trigger;
  // Copied before the move below, after which script is null and its GUID can no longer be read
  // through it.
  Guid scriptGuid = script->guId;
  catalog.addItem(std::move(script), Catalog::OVERWRITE_RULES::NEVER);
  // The reference returned from here is valid only until sheetList grows or shrinks.
  Sheet& sheet = sheetList.emplace_back();
  sheet.name = sheetName;
  // Set explicitly because a page starts out as UNDER.
  sheet.priority = Priority::EQUAL;
  sheet.script = scriptGuid;
  return sheet;
}

}  // namespace Orvel::Common::Rom

namespace Orvel::Common {

namespace {
// In these tables the position of a name equals the value of its enumerator, such as "OVER" at 2.
// The text form writes and reads these words, so changing one makes earlier exports unreadable for
// that field.
constexpr std::string_view kPriorities[] = {"UNDER", "EQUAL", "OVER"};
constexpr std::string_view kMoveTypes[] = {"NONE", "RANDOM", "FOLLOW", "ESCAPE"};
constexpr std::string_view kConditionTypes[] = {
    "COND_TYPE_SWITCH", "COND_TYPE_VARIABLE", "COND_TYPE_MONEY",
    "COND_TYPE_ITEM",   "COND_TYPE_HERO",     "COND_TYPE_ITEM_WITH_EQUIPMENT",
    "COND_TYPE_BATTLE", "RESERVED_1",         "RESERVED_2",
    "RESERVED_3",
};
}  // namespace

template <>
std::span<const std::string_view> EnumNames<Rom::Event::Priority>::names() {
  return kPriorities;
}
template <>
std::span<const std::string_view> EnumNames<Rom::Event::MoveType>::names() {
  return kMoveTypes;
}
template <>
std::span<const std::string_view> EnumNames<Rom::Event::Condition::Type>::names() {
  return kConditionTypes;
}

}  // namespace Orvel::Common

/*
 * Keeps the switches, variables, text variables and options of a play and moves them to and from a
 * save slot as a plain sequence of values. Access by index goes through the set and get pairs,
 * which send event-local indices to maps keyed by event and index, and plain indices to fixed-size
 * arrays. Saving and loading must visit the fields in the same order, because only a value's place
 * in the stream identifies it. Loading takes the array sizes set at construction as its limits.
 * The shared default volumes feed construction, resetting and the volume cap, so they have to be
 * set before these run.
 */
#include "data/system_data.h"

#include <cmath>
#include <limits>

#include "data/composite_format.h"
#include "data/game_data_manager.h"

namespace Orvel::Common::GameData {

// The arrays get their full size here and are indexed without growing afterwards, so this size is
// what the range checks and the load limits rely on. The volumes are copied at this moment; a
// later change of the shared defaults does not reach an existing object.
SystemData::SystemData()
    : Switches(MAX_SWITCH, false),
      Variables(MAX_VARIABLE, 0),
      StrVariables(MAX_STRING_VARIABLE),
      bgmVolume(sDefaultBgmVolume),
      seVolume(sDefaultSeVolume) {
  // The member initializer leaves the flags false, so they are switched on here.
  BattleCameraEnabled.fill(true);
}

// Indices 65536 to 65545 are event-local: 65537 is stored under the pair of event GUID and 65537,
// so two events using the same index do not share a value. Indices 0 to 999 go to the shared array
// and ignore the event. Any other index, such as 1000 or -1, is dropped silently.
void SystemData::SetSwitch(int index, bool value, const Guid& eventGuid) {
  if (isLocal(index))
    LocalSwitches.set({eventGuid, index}, value);
  else if (index >= 0 && index < MAX_SWITCH)
    Switches[static_cast<std::size_t>(index)] = value;
}

void SystemData::SetVariable(int index, int value, const Guid& eventGuid) {
  if (isLocal(index))
    LocalVariables.set({eventGuid, index}, value);
  else if (index >= 0 && index < MAX_VARIABLE)
    Variables[static_cast<std::size_t>(index)] = value;
}

// A local switch that was never set has no map entry and reads as false, the same answer an
// out-of-range index gets. Reading does not create an entry.
bool SystemData::GetSwitch(int index, const Guid& eventGuid) const {
  if (isLocal(index)) {
    const bool* v = LocalSwitches.find({eventGuid, index});
    return v != nullptr && *v;
  }
  return index >= 0 && index < MAX_SWITCH && Switches[static_cast<std::size_t>(index)];
}

int SystemData::GetVariable(int index, const Guid& eventGuid) const {
  // The range test comes first because a local index is far beyond the end of the array.
  if (isLocal(index)) {
    const std::int32_t* v = LocalVariables.find({eventGuid, index});
    return v != nullptr ? *v : 0;
  }
  return (index >= 0 && index < MAX_VARIABLE) ? Variables[static_cast<std::size_t>(index)] : 0;
}

// Each list is preceded by its count, which is how the loader knows where the next field starts. A
// field added, removed or moved here needs the same change in load.
void SystemData::save(BinaryWriter& w) const {
  w.WriteInt32(static_cast<std::int32_t>(Switches.size()));
  for (bool s : Switches) w.WriteBoolean(s);
  w.WriteInt32(static_cast<std::int32_t>(Variables.size()));
  for (std::int32_t v : Variables) w.WriteInt32(v);
  w.WriteBoolean(menuAvailable);
  w.WriteBoolean(encountAvailable);
  w.WriteInt32(bgmVolume);
  w.WriteInt32(seVolume);
  w.WriteInt32(static_cast<std::int32_t>(messageSpeed));
  w.WriteInt32(static_cast<std::int32_t>(cursorPosition));
  w.WriteInt32(static_cast<std::int32_t>(controlType));
  w.WriteInt32(static_cast<std::int32_t>(LocalSwitches.size()));
  for (const auto& [key, value] : LocalSwitches) {
    w.WriteGuid(key.first);
    // The full index is written, base included, so the loader can use it as a map key unchanged.
    w.WriteInt32(key.second);
    w.WriteBoolean(value);
  }
  w.WriteSingle(playTime);
  w.WriteBoolean(saveAvailable);
  w.WriteBoolean(dashAvailable);
  w.WriteInt32(moveSpeed);
  w.WriteInt32(static_cast<std::int32_t>(LocalVariables.size()));
  for (const auto& [key, value] : LocalVariables) {
    w.WriteGuid(key.first);
    w.WriteInt32(key.second);
    w.WriteInt32(value);
  }
  w.WriteInt32(static_cast<std::int32_t>(StrVariables.size()));
  for (const auto& s : StrVariables) w.WriteString(s);
  w.WriteInt32(static_cast<std::int32_t>(BattleCameraEnabled.size()));
  for (bool b : BattleCameraEnabled) w.WriteBoolean(b);
}

namespace {

// A stored array count: more entries than the array holds cannot come from this player.
std::int32_t readArrayCount(BinaryReader& r, std::size_t capacity, const char* what) {
  std::int32_t n = r.ReadInt32();
  // The capacity is cast to a signed 64-bit value so that a negative count is not turned into a
  // huge unsigned one. A negative count therefore passes, and the loops that use it run zero
  // times.
  if (n > static_cast<std::int64_t>(capacity))
    throw DamagedSlotError("the system data stores " + std::to_string(n) + " " + what + ", more than the " +
                           std::to_string(capacity) + " there are");
  return n;
}

}  // namespace

// An array stored with fewer entries than there are now fills only its beginning; the elements
// after it keep the values they had before the load. With 500 stored switches, 500 to 999 stay
// untouched.
void SystemData::load(Catalog&, BinaryReader& r) {
  std::int32_t n = readArrayCount(r, Switches.size(), "switches");
  for (std::int32_t i = 0; i < n; ++i) Switches[static_cast<std::size_t>(i)] = r.ReadBoolean();
  n = readArrayCount(r, Variables.size(), "variables");
  for (std::int32_t i = 0; i < n; ++i) Variables[static_cast<std::size_t>(i)] = r.ReadInt32();
  menuAvailable = r.ReadBoolean();
  encountAvailable = r.ReadBoolean();
  bgmVolume = r.ReadInt32();
  seVolume = r.ReadInt32();
  messageSpeed = static_cast<MessageSpeed>(r.ReadInt32());
  cursorPosition = static_cast<CursorPosition>(r.ReadInt32());
  controlType = static_cast<ControlType>(r.ReadInt32());
  // Entry loops end with the data: a count beyond it runs into the end of the chunk.
  n = r.ReadInt32();
  for (std::int32_t i = 0; i < n; ++i) {
    Guid g = Util::readGuid(r);
    std::int32_t index = r.ReadInt32();
    bool value = r.ReadBoolean();
    LocalSwitches.set({g, index}, value);
  }
  playTime = r.ReadSingle();
  saveAvailable = r.ReadBoolean();
  dashAvailable = r.ReadBoolean();
  moveSpeed = r.ReadInt32();
  n = r.ReadInt32();
  for (std::int32_t i = 0; i < n; ++i) {
    Guid g = Util::readGuid(r);
    std::int32_t index = r.ReadInt32();
    std::int32_t value = r.ReadInt32();
    LocalVariables.set({g, index}, value);
  }
  // Text variables past the 256th are read and dropped, so the camera flags after them
  // are still found.
  n = r.ReadInt32();
  for (std::int32_t i = 0; i < n; ++i) {
    std::string s = r.ReadString();
    if (i < MAX_STRING_VARIABLE) StrVariables[static_cast<std::size_t>(i)] = std::move(s);
  }
  // For data version 0 or below the loaded volumes are capped. This must follow the reading of
  // both volumes, and the result depends on the shared defaults at that time.
  if (GameDataManager::sRecentDataVersion <= 0) adjustVolume();
  n = readArrayCount(r, BattleCameraEnabled.size(), "battle-camera flags");
  for (std::int32_t i = 0; i < n; ++i) BattleCameraEnabled[static_cast<std::size_t>(i)] = r.ReadBoolean();
}

// Reports the fields in the order in which save writes them, but with names. Elements of plain
// lists get an empty name, since their position identifies them, while local values become small
// objects holding event, index and value.
void SystemData::describe(FieldSink& sink) const {
  sink.beginList("Switches");
  for (bool s : Switches) sink.boolean("", s);
  sink.endList();
  sink.beginList("Variables");
  for (std::int32_t v : Variables) sink.integer("", v);
  sink.endList();
  sink.boolean("menuAvailable", menuAvailable);
  sink.boolean("encountAvailable", encountAvailable);
  sink.integer("bgmVolume", bgmVolume);
  sink.integer("seVolume", seVolume);
  sink.integer("messageSpeed", static_cast<std::int32_t>(messageSpeed));
  sink.integer("cursorPosition", static_cast<std::int32_t>(cursorPosition));
  sink.integer("controlType", static_cast<std::int32_t>(controlType));
  sink.beginList("LocalSwitches");
  for (const auto& [key, value] : LocalSwitches) {
    sink.beginObject("");
    sink.guid("event", key.first);
    sink.integer("index", key.second);
    sink.boolean("value", value);
    sink.endObject();
  }
  sink.endList();
  sink.number("playTime", playTime);
  sink.boolean("saveAvailable", saveAvailable);
  sink.boolean("dashAvailable", dashAvailable);
  sink.integer("moveSpeed", moveSpeed);
  sink.beginList("LocalVariables");
  for (const auto& [key, value] : LocalVariables) {
    sink.beginObject("");
    sink.guid("event", key.first);
    sink.integer("index", key.second);
    sink.integer("value", value);
    sink.endObject();
  }
  sink.endList();
  sink.beginList("StrVariables");
  for (const auto& s : StrVariables) sink.text("", s);
  sink.endList();
  sink.beginList("BattleCameraEnabled");
  for (bool b : BattleCameraEnabled) sink.boolean("", b);
  sink.endList();
}

// Only lowers: with a default of 80, a volume of 100 becomes 80 and one of 50 stays 50.
void SystemData::adjustVolume() {
  if (bgmVolume > sDefaultBgmVolume) bgmVolume = sDefaultBgmVolume;
  if (seVolume > sDefaultSeVolume) seVolume = sDefaultSeVolume;
}

// Resets just the five player options, the same five that copyConfigFrom takes over; switches,
// variables and play time are not touched.
void SystemData::restoreDefaults() {
  bgmVolume = sDefaultBgmVolume;
  seVolume = sDefaultSeVolume;
  messageSpeed = MessageSpeed::FAST;
  cursorPosition = CursorPosition::KEEP;
  controlType = ControlType::KEYBOARD_AND_GAMEPAD;
}

void SystemData::copyConfigFrom(const SystemData& old) {
  messageSpeed = old.messageSpeed;
  cursorPosition = old.cursorPosition;
  controlType = old.controlType;
  bgmVolume = old.bgmVolume;
  seVolume = old.seVolume;
}

// Converting a float outside the int range is undefined in C++, so the edges are handled before
// the cast. NaN is tested first because it fails both comparisons and would reach the cast.
int SystemData::wholeSeconds() const {
  if (std::isnan(playTime)) return 0;
  // 2147483520 is the largest float below 2 to the power of 31; the next one no longer fits an
  // int.
  if (playTime >= 2147483520.0f) return std::numeric_limits<int>::max();
  if (playTime <= -2147483648.0f) return std::numeric_limits<int>::min();
  // The cast drops the fraction, so 59.9 counts as 59 seconds.
  return static_cast<int>(playTime);
}

// 3725.9 seconds become 3725 whole ones: 1 hour, 62 - 60 = 2 minutes and 125 - 120 = 5 seconds,
// giving 01:02:05.
std::string SystemData::GetPlayTime() const {
  return CompositeFormat::format("{0:00}:{1:00}:{2:00}", {getHour(), getMinute(), getSecond()});
}

}  // namespace Orvel::Common::GameData

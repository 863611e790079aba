#pragma once
// Display texts of the data layer: help texts of skills and equipment, the save date of a
// slot.
#include <string>
#include <string_view>

namespace host {
class KvStore;
}

namespace Orvel::Common {
class Catalog;
namespace GameData {
class Party;
}
namespace Rom {
class GameSettings;
class Item;
class Skill;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Common::Util {

// The costs (HP, MP, a consumed item) through the glossary's cost template, then the
// skill's description; a line break or " / " between them. The party is not used.
std::string createSkillDescription(const Catalog& catalog, const GameData::Party* party, const Rom::Skill& skill,
                                   bool useNewLine);
// Attack (with the attribute part when it has a strength) or defence, " / ", description.
std::string createEquipmentDescription(const Rom::GameSettings& settings, const Rom::Item& item);

struct DateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Reads a stored save date: "2024-03-07 18:05:09" (what this player writes), the same
// with "/" between the date parts, or the US general form "3/7/2024 6:05:09 PM". Any
// other text gives the earliest time (year 1, January 1, 00:00:00).
DateTime parseSaveDate(std::string_view text);

// "MM/dd/yy HH:mm:ss", or "yy/MM/dd" on a Japanese device; a line break instead of the
// blank when multiLine.
std::string formatSaveDate(const DateTime& date, bool multiLine, bool japanese);

// Whether the device's language is Japanese (LC_ALL, LC_MESSAGES, then LANG).
bool isJapaneseDevice();

// The save time of slot i for display; empty for a slot without a save.
std::string getSaveDate(int i, bool multiLine, const host::KvStore& store);
std::string getSaveDate(int i, bool multiLine);  // the player's store

}  // namespace Orvel::Common::Util

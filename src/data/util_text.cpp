/*
 * Builds display texts from game data. The description functions join costs or strengths, worded
 * by the glossary, with the record's own description. For save dates, getSaveDate loads the stored
 * text of a slot, parseSaveDate turns it into a DateTime, and formatSaveDate writes it in the
 * order that suits the device's language.
 */
#include "data/util_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/catalog.h"
#include "data/composite_format.h"
#include "data/glossary.h"
#include "data/item.h"
#include "data/skill.h"
#include "data/util_formula.h"
#include "data/game_data_manager.h"
#include "host/kv_store.h"

namespace Orvel::Common::Util {

namespace {

bool valid(const DateTime& d) {
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it serves as an index into days.
  if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12) return false;
  // 2000 and 2024 are leap years, 1900 is not.
  bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  int maxDay = (d.month == 2 && !leap) ? 28 : days[d.month - 1];
  return d.day >= 1 && d.day <= maxDay && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 &&
         d.second >= 0 && d.second <= 59;
}

const Rom::GameSettings::Glossary& glossaryOf(const Rom::GameSettings& settings) {
  // Static, because the function returns a reference that has to outlive the call.
  static const Rom::GameSettings::Glossary empty;
  return settings.glossary ? *settings.glossary : empty;
}

}  // namespace

std::string createSkillDescription(const Catalog& catalog, const GameData::Party*, const Rom::Skill& skill,
                                   bool useNewLine) {
  // The catalog's settings record is made on first request; a catalog without one here
  // shows the costs with an empty template.
  static const Rom::GameSettings::Glossary empty;
  const Rom::GameSettings* settings = catalog.findFirstItem<Rom::GameSettings>();
  const auto& g = settings != nullptr ? glossaryOf(*settings) : empty;
  const auto& o = skill.option;
  std::string text;
  // Costs below 1 are left out. With a template "{0} {1}", costs of 5 HP and 3 MP read "HP 5 / MP
  // 3".
  if (o.consumptionHitpoint >= 1) text = CompositeFormat::format(g.skillCostStr, {g.hp, o.consumptionHitpoint});
  if (o.consumptionMagicpoint >= 1) {
    // The separator goes in only after visible text, so a missing earlier cost or an empty
    // template leaves no stray slash in front.
    if (!IsNullOrWhiteSpace(text)) text += " / ";
    text += CompositeFormat::format(g.skillCostStr, {g.mp, o.consumptionMagicpoint});
  }
  if (const Rom::Item* item = catalog.getItemFromGuid<Rom::Item>(o.consumptionItem)) {
    if (!IsNullOrWhiteSpace(text)) text += " / ";
    std::string amount = item->name + "(" + std::to_string(o.consumptionItemAmount) + ")";
    text += CompositeFormat::format(g.skillCostStr, {g.item, amount});
  }
  if (!IsNullOrWhiteSpace(text)) text += useNewLine ? "\n" : " / ";
  return text + skill.description;
}

std::string createEquipmentDescription(const Rom::GameSettings& settings, const Rom::Item& item) {
  const auto& g = glossaryOf(settings);
  std::string text;
  if (item.weapon) {
    text = g.attackPower + " " + std::to_string(item.weapon->attack);
    // The attribute part follows the attack only from strength 1 up.
    if (item.weapon->attrAttack >= 1) {
      // An attribute outside the glossary's names shows no name.
      int a = item.weapon->attribute;
      std::string name = (a >= 0 && static_cast<std::size_t>(a) < g.attrNames.size())
                             ? g.attrNames[static_cast<std::size_t>(a)]
                             : "";
      text += " + " + name + std::to_string(item.weapon->attrAttack);
    }
  } else if (item.equipable) {
    text = g.defense + " " + std::to_string(item.equipable->defense);
  }
  return text + " / " + item.description;
}

DateTime parseSaveDate(std::string_view text) {
  std::string s(text);
  DateTime d;
  char sep = 0;
  int used = 0;
  // %n does not count towards the seven results and is stored only once the whole pattern has
  // matched. Comparing it with the text's length refuses anything left over at the end.
  if (std::sscanf(s.c_str(), "%4d%c%2d%*[-/]%2d %2d:%2d:%2d%n", &d.year, &sep, &d.month, &d.day, &d.hour, &d.minute,
                  &d.second, &used) == 7 &&
      (sep == '-' || sep == '/') && static_cast<std::size_t>(used) == s.size() && valid(d))
    return d;
  // The failed first attempt may have filled some fields, so they are reset before the second
  // pattern.
  d = DateTime();
  char ampm[3] = {};
  used = 0;
  if (std::sscanf(s.c_str(), "%2d/%2d/%4d %2d:%2d:%2d %2[APM]%n", &d.month, &d.day, &d.year, &d.hour, &d.minute,
                  &d.second, ampm, &used) == 7 &&
      static_cast<std::size_t>(used) == s.size() && d.hour >= 1 && d.hour <= 12 &&
      (std::strcmp(ampm, "AM") == 0 || std::strcmp(ampm, "PM") == 0)) {
    // Turns the 12-hour clock into 24 hours: 12 AM gives 0, 12 PM gives 12, 6 PM gives 18.
    d.hour = d.hour % 12 + (ampm[0] == 'P' ? 12 : 0);
    if (valid(d)) return d;
  }
  return DateTime();
}

std::string formatSaveDate(const DateTime& d, bool multiLine, bool japanese) {
  // Two digits of the year are shown: March 7, 2024 reads "03/07/24", or "24/03/07" in the
  // Japanese order.
  int yy = d.year % 100;
  std::string date = japanese ? CompositeFormat::format("{0:00}/{1:00}/{2:00}", {yy, d.month, d.day})
                              : CompositeFormat::format("{0:00}/{1:00}/{2:00}", {d.month, d.day, yy});
  std::string time = CompositeFormat::format("{0:00}:{1:00}:{2:00}", {d.hour, d.minute, d.second});
  return date + (multiLine ? "\n" : " ") + time;
}

bool isJapaneseDevice() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // The first variable that is set and not empty decides alone: LC_ALL "en_US" gives false even
    // when LANG is "ja_JP".
    if (v != nullptr && *v != '\0') return std::strncmp(v, "ja", 2) == 0;
  }
  return false;
}

std::string getSaveDate(int i, bool multiLine, const host::KvStore& store) {
  std::string stored = GameDataManager::LoadDate(i, store);
  // Tested before parsing, since parseSaveDate would turn empty text into year 1 and the slot
  // would show a date.
  if (stored.empty()) return "";
  return formatSaveDate(parseSaveDate(stored), multiLine, isJapaneseDevice());
}

std::string getSaveDate(int i, bool multiLine) {
  const host::KvStore* store = host::KvStore::shared();
  // Without a shared store the slot is shown as one without a save.
  return store != nullptr ? getSaveDate(i, multiLine, *store) : std::string();
}

}  // namespace Orvel::Common::Util

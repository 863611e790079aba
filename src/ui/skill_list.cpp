/*
 * Turns one party member's skills into menu rows and keeps selectedItem on the skill under the
 * cursor. Show takes names, enabled flags and icons from the hero at heroIndex, so that index has
 * to be set before it runs. UpdateCallback builds the skill sequence again and uses the cursor as
 * an index into it, so both loops must skip the same null entries or the cursor would name the
 * wrong skill.
 */
#include "ui/skill_list.h"

#include "data/catalog.h"
#include "data/field_sink.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/party.h"
#include "data/skill.h"
#include "ui/menu_controller.h"
#include "ui/window_system.h"

namespace Orvel::UI {

namespace {

const Common::GameData::Hero* listedHero(int index) {
  const Common::GameData::Party* party = gameParty();
  if (!party || index < 0 || static_cast<size_t>(index) >= party->members.size()) return nullptr;
  return party->members[static_cast<size_t>(index)].get();
}

}  // namespace

void SkillList::Show() {
  selectedItem = nullptr;
  setColumnNum(2);
  setRowNum(6, true, 1);
  PagedSelectWindow::Show();
  clearRows();
  const Common::GameData::Party* party = gameParty();
  if (const Common::GameData::Hero* hero = listedHero(heroIndex))
    for (const Common::Rom::Skill* skill : hero->skills) {
      if (!skill) continue;
      const auto& o = skill->option;
      strs.push_back(fitName(skill->name, innerWidth / 2 - 64));
      // The comparisons are inclusive: a hero with exactly 10 hitpoints may use a skill that costs
      // 10.
      flags.push_back(GetUsableOnField(skill) && hero->hitpoint >= o.consumptionHitpoint &&
                      hero->magicpoint >= o.consumptionMagicpoint && party &&
                      party->isOKToConsumptionItem(o.consumptionItem, o.consumptionItemAmount));
      icons.push_back(skill->icon);
    }
  // A hero without skills still gets one disabled row, so maxItems is 1; UpdateCallback reports no
  // skill for it.
  if (strs.empty()) {
    strs.push_back(p && p->gs && p->gs->glossary ? p->gs->glossary->noSkill : std::string());
    flags.push_back(false);
  }
  maxItems = static_cast<int>(strs.size());
}

// A friendly skill is settled before the catalog is looked up; without a catalog the others count
// as unusable.
bool SkillList::GetUsableOnField(const Common::Rom::Skill* skill) {
  if (!skill || !skill->option.availableInField) return false;
  if (skill->friendEffect) return true;
  const Common::Catalog* catalog = gameCatalog();
  return catalog && MenuController::isInstantSkill(*catalog, skill);
}

void SkillList::UpdateCallback() {
  PagedSelectWindow::UpdateCallback();
  const Common::GameData::Hero* hero = listedHero(heroIndex);
  std::vector<const Common::Rom::Skill*> skills;
  if (hero)
    for (const Common::Rom::Skill* s : hero->skills)
      if (s) skills.push_back(s);
  if (skills.empty()) {
    selectedItem = nullptr;
    selected = 0;
    return;
  }
  // The hero may have lost skills since Show: with 3 left, a cursor at 5 drops to 2.
  if (selected > static_cast<int>(skills.size()) - 1) selected = static_cast<int>(skills.size()) - 1;
  selectedItem = skills[static_cast<size_t>(selected)];
}

void SkillList::DrawCallback() { drawRows(false); }

void SkillList::CreateDic(const std::vector<std::unique_ptr<Common::GameData::Hero>>& members) {
  for (const auto& hero : members)
    if (hero) CreateDic(hero->skills);
}

void SkillList::CreateDic(const std::vector<const Common::Rom::Skill*>& items) {
  std::vector<Common::Rom::Icon::Ref> refs;
  for (const Common::Rom::Skill* skill : items)
    if (skill) refs.push_back(skill->icon);
  cacheSheets(refs);
}

void SkillList::describe(Common::FieldSink& sink) const {
  PagedSelectWindow::describe(sink);
  sink.integer("hero", heroIndex);
  sink.text("selectedItem", selectedItem ? selectedItem->name : std::string());
}

}  // namespace Orvel::UI

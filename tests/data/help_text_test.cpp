/*
 * Checks the helpers that build help lines for skills and equipment, find the map holding an event
 * and project a world point to screen pixels. The fixture fills a catalog with short glossary
 * words, one skill and one item; the text tests then change those records and compare the whole
 * resulting line. The projection test needs no catalog and works with plain numbers.
 */
#include <gtest/gtest.h>

#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/map.h"
#include "data/util_map.h"
#include "data/util_text.h"
#include "play_records_fixture.h"

namespace {

using namespace Orvel::Common;
using fixture::guidOf;

class HelpTextTest : public fixture::PlayCatalog {
 protected:
  void SetUp() override {
    // The base SetUp has to run first, because the lines below already use the catalog it
    // prepares.
    PlayCatalog::SetUp();
    settings = catalog.getGameSettings();
    auto& g = *settings->glossary;
    g.skillCostStr = "{0} {1}";
    g.hp = "HP";
    g.mp = "MP";
    g.item = "Item";
    g.attackPower = "ATK";
    g.defense = "DEF";
    // Slot 2 is the attribute the sword uses in EquipmentLines; its name appears there as "Fire1".
    g.attrNames[2] = "Fire";
    skill = add<Rom::Skill>("00000000-0000-0000-0000-0000000000b1", "Blaze");
    skill->description = "Burns.";
    item("00000000-0000-0000-0000-0000000000d1", 99, "Ember");
  }
  Rom::GameSettings* settings = nullptr;
  Rom::Skill* skill = nullptr;
};

// Costs appear in the order HP, MP, item, joined by " / ", and a cost of zero or less is left out.
// The newLine flag replaces just the separator before the description.
TEST_F(HelpTextTest, SkillCostsAndDescription) {
  struct Case {
    int hp, mp;
    const char* item;
    int amount;
    bool newLine;
    const char* text;
  } cases[] = {
      {0, 0, nullptr, 1, false, "Burns."},
      {0, 5, nullptr, 1, false, "MP 5 / Burns."},
      {3, 5, nullptr, 1, true, "HP 3 / MP 5\nBurns."},
      {0, 0, "00000000-0000-0000-0000-0000000000d1", 2, false, "Item Ember(2) / Burns."},
      {1, 0, "00000000-0000-0000-0000-00000000dead", 2, false, "HP 1 / Burns."},  // no such item: no item cost
      {-4, 0, nullptr, 1, false, "Burns."},
  };
  for (const auto& c : cases) {
    // All four cost fields are set anew for each case, so nothing carries over from the case
    // before.
    skill->option.consumptionHitpoint = c.hp;
    skill->option.consumptionMagicpoint = c.mp;
    skill->option.consumptionItem = c.item ? guidOf(c.item) : Guid();
    skill->option.consumptionItemAmount = c.amount;
    EXPECT_EQ(Util::createSkillDescription(catalog, nullptr, *skill, c.newLine), c.text) << c.text;
  }
  settings->glossary->skillCostStr = "{0}:{2}";  // a placeholder without its argument stays
  skill->option.consumptionHitpoint = 2;
  skill->option.consumptionMagicpoint = 0;
  skill->option.consumptionItem = Guid();
  // Placeholder {0} took the name "HP", while the amount 2 is missing because this template has no
  // {1}.
  EXPECT_EQ(Util::createSkillDescription(catalog, nullptr, *skill, false), "HP:{2} / Burns.");
}

TEST_F(HelpTextTest, EquipmentLines) {
  auto* sword = weapon("00000000-0000-0000-0000-0000000000c1", 12);
  sword->description = "Sharp.";
  sword->weapon->attribute = 2;
  // The attribute alone adds nothing; its part appears once attrAttack is set to 1 below.
  EXPECT_EQ(Util::createEquipmentDescription(*settings, *sword), "ATK 12 / Sharp.");
  sword->weapon->attrAttack = 1;
  EXPECT_EQ(Util::createEquipmentDescription(*settings, *sword), "ATK 12 + Fire1 / Sharp.");
  sword->weapon->attribute = 40;  // beyond the names: no name
  EXPECT_EQ(Util::createEquipmentDescription(*settings, *sword), "ATK 12 + 1 / Sharp.");
  auto* shield = equipable("00000000-0000-0000-0000-0000000000c2");
  shield->equipable->defense = 7;
  shield->description = "Round.";
  EXPECT_EQ(Util::createEquipmentDescription(*settings, *shield), "DEF 7 / Round.");
  auto* plain = item("00000000-0000-0000-0000-0000000000c3");
  plain->description = "Nothing.";
  // An item that is neither weapon nor armour has an empty first part, but the separator is still
  // written.
  EXPECT_EQ(Util::createEquipmentDescription(*settings, *plain), " / Nothing.");
}

TEST_F(HelpTextTest, MapOfAnEvent) {
  // Gives a map its event references in the listed order. Ownership of each reference moves into
  // the map.
  auto place = [](Rom::Map* map, std::initializer_list<const char*> guids) {
    for (const char* g : guids) {
      auto ev = std::make_unique<Rom::Map::EventRef>();
      ev->guId = guidOf(g);
      map->addEvent(std::move(ev));
    }
  };
  auto* readOnly = add<Rom::Map>("00000000-0000-0000-0000-000000000301");
  readOnly->category = Rom::Map::READ_ONLY_CATEGORY;
  place(readOnly, {"00000000-0000-0000-0000-0000000000e1"});
  auto* town = add<Rom::Map>("00000000-0000-0000-0000-000000000302");
  place(town, {"00000000-0000-0000-0000-0000000000e2", "00000000-0000-0000-0000-0000000000e1"});
  auto* field = add<Rom::Map>("00000000-0000-0000-0000-000000000303");
  place(field, {"00000000-0000-0000-0000-0000000000e1"});
  // Three maps hold this event. The read-only one is skipped although it was added first, and town
  // comes before field. In town the event is the second entry, so the search has to look past the
  // first.
  EXPECT_EQ(Util::searchEventContainsMap(catalog, guidOf("00000000-0000-0000-0000-0000000000e1")), town);
  EXPECT_EQ(Util::searchEventContainsMap(catalog, guidOf("00000000-0000-0000-0000-0000000000e9")), nullptr);
}

TEST(ScreenPos, ProjectedPointsOnTheViewport) {
  xna::Matrix m;
  int x = 0, y = 0;
  // Same aspect as the screen: a = 1.
  EXPECT_EQ(Util::getScreenPos(m, m, xna::Vector3(0, 0, 5), x, y, 960, 540, 1920, 1080), 5.0f);
  EXPECT_EQ(x, 480);
  EXPECT_EQ(y, 270);
  Util::getScreenPos(m, m, xna::Vector3(1, 1, 1), x, y, 960, 540, 1920, 1080);
  EXPECT_EQ(x, 720);  // (0.5 + 0.25) * 960
  EXPECT_EQ(y, 135);  // (0.5 - 0.25) * 540
  // A 4:3 screen: a = (540 / 960) / (768 / 1024) = 0.75.
  Util::getScreenPos(m, m, xna::Vector3(2, -1, 0.5f), x, y, 960, 540, 1024, 768);
  EXPECT_EQ(x, 840);  // (0.5 + 0.75 * 2 * 0.25) * 960
  // The aspect factor applies to x alone: (0.5 + 0.25) * 540 = 405.
  EXPECT_EQ(y, 405);
  Util::getScreenPos(m, m, xna::Vector3(-3, 0, 0), x, y, 960, 540, 1920, 1080);
  EXPECT_EQ(x, -240);  // toward zero
  Util::getScreenPos(m, m, xna::Vector3(1e30f, 0, 0), x, y, 960, 540, 1920, 1080);
  // Converting a float beyond the int range is undefined in C++, so the value has to be limited
  // before the conversion.
  EXPECT_EQ(x, 2147483647);  // held at the int range
}

}  // namespace

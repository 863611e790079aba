// The payload of "/BattleTest": how it is split, and what the start step does with it.
#include "app/battle_test_arguments.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/console_log.h"
#include "data/item.h"
#include "data/map.h"
#include "data/party.h"
#include "data/rom_hero.h"

namespace app_test {
namespace {

using Orvel::Engine::BattleTestArguments;

// The leading digit tells the kinds apart when a check fails: 1 map, 2 heroes, 3 weapon, 4
// monsters, 5 areas, 6 background.
constexpr const char* kMap = "10000000-0000-0000-0000-000000000001";
constexpr const char* kH1 = "20000000-0000-0000-0000-000000000001";
constexpr const char* kH2 = "20000000-0000-0000-0000-000000000002";
constexpr const char* kW = "30000000-0000-0000-0000-000000000001";
constexpr const char* kM1 = "40000000-0000-0000-0000-000000000001";
constexpr const char* kM2 = "40000000-0000-0000-0000-000000000002";
constexpr const char* kA1 = "50000000-0000-0000-0000-000000000001";
constexpr const char* kA2 = "50000000-0000-0000-0000-000000000002";
constexpr const char* kBg = "60000000-0000-0000-0000-000000000001";

// Only for well-formed text: the parse result is dereferenced without a check.
Common::Guid G(const char* t) { return *Common::Guid::Parse(t); }

std::string payload(const std::string& rest) { return "/BattleTest " + rest; }

// Commas separate the parts: map, party, monsters, then the tagged "POS:" and "BG:" parts. Within
// the party, ";" separates heroes and spaces separate key:value tokens.
TEST(BattleTestArgumentsParse, TheExampleSplitsIntoItsParts) {
  std::string arg = payload(std::string(kMap) + ",GUID:" + kH1 + " Level:10 Weapon:" + kW + ";GUID:" + kH2 + ",GUID:" +
                            kM1 + " GUID:" + kM2 + " AREA-GUID:" + kA1 + ",POS:120:40;1:200:40,BG:" + kBg + ":480:270");
  std::optional<BattleTestArguments> a = BattleTestArguments::parse(arg);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->map, G(kMap));
  ASSERT_EQ(a->party.size(), 2u);
  // The first hero has the tokens GUID, Level and Weapon in payload order, so index 1 is the
  // level, still held as text.
  ASSERT_EQ(a->party[0].size(), 3u);
  EXPECT_EQ(a->party[0][1], (BattleTestArguments::Token{"Level", "10"}));
  EXPECT_EQ(a->monsters, (std::vector<Common::Guid>{G(kM1), G(kM2)}));
  // The area is written inside the monster part but is collected in a list of its own.
  EXPECT_EQ(a->areas, std::vector<Common::Guid>{G(kA1)});
  ASSERT_TRUE(a->layout);
  ASSERT_EQ(a->layout->size(), 2u);
  // "POS" fills the first field of the first item, where later items carry a number: "POS:120:40"
  // and "1:200:40" both give their point from the second and third fields.
  EXPECT_EQ((*a->layout)[0], xna::Point(120, 40));
  EXPECT_EQ((*a->layout)[1], xna::Point(200, 40));
  ASSERT_TRUE(a->background);
  EXPECT_EQ(a->background->guid, G(kBg));
  EXPECT_EQ(a->background->centerX, 480);
  EXPECT_EQ(a->background->centerY, 270);
}

TEST(BattleTestArgumentsParse, EdgeCases) {
  // A missing payload and an empty one both give no result, as opposed to a result with empty
  // parts.
  EXPECT_FALSE(BattleTestArguments::parse("/BattleTest"));
  EXPECT_FALSE(BattleTestArguments::parse("/BattleTest "));
  // Quotes go first; the later "POS:" and "BG:" parts win; a part without monsters is empty.
  auto a = BattleTestArguments::parse("/BattleTest \"" + std::string(kMap) + "\",,,POS:1:2,BG:x:1:2,POS:3:4,BG:" + kBg +
                                      ":-5:+6");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->map, G(kMap));
  EXPECT_TRUE(a->monsters.empty());
  ASSERT_TRUE(a->layout);
  EXPECT_EQ((*a->layout)[0], xna::Point(3, 4));
  // Both signs are accepted: "-5" reads as -5 and "+6" as 6.
  EXPECT_EQ(a->background->centerX, -5);
  EXPECT_EQ(a->background->centerY, 6);
  // Malformed pieces are left out instead of failing: tokens without ":", bad GUIDs, bad numbers.
  auto b = BattleTestArguments::parse(
      payload("nomap,GUID Level:x,GUID:zz AREA-GUID:" + std::string(kA1) + ",POS:a:b,BG"));
  ASSERT_TRUE(b);
  // A map text that is not a GUID leaves map unset, yet the payload as a whole still parses.
  EXPECT_FALSE(b->map);
  ASSERT_EQ(b->party.size(), 1u);
  // The bare "GUID" is dropped for its missing colon, but "Level:x" stays: parsing splits tokens
  // without checking values, which is left to the start step.
  EXPECT_EQ(b->party[0], (std::vector<BattleTestArguments::Token>{{"Level", "x"}}));
  EXPECT_TRUE(b->monsters.empty());
  EXPECT_EQ(b->areas.size(), 1u);
  // "POS:a:b" keeps its item with both coordinates at 0, so later items would not move up to
  // another monster.
  EXPECT_EQ((*b->layout)[0], xna::Point(0, 0));
  EXPECT_FALSE(b->background);  // "BG" alone does not begin with "BG:"
  EXPECT_EQ(BattleTestArguments::parseInt("-12"), -12);
  EXPECT_EQ(BattleTestArguments::parseInt("+7"), 7);
  // The whole text must be a number; "7a" is refused instead of being read as 7.
  EXPECT_FALSE(BattleTestArguments::parseInt("7a"));
  EXPECT_FALSE(BattleTestArguments::parseInt(""));
}

// Sends a payload through the command line into a running frame, then reads the outcome from the
// recording scenes, the play data and the captured log.
class BattleTestStart : public FrameTest {
 protected:
  // Builds a catalog with one hero (kH1), one weapon and one map; kH2, the monsters and the
  // background have no records, which the tests use for unknown GUIDs. Before a second run in one
  // test the old game must be destroyed, because this replaces the catalog under it.
  void run(const std::string& arg, Common::Rom::GameSettings::BattleType type) {
    catalog = catalogWith([&](Common::Rom::GameSettings& gs) {
      gs.battleType = type;
      gs.exportSettings.mobile.visibleVirtualPad = false;
    });
    auto hero = std::make_unique<Common::Rom::Hero>();
    hero->guId = G(kH1);
    hero->name = "Aria";
    catalog->addItem(std::move(hero), Common::Catalog::OVERWRITE_RULES::NEVER);
    auto weapon = std::make_unique<Common::Rom::Item>();
    weapon->guId = G(kW);
    catalog->addItem(std::move(weapon), Common::Catalog::OVERWRITE_RULES::NEVER);
    auto map = std::make_unique<Common::Rom::Map>();
    map->guId = G(kMap);
    for (const char* area : {kA2, kA1, kA1}) {
      map->areaBattleSettings.push_back(std::make_unique<Common::Rom::Map::AreaBattleSetting>());
      map->areaBattleSettings.back()->guId = G(area);
    }
    // The catalog owns the record, so this pointer is valid until the next run replaces the
    // catalog.
    mapRecord = static_cast<Common::Rom::Map*>(
        catalog->addItem(std::move(map), Common::Catalog::OVERWRITE_RULES::NEVER));
    game = std::make_unique<GameMain>(recordingMakers(journal));
    game->initialize();
    Vantor::Entry::sCommandLineArgs = {"orvel-player", arg};
    // Capturing starts after initialize, so log holds just the lines written during the two
    // updates. The start step needs the second update, so one would not be enough.
    Common::ConsoleLog::Capture capture;
    game->update(1.0f / 60);
    game->update(1.0f / 60);
    log = capture.lines();
  }
  // The cast holds because recordingMakers built the scene; with another maker this would
  // dereference null.
  RecordingBattleTest& battle() { return *dynamic_cast<RecordingBattleTest*>(game->battleTestScene.get()); }
  Journal journal;
  std::unique_ptr<Common::Catalog> catalog;
  std::unique_ptr<GameMain> game;
  std::vector<std::string> log;
  Common::Rom::Map* mapRecord = nullptr;
};

TEST_F(BattleTestStart, ThePayloadSetsMapPartyMonstersLayoutAndBackground) {
  run(payload(std::string(kMap) + ",GUID:" + kH1 + " Level:3 Weapon:" + kW + ";GUID:" + kH2 + " Level:9,GUID:" + kM1 +
              " GUID:" + kM2 + " AREA-GUID:" + kA1 + ",POS:120:40;1:200:40;2:7:7,BG:" + kBg + ":480:270"),
      Common::Rom::GameSettings::BattleType::MODERN);
  EXPECT_EQ(game->getScenes(), Scenes::BATTLE_TEST);
  EXPECT_TRUE(game->IsTestPlayMode());
  EXPECT_EQ(journal.count("map tiny " + std::string(kMap)), 1);
  // One hero: the second entry names no hero record, so its level has no hero to go to.
  ASSERT_EQ(game->data->party->members.size(), 1u);
  const Common::GameData::Hero& h = *game->data->party->members[0];
  // The level 9 of the unknown second hero must not spill over onto this one, which asked for
  // level 3.
  EXPECT_EQ(h.level, 3);
  ASSERT_NE(h.equipments[0], nullptr);
  EXPECT_EQ(h.equipments[0]->guId, G(kW));
  // The first area of that GUID; the map has a2, a1 and a second a1.
  EXPECT_EQ(battle().setting, mapRecord->areaBattleSettings[1].get());
  EXPECT_EQ(battle().monsters, (std::vector<Common::Guid>{G(kM1), G(kM2)}));
  // More layout items than monsters: the extra one is left out.
  ASSERT_TRUE(battle().layout);
  EXPECT_EQ(*battle().layout, (std::vector<xna::Point>{{120, 40}, {200, 40}}));
  ASSERT_TRUE(battle().bg);
  EXPECT_EQ(battle().bg->bgRom, nullptr);  // no record of that GUID
  EXPECT_EQ(battle().bg->centerX, 480);
  EXPECT_EQ(battle().bg->centerY, 270);
}

TEST_F(BattleTestStart, ALayoutInATwoDimensionalBattleIsIgnoredAndMissingPointsStayAtZero) {
  run(payload(std::string(kMap) + ",,GUID:" + kM1 + ",POS:1:2"), Common::Rom::GameSettings::BattleType::CLASSIC);
  // The same kind of "POS:" part that sets a layout in a MODERN battle must not even reach the
  // setter in a CLASSIC one.
  EXPECT_FALSE(battle().layout);
  EXPECT_TRUE(game->data->party->members.empty());
  // The game goes first because run replaces the catalog it was using. The journal is then emptied
  // in place, so the count starts afresh for the second run.
  game.reset();
  journal = Journal();
  run(payload(std::string(kMap) + ",,GUID:" + kM1 + " GUID:" + kM2 + ",POS:1:2"),
      Common::Rom::GameSettings::BattleType::MODERN);
  // Two monsters but one point: the layout is filled up to the monster count with {0, 0}.
  EXPECT_EQ(*battle().layout, (std::vector<xna::Point>{{1, 2}, {0, 0}}));
  EXPECT_FALSE(battle().bg);
}

TEST_F(BattleTestStart, AMalformedPayloadIsReadPieceByPieceWithOneLineForEachSkip) {
  run(payload("nomap,Level:3 GUID:" + std::string(kH1) + " Level:x Weapon:zz Head Level:5;GUID:" + kH2 +
              " Level:2;GUID:,GUID:" + kM1 + " GUID:zz AREA-GUID:q,POS:1;2:3:y,BG:b:1"),
      Common::Rom::GameSettings::BattleType::MODERN);
  EXPECT_EQ(game->getScenes(), Scenes::BATTLE_TEST);
  const std::string zero = "00000000-0000-0000-0000-000000000000";
  // The order shows two passes. Splitting reports first, which covers "Head", the monsters, the
  // layout and the background; applying the result then reports the map and the party values. That
  // is why the map line comes sixth from the start of the log's second half rather than first,
  // although the map leads the payload.
  EXPECT_EQ(log, (std::vector<std::string>{
                     R"(BattleTest: the party token "Head" has no ":"; skipped)",
                     "BattleTest: the monster token GUID:zz is not a GUID; skipped",
                     "BattleTest: the monster token AREA-GUID:q is not a GUID; skipped",
                     R"(BattleTest: the layout item "POS:1" has too few fields; ignored)",
                     R"(BattleTest: "y" in the layout item "2:3:y" is not an integer; skipped)",
                     R"(BattleTest: the background "BG:b:1" has too few fields; ignored)",
                     R"(BattleTest: the map "nomap" names no map; the start map )" + zero + " is used",
                     "BattleTest: the party token Level:3 has no hero before it; skipped",
                     "BattleTest: the party token Level:x is not an integer; skipped",
                     "BattleTest: the party token Weapon:zz is not a GUID; skipped",
                     "BattleTest: the party token GUID:" + std::string(kH2) + " names no hero; no hero added",
                     "BattleTest: the party token Level:2 has no hero before it; skipped",
                     "BattleTest: the party token GUID: is not a GUID; skipped",
                 }));
  // The start map stands in for the unknown one.
  EXPECT_EQ(journal.count("map tiny " + zero), 1);
  EXPECT_TRUE(battle().settingSet);
  EXPECT_EQ(battle().setting, nullptr);  // the start map has no record either
  // kH2 names no hero, and its "Level:2" is skipped rather than applied to the hero added before
  // it.
  ASSERT_EQ(game->data->party->members.size(), 1u);
  // A bad token does not end its entry: "Level:x" is skipped, and the later "Level:5" still
  // reaches the hero.
  EXPECT_EQ(game->data->party->members[0]->level, 5);
  EXPECT_EQ(game->data->party->members[0]->equipments[0], nullptr);
  EXPECT_EQ(battle().monsters, std::vector<Common::Guid>{G(kM1)});
  // One valid monster gives one point, and neither damaged item supplies a coordinate: even the
  // readable 3 in "2:3:y" is not used.
  EXPECT_EQ(*battle().layout, (std::vector<xna::Point>{{0, 0}}));
  EXPECT_FALSE(battle().bg);
}

TEST_F(BattleTestStart, MissingPartsReadAsEmpty) {
  run(payload(kMap), Common::Rom::GameSettings::BattleType::MODERN);
  // The streamed front() is evaluated only if the check fails, and then the log has at least one
  // line.
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(journal.count("map tiny " + std::string(kMap)), 1);
  EXPECT_TRUE(game->data->party->members.empty());
  // Without an "AREA-GUID" the map's own battle setting applies; comparing addresses proves it is
  // that very object and not an equal one.
  EXPECT_EQ(battle().setting, &mapRecord->mapBattleSetting);
  EXPECT_TRUE(battle().monsters.empty());
  EXPECT_FALSE(battle().layout);
  EXPECT_FALSE(battle().bg);
}

}  // namespace
}  // namespace app_test

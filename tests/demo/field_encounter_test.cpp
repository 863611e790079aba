// Random encounters through the player, with scripted walking and a fixed frame time, on a
// fixture game whose field battles at every step (100 %, one step, one monster) on the
// stand-in battle driver: a win's money and experience, a lost battle's game-over image
// (golden at full opacity) and decide to the title, a continued one's 1 HP, the advanced
// revival of a slot's game-over settings, and a slot's row of followers (golden).
// ORVEL_REGEN_GOLDEN=1 rewrites the goldens.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/camera_settings.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/map_chip.h"
#include "data/party.h"
#include "data/rom_monster.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "data/util_files.h"
#include "host/kv_store.h"
#include "host/packaged_resources.h"
#include "support/fixture_game.h"
#include "support/golden_3d.h"
#include "support/json_value.h"
#include "support/state_file.h"
#include "support/png_bytes.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;
namespace Rom = Orvel::Common::Rom;
namespace Common = Orvel::Common;

using testing_support::readState;

// A w x h picture of one colour.
std::vector<uint8_t> plate(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, 255});
  return px;
}

// The meadow: 12 x 8 flat cells, the party of two (or three) on (3, 3); every step on the map
// battles one slime. The heroes show sheets of their own colour, 3 frames of 4 rows.
struct Meadow {
  testing_support::FixtureGame game;
  Rom::Map* map = nullptr;
  Rom::Map* camp = nullptr;

  explicit Meadow(int members = 2) {
    const uint8_t colours[3][3] = {{230, 60, 60}, {60, 200, 60}, {60, 90, 230}};
    game.settings().party.clear();
    for (int i = 0; i < members; ++i) {
      std::vector<uint8_t> sheet(144 * 192 * 4, 0);
      for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 144; ++x) {
          const int fx = x % 48;
          if (fx < 14 || fx >= 34 || y % 48 < 6) continue;
          uint8_t* p = &sheet[(static_cast<size_t>(y) * 144 + static_cast<size_t>(x)) * 4];
          p[0] = colours[i][0], p[1] = colours[i][1], p[2] = colours[i][2], p[3] = 255;
        }
      const std::string file = "res/chr/member" + std::to_string(i) + ".png";
      auto& look = game.addCharacter("Member" + std::to_string(i), file, testing_support::pngBytes(144, 192, sheet));
      look.animationFrame = 3;
      look.path = ".\\" + file;
      Rom::Hero& hero = game.addHero("Hero" + std::to_string(i));
      hero.graphic = look.guId;
      game.settings().party.push_back(hero.guId);
    }
    map = &game.addMap("Meadow", 12, 8);
    camp = &game.addMap("Camp", 6, 6);
    // A grass floor at height 1 (a map without chips draws nothing).
    auto& grass = game.addRecord<Rom::MapChip>("Grass");
    grass.path = ".\\res/map/grass.png";
    grass.walkable = true;
    std::vector<uint8_t> tile = plate(48, 48, 90, 160, 80);
    for (int i = 0; i < 48; ++i)
      for (int k : {i * 48, i, 47 * 48 + i, i * 48 + 47}) {
        tile[static_cast<size_t>(k) * 4] = 60;
        tile[static_cast<size_t>(k) * 4 + 1] = 110;
      }
    game.addFile("res/map/grass.png", testing_support::pngBytes(48, 48, tile));
    for (Rom::Map* m : {map, camp}) {
      m->chipList.set(0, grass.guId);
      m->chipListRev.set(grass.guId, 0);
      const int w = m == map ? 12 : 6, h = m == map ? 8 : 6;
      for (int x = 0; x < w; ++x)
        for (int z = 0; z < h; ++z) m->setTerrainHeight(x, z, 1);
    }
    game.settings().startX = 3;
    game.settings().startY = 3;
    auto& slime = game.addRecord<Rom::Monster>("Slime");
    slime.encountType = 0;
    Rom::Map::BattleSetting& s = map->mapBattleSetting;
    s.encountMinSteps = 1;
    s.encountMaxSteps = 1;
    s.encountPercent = 100;
    s.maxMonsters = 1;
    s.encounts = {{10, slime.guId}};
    game.addFile("res/system/gameover.png", testing_support::pngBytes(320, 120, plate(320, 120, 200, 30, 30)));
  }
};

class FieldEncounter : public ::testing::Test {
 protected:
  void write(Meadow& meadow) { meadow.game.write(dir.path() / "game"); }

  // Runs the player on the written game for frames frames with the keys; a state after each
  // frame of at.
  std::vector<JsonValue> run(const std::string& keys, int frames, const std::vector<int>& at, const std::string& extra,
                             bool skipTitle = true) {
    const std::string script = dir.file("keys.txt");
    std::ofstream(script) << keys;
    std::string args = "--game " + (dir.path() / "game").string() + " --fixed-dt 0.0166667 --seed 7 --frames " +
                       std::to_string(frames) + " --save-dir " + dir.path().string() + " --input " + script + " " +
                       extra;
    for (int f : at) args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
    auto r = testing_support::runTool("orvel-player", args + (skipTitle ? " /SkipTitle" : ""),
                                      "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    out = r.out;
    std::vector<JsonValue> states;
    for (int f : at) states.push_back(readState(dir.file("s" + std::to_string(f) + ".json")));
    return states;
  }

  // Writes slot 0 of a new game of the written game, as adjust leaves it.
  template <class Adjust>
  void writeSlot(Adjust adjust) {
    const std::string folder = (dir.path() / "game").string();
    host::PackagedResources resources(folder);
    Common::ConsoleLog::Capture quiet;
    Common::Catalog::sResourceDir = "assets/resources/";
    Common::Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    Common::Catalog::sDlcDir = "assets/resources/samples/";
    Common::Util::file.initialize(resources);
    Common::Catalog::createDlcList(false);
    Common::Catalog catalog;
    catalog.load(false, std::nullopt);
    Common::Catalog::sInstance = &catalog;
    Common::GameDataManager data;
    data.inititalize(catalog);
    // The field's camera as a save of the field would hold it (a new game's is all zeros).
    const Rom::ThirdPersonCameraSettings& tp = catalog.getGameSettings()->tpCamera;
    if (!data.start->camera) data.start->camera = std::make_unique<Common::CameraSettings>();
    data.start->camera->xangle = tp.xAngle;
    data.start->camera->yangle = tp.yAngle;
    data.start->camera->fovy = tp.fov;
    data.start->camera->dist = tp.distance;
    data.start->camera->eyeHeight = tp.eyeHeight;
    adjust(data, catalog);
    auto store = host::KvStore::open(dir.path().string());
    ASSERT_TRUE(store);
    ASSERT_TRUE(Common::GameDataManager::Save(data, 0, *store));
    Common::Catalog::sInstance = nullptr;
  }

  static const JsonValue& field(const JsonValue& s) { return s["field"]; }
  static const JsonValue& members(const JsonValue& s) { return s["play"]["party"]["members"]; }

  testing_support::TempDir dir;
  std::string out;
};

// One step right from frame 10: the step ends and battles in frame 24 (15 frames a cell).
constexpr const char* kOneStep = "10 key down Right\n12 key up Right\n";

TEST_F(FieldEncounter, AWonBattleGivesItsMoneyAndExperienceAndTheLockBack) {
  Meadow meadow;
  meadow.game.settings().glossary->battle_start = "Slimes ahead!";
  write(meadow);
  auto s = run(kOneStep, 40, {9, 39, 30}, "--battle-stand-in Win:30:50");
  const JsonValue& after = s[1];
  // The battle's start notice.
  bool noticed = false;
  for (const JsonValue& w : s[2]["windows"].items)
    noticed = noticed || (w["name"].text == "field.toastWindow" && w["text"].text == "Slimes ahead!");
  EXPECT_TRUE(noticed);
  EXPECT_EQ(field(after)["restStep"].number, 1);  // drawn again at the countdown's end
  EXPECT_EQ(field(after)["hero"]["x"].number, 4);
  EXPECT_EQ(field(after)["battle"]["result"].text, "Win");
  EXPECT_FALSE(field(after)["battle"]["active"].boolean);
  ASSERT_EQ(field(after)["battle"]["monsters"].items.size(), 1u);
  EXPECT_EQ(field(after)["lock"].number, 0);
  EXPECT_TRUE(field(after)["exclusive"].isNull());
  EXPECT_EQ(after["play"]["party"]["money"].number - s[0]["play"]["party"]["money"].number, 50);
  ASSERT_EQ(members(after).items.size(), 2u);
  for (size_t i = 0; i < 2; ++i)
    EXPECT_EQ(members(after).items[i]["exp"].number - members(s[0]).items[i]["exp"].number, 30);
  // The battle's lock was taken and given back once.
  EXPECT_NE(out.find("lock   : 1 / -1 \nunlock : 0 / -1 \n"), std::string::npos) << out;
}

TEST_F(FieldEncounter, AContinuedBattleLeavesEveryMemberAtOneHitPoint) {
  Meadow meadow;
  write(meadow);
  auto s = run(kOneStep, 40, {39}, "--battle-stand-in Lose_Continue");
  EXPECT_EQ(field(s[0])["battle"]["result"].text, "Lose_Continue");
  EXPECT_EQ(field(s[0])["lock"].number, 0);
  ASSERT_EQ(members(s[0]).items.size(), 2u);
  for (const JsonValue& m : members(s[0]).items) {
    EXPECT_EQ(m["hitpoint"].number, 1);
    EXPECT_EQ(static_cast<int>(m["statusAilments"].number) & 32, 0);
  }
}

TEST_F(FieldEncounter, ALostBattleShowsTheGameOverImageAndDecideGoesToTheTitle) {
  Meadow meadow;
  write(meadow);
  const std::string picture = dir.file("gameover.png");
  // The battle ends in frame 25; the image is opaque 128 frames later; decide in frame 170.
  auto s = run(std::string(kOneStep) + "170 key down Return\n171 key up Return\n", 175, {60, 165, 174},
               "--battle-stand-in Lose_GameOver --screenshot 165:" + picture);
  EXPECT_TRUE(field(s[0])["gameOver"].boolean);
  EXPECT_EQ(field(s[0])["battle"]["result"].text, "Lose_GameOver");
  EXPECT_EQ(field(s[1])["lock"].number, 2);
  EXPECT_EQ(s[1]["scene"].text, "MAP");
  EXPECT_EQ(s[2]["scene"].text, "TITLE");
  int w = 0, h = 0;
  std::vector<uint8_t> px = testing_support::readPng(picture, w, h);
  ASSERT_EQ(w, 960);
  ASSERT_EQ(h, 540);
  // The image's centre is its own colour at full opacity.
  const uint8_t* centre = &px[(static_cast<size_t>(270) * 960 + 480) * 4];
  EXPECT_EQ(centre[0], 200);
  EXPECT_EQ(centre[1], 30);
  testing_support::expectGolden(px, w, h, "tests/demo/golden/field_encounter_gameover.png");
}

TEST_F(FieldEncounter, TheAdvancedRevivalOfASlotRevivesFadesMovesAndGivesTheLockBack) {
  Meadow meadow;
  write(meadow);
  const Common::Guid camp = meadow.camp->guId;
  writeSlot([&](Common::GameDataManager& data, Common::Catalog&) {
    Common::GameOverSettings& g = data.start->gameOverSettings;
    g.gameOverType = Common::GameOverSettings::GameOverType::ADVANCED_RIVIVAL;
    g.rivivalType = Common::GameOverSettings::RivivalType::ALL;
    g.rivivalHp = 50;
    g.mapGuid = camp;
    g.x = 2;
    g.y = 4;
  });
  // F2 loads the slot in frame 5; a step from frame 20 battles in frame 34.
  auto s = run("5 key down F2\n6 key up F2\n20 key down Right\n22 key up Right\n", 260, {19, 40, 70, 259},
               "--battle-stand-in Lose_GameOver");
  EXPECT_EQ(field(s[0])["lock"].number, 0);
  // Revived and fading out.
  EXPECT_EQ(field(s[1])["battle"]["result"].text, "Lose_Advanced_GameOver");
  EXPECT_FALSE(field(s[1])["gameOver"].boolean);
  EXPECT_EQ(field(s[1])["fade"]["status"].text, "FadeOut");
  EXPECT_EQ(field(s[1])["lock"].number, 1);
  for (const JsonValue& m : members(s[1]).items) EXPECT_EQ(m["hitpoint"].number, 15);
  // On the camp's cell, faded in, the lock given back.
  const JsonValue& last = s[3];
  EXPECT_EQ(field(last)["map"].text, camp.ToString());
  EXPECT_EQ(field(last)["hero"]["x"].number, 2);
  EXPECT_EQ(field(last)["hero"]["y"].number, 4);
  EXPECT_EQ(field(last)["fade"]["status"].text, "None");
  EXPECT_EQ(field(last)["fade"]["alpha"].number, 0);
  EXPECT_EQ(field(last)["lock"].number, 0);
  EXPECT_TRUE(field(last)["exclusive"].isNull());
}

TEST_F(FieldEncounter, ASlotsShownFollowersWalkAsARowTheLeaderOnTheHerosSpot) {
  Meadow meadow(3);
  meadow.map->mapBattleSetting.encountPercent = 0;  // no battle: the row walks
  write(meadow);
  writeSlot([](Common::GameDataManager& data, Common::Catalog&) { data.start->followers.visible = true; });
  const std::string picture = dir.file("row.png");
  // F2 loads the slot in frame 5; three steps right from frame 20.
  auto s = run("5 key down F2\n6 key up F2\n20 key down Right\n64 key up Right\n", 120, {119},
               "--screenshot 119:" + picture);
  const JsonValue& f = field(s[0]);
  EXPECT_EQ(f["screenColor"].items[3].number, 0) << f["fade"]["status"].text;
  EXPECT_FALSE(f["loading"].boolean);
  EXPECT_EQ(f["map"].text, meadow.map->guId.ToString());
  EXPECT_TRUE(f["followers"]["visible"].boolean);
  const JsonValue& list = f["followers"]["list"];
  ASSERT_EQ(list.items.size(), 4u);
  const double hx = f["hero"]["pos"].items[0].number;
  const double hz = f["hero"]["pos"].items[2].number;
  // The leader stands on the hero's spot, the others one cell apart behind it.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(list.items[i]["pos"].items[0].number, hx - static_cast<double>(i), 0.02) << i;
    EXPECT_NEAR(list.items[i]["pos"].items[2].number, hz, 1e-3) << i;
    EXPECT_FALSE(list.items[i]["hidden"].boolean) << i;
    EXPECT_EQ(list.items[i]["partyIndex"].number, static_cast<double>(i));
  }
  EXPECT_TRUE(list.items[3]["pos"].isNull());  // a place without a member
  EXPECT_EQ(static_cast<int>(f["hero"]["hide"].number) & 2, 2);
  int w = 0, h = 0;
  std::vector<uint8_t> px = testing_support::readPng(picture, w, h);
  ASSERT_EQ(w, 960);
  testing_support::expectGolden(px, w, h, "tests/demo/golden/field_encounter_followers.png");
}

}  // namespace

// orvel-battle run's victory result screen on a small game dressed in the demo game's
// interface pictures: the reveal frames in the timeline, seven drops over two pages, a
// level-up naming the two skills of one level, a full bag resolved through the field's
// throw-away flow by throwing a stack away and by giving the drop up, and the pictures at
// 960 x 540 and letterboxed in 1024 x 768.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/battle_command.h"
#include "data/glossary.h"
#include "data/icon.h"
#include "data/item.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/skill.h"
#include "data/window.h"
#include "support/fixture_game.h"
#include "support/golden_3d.h"
#include "support/json_value.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using namespace Orvel::Common;
using testing_support::JsonValue;

const std::filesystem::path kDemo = std::filesystem::path(ORVEL_BINARY_DIR) / "demo-game";

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Ayla (a blade of attack 90 and dexterity 100: every hit lands and fells a crate) learns
// Spark and Gale Blade at level 2 (26 points); Bran fights beside her. Each crate has 1 HP,
// gives 10 points and 5 money and drops its two items every time.
class OrvelBattleResult : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& g = *game.settings().glossary;
    g.battle_result = "Results";
    g.exp = "EXP";
    g.moneyName = "G";
    g.item = "Items";
    g.battle_levelup = "LEVEL UP!";
    g.battle_result_continue = "Next";
    g.close = "Close";
    g.battle_lv = "Lv";
    g.battle_exp = "EXP";
    g.inventoryFull = "The bag is full.";
    g.inventoryWitchItemThrowAway = "Throw which away?";
    g.inventoryAllOfStackThrowAway = "Throw all {0} away?";
    g.yes = "Yes";
    g.no = "No";
    // The demo game's interface pictures and frames.
    for (const char* folder : {"res/battle", "res/window", "res/system", "res/icon"})
      for (const auto& e : std::filesystem::directory_iterator(kDemo / folder))
        game.addFile(std::string(folder) + "/" + e.path().filename().string(), bytesOf(e.path()));
    const auto frame = [this](const std::string& name, const std::string& image) -> Rom::Window& {
      auto& w = game.addRecord<Rom::Window>(name);
      w.path = "res/window/" + image + ".png";
      w.top = w.bottom = w.left = w.right = 12;
      return w;
    };
    auto& gs = game.settings();
    gs.messageWindow = frame("message", "frame_blue").guId;
    gs.menuWindow = frame("menu", "frame_blue").guId;
    gs.choicesWindow = frame("choices", "frame_blue").guId;
    gs.systemGraphics.menuSelected = frame("menu_selected", "frame_highlight").guId;
    gs.systemGraphics.menuSelectable = frame("menu_selectable", "frame_dark").guId;
    gs.systemGraphics.battleMessage = frame("battle_message", "frame_dark").guId;
    frame("battle_skilllist", "frame_blue");
    frame("battle_unselected", "frame_dark");
    frame("battle_selected", "frame_highlight");
    auto& icons = game.addRecord<Rom::Icon>("Icons");
    icons.path = "res/icon/system_icons.png";
    gs.newItemIcon = {icons.guId, 0, 0};

    auto& attack = game.addRecord<Rom::BattleCommand>("Attack");
    attack.type = Rom::BattleCommand::CommandType::ATTACK;
    auto& blade = game.addRecord<Rom::Item>("Blade");
    blade.type = Rom::ItemType::WEAPON;
    blade.weapon = std::make_unique<Rom::Item::Weapon>();
    blade.weapon->attack = 90;
    blade.equipable = std::make_unique<Rom::Item::Equipable>();
    blade.equipable->dexterity = 100;
    auto& spark = game.addRecord<Rom::Skill>("Spark");
    auto& gale = game.addRecord<Rom::Skill>("Gale Blade");
    for (const char* name : {"Ayla", "Bran"}) {
      auto& h = game.addHero(name);
      h.battleCommandList = {attack.guId};
      h.equipments.weapon = blade.guId;
      h.hp = 60;
      h.levelGrowthRate = 2;
      if (std::string(name) == "Ayla") h.skillLearnLevelsList = {{spark.guId, 2}, {gale.guId, 2}};
    }
    const char* const names[] = {"Herb", "Antidote", "Ether", "Feather", "Amber Ring", "Rope", "Torch", "Lantern"};
    for (int i = 0; i < 8; ++i) {
      auto& it = game.addRecord<Rom::Item>(names[i]);
      it.type = Rom::ItemType::EXPENDABLE;
      it.expendable = std::make_unique<Rom::Item::Expendable>();
      it.icon = {icons.guId, static_cast<std::uint8_t>(i % 4), static_cast<std::uint8_t>(1 + i / 4)};
      it.price = 10;
      items.push_back(&it);
    }
    // Crate n drops items 2n and 2n + 1; the fourth only item 6.
    for (int n = 0; n < 4; ++n) {
      auto& m = game.addRecord<Rom::Monster>("Crate" + std::to_string(n + 1));
      m.hitpoint = 1;
      m.exp = 10;
      m.money = 5;
      m.dropItemA = items[static_cast<std::size_t>(2 * n)]->guId;
      m.dropItemAPercent = 100;
      if (n < 3) {
        m.dropItemB = items[static_cast<std::size_t>(2 * n + 1)]->guId;
        m.dropItemBPercent = 100;
      }
    }
    game.addMap("Field", 4, 4);
  }

  JsonValue run(const std::string& args, const std::string& keys = "") {
    game.write(dir.path() / "game");
    std::ofstream(dir.file("keys.txt")) << keys;
    const auto r = testing_support::runTool("orvel-battle",
                                            "run --game " + (dir.path() / "game").string() +
                                                " --fixed-dt 0.0166667 --tape " + file("t", "") + " --input " +
                                                dir.file("keys.txt") + " " + args,
                                            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto parsed = testing_support::JsonParser(r.out).parse();
    EXPECT_TRUE(parsed) << r.out;
    return parsed ? *parsed : JsonValue{};
  }
  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name)) << text;
    return dir.file(name);
  }
  // The frame of the first "resultScreen" entry of the state.
  static int resultFrame(const JsonValue& j, const std::string& state) {
    for (const JsonValue& e : j["timeline"].items)
      if (e["kind"].text == "resultScreen" && e["state"].text == state) return static_cast<int>(e["frame"].number);
    return -1;
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  std::vector<Rom::Item*> items;
};

TEST_F(OrvelBattleResult, SevenDropsOverTwoPagesAndALevelUpWithBothSkills) {
  const std::string state = dir.file("s.json");
  // Four crates: 40 points, 20 money, seven items.
  const JsonValue j = run(
      "--hero Ayla --hero Bran,level=3 --monster Crate1 --monster Crate2 --monster Crate3 "
      "--monster Crate4");
  EXPECT_EQ(j["outcome"].text, "Win");
  EXPECT_EQ(j["rewards"]["exp"].number, 40);
  EXPECT_EQ(j["rewards"]["money"].number, 20);
  const int r = resultFrame(j, "WindowOpen");
  ASSERT_GE(r, 0) << "the result screen started";
  EXPECT_EQ(resultFrame(j, "Exp"), r + 8);
  EXPECT_EQ(resultFrame(j, "Money"), r + 18);
  EXPECT_EQ(resultFrame(j, "Item"), r + 28);
  EXPECT_EQ(resultFrame(j, "ItemNextPage"), r + 38) << "six of seven on the first page";
  EXPECT_GT(resultFrame(j, "LevelUpWindowOpen"), resultFrame(j, "ItemNextPage"));
  EXPECT_GT(resultFrame(j, "End"), resultFrame(j, "LevelUp"));
  // Every drop went into the bag; Ayla reached level 2 (26 points) and Bran stayed at 3.
  std::vector<std::string> held;
  for (const JsonValue& stack : j["party"]["items"].items) held.push_back(stack["item"].text);
  for (int i = 0; i < 7; ++i)
    EXPECT_NE(std::find(held.begin(), held.end(), items[static_cast<std::size_t>(i)]->guId.ToString()), held.end())
        << items[static_cast<std::size_t>(i)]->name;
  EXPECT_EQ(std::find(held.begin(), held.end(), items[7]->guId.ToString()), held.end());
  EXPECT_EQ(j["imagesHeld"].number, 0);
}

TEST_F(OrvelBattleResult, TheStateShowsTheLevelUpWithBothSkills) {
  // Frame 1 after the start is the driver's first update; the level-up follows the page.
  const JsonValue first = run("--hero Ayla --monster Crate1 --monster Crate2 --monster Crate3");
  const int up = resultFrame(first, "LevelUp");
  ASSERT_GT(up, 0);
  // The report's frames count from the run's start, the timeline's from the driver's first
  // update: the level-up state is looked for around it (the run's decide presses cut the
  // pause short).
  std::string states;
  for (int f = up; f <= up + 6; ++f) states += " --state " + std::to_string(f) + ":" + dir.file(std::to_string(f));
  run("--hero Ayla --monster Crate1 --monster Crate2 --monster Crate3" + states);
  JsonValue s;
  for (int f = up; f <= up + 6 && s.members.empty(); ++f) {
    JsonValue at = testing_support::readState(dir.file(std::to_string(f)));
    if (at["battle"]["resultScreen"]["state"].text == "LevelUp") s = at;
  }
  const JsonValue& screen = s["battle"]["resultScreen"];
  ASSERT_EQ(screen["state"].text, "LevelUp");
  const JsonValue& ayla = screen["heroes"][0];
  EXPECT_EQ(ayla["name"].text, "Ayla");
  EXPECT_EQ(ayla["startLevel"].number, 1);
  EXPECT_EQ(ayla["level"].number, 2);
  ASSERT_EQ(ayla["learnSkills"].items.size(), 2u);
  EXPECT_EQ(ayla["learnSkills"][0].text, "Spark");
  EXPECT_EQ(ayla["learnSkills"][1].text, "Gale Blade");
  EXPECT_TRUE(ayla["panel"].boolean);
  EXPECT_TRUE(ayla["text"].boolean);
}

TEST_F(OrvelBattleResult, AFullBagIsResolvedByThrowingAStackAwayOrByGivingTheDropUp) {
  // A bag of one stack: the Herb goes in, the Antidote finds it full and the field's flow
  // opens; the run's own decide presses pause while it shows, so only --input drives it.
  game.settings().inventoryMax = 1;
  const JsonValue waiting = run("--hero Ayla --monster Crate1 --max-frames 700");
  const int open = resultFrame(waiting, "InventoryMax");
  ASSERT_GT(open, 0);
  EXPECT_EQ(resultFrame(waiting, "End"), -1) << "the screen waits for the flow";
  EXPECT_EQ(waiting["stopped"].text, "frames");
  const auto press = [](int frame, const char* key) {
    return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 2) + " key up " + key + "\n";
  };
  struct Case {
    const char* what;
    std::string keys;
    int herb, antidote;
  };
  const Case cases[] = {
      // The Herb chosen, "Yes" (left of the cursor's "No") decided: the Herb goes, the
      // Antidote takes its place.
      {"thrown away", press(open + 40, "Return") + press(open + 60, "Left") + press(open + 80, "Return"), 0, 1},
      // Up from the first stack is the return box: the Antidote is given up.
      {"given up", press(open + 40, "Up") + press(open + 60, "Return"), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JsonValue j = run("--hero Ayla --monster Crate1", c.keys);
    EXPECT_EQ(j["outcome"].text, "Win");
    EXPECT_GT(resultFrame(j, "End"), open);
    int herb = 0, antidote = 0;
    for (const JsonValue& stack : j["party"]["items"].items) {
      if (stack["item"].text == items[0]->guId.ToString()) herb = static_cast<int>(stack["num"].number);
      if (stack["item"].text == items[1]->guId.ToString()) antidote = static_cast<int>(stack["num"].number);
    }
    EXPECT_EQ(herb, c.herb);
    EXPECT_EQ(antidote, c.antidote);
  }
}

// Under --hold-result the run presses no decide of its own: the first of two pages stays up
// until --input's Return, long enough for the new mark (hidden for its first 30 updates,
// then shown for 30) to show beside each fresh drop; two more Returns turn the page and
// close the screen. Pictures at both sizes with the mark shown, one with it hidden.
TEST_F(OrvelBattleResult, AHeldPageShowsTheNewMarksAndTheKeysTurnAndClose) {
  const std::string four =
      "--hero Ayla --hero Bran,level=3 --monster Crate1 --monster Crate2 --monster Crate3 "
      "--monster Crate4 --hold-result";
  const JsonValue held = run(four + " --max-frames 1500");
  EXPECT_EQ(held["stopped"].text, "frames");
  const int page = resultFrame(held, "ItemNextPage");
  ASSERT_GT(page, 0);
  EXPECT_EQ(resultFrame(held, "End"), -1) << "no key, no next page";
  std::vector<std::string> after;
  for (const JsonValue& e : held["timeline"].items)
    if (e["kind"].text == "resultScreen" && e["frame"].number > page) after.push_back(e["state"].text);
  EXPECT_TRUE(after.empty()) << after.front();

  const auto press = [](int frame) {
    return std::to_string(frame) + " key down Return\n" + std::to_string(frame + 2) + " key up Return\n";
  };
  // A picture shows the timeline's frame four frames before its own, as do --input's keys:
  // the mark is hidden 15 updates into the page and shown 45 updates into it.
  const int hidden = page + 15 + 4, shown = page + 45 + 4, next = page + 80, close = page + 500;
  for (const char* size : {"960x540", "1024x768"}) {
    SCOPED_TRACE(size);
    const JsonValue j = run(four + " --size " + size + " --screenshot " + std::to_string(hidden) + ":" +
                                dir.file("hidden.png") + " --screenshot " + std::to_string(shown) + ":" +
                                dir.file("shown.png"),
                            press(next) + press(close));
    EXPECT_EQ(j["outcome"].text, "Win");
    EXPECT_EQ(j["stopped"].text, "outcome") << "the second Return closed the screen";
    int secondPage = -1, end = -1;
    for (const JsonValue& e : j["timeline"].items) {
      if (e["kind"].text != "resultScreen") continue;
      if (e["state"].text == "Item" && e["frame"].number > page && secondPage < 0)
        secondPage = static_cast<int>(e["frame"].number);
      if (e["state"].text == "End") end = static_cast<int>(e["frame"].number);
    }
    EXPECT_EQ(secondPage, next - 4) << "the page turned on the first Return";
    EXPECT_GT(end, secondPage);
    EXPECT_LT(end, close - 4) << "the screen waited at End for the second";
    int w = 0, h = 0;
    const std::vector<uint8_t> off = testing_support::readPng(dir.file("hidden.png"), w, h);
    ASSERT_FALSE(off.empty());
    testing_support::expectGolden(off, w, h, std::string("tests/battleview/golden/result_first_page_") + size + ".png");
    const std::vector<uint8_t> on = testing_support::readPng(dir.file("shown.png"), w, h);
    ASSERT_FALSE(on.empty());
    testing_support::expectGolden(on, w, h,
                                  std::string("tests/battleview/golden/result_held_page_new_mark_") + size + ".png");
    // The first drop's 32 x 32 cell (at (250, 230) of the 960 x 540 screen, scaled and
    // centred in 1024 x 768): the yellow star covers the Herb's icon only while shown.
    const double scale = w == 960 ? 1 : 1024.0 / 960;
    const int x0 = static_cast<int>(250 * scale),
              y0 = static_cast<int>(230 * scale) + (h - static_cast<int>(540 * scale)) / 2;
    const auto yellow = [&](const std::vector<uint8_t>& px) {
      int n = 0;
      for (int y = y0; y < y0 + static_cast<int>(32 * scale); ++y)
        for (int x = x0; x < x0 + static_cast<int>(32 * scale); ++x) {
          const std::vector<int> c = testing_support::pixelAt(px, w, x, y);
          if (c[0] > 200 && c[1] > 160 && c[2] < 100) ++n;
        }
      return n;
    };
    EXPECT_GT(yellow(on), 100);
    EXPECT_LT(yellow(off), 10);
  }
}

// The demo game: a seeded, taped win over a Moss Jelly (3 points, 4 money) shows every block
// in its frame, counts three points up and gives every image back.
TEST(OrvelBattleResultDemo, AWinOnTheDemoGameRevealsItsBlocksAndCountsUp) {
  testing_support::TempDir dir;
  std::ofstream(dir.file("t")) << "";
  const auto r = testing_support::runTool("orvel-battle",
                                          "run --game " + kDemo.string() +
                                              " --fixed-dt 0.0166667 --seed 3 --hero Aria --hero Bram --monster "
                                              "\"Moss Jelly\" --tape " +
                                              dir.file("t"),
                                          "SDL_AUDIODRIVER=dummy ");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = testing_support::JsonParser(r.out).parse();
  ASSERT_TRUE(j) << r.out;
  EXPECT_EQ((*j)["outcome"].text, "Win");
  std::vector<std::pair<std::string, int>> seen;
  for (const JsonValue& e : (*j)["timeline"].items)
    if (e["kind"].text == "resultScreen") seen.emplace_back(e["state"].text, static_cast<int>(e["frame"].number));
  ASSERT_GE(seen.size(), 6u);
  const int start = seen[0].second;
  const std::vector<std::pair<std::string, int>> want = {{"WindowOpen", start},  {"Exp", start + 8},
                                                         {"Money", start + 18},  {"Item", start + 28},
                                                         {"AddExp", start + 38}, {"End", start + 38 + 3 + 1}};
  seen.resize(6);
  EXPECT_EQ(seen, want);
  EXPECT_EQ((*j)["imagesHeld"].number, 0);
}

// The pictures, at frames read off the timelines of these seeded runs (a picture shows the
// timeline's frame four frames before its own): the window half open; the first page with
// its continue button; the level-up panel with both skills; the close button (a run whose
// end falls between two of the run's decide presses); the throw-away list over the faded
// contents.
TEST_F(OrvelBattleResult, ThePicturesMatchTheirGoldensAtBothSizes) {
  const std::string four =
      "--hero Ayla --hero Bran,level=3 --monster Crate1 --monster Crate2 --monster Crate3 "
      "--monster Crate4";
  for (const char* size : {"960x540", "1024x768"}) {
    SCOPED_TRACE(size);
    const std::string s = std::string(" --size ") + size;
    struct Shot {
      int frame;
      const char* name;
    };
    const auto take = [&](const std::string& args, std::vector<Shot> shots, bool fullBag) {
      game.settings().inventoryMax = fullBag ? 1 : 999;
      std::string all = args + s;
      for (const Shot& shot : shots) all += " --screenshot " + std::to_string(shot.frame) + ":" + dir.file(shot.name);
      run(all);
      for (const Shot& shot : shots) {
        int w = 0, h = 0;
        const std::vector<uint8_t> px = testing_support::readPng(dir.file(shot.name), w, h);
        ASSERT_FALSE(px.empty()) << shot.name;
        testing_support::expectGolden(px, w, h,
                                      std::string("tests/battleview/golden/result_") + shot.name + "_" + size + ".png");
      }
    };
    take(four, {{699, "opening"}, {733, "first_page"}, {785, "level_up"}}, false);
    take("--hero Ayla --monster Crate4", {{279, "close"}}, false);
    take("--hero Ayla --monster Crate1 --max-frames 300", {{298, "throw_away"}}, true);
  }
}

}  // namespace

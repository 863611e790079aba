// The player on a fixture game whose start map runs an AUTO event that shows a zoomed,
// tinted picture and a text, a text in a system slot, and starts a 60-frame move of the
// picture without waiting. The state report shows the picture moving and then at its end; a
// save in the middle of the move (F1) and a load (F2), or a Continue on the title, bring back
// slots 0 to 999 as they are once the move has ended and drop the system slot; orvel-save
// lists the saved records with the move's end values. The picture of the screen is compared with a golden one.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/map_chip.h"
#include "data/picture_resources.h"
#include "data/script_builder.h"
#include "support/fixture_game.h"
#include "support/golden_3d.h"
#include "support/json_value.h"
#include "support/png_bytes.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using namespace Orvel::Common;
using testing_support::JsonValue;
using testing_support::readState;

int packed(int r, int g, int b, int a) {
  return static_cast<int>((static_cast<std::uint32_t>(r) << 24) | (static_cast<std::uint32_t>(g) << 16) |
                          (static_cast<std::uint32_t>(b) << 8) | static_cast<std::uint32_t>(a));
}

// A w x h picture: a filled square with a darker border.
std::vector<uint8_t> plate(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
      px.insert(px.end(), {static_cast<uint8_t>(edge ? r / 3 : r), static_cast<uint8_t>(edge ? g / 3 : g),
                           static_cast<uint8_t>(edge ? b / 3 : b), 255});
    }
  return px;
}

// What a load must bring back of the sprites: every slot below 1000, in one text.
std::string scriptSlots(const JsonValue& state) {
  std::string out;
  for (const JsonValue& s : state["sprites"].items) {
    if (s["index"].number >= 1000) continue;
    out += std::to_string(s["index"].number) + " " + s["type"].text + " vis " + std::to_string(s["visible"].boolean) +
           " at " + std::to_string(s["x"].number) + "," + std::to_string(s["y"].number) + " zoom " +
           std::to_string(s["zoomX"].number) + "x" + std::to_string(s["zoomY"].number) + " rgba";
    for (const JsonValue& c : s["color"].items) out += " " + std::to_string(c.number);
    out += " " + s["guid"].text + " '" + s["text"].text + "' align " + std::to_string(s["align"].number) + " moving " +
           std::to_string(s["moving"].boolean) + "\n";
  }
  return out;
}

const JsonValue* slot(const JsonValue& state, int index) {
  for (const JsonValue& s : state["sprites"].items)
    if (s["index"].number == index) return &s;
  return nullptr;
}

TEST(PlayerSprites, SpritesMoveAndASaveBringsThemBackAtTheirEnd) {
  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  Rom::Map& field = game.addMap("Field", 8, 8);
  auto& floor = game.addRecord<Rom::MapChip>("Stone");
  floor.path = ".\\res/map/stone.png";
  floor.walkable = true;
  game.addFile("res/map/stone.png", testing_support::pngBytes(48, 48, plate(48, 48, 90, 120, 90)));
  field.chipList.set(0, floor.guId);
  field.chipListRev.set(floor.guId, 0);
  for (int x = 0; x < 8; ++x)
    for (int z = 0; z < 8; ++z) field.setTerrainHeight(x, z, 1);
  game.settings().startX = 3;
  game.settings().startY = 3;
  auto& star = game.addRecord<Resource::Sprite>("Star");
  star.path = ".\\res/picture/star.png";
  game.addFile("res/picture/star.png", testing_support::pngBytes(60, 40, plate(60, 40, 250, 250, 250)));

  ScriptBuilder show(Rom::Script::Trigger::AUTO);
  // A picture at zoom 200 tinted orange and half transparent, a centred text at zoom 150
  // in half alpha, a caption in a system slot; the picture then moves for 60 frames to
  // (700, 380) at zoom 100 x 150 in blue. Switch 1 then turns to the event's second page,
  // which runs nothing, so a loaded game does not show the sprites again.
  show.add("SPPICTURE", 0, star.guId, 200, packed(255, 160, 60, 200), 1, 120, 100, 0)
      .add("SPTEXT", 1, std::string("Sprites!"), 150, packed(255, 255, 255, 160), 1, 480, 420, 2)
      .add("SPTEXT", 1005, std::string("System"), 100, packed(255, 255, 255, 255), 1, 20, 20, 0)
      .add("SPMOVE", 0, 100, 60, 0, packed(60, 120, 255, 255), 1, 700, 380, 150, 0)
      .add("SWITCH", 1, 0);
  auto shower = game.addEvent("Shower", field, 6, 6);
  shower.page(game.addScript(show));
  Rom::Event::Condition shown;
  shown.type = Rom::Event::Condition::Type::COND_TYPE_SWITCH;
  shown.index = 1;
  shown.option = 0;
  shower.page(nullptr, "done").condList.push_back(shown);
  const std::string folder = (dir.path() / "game").string();
  game.write(folder);

  // Saved in frame 31 (mid-move), loaded in frame 120.
  const std::string keys = dir.file("keys.txt");
  std::ofstream(keys) << "30 key down F1\n31 key up F1\n119 key down F2\n120 key up F2\n";
  std::string args = "--game " + folder + " --fixed-dt 0.0166667 --frames 150 --save-dir " + dir.path().string() +
                     " --input " + keys + " --screenshot 100:" + dir.file("shot.png");
  for (int f : {20, 40, 100, 149})
    args += " --state " + std::to_string(f) + ":" + dir.file(std::to_string(f) + ".json");
  const auto run = testing_support::runTool("orvel-player", args + " /SkipTitle",
                                            "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const JsonValue early = readState(dir.file("20.json")), later = readState(dir.file("40.json")),
                  ended = readState(dir.file("100.json")), loaded = readState(dir.file("149.json"));
  const JsonValue* a = slot(early, 0);
  const JsonValue* b = slot(later, 0);
  const JsonValue* c = slot(ended, 0);
  ASSERT_TRUE(a && b && c);
  // On its way: further along at frame 40 than at 20, then at its end.
  EXPECT_TRUE((*a)["moving"].boolean);
  EXPECT_TRUE((*b)["moving"].boolean);
  EXPECT_GT((*a)["x"].number, 120);
  EXPECT_GT((*b)["x"].number, (*a)["x"].number);
  EXPECT_LT((*b)["x"].number, 700);
  EXPECT_FALSE((*c)["moving"].boolean);
  EXPECT_EQ((*c)["x"].number, 700);
  EXPECT_EQ((*c)["y"].number, 380);
  EXPECT_EQ((*c)["zoomX"].number, 100);
  EXPECT_EQ((*c)["zoomY"].number, 150);
  EXPECT_EQ((*c)["color"][2].number, 255);
  EXPECT_EQ((*c)["guid"].text, star.guId.ToString());
  const JsonValue* text = slot(ended, 1);
  ASSERT_TRUE(text);
  EXPECT_EQ((*text)["text"].text, "Sprites!");
  EXPECT_EQ((*text)["align"].number, 2);
  EXPECT_TRUE(slot(ended, 1005));

  // After the load: slots below 1000 as the save would show them with the move at its end;
  // the system slot is gone.
  EXPECT_FALSE(loaded["field"]["loading"].boolean);
  EXPECT_EQ(scriptSlots(loaded), scriptSlots(ended));
  EXPECT_EQ(slot(loaded, 1005), nullptr);

  // A Continue on the title loads the same.
  const std::string titleKeys = dir.file("title-keys.txt");
  std::ofstream(titleKeys) << "290 key down Return\n291 key up Return\n300 key down Return\n301 key up Return\n";
  const auto again = testing_support::runTool(
      "orvel-player",
      "--game " + folder + " --fixed-dt 0.0166667 --frames 420 --save-dir " + dir.path().string() + " --input " +
          titleKeys + " --state 299:" + dir.file("title.json") + " --state 419:" + dir.file("continued.json"),
      "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(readState(dir.file("title.json"))["scene"].text, "TITLE");
  const JsonValue continued = readState(dir.file("continued.json"));
  EXPECT_EQ(continued["scene"].text, "MAP");
  EXPECT_EQ(scriptSlots(continued), scriptSlots(ended));

  auto dump = testing_support::runTool("orvel-save",
                                       "--game " + folder + " --save-dir " + dir.path().string() + " dump 0 --json");
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  auto saved = testing_support::parseJson(dump.out);
  ASSERT_TRUE(saved) << dump.out;
  const JsonValue& records = (*saved)["start"]["sprites"];
  ASSERT_EQ(records.items.size(), 2u) << dump.out;
  EXPECT_EQ(records[0]["index"].number, 0);
  EXPECT_EQ(records[0]["x"].number, 700);
  EXPECT_EQ(records[0]["y"].number, 380);
  EXPECT_EQ(records[0]["zoomX"].number, 100);
  EXPECT_EQ(records[0]["zoomY"].number, 150);
  EXPECT_EQ(records[1]["index"].number, 1);
  EXPECT_EQ(records[1]["text"].text, "Sprites!");

  int w = 0, h = 0;
  const std::vector<uint8_t> px = testing_support::readPng(dir.file("shot.png"), w, h);
  ASSERT_FALSE(px.empty());
  testing_support::expectGolden(px, w, h, "tests/script/golden/player_sprites.png");
}

}  // namespace

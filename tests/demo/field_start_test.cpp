// The field on the bundled demo game, through the player: "/SkipTitle" and New game on the
// title start a new game on the start map with its music (against a golden picture), a slot
// loaded with the test-play key or with Continue on the title puts the hero on its saved cell,
// and a game without map records still reaches the map scene. ORVEL_REGEN_GOLDEN=1 rewrites
// the golden.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content_resources.h"
#include "content_story.h"
#include "data/camera_settings.h"
#include "data/catalog.h"
#include "data/game_data_manager.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "demo_variant.h"
#include "host/kv_store.h"
#include "support/fixture_game.h"
#include "support/golden_3d.h"
#include "support/png_bytes.h"
#include "support/json_value.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;

const std::string kDemo = std::string(ORVEL_BINARY_DIR) + "/demo-game";

testing_support::ToolRun player(const std::string& game, const std::string& args) {
  return testing_support::runTool("orvel-player", "--game " + game + " --fixed-dt 0.0166667 " + args,
                                  "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

JsonValue parse(const std::string& text) {
  auto v = testing_support::parseJson(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : JsonValue{};
}

// The value written back in one form, members in order, without the named member anywhere.
std::string canonical(const JsonValue& v, const std::string& without = "") {
  switch (v.kind) {
    case JsonValue::Kind::Null:
      return "null";
    case JsonValue::Kind::Bool:
      return v.boolean ? "true" : "false";
    case JsonValue::Kind::Number:
      return std::to_string(v.number);
    case JsonValue::Kind::String:
      return "\"" + v.text + "\"";
    case JsonValue::Kind::Array: {
      std::string out = "[";
      for (const JsonValue& i : v.items) out += canonical(i, without) + ",";
      return out + "]";
    }
    case JsonValue::Kind::Object: {
      std::string out = "{";
      for (const auto& [k, m] : v.members)
        if (k != without) out += k + ":" + canonical(m, without) + ",";
      return out + "}";
    }
  }
  return "";
}

TEST(FieldStart, SkipTitleStartsANewGameOnTheStartMapTheSameOnEveryRun) {
  testing_support::TempDir dir;
  std::string texts[2];
  for (int run = 0; run < 2; ++run) {
    const std::string state = dir.file("state" + std::to_string(run) + ".json");
    // Seeded: the start map's encounter count is drawn from the field's numbers.
    auto r = player(kDemo,
                    "--frames 10 --seed 1 --save-dir " + dir.path().string() + " --state 9:" + state + " /SkipTitle");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The opening's AUTO page takes the player control.
    EXPECT_EQ(r.out, "lock   : 1 / 11 Opening\n");
    texts[run] = readFile(state);
  }
  JsonValue s = parse(texts[0]);
  EXPECT_EQ(s["scene"].text, "MAP");
  const JsonValue& field = s["field"];
  const JsonValue& start = s["play"]["start"];
  EXPECT_EQ(field["map"].text, start["map"].text);
  EXPECT_FALSE(field["loading"].boolean);
  EXPECT_EQ(field["lock"].number, 1);
  EXPECT_EQ(field["hero"]["x"].number, start["x"].number);
  EXPECT_EQ(field["hero"]["y"].number, start["y"].number);
  // A new game names no direction: the hero faces down.
  EXPECT_EQ(start["dir"].number, -1);
  EXPECT_EQ(field["hero"]["dir"].number, 1);
  EXPECT_EQ(texts[0], texts[1]);
}

// The hero stands on the start cell's ground as its sheet's front-facing frame, waiting (the
// game without its opening, so that nothing covers the field).
TEST(FieldStart, TheHeroShowsOnTheStartMapWaiting) {
  testing_support::TempDir dir;
  const std::string game = demo_variant::write(dir.path() / "game");
  const std::string state = dir.file("state.json"), shot = dir.file("hero.png");
  // Seeded: the child wanders by the field's random numbers.
  auto r = player(game, "--frames 12 --seed 1 --save-dir " + dir.path().string() + " --state 11:" + state +
                            " --screenshot 11:" + shot + " /SkipTitle");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  JsonValue s = parse(readFile(state));
  const JsonValue& hero = s["field"]["hero"];
  EXPECT_EQ(hero["motion"].text, "wait");
  EXPECT_FALSE(hero["graphic"].isNull());
  EXPECT_EQ(hero["graphic"].text.size(), 36u);
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  std::vector<uint8_t> pixels(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  testing_support::expectGolden(pixels, w, h, "tests/demo/golden/field_start_hero.png");
}

// A fixture map whose camera is turned a quarter round: the hero, facing down, shows the
// sheet's row 2 (red here; each row has its own colour: 0 blue, 1 white, 2 red, 3 yellow).
TEST(FieldStart, TheHeroSheetOnAMapWhoseCameraYawIs90) {
  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  std::vector<uint8_t> sheet(144 * 192 * 4, 0);
  const uint8_t rows[4][3] = {{40, 60, 230}, {240, 240, 240}, {230, 40, 40}, {230, 220, 40}};
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 144; ++x) {
      if (x % 48 < 14 || x % 48 >= 34 || y % 48 < 6) continue;
      uint8_t* p = &sheet[(static_cast<size_t>(y) * 144 + x) * 4];
      p[0] = rows[y / 48][0], p[1] = rows[y / 48][1], p[2] = rows[y / 48][2], p[3] = 255;
    }
  auto& look = game.addCharacter("Rows", "res/chr/rows.png", testing_support::pngBytes(144, 192, sheet));
  look.animationFrame = 3;
  auto& hero = game.addHero("Walker");
  hero.graphic = look.guId;
  game.settings().party = {hero.guId};
  auto& map = game.addMap("Turned", 8, 6);
  map.tpCamera = std::make_unique<Orvel::Common::Rom::ThirdPersonCameraSettings>();
  map.tpCamera->yAngle = 90;
  game.write(dir.path() / "game");
  const std::string shot = dir.file("turned.png"), state = dir.file("state.json");
  auto r = player((dir.path() / "game").string(), "--frames 8 --save-dir " + dir.path().string() + " --state 7:" +
                                                      state + " --screenshot 7:" + shot + " /SkipTitle");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(parse(readFile(state))["field"]["hero"]["graphic"].text, look.guId.ToString());
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  std::vector<uint8_t> pixels(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  int red = 0, blue = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    red += pixels[i] > 200 && pixels[i + 1] < 80 && pixels[i + 2] < 80;
    blue += pixels[i + 2] > 200 && pixels[i] < 80;
  }
  EXPECT_GT(red, 200);
  EXPECT_EQ(blue, 0);
  testing_support::expectGolden(pixels, w, h, "tests/demo/golden/field_hero_yaw90.png");
}

TEST(FieldStart, TheHeroStandsAtTheGroundHeightOfTheStartCell) {
  testing_support::TempDir dir;
  const std::string game = demo_variant::write(dir.path() / "game");
  const std::string state = dir.file("state.json");
  auto r = player(game, "--frames 10 --save-dir " + dir.path().string() + " --state 9:" + state + " /SkipTitle");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  JsonValue s = parse(readFile(state));
  const JsonValue& hero = s["field"]["hero"];
  const JsonValue& start = s["play"]["start"];
  // The walking surface at the centre of the start cell, as the map answers it.
  const std::string queries = dir.file("queries.txt");
  std::ofstream(queries) << "adjusted " << start["x"].number + 0.5 << " " << start["y"].number + 0.5 << "\n";
  auto q = testing_support::runTool("orvel-map", "query " + game + " --map " + start["map"].text + " < " + queries);
  ASSERT_EQ(q.exitCode, 0) << q.err;
  JsonValue ground = parse(q.out);
  EXPECT_GE(ground["value"].number, 1);
  EXPECT_FLOAT_EQ(static_cast<float>(hero["height"].number), static_cast<float>(ground["value"].number));
  EXPECT_EQ(hero["pos"][1].number, hero["height"].number);
  EXPECT_EQ(hero["hide"].number, 0);
  // The player control keeps the hero at the walking speed of a new game, level -1.
  EXPECT_FLOAT_EQ(static_cast<float>(hero["speed"].number), 1.0f / 15);
  EXPECT_FALSE(hero["moving"].boolean);
  for (const JsonValue& e : s["field"]["events"].items) {
    EXPECT_EQ(e["height"].kind, JsonValue::Kind::Number);
    EXPECT_EQ(e["moving"].kind, JsonValue::Kind::Bool);
  }
}

// Slot 0 of the store in dir: a new game's play data moved to cell (5, 7) of the start map,
// facing 3, the opening seen (switch 1 on); the start map's GUID comes from a first run.
void writeMovedSlot(const testing_support::TempDir& dir) {
  const std::string first = dir.file("first.json");
  ASSERT_EQ(
      player(kDemo, "--frames 4 --save-dir " + dir.path().string() + " --state 3:" + first + " /SkipTitle").exitCode,
      0);
  const std::string startMap = parse(readFile(first))["play"]["start"]["map"].text;
  Orvel::Common::Catalog catalog;
  Orvel::Common::GameDataManager data;
  data.inititalize(catalog);
  data.start->map = *Orvel::Common::Guid::Parse(startMap);
  data.start->x = 5;
  data.start->y = 7;
  data.start->dir = 3;
  data.system->SetSwitch(demo_game::story::kSwitchOpened, true, Orvel::Common::Guid());
  auto store = host::KvStore::open(dir.path().string());
  ASSERT_TRUE(store);
  ASSERT_TRUE(Orvel::Common::GameDataManager::Save(data, 0, *store));
}

// The field of a state report stands on the slot's cell, and its play data is the slot's as
// orvel-save dumps it, but for the play time.
void expectOnTheMovedSlot(const testing_support::TempDir& dir, const JsonValue& s) {
  EXPECT_EQ(s["scene"].text, "MAP");
  const JsonValue& hero = s["field"]["hero"];
  EXPECT_EQ(hero["x"].number, 5);
  EXPECT_EQ(hero["y"].number, 7);
  EXPECT_EQ(hero["dir"].number, 3);
  EXPECT_FALSE(s["field"]["loading"].boolean);
  EXPECT_EQ(s["field"]["lock"].number, 0);
  auto dump = testing_support::runTool("orvel-save",
                                       "--game " + kDemo + " --save-dir " + dir.path().string() + " dump 0 --json");
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  JsonValue slot = parse(dump.out);
  for (const char* part : {"party", "system"})
    EXPECT_EQ(canonical(s["play"][part], "playTime"), canonical(slot[part], "playTime")) << part;
  // The start settings too, but for the followers: making the hero fills the slot's empty
  // list with the four party places.
  EXPECT_EQ(canonical(s["play"]["start"], "followers"), canonical(slot["start"], "followers"));
  EXPECT_TRUE(slot["start"]["followers"]["list"].items.empty());
  EXPECT_EQ(s["play"]["start"]["followers"]["list"].items.size(), 4u);
}

TEST(FieldStart, ALoadedSlotPutsTheHeroOnItsSavedCellWithThePlayDataOfTheSlot) {
  testing_support::TempDir dir;
  writeMovedSlot(dir);
  // F2 loads slot 0 on the map (test play).
  const std::string keys = dir.file("keys.txt");
  std::ofstream(keys) << "5 key down F2\n6 key up F2\n";
  const std::string state = dir.file("state.json");
  auto r = player(kDemo, "--frames 12 --save-dir " + dir.path().string() + " --input " + keys + " --state 11:" + state +
                             " /SkipTitle");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  expectOnTheMovedSlot(dir, parse(readFile(state)));
}

TEST(FieldStart, ContinueOnTheTitleLoadsTheSlotIntoTheField) {
  testing_support::TempDir dir;
  writeMovedSlot(dir);
  // With a save the title's cursor starts on Continue: decided in frame 290, the list's
  // first slot in frame 300; the cover is full 32 frames later and the slot loads.
  const std::string keys = dir.file("keys.txt");
  std::ofstream(keys) << "290 key down Return\n291 key up Return\n300 key down Return\n301 key up Return\n";
  const std::string title = dir.file("title.json"), field = dir.file("field.json");
  auto r = player(kDemo, "--frames 420 --save-dir " + dir.path().string() + " --input " + keys +
                             " --state 299:" + title + " --state 419:" + field);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(parse(readFile(title))["scene"].text, "TITLE");
  expectOnTheMovedSlot(dir, parse(readFile(field)));
}

TEST(FieldStart, AGameWithoutMapsReachesTheMapSceneWithOneLine) {
  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  game.write(dir.path() / "game");
  const std::string state = dir.file("state.json");
  auto r = player((dir.path() / "game").string(),
                  "--frames 6 --save-dir " + dir.path().string() + " --state 5:" + state + " /SkipTitle");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "orvel-player: MapScene: the game has no map record; the field stays without a map\n");
  JsonValue s = parse(readFile(state));
  EXPECT_EQ(s["scene"].text, "MAP");
  EXPECT_FALSE(s["field"]["loading"].boolean);
  EXPECT_TRUE(s["field"]["map"].isNull());
  EXPECT_TRUE(s["field"]["hero"].isNull());
}

TEST(FieldStart, NewGameOnTheTitleGoesToTheMapLikeSkipTitle) {
  testing_support::TempDir dir;
  const std::string game = demo_variant::write(dir.path() / "game");
  // The title's menu takes input from frame 285; New game is its first item.
  const std::string keys = dir.file("keys.txt");
  std::ofstream(keys) << "290 key down Return\n291 key up Return\n";
  const std::string title = dir.file("title.json");
  const std::string field = dir.file("field.json"), shot = dir.file("field.png");
  auto r = player(game, "--frames 420 --seed 1 --save-dir " + dir.path().string() + " --input " + keys +
                            " --state 289:" + title + " --state 419:" + field + " --screenshot 419:" + shot);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(parse(readFile(title))["scene"].text, "TITLE");
  JsonValue s = parse(readFile(field));
  EXPECT_EQ(s["scene"].text, "MAP");
  const JsonValue& start = s["play"]["start"];
  EXPECT_EQ(s["field"]["map"].text, start["map"].text);
  EXPECT_FALSE(s["field"]["loading"].boolean);
  EXPECT_EQ(s["field"]["lock"].number, 0);
  EXPECT_EQ(s["field"]["hero"]["x"].number, start["x"].number);
  EXPECT_EQ(s["field"]["hero"]["y"].number, start["y"].number);
  EXPECT_EQ(s["field"]["hero"]["dir"].number, 1);
  // The start map's music plays: the Village's theme.
  ASSERT_FALSE(s["audio"]["bgm"].isNull());
  EXPECT_EQ(s["audio"]["bgm"]["guid"].text, demo_game::stableGuid(demo_game::res::bgm("village")).ToString());

  // The start map seen from its third-person camera: the brick square around the start cell
  // fills the middle, grass lies beyond it.
  int w = 0, h = 0, n = 0;
  unsigned char* p = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(p, nullptr);
  std::vector<uint8_t> px(p, p + static_cast<size_t>(w) * h * 4);
  stbi_image_free(p);
  ASSERT_EQ(w, 960);
  const std::vector<int> middle = testing_support::pixelAt(px, w, 480, 200),
                         top = testing_support::pixelAt(px, w, 480, 10);
  EXPECT_GT(middle[0], middle[1] + 60);  // brick red
  EXPECT_GT(top[1], top[0] + 40);        // grass green
  testing_support::expectGolden(px, w, h, "tests/demo/golden/field_start_map.png");
}

}  // namespace

// The player on a fixture game whose AUTO event asks for the hero's new name on the name
// input and then copies the name into a text variable: scripted keys type a letter and
// choose the end key; the state report shows the keyboard up with the lock word held, then
// the changed name, the text variable and the lock word 0.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using namespace Orvel::Common;
using testing_support::JsonValue;
using testing_support::readState;

TEST(PlayerNames, TheNameInputRenamesTheHeroAndTheNameLandsInATextVariable) {
  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  Rom::Map& field = game.addMap("Field", 8, 8);
  const Guid hero = game.settings().party[0];
  ScriptBuilder naming(Rom::Script::Trigger::AUTO);
  // One row: A, B and the end key; at most 6 characters, the window one step down.
  naming.add("CHANGE_HERO_NAME", hero, 6, 1, std::string("AB\\e"), std::string(), std::string(), std::string())
      .add("STRING_VARIABLE", 7, hero, 0);
  game.addEvent("Naming", field, 2, 2).page(game.addScript(naming));
  game.write(dir.path() / "game");
  // The cursor starts on A: decide types it, two moves right reach the end key.
  const std::string keys = dir.file("keys.txt");
  std::ofstream(keys) << "40 key down Return\n41 key up Return\n"
                         "50 key down Right\n51 key up Right\n"
                         "60 key down Right\n61 key up Right\n"
                         "70 key down Return\n71 key up Return\n";

  const auto run = testing_support::runTool(
      "orvel-player",
      "--game " + (dir.path() / "game").string() + " --fixed-dt 0.0166667 --frames 100 --input " + keys +
          " --state 30:" + dir.file("typing.json") + " --state 95:" + dir.file("done.json") +
          " --screenshot 30:" + dir.file("keyboard.png") + " /SkipTitle",
      "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const JsonValue typing = readState(dir.file("typing.json"));
  // The event's count and the name input's.
  EXPECT_EQ(typing["field"]["lock"].number, 2);
  EXPECT_EQ(typing["play"]["party"]["changedHeroName"].items.size(), 0u);
  EXPECT_TRUE(typing["scripts"][0]["waiting"].boolean);
  EXPECT_EQ(typing["scripts"][0]["command"].text, "CHANGE_HERO_NAME");

  const JsonValue done = readState(dir.file("done.json"));
  EXPECT_EQ(done["field"]["lock"].number, 0);
  const JsonValue& names = done["play"]["party"]["changedHeroName"];
  ASSERT_EQ(names.items.size(), 1u) << run.out;
  EXPECT_EQ(names[0]["hero"].text, hero.ToString());
  EXPECT_EQ(names[0]["name"].text, "HeroA");
  EXPECT_EQ(done["play"]["system"]["StrVariables"][7].text, "HeroA");
  EXPECT_TRUE(std::filesystem::exists(dir.file("keyboard.png")));
}

}  // namespace

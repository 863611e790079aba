// The player on a fixture game whose AUTO event starts a battle, then a boss battle whose
// ELSE block catches a lost or escaped fight, and then ends the game back to the title; the
// battle stand-in decides each fight with the result given on the command line. The state
// report shows the branches taken, the game over of a battle lost for good, and the title
// after the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/rom_monster.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;
using testing_support::readState;
namespace Rom = Orvel::Common::Rom;
using Orvel::Common::ScriptBuilder;

TEST(PlayerBattleScript, ScriptBattlesTakeTheirBranchesForEachResult) {
  struct Case {
    const char* result;
    int afterBattle;  // variable 3: set once the plain battle is over
    int boss;         // variable 4: 1 after a win, 2 in the ELSE block
    const char* scene;
    bool gameOver;
  };
  const Case cases[] = {
      {"Win", 1, 1, "TITLE", false},
      {"Escape", 1, 2, "TITLE", false},
      {"Lose_Continue", 1, 2, "TITLE", false},
      {"Lose_GameOver", 0, 0, "MAP", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    testing_support::TempDir dir;
    testing_support::FixtureGame game;
    Rom::Map& field = game.addMap("Field", 8, 8);
    auto& slime = game.addRecord<Rom::Monster>("Slime");
    ScriptBuilder fight(Rom::Script::Trigger::AUTO);
    const Orvel::Common::Guid none;
    fight.add("BATTLE", 1, slime.guId, 0)
        .add("VARIABLE", 0, 3, 0, 1, 0)
        .add("BOSSBATTLE", 1, slime.guId, 1, 0, 0, none, none)
        .add("VARIABLE", 0, 4, 0, 1, 0)
        .add("ELSE")
        .add("VARIABLE", 0, 4, 0, 2, 0)
        .add("ENDIF")
        .add("EXIT", 0);
    game.addEvent("Arena", field, 2, 2).page(game.addScript(fight));
    game.write(dir.path() / "game");
    const auto run = testing_support::runTool("orvel-player",
                                              "--game " + (dir.path() / "game").string() +
                                                  " --fixed-dt 0.0166667 --frames 40 --battle-stand-in " + c.result +
                                                  " --state 39:" + dir.file("end.json") + " /SkipTitle",
                                              "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const JsonValue end = readState(dir.file("end.json"));
    EXPECT_EQ(end["scene"].text, c.scene);
    EXPECT_EQ(end["play"]["system"]["Variables"][3].number, c.afterBattle);
    EXPECT_EQ(end["play"]["system"]["Variables"][4].number, c.boss);
    if (c.gameOver) {
      EXPECT_TRUE(end["field"]["gameOver"].boolean);
      EXPECT_TRUE(end["scripts"][0]["waiting"].boolean) << "the script waits for good";
    }
  }
}

}  // namespace

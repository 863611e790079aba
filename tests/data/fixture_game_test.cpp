// The fixture game of the field and script tests, read back as the player reads a game folder.
#include "support/fixture_game.h"

#include <gtest/gtest.h>

#include "rom_tool_run.h"
#include "support/temp_dir.h"

using namespace Orvel::Common;

namespace {

TEST(FixtureGame, DumpListsEveryLineByKindName) {
  testing_support::FixtureGame game;
  Rom::Map& town = game.addMap("Town", 8, 6);
  ScriptBuilder talk(Rom::Script::Trigger::TALK, "guard talk");
  // WAIT gets indent 1 from the builder because it stands between IFSWITCH and ENDIF, and the dump
  // below expects exactly that.
  talk.add("MESSAGE", "Hello").add("IFSWITCH", 5, 0).add("WAIT", 30, 0).add("ENDIF");
  auto guard = game.addEvent("Guard", town, 3, 2);
  // addScript registers the script with the game, and the page is built from its result, so the
  // two are linked before anything is written.
  guard.page(game.addScript(talk), "talk").direction = 1;
  game.settings().startX = 1;
  game.settings().startY = 4;
  testing_support::TempDir dir;
  game.write(dir.path());

  // dumpJson gets the folder here, not a single record file, so settings, hero, map, event and
  // script must all appear in one dump.
  std::string out = fixture::dumpJson(dir.path().string());
  for (const char* piece :
       {"\"type\":\"GameSettings\"", "\"type\":\"Rom.Hero\",", "\"name\":\"Hero\"", "\"type\":\"Map\",",
        "\"name\":\"Town\"", "\"type\":\"Rom.Event\",", "\"name\":\"Guard\"", "\"name\":\"guard talk\"",
        "\"triggerName\":\"TALK\"",
        "{\"type\":29,\"kind\":\"MESSAGE\",\"indent\":0,\"attrs\":[{\"string\":\"Hello\"}]},"
        "{\"type\":46,\"kind\":\"IFSWITCH\",\"indent\":0,\"attrs\":[{\"int\":5},{\"int\":0}]},"
        "{\"type\":9,\"kind\":\"WAIT\",\"indent\":1,\"attrs\":[{\"int\":30},{\"int\":0}]},"
        "{\"type\":72,\"kind\":\"ENDIF\",\"indent\":0,\"attrs\":[]}]",
        "\"log\":[]", "\"missing\":[]", "\"startX\":1,\"startY\":4", "\"events\":[{\"x\":3,\"y\":2,"}) {
    EXPECT_NE(out.find(piece), std::string::npos) << piece << "\n" << out;
  }
  // Flat and without chips: every height and every chip key 0.
  std::string row = "[" + std::string("0,0,0,0,0,0,0,0") + "]";
  // The map is 8 wide and 6 high, so the grid is six rows of eight zeros. Height and chip grids
  // have the same shape and are matched together as neighbours.
  std::string grid = "[" + row + "," + row + "," + row + "," + row + "," + row + "," + row + "]";
  EXPECT_NE(out.find("\"heightMap\":" + grid + ",\"attribMap\":" + grid), std::string::npos) << out;

  // event-text accepts a game folder as well as a single record file.
  auto text = testing_support::runTool("orvel-rom", "event-text " + dir.path().string() + " --event Guard");
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_NE(text.out.find("\t\tコマンド\tWAIT\n\t\t\t整数\t30\n"), std::string::npos) << text.out;
}

}  // namespace

// The field's state across a save and a load on the bundled demo game, through the player with
// scripted keys and a fixed frame time: a new game starts with the start map's music; a load
// puts back what the save saw (hero cell and facing, events, camera, lock word and music)
// after the camera turned and the hero walked on; the frames a map change takes are the same
// on every run; on a fixture game a save marks only a parallel page's script running. The walks
// play the game without its opening, which would hold the hero.
//
// The field is shown from the fourth frame on; F1 saves slot 0 and F2 loads it (test play).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content_resources.h"
#include "data/script_builder.h"
#include "demo_game.h"
#include "demo_variant.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;

const std::string kDemo = std::string(ORVEL_BINARY_DIR) + "/demo-game";

testing_support::ToolRun player(const std::string& game, const std::string& args) {
  return testing_support::runTool("orvel-player", "--game " + game + " --fixed-dt 0.0166667 " + args,
                                  "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
}

using testing_support::readState;

class FieldState : public ::testing::Test {
 protected:
  // Runs the player for frames frames with the keys script; a state after each frame of at.
  std::vector<JsonValue> run(const std::string& keys, int frames, const std::vector<int>& at,
                             const std::string& game = kDemo) {
    const std::string script = dir.file("keys.txt");
    std::ofstream(script) << keys;
    std::string args = "--frames " + std::to_string(frames) + " --save-dir " + dir.path().string() + " --input " +
                       script;
    for (int f : at) args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
    auto r = player(game, args + " /SkipTitle");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<JsonValue> states;
    for (int f : at) states.push_back(readState(dir.file("s" + std::to_string(f) + ".json")));
    return states;
  }
  testing_support::TempDir dir;
};

// What a load must bring back of the field, in one comparable text.
std::string restored(const JsonValue& s) {
  const JsonValue& f = s["field"];
  std::string out = "map " + f["map"].text + "\n";
  const JsonValue& hero = f["hero"];
  out += "hero " + std::to_string(hero["x"].number) + " " + std::to_string(hero["y"].number) + " dir " +
         std::to_string(hero["dir"].number) + "\n";
  for (const JsonValue& e : f["events"].items) {
    // The child wanders and the lamplighter walks his rounds: after the load they go on
    // moving, so their cells are not what the save saw by the time the state is read.
    if (e["name"].text == "Child" || e["name"].text == "Lamplighter") continue;
    out += "event " + e["guid"].text + " " + std::to_string(e["x"].number) + " " + std::to_string(e["y"].number) +
           " dir " + std::to_string(e["dir"].number) + " page " + std::to_string(e["page"].number) + "\n";
  }
  out += "lock " + std::to_string(f["lock"].number) + "\n";
  const JsonValue& c = f["camera"];
  out += "camera " + c["mode"].text;
  for (const char* k : {"xangle", "yangle", "fovy", "dist", "eyeHeight"}) out += " " + std::to_string(c[k].number);
  out += " fixed " + std::to_string(c["fixed"].boolean) + std::to_string(c["modeFixed"].boolean) + "\n";
  const JsonValue& bgm = s["audio"]["bgm"];
  out += "bgm " + (bgm.isNull() ? std::string("none")
                                : bgm["guid"].text + " " + std::to_string(bgm["volume"].number) + " " +
                                      std::to_string(bgm["tempo"].number));
  out += "\n";
  return out;
}

TEST_F(FieldState, ANewGameStartsWithTheStartMapsMusic) {
  auto s = run("", 10, {9});
  const JsonValue& audio = s[0]["audio"];
  ASSERT_FALSE(audio["bgm"].isNull());
  EXPECT_EQ(audio["bgm"]["guid"].text, demo_game::stableGuid(demo_game::res::bgm("village")).ToString());
  EXPECT_EQ(audio["bgm"]["volume"].number, 1);
  EXPECT_EQ(audio["bgm"]["tempo"].number, 1);
  // The village has no background sound.
  EXPECT_TRUE(audio["bgs"].isNull());
}

TEST_F(FieldState, ALoadPutsBackWhatTheSaveSawAfterTheCameraTurnedAndTheHeroWalkedOn) {
  // Left from frame 8 walks the hero off the start cell; saved in frame 31; E (yaw) held from
  // 35 to 64 turns the camera by 60; Up from 66 walks on; loaded in frame 100.
  auto s = run(
      "8 key down Left\n24 key up Left\n"
      "30 key down F1\n31 key up F1\n"
      "35 key down E\n65 key up E\n"
      "66 key down Up\n84 key up Up\n"
      "99 key down F2\n100 key up F2\n",
      120, {7, 32, 98, 119}, demo_variant::write(dir.path() / "game"));
  const JsonValue &start = s[0], &atSave = s[1], &walkedOn = s[2], &loaded = s[3];
  EXPECT_NE(atSave["field"]["hero"]["x"].number, start["field"]["hero"]["x"].number);
  // The keys walk relative to the turned camera.
  const auto cell = [](const JsonValue& v) {
    return std::to_string(v["field"]["hero"]["x"].number) + "," + std::to_string(v["field"]["hero"]["y"].number);
  };
  EXPECT_NE(cell(walkedOn), cell(atSave));
  EXPECT_NE(walkedOn["field"]["camera"]["yangle"].number, atSave["field"]["camera"]["yangle"].number);
  EXPECT_FALSE(loaded["field"]["loading"].boolean);
  EXPECT_NE(restored(walkedOn), restored(atSave));
  EXPECT_EQ(restored(loaded), restored(atSave));
}

TEST_F(FieldState, AMapChangeTakesTheSameFramesOnEveryRun) {
  // The load's change: loading from frame 50 until it ends; the same frames in two runs.
  const std::string keys = "5 key down F1\n6 key up F1\n49 key down F2\n50 key up F2\n";
  std::vector<int> frames;
  for (int f = 50; f < 60; ++f) frames.push_back(f);
  std::vector<bool> first, second;
  for (const JsonValue& v : run(keys, 60, frames)) first.push_back(v["field"]["loading"].boolean);
  for (const JsonValue& v : run(keys, 60, frames)) second.push_back(v["field"]["loading"].boolean);
  EXPECT_EQ(first, second);
  EXPECT_FALSE(first.back());
}

TEST_F(FieldState, ASaveMarksOnlyTheParallelPagesScriptRunning) {
  // A fixture map with a PARALLEL page and a TALK page; F1 saves slot 0 on the map.
  testing_support::FixtureGame game;
  Orvel::Common::Rom::Map& town = game.addMap("Town", 8, 6);
  Orvel::Common::ScriptBuilder parallel(Orvel::Common::Rom::Script::Trigger::PARALLEL, "walker loop");
  parallel.add("WAIT", 30, Orvel::Common::Rom::Script::Command::WaitUnitType::FRAMES);
  Orvel::Common::ScriptBuilder talk(Orvel::Common::Rom::Script::Trigger::TALK, "guard talk");
  talk.add("MESSAGE", "Hello");
  auto walker = game.addEvent("Walker", town, 2, 2);
  walker.page(game.addScript(parallel));
  auto guard = game.addEvent("Guard", town, 5, 3);
  guard.page(game.addScript(talk));
  const std::string folder = (dir.path() / "game").string();
  game.write(folder);
  const std::string keys = dir.file("keys.txt");
  std::ofstream(keys) << "5 key down F1\n6 key up F1\n";
  auto r = testing_support::runTool("orvel-player",
                                    "--game " + folder + " --fixed-dt 0.0166667 --frames 10 --save-dir " +
                                        dir.path().string() + " --input " + keys + " /SkipTitle",
                                    "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dump = testing_support::runTool("orvel-save",
                                       "--game " + folder + " --save-dir " + dir.path().string() + " dump 0 --json");
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  auto slot = testing_support::parseJson(dump.out);
  ASSERT_TRUE(slot) << dump.out;
  const JsonValue& events = (*slot)["start"]["events"];
  ASSERT_EQ(events.items.size(), 2u) << dump.out;
  for (const JsonValue& e : events.items) {
    const bool isWalker = e["guId"].text == walker.record().guId.ToString();
    EXPECT_TRUE(isWalker || e["guId"].text == guard.record().guId.ToString()) << e["guId"].text;
    EXPECT_EQ(e["scriptRunning"].boolean, isWalker) << e["guId"].text;
  }
}

}  // namespace

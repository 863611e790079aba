// The real player (/SkipTitle, fixed frame time, scripted input, a battle tape) on a game
// whose start map's AUTO event starts a battle with battle events: a BATTLE_START message
// holds the battle in Wait until a key closes it, a BATTLE_TURN script hides the heroes'
// panels, and a BATTLE_END script copies the outcome code into a variable. Afterwards the
// field is unlocked and its script goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/battle_command.h"
#include "data/event.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/picture_resources.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/png_bytes.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;
namespace Rom = Orvel::Common::Rom;
using Orvel::Common::ScriptBuilder;
using Trigger = Rom::Script::Trigger;

// The variable source of the outcome code, in the VARIABLE line's source numbering.
constexpr int kSourceBattleResult = 25;

class PlayerBattleEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    game.settings().battleType = Rom::GameSettings::BattleType::CLASSIC;
    game.settings().glossary->battle_attack = "{0} attacks!";
    game.settings().glossary->battle_escape = "Ayla ran away";
    auto& attack = game.addRecord<Rom::BattleCommand>("Attack");
    attack.type = Rom::BattleCommand::CommandType::ATTACK;
    auto& escape = game.addRecord<Rom::BattleCommand>("Escape");
    escape.type = Rom::BattleCommand::CommandType::ESCAPE;
    game.settings().party.clear();
    Rom::Hero& hero = game.addHero("Ayla");
    hero.battleCommandList = {attack.guId, escape.guId};
    hero.power = 50;
    game.settings().party.push_back(hero.guId);
    Rom::Map& meadow = game.addMap("Meadow", 8, 8);
    auto& picture = game.addRecord<Orvel::Common::Resource::Monster>("Slime picture");
    picture.path = "res/monster/slime.png";
    std::vector<uint8_t> px;
    for (int i = 0; i < 120 * 100; ++i) px.insert(px.end(), {80, 200, 120, 255});
    game.addFile("res/monster/slime.png", testing_support::pngBytes(120, 100, px));
    auto& slime = game.addRecord<Rom::Monster>("Slime");
    slime.hitpoint = 1;
    slime.graphic = picture.guId;
    // The field: a battle, then variable 6 = 1 once it is over.
    ScriptBuilder fight(Trigger::AUTO);
    fight.add("BATTLE", 1, slime.guId, 0).add("VARIABLE", 0, 6, 0, 1, 0);
    game.addEvent("Arena", meadow, 2, 2).page(game.addScript(fight));
    // The battle events.
    ScriptBuilder hello(Trigger::BATTLE_START);
    hello.add("MESSAGE", "Here they come", 0);
    ScriptBuilder hide(Trigger::BATTLE_TURN);
    hide.add("BTL_SW_UI", 1);
    ScriptBuilder end(Trigger::BATTLE_END);
    end.add("VARIABLE", 0, 7, kSourceBattleResult, 0);
    for (ScriptBuilder* b : {&hello, &hide, &end}) {
      auto entry = game.addEvent("Battle event");
      entry.page(game.addScript(*b));
      game.settings().battleEvents.push_back(entry.record().guId);
    }
    game.write(dir.path() / "game");
  }

  // Runs the player with the tape and the keys; the states after the frames of at.
  std::vector<JsonValue> run(const std::string& tape, const std::string& keys, const std::vector<int>& at,
                             const std::string& extra = "") {
    std::ofstream(dir.file("tape.txt")) << tape;
    std::ofstream(dir.file("keys.txt")) << keys;
    int last = 0;
    std::string args = "--game " + (dir.path() / "game").string() + " --fixed-dt 0.0166667 --seed 7 --save-dir " +
                       dir.path().string() + " --input " + dir.file("keys.txt") + " --battle-tape " +
                       dir.file("tape.txt") + " " + extra;
    for (int f : at) {
      args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
      last = std::max(last, f);
    }
    args += " --frames " + std::to_string(last + 1) + " /SkipTitle";
    const auto r = testing_support::runTool("orvel-player", args,
                                            "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<JsonValue> states;
    for (int f : at) states.push_back(testing_support::readState(dir.file("s" + std::to_string(f) + ".json")));
    return states;
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
};

// The window of that name in a state's "windows", or null.
const JsonValue* window(const JsonValue& state, const std::string& name) {
  for (const JsonValue& w : state["windows"].items)
    if (w["name"].text == name) return &w;
  return nullptr;
}

TEST_F(PlayerBattleEvents, TheStartMessageHoldsWaitTheTurnHidesThePanelsAndTheEndCopiesTheOutcome) {
  struct Case {
    const char* tape;
    int code;  // the outcome code BATTLE_END copies
  };
  for (const Case& c : {Case{"* 0 attack m1\n", 1}, Case{"* 0 escape\n", 3}}) {
    SCOPED_TRACE(c.code);
    // The message is closed by decide at frame 300; the result screen by decide from 700.
    std::string keys = "300 key down Return\n302 key up Return\n";
    for (int f = 700; f < 900; f += 20)
      keys += std::to_string(f) + " key down Return\n" + std::to_string(f + 2) + " key up Return\n";
    const std::string shown = dir.file("shown.png"), hidden = dir.file("hidden.png");
    const std::vector<JsonValue> s = run(c.tape, keys, {290, 340, 1100},
                                         "--screenshot 290:" + shown + " --screenshot 340:" + hidden);
    ASSERT_EQ(s.size(), 3u);
    // Held in Wait under the message.
    EXPECT_EQ(s[0]["battle"]["stateName"].text, "Wait");
    const JsonValue* message = window(s[0], "battleEvents.messageWindow");
    ASSERT_NE(message, nullptr) << "the battle event's message is listed";
    EXPECT_TRUE(s[0]["battle"]["events"]["busy"].boolean);
    EXPECT_TRUE(s[0]["battle"]["events"]["uiVisible"].boolean);
    // Closed: the turn script has hidden the panels and the battle goes on.
    EXPECT_EQ(window(s[1], "battleEvents.messageWindow"), nullptr);
    EXPECT_FALSE(s[1]["battle"]["events"]["uiVisible"].boolean);
    EXPECT_NE(s[1]["battle"]["stateName"].text, "Wait");
    // After the battle: the outcome code, the field unlocked, its script gone on.
    const JsonValue& end = s[2];
    EXPECT_EQ(end["play"]["system"]["Variables"][7].number, c.code);
    EXPECT_EQ(end["play"]["system"]["Variables"][6].number, 1);
    EXPECT_EQ(end["field"]["lock"].number, 0);
    EXPECT_FALSE(end["battle"]["drawing"].boolean);
  }
}

}  // namespace

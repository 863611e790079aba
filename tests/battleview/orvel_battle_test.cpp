// orvel-battle on a game written with the project's record writers: the battle as it stands
// after its first frame, and the errors that end a run without JSON.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "data/battle_command.h"
#include "data/face.h"
#include "data/icon.h"
#include "data/item.h"
#include "data/picture_resources.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/png_bytes.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using namespace Orvel::Common;
using testing_support::JsonValue;

// Runs orvel-battle and orvel-player as separate programs on a game written to a temporary
// directory, and checks the JSON, exit codes and error text they give back. SetUp makes the
// picture files and the records that refer to them, then writes the game; run() starts a battle on
// it and byKey() finds a battler in the report. The expected values are sums of the equipment and
// hero figures set there, so a change to one of these needs a change in the tests. kEnv goes in
// front of the environment settings or command, and its trailing space keeps it apart from what
// follows.
const std::string kEnv = "SDL_AUDIODRIVER=dummy ";

// Two equipped heroes (Aria: sword and buckler, with a face; Bram: a club), three monsters
// with pictures, an attack command with an icon.
class OrvelBattle : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file :
         {"res/icon/icons.png", "res/face/aria_normal.png", "res/face/aria_smile.png", "res/face/aria_anger.png",
          "res/face/aria_sorrow.png", "res/monster/Slime.png", "res/monster/Bat.png", "res/monster/Ghost.png"}) {
      // An 8 by 8 picture with four bytes to a pixel, 256 in all, each 255: opaque white.
      const std::vector<uint8_t> png = testing_support::pngBytes(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
      game.addFile(file, png);
    }
    auto& sheet = game.addRecord<Rom::Icon>("Icons");
    // The record's path has a leading ".\" that the added file's name lacks; both must lead to the
    // same picture.
    sheet.path = ".\\res/icon/icons.png";
    auto& attack = game.addRecord<Rom::BattleCommand>("Attack");
    attack.type = Rom::BattleCommand::CommandType::ATTACK;
    // Records refer to each other by GUID, so the sheet has to exist before the command that uses
    // it.
    attack.icon.guId = sheet.guId;
    auto& face = game.addRecord<Rom::Face>("AriaFace");
    // The record names only the normal picture; the smile, anger and sorrow files added above
    // share its stem.
    face.path = ".\\res/face/aria_normal.png";

    auto& sword = game.addRecord<Rom::Item>("Sword");
    sword.type = Rom::ItemType::WEAPON;
    sword.weapon = std::make_unique<Rom::Item::Weapon>();
    sword.weapon->attack = 12;
    // The weapon's element and its strength come out as Aria's "attribute" 1 and "elementAttack"
    // 5.
    sword.weapon->attribute = 1;
    sword.weapon->attrAttack = 5;
    sword.equipable = std::make_unique<Rom::Item::Equipable>();
    // Dexterity 10 and critical 5 are the whole of Aria's values in the report; Bram, whose club
    // sets neither, shows 0 for both.
    sword.equipable->dexterity = 10;
    sword.equipable->critical = 5;
    auto& buckler = game.addRecord<Rom::Item>("Buckler");
    buckler.type = Rom::ItemType::SHIELD;
    buckler.equipable = std::make_unique<Rom::Item::Equipable>();
    buckler.equipable->defense = 4;
    buckler.equipable->evasion = 3;
    // Reported at index 1 of "resistances", while the poison value on the next line is at index 0
    // of "ailmentResistances".
    buckler.equipable->attrADefense = 10;
    buckler.equipable->poisonResistant = 20;
    auto& club = game.addRecord<Rom::Item>("Club");
    club.type = Rom::ItemType::WEAPON;
    club.weapon = std::make_unique<Rom::Item::Weapon>();
    club.weapon->attack = 7;
    club.equipable = std::make_unique<Rom::Item::Equipable>();
    // Counts twice for Bram: in his power, 10 + 2 = 12, and through it in his attack, 7 + 12 = 19.
    club.equipable->power = 2;

    auto& aria = game.addHero("Aria");
    aria.face = face.guId;
    aria.battleCommandList = {attack.guId};
    aria.equipments.weapon = sword.guId;
    aria.equipments.shield = buckler.guId;
    auto& bram = game.addHero("Bram");
    bram.battleCommandList = {attack.guId};
    bram.equipments.weapon = club.guId;
    // HP and MP differ from the record's defaults of 30 and 10, so the report shows whether a
    // hero's own figures are used.
    bram.hp = 40;
    bram.mp = 0;
    bram.speed = 7;

    // The three monsters share their stats, so a difference between them in the report comes from
    // the command line and not from the records.
    for (const char* name : {"Slime", "Bat", "Ghost"}) {
      auto& picture = game.addRecord<Resource::Monster>(std::string(name) + "Picture");
      picture.path = std::string(".\\res/monster/") + name + ".png";
      auto& m = game.addRecord<Rom::Monster>(name);
      m.graphic = picture.guId;
      m.hitpoint = 20;
      m.attack = 6;
      m.defense = 2;
      m.speed = 5;
    }
    game.addMap("Field", 4, 4);
    game.write(dir.path() / "game");
  }

  // Leaves the exit code to the caller, since the same helper serves runs that must succeed and
  // runs that must be refused.
  testing_support::ToolRun run(const std::string& args) {
    return testing_support::runTool("orvel-battle", "run --game " + (dir.path() / "game").string() + " " + args, kEnv);
  }

  // The map points into the battlers given, so the parsed JSON must outlive it. Using [] with an
  // absent key would add a null pointer, so ask only for keys the battle has.
  static std::map<std::string, const JsonValue*> byKey(const JsonValue& battlers) {
    std::map<std::string, const JsonValue*> out;
    for (const JsonValue& b : battlers.items) out[b["key"].text] = &b;
    return out;
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
};

TEST_F(OrvelBattle, TheFirstFrameOfABattle) {
  // Ghost starts with no HP, which puts a defeat into the very first frame.
  const auto r = run("--hero Aria --hero Bram --monster Slime --monster Bat --monster Ghost,hp=0 --max-frames 1");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto parsed = testing_support::JsonParser(r.out).parse();
  ASSERT_TRUE(parsed) << r.out;
  const JsonValue& j = *parsed;
  // No seed is given, so this is the default.
  EXPECT_EQ(j["seed"].number, 1);
  EXPECT_EQ(j["battleType"].text, "CLASSIC");
  // Says that the frame limit ended the run; the outcome "NonFinish" below fits a battle cut
  // short.
  EXPECT_EQ(j["stopped"].text, "frames");
  EXPECT_EQ(j["frames"].number, 1);
  EXPECT_EQ(j["outcome"].text, "NonFinish");
  EXPECT_EQ(j["state"]["stateName"].text, "StartFlash");
  EXPECT_EQ(j["imagesHeld"].number, 0) << "every image given back at the release";
  ASSERT_EQ(j["turns"].items.size(), 1u);
  EXPECT_EQ(j["turns"][0]["turn"].number, 1);
  EXPECT_TRUE(j["turns"][0]["randomDraws"].items.empty());

  const JsonValue& battlers = j["battlers"];
  ASSERT_EQ(battlers.items.size(), 5u);
  std::vector<std::string> keys;
  std::vector<double> ids;
  for (const JsonValue& b : battlers.items) {
    keys.push_back(b["key"].text);
    ids.push_back(b["id"].number);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"h0", "h1", "m1", "m2", "m3"}));
  // Monsters are numbered from 1 and heroes from 7, so the list, which has the heroes first, is
  // not in order of id.
  EXPECT_EQ(ids, (std::vector<double>{7, 8, 1, 2, 3}));

  auto b = byKey(battlers);
  // Aria, level 1 of the record's defaults (HP 30, MP 10, power, vitality, magic, speed 10):
  // attack = sword 12 + power 10; defence = buckler 4 + vitality 10.
  const std::map<std::string, double> aria = {
      {"hp", 30},       {"maxHp", 30},        {"mp", 10},      {"maxMp", 10},     {"attack", 22}, {"defense", 14},
      {"power", 10},    {"magic", 10},        {"speed", 10},   {"dexterity", 10}, {"evation", 3}, {"critical", 5},
      {"attribute", 1}, {"elementAttack", 5}, {"ailments", 0}, {"damageRate", 1}, {"alpha", 1}};
  // The figures are small whole numbers, which a double holds exactly, so comparing them for
  // equality is sound.
  for (const auto& [k, v] : aria) EXPECT_EQ((*b["h0"])[k].number, v) << "Aria " << k;
  EXPECT_EQ((*b["h0"])["resistances"][1].number, 10);
  EXPECT_EQ((*b["h0"])["ailmentResistances"][0].number, 20);
  EXPECT_EQ((*b["h0"])["side"].text, "hero");
  // Bram: club 7 + power 10 + the club's 2; no armour; no MP.
  const std::map<std::string, double> bram = {{"hp", 40},       {"maxHp", 40},   {"mp", 0},       {"maxMp", 0},
                                              {"attack", 19},   {"power", 12},   {"defense", 10}, {"speed", 7},
                                              {"dexterity", 0}, {"critical", 0}, {"attribute", 0}};
  for (const auto& [k, v] : bram) EXPECT_EQ((*b["h1"])[k].number, v) << "Bram " << k;

  const JsonValue& ghost = *b["m3"];
  EXPECT_EQ(ghost["name"].text, "Ghost");
  EXPECT_EQ(ghost["hp"].number, 0);
  // The command line's hp=0 lowers only the current HP; the maximum stays at the record's 20.
  EXPECT_EQ(ghost["maxHp"].number, 20);
  // Only hp=0 was given: the fallen state, 32, follows from it, as do the "Cancel" command and the
  // fading.
  EXPECT_EQ(ghost["ailments"].number, 32);
  EXPECT_EQ(ghost["command"].text, "Cancel");
  EXPECT_TRUE(ghost["fading"].boolean);
  // The slime is the contrast: alive, it has yet to choose a command and does not fade.
  EXPECT_EQ((*b["m1"])["command"].text, "Undecided");
  EXPECT_FALSE((*b["m1"])["fading"].boolean);
  EXPECT_EQ((*b["m1"])["attack"].number, 6);
  EXPECT_EQ((*b["m1"])["defense"].number, 2);

  // Counts the sounds to show that the ghost's fall is heard once. Any other sound in the log
  // would fail the text check.
  int defeats = 0;
  for (const JsonValue& entry : j["log"].items)
    if (entry["kind"].text == "sound") {
      EXPECT_EQ(entry["text"].text, "defeat");
      EXPECT_EQ(entry["frame"].number, 1);
      ++defeats;
    }
  EXPECT_EQ(defeats, 1);
  EXPECT_EQ(j["party"]["members"].items.size(), 2u) << r.out.substr(0, 400);
}

TEST_F(OrvelBattle, RefusedInputEndsWithOneLineAndNoJson) {
  std::ofstream(dir.file("bad.tape")) << "# decisions\n1 0 attack m1\n1 7 guard\n";
  // The error names 'x' and not '0.5', so a fraction is accepted as a roll.
  std::ofstream(dir.file("bad.rolls")) << "3\n0.5 x\n";
  struct Case {
    std::string args;
    std::string error;
  };
  const Case cases[] = {
      {"--hero Nobody --monster Slime", "orvel-battle: --hero 'Nobody': no hero of that GUID or name\n"},
      {"--monster Dragon", "orvel-battle: --monster 'Dragon': no monster of that GUID or name\n"},
      {"--monster Slime --tape " + dir.file("bad.tape"),
       "orvel-battle: " + dir.file("bad.tape") + ":3: the hero must be 0 to 3, not '7'\n"},
      {"--monster Slime --rolls " + dir.file("bad.rolls"),
       "orvel-battle: " + dir.file("bad.rolls") + ":2: 'x' is not a number\n"},
      {"--monster Slime --max-frames 0", "orvel-battle: --max-frames needs a whole number from 1, not '0'\n"},
      {"--monster Slime --hero Aria,level=x",
       "orvel-battle: --hero 'Aria,level=x': level needs a whole number from 0\n"},
      {"--monster Slime --until-state Nowhere",
       "orvel-battle: --until-state needs a state name, optionally @TURN, not 'Nowhere'\n"},
  };
  for (const Case& c : cases) {
    // The added limit keeps a run short should its bad input be accepted. In the --max-frames 0
    // case the option appears twice, and the later 5 does not rescue the 0.
    const auto r = run(c.args + " --max-frames 5");
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    // Compares the whole of standard error with its newline, so a second line of output would fail
    // too.
    EXPECT_EQ(r.err, c.error) << c.args;
  }
}

}  // namespace

namespace {

// The player's battle options: the tape is read before the game starts; until the field
// starts a battle the state report's "battle" is null.
TEST_F(OrvelBattle, PlayerTakesABattleTape) {
  std::ofstream(dir.file("empty.tape")) << "";
  // The first line is valid without a target, and the second has * in place of a turn number; only
  // its hero, 9, is refused.
  std::ofstream(dir.file("bad.tape")) << "1 0 attack\n* 9 guard\n";
  const std::string game = "--game " + (dir.path() / "game").string();
  const auto bad = testing_support::runTool("orvel-player", game + " --battle-tape " + dir.file("bad.tape"), kEnv);
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.err, "orvel-player: " + dir.file("bad.tape") + ":2: the hero must be 0 to 3, not '9'\n");
  // One value for each way to fail: a name that is not a result, a number below 0, and a third
  // number where two are the most.
  for (const std::string value : {"Won", "Win:-3", "Win:1:2:3"}) {
    const auto r = testing_support::runTool("orvel-player", game + " --battle-stand-in " + value, kEnv);
    EXPECT_EQ(r.exitCode, 2) << value;
    EXPECT_EQ(r.err,
              "orvel-player: --battle-stand-in takes RESULT[:EXP[:MONEY]] (a battle result such as Win, "
              "Lose_GameOver or Escape, then whole numbers from 0), not '" +
                  value + "'\n");
  }
  for (const std::string& option : {"--battle-tape " + dir.file("empty.tape"), std::string("--battle-stand-in"),
                                    std::string("--battle-stand-in=Lose_Continue:1:2"),
                                    std::string("--battle-stand-in Win /SkipLogo"), std::string()}) {
    const auto r = testing_support::runTool(
        "orvel-player",
        game + " " + option + " --fixed-dt 0.0166667 --frames 4 --state 3:" + dir.file("state.json") + " /SkipTitle",
        "SDL_VIDEODRIVER=offscreen " + kEnv);
    // Has to stop the test: each pass writes the same state.json, so after a failed run the file
    // of the pass before could be read as this one's.
    ASSERT_EQ(r.exitCode, 0) << option << r.err;
    std::ifstream in(dir.file("state.json"));
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto state = testing_support::parseJson(text);
    ASSERT_TRUE(state) << text;
    // Checks that the key is there before checking for null, so that a report without "battle"
    // cannot pass.
    ASSERT_NE(state->get("battle"), nullptr) << option;
    EXPECT_TRUE((*state)["battle"].isNull()) << option;
  }
}

}  // namespace

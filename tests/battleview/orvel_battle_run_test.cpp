// orvel-battle run on small games written with the project's record writers: whole battles
// from the opening to their outcome, with the actions, rewards and write-back worked by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/battle_command.h"
#include "data/item.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using namespace Orvel::Common;
using testing_support::JsonValue;

// Ayla (a blade of attack 90 and dexterity 100 over power 10: Attack 100, critical 0, speed
// 10), Bran (55 HP, poison 10 %), Cara (poison -10 %); the Slime (25 HP, defense 40, speed 1,
// exp 10, money 5, attacks), the Rock (guards) and the Bat (exp 15, no action). For the
// escapes: Wren (speed 1) and Dell (speed 20), who may escape, and the Wolf (speed 39, attack 0,
// attacks).
class OrvelBattleRun : public ::testing::Test {
 protected:
  void SetUp() override {
    game.settings().glossary->battle_attack = "{0} attacks {2}!";
    auto& attack = game.addRecord<Rom::BattleCommand>("Attack");
    attack.type = Rom::BattleCommand::CommandType::ATTACK;
    auto& guard = game.addRecord<Rom::BattleCommand>("Guard");
    guard.type = Rom::BattleCommand::CommandType::GUARD;
    auto& escape = game.addRecord<Rom::BattleCommand>("Escape");
    escape.type = Rom::BattleCommand::CommandType::ESCAPE;
    auto& blade = game.addRecord<Rom::Item>("Blade");
    blade.type = Rom::ItemType::WEAPON;
    blade.weapon = std::make_unique<Rom::Item::Weapon>();
    blade.weapon->attack = 90;
    blade.equipable = std::make_unique<Rom::Item::Equipable>();
    blade.equipable->dexterity = 100;
    herb = &game.addRecord<Rom::Item>("Herb");
    herb->type = Rom::ItemType::EXPENDABLE;
    herb->expendable = std::make_unique<Rom::Item::Expendable>();

    auto& ayla = game.addHero("Ayla");
    ayla.battleCommandList = {attack.guId};
    ayla.equipments.weapon = blade.guId;
    auto& bran = game.addHero("Bran");
    bran.battleCommandList = {attack.guId, guard.guId};
    bran.hp = 55;
    bran.poisonDamegePercent = 10;
    bran.speed = 1;
    auto& cara = game.addHero("Cara");
    cara.battleCommandList = {guard.guId};
    cara.hp = 55;
    cara.poisonDamegePercent = -10;
    cara.speed = 1;
    auto& wren = game.addHero("Wren");
    wren.battleCommandList = {attack.guId, escape.guId};
    wren.speed = 1;
    auto& dell = game.addHero("Dell");
    dell.battleCommandList = {attack.guId, escape.guId};
    dell.speed = 20;

    auto& slime = game.addRecord<Rom::Monster>("Slime");
    slime.hitpoint = 25;
    slime.defense = 40;
    slime.speed = 1;
    slime.exp = 10;
    slime.money = 5;
    slime.dropItemA = herb->guId;
    slime.dropItemAPercent = 100;
    slime.actionList.emplace_back();
    auto& rock = game.addRecord<Rom::Monster>("Rock");
    rock.hitpoint = 500;
    rock.speed = 1;
    rock.actionList.emplace_back();
    rock.actionList.back().action = Rom::Monster::ActionType::GUARD;
    auto& bat = game.addRecord<Rom::Monster>("Bat");
    bat.hitpoint = 25;
    bat.exp = 15;
    bat.dropItemA = herb->guId;
    bat.dropItemAPercent = 0;
    auto& wolf = game.addRecord<Rom::Monster>("Wolf");
    wolf.hitpoint = 30;
    wolf.attack = 0;
    wolf.speed = 39;
    wolf.actionList.emplace_back();
    game.addMap("Field", 4, 4);
    game.write(dir.path() / "game");
  }

  JsonValue run(const std::string& args) {
    const auto r = testing_support::runTool(
        "orvel-battle", "run --game " + (dir.path() / "game").string() + " --fixed-dt 0.0166667 " + args,
        "SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto parsed = testing_support::JsonParser(r.out).parse();
    EXPECT_TRUE(parsed) << r.out;
    return parsed ? *parsed : JsonValue{};
  }

  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name)) << text;
    return dir.file(name);
  }

  static int count(const JsonValue& log, const std::string& kind, const std::string& text) {
    int n = 0;
    for (const JsonValue& e : log.items) n += e["kind"].text == kind && e["text"].text == text;
    return n;
  }

  testing_support::TempDir dir;
  testing_support::FixtureGame game;
  Rom::Item* herb = nullptr;
};

TEST_F(OrvelBattleRun, DuelWonByOneHit) {
  // pattern, target (the Slime's attack), then Ayla's critical, hit and spread rolls.
  const JsonValue j = run("--hero Ayla --monster Slime --tape " + file("t", "") + " --rolls " +
                          file("r", "0 0 50 9999 0\n"));
  EXPECT_EQ(j["outcome"].text, "Win");
  ASSERT_EQ(j["turns"].items.size(), 1u);
  const JsonValue& actions = j["turns"][0]["actions"];
  ASSERT_EQ(actions.items.size(), 1u);
  EXPECT_EQ(actions[0]["actor"].text, "h0");
  EXPECT_EQ(actions[0]["message"].text, "Ayla attacks Slime!");
  EXPECT_EQ(actions[0]["command"].text, "Attack");
  ASSERT_EQ(actions[0]["hits"].items.size(), 1u);
  const JsonValue& hit = actions[0]["hits"][0];
  EXPECT_EQ(hit["target"].text, "m1");
  EXPECT_EQ(hit["damage"].number, 30);  // 100 / 2.5 - 40 / 4
  ASSERT_EQ(hit["popups"].items.size(), 1u);
  EXPECT_EQ(hit["popups"][0]["type"].text, "HitPointDamage");
  EXPECT_EQ(hit["popups"][0]["text"].text, "30");
  EXPECT_FALSE(hit["miss"].boolean);
  EXPECT_EQ(hit["hpAfter"].number, 0);
  EXPECT_EQ(hit["ailmentsAfter"].number, 32);
  EXPECT_EQ(j["rewards"]["exp"].number, 10);
  EXPECT_EQ(j["rewards"]["money"].number, 5);
  EXPECT_EQ(count(j["log"], "sound", "defeat"), 1);
  EXPECT_EQ(j["imagesHeld"].number, 0);
  EXPECT_EQ(j["state"]["stateName"].text, "FinishFadeIn");
}

TEST_F(OrvelBattleRun, TheSecondAttackOnAFelledMonsterIsReTargeted) {
  // Both Aylas attack the first Slime; the first hit (30 against 25 HP) fells it, so the
  // second is re-targeted by one Next(1) to the other Slime, which falls too. Draws: the
  // Slimes' patterns and targets, then each Ayla's critical, (the re-target,) hit and spread,
  // and at the end each Slime's herb drop.
  const JsonValue j = run("--hero Ayla --hero Ayla --monster Slime --monster Slime --tape " +
                          file("t", "1 0 attack m1\n1 1 attack m1\n") + " --rolls " +
                          file("r", "0 0 0 1 50 9999 0 50 0 9999 0\n"));
  EXPECT_EQ(j["outcome"].text, "Win");
  const JsonValue& turn = j["turns"][0];
  std::vector<std::string> draws;
  for (const JsonValue& d : turn["randomDraws"].items)
    draws.push_back(d["purpose"].text + "/" + std::to_string(static_cast<int>(d["bound"].number)) + " " +
                    d["for"].text);
  EXPECT_EQ(draws,
            (std::vector<std::string>{"pattern/1 m1", "target/2 m1", "pattern/1 m2", "target/2 m2", "critical/100 h0",
                                      "hit/10000 h0", "spread/0 h0", "critical/100 h1", "retarget/1 h1", "hit/10000 h1",
                                      "spread/0 h1", "drop/100 m1", "drop/100 m2"}));
  const JsonValue& actions = turn["actions"];
  ASSERT_EQ(actions.items.size(), 2u);
  const JsonValue& first = actions[0]["retarget"];
  EXPECT_FALSE(first["needed"].boolean);
  EXPECT_TRUE(first["candidates"].items.empty());
  EXPECT_TRUE(first["draw"].isNull());
  ASSERT_EQ(first["after"].items.size(), 1u);
  EXPECT_EQ(first["after"][0].text, "m1");
  EXPECT_EQ(actions[0]["hits"][0]["target"].text, "m1");
  const JsonValue& second = actions[1]["retarget"];
  EXPECT_EQ(actions[1]["actor"].text, "h1");
  EXPECT_TRUE(second["needed"].boolean);
  ASSERT_EQ(second["candidates"].items.size(), 1u);
  EXPECT_EQ(second["candidates"][0].text, "m2");
  EXPECT_EQ(second["draw"].number, 0);
  ASSERT_EQ(second["after"].items.size(), 1u);
  EXPECT_EQ(second["after"][0].text, "m2");
  ASSERT_EQ(actions[1]["targets"].items.size(), 1u);
  EXPECT_EQ(actions[1]["targets"][0].text, "m2");
  EXPECT_EQ(actions[1]["hits"][0]["target"].text, "m2");
  EXPECT_EQ(actions[1].get("friend"), nullptr) << "no skill ran";
}

TEST_F(OrvelBattleRun, AFailedEscapeRaisesTheNextChance) {
  // Wren sleeps through turn 1, where Dell's escape fails; turn 2's recovery roll wakes Wren,
  // who is asked first and gets away. Escapes act first. Draws: turn 1 the Wolf's pattern and
  // target (Dell), Dell's escape, then the Wolf's critical, hit and spread (0 damage); turn 2
  // Wren's recovery, the Wolf's pattern and target, then Wren's escape.
  const JsonValue j = run("--hero Wren,ailments=2 --hero Dell --monster Wolf --tape " +
                          file("t", "1 1 escape\n2 0 escape\n") + " --rolls " +
                          file("r", "0 1 60 50 0 0\n10 0 1 65\n"));
  EXPECT_EQ(j["outcome"].text, "Escape");
  ASSERT_EQ(j["turns"].items.size(), 2u);
  const auto escapeOf = [](const JsonValue& turn, const std::string& actor) -> const JsonValue* {
    for (const JsonValue& a : turn["actions"].items)
      if (a["actor"].text == actor && !a["escape"].isNull()) return &a["escape"];
    return nullptr;
  };
  // Top speeds 39 and 20: ratio 1, so 0 + (1.5 - 1) x 100 = 50.
  const JsonValue* first = escapeOf(j["turns"][0], "h1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ((*first)["chance"].number, 50);
  EXPECT_EQ((*first)["roll"].number, 60);
  EXPECT_FALSE((*first)["success"].boolean);
  EXPECT_EQ(escapeOf(j["turns"][0], "h0"), nullptr) << "Wren sleeps";
  // One failure adds 15: 65, and a roll of 65 is enough.
  const JsonValue* second = escapeOf(j["turns"][1], "h0");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ((*second)["chance"].number, 65);
  EXPECT_EQ((*second)["roll"].number, 65);
  EXPECT_TRUE((*second)["success"].boolean);
  EXPECT_EQ(escapeOf(j["turns"][1], "h1"), nullptr) << "Dell is not asked once Wren escapes";
  EXPECT_EQ(j["turns"][1]["commands"][1]["command"].text, "Skip");
  int recoveries = 0, escapes = 0;
  for (const JsonValue& t : j["turns"].items)
    for (const JsonValue& d : t["randomDraws"].items) {
      recoveries += d["purpose"].text == "recovery";
      escapes += d["purpose"].text == "escape";
    }
  EXPECT_EQ(recoveries, 1);
  EXPECT_EQ(escapes, 2);
  EXPECT_EQ(j["party"]["members"][0]["statusAilments"].number, 0) << "awake";
  EXPECT_EQ(count(j["log"], "sound", "escape"), 1);
}

TEST_F(OrvelBattleRun, PoisonKnocksOutTheLastHero) {
  for (const std::string gameover : {"", " --no-gameover"}) {
    SCOPED_TRACE(gameover);
    const JsonValue j = run("--hero Bran,hp=3,ailments=1 --monster Rock --tape " + file("t", "1 0 guard\n") + gameover);
    EXPECT_EQ(j["outcome"].text, gameover.empty() ? "Lose_GameOver" : "Lose_Continue");
    bool poisoned = false;
    for (const JsonValue& a : j["turns"][0]["actions"].items)
      if (a["actor"].text == "h0") {
        EXPECT_EQ(a["command"].text, "Guard");
        EXPECT_EQ(a["poison"]["damage"].number, 5);  // 10 % of 55
        EXPECT_EQ(a["poison"]["hpAfter"].number, 0);
        poisoned = true;
      }
    EXPECT_TRUE(poisoned);
    const JsonValue& bran = j["party"]["members"][0];
    EXPECT_EQ(bran["hitpoint"].number, 0);
    EXPECT_EQ(bran["statusAilments"].number, 32);
  }
}

TEST_F(OrvelBattleRun, FallenAndOverhealedHeroesAreWrittenBackSoundly) {
  // Bran enters fallen and poisoned beside Ayla, who wins; Cara's poison heals 10 % and stops
  // at her maximum.
  const JsonValue j = run(
      "--hero Ayla --hero Bran,hp=0,ailments=33 --hero Cara,hp=53,ailments=1 --monster Slime "
      "--tape " +
      file("t", "* 2 guard\n") + " --rolls " + file("r", "0 0 50 9999 0\n"));
  EXPECT_EQ(j["outcome"].text, "Win");
  const JsonValue& members = j["party"]["members"];
  ASSERT_EQ(members.items.size(), 3u);
  EXPECT_EQ(members[1]["hitpoint"].number, 0);
  EXPECT_EQ(members[1]["statusAilments"].number, 32);
  EXPECT_EQ(members[2]["hitpoint"].number, 55);
  EXPECT_EQ(members[2]["statusAilments"].number, 1);
}

TEST_F(OrvelBattleRun, RewardsSumAndDropsRollOncePerDrop) {
  const JsonValue j = run("--hero Ayla --monster Slime --monster Bat --tape " + file("t", ""));
  EXPECT_EQ(j["outcome"].text, "Win");
  EXPECT_EQ(j["rewards"]["exp"].number, 25);
  EXPECT_EQ(j["rewards"]["money"].number, 5);
  int drops = 0;
  for (const JsonValue& t : j["turns"].items)
    for (const JsonValue& d : t["randomDraws"].items) drops += d["purpose"].text == "drop";
  EXPECT_EQ(drops, 2);
  ASSERT_EQ(j["party"]["items"].items.size(), 1u);
  EXPECT_EQ(j["party"]["items"][0]["item"].text, herb->guId.ToString());
  EXPECT_EQ(j["party"]["items"][0]["num"].number, 1);
}

}  // namespace

namespace {

TEST_F(OrvelBattleRun, TheStateReportListsTheRunningPopups) {
  // A state every 10 frames: the hit's popup shows in some, with its timers running.
  std::string states;
  for (int f = 10; f <= 400; f += 10) states += " --state " + std::to_string(f) + ":" + dir.file(std::to_string(f));
  run("--hero Ayla --monster Slime --tape " + file("t", "") + " --rolls " + file("r", "0 0 50 9999 0\n") + states);
  int seen = 0;
  for (int f = 10; f <= 400; f += 10) {
    if (!std::filesystem::exists(dir.file(std::to_string(f)))) break;  // the run ended
    const JsonValue popups = testing_support::readState(dir.file(std::to_string(f)))["battle"]["view"]["popups"];
    EXPECT_EQ(popups.kind, JsonValue::Kind::Array) << f;
    if (popups.items.empty()) continue;
    ++seen;
    const JsonValue& p = popups[0];
    EXPECT_EQ(p["target"].text, "m1");
    EXPECT_EQ(p["type"].text, "HitPointDamage");
    EXPECT_EQ(p["text"].text, "30");
    ASSERT_EQ(p["timers"].items.size(), 2u);
    EXPECT_NEAR(p["timers"][0].number - p["timers"][1].number, 3, 1e-3) << "three frames apart";
    EXPECT_TRUE(p["shown"].boolean);
  }
  // "30" lives 41 + 3 x 2 = 47 drawn frames: four or five of the reports.
  EXPECT_GE(seen, 4);
  EXPECT_LE(seen, 5);
}

}  // namespace

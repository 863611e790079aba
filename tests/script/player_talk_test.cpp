// The player on a fixture game with a merchant to talk to: its TALK script gives money, greets
// with a message, asks a three-way choice whose branches set a variable (the second takes the
// party to the inn, the first opens the shop), then speaks a dialogue with two portraits and rolls a caption up the
// screen. Scripted keys turn to the merchant, talk, move the choice cursor and decide; the
// state report at chosen frames shows the message text, the choice items and cursor, the
// branch taken, the money and the inn's tint, and screenshots show the choices, the inn at
// black, the portraits and the caption.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/item.h"
#include "data/picture_resources.h"
#include "support/fixture_game.h"
#include "support/json_value.h"
#include "support/png_bytes.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;
using testing_support::readState;
namespace Rom = Orvel::Common::Rom;
using Orvel::Common::ScriptBuilder;

std::vector<uint8_t> plain(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, 255});
  return px;
}

const JsonValue* window(const JsonValue& state, const std::string& name) {
  for (const JsonValue& w : state["windows"].items)
    if (w["name"].text == name) return &w;
  return nullptr;
}

std::string press(int frame, const std::string& key) {
  return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) + " key up " + key + "\n";
}

struct Shop {
  testing_support::TempDir dir;
  testing_support::FixtureGame game;

  Shop() {
    Rom::Map& town = game.addMap("Town", 8, 8);
    game.settings().startX = 2;
    game.settings().startY = 3;
    auto& g = *game.settings().glossary;
    g.innOK = "Stay";
    g.innCancel = "Leave";
    g.moneyName = "G";
    auto& left = game.addRecord<Orvel::Common::Resource::Sprite>("Hana");
    left.path = ".\\res/pic/hana.png";
    game.addFile("res/pic/hana.png", testing_support::pngBytes(160, 240, plain(160, 240, 230, 120, 150)));
    auto& right = game.addRecord<Orvel::Common::Resource::Sprite>("Kai");
    right.path = ".\\res/pic/kai.png";
    game.addFile("res/pic/kai.png", testing_support::pngBytes(160, 240, plain(160, 240, 90, 140, 230)));
    auto& potion = game.addRecord<Rom::Item>("Potion");

    ScriptBuilder talk(Rom::Script::Trigger::TALK);
    talk.add("MONEY", 0, 500, 0)
        .add("MESSAGE", std::string("Welcome, traveller."), 2)
        .add("CHOICES", 3, std::string("Buy"), std::string("Rest"), std::string("Nothing"))
        .add("VARIABLE", 0, 1, 0, 10, 0)
        .add("SHOP", 1, potion.guId)
        .add("VARIABLE", 0, 2, 0, 3, 0)
        .add("ELSE")
        .add("VARIABLE", 0, 2, 0, 1, 0)
        .add("ENDIF")
        .add("BRANCH", 1)
        .add("VARIABLE", 0, 1, 0, 20, 0)
        .add("INN", 30, 0, 0)
        .add("ELSE")
        .add("VARIABLE", 0, 2, 0, 2, 0)
        .add("ENDIF")
        .add("BRANCH", 2)
        .add("VARIABLE", 0, 1, 0, 30, 0)
        .add("ENDIF")
        .add("DIALOGUE", std::string("Sleep well?"), 2, 0, left.guId, 0, right.guId, 0, 0)
        .add("TELOP", std::string("Morning came."), 0, 1);
    game.addEvent("Merchant", town, 2, 2).page(game.addScript(talk));
    game.write(dir.path() / "game");
  }

  // The states at those frames; screenshots at the frames of shots.
  std::vector<JsonValue> run(const std::string& keys, int frames, const std::vector<int>& at,
                             const std::vector<std::pair<int, std::string>>& shots) {
    const std::string input = dir.file("keys.txt");
    std::ofstream(input) << keys;
    std::string args = "--game " + (dir.path() / "game").string() + " --fixed-dt 0.0166667 --frames " +
                       std::to_string(frames) + " --input " + input;
    for (int f : at) args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
    for (const auto& [f, name] : shots) args += " --screenshot " + std::to_string(f) + ":" + dir.file(name);
    const auto result = testing_support::runTool("orvel-player", args + " /SkipTitle",
                                                 "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    out = result.out;
    std::vector<JsonValue> states;
    for (int f : at) states.push_back(readState(dir.file("s" + std::to_string(f) + ".json")));
    return states;
  }
  std::string out;
};

const JsonValue* sprite(const JsonValue& state, int index) {
  for (const JsonValue& sp : state["sprites"].items)
    if (sp["index"].number == index) return &sp;
  return nullptr;
}

TEST(PlayerTalk, MessageChoiceInnDialogueAndCaption) {
  Shop shop;
  // Up turns the hero to the merchant, Z talks; Z closes the greeting, Down and Z take
  // "Rest", Z takes "Stay"; Z closes the dialogue and Z held from 400 speeds the caption.
  const std::string keys = press(10, "Up") + press(15, "Z") + press(60, "Z") + press(85, "Down") + press(100, "Z") +
                           press(130, "Z") + press(370, "Z") + "400 key down Z\n";
  const auto s = shop.run(keys, 501, {50, 95, 120, 220, 350, 380, 500},
                          {{95, "choices.png"}, {220, "inn.png"}, {350, "dialogue.png"}, {500, "caption.png"}});
  ASSERT_EQ(s.size(), 7u);

  const JsonValue* greeting = window(s[0], "field.messageWindow");
  ASSERT_NE(greeting, nullptr);
  EXPECT_EQ((*greeting)["text"].text, "Welcome, traveller.");
  EXPECT_EQ(s[0]["scripts"][0]["holds"][0].text, "window");
  EXPECT_EQ(s[0]["play"]["party"]["money"].number, 500);

  const JsonValue* ask = window(s[1], "field.choicesWindow");
  ASSERT_NE(ask, nullptr);
  ASSERT_EQ((*ask)["items"].items.size(), 3u);
  EXPECT_EQ((*ask)["items"][1].text, "Rest");
  EXPECT_EQ((*ask)["cursor"].number, 1);

  // The second branch, and the inn's offer beside the money.
  EXPECT_EQ(s[2]["play"]["system"]["Variables"][1].number, 20);
  const JsonValue* offer = window(s[2], "field.choicesWindow");
  ASSERT_NE(offer, nullptr);
  ASSERT_EQ((*offer)["items"].items.size(), 2u);
  EXPECT_EQ((*offer)["items"][0].text, "Stay : 30G");
  EXPECT_EQ((*offer)["items"][1].text, "Leave");
  const JsonValue* purse = window(s[2], "field.moneyWindow");
  ASSERT_NE(purse, nullptr);
  EXPECT_NE((*purse)["text"].text.find("500"), std::string::npos) << (*purse)["text"].text;

  // Paid and resting in the black.
  EXPECT_EQ(s[3]["play"]["party"]["money"].number, 470);
  EXPECT_EQ(s[3]["field"]["screenColor"][3].number, 255);
  EXPECT_EQ(s[3]["scripts"][0]["command"].text, "INN");

  // The dialogue: the left portrait speaks, the right one listens, mirrored.
  EXPECT_EQ(s[4]["field"]["screenColor"][3].number, 0);
  const JsonValue* left = sprite(s[4], 1022);
  const JsonValue* right = sprite(s[4], 1023);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ((*left)["x"].number, 180);
  EXPECT_EQ((*left)["color"][0].number, 255);
  EXPECT_EQ((*right)["x"].number, 800);
  EXPECT_EQ((*right)["zoomX"].number, -100);
  EXPECT_EQ((*right)["color"][0].number, 191);
  EXPECT_EQ((*window(s[4], "field.messageWindow"))["text"].text, "Sleep well?");

  // The caption replaced them: the portraits fade, the text rises over the band.
  EXPECT_EQ(s[5]["scripts"][0]["command"].text, "TELOP");
  EXPECT_LT((*sprite(s[5], 1022))["color"][3].number, 255);
  const JsonValue* band = sprite(s[6], 1020);
  const JsonValue* caption = sprite(s[6], 1021);
  ASSERT_NE(band, nullptr);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ((*band)["type"].text, "RECT");
  EXPECT_EQ((*caption)["text"].text, "Morning came.");
  // Half a pixel a frame from the bottom for 30 frames, then four times as fast: well above
  // the bottom half's edge by frame 500.
  EXPECT_LT((*caption)["y"].number, 400);
  EXPECT_GT((*caption)["y"].number, 0);
  EXPECT_EQ(s[6]["field"]["lock"].number, 1) << "the merchant's own count";
}

TEST(PlayerTalk, BuyBranchOpensTheShopAndBuysOne) {
  Shop shop;
  // Up and Z talk; Z closes the greeting and Z takes "Buy"; Z takes the shop's buy, Z the
  // potion, Z the quantity of one; X leaves the list, X the shop's question.
  const std::string keys = press(10, "Up") + press(15, "Z") + press(60, "Z") + press(100, "Z") + press(130, "Z") +
                           press(160, "Z") + press(190, "Z") + press(250, "X") + press(280, "X");
  const auto s = shop.run(keys, 301, {125, 175, 240, 300}, {});
  ASSERT_EQ(s.size(), 4u);

  EXPECT_EQ(s[0]["play"]["system"]["Variables"][1].number, 10);
  const JsonValue* ask = window(s[0], "field.shopWindow");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ((*ask)["state"].text, "SHOW_SHOPMENU");

  const JsonValue* quantity = window(s[1], "field.shopWindow");
  ASSERT_NE(quantity, nullptr);
  EXPECT_EQ((*quantity)["type"].text, "BUY");
  EXPECT_EQ((*quantity)["quantity"].number, 1);

  // The potion's own price of 1 G, and one potion in the bag.
  EXPECT_EQ(s[2]["play"]["party"]["money"].number, 499);
  ASSERT_EQ(s[2]["play"]["party"]["items"].items.size(), 1u);
  EXPECT_EQ(s[2]["play"]["party"]["items"][0]["num"].number, 1);

  // Something was bought, so the branch went on past SHOP and skipped its ELSE.
  EXPECT_EQ(s[3]["play"]["system"]["Variables"][2].number, 3);
  EXPECT_EQ(s[3]["scripts"][0]["command"].text, "DIALOGUE");
  EXPECT_EQ(s[3]["field"]["lock"].number, 2) << "the merchant's count and the dialogue window's";
}

}  // namespace

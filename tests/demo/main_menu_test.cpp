// The main menu on the demo game's field, through the player with scripted keys, the pad and
// touch and a fixed frame time: the cancel key opens it; a herb used on the hurt leader raises
// its HP in the play state; the leader's weapon taken off goes into the bag; a save into the
// empty slot 1 is what orvel-save lists, and a second save there asks first; the exit
// question's yes closes the menu and the next frame shows the title. After each way out the
// field's lock word is 0 and the scripts' slot free again.
//
// The play starts on the field (test play, /SkipTitle); F2 in frame 5 loads the fixture slot
// 0, a new game past its opening (switch 1 on) whose leader has lost 50 HP.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/item.h"
#include "data/party.h"
#include "data/statics_guard.h"
#include "data/system_data.h"
#include "data/util_files.h"
#include "host/kv_store.h"
#include "host/packaged_resources.h"
#include "support/json_value.h"
#include "support/state_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using testing_support::JsonValue;
using testing_support::readState;

const std::string kDemo = std::string(ORVEL_BINARY_DIR) + "/demo-game";

class MainMenuPlayer : public fixture::CatalogStatics {
 protected:
  void SetUp() override {
    CatalogStatics::SetUp();
    ASSERT_TRUE(std::filesystem::is_regular_file(kDemo + "/assets")) << kDemo;
    writeSlot();
  }

  // Slot 0: the demo's new game after the opening, with the leader 50 HP down, as the player
  // saves it.
  void writeSlot() {
    namespace Common = Orvel::Common;
    host::PackagedResources resources(kDemo);
    ASSERT_TRUE(Common::Util::file.initialize(resources));
    {
      Common::Catalog::createDlcList(false);
      Common::Catalog catalog;
      {
        Common::ConsoleLog::Capture quiet;
        catalog.load(false, std::nullopt);
      }
      Common::GameDataManager data;
      data.inititalize(catalog);
      ASSERT_FALSE(data.party->members.empty());
      Common::GameData::Hero& leader = *data.party->members[0];
      leader.hitpoint = 10;
      data.system->SetSwitch(1, true, Common::Guid());  // the opening has run
      fullHp = leader.maxHitpoint;
      // The bag holds herbs, first.
      const auto* herb = catalog.getItemFromName<Common::Rom::Item>("Herb");
      ASSERT_NE(herb, nullptr);
      data.party->items.clear();
      data.party->AddItem(herb->guId, 3);
      weapon = leader.equipments[0] ? leader.equipments[0]->guId.ToString() : std::string();
      std::unique_ptr<host::KvStore> store = host::KvStore::open(dir.path().string());
      ASSERT_TRUE(store);
      ASSERT_TRUE(Common::GameDataManager::Save(data, 0, *store));
      Common::Catalog::sInstance = nullptr;
    }
    host::MemoryResources none;
    none.add("assets", std::string_view());
    Common::Util::file.initialize(none);
  }

  // Runs the player for frames frames with the input script; a state after each frame of at.
  std::vector<JsonValue> run(const std::string& input, int frames, const std::vector<int>& at) {
    const std::string script = dir.file("input.txt");
    std::ofstream(script) << "5 key down F2\n6 key up F2\n" << input;
    std::string args = "--game " + kDemo + " --fixed-dt 0.0166667 --frames " + std::to_string(frames) + " --save-dir " +
                       dir.path().string() + " --input " + script;
    for (int f : at) args += " --state " + std::to_string(f) + ":" + dir.file("s" + std::to_string(f) + ".json");
    auto r = testing_support::runTool("orvel-player", args + " /SkipTitle",
                                      "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    out = r.out;
    std::vector<JsonValue> states;
    for (int f : at) states.push_back(readState(dir.file("s" + std::to_string(f) + ".json")));
    return states;
  }

  static const JsonValue& leader(const JsonValue& s) { return s["play"]["party"]["members"].items.at(0); }
  static std::string menuState(const JsonValue& s) { return s["menu"]["state"].text; }

  testing_support::TempDir dir;
  std::string out;
  int fullHp = 0;
  std::string weapon;  // the leader's weapon at the start
};

// A key pressed for one frame at frame.
std::string press(int frame, const char* key) {
  return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) + " key up " + key + "\n";
}

TEST_F(MainMenuPlayer, EscapeOpensTheMenuWhereAHerbHealsAWeaponComesOffASaveIsMadeAndExitLeadsToTheTitle) {
  const std::string input = press(60, "Escape") +
                            // Items: the herb on the leader.
                            press(80, "Return") + press(95, "Return") + press(110, "Return") + press(125, "Escape") +
                            press(140, "Escape") +
                            // Equip: the leader's weapon slot, the row that takes it off.
                            press(155, "Down") + press(160, "Down") + press(170, "Return") + press(185, "Return") +
                            press(200, "Return") + press(215, "Return") + press(230, "Escape") + press(245, "Escape") +
                            // Save into the second slot (slot 1), empty, so without a question; then
                            // into it again, over the question's yes.
                            press(260, "Down") + press(265, "Down") + press(275, "Return") + press(290, "Down") +
                            press(300, "Return") + press(400, "Return") + press(415, "Return") + press(510, "Escape") +
                            // Exit, the question turned to yes.
                            press(525, "Down") + press(535, "Return") + press(550, "Left") + press(560, "Return");
  const std::vector<JsonValue> s = run(input, 562, {50, 75, 120, 225, 310, 520, 545, 560, 561, 410, 425});
  ASSERT_EQ(s.size(), 11u);
  EXPECT_EQ(menuState(s[0]), "HIDE");
  EXPECT_EQ(s[0]["field"]["lock"].number, 0);
  EXPECT_EQ(leader(s[0])["hitpoint"].number, 10) << "the slot is loaded";

  EXPECT_EQ(menuState(s[1]), "MAIN") << "Escape opened the menu";
  EXPECT_EQ(s[1]["field"]["lock"].number, 1);
  EXPECT_FALSE(s[1]["field"]["exclusive"].isNull()) << "the scripts are held";

  EXPECT_EQ(menuState(s[2]), "ITEMTARGET") << "the chooser stays for another use";
  EXPECT_EQ(leader(s[2])["hitpoint"].number, std::min(40, fullHp)) << "the herb's 30 HP";

  EXPECT_EQ(menuState(s[3]), "EQUIPLIST");
  EXPECT_EQ(leader(s[3])["equipments"].items.at(0).text, "00000000-0000-0000-0000-000000000000");
  int inBag = 0;
  for (const JsonValue& stack : s[3]["play"]["party"]["items"].items)
    if (stack["item"].text == weapon) inBag += static_cast<int>(stack["num"].number);
  EXPECT_EQ(inBag, 1) << "the weapon went into the bag";
  EXPECT_EQ(s[3]["field"]["lock"].number, 1);

  EXPECT_EQ(menuState(s[4]), "SAVE");
  bool told = false;
  for (const JsonValue& w : s[4]["windows"].items) told = told || w["name"].text == "field.toastWindow";
  EXPECT_TRUE(told) << "the saved notice";
  EXPECT_EQ(menuState(s[9]), "ASKSAVE") << "slot 1 holds a save now";
  EXPECT_EQ(menuState(s[10]), "SAVE") << "overwritten";
  auto list = testing_support::runTool("orvel-save",
                                       "--game " + kDemo + " --save-dir " + dir.path().string() + " list");
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("\n1\t"), std::string::npos) << list.out;

  EXPECT_EQ(menuState(s[5]), "MAIN") << "back from the save screen";
  EXPECT_EQ(menuState(s[6]), "EXIT");
  // Yes in frame 560 closes the menu in that frame; the title follows in the next.
  EXPECT_EQ(s[7]["scene"].text, "MAP");
  EXPECT_EQ(menuState(s[7]), "HIDE");
  EXPECT_EQ(s[7]["field"]["lock"].number, 0) << "the menu gave its count back";
  EXPECT_TRUE(s[7]["field"]["exclusive"].isNull()) << "and the scripts' slot";
  EXPECT_EQ(s[8]["scene"].text, "TITLE");
  EXPECT_EQ(menuState(s[8]), "HIDE");
}

TEST_F(MainMenuPlayer, ThePadAndTouchDriveTheMenuAsTheKeysDo) {
  // The pad: cancel (a) opens, decide (b) takes the items, cancel twice closes.
  const std::string pad =
      "60 pad down a\n61 pad up a\n80 pad down b\n81 pad up b\n95 pad down a\n96 pad up a\n"
      "110 pad down a\n111 pad up a\n";
  std::vector<JsonValue> s = run(pad, 121, {75, 90, 105, 120});
  EXPECT_EQ(menuState(s[0]), "MAIN");
  EXPECT_EQ(menuState(s[1]), "ITEM");
  EXPECT_EQ(menuState(s[2]), "MAIN");
  EXPECT_EQ(menuState(s[3]), "HIDE");
  EXPECT_EQ(s[3]["field"]["lock"].number, 0);
  EXPECT_TRUE(s[3]["field"]["exclusive"].isNull());
  // Touch: the status row tapped once (the cursor) and again (decided), then Escape twice.
  const std::string touch = press(60, "Escape") + "80 touch down 0 165 233\n82 touch up 0 165 233\n" +
                            "90 touch down 0 165 233\n92 touch up 0 165 233\n" + press(110, "Escape") +
                            press(125, "Escape");
  s = run(touch, 136, {85, 100, 120, 135});
  EXPECT_EQ(menuState(s[0]), "MAIN");
  EXPECT_EQ(menuState(s[1]), "STATUS");
  EXPECT_EQ(menuState(s[2]), "MAIN");
  EXPECT_EQ(menuState(s[3]), "HIDE");
  EXPECT_EQ(s[3]["field"]["lock"].number, 0);
  EXPECT_TRUE(s[3]["field"]["exclusive"].isNull());
}

}  // namespace

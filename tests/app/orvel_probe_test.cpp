// The orvel-probe tool, run as a program over a small game folder written here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app_fixture.h"
#include "data/base64.h"
#include "data/binary_writer.h"
#include "data/game_data_manager.h"
#include "data/item.h"
#include "data/map.h"
#include "data/rom_hero.h"
#include "data/system_data.h"
#include "host/kv_store.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace app_test {
namespace {

using testing_support::ToolRun;

// The two kM ids are never added to the catalogue, yet the battle test below expects them back in
// the monster list, so they must stay plain ids there.
constexpr const char* kMap = "10000000-0000-0000-0000-000000000001";
constexpr const char* kG1 = "20000000-0000-0000-0000-000000000001";
constexpr const char* kG2 = "30000000-0000-0000-0000-000000000001";
constexpr const char* kG3 = "20000000-0000-0000-0000-000000000003";
constexpr const char* kM1 = "40000000-0000-0000-0000-000000000001";
constexpr const char* kM2 = "40000000-0000-0000-0000-000000000002";
constexpr const char* kA1 = "50000000-0000-0000-0000-000000000001";
constexpr const char* kB1 = "60000000-0000-0000-0000-000000000001";

// The arguments are one string, so a text or payload with blanks or backslashes has to go through
// quoted() first.
ToolRun probe(const std::string& args) { return testing_support::runTool("orvel-probe", args); }

// The tool runs as a program of its own and shares only files with the test, so whatever it should
// see must be on disk before probe() is called.
class ProbeTool : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    game = dir.path() / "game";
    std::filesystem::create_directories(game);
    Common::Catalog cat;
    Common::Rom::GameSettings* gs = cat.getGameSettings();
    gs->battleType = Common::Rom::GameSettings::BattleType::MODERN;
    // Gives string variable 4 a name, so that \$[town] finds what --str 4 or a save slot puts
    // there.
    gs->strVariableNames[4] = "town";
    add<Common::Rom::Hero>(cat, kG1, "Aria");
    add<Common::Rom::Hero>(cat, kG3, "Cyd");
    add<Common::Rom::Item>(cat, kG2, "Sword")->equipable = std::make_unique<Common::Rom::Item::Equipable>();
    add<Common::Rom::Item>(cat, kB1, "Backdrop");
    Common::Rom::Map* map = add<Common::Rom::Map>(cat, kMap, "Field");
    // The map's 11 differs from the area's 33 below, so the battle test can tell which of the two
    // settings was taken.
    map->mapBattleSetting.encountPercent = 11;
    map->areaBattleSettings.push_back(std::make_unique<Common::Rom::Map::AreaBattleSetting>());
    map->areaBattleSettings.back()->guId = *Common::Guid::Parse(kA1);
    map->areaBattleSettings.back()->encountPercent = 33;
    Common::BinaryWriter w;
    cat.save(w);
    // The stream is a temporary: it closes at the end of the statement, so the file is complete
    // before the tool reads it.
    std::ofstream(game / "Game.qrm", std::ios::binary)
        .write(reinterpret_cast<const char*>(w.data().data()), static_cast<std::streamsize>(w.Length()));
    std::ofstream(game / "assets") << "F\tGame.qrm\t\n";
    // The catalogue is a local that dies with this function, so the static pointer must not keep
    // its address.
    Common::Catalog::sInstance = nullptr;
  }
  // Id and name are set before the record is moved into the catalogue, which owns it from then on;
  // the returned pointer is good only while the catalogue lives. The id must be well formed, as
  // the parse result is dereferenced at once.
  template <class T>
  static T* add(Common::Catalog& cat, const char* guid, const char* name) {
    auto r = std::make_unique<T>();
    r->guId = *Common::Guid::Parse(guid);
    r->name = name;
    return static_cast<T*>(cat.addItem(std::move(r), Common::Catalog::OVERWRITE_RULES::NEVER));
  }
  // Single quotes keep backslashes, dollar signs and blanks literal in a POSIX shell; the text
  // itself must hold no single quote.
  static std::string quoted(const std::string& s) { return "'" + s + "'"; }
  testing_support::TempDir dir;
  std::filesystem::path game;
};

TEST_F(ProbeTool, TextExpandsEachTextOnItsOwnLine) {
  ToolRun r = probe("text --game " + game.string() + " --var 3=42 --var 65536=-7 --str 4=Oakvale " +
                    quoted(R"(\v[3] in \$[town])") + " " + quoted(R"(\v[65536] \h[1] \\v[3])") + " plain");
  EXPECT_EQ(r.exitCode, 0);
  // Heroes count from 0, so \h[1] is Cyd, the second one added. The doubled backslash stops the
  // expansion and stays as two characters, which the quoted output escapes to four.
  EXPECT_EQ(r.out, "\"42 in Oakvale\"\n\"-7 Cyd \\\\\\\\v[3]\"\n\"plain\"\n");
}

TEST_F(ProbeTool, TextReadsTheSlotOfASaveFolder) {
  {
    // The block ends the store's life before the tool opens the same folder.
    auto store = host::KvStore::open(dir.path().string());
    ASSERT_TRUE(store);
    Common::Catalog cat;
    Common::GameDataManager m;
    m.inititalize(cat);
    m.system->SetVariable(3, 99, Common::Guid());
    m.system->StrVariables[4] = "Port";
    ASSERT_TRUE(Common::GameDataManager::Save(m, 1, *store));
    // Written past Save, so that slot 2 exists but cannot be decoded.
    store->set(Common::GameDataManager::GetDataPath(2, false), "not base64!");
    ASSERT_TRUE(store->flush());
    Common::Catalog::sInstance = nullptr;
  }
  const std::string base = "text --game " + game.string() + " --save-dir " + dir.path().string();
  ToolRun saved = probe(base + " --slot 1 --var 5=1 " + quoted(R"(\v[3] \$[town] \v[5])"));
  EXPECT_EQ(saved.exitCode, 0);
  // 99 and Port come from the slot, while --var 5=1 is laid over the loaded data.
  EXPECT_EQ(saved.out, "\"99 Port 1\"\n");
  // An empty slot gives a new game's play data; a damaged one is an error of its own.
  ToolRun empty = probe(base + " --slot 7 " + quoted(R"(\v[3])"));
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_EQ(empty.out, "\"0\"\n");
  ToolRun damaged = probe(base + " --slot 2 x");
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_EQ(damaged.out, "");
}

TEST_F(ProbeTool, WrongCommandLinesExitWithTwo) {
  const std::string g = " --game " + game.string();
  // Each line breaks one rule, such as a missing text, a string index of 256, --slot without
  // --save-dir or a folder that does not exist. The std::string wrappers give the braced list a
  // single element type, which the loop needs.
  for (const std::string& args :
       {std::string(""), std::string("bogus"), "text" + g + " --var 3", "text" + g + " --var x=1 a",
        "text" + g + " --str 256=a b", "text" + g + " --slot 1 a", "text" + g + " --frobnicate a",
        std::string("text a"), "text --game " + dir.file("nowhere") + " a", "battletest" + g + " --slot 1 /SkipLogo"})
    EXPECT_EQ(probe(args).exitCode, 2) << args;
  ToolRun help = probe("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: orvel-probe text"), std::string::npos);
}

TEST_F(ProbeTool, BattleTestReadsTheExamplePayload) {
  // Commas part the sections and a semicolon parts the party members. The second hero has no level
  // or weapon, so level 1 and empty equipment are expected. The 1 that leads the second position
  // does not show in the layout.
  const std::string payload = "/BattleTest " + std::string(kMap) + ",GUID:" + kG1 + " Level:10 Weapon:" + kG2 +
                              ";GUID:" + kG3 + ",GUID:" + kM1 + " GUID:" + kM2 + " AREA-GUID:" + kA1 +
                              ",POS:120:40;1:200:40,BG:" + kB1 + ":480:270";
  ToolRun r = probe("battletest --game " + game.string() + " " + quoted(payload));
  EXPECT_EQ(r.exitCode, 0);
  // Five empty places after the weapon's make six for each hero.
  const std::string none = "null,null,null,null,null";
  for (const std::string& part : {
           std::string("\"testPlay\":true"),
           std::string("\"scene\":\"BATTLE_TEST\""),
           "\"map\":\"" + std::string(kMap) + "\"",
           "\"party\":[{\"hero\":\"" + std::string(kG1) + "\",\"level\":10,\"equipment\":[\"" + kG2 + "\"," + none +
               "]},{\"hero\":\"" + kG3 + "\",\"level\":1,\"equipment\":[null," + none + "]}]",
           "\"monsters\":[\"" + std::string(kM1) + "\",\"" + kM2 + "\"]",
           "\"battleSetting\":{\"guid\":\"" + std::string(kA1) + "\",\"encountMinSteps\":",
           std::string("\"encountPercent\":33,"),
           std::string("\"layout\":[[120,40],[200,40]]"),
           "\"battleBg\":{\"bgRom\":\"" + std::string(kB1) + "\",\"centerX\":480,\"centerY\":270}",
           std::string("\"log\":[]"),
       })
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
}

TEST_F(ProbeTool, BattleTestFollowsTheArgumentsInOrder) {
  // The bare /BattleTest comes last and decides the scene; without a payload the monsters are
  // null, not an empty list.
  ToolRun r = probe("battletest --game " + game.string() + " /SkipTitle /BattleTest");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("\"testPlay\":true,\"scene\":\"BATTLE_TEST\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"monsters\":null"), std::string::npos) << r.out;
  // With no arguments the start values remain: no test play, and the title scene.
  ToolRun none = probe("battletest --game " + game.string());
  EXPECT_NE(none.out.find("\"testPlay\":false,\"scene\":\"TITLE\""), std::string::npos) << none.out;
}

}  // namespace
}  // namespace app_test

// The orvel-save tool, run as a program over a store written by the player's own code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/base64.h"
#include "data/binary_writer.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/party.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "host/kv_store.h"
#include "play_records_fixture.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

using namespace Orvel::Common;

using testing_support::ToolRun;

ToolRun run(const std::string& args) { return testing_support::runTool("orvel-save", args); }

// Adds nothing to the base; it gives these tests the shared catalog and its helpers under a suite
// name of their own.
class SaveToolTest : public fixture::PlayCatalog {};

TEST_F(SaveToolTest, ListDumpAndDecode) {
  testing_support::TempDir dir;
  {
    // The inner scope destroys the store and the manager before the tool, a separate process,
    // reads the same folder. The flush has to come first, as the tool sees only what is on disk.
    auto store = host::KvStore::open(dir.path().string());
    ASSERT_TRUE(store);
    GameDataManager m;
    m.inititalize(catalog);
    m.party->SetMoney(1234);
    m.party->setHeroName(fixture::guidOf("00000000-0000-0000-0000-0000000000a1"), "Ari");
    // The index is 65536, one more than 16 bits can hold, so finding it in the dump also shows
    // that it is not cut short on the way. The arguments are index, value and event.
    m.system->SetVariable(65536, 9, fixture::guidOf("00000000-0000-0000-0000-0000000000e1"));
    m.start->x = 17;
    ASSERT_TRUE(GameDataManager::Save(m, 1, *store));
    store->set("savedata/Save_12.qsv", "T1JWTERBVEE=");  // the signature and nothing else
    ASSERT_TRUE(store->flush());
  }
  std::string folder = " --save-dir " + dir.path().string();

  // One damaged slot does not spoil the listing: slot 1 is still shown, slot 12 gets its reason in
  // place of a date, and the code is 0.
  ToolRun list = run(folder + " list");
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_NE(list.out.find("1\t"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("12\tdamaged: the data ends inside the version number"), std::string::npos) << list.out;

  ToolRun dump = run(folder + " dump 1 --json");
  EXPECT_EQ(dump.exitCode, 0);
  for (const char* part :
       {"\"money\":1234", "\"name\":\"Ari\"",
        "\"LocalVariables\":[{\"event\":\"00000000-0000-0000-0000-0000000000e1\",\"index\":65536,\"value\":9}]",
        "\"start\":{\"map\":", "\"x\":17"})
    EXPECT_NE(dump.out.find(part), std::string::npos) << part << "\n" << dump.out.substr(0, 400);

  // Asked for the damaged slot itself, the tool exits with 1 but still prints JSON, with the
  // reason under "error".
  ToolRun damaged = run(folder + " dump 12 --json");
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_NE(damaged.out.find("\"error\":\"the data ends inside the version number\""), std::string::npos)
      << damaged.out;
  // Slot 3 was not saved, which counts as a failure of the request and not of the command line.
  EXPECT_EQ(run(folder + " dump 3 --json").exitCode, 1);

  std::string file = dir.file("slot.txt");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // tool runs.
  std::ofstream(file) << "not base64";
  // decode takes a file holding one stored value and needs no save folder.
  ToolRun decoded = run("decode " + file + " --json");
  EXPECT_EQ(decoded.exitCode, 1);
  EXPECT_NE(decoded.out.find("\"error\":\"the value is not Base64 text\""), std::string::npos) << decoded.out;
  EXPECT_EQ(run("bogus").exitCode, 2);
}

// The tool reads: a slot without a date says so, the player's own folder is the default,
// and without any home there is no folder to read.
TEST_F(SaveToolTest, ListShowsUndatedSlotsAndUsesThePlayersFolder) {
  testing_support::TempDir dir;
  // orvel-player is the folder the tool looks for under XDG_DATA_HOME; the run below is given only
  // the parent.
  const std::string folder = (dir.path() / "orvel-player").string();
  {
    auto store = host::KvStore::open(folder);
    ASSERT_TRUE(store);
    GameDataManager m;
    m.inititalize(catalog);
    ASSERT_TRUE(GameDataManager::Save(m, 4, *store));
    // Save also writes a date under the slot's path plus SAVE_DATENAME. Removing just that entry
    // leaves a readable slot without a date.
    store->remove(GameDataManager::GetDataPath(4, false) + std::string(GameDataManager::SAVE_DATENAME));
    ASSERT_TRUE(store->flush());
  }
  // Compared again after the run: an equal time shows that listing did not rewrite the store file.
  const auto before = std::filesystem::last_write_time(folder + "/" + host::KvStore::kFileName);
  ToolRun list = testing_support::runTool("orvel-save", "list", "XDG_DATA_HOME=" + dir.path().string() + " ");
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.out, "4\tno date\n");
  EXPECT_EQ(std::filesystem::last_write_time(folder + "/" + host::KvStore::kFileName), before);

  // env -u removes both variables instead of leaving them empty, so there is nothing to build a
  // default folder from.
  ToolRun homeless = testing_support::runTool("orvel-save", "list", "env -u HOME -u XDG_DATA_HOME ");
  EXPECT_EQ(homeless.exitCode, 2);
  EXPECT_EQ(homeless.err, "orvel-save: no save folder (neither HOME nor XDG_DATA_HOME is set); give --save-dir DIR\n");
}

TEST_F(SaveToolTest, WithTheGameTheSlotReadsAsThePlayerReadsIt) {
  testing_support::TempDir dir;
  // The hero and the item are needed twice: by the manager that fills the slot, and by the game
  // file that catalog.save writes further down.
  auto* aria = add<Rom::Hero>("00000000-0000-0000-0000-0000000000a1", "Aria");
  item("00000000-0000-0000-0000-0000000000d1", 99, "Herb");
  {
    auto store = host::KvStore::open(dir.path().string());
    ASSERT_TRUE(store);
    GameDataManager m;
    m.inititalize(catalog);
    m.party->AddMember(aria);
    m.party->AddItem(fixture::guidOf("00000000-0000-0000-0000-0000000000d1"), 4);
    ASSERT_TRUE(GameDataManager::Save(m, 2, *store));
  }
  // A game folder whose one record file holds the hero and the item.
  std::filesystem::path game = dir.path() / "game";
  std::filesystem::create_directories(game);
  std::ofstream(game / "assets") << "F\tGame.qrm\t\n";
  BinaryWriter file;
  catalog.save(file);
  // Binary mode keeps the record bytes as they are, where text mode could translate newline bytes
  // on some platforms.
  std::ofstream(game / "Game.qrm", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data().data()), static_cast<std::streamsize>(file.Length()));

  std::string folder = " --save-dir " + dir.path().string();
  ToolRun with = run("--game " + game.string() + folder + " dump 2 --json");
  EXPECT_EQ(with.exitCode, 0);
  EXPECT_NE(with.out.find("\"members\":[{\"rom\":\"00000000-0000-0000-0000-0000000000a1\""), std::string::npos)
      << with.out.substr(0, 300);
  EXPECT_NE(with.out.find("\"items\":[{\"item\":\"00000000-0000-0000-0000-0000000000d1\",\"num\":4}]"),
            std::string::npos);
  // The slot is the same, but its guids now have no catalog to be found in, so members and items
  // come out empty while the code stays 0.
  ToolRun without = run(folder + " dump 2 --json");
  EXPECT_EQ(without.exitCode, 0);
  EXPECT_NE(without.out.find("\"members\":[],"), std::string::npos) << without.out.substr(0, 300);
  EXPECT_NE(without.out.find("\"items\":[],"), std::string::npos);
  // A game folder that does not exist stops even list, which succeeds without a game.
  EXPECT_EQ(run("--game " + dir.file("nowhere") + folder + " list").exitCode, 2);
}

// The player takes the default volumes from the game's settings before it reads a slot,
// and an old (version 0) slot has its volumes held at those defaults; so does the tool.
TEST_F(SaveToolTest, AnOldSlotReadWithTheGameHasTheGamesDefaultVolumes) {
  testing_support::TempDir dir;
  // The tool learns these two values only from Game.qrm, so they have to be set before
  // catalog.save runs.
  catalog.getGameSettings()->defaultBgmVolume = 70;
  catalog.getGameSettings()->defaultSeVolume = 60;
  {
    auto store = host::KvStore::open(dir.path().string());
    ASSERT_TRUE(store);
    GameDataManager m;
    m.inititalize(catalog);
    // 90 differs from both defaults, so 70 and 60 in the dump cannot have come from the slot.
    m.system->bgmVolume = 90;
    m.system->seVolume = 90;
    // The slot is encoded and stored step by step instead of through Save, because the version has
    // to be changed between the two steps, while the bytes are still raw and not yet Base64.
    std::vector<std::uint8_t> bytes = m.encodeSlot();
    // Bytes 8 to 11 follow the eight-byte signature. With all four at zero the slot reads as
    // version 0.
    std::fill(bytes.begin() + 8, bytes.begin() + 12, 0);  // the version number
    store->set(GameDataManager::GetDataPath(3, false), Base64::encode(bytes));
    ASSERT_TRUE(store->flush());
  }
  std::filesystem::path game = dir.path() / "game";
  std::filesystem::create_directories(game);
  std::ofstream(game / "assets") << "F\tGame.qrm\t\n";
  BinaryWriter file;
  catalog.save(file);
  std::ofstream(game / "Game.qrm", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data().data()), static_cast<std::streamsize>(file.Length()));

  ToolRun dump = run("--game " + game.string() + " --save-dir " + dir.path().string() + " dump 3 --json");
  EXPECT_EQ(dump.exitCode, 0);
  EXPECT_NE(dump.out.find("\"version\":0"), std::string::npos) << dump.out.substr(0, 200);
  EXPECT_NE(dump.out.find("\"bgmVolume\":70,\"seVolume\":60"), std::string::npos) << dump.out;
}

}  // namespace

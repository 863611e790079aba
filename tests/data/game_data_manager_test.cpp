/*
 * Saves play states to a key-value store in a temporary folder and loads them back, whole,
 * damaged, shortened or interrupted. A slot is Base64 text over an eight-byte signature, a version
 * number and three chunks with a length in front: party, system data and resume state. Loading has
 * three outcomes: a missing slot gives a new game, a damaged one gives null with a reason, and a
 * readable one gives the saved state. Only the last may change the static recent data version,
 * which is why tests plant a marker value there. States are compared through their encoded bytes.
 */
#include "data/game_data_manager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "data/base64.h"
#include "data/console_log.h"
#include "data/game_settings.h"
#include "data/party.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "host/kv_store.h"
#include "play_records_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace Orvel::Common;
using fixture::guidOf;
using GameData::Party;
using GameData::SystemData;

const char* kAria = "00000000-0000-0000-0000-0000000000a1";
const char* kHerb = "00000000-0000-0000-0000-0000000000d2";

class ManagerTest : public fixture::PlayCatalog {
 protected:
  void SetUp() override {
    PlayCatalog::SetUp();
    aria = add<Rom::Hero>(kAria, "Aria");
    item(kHerb, 99, "Herb");
    store = host::KvStore::open(dir.path().string());
    ASSERT_TRUE(store);
    // This value is static and outlives a test, so it is reset both before and after each one.
    GameDataManager::sRecentDataVersion = 0;
  }
  void TearDown() override {
    GameDataManager::sRecentDataVersion = 0;
    PlayCatalog::TearDown();
  }
  // A play state with something in each part.
  std::unique_ptr<GameDataManager> played(int round = 0) {
    // The state depends on round alone, so the same round encodes to the same bytes, even in
    // another process. Money equals round, which lets a loaded state tell which round wrote it.
    auto m = std::make_unique<GameDataManager>();
    m->inititalize(catalog);
    m->party->AddMember(aria)->AddExp(100 + round, catalog);
    m->party->AddItem(guidOf(kHerb), 1 + round % 50);
    m->party->SetMoney(round);
    m->system->SetVariable(0, round, Guid());
    m->system->SetSwitch(65536, true, guidOf(kAria));
    m->system->StrVariables[3] = "round " + std::to_string(round);
    m->start->x = round;
    m->start->camera = std::make_unique<CameraSettings>();
    m->start->camera->dist = 5;
    return m;
  }
  // Stores raw slot bytes without going through Save, so no date entry is written. A failed
  // assertion here leaves this helper but does not stop the calling test.
  void putSlot(int index, const std::vector<std::uint8_t>& bytes) {
    store->set(GameDataManager::GetDataPath(index, false), Base64::encode(bytes));
    ASSERT_TRUE(store->flush());
  }

  // Declared before the store so that it is destroyed after it: the folder must outlast the open
  // store.
  testing_support::TempDir dir;
  std::unique_ptr<host::KvStore> store;
  Rom::Hero* aria = nullptr;
};

TEST_F(ManagerTest, SaveAndLoadRoundTrip) {
  auto m = played(7);
  ASSERT_TRUE(GameDataManager::Save(*m, 1, *store));
  auto value = store->get("savedata/Save_01.qsv");
  ASSERT_TRUE(value);
  auto bytes = Base64::decode(*value);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 8), "ORVLDATA");
  EXPECT_EQ((*bytes)[8], 1);
  EXPECT_TRUE(store->contains("savedata/Save_01.qsv.date"));

  auto back = GameDataManager::Load(catalog, 1, *store);
  ASSERT_NE(back, nullptr);
  // Equal bytes cover the whole state; the checks below name single values to make a failure
  // easier to place.
  EXPECT_EQ(back->encodeSlot(), m->encodeSlot());
  EXPECT_EQ(back->party->members.at(0)->exp, 107);
  EXPECT_EQ(back->system->GetVariable(0, Guid()), 7);
  EXPECT_TRUE(back->system->GetSwitch(65536, guidOf(kAria)));
  EXPECT_EQ(back->start->x, 7);
  // The helper does not set this flag. It is true after reading a slot of this version and false
  // in a new game.
  EXPECT_TRUE(back->start->heightAvailable);
  EXPECT_EQ(GameDataManager::sRecentDataVersion, 1);
}

TEST_F(ManagerTest, MissingSlotIsANewGame) {
  // A marker: no slot is read, so the value must still be 5 afterwards.
  GameDataManager::sRecentDataVersion = 5;
  auto m = GameDataManager::Load(catalog, 3, *store);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->party->members.empty());
  EXPECT_TRUE(m->party->items.empty());
  EXPECT_EQ(m->system->messageSpeed, SystemData::MessageSpeed::FAST);
  EXPECT_EQ(m->start->dir, -1);
  EXPECT_FALSE(m->start->heightAvailable);
  EXPECT_EQ(m->start->camera, nullptr);
  EXPECT_FALSE(m->start->events.has_value());
  EXPECT_EQ(m->start->currentBgm.currentBgm, BgmPlaySettings::notChangeGuid());
  EXPECT_EQ(GameDataManager::sRecentDataVersion, 5);
}

// The settings must be filled in before inititalize, which copies from them. Starting money is
// held to 9999999, so 20000000 is cut down.
TEST_F(ManagerTest, NewGameFromTheProjectSettings) {
  Rom::GameSettings* settings = catalog.getGameSettings();
  settings->party = {guidOf(kAria), guidOf("00000000-0000-0000-0000-00000000dead"), guidOf(kHerb), guidOf(kAria)};
  settings->money = 20000000;
  settings->startMap = guidOf("00000000-0000-0000-0000-0000000000c1");
  settings->startX = 4;
  settings->startY = 9;
  settings->inventoryMax = 30;
  GameDataManager m;
  m.inititalize(catalog);
  // Absent and non-hero GUIDs add nobody; a repeated hero is added twice.
  ASSERT_EQ(m.party->members.size(), 2u);
  EXPECT_EQ(m.party->members[0]->rom, aria);
  EXPECT_EQ(m.party->members[0]->hitpoint, m.party->members[0]->maxHitpoint);
  EXPECT_EQ(m.party->GetMoney(), 9999999);
  EXPECT_TRUE(m.party->items.empty());
  EXPECT_EQ(m.party->inventoryMax, 30);
  EXPECT_EQ(m.start->map, settings->startMap);
  EXPECT_EQ(m.start->x, 4);
  EXPECT_EQ(m.start->y, 9);
}

TEST_F(ManagerTest, NewGameKeepsOnlyThePlayersOptions) {
  auto m = played(3);
  m->system->messageSpeed = SystemData::MessageSpeed::SLOW;
  m->system->cursorPosition = SystemData::CursorPosition::NOT_KEEP;
  m->system->controlType = SystemData::ControlType::MOUSE_TOUCH;
  m->system->bgmVolume = 12;
  m->system->seVolume = 34;
  m->system->moveSpeed = 5;
  m->system->menuAvailable = false;
  m->system->BattleCameraEnabled[1] = false;
  m->system->playTime = 99;
  // A second call on a used manager starts a new game in place. Five options survive: message
  // speed, cursor position, control type and the two volumes; the other system values return to
  // their defaults.
  m->inititalize(catalog);
  EXPECT_EQ(m->system->messageSpeed, SystemData::MessageSpeed::SLOW);
  EXPECT_EQ(m->system->cursorPosition, SystemData::CursorPosition::NOT_KEEP);
  EXPECT_EQ(m->system->controlType, SystemData::ControlType::MOUSE_TOUCH);
  EXPECT_EQ(m->system->bgmVolume, 12);
  EXPECT_EQ(m->system->seVolume, 34);
  EXPECT_EQ(m->system->moveSpeed, -1);
  EXPECT_TRUE(m->system->menuAvailable);
  EXPECT_TRUE(m->system->BattleCameraEnabled[1]);
  EXPECT_EQ(m->system->playTime, 0);
  EXPECT_EQ(m->system->GetVariable(0, Guid()), 0);
  EXPECT_TRUE(m->party->members.empty());
}

TEST_F(ManagerTest, DamagedSlotsFailWithOneLineAndChangeNothing) {
  auto good = played(1)->encodeSlot();
  // Cuts always start from the intact slot, so good itself must stay unchanged; the other variants
  // edit copies.
  auto cut = [&](std::size_t n) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n));
  };
  // The party chunk starts at byte 12; its first field is the member count.
  auto negative = good;
  // Bytes 12 to 15 hold the length of the party chunk, ahead of its content, so four 0xFF bytes
  // make it -1.
  negative[12] = negative[13] = negative[14] = negative[15] = 0xFF;
  auto tooLong = good;
  // The third byte of the little-endian length adds 0x7F0000, over eight million bytes, far beyond
  // the end of the slot.
  tooLong[14] = 0x7F;
  auto wrongSignature = good;
  wrongSignature[3] = 'X';
  // System data whose switch count is above 1000: the party chunk stays, the system
  // chunk is replaced.
  std::int32_t partyLength = good[12] | good[13] << 8 | good[14] << 16 | good[15] << 24;
  // 12 bytes of header and 4 of length come before the party content, so this is where the system
  // chunk's own length starts. Its first field, the switch count, lies 4 bytes further on.
  std::size_t systemAt = 16 + static_cast<std::size_t>(partyLength);
  auto manySwitches = good;
  manySwitches[systemAt + 4] = 0xE9;  // 1001
  manySwitches[systemAt + 5] = 0x03;

  // A changed name whose length prefix runs to six bytes: the party chunk's last entries.
  fixture::Bytes party;
  // The high bit of a length byte says that another follows, seven bits at a time. Five bytes are
  // enough for 32 bits, so a sixth is malformed, not merely a chunk that ends early.
  party.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(1).guid(kAria).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(
      0x01);
  fixture::Bytes slot;
  slot.raw("ORVLDATA").i32(1).i32(static_cast<std::int32_t>(party.b.size())).append(party);
  auto badText = slot.b;

  struct Case {
    const char* name;
    std::string value;
    const char* reason;
  } cases[] = {
      {"not Base64", "@@not base64@@", "not Base64"},
      {"seven bytes of the signature", Base64::encode(cut(7)), "ORVLDATA"},
      {"wrong signature", Base64::encode(wrongSignature), "ORVLDATA"},
      {"cut in the version", Base64::encode(cut(10)), "version"},
      {"no chunks", Base64::encode(cut(12)), "party"},
      {"cut party chunk", Base64::encode(cut(40)), "party"},
      {"negative chunk length", Base64::encode(negative), "negative"},
      {"chunk beyond the data", Base64::encode(tooLong), "declares"},
      {"cut resume state", Base64::encode(cut(good.size() - 3)), "resume state"},
      {"switch count", Base64::encode(manySwitches), "switches"},
      {"malformed text", Base64::encode(badText), "malformed"},
  };
  for (const auto& c : cases) {
    store->set("savedata/Save_04.qsv", c.value);
    ASSERT_TRUE(store->flush());
    GameDataManager::sRecentDataVersion = 42;
    std::string error;
    // Made anew for each case, so the count of one line covers this load alone.
    ConsoleLog::Capture log;
    auto m = GameDataManager::Load(catalog, 4, *store, &error);
    EXPECT_EQ(m, nullptr) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    ASSERT_EQ(log.lines().size(), 1u) << c.name;
    EXPECT_NE(log.lines()[0].find("savedata/Save_04.qsv"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(GameDataManager::sRecentDataVersion, 42) << c.name;
  }
}

// A chunk whose content stops early within its declared length is accepted, and the fields not
// reached keep their defaults, such as an inventory limit of 999. A length that runs past the
// slot's end is damage instead.
TEST_F(ManagerTest, OlderShortChunksStillLoad) {
  // Version 0, a party chunk of nothing but one empty member list, and a system-data
  // chunk that ends after the variables.
  fixture::Bytes b;
  b.raw("ORVLDATA").i32(0);
  b.i32(4).i32(0);
  fixture::Bytes sys;
  // One switch, set to on, then zero variables: 4 + 1 + 4 = 9 bytes.
  sys.i32(1).u8(1).i32(0);
  b.i32(static_cast<std::int32_t>(sys.b.size())).append(sys);
  StartSettings start;
  BinaryWriter w;
  GameDataManager::saveChunk(start, w);
  b.b.insert(b.b.end(), w.data().begin(), w.data().end());
  putSlot(5, b.b);
  ConsoleLog::Capture log;
  auto m = GameDataManager::Load(catalog, 5, *store);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->system->Switches[0]);
  EXPECT_EQ(m->party->inventoryMax, 999);
  EXPECT_EQ(GameDataManager::sRecentDataVersion, 0);
  EXPECT_EQ(log.lines().size(), 2u);  // the party and the system data ended early
}

TEST_F(ManagerTest, LoadDate) {
  EXPECT_EQ(GameDataManager::LoadDate(1, *store), "");
  store->set("savedata/Save_01.qsv.date", "2024-03-07 18:05:09");
  EXPECT_EQ(GameDataManager::LoadDate(1, *store), "");  // a date without a slot
  auto m = played();
  ASSERT_TRUE(GameDataManager::Save(*m, 1, *store));
  // Saving replaces the date planted above; the new one has the same 19-character form.
  EXPECT_NE(GameDataManager::LoadDate(1, *store), "2024-03-07 18:05:09");
  EXPECT_EQ(GameDataManager::LoadDate(1, *store).size(), 19u);
}

TEST_F(ManagerTest, KilledWhileSavingTheSlotAlwaysLoadsAWrittenState) {
  std::mt19937 rng(7);
  std::string folder = dir.path().string();
  // Closes the parent's store before forking, so the child alone has the folder open while it
  // writes.
  store.reset();
  for (int run = 0; run < 24; ++run) {
    // The child reports its first finished save through a pipe, so every kill falls
    // somewhere in the middle of the saves that follow.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      auto own = host::KvStore::open(folder);
      if (!own) _exit(2);
      // Runs start 100000 rounds apart, so a round number also tells its run. The highest start,
      // 2300000, stays below the money limit.
      for (int round = run * 100000;; ++round) {
        auto m = played(round);
        if (!GameDataManager::Save(*m, 1, *own)) _exit(3);
        if (round == run * 100000) {
          char one = 1;
          if (write(ready[1], &one, 1) != 1) _exit(4);
          close(ready[1]);
        }
      }
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read
    // return 0 instead of waiting forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The child leaves its loop only through _exit with code 2, 3 or 4, so an end by signal shows
    // that the kill stopped it while saving.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own: " << status;

    auto reader = host::KvStore::open(folder);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->contains("savedata/Save_01.qsv"));
    ASSERT_TRUE(reader->contains("savedata/Save_01.qsv.date"));
    std::string error;
    auto loaded = GameDataManager::Load(catalog, 1, *reader, &error);
    ASSERT_NE(loaded, nullptr) << "run " << run << ": " << error;
    // The loaded money names the round, and rebuilding that round must give the same bytes; a mix
    // of two saves would differ. A round below this run's start would mean that a finished save
    // was lost.
    int round = loaded->party->GetMoney();
    EXPECT_EQ(loaded->encodeSlot(), played(round)->encodeSlot()) << "run " << run;
    EXPECT_GE(round, run * 100000) << "run " << run;
  }
}

}  // namespace

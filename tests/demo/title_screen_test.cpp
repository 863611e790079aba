// The logo and the title screen of the demo game, through the player itself with a fixed
// frame time, against golden pictures: the splash half-way into its fade-in, the menu after
// the opening, the menu with a saved slot, and a scripted New game whose loading text is
// drawn on black before the change to the map. ORVEL_REGEN_GOLDEN=1 rewrites the goldens.
//
// At 60 frames per second: frames 0 and 1 run no game code, frame 2 shows the loading text,
// the logo scene draws from frame 3 (its image at alpha 4 in frame 4, half-way in frame 35,
// opaque from 67, held to 127, black by 191); the title draws from frame 192 under a full
// black cover that clears by frame 224; the text logo fades in to frame 284, where the menu
// items appear; the cursor and the menu's input follow in frame 285.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/game_data_manager.h"
#include "data/statics_guard.h"
#include "data/util_files.h"
#include "host/kv_store.h"
#include "host/packaged_resources.h"
#include "support/golden_3d.h"
#include "support/state_file.h"
#include "support/temp_dir.h"

namespace {

const std::string kDemo = std::string(ORVEL_BINARY_DIR) + "/demo-game";

struct PlayerRun {
  int exitCode = -1;
  std::vector<std::string> lines;  // standard output and error, line by line
};

PlayerRun player(const std::string& args) {
  std::string cmd = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(ORVEL_BINARY_DIR) +
                    "/orvel-player --game " + kDemo + " --fixed-dt 0.0166667 " + args + " 2>&1";
  PlayerRun run;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

struct Shot {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  std::vector<int> at(int x, int y) const { return testing_support::pixelAt(px, w, x, y); }
};

Shot load(const std::string& path) {
  Shot s;
  int n = 0;
  unsigned char* p = stbi_load(path.c_str(), &s.w, &s.h, &n, 4);
  if (p != nullptr) s.px.assign(p, p + static_cast<size_t>(s.w) * s.h * 4);
  stbi_image_free(p);
  return s;
}

class TitlePlayer : public fixture::CatalogStatics {
 protected:
  void SetUp() override {
    CatalogStatics::SetUp();
    ASSERT_TRUE(std::filesystem::is_regular_file(kDemo + "/assets")) << kDemo;
  }
  // A new game's play state of the demo game, written as slot index of the store in folder,
  // as the player would save it.
  static void writeSlot(const std::string& folder, int index) {
    namespace Common = Orvel::Common;
    host::PackagedResources resources(kDemo);
    ASSERT_TRUE(Common::Util::file.initialize(resources));
    Common::Catalog::createDlcList(false);
    Common::Catalog catalog;
    catalog.load(false, std::nullopt);
    Common::GameDataManager data;
    data.inititalize(catalog);
    std::unique_ptr<host::KvStore> store = host::KvStore::open(folder);
    ASSERT_TRUE(store);
    ASSERT_TRUE(Common::GameDataManager::Save(data, index, *store));
    Common::Util::file.initialize(host::MemoryResources());
  }
  // Slots 0 and 1 of a new game with fixed dates, slot 3 damaged: written through the save
  // store, so the pictures do not depend on the clock.
  void writeFixtureSlots() {
    writeSlot(dir.path().string(), 0);
    writeSlot(dir.path().string(), 1);
    std::unique_ptr<host::KvStore> store = host::KvStore::open(dir.path().string());
    ASSERT_TRUE(store);
    const auto key = [](int i) { return Orvel::Common::GameDataManager::GetDataPath(i, false); };
    store->set(key(0) + ".date", "2023-11-02 07:08:09");
    store->set(key(1) + ".date", "2024-03-07 18:05:09");
    store->set(key(3), "not a save");
    store->set(key(3) + ".date", "2024-01-02 03:04:05");
    ASSERT_TRUE(store->flush());
  }
  // The names of the windows the state lists.
  static std::vector<std::string> windowNames(const testing_support::JsonValue& state) {
    std::vector<std::string> names;
    for (const auto& w : state["windows"].items) names.push_back(w["name"].text);
    return names;
  }
  std::string input(const std::string& lines) {
    const std::string path = dir.file("keys.txt");
    std::ofstream(path) << lines;
    return path;
  }
  testing_support::TempDir dir;
};

TEST_F(TitlePlayer, TheSplashRisesOutOfWhite) {
  const std::string shot = dir.file("logo.png");
  PlayerRun r = player("--frames 36 --save-dir " + dir.path().string() + " --screenshot 35:" + shot);
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.lines.empty()) << r.lines.front();
  Shot s = load(shot);
  ASSERT_EQ(s.w, 960);
  EXPECT_EQ(s.at(10, 10), (std::vector<int>{255, 255, 255, 255}));  // the white screen
  testing_support::expectGolden(s.px, s.w, s.h, "tests/demo/golden/title_logo_mid_fade.png");
}

TEST_F(TitlePlayer, TheMenuAfterTheOpeningStartsOnNewGameWithoutASave) {
  const std::string before = dir.file("before.png"), menu = dir.file("menu.png");
  PlayerRun r = player("--frames 301 --save-dir " + dir.path().string() + " --screenshot 283:" + before +
                       " --screenshot 300:" + menu);
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.lines.empty()) << r.lines.front();
  // Frame 283: the logo still fading in, no menu yet; the items' row is the background's.
  Shot b = load(before), m = load(menu);
  ASSERT_EQ(m.w, 960);
  int differing = 0;
  for (int y = 370; y < 535; ++y)
    for (int x = 400; x < 560; ++x) differing += b.at(x, y) != m.at(x, y);
  EXPECT_GT(differing, 500);
  testing_support::expectGolden(m.px, m.w, m.h, "tests/demo/golden/title_menu.png");
}

TEST_F(TitlePlayer, ASavedSlotPutsTheCursorOnContinue) {
  writeSlot(dir.path().string(), 3);
  const std::string menu = dir.file("menu.png");
  PlayerRun r = player("--frames 301 --save-dir " + dir.path().string() + " --screenshot 300:" + menu);
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.lines.empty()) << r.lines.front();
  Shot m = load(menu);
  ASSERT_EQ(m.w, 960);
  testing_support::expectGolden(m.px, m.w, m.h, "tests/demo/golden/title_menu_saved.png");
}

TEST_F(TitlePlayer, NewGameFadesToTheLoadingTextAndReachesTheMap) {
  const std::string script = dir.file("newgame.txt");
  std::ofstream(script) << "300 key down Return\n301 key up Return\n";
  const std::string fading = dir.file("fading.png"), loading = dir.file("loading.png"), map = dir.file("map.png");
  // Decided in frame 300; the cover darkens by 8 a frame: 200 in frame 325, when the loading
  // text begins; 248 in 331; full in 332, with the reset and the change to the map.
  PlayerRun r = player("--frames 334 --save-dir " + dir.path().string() + " --input " + script +
                       " --screenshot 310:" + fading + " --screenshot 331:" + loading + " --screenshot 332:" + map);
  ASSERT_EQ(r.exitCode, 0);
  // The field takes over without a word but the lock trace: the opening takes the control.
  EXPECT_EQ(r.lines, std::vector<std::string>{"lock   : 1 / 11 Opening"});
  Shot f = load(fading), l = load(loading), m = load(map);
  ASSERT_EQ(l.w, 960);
  // While the cover darkens the items are gone at once; the logo stays.
  int litItems = 0;
  for (int y = 370; y < 535; ++y)
    for (int x = 420; x < 540; ++x) litItems += f.at(x, y)[0] > 150;
  EXPECT_EQ(litItems, 0);
  testing_support::expectGolden(l.px, l.w, l.h, "tests/demo/golden/title_new_game_loading.png");
  int lit = 0;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) lit += m.at(x, y)[0] + m.at(x, y)[1] + m.at(x, y)[2] > 30;
  EXPECT_EQ(lit, 0);  // the map scene is not there yet: nothing drawn
}

// Continue opens the save list and the summary of the slot under the cursor (frame 300:
// Continue decided; the windows open in 8 frames); Down moves to slot 1, decided in frame
// 325; the cover is full in frame 357, with the load and the change to the map.
TEST_F(TitlePlayer, ContinueListsTheSlotsAndLoadsTheChosenOneIntoTheMap) {
  writeFixtureSlots();
  const std::string list = dir.file("list.png");
  PlayerRun r = player("--frames 366 --save-dir " + dir.path().string() + " --input " +
                       input("300 key down Return\n301 key up Return\n320 key down Down\n"
                             "321 key up Down\n325 key down Return\n326 key up Return\n") +
                       " --screenshot 315:" + list + " --state 315:" + dir.file("list.json") +
                       " --state 322:" + dir.file("moved.json") + " --state 365:" + dir.file("map.json"));
  ASSERT_EQ(r.exitCode, 0);
  const testing_support::JsonValue shown = testing_support::readState(dir.file("list.json"));
  EXPECT_EQ(windowNames(shown), (std::vector<std::string>{"title.list", "title.detail"}));
  const testing_support::JsonValue& slots = shown["windows"][0];
  EXPECT_EQ(slots["kind"].text, "SaveFileList");
  EXPECT_EQ(slots["availableDataCount"].number, 3);
  EXPECT_EQ(slots["items"][0]["text"].text, "File 1");
  EXPECT_EQ(slots["items"][1]["date"].text, "03/07/24\n18:05:09");
  const testing_support::JsonValue& summary = shown["windows"][1];
  EXPECT_EQ(summary["kind"].text, "SaveDataDetail");
  EXPECT_EQ(summary["slot"].number, 0);
  EXPECT_TRUE(summary["exist"].boolean);
  EXPECT_EQ(summary["items"].items.size(), 2u) << "the saved party: a new game's Aria and Bram";
  EXPECT_EQ(testing_support::readState(dir.file("moved.json"))["windows"][1]["slot"].number, 1);
  EXPECT_EQ(testing_support::readState(dir.file("map.json"))["scene"].text, "MAP");
  Shot s = load(list);
  ASSERT_EQ(s.w, 960);
  testing_support::expectGolden(s.px, s.w, s.h, "tests/demo/golden/title_continue_list.png");
}

// A damaged slot shows its date without a party; choosing it goes back to the menu (with the
// cancel sound) and loads nothing.
TEST_F(TitlePlayer, ADamagedSlotChosenGoesBackToTheMenu) {
  writeFixtureSlots();
  PlayerRun r = player("--frames 420 --save-dir " + dir.path().string() + " --input " +
                       input("300 key down Return\n301 key up Return\n320 key down Down\n321 key up Down\n"
                             "324 key down Down\n325 key up Down\n328 key down Down\n329 key up Down\n"
                             "335 key down Return\n336 key up Return\n") +
                       " --state 333:" + dir.file("damaged.json") + " --state 419:" + dir.file("after.json"));
  ASSERT_EQ(r.exitCode, 0);
  const testing_support::JsonValue damaged = testing_support::readState(dir.file("damaged.json"));
  const testing_support::JsonValue& summary = damaged["windows"][1];
  EXPECT_EQ(summary["slot"].number, 3);
  EXPECT_EQ(summary["text"].text, "01/02/24 03:04:05\n");
  EXPECT_TRUE(summary["items"].items.empty());
  const testing_support::JsonValue after = testing_support::readState(dir.file("after.json"));
  EXPECT_EQ(after["scene"].text, "TITLE");
  EXPECT_TRUE(windowNames(after).empty());
}

// Option (Down from Continue, decided in frame 305): music up one, sound down one, the
// message speed up one; cancel in frame 350 keeps them in the play's options.
TEST_F(TitlePlayer, TheOptionsChangedAndLeftByCancelAreKept) {
  writeFixtureSlots();
  const std::string options = dir.file("options.png");
  PlayerRun r = player("--frames 362 --save-dir " + dir.path().string() + " --input " +
                       input("300 key down Down\n301 key up Down\n305 key down Return\n306 key up Return\n"
                             "320 key down Right\n321 key up Right\n325 key down Down\n326 key up Down\n"
                             "330 key down Left\n331 key up Left\n335 key down Down\n336 key up Down\n"
                             "340 key down Right\n341 key up Right\n350 key down Escape\n351 key up Escape\n") +
                       " --screenshot 345:" + options + " --state 345:" + dir.file("open.json") +
                       " --state 361:" + dir.file("left.json"));
  ASSERT_EQ(r.exitCode, 0);
  const testing_support::JsonValue open = testing_support::readState(dir.file("open.json"));
  ASSERT_EQ(windowNames(open), std::vector<std::string>{"title.config"});
  const testing_support::JsonValue& rows = open["windows"][0]["items"];
  EXPECT_EQ(rows[0]["value"].number, 61);
  EXPECT_EQ(rows[1]["value"].number, 69);
  EXPECT_EQ(rows[2]["value"].text, "Normal");
  EXPECT_EQ(open["play"]["system"]["bgmVolume"].number, 60) << "not applied before the screen is left";
  const testing_support::JsonValue left = testing_support::readState(dir.file("left.json"));
  EXPECT_TRUE(windowNames(left).empty());
  const testing_support::JsonValue& system = left["play"]["system"];
  EXPECT_EQ(system["bgmVolume"].number, 61);
  EXPECT_EQ(system["seVolume"].number, 69);
  EXPECT_EQ(system["messageSpeed"].number, 2);
  Shot s = load(options);
  ASSERT_EQ(s.w, 960);
  testing_support::expectGolden(s.px, s.w, s.h, "tests/demo/golden/title_options.png");
}

// The same choice on the pad, decided by a tap on the summary (the screen right of the list).
TEST_F(TitlePlayer, ATapOnTheSummaryDecidesTheHighlightedSlot) {
  writeFixtureSlots();
  PlayerRun r = player("--frames 366 --save-dir " + dir.path().string() + " --input " +
                       input("300 pad down b\n301 pad up b\n320 pad down dpdown\n321 pad up dpdown\n"
                             "325 touch down 0 640 260\n326 touch up 0 640 260\n") +
                       " --state 322:" + dir.file("moved.json") + " --state 365:" + dir.file("map.json"));
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(testing_support::readState(dir.file("moved.json"))["windows"][1]["slot"].number, 1);
  EXPECT_EQ(testing_support::readState(dir.file("map.json"))["scene"].text, "MAP");
}

}  // namespace

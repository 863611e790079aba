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
  // The field takes over without a word.
  EXPECT_EQ(r.lines, std::vector<std::string>{});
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

}  // namespace

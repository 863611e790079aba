// Golden pictures of the result screen drawn by hand in a real frame of the host, in the demo
// game's interface pictures: the 3D form with its background, the rows of three and the
// level-up and skill panels at hero anchors set by hand, and the 2D form's item block with
// the new-item mark in its shown phase. ORVEL_REGEN_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_player_data.h"
#include "battleview/result_viewer.h"
#include "binding/sprite_batch.h"
#include "data/catalog.h"
#include "data/game_data_hero.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/icon.h"
#include "data/item.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/statics_guard.h"
#include "data/util_files.h"
#include "data/window.h"
#include "host/packaged_resources.h"
#include "host/runtime.h"
#include "host/texture_store.h"
#include "services/graphics.h"
#include "support/sprite_frame.h"

namespace {

using namespace Orvel;
using BattleView::ResultViewer;
namespace fs = std::filesystem;

// The result screen is drawn into real frames and compared with stored pictures. The fixture
// copies the demo game's interface pictures from the build directory into memory, writes an index
// for them and fills a small catalog with texts, window frames and icons. Each test then loads a
// viewer, gives it rewards and sets by hand what updates would otherwise bring about, since no
// update runs here. The drawing is matched at two frame sizes before the viewer's resources are
// released.
const fs::path kDemo = fs::path(ORVEL_BINARY_DIR) / "demo-game";

class ResultGolden : public fixture::CatalogStatics {
 protected:
  void SetUp() override {
    fixture::CatalogStatics::SetUp();
    // One runtime per process: beside the null backend of the other view tests (a whole
    // binary run rather than ctest's one test a process) this picture cannot be drawn.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() > 1) GTEST_SKIP() << "drawn only when run alone";
    testing_support::testRuntime();
    // The index has one tab-separated line for a folder (D) or a file (F), the latter with its
    // folder at the end: "F", "res/icon/system_icons.png", "res/icon/".
    std::string index = "D\tres\n";
    for (const char* folder : {"res/battle", "res/window", "res/icon"}) {
      index += std::string("D\t") + folder + "\n";
      for (const auto& e : fs::directory_iterator(kDemo / folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        const std::string name = std::string(folder) + "/" + e.path().filename().string();
        // Stream buffer iterators copy the raw bytes; formatted reading would drop those that look
        // like white space.
        resources.add(name, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
        index += "F\t" + name + "\t" + folder + "/\n";
      }
    }
    // Added once the loop has listed the files, and before the file service is initialized from
    // these resources.
    resources.add("assets", index);
    ASSERT_TRUE(Common::Util::file.initialize(resources));
    // The store gets the address of a member of this fixture, so TearDown has to take it back.
    host::TextureStore::instance().setResources(&resources);
    Engine::Graphics::reset();
    Engine::Graphics::Initialize(std::nullopt, false, false);
    VantorGfx::SpriteBatch::drawCalls.clear();

    catalog = std::make_unique<Common::Catalog>();
    settings = catalog->getGameSettings();
    auto& g = *settings->glossary;
    // These words appear in the pictures: changing one calls for new golden files.
    g.battle_result = "Results";
    g.exp = "EXP";
    g.moneyName = "G";
    g.item = "Items";
    g.battle_levelup = "LEVEL UP!";
    g.battle_lv = "Lv";
    g.battle_exp = "EXP";
    g.battle_result_continue = "Next";
    settings->battleWinBgm = Common::Guid::NewGuid();
    // Puts a window of the name into the catalog, with borders of 12 on its four sides. The
    // catalog takes ownership.
    const auto frame = [this](const std::string& name, const std::string& image) {
      auto w = std::make_unique<Common::Rom::Window>();
      w->name = name;
      w->path = "res/window/" + image + ".png";
      w->top = w->bottom = w->left = w->right = 12;
      catalog->addItem(std::move(w), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    };
    frame("battle_message", "frame_dark");
    frame("battle_skilllist", "frame_blue");
    frame("battle_unselected", "frame_dark");
    frame("battle_selected", "frame_highlight");
    auto icons = std::make_unique<Common::Rom::Icon>();
    icons->name = "Icons";
    icons->path = "res/icon/system_icons.png";
    // The GUID is copied before the move, after which the pointer is empty.
    iconSheet = icons->guId;
    catalog->addItem(std::move(icons), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    settings->newItemIcon = {iconSheet, 0, 0};
    party = std::make_unique<Common::GameData::Party>(*catalog);
  }
  // After a skip the containers are empty and the pointers null, which clear() and reset() accept.
  // The party goes before the catalog it was built on.
  void TearDown() override {
    heroes.clear();
    players.clear();
    party.reset();
    catalog.reset();
    Engine::Graphics::Destroy();
    Engine::Graphics::reset();
    VantorGfx::SpriteBatch::drawCalls.clear();
    // The store must let go of the resources before the fixture that holds them is destroyed.
    host::TextureStore::instance().setResources(nullptr);
    // An empty set replaces this test's files in the shared file service.
    Common::Util::file.initialize(host::MemoryResources());
    fixture::CatalogStatics::TearDown();
  }

  // A hero combatant of the name, its status anchor at the point.
  Battle::BattlePlayerData* hero(const std::string& name, xna::Vector2 anchor) {
    // Hero and combatant are held by pointer, so the addresses handed out and stored in p->player
    // stay valid when the vectors grow.
    auto& h = heroes.emplace_back(std::make_unique<Common::GameData::Hero>());
    h->level = 1;
    h->hitpoint = 10;
    auto& p = players.emplace_back(std::make_unique<Battle::BattlePlayerData>());
    p->player = h.get();
    p->Name = name;
    p->statusWindowDrawPosition = anchor;
    return p.get();
  }
  // Returns n distinct items plus the first once more, so drops(5) gives six entries in five
  // groups. n must be at least 1.
  std::vector<const Common::Rom::Item*> drops(int n) {
    static const char* const names[] = {"Herb", "Antidote", "Ether", "Feather", "Amber Ring", "Rope", "Torch"};
    std::vector<const Common::Rom::Item*> out;
    for (int i = 0; i < n; ++i) {
      auto it = std::make_unique<Common::Rom::Item>();
      it->name = names[i % 7];
      // Four icons to a row from row 1 on: item 5 takes column 1 of row 2.
      it->icon = {iconSheet, static_cast<std::uint8_t>(i % 4), static_cast<std::uint8_t>(1 + i / 4)};
      // Taken before the move; the item stays at its address when the catalog becomes its owner.
      out.push_back(it.get());
      catalog->addItem(std::move(it), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    }
    out.push_back(out[0]);  // the first twice: " ×2"
    return out;
  }
  // At 960 x 540 and letterboxed in 1024 x 768.
  static void match(ResultViewer& rv, const std::string& name) {
    // The screen's 960 x 540 scales to 1024 x 576 in the second frame, leaving 192 of the 768 rows
    // as bars.
    for (const auto& [w, h] : {std::pair{960, 540}, std::pair{1024, 768}}) {
      const testing_support::Picture p = testing_support::spriteFrame(w, h, [&] { rv.Draw(); });
      testing_support::expectGolden(
          p.px, p.w, p.h,
          "tests/battleview/golden/result_" + name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    }
  }

  host::MemoryResources resources;
  std::unique_ptr<Common::Catalog> catalog;
  Common::Rom::GameSettings* settings = nullptr;
  std::unique_ptr<Common::GameData::Party> party;
  Common::Guid iconSheet;
  std::vector<std::unique_ptr<Common::GameData::Hero>> heroes;
  std::vector<std::unique_ptr<Battle::BattlePlayerData>> players;
};

TEST_F(ResultGolden, TheThreeDFormWithPanelsAtHandSetAnchors) {
  settings->battleType = Common::Rom::GameSettings::BattleType::MODERN;
  ResultViewer rv(nullptr);
  rv.LoadResourceData(catalog.get());
  // Two heroes' heads on the stage.
  const std::vector<Battle::BattlePlayerData*> shown = {hero("Ayla", {300, 420}), hero("Bran", {660, 440})};
  // Has to come before the level-up data is touched: it makes one entry for each shown hero, in
  // this order.
  rv.SetResultData(shown, 40, 20, drops(5), party.get());
  rv.resultWindowInfo = ResultViewer::Title | ResultViewer::Exp | ResultViewer::Money | ResultViewer::Item;
  // Opens the level-up and skill panels to their full height, where an update would have to grow
  // them.
  rv.levelupWindowSizeTweener.CurrentValue = 1;
  auto& ayla = rv.characterLevelUpData[0];
  ayla.onLevelUpEffect = ayla.onLevelUpText = true;
  // Ayla gets two skill panels above her level-up panel; Bran has the level-up panel alone, so
  // both layouts are in one picture.
  ayla.learnSkills = {"Spark", "Gale Blade"};
  auto& bran = rv.characterLevelUpData[1];
  bran.onLevelUpEffect = bran.onLevelUpText = true;
  // Without updates the blink would not reach its shown phase.
  rv.isItemNewIconVisible = true;
  match(rv, "3d");
  rv.ReleaseResourceData();
}

TEST_F(ResultGolden, TheTwoDItemBlockWithTheNewMark) {
  ResultViewer rv(nullptr);
  rv.LoadResourceData(catalog.get());
  const std::vector<Battle::BattlePlayerData*> shown = {hero("Ayla", {0, 200})};
  rv.SetResultData(shown, 40, 20, drops(6), party.get());
  // The 2D window grows through this tweener, so it is put at its final size.
  rv.resultWindowSizeTweener.CurrentValue = ResultViewer::ResultWindowSize;
  // Six distinct drops fit on one page; the button is shown because its flag is set here.
  rv.resultWindowInfo = ResultViewer::Title | ResultViewer::Exp | ResultViewer::Money | ResultViewer::Item |
                        ResultViewer::NextButton;
  rv.isItemNewIconVisible = true;
  match(rv, "new_mark");
  rv.ReleaseResourceData();
}

}  // namespace

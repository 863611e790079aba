// The target prompt of the classic battle screen drawn through the offscreen GL host: the
// monsters not under the cursor dimmed, the cursor monster drawn again in the blink colour
// with its buff and ailment icons in a row above it. The cursor is set by the test.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_enemy_data.h"
#include "battleview/battle_viewer.h"
#include "data/catalog.h"
#include "data/effect.h"
#include "data/effect_source.h"
#include "data/statics_guard.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"
#include "host/texture_store.h"
#include "services/graphics.h"
#include "support/png_bytes.h"
#include "support/sprite_frame.h"

namespace {

using namespace Orvel;

constexpr std::uint8_t kJelly[3] = {120, 60, 30};
constexpr std::uint8_t kMeadow[3] = {40, 120, 40};

// A w x h picture of one colour inside an ellipse filling it, clear outside.
std::vector<uint8_t> disc(int w, int h, const std::uint8_t rgb[3]) {
  std::vector<uint8_t> px(static_cast<std::size_t>(w * h * 4), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
      if (dx * dx + dy * dy > 1) continue;
      uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
      p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
    }
  return testing_support::pngBytes(w, h, px);
}

std::vector<uint8_t> square(int side, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<uint8_t> px;
  for (int i = 0; i < side * side; ++i) px.insert(px.end(), {r, g, b, 255});
  return testing_support::pngBytes(side, side, px);
}

class TargetPromptPicture : public fixture::CatalogStatics {
 protected:
  void SetUp() override {
    fixture::CatalogStatics::SetUp();
    ASSERT_TRUE(testing_support::testRuntime().isOpen());
    std::string index = "D\tres\nD\tres/monster\nD\tres/effect\n";
    const auto add = [&](const std::string& name, std::vector<uint8_t> png) {
      resources.add(name, std::move(png));
      index += "F\t" + name + "\t" + name.substr(0, name.rfind('/') + 1) + "\n";
    };
    add("res/monster/jelly.png", disc(96, 80, kJelly));
    add("res/effect/atk_up.png", square(40, 220, 60, 60));
    add("res/effect/poison.png", square(40, 140, 60, 200));
    resources.add("assets", index);
    ASSERT_TRUE(Common::Util::file.initialize(resources));
    host::TextureStore::instance().setResources(&resources);
    Engine::Graphics::reset();
    Engine::Graphics::Initialize(std::nullopt, false, false);
    catalog = std::make_unique<Common::Catalog>();
    icon("atk_up", "res/effect/atk_up.png");
    icon("Poison", "res/effect/poison.png");
  }
  void TearDown() override {
    catalog.reset();
    Engine::Graphics::Destroy();
    Engine::Graphics::reset();
    host::TextureStore::instance().setResources(nullptr);
    Common::Util::file.initialize(host::MemoryResources());
    fixture::CatalogStatics::TearDown();
  }
  // An icon effect of one 40-pixel cell shown for 30 frames.
  void icon(const std::string& name, const std::string& path) {
    auto source = std::make_unique<Common::Rom::EffectSource>();
    source->name = name + " sheet";
    source->path = path;
    const Common::Guid sheet = source->guId;
    catalog->addItem(std::move(source), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    auto e = std::make_unique<Common::Rom::Effect>();
    e->name = name;
    e->graphic = sheet;
    e->nodeNum = 1;
    for (int t : {0, 30}) {
      Common::Rom::Effect::NodeDef* node = e->getFrameByTiming(t, true)->getNode(0, true);
      node->cell = Common::Rom::Effect::CellDef{0, 0};
      node->color = Common::Rom::Effect::ColorDef{};
      Common::Rom::Effect::PosScaleDef pos;
      pos.scaleX = pos.scaleY = 100;
      node->posScale = pos;
    }
    catalog->addItem(std::move(e), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  }

  host::MemoryResources resources;
  std::unique_ptr<Common::Catalog> catalog;
};

TEST_F(TargetPromptPicture, DimmedMonstersTheBlinkingCursorMonsterAndItsIconRow) {
  std::vector<std::unique_ptr<Battle::BattleEnemyData>> monsters;
  Battle::BattleViewer::PlayerList players;
  Battle::BattleViewer::EnemyList enemies;
  for (int i = 0; i < 3; ++i) {
    monsters.push_back(std::make_unique<Battle::BattleEnemyData>());
    enemies.push_back(monsters.back().get());
  }
  BattleView::BattleViewer view(nullptr);
  view.BattleStart(players, enemies);  // ForwardLeft, MiddleCenter, ForwardRight
  view.LoadResourceData(catalog.get(), catalog->getGameSettings());
  const int jelly = Engine::Graphics::LoadImage("res/monster/jelly.png", 0, 0);
  for (Battle::BattleEnemyData* m : enemies) m->imageId = jelly;
  Battle::BattleEnemyData& cursor = *enemies[1];
  cursor.IsSelect = true;
  cursor.PowerEnhancement = 2;
  cursor.Status = Battle::StatusAilments::POISON;
  view.OpenWindow(Battle::WindowType::CommandTargetMonsterListWindow);
  // Ten steps into the blink's 20-frame half period: (255, 255, 255, 127).
  for (int f = 0; f < 10; ++f) view.Update(players, enemies);
  ASSERT_EQ(view.blinker.getColor().A, 127);

  const testing_support::Picture pic = testing_support::spriteFrame(960, 540, [&] {
    Engine::Graphics::DrawFillRect(0, 0, 960, 540, kMeadow[0], kMeadow[1], kMeadow[2], 255, 1);
    view.Draw(players, enemies);
  });
  ASSERT_FALSE(pic.px.empty());
  testing_support::expectGolden(pic.px, pic.w, pic.h, "tests/battleview/golden/battle_target_prompt_960x540.png");
  // The premultiplied blend by hand. A dimmed monster at ForwardLeft (240, 378): its colour
  // times 64 / 255, plus the meadow times 1 - 192 / 255.
  std::vector<int> dimmed;
  for (int c = 0; c < 3; ++c)
    dimmed.push_back(static_cast<int>(kJelly[c] * 64 / 255.0 + kMeadow[c] * 63 / 255.0 + 0.5));
  testing_support::expectPixel(pic, 240, 378, dimmed);  // (40, 45, 17)
  // The cursor monster at MiddleCenter (480, 297): whole, then the blink colour added on
  // with 1 - 127 / 255 of what is there kept: 120 + 120 x 128 / 255 = 180.2, and so on.
  testing_support::expectPixel(pic, 480, 297, {180, 90, 45});
  // Its two icons 48 apart, centred 24 + 40 above the 80-high picture: (456, 233), (504, 233).
  testing_support::expectPixel(pic, 456, 233, {220, 60, 60});
  testing_support::expectPixel(pic, 504, 233, {140, 60, 200});
  // Beside the row, the meadow.
  testing_support::expectPixel(pic, 420, 233, {kMeadow[0], kMeadow[1], kMeadow[2]});
  view.ReleaseResourceData();
  cursor.finalizeEffectDrawers();
  Engine::Graphics::UnloadImage(jelly);
}

}  // namespace

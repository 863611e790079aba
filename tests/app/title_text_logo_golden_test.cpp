// The text logo of a fixture game in each of the nine alignments, each with one of the five
// text effects (None, Shadow, Outline, bold Boild, Italic), the three line alignments and a
// frame behind every other block, drawn headless in a real frame of the host over a plain
// backdrop (the background image is transparent) against a golden picture.
// ORVEL_REGEN_GOLDEN=1 rewrites it; then look at it.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "app/title_drawer.h"
#include "art.h"
#include "data/catalog.h"
#include "data/game_settings.h"
#include "data/picture_resources.h"
#include "data/title_screen.h"
#include "data/window.h"
#include "services/drawer_fixture.h"
#include "support/sprite_frame.h"

namespace {

using Orvel::Engine::GameMain;
using Orvel::Engine::Graphics;
using Orvel::Title::TitleDrawer;
using TitleScreen = TitleDrawer::TitleScreen;
using A = TitleScreen::ContentAlignment;
using E = TitleScreen::TitleTextEffect;
namespace Common = Orvel::Common;

class TitleTextLogoGolden : public drawer_test::DrawerTest {
 protected:
  void addImages() override {
    addImage("res/clear.png", testing_support::pngBytes(4, 4, std::vector<uint8_t>(64, 0)));
    addImage("res/plate.png", demo_game::windowFrame(demo_game::FrameStyle::Dark).png());
  }
  void TearDown() override {
    drawers.clear();
    GameMain::reset();
    DrawerTest::TearDown();
  }
  std::vector<std::unique_ptr<Common::Rom::GameSettings>> settings;
  std::vector<std::unique_ptr<TitleDrawer>> drawers;
};

TEST_F(TitleTextLogoGolden, NineAlignmentsFiveEffectsThreeLineAlignments) {
  Common::Catalog catalog;
  const Common::Guid clear = *Common::Guid::Parse("c1ea0000-0000-0000-0000-000000000001");
  const Common::Guid plate = *Common::Guid::Parse("c1ea0000-0000-0000-0000-000000000002");
  auto sprite = std::make_unique<Common::Resource::Sprite>();
  sprite->guId = clear;
  sprite->path = "res/clear.png";
  catalog.addItem(std::move(sprite), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  auto frame = std::make_unique<Common::Rom::Window>();
  frame->guId = plate;
  frame->path = "res/plate.png";
  frame->left = frame->right = frame->top = frame->bottom = demo_game::kFrameEdge;
  catalog.addItem(std::move(frame), Common::Catalog::OVERWRITE_RULES::ALWAYS);

  const std::array<A, 9> alignments = {A::TopLeft,     A::TopCenter,  A::TopRight,     A::MiddleLeft, A::MiddleCenter,
                                       A::MiddleRight, A::BottomLeft, A::BottomCenter, A::BottomRight};
  const std::array<E, 5> effects = {E::None, E::Shadow, E::Outline, E::Boild, E::Italic};
  const std::array<const char*, 5> names = {"None", "Shadow", "Outline", "Boild", "Italic"};
  const std::array<xna::Color, 3> colours = {xna::Color(255, 214, 130, 255), xna::Color(140, 220, 255, 255),
                                             xna::Color(255, 255, 255, 255)};
  for (size_t i = 0; i < alignments.size(); ++i) {
    auto& gs = *settings.emplace_back(std::make_unique<Common::Rom::GameSettings>());
    gs.name = "Logo " + std::to_string(i + 1);
    gs.subTitle = names[i % 5] + std::string(i % 3 == 0   ? " text, left"
                                             : i % 3 == 1 ? " text, centred"
                                                          : " text, right");
    TitleScreen& t = *gs.title;
    t.titleMode = TitleScreen::TitleMode::Text;
    t.titleTextSize = TitleScreen::TitleTextSize::Small;
    t.titleLogoDisplayPosition = alignments[i];
    t.titleTextEffect = effects[i % 5];
    t.titleTextPosition = static_cast<TitleScreen::TitleTextPosition>(i % 3);
    t.titleTextColor = colours[i % 3];
    t.titleBackgroundImage = clear;
    if (i % 2 == 0) t.titleTextDisplayWindow = plate;
    auto& drawer = *drawers.emplace_back(std::make_unique<TitleDrawer>());
    drawer.SetTitleData(t, catalog);
    drawer.Update();
    drawer.Update();
  }
  testing_support::Picture p = testing_support::spriteFrame(960, 540, [&] {
    Graphics::DrawFillRect(0, 0, 960, 540, 40, 48, 64, 255, 1);
    for (auto& d : drawers) d->Draw(960, 540, false);
  });
  ASSERT_EQ(p.w, 960);
  // The backdrop shows where no block is: the transparent background covers nothing.
  testing_support::expectPixel(p, 480, 200, {40, 48, 64});
  testing_support::expectGolden(p.px, p.w, p.h, "tests/app/golden/title_text_logos.png");
}

}  // namespace

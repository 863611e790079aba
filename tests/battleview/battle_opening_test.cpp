// The opening of a classic battle frame by frame, at a frame step of 1.0, frame 0 being the
// driver's first update after BattleStart (no notice, no battle events): the grey flash, the
// fade to black with nothing but the fill drawn, the fade from black with the monsters
// zooming from 1.2 to their size, then the first command window growing to full height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battleview/battle_makers.h"
#include "battleview/battle_viewer.h"
#include "binding/sprite_batch.h"
#include "support/png_bytes.h"

namespace battle_test {
namespace {

using Battle::BattleState;
using VantorGfx::SpriteBatch;

class BattleOpeningTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // A real 40 x 20 picture, so that the monster's rectangle shows its scale.
    resources.add("res/monster/Slime.png",
                  testing_support::pngBytes(40, 20, std::vector<uint8_t>(static_cast<size_t>(40 * 20 * 4), 255)));
    resources.add("assets", std::string("D\tres\nD\tres/monster\nF\tres/monster/Slime.png\tres/monster/\n"));
    ASSERT_TRUE(Common::Util::file.initialize(resources));
  }
};

TEST_F(BattleOpeningTest, FlashFadesZoomAndTheFirstCommandWindowFallOnTheirFrames) {
  addMember(addHeroRecord("Aria"));
  const Guid slime = addMonster("Slime", 10).guId;
  makeDriver(BattleView::driverMakers());
  start({slime});
  auto& view = dynamic_cast<BattleView::BattleViewer&>(*driver->battleViewer);
  Battle::BattleEnemyData& monster = *driver->enemyMonsterData.at(0);
  const auto* def = Engine::Graphics::sInstance->find(monster.imageId);
  ASSERT_TRUE(def && def->tex) << "the monster's picture is loaded";

  struct Frame {
    BattleState state;
    int drawCalls = 0;
    bool monsterDrawn = false;
    xna::Rectangle rect;
    float fillAlpha = 0;
    Battle::WindowType window = Battle::WindowType::None;
    float windowScaleY = 0;
  };
  std::vector<Frame> f;
  for (int t = 0; t <= 82; ++t) {
    SpriteBatch::drawCalls.clear();
    driver->Update();
    driver->Draw();
    Frame fr;
    fr.state = driver->battleState;
    fr.drawCalls = static_cast<int>(SpriteBatch::drawCalls.size());
    for (const SpriteBatch::DrawCall& c : SpriteBatch::drawCalls)
      if (c.type == SpriteBatch::DrawCall::CallType::TEXTURE && c.tex == def->tex->mObj) fr.monsterDrawn = true;
    if (monster.lastDrawRect) fr.rect = *monster.lastDrawRect;
    fr.fillAlpha = driver->GetFadeScreenColor().a;
    fr.window = view.displayWindow;
    fr.windowScaleY = view.tweenBattleCommandWindowScale.CurrentValue.Y;
    f.push_back(fr);
  }
  // The 10-frame grey flash is stepped in frames 0 to 9 and ends in 9; the fade to black
  // follows, stepped in 10 to 39.
  for (int t = 0; t <= 8; ++t) EXPECT_EQ(f[t].state, BattleState::StartFlash) << t;
  EXPECT_EQ(f[9].state, BattleState::StartFadeOut);
  for (int t = 0; t <= 38; ++t) {
    EXPECT_FALSE(f[t].monsterDrawn) << "frame " << t << ": only the fill";
    EXPECT_EQ(f[t].drawCalls, 1) << "frame " << t;
  }
  EXPECT_NEAR(f[38].fillAlpha, 29.0f / 30, 0.01f) << "almost black";
  // Frame 39: black over the first picture of the battle, the zoom one step in.
  EXPECT_EQ(f[39].state, BattleState::StartFadeIn);
  EXPECT_FLOAT_EQ(f[39].fillAlpha, 1.0f);
  EXPECT_TRUE(f[39].monsterDrawn);
  // MiddleCenter (480, 297): at 1.2 - 0.2 / 30 the 40 x 20 picture is 47 x 23 from
  // (480 - 20 x 1.1933, 297 - 10 x 1.1933) = (456.1, 285.1).
  EXPECT_EQ(f[39].rect, xna::Rectangle(456, 285, 47, 23));
  // Frame 67 is the zoom's 29th step (1.2 - 0.2 x 29 / 30 = 1.0067): 40.27 x 20.13 from
  // (459.87, 286.93); from frame 68 the zoom is over and the picture at its size.
  EXPECT_EQ(f[67].rect, xna::Rectangle(459, 286, 40, 20));
  for (int t = 68; t <= 82; ++t) EXPECT_EQ(f[t].rect, xna::Rectangle(460, 287, 40, 20)) << t;
  // The fade from black, stepped in 40 to 69: still a little dark in 68, gone in 69.
  EXPECT_EQ(f[68].state, BattleState::StartFadeIn);
  EXPECT_NEAR(f[68].fillAlpha, 1.0f / 30, 0.01f);
  EXPECT_NE(f[69].state, BattleState::StartFadeIn);
  EXPECT_FLOAT_EQ(f[69].fillAlpha, 0);
  // The first command window opens in frame 74, growing from a fifth of its height over 7
  // steps (74 to 80).
  for (int t = 69; t <= 73; ++t) EXPECT_EQ(f[t].window, Battle::WindowType::None) << t;
  EXPECT_EQ(f[74].window, Battle::WindowType::PlayerCommandWindow);
  EXPECT_NEAR(f[74].windowScaleY, 0.2f + 0.8f / 7, 1e-4);
  EXPECT_NEAR(f[79].windowScaleY, 0.2f + 0.8f * 6 / 7, 1e-4);
  EXPECT_FLOAT_EQ(f[80].windowScaleY, 1.0f);
  EXPECT_FALSE(view.tweenBattleCommandWindowScale.IsPlayTween);
}

}  // namespace
}  // namespace battle_test

// The 2D battle screen: the party and monster layout (with a fifth hero and a tenth monster
// outside the table), the monster rectangles, the drawing order and tints, the icon row of
// the cursor monster, the icons taking turns, and a first battle laid out before any
// resource is loaded.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_event_host.h"
#include "battle/battle_fixture.h"
#include "battleview/battle_viewer.h"
#include "binding/sprite_batch.h"
#include "data/console_log.h"
#include "data/effect.h"
#include "data/effect_source.h"
#include "data/window.h"
#include "support/png_bytes.h"

namespace battle_test {
namespace {

using Battle::BattleEnemyData;
using Battle::BattlePlayerData;
using Battle::WindowType;
using BattleView::BattleViewer;
using T = BattleEnemyData::MonsterArrangementType;
using VantorGfx::SpriteBatch;

// The battlers live in the fixture and are handed to the viewer as lists of plain pointers, as a
// battle would do. The catalog, the settings and the driver come from the base fixture.
class BattleView2DTest : public BattleTest {
 protected:
  // Each call lists all the owned heroes again, not just the new ones. A test that calls it a
  // second time must clear heroes_ and players first.
  void heroes(int n) {
    for (int i = 0; i < n; ++i) heroes_.push_back(std::make_unique<BattlePlayerData>());
    for (auto& h : heroes_) players.push_back(h.get());
  }
  // Only the new monsters are appended, so calls can be chained to mix types. The type is a
  // starting value which the layout may replace.
  void monsters(int n, T type = T::ForwardCenter) {
    for (int i = 0; i < n; ++i) {
      monsters_.push_back(std::make_unique<BattleEnemyData>());
      monsters_.back()->arrangmentType = type;
      enemies.push_back(monsters_.back().get());
    }
  }
  // An image of w x h white pixels, loaded from memory.
  static int image(int w, int h) {
    // Four bytes of 255 for each pixel give opaque white, so the colour recorded for a draw is
    // purely the tint.
    const std::vector<uint8_t> png = testing_support::pngBytes(
        w, h, std::vector<uint8_t>(static_cast<std::size_t>(w * h * 4), 255));
    std::istringstream in(std::string(png.begin(), png.end()), std::ios::binary);
    // The caller owns the returned image and has to unload it, once for each call however many
    // monsters share the id.
    return Engine::Graphics::LoadImage(in, 0, 0);
  }
  static std::vector<float> colour(const SpriteBatch::DrawCall& c) { return {c.col.r, c.col.g, c.col.b, c.col.a}; }
  // Draw calls hold channels from 0 to 1, so a byte of 127 becomes about 0.498.
  static std::vector<float> bytes(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255,
            static_cast<float>(a) / 255};
  }
  static std::vector<float> rect(const SpriteBatch::DrawCall& c) {
    return {c.dest.x, c.dest.y, c.dest.width, c.dest.height};
  }

  // These two lists own the battlers, while players and enemies only point at them. Clearing an
  // owner without its list would leave dangling pointers.
  std::vector<std::unique_ptr<BattlePlayerData>> heroes_;
  std::vector<std::unique_ptr<BattleEnemyData>> monsters_;
  Battle::BattleViewer::PlayerList players;
  Battle::BattleViewer::EnemyList enemies;
};

// The tolerance of 1e-4 is far below one byte step, 1/255 or about 0.0039, so a channel that is
// off by one still fails. Being a macro, it reports the line of the caller.
#define EXPECT_COLOUR(call, r, g, b, a)                                                \
  do {                                                                                 \
    const std::vector<float> got = colour(call), want = bytes(r, g, b, a);             \
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-4) << "channel " << k; \
  } while (0)

TEST_F(BattleView2DTest, PanelsFacesAndEffectPointsOfTwoAndFourHeroes) {
  struct Place {
    xna::Vector2 panel, face, effect;
  };
  // The face lies 200 above the panel, and the effect point is the panel's corner plus (96, 36):
  // 768 + 96 = 864 and 198 + 36 = 234. 96 is half the width of the face.
  const Place four[] = {{{0, 198}, {0, -2}, {96, 234}},
                        {{768, 198}, {768, -2}, {864, 234}},
                        {{0, 468}, {0, 268}, {96, 504}},
                        {{768, 468}, {768, 268}, {864, 504}}};
  // Two heroes take the first two of the four places, so one table serves both party sizes.
  for (int n : {2, 4}) {
    heroes_.clear();
    players.clear();
    heroes(n);
    BattleViewer v(nullptr);
    v.BattleStart(players, enemies);
    for (int i = 0; i < n; ++i) {
      const BattlePlayerData& h = *players[i];
      EXPECT_EQ(h.statusWindowDrawPosition, four[i].panel) << n << " heroes, hero " << i;
      EXPECT_EQ(h.characterImagePosition, four[i].face) << n << " heroes, hero " << i;
      EXPECT_EQ(h.characterImageSize, xna::Vector2(192, 272));
      EXPECT_EQ(h.EffectPosition, four[i].effect) << n << " heroes, hero " << i;
      EXPECT_EQ(h.DamageTextPosition, four[i].effect);
    }
  }
}

// Places are reused from the start once the four are taken: the hero at index 4 gets place 0 and
// the one at index 5 gets place 1.
TEST_F(BattleView2DTest, AFifthAndSixthHeroSharePlacesOfTheFirstTwoWithOneLogLine) {
  heroes(6);
  // The capture has to exist before BattleStart, which lays the party out and logs the line.
  Common::ConsoleLog::Capture log;
  BattleViewer v(nullptr);
  v.BattleStart(players, enemies);
  // A second layout within the same battle must move nobody and log nothing more.
  v.refreshLayout(players, enemies);
  EXPECT_EQ(players[4]->statusWindowDrawPosition, xna::Vector2(0, 198));
  EXPECT_EQ(players[5]->statusWindowDrawPosition, xna::Vector2(768, 198));
  EXPECT_EQ(players[5]->characterImagePosition, xna::Vector2(768, -2));
  EXPECT_EQ(players[5]->EffectPosition, xna::Vector2(864, 234));
  ASSERT_EQ(log.lines().size(), 1u) << "once a battle, however often the layout is redone";
  EXPECT_NE(log.lines()[0].find("6 heroes"), std::string::npos) << log.lines()[0];
  v.BattleStart(players, enemies);
  EXPECT_EQ(log.lines().size(), 2u) << "and again in the next battle";
}

TEST_F(BattleView2DTest, SlotsAndScalesOfThreeAndFiveMonsters) {
  // The scale depends on the row and on the number of monsters. MiddleCenter is drawn at 1 among
  // three, whereas the middle slots of five are drawn at 0.8 and the back slot at 0.6.
  struct Case {
    int count;
    std::vector<T> slots;
    std::vector<float> scales;
    std::vector<xna::Vector2> points;
  } const cases[] = {
      {3, {T::ForwardLeft, T::MiddleCenter, T::ForwardRight}, {1, 1, 1}, {{240, 378}, {480, 297}, {720, 378}}},
      {5,
       {T::ForwardLeft, T::MiddleLeft, T::BackCenter, T::MiddleRight, T::ForwardRight},
       {1, 0.8f, 0.6f, 0.8f, 1},
       {{240, 378}, {312, 297}, {480, 216}, {648, 297}, {720, 378}}},
  };
  for (const Case& c : cases) {
    monsters_.clear();
    enemies.clear();
    monsters(c.count);
    BattleViewer v(nullptr);
    v.BattleStart(players, enemies);
    for (int i = 0; i < c.count; ++i) {
      const BattleEnemyData& m = *enemies[i];
      EXPECT_EQ(m.arrangmentType, c.slots[i]) << c.count << " monsters, monster " << i;
      // The monster alone does not settle the scale, so the count is passed along with it.
      EXPECT_FLOAT_EQ(BattleViewer::GetMonsterDrawScale(m, c.count), c.scales[i]) << c.count << ", " << i;
      const xna::Vector2 p = BattleViewer::GetMonsterDrawPosition(m);
      EXPECT_NEAR(p.X, c.points[i].X, 1e-3) << c.count << ", " << i;
      EXPECT_NEAR(p.Y, c.points[i].Y, 1e-3) << c.count << ", " << i;
      // The layout stores for the damage text exactly the point that the static function computes.
      EXPECT_EQ(m.DamageTextPosition, p);
    }
  }
  // This monster never passes through BattleStart; the position function is asked directly about
  // types that have no slot.
  BattleEnemyData manual;
  manual.arrangmentType = T::Manual;
  EXPECT_EQ(BattleViewer::GetMonsterDrawPosition(manual), xna::Vector2(0, 0));
  manual.arrangmentType = static_cast<T>(12);
  EXPECT_EQ(BattleViewer::GetMonsterDrawPosition(manual), xna::Vector2(0, 0)) << "any type above 8";
}

TEST_F(BattleView2DTest, AManualMonsterStopsTheSlotsAndATenthMonsterKeepsItsPlace) {
  // BackRight is a marker here. None of the first two slots for four monsters is BackRight, so a
  // monster that still has it afterwards was not given a slot.
  monsters(2, T::BackRight);
  monsters(1, T::Manual);
  monsters(1, T::BackRight);
  BattleViewer v(nullptr);
  v.BattleStart(players, enemies);
  EXPECT_EQ(enemies[0]->arrangmentType, T::ForwardLeft);
  EXPECT_EQ(enemies[1]->arrangmentType, T::MiddleLeft);
  EXPECT_EQ(enemies[2]->arrangmentType, T::Manual);
  EXPECT_EQ(enemies[3]->arrangmentType, T::BackRight) << "after the Manual one, kept";
  // (0, 0) is the value the monster started with, which shows that the layout stopped at the
  // Manual one and did not merely skip it.
  EXPECT_EQ(enemies[3]->DamageTextPosition, xna::Vector2(0, 0)) << "and its place too";

  // The same viewer starts a second battle, so the owners and the pointer list are both emptied
  // first.
  monsters_.clear();
  enemies.clear();
  monsters(11, T::BackCenter);
  Common::ConsoleLog::Capture log;
  v.BattleStart(players, enemies);
  // The layout is redone to show that the warning about too many monsters comes once in a battle.
  v.refreshLayout(players, enemies);
  const T nine[] = {T::ForwardLeft,   T::MiddleLeft,   T::BackLeft,    T::BackCenter, T::MiddleCenter,
                    T::ForwardCenter, T::ForwardRight, T::MiddleRight, T::BackRight};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(enemies[i]->arrangmentType, nine[i]) << i;
  // With nine slots handed out, the monsters at index 9 and 10 keep the type they were made with.
  EXPECT_EQ(enemies[9]->arrangmentType, T::BackCenter);
  EXPECT_EQ(enemies[10]->arrangmentType, T::BackCenter);
  EXPECT_EQ(enemies[10]->DamageTextPosition, xna::Vector2(0, 0));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("11 monsters"), std::string::npos) << log.lines()[0];
}

TEST_F(BattleView2DTest, TheRectangleTakesIntegerHalvesAndTruncatesEachValue) {
  BattleEnemyData m;
  m.arrangmentType = T::MiddleLeft;  // (312, 297)
  // The odd sizes make the integer half visible: 101 / 2 is 50. A true half of 50.5 would give 312
  // - 40.4 = 271.6 and so a left edge of 271 instead of 272.
  m.imageId = image(101, 51);
  // 312 - 50 * 0.8 = 272, 297 - 25 * 0.8 = 277, 101 * 0.8 = 80.8, 51 * 0.8 = 40.8.
  EXPECT_EQ(BattleViewer::GetMonsterDrawRect(m, 0.8f), xna::Rectangle(272, 277, 80, 40));
  // 312 - 50 * 0.6 = 282, 297 - 25 * 0.6 = 282, 60.6, 30.6.
  EXPECT_EQ(BattleViewer::GetMonsterDrawRect(m, 0.6f), xna::Rectangle(282, 282, 60, 30));
  Engine::Graphics::UnloadImage(m.imageId);
}

TEST_F(BattleView2DTest, AFirstBattleOnAFreshViewerTouchesNoImage) {
  heroes(2);
  monsters(3);
  // The count is taken before the viewer is made, so that an image loaded by its constructor would
  // show up as well.
  const int before = imageReferences();
  BattleViewer v(nullptr);
  v.BattleStart(players, enemies);
  EXPECT_EQ(imageReferences(), before);
  // The list of draw calls is static and shared by all batches, so it covers anything the viewer
  // might have drawn during the start.
  EXPECT_TRUE(SpriteBatch::drawCalls.empty());
  EXPECT_EQ(players[1]->statusWindowDrawPosition, xna::Vector2(768, 198));
  EXPECT_EQ(enemies[1]->arrangmentType, T::MiddleCenter);
  EXPECT_EQ(v.displayWindow, WindowType::None);
  EXPECT_EQ(v.prevSelectedMonster, nullptr);
}

TEST_F(BattleView2DTest, MonstersDrawBackRowsFirstTheSelectedLastAndFadedOnesTintedWithAlphaZero) {
  monsters(5);
  BattleViewer v(nullptr);
  v.BattleStart(players, enemies);  // ForwardLeft, MiddleLeft, BackCenter, MiddleRight, ForwardRight
  const int img = image(40, 20);
  // All five share one image, which is why a single unload at the end is enough.
  for (BattleEnemyData* m : enemies) m->imageId = img;
  // The selected monster has the ForwardLeft slot, and the faded ones have MiddleRight and
  // ForwardRight.
  enemies[0]->IsSelect = true;
  enemies[3]->imageAlpha = 0.5f;
  enemies[4]->imageAlpha = 0;
  // The order runs from the highest slot number to the lowest, with the selected monster moved to
  // the end.
  const std::vector<BattleEnemyData*> order = BattleViewer::MonsterDrawOrder(enemies);
  const std::vector<BattleEnemyData*> want = {enemies[2], enemies[3], enemies[1], enemies[0]};
  EXPECT_EQ(order, want) << "BackCenter 6, MiddleRight 5, MiddleLeft 4, then the selected; none at alpha 0";

  v.Draw(players, enemies);
  ASSERT_EQ(SpriteBatch::drawCalls.size(), 4u);
  // BackCenter (480, 216) at 0.6: 480 - 12, 216 - 6, 24 x 12.
  EXPECT_EQ(rect(SpriteBatch::drawCalls[0]), (std::vector<float>{468, 210, 24, 12}));
  EXPECT_COLOUR(SpriteBatch::drawCalls[0], 255, 255, 255, 255);
  // Half of 255 is 127.5, cut to 127 in the three colour channels. The alpha channel is 0 and not
  // 127.
  EXPECT_COLOUR(SpriteBatch::drawCalls[1], 127, 127, 127, 0);
  EXPECT_COLOUR(SpriteBatch::drawCalls[2], 255, 255, 255, 255);
  // The selected ForwardLeft one (240, 378) at 1.0, whole.
  EXPECT_EQ(rect(SpriteBatch::drawCalls[3]), (std::vector<float>{220, 368, 40, 20}));
  // Draw itself writes the effect point, from the rectangle just drawn: 220 + 40 / 2 = 240 and 368
  // + 20 / 2 = 378.
  EXPECT_EQ(enemies[0]->EffectPosition, xna::Vector2(240, 378)) << "the rectangle's centre";
  EXPECT_EQ(enemies[4]->EffectPosition, xna::Vector2(0, 0)) << "one not drawn is not placed";
  Engine::Graphics::UnloadImage(img);
}

TEST_F(BattleView2DTest, TheTargetPromptDimsTheOthersAndBlinksTheCursorMonster) {
  monsters(3);
  BattleViewer v(nullptr);
  v.BattleStart(players, enemies);
  const int img = image(40, 20);
  for (BattleEnemyData* m : enemies) m->imageId = img;
  enemies[1]->IsSelect = true;
  // The dimming and the blinking belong to this window, so it has to be open before the monsters
  // are drawn.
  v.OpenWindow(WindowType::CommandTargetMonsterListWindow);
  // The updates carry the blinker away from its starting colour, so that the second draw of the
  // cursor monster can be told from the first.
  for (int f = 0; f < 10; ++f) v.Update(players, enemies);
  v.Draw(players, enemies);
  ASSERT_EQ(SpriteBatch::drawCalls.size(), 4u) << "two dimmed, the cursor monster twice";
  // The two monsters that are not selected come first, dark and partly transparent. The selected
  // MiddleCenter one follows in plain white with the blink over it.
  EXPECT_COLOUR(SpriteBatch::drawCalls[0], 64, 64, 64, 192);
  EXPECT_COLOUR(SpriteBatch::drawCalls[1], 64, 64, 64, 192);
  EXPECT_COLOUR(SpriteBatch::drawCalls[2], 255, 255, 255, 255);
  // No update lies between Draw and this reading, so it is the colour that Draw used.
  const xna::Color blink = v.blinker.getColor();
  EXPECT_COLOUR(SpriteBatch::drawCalls[3], blink.R, blink.G, blink.B, blink.A);
  EXPECT_LT(blink.A, 255) << "half way into the blink";
  EXPECT_EQ(rect(SpriteBatch::drawCalls[2]), rect(SpriteBatch::drawCalls[3]));
  // Draw remembers the cursor monster, and forgets it again when it finds none selected.
  EXPECT_EQ(v.prevSelectedMonster, enemies[1]);
  enemies[1]->IsSelect = false;
  v.Draw(players, enemies);
  EXPECT_EQ(v.prevSelectedMonster, nullptr) << "no monster selected";

  // The colour of a command's effect goes over the dimming.
  SpriteBatch::drawCalls.clear();
  // The start and end colours are equal, so the tint is the same at any moment of the tween and no
  // update is needed.
  enemies[0]->commandEffectColor.Begin(xna::Color(10, 20, 30, 40), xna::Color(10, 20, 30, 40), 10, 1,
                                       Engine::TweenStyle::Liner);
  v.Draw(players, enemies);
  // With no cursor monster there is no extra blink draw, so three monsters make three draws.
  ASSERT_EQ(SpriteBatch::drawCalls.size(), 3u);
  EXPECT_COLOUR(SpriteBatch::drawCalls[1], 64, 64, 64, 192);
  EXPECT_COLOUR(SpriteBatch::drawCalls[2], 10, 20, 30, 40);  // ForwardLeft, drawn last
  Engine::Graphics::UnloadImage(img);
}

TEST_F(BattleView2DTest, TheOpeningZoomScalesTheMonsters) {
  monsters(1);
  BattleViewer v(nullptr);
  v.BattleStart(players, enemies);
  enemies[0]->imageId = image(40, 20);
  // No update follows, so the tween is still at its start value of 1.2 when the monster is drawn.
  v.openingMonsterScaleTweener.Begin(1.2f, 1.0f, 30, 1, Engine::TweenStyle::Liner);
  v.openingColorTweener.Begin(xna::Color(255, 255, 255, 0), xna::Color(255, 255, 255, 255), 30, 1,
                              Engine::TweenStyle::Liner);
  v.Draw(players, enemies);
  ASSERT_EQ(SpriteBatch::drawCalls.size(), 1u);
  // MiddleCenter (480, 297) at 1.2: 480 - 24, 297 - 12, 48 x 24.
  EXPECT_EQ(rect(SpriteBatch::drawCalls[0]), (std::vector<float>{456, 285, 48, 24}));
  Engine::Graphics::UnloadImage(enemies[0]->imageId);
}

TEST_F(BattleView2DTest, TheCursorMonstersIconsAreBuiltWhenItIsChosenAndTheirRowHeldAtAFifthOfTheScreen) {
  // The icons are found by the names of their effect records, so both records must be in the
  // catalog before LoadResourceData runs.
  add<Common::Rom::Effect>("atk_up");
  add<Common::Rom::Effect>("Poison");
  monsters(1);
  BattleViewer v(nullptr);
  v.BattleStart(players, enemies);
  v.LoadResourceData(catalog.get(), settings);
  // Its top would be at 297 - 200 = 97, so the icon row would start at 97 - 24 = 73, above the
  // limit of 108.
  enemies[0]->imageId = image(40, 400);  // its top far above the row's limit
  enemies[0]->PowerEnhancement = 1;
  enemies[0]->Status = Battle::StatusAilments::POISON;
  enemies[0]->IsSelect = true;
  v.OpenWindow(WindowType::CommandTargetMonsterListWindow);
  // The viewer has no previous cursor monster yet, so this draw sees a new one and builds its icon
  // lists.
  v.Draw(players, enemies);
  ASSERT_EQ(enemies[0]->positiveEffectDrawers.size(), 1u) << "built as it became the cursor monster";
  ASSERT_EQ(enemies[0]->statusEffectDrawers.size(), 1u);
  // Two icons above the 400-high MiddleCenter image at (480, 297): (480 - 24, 297 - 24 - 200)
  // is raised to y 108; one icon above a 20-high one starts at (480, 297 - 24 - 10).
  EXPECT_EQ(BattleViewer::IconRowStart(*enemies[0], 2), xna::Vector2(456, 108));
  // This monster is low enough for its row to stay where it is computed, since 263 is below the
  // limit of 108 on the screen. A single icon also needs no shift to the left.
  BattleEnemyData small;
  small.arrangmentType = T::MiddleCenter;
  small.imageId = image(40, 20);
  EXPECT_EQ(BattleViewer::IconRowStart(small, 1), xna::Vector2(480, 263));
  Engine::Graphics::UnloadImage(small.imageId);
  EXPECT_EQ(v.prevSelectedMonster, enemies[0]);
  // The lists are rebuilt when the cursor monster changes, not when its status does, so the icon
  // outlives the ailment here.
  enemies[0]->Status = 0;
  v.Draw(players, enemies);
  EXPECT_EQ(enemies[0]->statusEffectDrawers.size(), 1u) << "kept while it stays the cursor monster";
  v.ReleaseResourceData();
  Engine::Graphics::UnloadImage(enemies[0]->imageId);
}

TEST_F(BattleView2DTest, ABattleEffectAtTwoTargetsDrawsAtTheirEffectPoints) {
  auto& effect = add<Common::Rom::Effect>("Slash");
  // This origin puts the effect at the bottom edge of the rectangle instead of its centre: 297 +
  // 20 / 2 = 307.
  effect.origPos = Common::Rom::Effect::OrigPos::ORIG_FOOT;
  monsters(2);
  BattleViewer v(nullptr);
  v.BattleStart(players, enemies);
  v.LoadResourceData(catalog.get(), settings);
  const int img = image(40, 20);
  for (BattleEnemyData* m : enemies) m->imageId = img;
  // The two calls name the same effect, and the second adds its monster to the targets instead of
  // replacing the first.
  v.SetBattleMonsterEffect(effect.guId, enemies[0]);
  v.SetBattleMonsterEffect(effect.guId, enemies[1]);
  EXPECT_EQ(v.effectDrawTargetMonsterList.size(), 2u);
  // The effect points are computed while drawing, so they can only be checked after this call.
  v.Draw(players, enemies);
  // The foot of each rectangle: MiddleLeft (312, 297) and MiddleRight (648, 297), 20 high.
  EXPECT_EQ(enemies[0]->EffectPosition, xna::Vector2(312, 307));
  EXPECT_EQ(enemies[1]->EffectPosition, xna::Vector2(648, 307));
  v.ReleaseResourceData();
  Engine::Graphics::UnloadImage(img);
}

TEST_F(BattleView2DTest, AnEffectsTargetsTakeItsTargetFlashColour) {
  auto& effect = add<Common::Rom::Effect>("Spark");
  Common::Rom::Effect::FlashDef flash;
  flash.color = {255, 0, 0, 200, false};
  effect.getFrameByTiming(0, true)->targetFlash = flash;
  // The later key frame keeps the effect playing. With a single frame at 0 it would be over after
  // two steps.
  effect.getFrameByTiming(30, true);
  heroes(2);
  monsters(2);
  BattleViewer v(nullptr);
  v.BattleStart(players, enemies);  // MiddleLeft, MiddleRight
  v.LoadResourceData(catalog.get(), settings);
  const int img = image(40, 20);
  for (BattleEnemyData* m : enemies) m->imageId = img;
  // The monster side and the party side each play their own effect, so one target on each side can
  // flash at the same time.
  v.SetBattleMonsterEffect(effect.guId, enemies[1]);
  v.SetBattlePlayerEffect(effect.guId, players[0]);
  v.Update(players, enemies);
  SpriteBatch::drawCalls.clear();
  v.Draw(players, enemies);
  // Picks the draws of one image by comparing textures, since panels, faces and effects are
  // recorded in the same list. An unknown image id gives an empty result.
  const auto calls = [](int imageId) {
    std::vector<SpriteBatch::DrawCall> out;
    const auto* def = Engine::Graphics::sInstance->find(imageId);
    for (const SpriteBatch::DrawCall& c : SpriteBatch::drawCalls)
      if (c.type == SpriteBatch::DrawCall::CallType::TEXTURE && def && def->tex && c.tex == def->tex->mObj)
        out.push_back(c);
    return out;
  };
  // MiddleRight (type 5) is drawn before MiddleLeft (4): the target in the flash colour.
  const std::vector<SpriteBatch::DrawCall> monstersDrawn = calls(img);
  ASSERT_EQ(monstersDrawn.size(), 2u);
  EXPECT_COLOUR(monstersDrawn[0], 255, 0, 0, 200);
  EXPECT_COLOUR(monstersDrawn[1], 255, 255, 255, 255);
  // The first hero's panel frame in the party-side effect's flash colour, the second's plain.
  const std::vector<SpriteBatch::DrawCall> panels = calls(v.battleStatusWindowDrawer->windowDrawer->windowImageId);
  // A panel frame may take several draws, so the count is only a lower bound. The first draw
  // belongs to the first hero and the last to the second.
  ASSERT_GE(panels.size(), 2u);
  EXPECT_COLOUR(panels.front(), 255, 0, 0, 200);
  EXPECT_COLOUR(panels.back(), 255, 255, 255, 255);
  v.ReleaseResourceData();
  Engine::Graphics::UnloadImage(img);
}

// An effect record whose last key frame is at timing last: a player of it ends in the
// (last + 2)th step after a rewind (the step that passes the last frame, then one more).
Common::Rom::Effect& timedEffect(Common::Rom::Effect& e, int last) {
  // With last at 2, the player passes the last frame in its third step and ends in the fourth.
  e.getFrameByTiming(0, true);
  e.getFrameByTiming(last, true);
  return e;
}

TEST_F(BattleView2DTest, TwoBuffsTakeTurnsEachRestartingFromItsFirstFrame) {
  timedEffect(add<Common::Rom::Effect>("atk_up"), 2);
  timedEffect(add<Common::Rom::Effect>("def_up"), 2);
  heroes(1);
  BattleViewer v(nullptr);
  v.BattleStart(players, enemies);
  v.LoadResourceData(catalog.get(), settings);
  // An enhancement of 3 gives one icon just as 1 does; the amount does not multiply the icons.
  players[0]->PowerEnhancement = 3;
  players[0]->VitalityEnhancement = 1;
  v.SetPlayerStatusEffect(players[0]);
  ASSERT_EQ(players[0]->positiveEffectDrawers.size(), 2u);
  EXPECT_EQ(players[0]->positiveEffectDrawers[0]->rom->name, "atk_up");
  EXPECT_EQ(players[0]->positiveEffectDrawers[1]->rom->name, "def_up");
  // Each icon was advanced once as it was made, so it ends in the third update it is shown;
  // the icon not shown waits where it was.
  const int want[] = {0, 0, 1, 1, 1, 0, 0, 0, 1};
  // The first icon takes its fourth step in update 3 and hands over to the second, which does the
  // same in update 6. The first was rewound and advanced once in the meantime, so its turn again
  // lasts three updates and ends in update 9.
  for (int f = 0; f < 9; ++f) {
    v.Update(players, enemies);
    EXPECT_EQ(players[0]->positiveEffectIndex, want[f]) << "after update " << f + 1;
    // The first icon has just ended at f == 2 and the second at f == 5.
    if (f == 2 || f == 5) {
      // The icon that ended was rewound and advanced once: it starts afresh next time.
      Engine::EffectDrawer& ended = *players[0]->positiveEffectDrawers[f == 2 ? 0 : 1];
      EXPECT_FLOAT_EQ(ended.nowFrame, 1) << "after update " << f + 1;
      EXPECT_FALSE(ended.isEndPlaying);
    }
  }
  v.ReleaseResourceData();
}

TEST_F(BattleView2DTest, OneEffectAtTwoTargetsIsRestartedNotReloadedByTheSecondCall) {
  auto& sheet = add<Common::Rom::EffectSource>("Slash sheet");
  sheet.path = "res/effect/slash.png";
  sheet.xDiv = sheet.yDiv = 1;
  // A last key frame at 30 keeps the effect well short of its end during the five updates below.
  auto& effect = timedEffect(add<Common::Rom::Effect>("Slash"), 30);
  effect.graphic = sheet.guId;
  effect.nodeNum = 1;
  // The node is given a default cell, which is the chip counted in the draws at the end.
  effect.getFrameByTiming(0, true)->getNode(0, true)->cell.emplace();
  monsters(2);
  BattleViewer v(nullptr);
  v.BattleStart(players, enemies);
  v.LoadResourceData(catalog.get(), settings);
  const int img = image(40, 20);
  for (BattleEnemyData* m : enemies) m->imageId = img;
  v.SetBattleMonsterEffect(effect.guId, enemies[0]);
  // The sheet is loaded by the first call, so this count already includes it and a reload by the
  // second call would show as a change.
  const int loaded = imageReferences();
  for (int f = 0; f < 5; ++f) v.Update(players, enemies);
  // Each update moves the effect on by one frame, from 0 to 5.
  EXPECT_FLOAT_EQ(v.monsterEffectDrawer->nowFrame, 5);
  v.SetBattleMonsterEffect(effect.guId, enemies[1]);
  EXPECT_FLOAT_EQ(v.monsterEffectDrawer->nowFrame, 0) << "rewound";
  EXPECT_FALSE(v.IsEffectEndPlay());
  EXPECT_EQ(imageReferences(), loaded) << "the same record is not loaded again";
  // The targets stay in the order of the calls, and the first one is still there after the
  // restart.
  EXPECT_EQ(v.effectDrawTargetMonsterList, (std::vector<Battle::BattleCharacterBase*>{enemies[0], enemies[1]}));
  v.Update(players, enemies);
  SpriteBatch::drawCalls.clear();
  v.Draw(players, enemies);
  // The two monsters, then the effect's chip once at each target.
  const int sheetImage = v.monsterEffectDrawer->images.at(0).texId;
  std::size_t chips = 0;
  const auto* def = Engine::Graphics::sInstance->find(sheetImage);
  // The lookup must succeed before the loop, which reads the texture without checking again.
  ASSERT_TRUE(def && def->tex);
  for (const SpriteBatch::DrawCall& c : SpriteBatch::drawCalls)
    if (c.type == SpriteBatch::DrawCall::CallType::TEXTURE && c.tex == def->tex->mObj) ++chips;
  EXPECT_EQ(chips, 2u);
  v.ReleaseResourceData();
  Engine::Graphics::UnloadImage(img);
}

// A host that hides the battle's interface, as a battle event does.
struct HiddenUi : Battle::BattleEventHost {
  // Only the visibility is overridden; the rest of the host behaves as in its base class.
  bool battleUiVisibility() const override { return false; }
};

TEST_F(BattleView2DTest, WithTheUiHiddenOnlyMonstersAndTheMonsterSideEffectAreDrawn) {
  // Both effects last long enough to be still playing in each of the two draws. They have no
  // sheet, so they add no chips of their own.
  timedEffect(add<Common::Rom::Effect>("Cheer"), 30);
  timedEffect(add<Common::Rom::Effect>("Bite"), 30);
  heroes(2);
  monsters(1);
  // The viewer asks its owner whether the interface is visible, so the driver has to be made and
  // set first.
  makeDriver();
  BattleViewer v(nullptr);
  v.setOwner(driver.get());
  v.BattleStart(players, enemies);
  v.LoadResourceData(catalog.get(), settings);
  const int monsterImage = image(40, 20), faceImage = image(320, 512);
  enemies[0]->imageId = monsterImage;
  for (BattlePlayerData* h : players) h->characterImageId = faceImage;
  v.SetBattlePlayerEffect(catalog->getItemFromName<Common::Rom::Effect>("Cheer")->guId, players[0]);
  v.SetBattleMonsterEffect(catalog->getItemFromName<Common::Rom::Effect>("Bite")->guId, enemies[0]);
  v.Update(players, enemies);
  const auto count = [](int imageId) {
    const auto* def = Engine::Graphics::sInstance->find(imageId);
    std::size_t n = 0;
    for (const SpriteBatch::DrawCall& c : SpriteBatch::drawCalls)
      if (c.type == SpriteBatch::DrawCall::CallType::TEXTURE && def && def->tex && c.tex == def->tex->mObj) ++n;
    return n;
  };
  // This draw is the baseline with the interface showing.
  v.Draw(players, enemies);
  const std::size_t shown = SpriteBatch::drawCalls.size();
  EXPECT_EQ(count(faceImage), 2u) << "both faces while the UI shows";
  EXPECT_EQ(count(monsterImage), 1u);

  // Only the host changes between the two draws. There is no update in between, so any difference
  // in the draws comes from the visibility.
  driver->battleEvents = std::make_unique<HiddenUi>();
  SpriteBatch::drawCalls.clear();
  v.Draw(players, enemies);
  EXPECT_EQ(count(faceImage), 0u);
  EXPECT_EQ(count(monsterImage), 1u);
  // The monster and the monster-side effect's screen flash; no panel, no party-side flash.
  EXPECT_EQ(SpriteBatch::drawCalls.size(), 2u);
  EXPECT_GT(shown, 2u + 2u + 1u) << "faces, panels and the party-side flash besides";
  v.ReleaseResourceData();
  Engine::Graphics::UnloadImage(monsterImage);
  Engine::Graphics::UnloadImage(faceImage);
}

TEST_F(BattleView2DTest, ReleasingTheResourcesLeavesEveryReferenceCountAsBeforeTheBattle) {
  auto& frame = add<Common::Rom::Window>("Frame");
  frame.path = "res/window/frame.png";
  // The five settings are written through pointers and all name the same window record, so its
  // image can be held several times over and one forgotten release would be seen in the count.
  for (Common::Guid* g : {&settings->systemGraphics.battleMessage, &settings->systemGraphics.battleSkillItemList,
                          &settings->systemGraphics.battleCommands2D, &settings->systemGraphics.menuSelected,
                          &settings->systemGraphics.menuSelectable})
    *g = frame.guId;
  auto& sheet = add<Common::Rom::EffectSource>("Icon sheet");
  sheet.path = "res/effect/icons.png";
  sheet.xDiv = sheet.yDiv = 1;
  // Each icon template gets a record with the sheet, so loading the resources really takes image
  // references for them.
  for (const char* name : Battle::BattleViewer::kTemplateNames) {
    auto& e = timedEffect(add<Common::Rom::Effect>(name), 4);
    e.graphic = sheet.guId;
  }
  auto& slash = timedEffect(add<Common::Rom::Effect>("Slash"), 4);
  slash.graphic = sheet.guId;
  heroes(1);
  monsters(1);
  // The id and count of each texture are compared, not a total, so one image held too long cannot
  // be offset by another released too often.
  const auto counts = [] {
    std::vector<std::pair<int, int>> out;
    for (const auto& [id, def] : Engine::Graphics::sInstance->mTextureDictionary) out.emplace_back(id, def.refCount);
    return out;
  };
  BattleViewer v(nullptr);
  // The viewer already exists here, so whatever its constructor holds belongs to the baseline.
  const auto before = counts();
  // The second round uses the same viewer, which shows that it can load again after a release and
  // that the counts do not drift from battle to battle.
  for (int battle = 0; battle < 2; ++battle) {
    v.BattleStart(players, enemies);
    v.LoadResourceData(catalog.get(), settings);
    players[0]->Status = Battle::StatusAilments::POISON;
    // The status is set before this call because the icons are built from it.
    v.SetPlayerStatusEffect(players[0]);
    v.SetBattlePlayerEffect(slash.guId, players[0]);
    v.SetBattleMonsterEffect(slash.guId, enemies[0]);
    v.Update(players, enemies);
    v.Draw(players, enemies);
    // The windows are drawn by a call of their own, so images first used there are covered too.
    v.DrawWindows(players);
    // The icons go with their combatants, not with the view.
    players[0]->finalizeEffectDrawers();
    // The counts can match only after both releases, the hero's icons above and the viewer's
    // resources here.
    v.ReleaseResourceData();
    EXPECT_EQ(counts(), before) << "battle " << battle + 1;
  }
}

}  // namespace
}  // namespace battle_test

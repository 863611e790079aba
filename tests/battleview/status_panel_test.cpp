// The party's status panels and faces: what each draws, where, in which colour, and what
// the panel loads and gives back.
#include <gtest/gtest.h>

#include "battle/battle_player_data.h"
#include "battleview/battle_status_window_drawer.h"
#include "battleview/character_face_image_drawer.h"
#include "data/effect.h"
#include "data/effect_source.h"
#include "view_fixture.h"

namespace battle_test {
namespace {

using BattleView::BattleStatusWindowDrawer;
using BattleView::CharacterFaceImageDrawer;
using Hero = Common::GameData::Hero;

// Draws the party's status panels and faces on the test backend, then reads the queued sprite
// calls back to check position, size, tint and order. The fixture loads one frame image and wraps
// it in the window drawer handed to every panel, and its helpers give a sample hero and measure
// gauge widths. The queue of draw calls is static and keeps growing, so a test clears it before a
// draw it wants to examine alone. Calls are then picked out by image id, or as texts, and compared
// with coordinates worked out from the panel's origin and size.
class PanelTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    frameImage = Engine::Graphics::LoadImage("./res/battle/battle_status_bg.png", 0, 0);
    frame = std::make_unique<Engine::WindowDrawer>(&frameRecord, frameImage);
  }
  void TearDown() override {
    // The window drawer was built on this image, so it goes first; the base teardown comes last
    // because unloading still needs the graphics set up there.
    frame.reset();
    Engine::Graphics::UnloadImage(frameImage);
    ViewTest::TearDown();
  }
  static Battle::StatusData aria() {
    Battle::StatusData s;
    s.Name = "Aria";
    s.HitPoint = 57;
    s.MaxHitPoint = 100;
    s.MagicPoint = 0;
    s.MaxMagicPoint = 0;
    return s;
  }
  // The span of the calls of one image in the row at y: left edge and right edge.
  static std::pair<float, float> span(int imageId, float y) {
    // The limits start inverted, so a row without a fill returns (1e9, -1e9). The empty gauge
    // check relies on that -1e9. A call belongs to the row when its top edge lies in the 8 pixels
    // from y, and calls without width are skipped.
    float lo = 1e9f, hi = -1e9f;
    for (const DrawCall& c : callsOf(imageId))
      if (c.dest.y >= y && c.dest.y < y + 8 && c.dest.width > 0) {
        lo = std::min(lo, c.dest.x);
        hi = std::max(hi, c.dest.x + c.dest.width);
      }
    return {lo, hi};
  }

  // The window drawer receives this record's address, so the record must outlive it.
  Common::Rom::Window frameRecord;
  int frameImage = -1;
  std::unique_ptr<Engine::WindowDrawer> frame;
};

TEST_F(PanelTest, MakingLoadsThreeImagesThatReleaseGivesBack) {
  // Counted after the fixture has loaded the frame image, so the difference of three belongs to
  // the panel drawer alone.
  const int before = imageReferences();
  BattleStatusWindowDrawer d(frame.get());
  EXPECT_EQ(imageReferences(), before + 3);
  EXPECT_EQ(d.HPLabelText, "HP");
  EXPECT_EQ(d.MPLabelText, "MP");
  EXPECT_EQ(d.blinker.fromColor, xna::Color(255, 255, 255, 255));
  EXPECT_EQ(d.blinker.toColor, xna::Color(255, 255, 255, 16));
  EXPECT_EQ(d.blinker.time, 30);
  d.Release();
  EXPECT_EQ(imageReferences(), before);
  d.Release();
  EXPECT_EQ(imageReferences(), before) << "a second release gives back nothing";
}

// The ailments are a set of bits, but the red frame needs the whole value to equal DOWN: with
// POISON added the frame is white again, so a plain bit test would fail the third case.
TEST_F(PanelTest, TheFrameIsRedOnlyWhileTheAilmentsAreExactlyDown) {
  BattleStatusWindowDrawer d(frame.get());
  const struct {
    std::int32_t ailments;
    xna::Color frame;
  } cases[] = {{Hero::NONE, xna::Color::White},
               {Hero::DOWN, xna::Color(255, 0, 0, 255)},
               {Hero::DOWN | Hero::POISON, xna::Color::White},
               {Hero::POISON, xna::Color::White}};
  for (const auto& c : cases) {
    Battle::StatusData s = aria();
    s.StatusAilments = c.ailments;
    VantorGfx::SpriteBatch::drawCalls.clear();
    d.Draw(s, {10, 200}, {192, 72}, false);
    const auto calls = callsOf(frameImage);
    ASSERT_FALSE(calls.empty()) << c.ailments;
    expectColor(c.frame, calls.front().col, "ailments " + std::to_string(c.ailments));
  }
  VantorGfx::SpriteBatch::drawCalls.clear();
  // A colour as the last argument, in place of the highlight flag, selects the overload that tints
  // the frame directly.
  d.Draw(aria(), {10, 200}, {192, 72}, xna::Color(40, 80, 120, 200));
  expectColor(xna::Color(40, 80, 120, 200), callsOf(frameImage).front().col, "the tinted form");
  EXPECT_TRUE(callsOf(d.windowEffectId).empty()) << "the tinted form has no highlight";
}

TEST_F(PanelTest, TheContentsInOrderWithAnEmptyGaugeForNoMaximum) {
  BattleStatusWindowDrawer d(frame.get());
  // Changing one label after construction shows that the text is read at draw time, while the
  // untouched MP label keeps its default.
  d.HPLabelText = "Vigour";
  VantorGfx::SpriteBatch::drawCalls.clear();
  d.Draw(aria(), {10, 200}, {192, 72}, false);
  const auto t = texts();
  // Name, HP label, HP value, MP label, MP value. With the panel at (10, 200) the name sits at x +
  // 8, labels at x + 14 and values at x + 110; the two rows start at y + 24 and y + 46.
  ASSERT_EQ(t.size(), 5u);
  const struct {
    const char* text;
    float x, y;
  } want[] = {{"Aria", 18, 200}, {"Vigour", 24, 224}, {"57", 120, 224}, {"MP", 24, 246}, {"0", 120, 246}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(t[i].text, want[i].text);
    EXPECT_EQ(t[i].dest.x, want[i].x) << want[i].text;
    EXPECT_EQ(t[i].dest.y, want[i].y) << want[i].text;
    expectColor(xna::Color::White, t[i].style.textColor, want[i].text);
  }
  // HP 57 of 100: 91.2 of 160 pixels from x + 10, in the HP tint; MP: no fill at all.
  const auto [hpLeft, hpRight] = span(d.gaugeImageId, 240);
  EXPECT_EQ(hpLeft, 20);
  // The tolerance of one pixel leaves room for the fill's edge at 111.2 to fall on a whole pixel.
  EXPECT_NEAR(hpRight, 20 + 91.2f, 1.0f);
  for (const DrawCall& c : callsOf(d.gaugeImageId))
    if (c.dest.y >= 240 && c.dest.y < 248) expectColor(BattleStatusWindowDrawer::HitPointGaugeColor, c.col, "HP fill");
  EXPECT_EQ(span(d.gaugeImageId, 262).second, -1e9f) << "maximum MP 0: an empty gauge";
  // The gauge's base still covers its full 160 pixels, from 20 to 180, when there is nothing to
  // fill.
  const auto [baseLeft, baseRight] = span(d.gaugeBaseImageId, 262);
  EXPECT_EQ(baseLeft, 20);
  EXPECT_EQ(baseRight, 180);
}

TEST_F(PanelTest, IconsStandAboveThePanelFromXPlus24FortyEightApart) {
  // One icon effect of a single 32 x 32 cell, drawn centred on its point.
  auto& sheet = add<Common::Rom::EffectSource>("Icon sheet");
  sheet.path = "res/face/small.png";
  auto& icon = add<Common::Rom::Effect>("Icon");
  icon.graphic = sheet.guId;
  icon.getFrameByTiming(0, true)->getNode(0, true)->cell.emplace();
  icon.numTiming = 1;
  Engine::EffectDrawer a, b, c;
  // All three drawers play the same effect, so their calls are found through one image id. The
  // checks below therefore cover how many icons appear and where, not which effect took which
  // place.
  for (Engine::EffectDrawer* e : {&a, &b, &c}) {
    e->load(&icon, *catalog);
    e->initialize();
    e->update(false, 1);
  }
  const int image = a.images.empty() ? -1 : a.images[0].texId;
  ASSERT_GE(image, 0);
  BattleStatusWindowDrawer d(frame.get());
  // A missing effect leaves no gap: the ones present close up from x + 24 = 34, then 82, then 130.
  // The ailment icon thus moves from the first place to the third as the other two appear.
  const struct {
    Engine::EffectDrawer *positive, *negative, *ailment;
    std::vector<float> centres;
  } cases[] = {{nullptr, nullptr, &c, {34}},
               {&a, nullptr, &c, {34, 82}},
               {nullptr, &b, &c, {34, 82}},
               {&a, &b, &c, {34, 82, 130}},
               {&a, nullptr, nullptr, {34}}};
  for (const auto& k : cases) {
    d.PositiveEnhanceEffect = k.positive;
    d.NegativeEnhanceEffect = k.negative;
    d.StatusAilmentEffect = k.ailment;
    VantorGfx::SpriteBatch::drawCalls.clear();
    d.Draw(aria(), {10, 200}, {192, 72}, false);
    const auto calls = callsOf(image);
    ASSERT_EQ(calls.size(), k.centres.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_FLOAT_EQ(calls[i].dest.x + calls[i].dest.width / 2, k.centres[i]) << i;
      EXPECT_FLOAT_EQ(calls[i].dest.y + calls[i].dest.height / 2, 176) << "y - 24";
    }
  }
  for (Engine::EffectDrawer* e : {&a, &b, &c}) e->finalize();
}

TEST_F(PanelTest, TheHighlightBlinksOneStepPerLitPanelDrawn) {
  BattleStatusWindowDrawer d(frame.get());
  // A separate blinker with the same colours and length serves as the reference, stepped by hand
  // once for each lit draw.
  Engine::Blinker expected(xna::Color(255, 255, 255, 255), xna::Color(255, 255, 255, 16), 30);
  d.Draw(aria(), {10, 200}, {192, 72}, false);
  EXPECT_EQ(d.blinker.now, 0) << "an unlit panel leaves the blinker";
  for (int i = 0; i < 3; ++i) {
    VantorGfx::SpriteBatch::drawCalls.clear();
    d.Draw(aria(), {10, 200}, {192, 72}, true);
    // Stepping before the comparison fixes the order inside the panel: it advances its blinker
    // first and then draws with the new colour.
    expected.update();
    const auto lit = callsOf(d.windowEffectId);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_EQ(lit[0].dest, (VantorGfx::SpriteBatch::Rect{10, 200, 192, 72}));
    expectColor(expected.getColor(), lit[0].col, "step " + std::to_string(i + 1));
  }
  VantorGfx::SpriteBatch::drawCalls.clear();
  // A negative width flips the rectangle: 10.7 is cut to 10, and taking away -192 puts the left
  // edge at 202.
  d.Draw(aria(), {10.7f, 200.9f}, {-192, 72}, true);
  ASSERT_EQ(callsOf(d.windowEffectId).size(), 1u);
  EXPECT_EQ(callsOf(d.windowEffectId)[0].dest.x, 10 + 192) << "truncated, then moved by minus the width";
}

TEST_F(PanelTest, FacesTrimMirrorFadeAndMove) {
  Battle::BattlePlayerData hero;
  hero.characterImageId = Engine::Graphics::LoadImage("./res/face/bust.png", 0, 0);
  // The fractions show that each value is truncated before the sum: 10.9 + 6.8 would give 17, but
  // 10 + 6 = 16 is expected. When the effect tween plays, its 4 joins the other offset first: 6.8
  // + 4 is cut to 10.
  hero.characterImagePosition = {10.9f, 20.5f};
  hero.characterImageSize = {192.6f, 272};
  hero.characterImageTween.CurrentValue = {6.8f, -3};
  hero.characterImageEffectTween.CurrentValue = {4, 0};
  const struct {
    bool reverse, effectPlays;
    xna::Rectangle dest, source;
  } cases[] = {
      {false, false, {10 + 6, 20 - 3, 192, 272}, {0, 64, 320, 448}},
      {true, false, {10 - 6, 20 - 3, 192, 272}, {320, 64, -320, 448}},
      {false, true, {10 + 10, 20 - 3, 192, 272}, {0, 64, 320, 448}},
      {true, true, {10 - 10, 20 - 3, 192, 272}, {320, 64, -320, 448}},
  };
  for (const auto& c : cases) {
    // Mirroring subtracts the horizontal offset instead of adding it, leaves the vertical one
    // alone, and reads the source from its right edge with a negative width.
    hero.isCharacterImageReverse = c.reverse;
    // The effect tween holds an offset of 4 in every case, so the first two also show that it is
    // ignored while not playing.
    hero.characterImageEffectTween.IsPlayTween = c.effectPlays;
    xna::Rectangle dest, source;
    CharacterFaceImageDrawer::GetDrawRect(hero, dest, source);
    EXPECT_EQ(dest, c.dest) << c.reverse << c.effectPlays;
    EXPECT_EQ(source, c.source) << c.reverse << c.effectPlays;
  }
  EXPECT_EQ(CharacterFaceImageDrawer::GetTrimming(), xna::Rectangle(0, 64, 320, 448));

  CharacterFaceImageDrawer drawer;
  hero.characterImageColor = xna::Color(200, 100, 50, 255);
  VantorGfx::SpriteBatch::drawCalls.clear();
  drawer.Draw(hero);
  ASSERT_EQ(callsOf(hero.characterImageId).size(), 1u);
  expectColor(xna::Color(200, 100, 50, 255), callsOf(hero.characterImageId)[0].col, "its own colour");
  hero.imageAlpha = 0.5f;
  VantorGfx::SpriteBatch::drawCalls.clear();
  drawer.Draw(hero);
  const VantorGfx::Color half = callsOf(hero.characterImageId)[0].col;
  // Half opacity gives 0.5 in all four channels, so a fading face is drawn in white scaled by the
  // alpha and not in its own colour, which would give about 0.39, 0.20 and 0.10.
  for (float channel : {half.r, half.g, half.b, half.a}) EXPECT_NEAR(channel, 0.5f, 0.01f);

  Engine::Graphics::UnloadImage(hero.characterImageId);

  // A face smaller than the trimming: the part it has, where it lies in the trimming, at the
  // trimming's scale (0.6 across, 272 / 448 down); none of its edge pixels smeared.
  hero.imageAlpha = 1;
  // Offsets are cleared so that the expected positions below come from the trimming and the scale
  // alone.
  hero.characterImageTween.CurrentValue = {0, 0};
  hero.characterImageEffectTween.IsPlayTween = false;
  hero.characterImagePosition = {10, 20};
  hero.characterImageSize = {192, 272};
  hero.characterImageId = Engine::Graphics::LoadImage("./res/face/small.png", 0, 0);
  for (bool reverse : {false, true}) {
    hero.isCharacterImageReverse = reverse;
    VantorGfx::SpriteBatch::drawCalls.clear();
    drawer.Draw(hero);
    const auto small = callsOf(hero.characterImageId);
    ASSERT_EQ(small.size(), 1u);
    // The image's 96 columns take 57.6 pixels: at the left, or mirrored at the right (10 +
    // 224 x 0.6); its rows 64 to 96 the top 32 x 0.607 pixels.
    EXPECT_EQ(small[0].dest, (VantorGfx::SpriteBatch::Rect{reverse ? 144.0f : 10.0f, 20, 57, 19})) << reverse;
  }
  Engine::Graphics::UnloadImage(hero.characterImageId);
  hero.characterImageId = -1;
  VantorGfx::SpriteBatch::drawCalls.clear();
  drawer.Draw(hero);
  EXPECT_TRUE(VantorGfx::SpriteBatch::drawCalls.empty()) << "no face image: nothing";
}

// As with the panel's frame, the status must equal DOWN exactly; adding SLEEP returns white. This
// checks the colour the function returns, without drawing a face.
TEST_F(PanelTest, AKnockedOutFaceIsDarkSlateGreyOnlyWhileExactlyDown) {
  Battle::BattlePlayerData hero;
  const std::pair<std::int32_t, xna::Color> cases[] = {{Hero::DOWN, xna::Color(47, 79, 79, 255)},
                                                       {Hero::DOWN | Hero::SLEEP, xna::Color::White},
                                                       {Hero::NONE, xna::Color::White}};
  for (const auto& [status, colour] : cases) {
    hero.Status = status;
    EXPECT_EQ(CharacterFaceImageDrawer::GetImageColor(hero), colour) << status;
  }
}

}  // namespace
}  // namespace battle_test

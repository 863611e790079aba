// The damage popups as the 2D view draws them: the digits' hop and places, text popups, the
// colours, and number characters that have no digit image.
#include <gtest/gtest.h>

#include "battle/battle_enemy_data.h"
#include "battleview/battle_viewer.h"
#include "view_fixture.h"

namespace battle_test {
namespace {

using Battle::BattleDamageTextInfo;
using TextType = BattleDamageTextInfo::TextType;

class PopupTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    settings->damageNumColors = {xna::Color(250, 250, 250, 255), xna::Color(200, 100, 250, 255),
                                 xna::Color(255, 60, 30, 255), xna::Color(120, 255, 140, 255),
                                 xna::Color(100, 160, 255, 255)};
    viewer = std::make_unique<BattleView::BattleViewer>(nullptr);
    viewer->BattleStart({}, {});
    viewer->LoadResourceData(catalog.get(), settings);
    target.DamageTextPosition = {480, 300};
  }
  void TearDown() override {
    viewer->ReleaseResourceData();
    viewer.reset();
    ViewTest::TearDown();
  }
  // One drawn frame; the digit chips it drew.
  std::vector<DrawCall> frame() {
    VantorGfx::SpriteBatch::drawCalls.clear();
    viewer->DrawWindows({});
    return callsOf(viewer->damageNumberImageId);
  }

  std::unique_ptr<BattleView::BattleViewer> viewer;
  Battle::BattleEnemyData target, other;
};

TEST_F(PopupTest, TheHopRisesTwentyFivePixelsFallsAndBouncesAThird) {
  const struct {
    float timer, phase, height;
  } cases[] = {{-5, 0, 0},           {0, 0, 0},     {4.5f, 0.6f, 0.75f}, {9, 1.2f, 1},
               {13.5f, 1.8f, 0.75f}, {18, 2.4f, 0}, {21, 2.8f, 0.2475f}, {24, 3.2f, 0.33f},
               {27, 3.6f, 0.2475f},  {30, 4, 0},    {45, 4, 0}};
  for (const auto& c : cases) {
    const float t = BattleView::BattleViewer::DamageTextPhase(c.timer);
    EXPECT_NEAR(t, c.phase, 1e-5f) << c.timer;
    EXPECT_NEAR(BattleView::BattleViewer::DamageTextHeight(t), c.height, 1e-4f) << c.timer;
  }
}

TEST_F(PopupTest, OneTwoThreeHopsDigitByDigitCentredOnTheDamagePoint) {
  // Set up "at frame 10" and drawn from then on: digits from frames 15, 18 and 21.
  viewer->AddDamageTextInfo(BattleDamageTextInfo(TextType::CriticalDamage, &target, "123"));
  viewer->AddDamageTextInfo(BattleDamageTextInfo(TextType::HitPointHeal, &other, "4"));
  // The first pen: 480 - 12 - (0.8 x 24 x 2) / 2 = 448.8; then 19.2 pixels a digit.
  const float pens[] = {448.8f, 468.0f, 487.2f};
  for (int f = 10; f <= 60; ++f) {
    const auto chips = frame();
    std::vector<DrawCall> ours;
    for (const DrawCall& c : chips)
      if (c.dest.x > 400) ours.push_back(c);
    const size_t want = f < 15 ? 0 : f < 18 ? 1 : f < 21 ? 2 : 3;
    ASSERT_EQ(ours.size(), want) << "frame " << f;
    for (size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(ours[i].dest.x, static_cast<int>(pens[i])) << "frame " << f;
      EXPECT_EQ(ours[i].dest.width, kDigitW);
      EXPECT_EQ(ours[i].dest.height, kDigitH);
      // Row d of the ten, counted from the bottom of the texture.
      EXPECT_NEAR(ours[i].src.y, 0.9f - 0.1f * static_cast<float>(i + 1), 1e-4f);
      expectColor(settings->damageNumColors[2], ours[i].col, "critical");
    }
    // The first digit at the top of its hop: timer 9 in frame 23.
    if (f == 23) {
      EXPECT_EQ(ours[0].dest.y, 300 - 25);
    }
    if (f == 59) {
      ASSERT_EQ(viewer->damageTextList.size(), 1u);
      const auto& timers = *viewer->damageTextList[0].textInfo;
      EXPECT_EQ(timers[0].timer, 45);
      EXPECT_EQ(timers[1].timer, 42);
      EXPECT_EQ(timers[2].timer, 39);
      EXPECT_EQ(ours[0].dest.y, 300) << "settled";
    }
  }
  EXPECT_FALSE(viewer->IsPlayDamageTextAnimation()) << "gone after frame 60";
}

TEST_F(PopupTest, TheHealIsInItsColourAndCentredWhateverItsLength) {
  for (const std::string& text : {std::string("7"), std::string("88"), std::string("99999")}) {
    viewer->AddDamageTextInfo(BattleDamageTextInfo(TextType::HitPointHeal, &target, text));
    std::vector<DrawCall> chips;
    for (int f = 0; f < 30; ++f) chips = frame();
    ASSERT_EQ(chips.size(), text.size());
    // The digits' whole span (each 24 wide, 19.2 apart) is centred on x 480.
    const float left = 480 - 12 - 0.8f * 24 * static_cast<float>(text.size() - 1) / 2;
    EXPECT_EQ(chips.front().dest.x, static_cast<int>(left)) << text;
    expectColor(settings->damageNumColors[3], chips.front().col, "heal");
    viewer->damageTextList.clear();
  }
}

TEST_F(PopupTest, ANumberCharacterWithoutADigitImageIsSkippedWithoutMovingThePen) {
  // "1", ARABIC-INDIC DIGIT THREE, "2": number-only, but only two have a row.
  BattleDamageTextInfo info(TextType::HitPointDamage, &target,
                            "1\xD9\xA3"
                            "2");
  ASSERT_TRUE(info.IsNumberOnlyText);
  viewer->AddDamageTextInfo(info);
  std::vector<DrawCall> chips;
  for (int f = 0; f < 30; ++f) chips = frame();
  ASSERT_EQ(chips.size(), 2u);
  EXPECT_EQ(chips[0].dest.x, 448);  // centred for three characters
  EXPECT_EQ(chips[1].dest.x, 468) << "the skipped character took no place";
  EXPECT_NEAR(chips[0].src.y, 0.8f, 1e-4f);
  EXPECT_NEAR(chips[1].src.y, 0.7f, 1e-4f);
}

TEST_F(PopupTest, AMissIsWhiteTextRestingOnItsLineUntilItsTimersPassZero) {
  viewer->AddDamageTextInfo(BattleDamageTextInfo(TextType::Miss, &target, settings));
  for (int f = 1; f <= 14; ++f) {
    frame();
    const auto t = texts();
    ASSERT_EQ(t.size(), 4u) << "drawn from the first frame";
    const char* letters[] = {"M", "i", "s", "s"};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(t[i].text, letters[i]);
      expectColor(xna::Color::White, t[i].style.textColor, "miss");
      // Timer -5 + f: resting on the line through frame 5, then all hop together.
      if (f <= 5) {
        EXPECT_EQ(t[i].dest.y, 300) << f;
      }
      if (f == 14) {
        EXPECT_EQ(t[i].dest.y, 275);
      }
    }
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(t[i].dest.y, t[0].dest.y);
    if (f > 5) {
      EXPECT_LT(t[0].dest.y, 300) << f;
    }
  }
}

}  // namespace
}  // namespace battle_test

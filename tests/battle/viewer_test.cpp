// The viewer contract: what the battle's waits poll (effects, fades, popups) and the window
// state.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "battle/battle_viewer.h"
#include "battle_fixture.h"

namespace battle_test {
namespace {

using Battle::BattleDamageTextInfo;
using Battle::BattleViewer;
using Battle::WindowType;
using TextType = BattleDamageTextInfo::TextType;

// Runs a BattleViewer by hand, with no battle around it, and checks what its polls and window
// fields report. Work goes in through the Set and Add calls, then Update moves the fades on and
// DrawWindows runs the popup timers, one call standing for one frame. Popups with text also need
// SetupDamageTextAnimation before their timers run. Each test makes its own viewer; the redirected
// standard output must be handed back.
class ViewerTest : public BattleTest {
 protected:
  // Output of the fades' trace lines, taken for the test.
  struct CaptureOut {
    // Must stay declared before old, whose initializer already redirects std::cout into this
    // stream. The destructor restores the old buffer before text dies, so std::cout is not left
    // pointing at a destroyed one.
    std::stringstream text;
    std::streambuf* old = std::cout.rdbuf(text.rdbuf());
    ~CaptureOut() { std::cout.rdbuf(old); }
  };
};

// A wait that polls a fresh viewer must pass at once. GetVrCameraData gives null although
// m_VrCameraData is set, so the getter is not a plain read of the field.
TEST_F(ViewerTest, NothingToWaitForAtFirst) {
  BattleViewer v(nullptr);
  EXPECT_TRUE(v.IsFadeEnd());
  EXPECT_TRUE(v.IsEffectEndPlay()) << "players that never loaded an effect have ended";
  EXPECT_FALSE(v.IsPlayDamageTextAnimation());
  EXPECT_FALSE(v.SetBackGround(Guid::NewGuid()).step()) << "no further work at its first advance";
  EXPECT_EQ(v.GetVrCameraData(), nullptr);
  EXPECT_NE(v.m_VrCameraData, nullptr);
}

// Both monsters are still listed as targets, in call order, but with no effect to play the poll
// must not hold the battle.
TEST_F(ViewerTest, AnEffectOfNoRecordCountsAsEnded) {
  BattleViewer v(nullptr);
  v.LoadResourceData(catalog.get(), settings);
  Battle::BattleEnemyData a, b;
  const Guid none = Guid::NewGuid();
  v.SetBattleMonsterEffect(none, &a);
  v.SetBattleMonsterEffect(none, &b);
  EXPECT_EQ(v.effectDrawTargetMonsterList, (std::vector<Battle::BattleCharacterBase*>{&a, &b}));
  EXPECT_TRUE(v.IsEffectEndPlay());
}

// Each Update moves the alpha by 0.025. Forty steps from 1 would reach 0 exactly, but rounding
// leaves a remainder, so a 41st is needed and overshoots. The fade-in goes from 0.98 to 1.005 in
// one step and ends there.
TEST_F(ViewerTest, AFadeOutEndsAfterTheFortyFirstFrameJustBelowZero) {
  CaptureOut out;
  BattleViewer v(nullptr);
  Battle::BattleEnemyData m;
  m.UniqueID = 3;
  v.AddFadeOutCharacter(&m);
  EXPECT_FALSE(v.IsFadeEnd());
  for (int frame = 1; frame <= 40; ++frame) v.Update({}, {});
  EXPECT_FALSE(v.IsFadeEnd()) << "in single precision the alpha is still above 0 after 40 frames";
  EXPECT_GT(m.imageAlpha, 0.0f);
  v.Update({}, {});
  EXPECT_TRUE(v.IsFadeEnd());
  EXPECT_LT(m.imageAlpha, 0.0f);
  std::string first;
  std::getline(out.text, first);
  EXPECT_EQ(first, "imageAlpha- : 0.975 id:3");

  v.AddFadeInCharacter(&m);
  m.imageAlpha = 0.98f;
  v.Update({}, {});
  EXPECT_TRUE(v.IsFadeEnd());
  EXPECT_NE(out.text.str().find("imageAlpha+ : 1.005 id:3"), std::string::npos) << "not clamped";
}

// Each digit starts 3 frames after the one before it, and a popup goes once its last timer reaches
// 40: -11 + 51 for "123", -5 + 45 for the miss. Popups of different targets run side by side,
// those of one target in turn. The reference first is read only before the frames that remove list
// entries.
TEST_F(ViewerTest, PopupOfOneTwoThreeGoesAfterFiftyOneFramesWhileTheSecondWaits) {
  BattleViewer v(nullptr);
  Battle::BattleEnemyData target, other;
  v.SetDamageTextInfo({BattleDamageTextInfo(TextType::HitPointDamage, &target, "123"),
                       BattleDamageTextInfo(TextType::MagicPointDamage, &target, "4"),
                       BattleDamageTextInfo(TextType::Miss, &other, "Miss")});
  v.SetupDamageTextAnimation();
  const auto& first = *v.damageTextList[0].textInfo;
  EXPECT_EQ(first[0].timer, -5);
  EXPECT_EQ(first[1].timer, -8);
  EXPECT_EQ(first[2].timer, -11);
  for (const auto& c : *v.damageTextList[2].textInfo) EXPECT_EQ(c.timer, -5) << "a miss hops all at once";
  for (int frame = 1; frame <= 50; ++frame) v.DrawWindows({});
  ASSERT_EQ(v.damageTextList.size(), 2u) << "the miss went after 45 frames; \"123\" is at 39 for its last digit";
  EXPECT_EQ(v.damageTextList[0].text, "123");
  EXPECT_EQ((*v.damageTextList[1].textInfo)[0].timer, -5) << "the same target's second popup waits";
  v.DrawWindows({});
  ASSERT_EQ(v.damageTextList.size(), 1u);
  EXPECT_EQ(v.damageTextList[0].text, "4");
  EXPECT_TRUE(v.IsPlayDamageTextAnimation());
}

// The second popup is not set up either, yet goes in the first DrawWindows, because it has no
// characters to wait for.
TEST_F(ViewerTest, PopupsNotSetUpWaitAndAnEmptyTextEndsAtOnce) {
  BattleViewer v(nullptr);
  Battle::BattleEnemyData t;
  v.SetDamageTextInfo({BattleDamageTextInfo(TextType::HitPointDamage, &t, "5")});
  for (int frame = 0; frame < 100; ++frame) v.DrawWindows({});
  EXPECT_EQ(v.damageTextList.size(), 1u) << "without set-up its timers do not run";
  v.damageTextList.clear();
  v.AddDamageTextInfo(BattleDamageTextInfo(TextType::MagicPointHeal, &t, settings));  // no text
  v.DrawWindows({});
  EXPECT_FALSE(v.IsPlayDamageTextAnimation()) << "a missing text reads as \"\" and does not hold the battle";
}

// Opening a different window starts the scale at (1, 0.2), while reopening the current one keeps
// the scale reached. A blank message changes neither the window nor the text already shown.
TEST_F(ViewerTest, WindowState) {
  BattleViewer v(nullptr);
  v.OpenWindow(WindowType::PlayerCommandWindow);
  EXPECT_EQ(v.displayWindow, WindowType::PlayerCommandWindow);
  EXPECT_EQ(v.tweenBattleCommandWindowScale.CurrentValue, xna::Vector2(1, 0.2f));
  v.tweenBattleCommandWindowScale.Update();
  const xna::Vector2 grown = v.tweenBattleCommandWindowScale.CurrentValue;
  v.OpenWindow(WindowType::PlayerCommandWindow);
  EXPECT_EQ(v.tweenBattleCommandWindowScale.CurrentValue, grown) << "opening it again replays nothing";
  v.SetDisplayMessage("Slime attacks", WindowType::MessageWindow);
  EXPECT_EQ(v.displayWindow, WindowType::MessageWindow);
  v.SetDisplayMessage("  \t", WindowType::CommandTargetMonsterListWindow);
  v.SetDisplayMessage("", WindowType::CommandTargetMonsterListWindow);
  EXPECT_EQ(v.displayWindow, WindowType::MessageWindow);
  EXPECT_EQ(v.displayMessageText, "Slime attacks");
  v.CloseWindow();
  EXPECT_EQ(v.displayWindow, WindowType::None);
}

}  // namespace
}  // namespace battle_test

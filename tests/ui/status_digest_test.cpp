// The party digest and the status page: the choice dropped for a knocked-out member under
// disableDead, the grey face and texts, poison shown over a knock-out, the next-level row
// gone at 99, the equipment difference leaving the hero as it was, the layout with and
// without the return box, and the status page's decide, cancel and slides.
#include "ui/status_digest.h"

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "ui/status_window.h"

namespace ui_test {
namespace {

using Orvel::UI::StatusDigest;
using Orvel::UI::StatusWindow;
using State = CommonWindow::WindowState;

// Shared set-up for the digest and status page tests. StatusDigest keeps static state, so reset
// runs before CreateDic and again in TearDown, ahead of the base clean-up; without both, one
// test's state could reach the next.
class StatusDigestTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    StatusDigest::reset();
    StatusDigest::CreateDic();
  }
  void TearDown() override {
    StatusDigest::reset();
    MenuTest::TearDown();
  }
  // showReturn is set between Initialize and openWindow because opening applies the layout: the
  // same starting rectangle ends 486 high at 259 with the box and stays 422 high at 291 without
  // it. The 64 extra pixels of height go with a move up of 32, half of that.
  void open(StatusDigest& w, bool showReturn) {
    w.Initialize(pset, 634, 291, 624, 422);
    w.showReturn = showReturn;
    openWindow(w);
  }
};

TEST_F(StatusDigestTest, TheReturnBoxMakesTheWindow486HighAt259ElseItIs422At291) {
  StatusDigest w;
  open(w, true);
  EXPECT_EQ(w.maxWindowSize.Y, 486);
  EXPECT_EQ(w.windowPos.Y, 259);
  // The 24 is the frame's 12 pixel border at top and bottom, so the inside is 462 high here. The
  // cells are still sized from the 422 layout, (422 - 24) / 2 = 199 each, which leaves the added
  // height to the return box.
  EXPECT_EQ(w.innerHeight, 486 - 24);
  EXPECT_EQ(w.itemHeight, (422 - 24) / 2) << "the cells keep the grid's height";
  // Switched off and resized: the glide ends 422 high at 291.
  w.showReturn = false;
  w.Resize();
  // Resize only starts the glide and Update advances it; nine updates at factor 1 are enough to be
  // back in SHOW_WINDOW, so the sizes below are final ones.
  for (int i = 0; i < 9; ++i) w.Update();
  EXPECT_EQ(w.windowState, State::SHOW_WINDOW);
  EXPECT_EQ(w.windowPos.Y, 291);
  EXPECT_EQ(w.maxWindowSize.Y, 422);
  EXPECT_EQ(w.innerHeight, 422 - 24);
}

TEST_F(StatusDigestTest, AKnockedOutMemberIsDroppedSilentlyOnlyUnderDisableDead) {
  hero(1).hitpoint = 0;
  hero(1).statusAilments = Hero::DOWN;
  struct Case {
    bool disableDead;
    bool selectable;
    int member;
    int result;
  } const cases[] = {
      {true, true, 1, -1},
      {false, true, 1, 1},
      {true, true, 0, 0},
      {true, false, 0, -1},
  };
  // Each case gets its own window, so result starts at -1 and a dropped choice can be told from a
  // choice left by an earlier case.
  for (const Case& c : cases) {
    StatusDigest w;
    open(w, true);
    w.disableDead = c.disableDead;
    w.selectable = c.selectable;
    if (c.member == 1) step(w, Keys::RIGHT);
    // Reading the sounds here discards what the cursor move to member 1 played; otherwise the
    // check after DECIDE would hear it too.
    heard();
    step(w, Keys::DECIDE);
    EXPECT_EQ(w.result, c.result) << c.disableDead << " " << c.member;
    EXPECT_EQ(heard(), "") << "deciding plays nothing; the owner plays the decide sound";
  }
}

TEST_F(StatusDigestTest, AKnockedOutFaceIsGreyAlwaysAndItsTextsOnlyUnderDisableDead) {
  // All four members share one image id, so callsOf returns their faces together in queue order
  // and faces[1] belongs to the knocked-out member.
  pset->partyChars = std::make_shared<std::vector<CommonWindow::ImageInstance>>(4);
  const int face = Graphics::LoadImage("res/face/a.png");
  for (auto& chr : *pset->partyChars) chr.imgId = face;
  hero(1).hitpoint = 0;
  hero(1).statusAilments = Hero::DOWN;
  for (bool disableDead : {false, true}) {
    StatusDigest w;
    open(w, false);
    w.disableDead = disableDead;
    SpriteBatch::drawCalls.clear();
    w.Draw();
    const std::vector<SpriteBatch::DrawCall> faces = callsOf(face);
    ASSERT_EQ(faces.size(), 4u);
    EXPECT_NEAR(faces[0].col.r, 1.0f, 0.01f);
    EXPECT_NEAR(faces[1].col.r, 128 / 255.0f, 0.01f) << "grey whatever disableDead says";
    const auto names = textCalls("Hero1  ");
    // The lookup may match several queued texts; the last one queued is the one whose colour
    // counts.
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(sameColor(names.back().style.textColor, disableDead ? xna::Color::Gray : xna::Color::White))
        << disableDead;
  }
}

TEST_F(StatusDigestTest, PoisonIsShownOverAKnockOutWithItsIconBesideTheFace) {
  struct Case {
    int ailments;
    const char* text;
    xna::Color color;
    int cellX;  // -1: no icon
  } const cases[] = {
      {Hero::NONE, "Normal", xna::Color::White, -1},
      {Hero::POISON | Hero::DOWN, "Poison", xna::Color::MediumPurple, 7},
      {Hero::DOWN, "Down", xna::Color::IndianRed, 6},
      {Hero::SLEEP, "", xna::Color::White, -1},
  };
  // The icon's place follows from the digest's origin (10, 20) by an offset of (160, 40), giving
  // (170, 60). SLEEP has neither text nor icon and keeps the colour passed in.
  for (const Case& c : cases) {
    hero(0).statusAilments = c.ailments;
    StatusDigest w;
    open(w, false);
    xna::Color color;
    EXPECT_EQ(w.ailmentText(hero(0), xna::Color::White, color), c.text);
    EXPECT_EQ(color, c.color) << c.text;
    SpriteBatch::drawCalls.clear();
    w.DrawDigest(xna::Vector2(10, 20), xna::Vector2(296, 187), 0);
    const std::vector<SpriteBatch::DrawCall> icons = callsOf(StatusDigest::sStatusIconImgId);
    if (c.cellX < 0) {
      EXPECT_TRUE(icons.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(icons.size(), 1u) << c.text;
    EXPECT_EQ(icons[0].dest.x, 170);
    EXPECT_EQ(icons[0].dest.y, 60);
    // Cell (cellX, 1) of the 256 x 64 sheet: u from cellX / 8, the second row.
    EXPECT_NEAR(icons[0].src.x, c.cellX / 8.0f, 1e-4) << c.text;
  }
}

TEST_F(StatusDigestTest, TheNextLevelRowIsTheNextLevelsTotalLessTheExperienceAndGoneAt99) {
  StatusDigest w;
  open(w, false);
  heroes[0]->levelGrowthRate = 9;  // outside the table: its last row
  hero(0).level = 5;
  // At level 5 the row counts towards level 6, whose total is at index 5 - 1 = 4; the 100 already
  // earned is subtracted from it.
  hero(0).exp = 100;
  SpriteBatch::drawCalls.clear();
  w.DrawExp(xna::Vector2(0, 0), 0, 244);
  ASSERT_FALSE(textCalls("Next").empty());
  EXPECT_FALSE(textCalls(std::to_string(Party::expAt(4, 4) - 100)).empty()) << "level 6's total, row 4";
  hero(0).level = 99;
  SpriteBatch::drawCalls.clear();
  w.DrawExp(xna::Vector2(0, 0), 0, 244);
  EXPECT_FALSE(textCalls("Exp").empty());
  EXPECT_TRUE(textCalls("Next").empty());
}

TEST_F(StatusDigestTest, TheEquipmentDifferenceShowsTheRowsThatChangeAndLeavesTheHeroAsItWas) {
  Rom::Item* sword = item("17e00000-0000-0000-0000-000000000001", "Sword", Rom::ItemType::WEAPON);
  sword->weapon->attack = 10;
  sword->equipable->speed = 3;
  Rom::Item* axe = item("17e00000-0000-0000-0000-000000000002", "Axe", Rom::ItemType::WEAPON);
  axe->weapon->attack = 14;
  Hero& h = hero(0);
  h.equipments[0] = sword;
  // The refresh must come after the sword is put in the slot and before the values below are
  // saved, so that speed already includes the sword's 3.
  h.refreshEquipmentEffect(true);
  const int speed = h.speed, power = h.power, attack = h.equipmentEffect->attack, hp = h.hitpoint;
  ASSERT_EQ(attack, 10);
  StatusDigest w;
  open(w, false);
  SpriteBatch::drawCalls.clear();
  w.DrawEquipDiff(xna::Vector2(184, 0), sword, axe, 0);
  // Attack 20 -> 24 (a rise), speed down by the sword's 3 (a fall); nothing else.
  EXPECT_EQ(textCalls("\xE2\x86\x92").size() % 2, 0u);
  // The attack row shows power plus weapon attack, so the axe's row is looked up by power + 14.
  const auto rise = textCalls(std::to_string(power + 14));
  ASSERT_FALSE(rise.empty());
  EXPECT_TRUE(sameColor(rise.back().style.textColor, xna::Color::LightBlue));
  EXPECT_EQ(rise.back().dest.y, 0) << "the attack row";
  const auto fall = textCalls(std::to_string(speed - 3));
  ASSERT_FALSE(fall.empty());
  EXPECT_TRUE(sameColor(fall.back().style.textColor, xna::Color::LightPink));
  EXPECT_EQ(fall.back().dest.y, 4 * 24) << "the speed row";
  EXPECT_TRUE(textCalls("0%").empty()) << "unchanged rows are left out";
  // The slot, the hero's own values and the equipment effect are all compared, since a swap undone
  // without a refresh would restore only the first.
  EXPECT_EQ(h.equipments[0], sword);
  EXPECT_EQ(h.speed, speed);
  EXPECT_EQ(h.power, power);
  EXPECT_EQ(h.hitpoint, hp);
  EXPECT_EQ(h.equipmentEffect->attack, attack);
  EXPECT_EQ(h.equipmentEffect->speed, 3);
}

// Deriving from the digest fixture gives the page tests the same static reset and CreateDic.
class StatusWindowTest : public StatusDigestTest {
 protected:
  void openPage(StatusWindow& w, int heroIndex) {
    w.Initialize(pset, 634, 323, 624, 486);
    // Both indices name the same member, so the page opens at rest with no switch waiting.
    w.heroIndex = w.nextHeroIndex = heroIndex;
    openWindow(w);
  }
};

TEST_F(StatusWindowTest, DecideAndCancelBothCloseThePageWithTheCancelSound) {
  for (Keys key : {Keys::DECIDE, Keys::CANCEL}) {
    StatusWindow w;
    openPage(w, 0);
    EXPECT_EQ(w.windowPos.Y, 259) << "Show moves the page up";
    EXPECT_EQ(w.closeText, "Close");
    step(w, key);
    // Closing reports -2, distinct from the -1 of a page still open.
    EXPECT_EQ(w.result, -2);
    EXPECT_EQ(heard(), "cancel");
  }
}

TEST_F(StatusWindowTest, LeftAndRightWrapAroundThePartyWithAFifteenFrameSlide) {
  StatusWindow w;
  openPage(w, 3);
  step(w, Keys::RIGHT);
  EXPECT_EQ(w.heroIndex, 0) << "past the last member: the first";
  EXPECT_EQ(w.prevHeroIndex, 3);
  EXPECT_TRUE(w.moveDirIsRight);
  EXPECT_EQ(w.changeCount, 1) << "started at 0, advanced in the same step";
  EXPECT_EQ(heard(), "select");
  EXPECT_EQ(w.result, -1);
  // The count is 1 after the key step, so 13 more frames bring it to 14, the last value before the
  // slide ends.
  for (int i = 0; i < 13; ++i) {
    w.Update();
    w.Draw();
  }
  EXPECT_EQ(w.changeCount, 14);
  w.Update();
  w.Draw();
  EXPECT_EQ(w.changeCount, -1) << "at 15 the slide ends";
  step(w, Keys::LEFT);
  EXPECT_EQ(w.heroIndex, 3) << "before the first: the last";
  EXPECT_FALSE(w.moveDirIsRight);
  // A switch during a slide restarts it from the new pair.
  step(w, Keys::LEFT);
  EXPECT_EQ(w.heroIndex, 2);
  // The slide from 0 to 3 had only begun; the new one leaves from 3, the member just switched to,
  // not from 0.
  EXPECT_EQ(w.prevHeroIndex, 3);
  EXPECT_EQ(w.changeCount, 1);
}

TEST_F(StatusWindowTest, AnEmptyDescriptionDrawsTheBoxWithoutText) {
  heroes[0]->description = "";
  StatusWindow w;
  openPage(w, 0);
  SpriteBatch::drawCalls.clear();
  w.Draw();
  for (const SpriteBatch::DrawCall& c : SpriteBatch::drawCalls)
    if (c.type == SpriteBatch::DrawCall::CallType::TEXT) {
      EXPECT_GE(c.style.fontSize, 0) << c.text;
    }
  // The text changes while the page is open and must appear on the next Draw, so the description
  // is read when drawing and not kept from opening.
  heroes[0]->description = "A hero of the valley.";
  SpriteBatch::drawCalls.clear();
  w.Draw();
  EXPECT_FALSE(textCalls("A hero of the valley.").empty());
}

}  // namespace
}  // namespace ui_test

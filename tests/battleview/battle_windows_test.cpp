// The 2D view's battle windows: the command list's grow and geometry, the pointer beside
// it, the list windows' cell geometry, and Draw_Tiny leaving the command list to the 3D form.
#include <gtest/gtest.h>

#include "battle/battle_fixture.h"
#include "battleview/battle_viewer.h"
#include "battleview/choice_window_drawing.h"
#include "binding/sprite_batch.h"
#include "data/window.h"
#include "services/window_drawer.h"

namespace battle_test {
namespace {

using Battle::WindowType;
using BattleView::BattleViewer;
using VantorGfx::SpriteBatch;

// The tests either hand plain numbers to the viewer's static rectangle functions or open a window
// on a real viewer and step it with Update. The viewer gets a null game, and Update gets empty
// lists, so no battle has to be started.
class BattleWindowsTest : public BattleTest {};

// The expected heights fit 50 per entry plus 10, and two entries get the same 260 as five.
TEST_F(BattleWindowsTest, TheCommandListGrowsFromAFifthAboutItsMiddleAndIsFullAfterSevenFrames) {
  BattleViewer v(nullptr);
  const xna::Vector2 base(100, 40);
  struct Case {
    int entries;
    float h;
  } const cases[] = {{5, 260}, {6, 310}, {2, 260}};
  for (const Case& c : cases) {
    // One viewer serves every case, and opening a list that is already open keeps its scale.
    // Without this close, the second case would begin at full height.
    v.CloseWindow();
    v.OpenWindow(WindowType::PlayerCommandWindow);
    xna::Vector2 at, size;
    // At scale 0.2, five entries give 260 * 0.2 = 52 high with the top at 40 + 130 - 26 = 144. The
    // width is not scaled.
    BattleViewer::CommandWindowRect(base, v.tweenBattleCommandWindowScale.CurrentValue, c.entries, at, size);
    EXPECT_FLOAT_EQ(size.Y, c.h * 0.2f) << c.entries << " entries: 52 or 62 high at first";
    EXPECT_FLOAT_EQ(size.X, 230);
    EXPECT_FLOAT_EQ(at.Y + size.Y / 2, base.Y + c.h / 2) << "the middle stays";
    for (int frame = 1; frame <= 6; ++frame) v.Update({}, {});
    BattleViewer::CommandWindowRect(base, v.tweenBattleCommandWindowScale.CurrentValue, c.entries, at, size);
    EXPECT_LT(size.Y, c.h) << "not full after 6 frames";
    EXPECT_FLOAT_EQ(at.Y + size.Y / 2, base.Y + c.h / 2);
    v.Update({}, {});
    BattleViewer::CommandWindowRect(base, v.tweenBattleCommandWindowScale.CurrentValue, c.entries, at, size);
    EXPECT_FLOAT_EQ(size.Y, c.h) << "full after 7";
    EXPECT_EQ(at, base);
  }
}

TEST_F(BattleWindowsTest, ReopeningTheCommandListRestartsNeitherItsGrowNorItsBlink) {
  BattleViewer v(nullptr);
  v.OpenWindow(WindowType::PlayerCommandWindow);
  // Three updates bring both animations off their starting values, so a restart by the second
  // OpenWindow would show in the comparisons.
  for (int frame = 0; frame < 3; ++frame) v.Update({}, {});
  const xna::Vector2 scale = v.tweenBattleCommandWindowScale.CurrentValue;
  const float blink = v.choiceWindowCursolColor.now;
  EXPECT_GT(blink, 0);
  v.OpenWindow(WindowType::PlayerCommandWindow);
  EXPECT_EQ(v.tweenBattleCommandWindowScale.CurrentValue, scale);
  EXPECT_EQ(v.choiceWindowCursolColor.now, blink);
  EXPECT_EQ(v.choiceWindowCursolColor.toColor, xna::Color(255, 255, 255, 128));
  EXPECT_EQ(v.choiceWindowCursolColor.time, 30);
}

TEST_F(BattleWindowsTest, ThePointerSitsLeftMirroredOrRightUnmirroredCentredOnTheList) {
  // The fractions tell the rounding apart: truncating each part gives 40 + 26 - 20 = 46, while
  // truncating the sum 67.15 first would give 47.
  const xna::Vector2 at(100.5f, 40.7f), size(230, 52.9f);
  // Top: trunc(40.7) + trunc(26.45) - 40 div 2.
  EXPECT_EQ(BattleViewer::PointerPosition(at, size, 24, 41, false), xna::Point(76, 40 + 26 - 20));
  // On the right the pointer's width plays no part: 100 + 230 = 330.
  EXPECT_EQ(BattleViewer::PointerPosition(at, size, 24, 41, true), xna::Point(330, 46));
}

TEST_F(BattleWindowsTest, MessageAndListWindowsTakeTheirPlaces) {
  EXPECT_EQ(BattleViewer::MessageWindowRect(), xna::Rectangle(192, 8, 576, 54));
  EXPECT_EQ(BattleViewer::ListWindowRect(), xna::Rectangle(175, 10, 625, 500));
}

// Divisions are in integers. The text area takes 75 of the 500, the frame 24 and the footer 48,
// leaving 353. Six rows plus one margin row make that 353 / 7 = 50 a cell, and two columns make
// 605 / 2 = 302.
TEST_F(BattleWindowsTest, ListCellsShareTheInnerAreaLessTheFooter) {
  Common::Rom::Window frame;
  frame.left = frame.right = 10;
  frame.top = frame.bottom = 12;
  Engine::WindowDrawer drawer(&frame, -1);
  Battle::ChoiceWindowDrawer w(6, 2);
  w.BaseWindowDrawer = &drawer;
  w.marginRow = 1;
  w.RowSpaceMarginPixel = 1;
  w.ColumnSpaceMarginPixel = 4;
  w.TextAreaSize = xna::Vector2(625, 75);
  w.CancelButtonText = "Back";
  w.CancelButtonHeight = 48;
  const BattleView::ChoiceWindowLayout l = BattleView::layoutChoiceWindow(w, xna::Vector2(625, 500));
  EXPECT_EQ(l.listHeight, 425);
  EXPECT_EQ(l.footerHeight, 48) << "no page markers loaded: the cancel button alone";
  EXPECT_EQ(l.innerWidth, 605);
  EXPECT_EQ(l.innerHeight, 425 - 24 - 48);
  EXPECT_EQ(l.cellWidth, 302);
  EXPECT_EQ(l.cellHeight, 353 / 7);
  EXPECT_EQ(l.entryWidth, 302 - 8);
  EXPECT_EQ(l.entryHeight, 50 - 2);
  // The row comes first, then the column. The position adds one spacing margin and the frame's
  // left or top border to the cell's corner.
  EXPECT_EQ(l.slotPosition(1, 1), xna::Vector2(302 + 4 + 10, 50 + 1 + 12));
  // The button is one cell wide, centred on the window's full width, and rests on the frame's
  // bottom border.
  EXPECT_EQ(l.cancelButton(48), xna::Rectangle(312 - 151, 425 - 12 - 48, 302, 48));

  Battle::ChoiceWindowDrawer one(5, 1);  // one column, no frame: no margins, whole cells
  one.RowSpaceMarginPixel = 1;
  const BattleView::ChoiceWindowLayout c = BattleView::layoutChoiceWindow(one, xna::Vector2(230, 260));
  EXPECT_EQ(c.cellWidth, 230);
  EXPECT_EQ(c.entryWidth, 230);
  EXPECT_EQ(c.cellHeight, 52);
  EXPECT_EQ(c.entryHeight, 50);
  // Row 2 starts at 2 * 52, plus the row margin of 1.
  EXPECT_EQ(c.slotPosition(2, 0), xna::Vector2(0, 105));
}

TEST_F(BattleWindowsTest, DrawTinyLeavesTheCommandListToThe3DForm) {
  BattleViewer v(nullptr);
  v.LoadResourceData(catalog.get(), settings);
  v.battleCommandChoiceWindowDrawer.AddChoiceData("Attack", true);
  v.OpenWindow(WindowType::PlayerCommandWindow);
  // The call record is static and keeps growing, so it is emptied before a draw whose output is
  // checked.
  SpriteBatch::drawCalls.clear();
  v.Draw_Tiny({});
  EXPECT_TRUE(SpriteBatch::drawCalls.empty());
  v.DrawWindows({});
  EXPECT_FALSE(SpriteBatch::drawCalls.empty()) << "the 2D form draws it";
  v.SetDisplayMessage("Slime attacks", WindowType::MessageWindow);
  // DrawWindows has just left calls in the record; uncleared, they would satisfy the last check
  // even if Draw_Tiny drew nothing.
  SpriteBatch::drawCalls.clear();
  v.Draw_Tiny({});
  EXPECT_FALSE(SpriteBatch::drawCalls.empty()) << "the message box is drawn by both";
  v.ReleaseResourceData();
}

}  // namespace
}  // namespace battle_test

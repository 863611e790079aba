#pragma once
// The drawing of the battle list window (Battle::ChoiceWindowDrawer): its cell geometry and
// its Draw, which in the 3D form also takes the pointer's taps (page arrows, entries, the
// cancel button), since the taps land on what it has just placed.
#include "battle/choice_window_drawer.h"
#include "xna/rectangle.h"
#include "xna/vector2.h"

namespace Orvel::BattleView {

// The window's geometry for one size, relative to its top-left corner; every division of
// whole pixels truncates, and a missing frame counts as zero edges.
struct ChoiceWindowLayout {
  int width = 0, height = 0;  // W, H
  int listHeight = 0;         // H': the height above the description area
  int left = 0, right = 0, top = 0, bottom = 0;
  int footerHeight = 0;  // page markers and cancel button
  int innerWidth = 0, innerHeight = 0;
  int cellWidth = 0, cellHeight = 0;
  int entryWidth = 0, entryHeight = 0;
  int columnMargin = 0, rowMargin = 0;

  // The top-left corner of page slot (row, column).
  xna::Vector2 slotPosition(int row, int column) const;
  // The cancel button's rectangle.
  xna::Rectangle cancelButton(int buttonHeight) const;
};

ChoiceWindowLayout layoutChoiceWindow(const Battle::ChoiceWindowDrawer& window, xna::Vector2 size);

// Draws the window at position with size in screen pixels. headerStyle has no effect. With
// takesTaps (the 3D form) a pointer press of this frame turns the page, moves the cursor or
// sets `decided`.
void drawChoiceWindow(Battle::ChoiceWindowDrawer& window, xna::Vector2 position, xna::Vector2 size,
                      Battle::ChoiceWindowDrawer::HeaderStyle headerStyle,
                      Battle::ChoiceWindowDrawer::FooterStyle footerStyle, bool takesTaps);

}  // namespace Orvel::BattleView

/*
 * Runs a scrolling grid menu: input moves a cursor, and the owner reads the outcome from result.
 * Each update handles the keys and scrolling first, then the blinking, then a tap, so a tap has
 * the last word on selected and result. Nothing here puts result back to -1 except Show.
 * Subclasses set maxItems and call DrawSelect with their texts, which draws the boxes and hands
 * each item to DrawMenuItem.
 */
#include "ui/select_window.h"

#include <string>

#include "data/field_sink.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Engine::Input;
using Keys = Engine::Input::KeyStates;
using Engine::TextDrawer;

SelectWindow::SelectWindow() : blinker(xna::Color::White, xna::Color(0.5f, 0.5f, 0.5f, 0.5f), 30) {}

void SelectWindow::Show() {
  if (!locked && resetsCursorOnShow()) selected = 0;
  result = -1;
  CommonWindow::Show();
}

void SelectWindow::Hide() { CommonWindow::Hide(); }

void SelectWindow::UpdateCallback() {
  ProcSelect();
  blinker.update();
  if (pointerWentDown()) clickSelect(touchPosition());
}

// Handles one key per update, in the order of the branches: a direction that fires hides a decide
// or cancel pressed in the same update.
void SelectWindow::ProcSelect() {
  const int c = columns();
  const int fullRows = maxItems - maxItems % c;  // the items in full rows
  const auto repeat = [](Keys key) { return Input::KeyTest(Input::StateType::REPEAT, key); };
  const auto trigger = [](Keys key) { return Input::KeyTest(Input::StateType::TRIGGER, key); };
  if (!disableUpDown && repeat(Keys::UP)) {
    const int old = selected;
    selected -= c;
    // Wraps to the lowest item in the same column. With 7 items in 3 columns fullRows is 6: from 0
    // the cursor goes to 6, but from 1 the last row has no item 7, so it goes to 7 - 3 = 4.
    if (selected < 0) selected = old + fullRows < maxItems ? old + fullRows : old + fullRows - c;
    playSystemSound(SystemSound::Select);
  } else if (!disableUpDown && repeat(Keys::DOWN)) {
    selected += c;
    // Wraps to the top of the same column. With the same 7 items, 4 becomes 7 and then 7 - 6 = 1;
    // from the short last row, 6 becomes 9 and then 9 - 6 - 3 = 0.
    if (selected >= maxItems) selected = selected - fullRows - c >= 0 ? selected - fullRows - c : selected - fullRows;
    playSystemSound(SystemSound::Select);
  } else if (!disableLeftRight && repeat(Keys::LEFT)) {
    // Left and right step through the whole list, passing from row to row, and wrap only at its
    // two ends.
    if (--selected < 0) selected = maxItems - 1;
    playSystemSound(SystemSound::Select);
  } else if (!disableLeftRight && repeat(Keys::RIGHT)) {
    if (++selected >= maxItems) selected = 0;
    playSystemSound(SystemSound::Select);
  } else if (trigger(Keys::DECIDE)) {
    result = selected;  // the owner plays the decide sound when it acts on it
  } else if (trigger(Keys::CANCEL)) {
    result = -2;
    playSystemSound(SystemSound::Cancel);
  }
  // The scroll closes in on the cursor's row by halves.
  const int rowTop = selected / c * itemHeight;
  // Runs without a key press too, so the scroll keeps moving over later updates. With rows of 40,
  // an inner height of 120 and the cursor on row 4, it goes 0, 40, 60, 70 towards 80, where the
  // row's bottom meets the lower edge.
  if (rowTop < scrollPos)
    scrollPos = (scrollPos + rowTop) / 2;
  else if (rowTop + itemHeight > scrollPos + innerHeight)
    scrollPos = (rowTop + itemHeight + scrollPos - innerHeight) / 2;
}

// The first tap on an item only moves the cursor there; a tap on the item already under the cursor
// decides it. Enabled flags are not looked at here or in ProcSelect, so a greyed item can be
// decided too, and refusing it is up to the reader of result.
void SelectWindow::clickSelect(xna::Vector2 touchPos) {
  if (maxItems <= 0) return;
  const int c = columns();
  const int cellWidth = innerWidth / c;
  const float left = static_cast<float>(contentsLeft());
  const float top = static_cast<float>(contentsTop() + touchRowOffset());
  for (int i = 0; i < maxItems; ++i) {
    const float x = left + static_cast<float>(i % c * cellWidth);
    const float y = top + static_cast<float>(i / c * itemHeight);
    // The bounds are strict, so a tap exactly on a cell's edge hits nothing. Pixels left over by
    // the width division belong to no cell: 250 in 3 columns gives cells of 83 and leaves 1.
    const bool inside = x < touchPos.X && touchPos.X < x + static_cast<float>(cellWidth) && y < touchPos.Y &&
                        touchPos.Y < y + static_cast<float>(itemHeight);
    if (!inside) continue;
    if (i == selected) {
      result = i;
    } else {
      selected = i;
      playSystemSound(SystemSound::Select);
    }
    return;
  }
}

void SelectWindow::DrawSelect(const std::vector<std::string>& strs, const std::vector<bool>& flags,
                              const std::vector<int>* nums, const std::vector<Common::Rom::Icon::Ref>* icons) {
  if (!p) return;
  const int c = columns();
  const xna::Vector2 cell(static_cast<float>(innerWidth / c), static_cast<float>(itemHeight));
  xna::Vector2 pos;
  const bool withExtras = nums && icons;
  for (int i = 0; i < maxItems; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (!locked && p->unselBox) p->unselBox->Draw(pos, cell);
    if (i == selected && p->selBox) p->selBox->Draw(pos, cell, blinker.getColor());
    // The vectors may be shorter than maxItems: an absent entry gives an empty, enabled item with
    // no number and no icon.
    const std::string text = k < strs.size() ? strs[k] : std::string();
    const bool enabled = k < flags.size() ? flags[k] : true;
    const int num = withExtras && k < nums->size() ? (*nums)[k] : -1;
    const Common::Rom::Icon::Ref* icon = withExtras && k < icons->size() ? &(*icons)[k] : nullptr;
    DrawMenuItem(text, pos, enabled, num, icon);
    if (i % c == c - 1) {
      pos.X = 0;
      pos.Y += cell.Y;
    } else {
      pos.X += cell.X;
    }
  }
}

void SelectWindow::DrawMenuItem(const std::string& str, xna::Vector2 pos, bool enabled, int num,
                                const Common::Rom::Icon::Ref* icon) {
  if (!p || !p->textDrawer) return;
  const xna::Color color = enabled ? xna::Color::White : xna::Color::Gray;
  const float cellRight = pos.X + static_cast<float>(innerWidth / columns());
  pos.Y -= static_cast<float>(scrollPos);
  float textX = pos.X;
  if (icon) {
    // Centres a 32 pixel icon in the row: a height of 48 gives b = 8, and the name starts at 8 +
    // 32 + 8 = 48. The name moves over even if the image is not in iconDic, so names stay aligned.
    const int b = (itemHeight - 32) / 2;
    auto it = iconDic.find(icon->guId);
    if (it != iconDic.end())
      Engine::Graphics::DrawChipImage(it->second, static_cast<int>(pos.X) + b, static_cast<int>(pos.Y) + b, icon->x,
                                      icon->y, 0);
    textX += static_cast<float>(b + 32);
  }
  p->textDrawer->DrawString(str, xna::Vector2(textX + 8, pos.Y), itemHeight, TextDrawer::VerticalAlignment::Center,
                            color, 0.9f);
  if (num >= 0) {
    const std::string digits = std::to_string(num);
    const float width = p->textDrawer->MeasureString(digits).X;
    // The width is measured at full size but the digits are drawn at 0.75, which leaves a gap at
    // the right: digits measuring 40 start 40 before the cell's edge and end about 10 before it.
    p->textDrawer->DrawString(digits, xna::Vector2(cellRight - width, pos.Y), itemHeight,
                              TextDrawer::VerticalAlignment::Center, color, 0.75f);
  }
}

void SelectWindow::describe(Common::FieldSink& sink) const {
  CommonWindow::describe(sink);
  describeList(sink, stateItems(), selected, result);
}

}  // namespace Orvel::UI

/*
 * Lays out and draws a choice window in one pass, applying a pointer press along the way.
 * layoutChoiceWindow first turns the window's settings and size into whole-pixel cells, and
 * drawChoiceWindow then works from that geometry inside a viewport set to the window's rectangle.
 * The page arrows come first, then the slots, page markers, cancel button, description box and
 * footer text. A tap changes the window's own selection state, so the parts drawn after it already
 * use the new values.
 */
#include "battleview/choice_window_drawing.h"

#include <algorithm>

#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"

namespace Orvel::BattleView {

using Battle::ChoiceWindowDrawer;
using Engine::Graphics;
using Engine::TextDrawer;
using HAlign = Engine::TextDrawer::HorizontalAlignment;
using VAlign = Engine::TextDrawer::VerticalAlignment;

namespace {

// Guards the layout and the markers against an unset id (negative) and an image without height.
bool loaded(int imageId) { return imageId >= 0 && Graphics::GetImageHeight(imageId) > 0; }

xna::Vector2 offsetOr0(const std::optional<xna::Vector2>& offset) { return offset.value_or(xna::Vector2(0, 0)); }

// The edges do not count, so a tap exactly on a border shared by two rectangles hits neither of
// them.
bool strictlyInside(xna::Vector2 p, float x, float y, float w, float h) {
  return p.X > x && p.X < x + w && p.Y > y && p.Y < y + h;
}

// Whether the pointer went down in this frame, and where (in screen pixels).
bool pressThisFrame(bool takesTaps, xna::Vector2& at) {
  if (!takesTaps || !Engine::Input::IsPrimaryPointerDown()) return false;
  const VantorMath::Vector2 p = Engine::InputCore::getTouchPos(0);
  at = xna::Vector2(p.x, p.y);
  return true;
}

}  // namespace

// With left 16, cellWidth 100 and columnMargin 4, column 1 starts at 100 + 4 + 16 = 120.
xna::Vector2 ChoiceWindowLayout::slotPosition(int row, int column) const {
  return {static_cast<float>(column * cellWidth + columnMargin + left),
          static_cast<float>(row * cellHeight + rowMargin + top)};
}

// Half the inner width, centred on the full width, with its lower edge on the frame's bottom
// padding. For width 400 and paddings of 16, w is 368 / 2 = 184 and x is 200 - 92 = 108.
xna::Rectangle ChoiceWindowLayout::cancelButton(int buttonHeight) const {
  const int w = innerWidth / 2;
  return {static_cast<int>(static_cast<float>(width) * 0.5f - static_cast<float>(w) * 0.5f),
          listHeight - bottom - buttonHeight, w, buttonHeight};
}

ChoiceWindowLayout layoutChoiceWindow(const ChoiceWindowDrawer& window, xna::Vector2 size) {
  ChoiceWindowLayout l;
  l.width = static_cast<int>(size.X);
  l.height = static_cast<int>(size.Y);
  l.listHeight = static_cast<int>(size.Y - window.TextAreaSize.Y);
  if (const Engine::WindowDrawer* frame = window.BaseWindowDrawer) {
    l.left = frame->paddingLeft();
    l.right = frame->paddingRight();
    l.top = frame->paddingTop();
    l.bottom = frame->paddingBottom();
  }
  if (window.IsDisplayPageIcon && loaded(window.PageIconId))
    l.footerHeight += Graphics::GetImageHeight(window.PageIconId) + 2 * window.PageIconMarginPixel;
  // The button's height adds to that of the page markers, so a window with both keeps room for
  // both below its cells.
  if (window.HasCancelButton()) l.footerHeight += window.CancelButtonHeight;
  l.innerWidth = l.width - l.left - l.right;
  l.innerHeight = l.listHeight - l.top - l.bottom - l.footerHeight;
  // Without a frame the cells divide the full width and list height, and the footer's height is
  // not taken off.
  if (!window.BaseWindowDrawer) {
    l.innerWidth = l.width;
    l.innerHeight = l.listHeight;
  }
  const int columns = std::max(window.ColumnCount, 1);
  // The margin rows take cell height without holding entries: an inner height of 300 with 4 rows
  // and 1 margin row gives cells of 60. The minimum of 1 here and for the columns keeps the
  // divisions below from dividing by zero.
  const int rows = std::max(window.RowCount + window.marginRow, 1);
  l.cellWidth = l.innerWidth / columns;
  l.cellHeight = l.innerHeight / rows;
  l.columnMargin = window.ColumnCount > 1 ? window.ColumnSpaceMarginPixel : 0;
  l.rowMargin = window.RowCount > 1 ? window.RowSpaceMarginPixel : 0;
  // The margin comes off both sides, matching the shift in slotPosition: a cell of 100 with margin
  // 4 holds an entry of 92 starting 4 pixels in. A single column or row uses its whole cell.
  l.entryWidth = window.ColumnCount >= 2 ? l.cellWidth - 2 * window.ColumnSpaceMarginPixel : l.cellWidth;
  l.entryHeight = window.RowCount >= 2 ? l.cellHeight - 2 * window.RowSpaceMarginPixel : l.cellHeight;
  return l;
}

void drawChoiceWindow(ChoiceWindowDrawer& window, xna::Vector2 position, xna::Vector2 size,
                      ChoiceWindowDrawer::HeaderStyle, ChoiceWindowDrawer::FooterStyle footerStyle, bool takesTaps) {
  const ChoiceWindowLayout l = layoutChoiceWindow(window, size);
  const int originX = static_cast<int>(position.X), originY = static_cast<int>(position.Y);
  // From here to RestoreViewport the drawing coordinates are relative to the window's corner. A
  // return added in between would leave this viewport set for whatever is drawn next.
  Graphics::SetViewport(originX, originY, l.width, l.height);
  // A press of this frame, relative to the window's corner.
  xna::Vector2 tapAt(0, 0);
  const bool tapped = pressThisFrame(takesTaps, tapAt);
  // Hit tests use the same window-relative coordinates as the drawing: a press at (500, 300) on a
  // window placed at (400, 200) becomes (100, 100).
  tapAt = tapAt - xna::Vector2(static_cast<float>(originX), static_cast<float>(originY));
  const xna::Vector2* tap = tapped ? &tapAt : nullptr;
  const xna::Color white(255, 255, 255, 255);
  TextDrawer* text = window.textDrawer;

  if (window.BaseWindowDrawer)
    window.BaseWindowDrawer->Draw(xna::Vector2(0, 0),
                                  xna::Vector2(static_cast<float>(l.width), static_cast<float>(l.listHeight)));

  // Page arrows.
  if (window.marginRow > 0 && window.TotalPageCount() > 1) {
    const int y = l.listHeight - window.imgHeight - l.footerHeight;
    const xna::Rectangle src(0, 0, window.imgWidth, window.imgHeight);
    Graphics::DrawImage(window.cursorImgId, xna::Rectangle(0, y, window.imgWidth, window.imgHeight), src, 0);
    // The right arrow reuses the left one's image, with a negative width running back from the
    // window's right edge.
    Graphics::DrawImage(window.cursorImgId, xna::Rectangle(l.width, y, -window.imgWidth, window.imgHeight), src, 0);
    if (tap) {
      const float stripY = static_cast<float>(l.listHeight + l.top - window.imgHeight - l.footerHeight);
      const float middle = static_cast<float>(l.width) / 2;
      if (tap->Y > stripY && tap->Y < stripY + static_cast<float>(window.imgHeight)) {
        if (tap->X > 0 && tap->X < middle) {
          window.MoveColumnLeft(2);
          window.PlaySelectSound();
        } else if (tap->X > middle && tap->X < static_cast<float>(l.width)) {
          window.MoveColumnRight(2);
          window.PlaySelectSound();
        }
      }
    }
  }

  // The page's slots.
  const int columns = std::max(window.ColumnCount, 1);
  const int perPage = window.PageItemCount();
  // Read after the arrows have handled the tap, so a page turned in this frame is also the page
  // drawn in it.
  const int pageStart = window.CurrentPage() * perPage;
  const xna::Vector2 entrySize(static_cast<float>(l.entryWidth), static_cast<float>(l.entryHeight));
  for (int s = 0; s < perPage; ++s) {
    const int index = pageStart + s;
    // Slots fill row by row: with 2 columns, slot 5 is row 2, column 1.
    const xna::Vector2 at = l.slotPosition(s / columns, s % columns);
    if (index < 0 || index >= window.ChoiceItemCount()) {
      // An empty list shows its "none" text in the first slot. Other slots without an item, such
      // as those after the last item on the final page, stay blank.
      if (window.ChoiceItemCount() == 0 && s == 0) {
        if (window.ChoiceItemBackgroundDrawer) window.ChoiceItemBackgroundDrawer->Draw(at, entrySize);
        if (text)
          text->DrawString(window.ItemNoneText, at + offsetOr0(window.ChoiceItemTextPositionOffset),
                           xna::Vector2(static_cast<float>(l.cellWidth), static_cast<float>(l.cellHeight)),
                           HAlign::Left, VAlign::Center, window.EnableItemTextColor, window.ItemTextScale);
      }
      continue;
    }
    if (tap && strictlyInside(*tap, at.X, at.Y, entrySize.X, entrySize.Y)) {
      // The first tap on an entry only selects it, and a tap on the already selected entry
      // decides. If the cursor is on the cancel button, tapping the remembered entry just brings
      // the cursor back to the list.
      if (index == window.CurrentSelectItemIndex() &&
          window.CurrentSelectItemType == ChoiceWindowDrawer::ItemType::Item) {
        window.decided = true;
      } else {
        window.SelectItem(index);
        window.CurrentSelectItemType = ChoiceWindowDrawer::ItemType::Item;
        window.PlaySelectSound();
      }
    }
    const ChoiceWindowDrawer::ChoiceItemData& entry = window.choiceItemList[static_cast<std::size_t>(index)];
    if (window.ChoiceItemBackgroundDrawer) window.ChoiceItemBackgroundDrawer->Draw(at, entrySize);
    if (window.CursorDrawer && window.CurrentSelectItemType == ChoiceWindowDrawer::ItemType::Item &&
        index == window.CurrentSelectItemIndex())
      window.CursorDrawer->Draw(at, entrySize, window.CursorColor);
    if (entry.iconRef) {
      const xna::Vector2 icon = at + offsetOr0(window.ChoiceItemIconPositionOffset);
      // Centres an icon 32 pixels high in the entry: an entry height of 60 moves it down by 14.
      Graphics::DrawImage(entry.iconImageId, static_cast<int>(icon.X),
                          static_cast<int>(icon.Y) + (l.entryHeight - 32) / 2, entry.iconRef->getRect(), 0);
    }
    const xna::Color color = entry.enable ? window.EnableItemTextColor : window.DisableItemTextColor;
    if (text) {
      // The width limit comes from the window's width per column, less 64 pixels: 400 wide with 2
      // columns leaves 136.
      const std::string shown = text->GetContentText(entry.text, l.width / columns - 64, 1.0f);
      text->DrawString(shown, at + offsetOr0(window.ChoiceItemTextPositionOffset), entrySize, HAlign::Left,
                       VAlign::Center, color, window.ItemTextScale);
      if (entry.number)
        text->DrawString(*entry.number, at + offsetOr0(window.ChoiceItemNumberPositionOffset), entrySize, HAlign::Right,
                         VAlign::Center, color, window.ItemTextScale);
    }
  }

  // Page markers: the left half for the cursor's page, the right half for the others.
  const int pages = window.TotalPageCount();
  if (window.IsDisplayPageIcon && loaded(window.PageIconId) && pages > 1) {
    const int half = Graphics::GetImageWidth(window.PageIconId) / 2;
    const int markerHeight = Graphics::GetImageHeight(window.PageIconId);
    const int y = l.listHeight - l.bottom - l.footerHeight + window.PageIconMarginPixel;
    for (int i = 1; i <= pages; ++i) {
      // Centres the row of markers on the inner area. With 3 pages, markers 16 wide and the middle
      // at 200, they start at 176, 192 and 208 and end at 224.
      const float x = static_cast<float>(l.left + l.innerWidth / 2) +
                      (static_cast<float>(i - 1) - static_cast<float>(pages) * 0.5f) * static_cast<float>(half);
      const xna::Rectangle src(i - 1 == window.CurrentPage() ? 0 : half, 0, half, markerHeight);
      Graphics::DrawImage(window.PageIconId, static_cast<int>(x), y, src, 0);
    }
  }

  // The cancel button.
  if (window.HasCancelButton()) {
    const xna::Rectangle button = l.cancelButton(window.CancelButtonHeight);
    const xna::Vector2 at(static_cast<float>(button.X), static_cast<float>(button.Y));
    const xna::Vector2 buttonSize(static_cast<float>(button.Width), static_cast<float>(button.Height));
    if (window.ChoiceItemBackgroundDrawer) window.ChoiceItemBackgroundDrawer->Draw(at, buttonSize);
    if (tap && strictlyInside(*tap, at.X, at.Y, buttonSize.X, buttonSize.Y)) {
      // The check must come before the assignment below, or the first tap would select the button
      // and decide at once.
      if (window.CurrentSelectItemType == ChoiceWindowDrawer::ItemType::Cancel) window.decided = true;
      window.CurrentSelectItemType = ChoiceWindowDrawer::ItemType::Cancel;
    }
    if (window.CursorDrawer && window.CurrentSelectItemType == ChoiceWindowDrawer::ItemType::Cancel)
      window.CursorDrawer->Draw(at, buttonSize, window.CursorColor);
    if (text)
      text->DrawString(window.CancelButtonText, at, buttonSize, HAlign::Center, VAlign::Center,
                       window.EnableItemTextColor, 1.0f);
  }

  // The description box, overlapping the list's frame.
  if (window.BaseWindowDrawer && window.TextAreaSize.X > 0 && window.TextAreaSize.Y > 0)
    window.BaseWindowDrawer->Draw(xna::Vector2(0, static_cast<float>(l.listHeight - window.WindowFrameThickness)),
                                  window.TextAreaSize);

  if (text && footerStyle == ChoiceWindowDrawer::FooterStyle::PageText) {
    const std::string pageText = "\u25C0 " + std::to_string(window.CurrentPageCount()) + "/" + std::to_string(pages) +
                                 " \u25B6";
    text->DrawString(pageText, xna::Vector2(static_cast<float>(l.left), static_cast<float>(l.height - l.bottom)),
                     l.innerWidth, HAlign::Center, white, 1.0f);
  } else if (text && footerStyle == ChoiceWindowDrawer::FooterStyle::InfoDescription &&
             !window.FooterMainDescriptionText.empty()) {
    const xna::Vector2 area(static_cast<float>(l.width - l.left - l.right), window.TextAreaSize.Y);
    const xna::Vector2 measured = text->MeasureString(window.FooterMainDescriptionText);
    // The text shrinks to fit the area but is never enlarged, since the scale starts at 1. Text
    // measuring 600 by 40 in an area of 400 by 60 gets min(1, 0.67, 1.5) = 0.67. The checks on the
    // measured size avoid dividing by zero.
    float scale = 1.0f;
    if (measured.X > 0) scale = std::min(scale, area.X / measured.X);
    if (measured.Y > 0) scale = std::min(scale, area.Y / measured.Y);
    text->DrawString(window.FooterMainDescriptionText,
                     xna::Vector2(static_cast<float>(l.left), static_cast<float>(l.height) - window.TextAreaSize.Y),
                     area, HAlign::Left, VAlign::Center, white, scale);
  }
  // Pairs with the SetViewport at the start of the drawing.
  Graphics::RestoreViewport();
}

}  // namespace Orvel::BattleView

/*
 * Runs a list laid out in rows, columns and pages, with a return box below it that the cursor can
 * also enter. Each update takes the keys first, then brings the cursor into range and derives the
 * page from it, and last handles a click, whose page change therefore shows after the next update.
 * The outcome goes to result: an item's index when one is chosen, -2 when the player backs out.
 * Drawing and clicking compute the cells separately from the same sizes, so a layout change must
 * be made in both.
 */
#include "ui/paged_select_window.h"

#include <algorithm>
#include <string>

#include "data/field_sink.h"
#include "data/game_settings.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "ui/menu_controller.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Engine::Graphics;
using Engine::Input;
using Engine::TextDrawer;
using Keys = Engine::Input::KeyStates;

namespace {

// An image's size, 0 when the id names no loaded image (the facade answers INT_MAX there,
// which would wrap every position computed from it).
bool imageLoaded(int id) { return Graphics::sInstance && Graphics::sInstance->find(id) != nullptr; }
int widthOf(int id) { return imageLoaded(id) ? Graphics::GetImageWidth(id) : 0; }
int heightOf(int id) { return imageLoaded(id) ? Graphics::GetImageHeight(id) : 0; }

// Edges do not count, so a click exactly on the border between two cells selects neither.
bool strictlyInside(xna::Vector2 point, float x, float y, float w, float h) {
  return x < point.X && point.X < x + w && y < point.Y && point.Y < y + h;
}

}  // namespace

PagedSelectWindow::PagedSelectWindow() : blinker(xna::Color::White, xna::Color(0.5f, 0.5f, 0.5f, 0.5f), 30) {}

PagedSelectWindow::~PagedSelectWindow() {
  // The flag is set even when loading failed; it only tells that this window has asked for the
  // image.
  if (arrowLoaded_) Graphics::UnloadImage(cursorImgId);
}

// Measured at every call; a missing image counts as 0 and takes no room in the layout.
int PagedSelectWindow::pageImageWidth() const { return p ? widthOf(p->pageImgId) : 0; }
int PagedSelectWindow::pageImageHeight() const { return p ? heightOf(p->pageImgId) : 0; }

void PagedSelectWindow::setColumnNum(int num) {
  columnNum = num;
  itemNumPerPage = columns() * rowNum;
  pageNum = 0;
}

// Uses the inner height of the moment, so it has to be called again after the window is resized.
// The margin reserves extra row heights below the items: 400 pixels with 8 rows and a margin of 2
// give items 40 high. A return box of 40 then takes (40 + 20) / 8 = 7 from each, leaving 33.
void PagedSelectWindow::setRowNum(int num, bool useReturnButton, int margin) {
  marginRow = margin;
  rowNum = num < 1 ? 1 : num;
  pageNum = 0;
  itemNumPerPage = rowNum * columns();
  const int slots = rowNum + margin < 1 ? 1 : rowNum + margin;
  itemHeight = innerHeight / slots;
  // The return box's height is taken from the item height just set.
  if (useReturnButton) itemHeight -= (getReturnBoxHeight() + 20) / rowNum;
}

void PagedSelectWindow::Show() {
  // A locked window keeps its cursor, as does one whose resetsCursorOnShow says no.
  if (!locked && resetsCursorOnShow()) selected = 0;
  CommonWindow::Show();
  returnSelected = RETURN_NONE;
  closeText = p && p->gs && p->gs->glossary ? p->gs->glossary->battle_cancel : std::string();
}

void PagedSelectWindow::Hide() {
  CommonWindow::Hide();
  // Clears the last outcome so that it is not taken for a new choice when the window is shown
  // again.
  result = -1;
}

void PagedSelectWindow::UpdateCallback() {
  if (!arrowLoaded_) {
    // Set before loading, so a missing file is tried once and not at every update.
    arrowLoaded_ = true;
    cursorImgId = Graphics::LoadImage("./res/system/arrow.png");
    cursorImgWidth = widthOf(cursorImgId);
    cursorImgHeight = heightOf(cursorImgId);
  }
  ProcSelect(false);
  blinker.update();
  if (pointerWentDown()) clickSelect(touchPosition());
}

void PagedSelectWindow::ProcSelect(bool isMute) {
  // Rounds up: 17 items at 8 per page make (17 + 7) / 8 = 3 pages. An empty list has 0 pages.
  if (itemNumPerPage > 0) maxPage = maxItems > 0 ? (maxItems + itemNumPerPage - 1) / itemNumPerPage : 0;
  if (maxItems <= 0)
    returnSelected = RETURN_UP;  // an empty list leaves only the return box
  else
    ProcCursor(isMute);
  ProcDecideAndCancel(isMute);
  // Sideways moves may land past the last item and rely on this. The order matters: an empty list
  // first gives -1, which the next line turns into 0.
  if (selected >= maxItems) selected = maxItems - 1;
  if (selected < 0) selected = 0;
  if (itemNumPerPage > 0) pageNum = selected / itemNumPerPage;
}

void PagedSelectWindow::ProcCursor(bool isMute) {
  const int c = columns();
  const int perPage = itemNumPerPage;
  // The page's first index, a multiple of the column count because a page holds whole rows. The
  // page is the one derived by the previous update.
  const int s = pageNum * perPage;
  const int e = s + perPage;
  const auto repeat = [](Keys key) { return Input::KeyTest(Input::StateType::REPEAT, key); };
  bool pressed = true;
  if (repeat(Keys::UP)) {
    if (returnSelected == RETURN_NONE) {
      // Leaving the top row enters the return box but keeps selected, so DOWN comes back to the
      // same item while a second UP goes round to the bottom. RETURN_UP and RETURN_DOWN remember
      // the side the cursor came from for this.
      if (selected - c < s)
        returnSelected = RETURN_UP;
      else
        selected -= c;
    } else {
      if (returnSelected == RETURN_UP) {
        // Back in at the page's last row, in the cursor's column, above any missing items.
        int n = selected - c;
        // With 13 items, 2 columns and 8 per page, UP from item 9 gives 7, which is before the
        // page's start 8, so 15; stepping back over the missing items 15 and 13 ends at 11, still
        // in the right column.
        if (n < s) n += perPage;
        while (n >= maxItems) n -= c;
        selected = n;
      }
      returnSelected = RETURN_NONE;
    }
  } else if (repeat(Keys::DOWN)) {
    if (returnSelected == RETURN_NONE) {
      if (selected + c >= e || selected + c >= maxItems)
        returnSelected = RETURN_DOWN;
      else
        selected += c;
    } else {
      if (returnSelected == RETURN_DOWN) {
        // The way round from the bottom to the top row, keeping the column. With 2 columns and 8
        // per page, item 7 of a full first page gives 9 - 8 = 1; item 11 of 13 gives 13, past the
        // end, so 13 % 2 + 8 = 9.
        const int a = selected + c;
        if (a >= maxItems)
          selected = a % c + s;
        else if (a >= e)
          selected = a - perPage;
        else
          selected = a;
      }
      returnSelected = RETURN_NONE;
    }
  } else if (!disableLeftAndRight && repeat(Keys::LEFT)) {
    if (returnSelected == RETURN_NONE) {
      if (selected % c != 0) {
        selected -= 1;
      } else {
        // From the first column to the last column of the same row one page back: with 2 columns
        // and 8 per page, item 8 goes to 1. With a single column every LEFT turns the page.
        selected = selected + c - perPage - 1;
        // The first page wraps to the last. With 10 items on 2 pages, item 2 gives -5 + 16 = 11,
        // which ProcSelect then pulls back to 9.
        if (pageNum == 0) selected += perPage * maxPage;
      }
    }
  } else if (!disableLeftAndRight && repeat(Keys::RIGHT)) {
    if (returnSelected == RETURN_NONE) {
      if (selected % c != c - 1) {
        selected += 1;
      } else {
        // The mirror of LEFT: item 1 goes to 8, the first column of the same row on the next page.
        // From the last page, item 9 gives 16 and wraps to 0.
        selected = selected + perPage - c + 1;
        if (selected >= perPage * maxPage)
          selected -= perPage * maxPage;
        else if (selected >= maxItems)
          selected = lastRowLanding();
      }
    }
  } else {
    pressed = false;
  }
  // Keys that are disabled never count as pressed and stay silent.
  if (pressed && !isMute) playSystemSound(SystemSound::Select);
}

void PagedSelectWindow::ProcDecideAndCancel(bool isMute) {
  const auto trigger = [](Keys key) { return Input::KeyTest(Input::StateType::TRIGGER, key); };
  // Tested before cancel, so decide wins when both keys come in the same frame.
  if (trigger(Keys::DECIDE)) {
    if (returnSelected == RETURN_NONE) {
      result = selected;  // the owner plays the decide sound when it acts on it
      return;
    }
    // The return box backs out even where cancel is disabled.
    result = -2;
    if (!isMute) playSystemSound(SystemSound::Cancel);
  } else if (!disableCancel && trigger(Keys::CANCEL)) {
    result = -2;
    if (!isMute) playSystemSound(SystemSound::Cancel);
  }
}

// Clicking works in two steps: the first click moves the cursor, a second one on the same place
// confirms. The return box is tested first, then the page buttons, then the items, and the first
// hit ends the search, which settles any overlap.
void PagedSelectWindow::clickSelect(xna::Vector2 touchPos) {
  const int c = columns();
  const float left = static_cast<float>(contentsLeft());
  const float top = static_cast<float>(contentsTop());
  // 1. The return box.
  const std::vector<xna::Vector2> box = getReturnBoxRect();
  if (strictlyInside(touchPos, left + box[0].X, top + box[0].Y, box[1].X, box[1].Y)) {
    if (returnSelected != RETURN_NONE) {
      result = -2;
      playSystemSound(SystemSound::Cancel);
    } else {
      returnSelected = RETURN_UP;
      playSystemSound(SystemSound::Select);
    }
    return;
  }
  // 2. The page buttons, either side of the window's centre.
  if (maxPage > 1) {
    const float bandTop = top + getPageButtonPosY();
    // The band covers the arrows and the page marks below them; each half of it turns the page,
    // not just the arrow.
    const float bandHeight = static_cast<float>(pageImageHeight() + cursorImgHeight);
    if (bandTop < touchPos.Y && touchPos.Y < bandTop + bandHeight) {
      const float centre = windowPos.X;
      const int all = itemNumPerPage * maxPage;
      if (left < touchPos.X && touchPos.X < centre) {
        selected -= itemNumPerPage;
        // Going back from the first page wraps to the last. The sum may lie past the last item
        // until the next ProcSelect clamps it.
        if (selected < 0) selected += all;
        playSystemSound(SystemSound::Select);
        return;
      }
      if (centre < touchPos.X && touchPos.X < left + static_cast<float>(innerWidth)) {
        selected += itemNumPerPage;
        if (selected >= all)
          selected -= all;
        else if (selected >= maxItems)
          selected = lastRowLanding();
        playSystemSound(SystemSound::Select);
        return;
      }
    }
  }
  // 3. The items of the shown page; the equipment-slot window draws its rows 36 pixels lower.
  const float shift = MenuController::state == MenuController::State::EQUIPLIST ? 36.0f : 0.0f;
  // Whole pixels, as in DrawSelect: 500 pixels in 3 columns make cells of 166, and the 2 left over
  // belong to no cell.
  const int cellWidth = innerWidth / c;
  const int s = pageNum * itemNumPerPage;
  const int e = std::min(s + itemNumPerPage, maxItems);
  for (int i = s; i < e; ++i) {
    const int local = i - s;
    const float x = left + static_cast<float>(local % c * cellWidth);
    const float y = top + shift + static_cast<float>(local / c * (itemHeight + itemOffset));
    if (!strictlyInside(touchPos, x, y, static_cast<float>(cellWidth), static_cast<float>(itemHeight))) continue;
    // While the cursor is in the return box, a click on the remembered item only brings it back
    // and does not choose it.
    if (returnSelected != RETURN_NONE) {
      selected = i;
      returnSelected = RETURN_NONE;
      playSystemSound(SystemSound::Select);
    } else if (i == selected) {
      // No sound here, as with the decide key: the owner plays it.
      result = i;
    } else {
      selected = i;
      playSystemSound(SystemSound::Select);
    }
    return;
  }
}

// Empty here. DrawSelect calls it before it draws the item's text, so what an override draws lies
// under the name.
void PagedSelectWindow::DrawMenuItem(int, xna::Vector2, bool) {}

// The lists are indexed by the item's number in the whole list, not on the page, and may be short:
// a missing text is empty, a missing flag means enabled, and a missing number or icon is left out.
// x and y move only the drawing; clickSelect has its own shift, so rows drawn elsewhere must be
// matched there.
void PagedSelectWindow::DrawSelect(const std::vector<std::string>& strs, const std::vector<bool>& flags,
                                   const std::vector<int>* nums, const std::vector<Common::Rom::Icon::Ref>* icons,
                                   int x, int y) {
  if (!p) return;
  const int c = columns();
  const float cellWidth = static_cast<float>(innerWidth / c);
  const int s = pageNum * itemNumPerPage;
  const int e = std::min(s + itemNumPerPage, maxItems);
  xna::Vector2 pos(static_cast<float>(x), static_cast<float>(y));
  for (int i = s; i < e; ++i) {
    const size_t k = static_cast<size_t>(i);
    // One pixel is left free on each side, so neighbouring boxes stand 2 apart.
    const xna::Vector2 boxPos = pos + xna::Vector2(1, 1);
    const xna::Vector2 boxSize(cellWidth - 2, static_cast<float>(itemHeight - 2));
    if (!locked && p->unselBox) p->unselBox->Draw(boxPos, boxSize);
    if (i == selected && returnSelected == RETURN_NONE && p->selBox)
      p->selBox->Draw(boxPos, boxSize, blinker.getColor());
    const bool enabled = k < flags.size() ? flags[k] : true;
    DrawMenuItem(i, pos, enabled);
    const int num = nums && k < nums->size() ? (*nums)[k] : -1;
    const Common::Rom::Icon::Ref* icon = icons && k < icons->size() ? &(*icons)[k] : nullptr;
    DrawMenuItem(k < strs.size() ? strs[k] : std::string(), pos, enabled, num, icon);
    if ((i - s) % c == c - 1) {
      pos.X = static_cast<float>(x);
      pos.Y += static_cast<float>(itemHeight + itemOffset);
    } else {
      pos.X += cellWidth;
    }
  }

  if (maxPage < 2) return;
  // The page marks: the left half of the image for the shown page, the right half for the
  // others; where they do not fit side by side they overlap, the shown one on top.
  const int w = pageImageWidth() / 2;
  const int h = pageImageHeight();
  if (w > 0 && h > 0) {
    const int markY = innerHeight - getReturnBoxHeight() - h - pageMarkOffsetY;
    const bool fit = innerWidth >= maxPage * w;
    const auto drawMark = [&](int i) {
      // Three marks of 20 in 300 pixels start at 120, 140 and 160. Eight of them in 100 do not fit
      // and start every 80 / 8 = 10 pixels instead.
      const int markX = fit ? (innerWidth - maxPage * w) / 2 + i * w : (innerWidth - w) * i / maxPage;
      Graphics::DrawImage(p->pageImgId, markX, markY, xna::Rectangle(i == pageNum ? 0 : w, 0, w, h), 0);
    };
    // Both runs go from the outside towards the shown page, so a nearer mark covers a farther one.
    for (int i = 0; i < pageNum && i < maxPage; ++i) drawMark(i);
    for (int i = maxPage - 1; i > pageNum; --i) drawMark(i);
    if (pageNum < maxPage) drawMark(pageNum);
  }
  // The page buttons: the arrow at the left edge and its mirror image at the right.
  if (marginRow > 0 && arrowLoaded_ && cursorImgWidth > 0) {
    // Keeps the arrows from rising above the foot of the rows, counted without itemOffset: 12
    // items of height 40 in 2 columns reach down to 240.
    const int buttonY = std::max(static_cast<int>(getPageButtonPosY()), itemNumPerPage * itemHeight / c);
    const xna::Rectangle source(0, 0, cursorImgWidth, cursorImgHeight);
    Graphics::DrawImage(cursorImgId, 0, buttonY, 0);
    Graphics::DrawImage(cursorImgId, xna::Rectangle(innerWidth, buttonY, -cursorImgWidth, cursorImgHeight), source, 0);
  }
}

void PagedSelectWindow::DrawMenuItem(const std::string& str, xna::Vector2 pos, bool enabled, int num,
                                     const Common::Rom::Icon::Ref* icon) {
  if (!p || !p->textDrawer) return;
  const xna::Color color = enabled ? xna::Color::White : xna::Color::Gray;
  const float cellRight = pos.X + static_cast<float>(innerWidth / columns());
  pos.Y -= static_cast<float>(scrollPos);
  float nameX = pos.X;
  if (icon) {
    // Centres a 32-pixel icon in the row: a height of 40 gives 4, and the name then starts 36 + 2
    // = 38 pixels into the cell.
    const int b = (itemHeight - 32) / 2;
    auto it = iconDic.find(icon->guId);
    if (it != iconDic.end())
      Graphics::DrawChipImage(it->second, static_cast<int>(pos.X) + b, static_cast<int>(pos.Y) + b, icon->x, icon->y,
                              0);
    // Applied even when the icon's image is not in iconDic, so the names stay aligned.
    nameX += static_cast<float>(b + 32);
  }
  p->textDrawer->DrawString(str, xna::Vector2(nameX + static_cast<float>((itemHeight - 32) / 4), pos.Y), itemHeight,
                            TextDrawer::VerticalAlignment::Center, color, NameScale);
  if (num >= 0) {
    const std::string digits = std::to_string(num);
    // Measured at scale 1 and scaled here, so that the number ends 8 pixels before the cell's
    // right edge.
    const float width = p->textDrawer->MeasureString(digits).X * NumScale;
    p->textDrawer->DrawString(digits, xna::Vector2(cellRight - 8 - width, pos.Y), itemHeight,
                              TextDrawer::VerticalAlignment::Center, color, NumScale);
  }
}

// Position, then size, relative to the contents' corner; clickSelect adds that corner itself. The
// box is one cell wide and centred: 600 pixels in 2 columns give a width of 300 at x 150.
std::vector<xna::Vector2> PagedSelectWindow::getReturnBoxRect() const {
  const float w = static_cast<float>(innerWidth / columns());
  const float h = static_cast<float>(getReturnBoxHeight());
  return {xna::Vector2((static_cast<float>(innerWidth) - w) * 0.5f, static_cast<float>(innerHeight) - h),
          xna::Vector2(w, h)};
}

float PagedSelectWindow::getPageButtonPosY() const {
  // Stacked up from the bottom: return box, offset, page marks, arrows. With 400 - 40 - 16 - 4 -
  // 24 the arrows start at 316 and the marks at 340.
  return static_cast<float>(innerHeight - getReturnBoxHeight() - pageImageHeight() - pageMarkOffsetY - cursorImgHeight);
}

void PagedSelectWindow::DrawReturnBox(bool isConfig) {
  if (!p) return;
  const std::vector<xna::Vector2> box = getReturnBoxRect();
  if (!locked && p->unselBox) p->unselBox->Draw(box[0], box[1]);
  if (returnSelected != RETURN_NONE && p->selBox) p->selBox->Draw(box[0], box[1], blinker.getColor());
  // This text was read at Show; the config text is read anew at every draw.
  std::string text = closeText;
  if (isConfig) text = p->gs && p->gs->glossary ? p->gs->glossary->close : std::string();
  if (p->textDrawer)
    p->textDrawer->DrawString(text, box[0], box[1], TextDrawer::HorizontalAlignment::Center,
                              TextDrawer::VerticalAlignment::Center, xna::Color::White, 0.9f);
}

std::string PagedSelectWindow::GetContentText(const std::string& text) const {
  if (!p || !p->textDrawer) return text;
  return p->textDrawer->GetContentText(text, 256, 1.0f);
}

void PagedSelectWindow::describe(Common::FieldSink& sink) const {
  CommonWindow::describe(sink);
  describeList(sink, stateItems(), selected, result);
  // Counted from 0, while pages is a total: the last of three pages reads 2 and 3.
  sink.integer("page", pageNum);
  sink.integer("pages", maxPage);
  sink.integer("returnBox", returnSelected);
  sink.text("returnText", closeText);
}

}  // namespace Orvel::UI

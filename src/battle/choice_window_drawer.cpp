/*
 * Moves the cursor of a paged grid of choices and remembers where it stood. Entries are appended
 * in order, SelectDefaultItem places the cursor and fixes the memory key, Update turns held keys
 * into moves, and saveSelected stores the index under that key. Row and column count from the
 * start of the whole list, not of the page, so the page follows from the index. The cancel button
 * is a separate cursor state that leaves row and column in place.
 */
#include "battle/choice_window_drawer.h"

#include <algorithm>
#include <iostream>

#include "app/game_main.h"
#include "battle/battle_character_base.h"
#include "data/game_data_manager.h"
#include "data/system_data.h"
#include "services/audio.h"
#include "services/graphics.h"
#include "services/input.h"

namespace Orvel::Battle {

using Engine::Graphics;
using Engine::Input;

ChoiceWindowDrawer::ChoiceWindowDrawer(Engine::GameMain* owner, Engine::WindowDrawer* frame,
                                       Engine::TextDrawer* textDrawer, int rowCount, int columnCount, int marginRow)
    : owner(owner),
      textDrawer(textDrawer),
      BaseWindowDrawer(frame),
      RowCount(rowCount),
      ColumnCount(columnCount),
      marginRow(marginRow) {
  PageIconId = Graphics::LoadImage("./res/system/page_icons.png", 0, 0);
  cursorImgId = Graphics::LoadImage("./res/system/arrow.png", 0, 0);
  imgWidth = Graphics::GetImageWidth(cursorImgId);
  imgHeight = Graphics::GetImageHeight(cursorImgId);
}

ChoiceWindowDrawer::ChoiceWindowDrawer(ChoiceWindowDrawer&& other) noexcept { moveFrom(other); }

ChoiceWindowDrawer& ChoiceWindowDrawer::operator=(ChoiceWindowDrawer&& other) noexcept {
  if (this != &other) moveFrom(other);
  return *this;
}

// Members are listed by hand, so a new field has to be added here or a move drops it. The source's
// image ids become -1, which leaves a single drawer to unload each image.
void ChoiceWindowDrawer::moveFrom(ChoiceWindowDrawer& o) noexcept {
  owner = o.owner;
  choiceItemList = std::move(o.choiceItemList);
  itemSortOrientation = o.itemSortOrientation;
  textDrawer = o.textDrawer;
  currentSelectItemRow = o.currentSelectItemRow;
  currentSelectItemColumn = o.currentSelectItemColumn;
  displayItemRow = o.displayItemRow;
  displayItemColumn = o.displayItemColumn;
  lastTuple = std::move(o.lastTuple);
  BaseWindowDrawer = o.BaseWindowDrawer;
  RowCount = o.RowCount;
  ColumnCount = o.ColumnCount;
  CurrentSelectItemType = o.CurrentSelectItemType;
  ChoiceItemBackgroundDrawer = o.ChoiceItemBackgroundDrawer;
  EnableItemTextColor = o.EnableItemTextColor;
  DisableItemTextColor = o.DisableItemTextColor;
  ItemTextScale = o.ItemTextScale;
  ChoiceItemIconPositionOffset = o.ChoiceItemIconPositionOffset;
  ChoiceItemTextPositionOffset = o.ChoiceItemTextPositionOffset;
  ChoiceItemNumberPositionOffset = o.ChoiceItemNumberPositionOffset;
  ItemNoneText = std::move(o.ItemNoneText);
  RowSpaceMarginPixel = o.RowSpaceMarginPixel;
  ColumnSpaceMarginPixel = o.ColumnSpaceMarginPixel;
  CursorDrawer = o.CursorDrawer;
  CursorColor = o.CursorColor;
  CancelButtonText = std::move(o.CancelButtonText);
  CancelButtonHeight = o.CancelButtonHeight;
  TextAreaSize = o.TextAreaSize;
  WindowFrameThickness = o.WindowFrameThickness;
  IsDisplayPageIcon = o.IsDisplayPageIcon;
  PageIconId = std::exchange(o.PageIconId, -1);
  PageIconMarginPixel = o.PageIconMarginPixel;
  HeaderTitleIcon = o.HeaderTitleIcon;
  HeaderTitleText = std::move(o.HeaderTitleText);
  FooterTitleIcon = o.FooterTitleIcon;
  FooterTitleText = std::move(o.FooterTitleText);
  FooterSubDescriptionText = std::move(o.FooterSubDescriptionText);
  FooterMainDescriptionText = std::move(o.FooterMainDescriptionText);
  IsPlayItemSelectSe = o.IsPlayItemSelectSe;
  decided = o.decided;
  marginRow = o.marginRow;
  cursorImgId = std::exchange(o.cursorImgId, -1);
  imgWidth = o.imgWidth;
  imgHeight = o.imgHeight;
}

// One table, created on first use, serves the whole program, so a remembered choice outlives the
// drawer that saved it.
std::map<ChoiceWindowDrawer::MemoryKey, int>& ChoiceWindowDrawer::recentBattleMenuSelected() {
  static std::map<MemoryKey, int> table;
  return table;
}

void ChoiceWindowDrawer::AddChoiceData(const std::string& text, bool enable) {
  choiceItemList.push_back({std::nullopt, 0, text, std::nullopt, enable});
}

void ChoiceWindowDrawer::AddChoiceData(int iconImageId, const Common::Rom::Icon::Ref& iconRef, const std::string& text,
                                       bool enable) {
  choiceItemList.push_back({iconRef, iconImageId, text, std::nullopt, enable});
}

void ChoiceWindowDrawer::AddChoiceData(const std::string& text, int number, bool enable) {
  choiceItemList.push_back({std::nullopt, 0, text, std::to_string(number), enable});
}

void ChoiceWindowDrawer::AddChoiceData(int iconImageId, const Common::Rom::Icon::Ref& iconRef, const std::string& text,
                                       int number, bool enable) {
  choiceItemList.push_back({iconRef, iconImageId, text, std::to_string(number), enable});
}

// ---------------------------------------------------------------- derived values

int ChoiceWindowDrawer::CurrentPage() const {
  const int perPage = PageItemCount();
  return perPage > 0 ? CurrentSelectItemIndex() / perPage : 0;
}

int ChoiceWindowDrawer::TotalPageCount() const {
  const int perPage = PageItemCount();
  // Rounds up: with 12 entries a page, 12 entries make 1 page and 13 make 2. For an empty list, -1
  // / 12 is 0, which gives 1 page.
  return perPage > 0 ? (ChoiceItemCount() - 1) / perPage + 1 : 1;
}

// Finds the index of the last row that holds an entry in the cursor's column, without leaving the
// page. Five entries in 2 columns give n / c = 2: column 0 keeps row 2, but row 2 has nothing in
// column 1, which gets row 1. An empty list gives -1.
int ChoiceWindowDrawer::CurrentPageLastRowCount() const {
  const int n = ChoiceItemCount();
  const int c = std::max(ColumnCount, 1);
  int lastInColumn = n / c;
  if ((n % c) - 1 < currentSelectItemColumn) --lastInColumn;
  return std::min(RowCount * (CurrentPage() + 1) - 1, lastInColumn);
}

bool ChoiceWindowDrawer::CurrentSelectItemEnable() const {
  const int index = CurrentSelectItemIndex();
  return index >= 0 && index < ChoiceItemCount() && choiceItemList[static_cast<std::size_t>(index)].enable;
}

// ---------------------------------------------------------------- cursor

void ChoiceWindowDrawer::placeAt(int index) {
  // Index 7 in 2 columns is row 3, column 1. The lower bound of 1 avoids a division by zero.
  const int c = std::max(ColumnCount, 1);
  currentSelectItemRow = index / c;
  currentSelectItemColumn = index % c;
}

void ChoiceWindowDrawer::SelectItem(int index) { placeAt(index); }

void ChoiceWindowDrawer::SelectTopItem() {
  placeAt(ChoiceItemTopIndex());
  CurrentSelectItemType = ItemType::Item;
}

void ChoiceWindowDrawer::SelectLastItem() {
  placeAt(std::max(ChoiceItemLastIndex(), 0));
  CurrentSelectItemType = ItemType::Item;
}

// The key pairs the battler's digest, or nothing for a null battler, with the battle state. It is
// set even when the setting isn't KEEP, so the choice can still be saved. If the setting can't be
// reached, the cursor is kept. The remembered index may exceed a list that has since become
// shorter; Update pulls it back.
void ChoiceWindowDrawer::SelectDefaultItem(const BattleCharacterBase* battler, BattleState battleState) {
  MemoryKey key{std::nullopt, battleState};
  if (battler) key.first = battler->getDigest();
  lastTuple = std::move(key);
  bool keep = true;
  if (owner && owner->data && owner->data->system)
    keep = owner->data->system->cursorPosition == Common::GameData::SystemData::CursorPosition::KEEP;
  const auto& table = recentBattleMenuSelected();
  const auto found = table.find(*lastTuple);
  placeAt(keep && found != table.end() ? found->second : 0);
  CurrentSelectItemType = ItemType::Item;
}

// Without a key from SelectDefaultItem there is nothing to save under.
void ChoiceWindowDrawer::saveSelected() {
  if (!lastTuple) return;
  std::cout << "save " << CurrentSelectItemIndex() << std::endl;
  recentBattleMenuSelected()[*lastTuple] = CurrentSelectItemIndex();
}

void ChoiceWindowDrawer::PlaySelectSound() const { Engine::Audio::PlaySound(owner ? owner->se.select : -1, 0, 1, 1); }

// Stays on the page. From its top row the cursor wraps to the last filled row, or steps onto the
// cancel button if there is one; Update then decides where it re-enters.
void ChoiceWindowDrawer::MoveRowUp() {
  if (currentSelectItemRow - 1 >= CurrentPageTopRowCount()) {
    --currentSelectItemRow;
    CurrentSelectItemType = ItemType::Item;
  } else if (!HasCancelButton()) {
    currentSelectItemRow = CurrentPageLastRowCount();
  } else {
    CurrentSelectItemType = ItemType::Cancel;
  }
  PlaySelectSound();
}

void ChoiceWindowDrawer::MoveRowDown() {
  if (currentSelectItemRow + 1 <= CurrentPageLastRowCount()) {
    ++currentSelectItemRow;
    CurrentSelectItemType = ItemType::Item;
  } else if (!HasCancelButton()) {
    currentSelectItemRow = CurrentPageTopRowCount();
  } else {
    CurrentSelectItemType = ItemType::Cancel;
  }
  PlaySelectSound();
}

// Leaves the first column by turning back a page, and the first page by wrapping to the last one.
// The sound plays even for an empty list.
void ChoiceWindowDrawer::MoveColumnLeft(int n) {
  const int count = ChoiceItemCount();
  const int c = std::max(ColumnCount, 1);
  const int r = std::max(RowCount, 1);
  const int perPage = r * c;
  if (count == 0) {
    // Nothing to move over; the cancel button takes the cursor at the end of the update.
  } else if (currentSelectItemColumn - n >= 0) {
    currentSelectItemColumn -= n;
    CurrentSelectItemType = ItemType::Item;
  } else if (CurrentPage() > 0) {
    currentSelectItemRow -= r;
    currentSelectItemColumn = c - 1;
  } else {
    const int lastPage = (count - 1) / perPage;
    const int onLastPage = count % perPage;
    if (c >= 3) {
      // Wider grids: the same page row of the last page (or its last row that holds an
      // entry), on the last column holding an entry in that row.
      const int lastRow = (count - 1) / c;
      // With 2 rows of 3 and 11 entries, row 1 becomes 2 + min(1, 1) = 3. That is the last row, so
      // the column is 10 % 3 = 1, which is entry 10.
      currentSelectItemRow = r * lastPage + std::min(currentSelectItemRow % r, lastRow % r);
      currentSelectItemColumn = currentSelectItemRow == lastRow ? (count - 1) % c : c - 1;
    } else if (onLastPage > 0 && onLastPage < c) {
      placeAt(count - 1);
    } else {
      // count / c - 1 is the last full row. With 6 rows of 2 and 15 entries, row 5 becomes 6 +
      // min(5, 0) = 6, column 1: entry 13.
      currentSelectItemRow = r * lastPage + std::min(currentSelectItemRow % r, ((count / c) - 1) % r);
      currentSelectItemColumn = c - 1;
    }
  }
  PlaySelectSound();
}

void ChoiceWindowDrawer::MoveColumnRight(int n) {
  const int count = ChoiceItemCount();
  const int c = std::max(ColumnCount, 1);
  const int r = std::max(RowCount, 1);
  const int perPage = r * c;
  if (count == 0) {
    // As for the left move.
  } else if (CurrentSelectItemIndex() == count - 1) {
    // A last entry alone on its page leads back to the first entry.
    if (count % perPage == 1) {
      currentSelectItemRow = 0;
      currentSelectItemColumn = 0;
    } else if (count % c != 0) {
      // The last row has a gap on the right, so the cursor takes the next column one row higher:
      // in 6 rows of 2 with 15 entries, entry 14 leads to 13.
      currentSelectItemRow = CurrentPageLastRowCount() - 1;
      currentSelectItemColumn += n;
    } else {
      // The last row is full: 16 entries in 6 rows of 2 lead from row 7 to row 1, which is entry
      // 2.
      currentSelectItemRow %= r;
      currentSelectItemColumn = 0;
    }
  } else if (currentSelectItemColumn + n < c) {
    currentSelectItemColumn += n;
    CurrentSelectItemType = ItemType::Item;
  } else {
    const bool lastPage = CurrentPage() == TotalPageCount() - 1;
    currentSelectItemColumn = 0;
    // The bound is the index of the last row. With 15 entries in 6 rows of 2, row 3 leads to
    // min(9, 7) = 7, entry 14.
    if (!lastPage)
      currentSelectItemRow = std::min(currentSelectItemRow + r, count / c - (count % c == 0 ? 1 : 0));
    else
      currentSelectItemRow %= r;
    if (CurrentSelectItemIndex() > count - 1) currentSelectItemRow = count / c;
  }
  PlaySelectSound();
}

void ChoiceWindowDrawer::Update() {
  using Key = Input::KeyStates;
  const auto held = [](Key key) { return Input::KeyTest(Input::StateType::REPEAT, key); };
  if (held(Key::LEFT) && CurrentSelectItemType == ItemType::Item) MoveColumnLeft(1);
  if (held(Key::RIGHT) && CurrentSelectItemType == ItemType::Item) MoveColumnRight(1);
  // The cancel button lies between the bottom and the top of the page: up from it enters the
  // column's last filled row, down from it the top row.
  if (held(Key::UP)) {
    if (CurrentSelectItemType == ItemType::Cancel) {
      currentSelectItemRow = CurrentPageLastRowCount();
      CurrentSelectItemType = ItemType::Item;
      PlaySelectSound();
    } else {
      MoveRowUp();
    }
  }
  if (held(Key::DOWN)) {
    if (CurrentSelectItemType == ItemType::Cancel) {
      currentSelectItemRow = CurrentPageTopRowCount();
      CurrentSelectItemType = ItemType::Item;
      PlaySelectSound();
    } else {
      MoveRowDown();
    }
  }
  const int count = ChoiceItemCount();
  // Comes after the moves because a move, a remembered index or a shorter list can leave the
  // cursor outside the entries.
  if (CurrentSelectItemIndex() < 0)
    placeAt(0);
  else if (CurrentSelectItemIndex() > count - 1)
    placeAt(std::max(count - 1, 0));
  // With no entries, the cancel button is the one place left for the cursor.
  if (count == 0) CurrentSelectItemType = ItemType::Cancel;
}

// The ids become -1, so a second call unloads nothing.
void ChoiceWindowDrawer::Release() {
  for (int* id : {&PageIconId, &cursorImgId}) {
    if (*id >= 0) Graphics::UnloadImage(*id);
    *id = -1;
  }
}

}  // namespace Orvel::Battle

#pragma once
// The battle's paged list window (the hero's commands, skills and items): its entries, a
// cursor moving over a grid of RowCount x ColumnCount cells page by page, an optional cancel
// button below the grid, and the memory of the last choice per battler and battle state for
// the whole run. The battle logic fills it and reads the cursor; the views draw it
// (battleview's drawChoiceWindow, which also takes the 3D form's taps).
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_types.h"
#include "data/icon.h"
#include "xna/color.h"
#include "xna/vector2.h"

namespace Orvel::Engine {
class GameMain;
class TextDrawer;
class WindowDrawer;
}  // namespace Orvel::Engine

namespace Orvel::Battle {

class BattleCharacterBase;

class ChoiceWindowDrawer {
 public:
  enum class ItemType { Item = 0, Cancel = 1 };
  // Only PageTurn_Z is used; the others are declared for the records that name them.
  enum class ItemSortOrientation { Scroll_Z = 0, Scroll_MirrorN = 1, PageTurn_Z = 2, PageTurn_MirrorN = 3 };
  enum class HeaderStyle { None = 0 };
  enum class FooterStyle { None = 0, InfoDescription = 1, PageText = 2 };

  // One entry, fields in order.
  struct ChoiceItemData {
    std::optional<Common::Rom::Icon::Ref> iconRef;  // none: no icon
    int iconImageId = 0;                            // the icon sheet's image; 0 when none
    std::string text;
    std::optional<std::string> number;  // the number in decimal; none: no number
    bool enable = true;
  };

  // The key of the cursor memory: the battler's digest (none without a battler) and the
  // battle state.
  using MemoryKey = std::pair<std::optional<std::string>, BattleState>;

  static constexpr const char* EllipsisText = "...";

  // A window before the viewer has loaded its resources: no frames, no images, no owner.
  ChoiceWindowDrawer(int rowCount, int columnCount) : RowCount(rowCount), ColumnCount(columnCount) {}
  // The frame and text drawers are the viewer's (not owned). Loads the page markers
  // "./res/system/page_icons.png" and the page arrow "./res/system/arrow.png"; Release gives
  // them back.
  ChoiceWindowDrawer(Engine::GameMain* owner, Engine::WindowDrawer* frame, Engine::TextDrawer* textDrawer, int rowCount,
                     int columnCount, int marginRow);
  ChoiceWindowDrawer(const ChoiceWindowDrawer&) = delete;
  ChoiceWindowDrawer& operator=(const ChoiceWindowDrawer&) = delete;
  // Moving hands the images over; the source keeps none.
  ChoiceWindowDrawer(ChoiceWindowDrawer&& other) noexcept;
  ChoiceWindowDrawer& operator=(ChoiceWindowDrawer&& other) noexcept;
  ~ChoiceWindowDrawer() = default;

  // ---- entries ----
  void AddChoiceData(const std::string& text, bool enable);
  void AddChoiceData(int iconImageId, const Common::Rom::Icon::Ref& iconRef, const std::string& text, bool enable);
  void AddChoiceData(const std::string& text, int number, bool enable);
  void AddChoiceData(int iconImageId, const Common::Rom::Icon::Ref& iconRef, const std::string& text, int number,
                     bool enable);
  // Removes every entry; the cursor stays where it was.
  void ClearChoiceListData() { choiceItemList.clear(); }

  // ---- cursor ----
  // One frame of the keys (held keys repeat), while the window has the focus.
  void Update();
  // To the remembered entry of (battler, state) when the player keeps cursor positions and
  // one is remembered, else to entry 0; the cursor is then on an entry.
  void SelectDefaultItem(const BattleCharacterBase* battler, BattleState battleState);
  // Remembers the cursor's index under the last SelectDefaultItem's key (and writes "save "
  // and the index to standard output); nothing before any SelectDefaultItem.
  void saveSelected();
  // Puts the cursor on entry index (page included); the cursor type stays.
  void SelectItem(int index);
  void SelectTopItem();
  void SelectLastItem();
  // The cursor moves of the keys and the page arrows, each ending with the select sound.
  void MoveRowUp();
  void MoveRowDown();
  void MoveColumnLeft(int n);
  void MoveColumnRight(int n);
  // The system sound "select" (pan 0, volume 1, tempo 1).
  void PlaySelectSound() const;

  // ---- derived values ----
  int ChoiceItemCount() const { return static_cast<int>(choiceItemList.size()); }
  int ChoiceItemLastIndex() const { return ChoiceItemCount() - 1; }
  int ChoiceItemTopIndex() const { return 0; }
  int CurrentSelectItemIndex() const { return currentSelectItemRow * ColumnCount + currentSelectItemColumn; }
  // False when the cursor's index holds no entry (an empty list, or a remembered index the
  // next Update has not yet pulled back).
  bool CurrentSelectItemEnable() const;
  // Entries on one page.
  int PageItemCount() const { return RowCount * ColumnCount; }
  // The cursor's page, from 0.
  int CurrentPage() const;
  int CurrentPageCount() const { return CurrentPage() + 1; }
  int TotalPageCount() const;
  int CurrentPageTopRowCount() const { return RowCount * CurrentPage(); }
  // The last row of the cursor's page that holds an entry in the cursor's column.
  int CurrentPageLastRowCount() const;
  bool HasCancelButton() const { return !CancelButtonText.empty(); }

  void Release();

  // The memory of all windows for the whole run; reset() forgets it (tests).
  static std::map<MemoryKey, int>& recentBattleMenuSelected();
  static void reset() { recentBattleMenuSelected().clear(); }

  // ---- fields, in declaration order ----
  Engine::GameMain* owner = nullptr;
  std::vector<ChoiceItemData> choiceItemList;
  ItemSortOrientation itemSortOrientation = ItemSortOrientation::PageTurn_Z;
  Engine::TextDrawer* textDrawer = nullptr;
  int currentSelectItemRow = 0;
  int currentSelectItemColumn = 0;
  int displayItemRow = 0;
  int displayItemColumn = 0;
  std::optional<MemoryKey> lastTuple;
  Engine::WindowDrawer* BaseWindowDrawer = nullptr;
  int RowCount = 0;
  int ColumnCount = 1;
  ItemType CurrentSelectItemType = ItemType::Item;
  Engine::WindowDrawer* ChoiceItemBackgroundDrawer = nullptr;
  xna::Color EnableItemTextColor{255, 255, 255, 255};
  xna::Color DisableItemTextColor{128, 128, 128, 255};
  float ItemTextScale = 1;
  std::optional<xna::Vector2> ChoiceItemIconPositionOffset;  // none: as (0, 0)
  std::optional<xna::Vector2> ChoiceItemTextPositionOffset;
  std::optional<xna::Vector2> ChoiceItemNumberPositionOffset;
  std::string ItemNoneText;
  int RowSpaceMarginPixel = 0;
  int ColumnSpaceMarginPixel = 0;
  Engine::WindowDrawer* CursorDrawer = nullptr;
  xna::Color CursorColor{255, 255, 255, 255};
  std::string CancelButtonText;  // empty: no cancel button
  int CancelButtonHeight = 0;
  xna::Vector2 TextAreaSize;
  int WindowFrameThickness = 0;
  bool IsDisplayPageIcon = false;
  int PageIconId = -1;
  int PageIconMarginPixel = 0;
  std::optional<Common::Rom::Icon::Ref> HeaderTitleIcon;
  std::string HeaderTitleText;
  std::optional<Common::Rom::Icon::Ref> FooterTitleIcon;
  std::string FooterTitleText;
  std::string FooterSubDescriptionText;
  std::string FooterMainDescriptionText;
  bool IsPlayItemSelectSe = true;
  bool decided = false;
  int marginRow = 0;
  int cursorImgId = -1;
  int imgWidth = 0;
  int imgHeight = 0;

 private:
  void moveFrom(ChoiceWindowDrawer& other) noexcept;
  // The cursor on the list index (row and column, page included).
  void placeAt(int index);
};

}  // namespace Orvel::Battle

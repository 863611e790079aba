#pragma once
// The list behind every menu list: a grid of columns and rows shown one page at a time,
// with page marks, arrow buttons to turn pages by touch (with several pages and a margin
// row) and a return box under the grid that the cursor reaches past the first or last row.
// The result is -1 while selecting, the chosen index after decide, -2 after cancel or after
// decide on the return box.
#include <map>
#include <string>
#include <vector>

#include "data/guid.h"
#include "data/icon.h"
#include "services/blinker.h"
#include "ui/common_window.h"
#include "ui/select_window.h"

namespace Orvel::UI {

class PagedSelectWindow : public CommonWindow {
 public:
  static constexpr const char* EllipsisText = "...";
  static constexpr float NameScale = 0.9f;
  static constexpr float NumScale = 0.75f;
  // Where the cursor is: in the grid, or on the return box entered upward or downward.
  static constexpr int RETURN_NONE = 0;
  static constexpr int RETURN_UP = 1;
  static constexpr int RETURN_DOWN = 2;

  PagedSelectWindow();
  ~PagedSelectWindow() override;

  void DrawCallback() override {}
  void UpdateCallback() override;
  void Show() override;
  void Hide() override;
  // Drawn after each item's box, before its name; nothing in the base.
  virtual void DrawMenuItem(int index, xna::Vector2 pos, bool enabled);

  void setColumnNum(int num);
  // After Initialize: the item height comes from the inner height. Rows below 1, and rows
  // plus margin below 1, count as 1.
  void setRowNum(int num, bool useReturnButton, int margin);

  void ProcSelect(bool isMute);
  void ProcCursor(bool isMute);
  void ProcDecideAndCancel(bool isMute);
  void clickSelect(xna::Vector2 touchPos);
  void DrawSelect(const std::vector<std::string>& strs, const std::vector<bool>& flags, const std::vector<int>* nums,
                  const std::vector<Common::Rom::Icon::Ref>* icons, int x, int y);
  void DrawMenuItem(const std::string& str, xna::Vector2 pos, bool enabled, int num,
                    const Common::Rom::Icon::Ref* icon);
  int getReturnBoxHeight() const { return itemHeight < LINE_HEIGHT ? itemHeight : LINE_HEIGHT; }
  // The return box's top-left and size in contents coordinates.
  std::vector<xna::Vector2> getReturnBoxRect() const;
  float getPageButtonPosY() const;
  void DrawReturnBox(bool isConfig);
  // The text, or its longest head that leaves room for the ellipsis in 256 pixels.
  std::string GetContentText(const std::string& text) const;

  const char* kindName() const override { return "PagedSelectWindow"; }
  void describe(Common::FieldSink& sink) const override;
  // Every item over all pages as drawn, for the state writers.
  virtual std::vector<ListItem> stateItems() const { return {}; }

  int maxItems = 0;
  int selected = 0;
  int result = -1;
  int columnNum = 1;
  int rowNum = 0;
  int scrollPos = 0;
  int pageNum = 0;
  int maxPage = 0;
  int itemNumPerPage = 0;
  int itemHeight = LINE_HEIGHT;
  int itemOffset = 0;
  std::string closeText;
  std::map<Common::Guid, int> iconDic;
  Engine::Blinker blinker;
  int returnSelected = RETURN_NONE;
  bool disableLeftAndRight = false;
  bool disableCancel = false;
  int pageMarkOffsetY = 0;
  int marginRow = 0;
  int cursorImgId = -1;  // the page-button arrow, loaded on the first update
  int cursorImgWidth = 0;
  int cursorImgHeight = 0;

 protected:
  int columns() const { return columnNum < 1 ? 1 : columnNum; }
  // The page-icon image's size; 0 when it is not loaded.
  int pageImageWidth() const;
  int pageImageHeight() const;
  // Turning forward lands here when it passes the last item of the last page.
  int lastRowLanding() const { return maxItems + maxItems % columns() - columns(); }

 private:
  bool arrowLoaded_ = false;
};

}  // namespace Orvel::UI

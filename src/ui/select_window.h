#pragma once
// A single-page grid of items with a cursor: the keys move it (wrapping), decide and cancel
// set the result, a tap moves the cursor or decides the item under it. Items run left to
// right, then top to bottom. The subclass draws its items with DrawSelect.
#include <map>
#include <string>
#include <vector>

#include "data/guid.h"
#include "data/icon.h"
#include "services/blinker.h"
#include "ui/common_window.h"

namespace Orvel::UI {

class SelectWindow : public CommonWindow {
 public:
  SelectWindow();

  void DrawCallback() override {}
  void UpdateCallback() override;
  // Puts the cursor back when unlocked and the options say so; the result to -1; opens.
  void Show() override;
  void Hide() override;

  void ProcSelect();
  // pos in virtual-screen pixels.
  void clickSelect(xna::Vector2 touchPos);
  // nums and icons are used only when both are given.
  void DrawSelect(const std::vector<std::string>& strs, const std::vector<bool>& flags,
                  const std::vector<int>* nums = nullptr, const std::vector<Common::Rom::Icon::Ref>* icons = nullptr);
  void DrawMenuItem(const std::string& str, xna::Vector2 pos, bool enabled, int num,
                    const Common::Rom::Icon::Ref* icon);
  void setColumnNum(int num) { columnNum = num; }
  int getReturnBoxHeight() const { return itemHeight < LINE_HEIGHT ? itemHeight : LINE_HEIGHT; }

  const char* kindName() const override { return "SelectWindow"; }
  void describe(Common::FieldSink& sink) const override;
  // The items as drawn, for the state writers; a subclass that draws items lists them.
  virtual std::vector<ListItem> stateItems() const { return {}; }

  int maxItems = 0;
  int selected = 0;
  int result = -1;  // -1 selecting, the chosen index, -2 cancelled
  int columnNum = 1;
  int scrollPos = 0;
  int itemHeight = LINE_HEIGHT;
  std::map<Common::Guid, int> iconDic;
  Engine::Blinker blinker;
  bool disableUpDown = false;
  bool disableLeftRight = false;

 protected:
  // A column count below 1 counts as 1.
  int columns() const { return columnNum < 1 ? 1 : columnNum; }
  // How far below its grid row a touch cell lies (the question's answers sit at the bottom).
  virtual int touchRowOffset() const { return 0; }
};

}  // namespace Orvel::UI

#pragma once
// The shop: the goods a script offers at its prices, and the party's items sold at half their
// list price. It asks buy, sell or leave through the field's choice list, keeps the money
// window up the whole visit, lists goods or inventory, describes the highlighted item,
// compares it with every member's equipment, asks for a quantity, moves money and items and
// reports each trade as a notice. A plain object with its own state machine: the field
// updates it once a frame while no notice shows (so a trade notice holds it, the quantity
// window half closed) and draws it after the money window.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/guid.h"
#include "data/party.h"
#include "field/field_windows.h"
#include "services/blinker.h"
#include "ui/common_window.h"
#include "ui/icon_list.h"
#include "ui/window_list.h"
#include "xna/vector2.h"

namespace Orvel::Common {
class FieldSink;
namespace Rom {
class Character;
class GameSettings;
class Item;
class Window;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Engine {
class TextDrawer;
class WindowDrawer;
}  // namespace Orvel::Engine

namespace Orvel::UI {

class ShopWindow : public Field::ShopWindow, public DescribedWindow, public WindowOwner {
 public:
  static constexpr int CHOICES_SELECTING = -1;
  static constexpr int FULL_WIDTH = 936;
  static constexpr int WINDOW_WIDTH = 400;
  static constexpr int WINDOW_HEIGHT = 400;
  static constexpr int CONFIRM_WIDTH = 480;
  static constexpr int CONFIRM_HEIGHT = 112;
  static constexpr int DETAIL_WIDTH = 536;
  static constexpr int DESC_HEIGHT = 64;
  static constexpr int TEXT_OFFSET = 16;
  static constexpr int SELECT_OFFSET = 12;
  static constexpr int LINE_HEIGHT = 32;
  static constexpr int CONFIRM_NUM_OFFSET = 80;
  static constexpr int SELL_NUM_OFFSET = 128;

  enum class ShopType { BUY = 0, SELL = 1 };
  enum class WindowState {
    HIDE_WINDOW = 0,
    OPEN_SHOPMENU = 1,
    SHOW_SHOPMENU = 2,
    OPENING_WINDOW = 3,
    CLOSING_WINDOW = 4,
    SHOW_WINDOW = 5,
    OPENING_CONFIRM_WINDOW = 6,
    CLOSING_CONFIRM_WINDOW = 7,
    SHOW_CONFIRM_WINDOW = 8,
  };
  // Only NONE and CANCEL are set and read.
  enum class ConfilmTouchState { NONE = 0, UP = 1, DOWN = 2, DECIDE = 3, CANCEL = 4 };

  // The goods or the inventory: one column of five rows, the return box under them.
  class ItemList : public IconList {
   public:
    void Show() override;
    void Hide() override;
    // The paged list's step, then the item under the cursor (none on the return box or with
    // nothing listed).
    void UpdateCallback() override;
    void DrawCallback() override;
    // One row per item (numArray's count, or the item's price without one); names cut to the
    // row; a row is disabled when a sold item has no price or a bought one costs more than
    // the party's money. An empty array gives the grey noItem row.
    void setList(const std::vector<const Common::Rom::Item*>& array, const std::map<Common::Guid, int>& dic,
                 const std::vector<int>* numArray, bool numIsPrice);
    // The icon sheets of those items into iconDic (the shop does not call them).
    void CreateDic(const std::vector<Common::GameData::Party::ItemStack>& stacks);
    void CreateDic(const std::vector<std::unique_ptr<Common::GameData::Hero>>& members);
    void CreateDic(const std::vector<const Common::Rom::Item*>& array);

    const char* kindName() const override { return "ShopWindow.ItemList"; }

    const Common::Rom::Item* selectedItem = nullptr;
    std::vector<Common::GameData::Party::ItemStack> items;
  };

  // One member's cell of the comparison: what the state reports and the detail draws.
  struct MemberCell {
    struct Value {
      std::string label;
      int now = 0;
      int next = 0;
    };
    int index = 0;
    std::string name;
    bool usable = true;  // false: the hero may not wear it, or the slot is fixed
    bool equipped = false;
    std::vector<Value> values;  // none when not usable or already worn
  };

  ShopWindow();
  ~ShopWindow() override;
  ShopWindow(const ShopWindow&) = delete;
  ShopWindow& operator=(const ShopWindow&) = delete;

  // The frame and highlight drawers from the first two records; the others are not used.
  void Initialize(const Common::Rom::Window* winRes, int winImgId, const Common::Rom::Window* selRes, int selImgId,
                  const Common::Rom::Window* unselRes, int unselImgId, const Common::Rom::Character* scrollRes,
                  int scrollImgId);
  // As the field makes it: the scene as parent, initialised as the menu.
  void initialize(Field::MapScene& scene, const Field::FieldWindowResources& resources) override;
  // The drawing set of the goods list; without one, the scene's menu's (else GameMain's).
  void setMenuSet(std::shared_ptr<CommonWindow::ParamSet> set) { menuSet = std::move(set); }

  void Show(const std::vector<const Common::Rom::Item*>& goods, const std::vector<int>& prices) override;
  void Update() override;
  void Draw() override;
  bool IsVisible() const { return windowState != WindowState::HIDE_WINDOW; }
  bool isVisible() const override { return IsVisible(); }
  bool GetTraded() const override { return traded; }
  WindowState getWndowState() const { return windowState; }
  void Reset() override {}

  void CreateDic();
  std::vector<const Common::Rom::Item*> CreateSellList();

  void DrawMenuWindow(xna::Vector2 pos);
  void DrawDescriptionWindow(xna::Vector2 pos);
  void DrawDetailWindow(xna::Vector2 pos);
  void DrawConfirmWindow(xna::Vector2 pos);
  void DrawMenu();
  void DrawScrollMark() {}
  void DrawDescription(xna::Vector2 descTopLeft);
  void DrawDetail(xna::Vector2 dtPos, xna::Vector2 dtSize);
  void DrawConfirm(xna::Vector2 cPos, xna::Vector2 cSize);
  void DrawChr(xna::Vector2 pos, xna::Vector2 area, const CommonWindow::ImageInstance& chr, float scale,
               xna::Color color);
  // A touch held on the quantity box: its upper half repeats up, its lower half down; a
  // touch outside the quantity window closes it without a trade.
  void ChangeConfirmNumByTouch(xna::Vector2 pos, xna::Vector2 size);
  // The same for a touch at that point (virtual-screen pixels).
  void ChangeConfirmNumByTouch(xna::Vector2 pos, xna::Vector2 size, xna::Vector2 touch);

  // The highlighted row's item (none on the return box or past the rows).
  const Common::Rom::Item* highlightedItem() const;
  // The row's price; a row without one (the empty inventory's placeholder) costs 0.
  int priceOf(int row) const;
  // The highlighted item's kind text, as the detail window draws it.
  std::string kindText(const Common::Rom::Item& item) const;
  // Each member's cell for the item; the heroes are left as they were.
  std::vector<MemberCell> memberCells(const Common::Rom::Item& item) const;

  const char* kindName() const override { return "ShopWindow"; }
  void describe(Common::FieldSink& sink) const override;
  // "field.shopWindow" and "shop.itemList".
  std::vector<NamedWindow> windows() const override;

  Field::MapScene* parent = nullptr;
  std::unique_ptr<Engine::WindowDrawer> window;
  std::unique_ptr<Engine::WindowDrawer> selBox;
  std::unique_ptr<Engine::TextDrawer> textDrawer;
  ItemList itemList;
  Engine::Blinker blinker;
  xna::Vector2 windowPos;
  xna::Vector2 windowSize;
  xna::Vector2 maxWindowSize;
  xna::Vector2 boxOffset{4, 4};
  xna::Vector2 descPos;
  xna::Vector2 maxDescSize;
  xna::Vector2 descSize;
  xna::Vector2 confirmPos;
  xna::Vector2 maxConfirmSize;
  xna::Vector2 confirmSize;
  xna::Vector2 detailPos;
  xna::Vector2 maxDetailSize;
  xna::Vector2 detailSize;
  int nowSelected = 0;
  int confirmNum = 1;
  int maxConfirmNum = 99;
  std::vector<const Common::Rom::Item*> items;
  std::vector<int> numList;  // counts held, selling only
  ShopType type = ShopType::BUY;
  std::map<Common::Guid, int> iconDic;
  const Common::Rom::GameSettings* gs = nullptr;
  WindowState windowState = WindowState::HIDE_WINDOW;
  float frame = 0;
  std::vector<const Common::Rom::Item*> buyList;
  std::vector<int> priceList;
  std::vector<int> buyPriceList;
  bool traded = false;
  bool sellOnly = false;
  int cursorImgId = -1;
  ConfilmTouchState confilmTouchState = ConfilmTouchState::NONE;
  std::shared_ptr<CommonWindow::ParamSet> menuSet;

 private:
  // The sizes of an opening (grow) or closing window at the clock.
  static xna::Vector2 grown(xna::Vector2 full, float f);
  static xna::Vector2 shrunk(xna::Vector2 full, float f);
  void updateMenu();
  void updateList();
  void updateConfirm();
  void trade();
  void closeConfirm();
  void fillList();
  void releaseIcons();
  std::shared_ptr<CommonWindow::ParamSet> drawingSet() const;
  const Common::Rom::GameSettings* settings() const;
  xna::Vector2 detailInnerPos(xna::Vector2 topLeft) const;
  xna::Vector2 detailInnerSize(xna::Vector2 size) const;

  // The row an empty inventory lists: named noItem, no price, a count of 0.
  std::unique_ptr<Common::Rom::Item> placeholder_;
  bool cursorLoaded_ = false;
};

const char* shopWindowStateName(ShopWindow::WindowState state);

}  // namespace Orvel::UI

/*
 * Runs a shop as a state machine: Update advances one state per call, Draw paints the boxes that
 * state needs, and Initialize must have built the frame drawer first. Show leads to the buy/sell
 * question, an answer fills and opens the goods list, a chosen row opens the quantity box, and
 * closing that box returns to the list, or to the question when nothing more can be traded. The
 * rows live in parallel vectors (items with priceList, and numList when selling), and nowSelected
 * indexes them for trading and drawing alike. Touches on the quantity box are read while drawing
 * and take effect in a later Update. The remaining code compares an item with each party member's
 * equipment and reports the whole state to a field sink.
 */
#include "ui/shop_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/game_main.h"
#include "binding/controller.h"
#include "data/catalog.h"
#include "data/composite_format.h"
#include "data/field_sink.h"
#include "data/game_data_hero.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/item.h"
#include "data/rom_hero.h"
#include "data/window.h"
#include "field/map_scene.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "ui/status_digest.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Common::GameData::Party;
using Common::Rom::Item;
using Common::Rom::ItemType;
using Engine::GameMain;
using Engine::Graphics;
using Engine::Input;
using HAlign = Engine::TextDrawer::HorizontalAlignment;
using VAlign = Engine::TextDrawer::VerticalAlignment;
using Keys = Engine::Input::KeyStates;

namespace {

// Length of each opening and closing, in the units Update adds to frame. A size is interpolated
// while frame is below 12; the first update that finds 12 or more moves to the next state.
constexpr float kAnimFrames = 12;

// Drops the fraction towards zero, so animated sizes are whole numbers: 63.9 becomes 63.
xna::Vector2 truncated(xna::Vector2 v) { return {std::trunc(v.X), std::trunc(v.Y)}; }

// A 64-bit amount held to the int range (the party then keeps money within its own bounds).
int clampToInt(std::int64_t v) {
  // The clamp has to come before the cast, because narrowing a larger value would change it:
  // 3,000,000,000 is held at 2,147,483,647.
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The equipment slot an item of that kind goes into; -1 for what is not worn.
int slotOf(ItemType type) {
  // The result indexes a hero's equipments and fixEquipments, so the numbers must match the order
  // of those arrays. Callers have to test for -1 before indexing, as memberCells does.
  switch (type) {
    case ItemType::WEAPON:
      return 0;
    case ItemType::SHIELD:
      return 1;
    case ItemType::HEAD:
      return 2;
    case ItemType::ARMOR:
      return 3;
    case ItemType::ACCESSORY:
      return 4;
    default:
      return -1;
  }
}

// The tests run from left to right, so the lookup is reached only with a non-negative id and an
// existing graphics instance.
bool imageLoaded(int id) { return id >= 0 && Graphics::sInstance && Graphics::sInstance->find(id) != nullptr; }

bool trigger(Keys key) { return Input::KeyTest(Input::StateType::TRIGGER, key); }
bool repeat(Keys key) { return Input::KeyTest(Input::StateType::REPEAT, key); }

// Writes the vector as a list of two unnamed numbers, X first. The list opened here is also closed
// here, which keeps the caller's nesting balanced.
void writePair(Common::FieldSink& sink, const char* name, xna::Vector2 v) {
  sink.beginList(name);
  sink.number("", v.X);
  sink.number("", v.Y);
  sink.endList();
}

// The compared values of a hero for an item of that kind, labelled with the glossary's terms.
std::vector<ShopWindow::MemberCell::Value> comparedValues(const Common::GameData::Hero& hero, ItemType type,
                                                          const Common::Rom::GameSettings::Glossary* g) {
  // Stands in for a hero without an equipment effect. It is a named local because e may refer to
  // it until the function returns.
  const Common::GameData::Hero::EquipmentEffect none;
  const auto& e = hero.equipmentEffect ? *hero.equipmentEffect : none;
  // Takes a pointer to the glossary member, so each term is looked up in one place. Without a
  // glossary the label is empty and the number is still reported.
  const auto label = [g](std::string Common::Rom::GameSettings::Glossary::*term) {
    return g ? g->*term : std::string();
  };
  using G = Common::Rom::GameSettings::Glossary;
  // Added in 64 bits, so the sum cannot overflow before it is clamped. Vitality 40 with an
  // equipment defence of 15 gives 55.
  const int defence = clampToInt(static_cast<std::int64_t>(hero.vitality) + e.defense);
  // The closing 0 is the value after the change, which memberCells fills in later. For one item
  // type the entries have the same count and order for any hero, so two results can be paired by
  // index.
  if (type == ItemType::WEAPON)
    return {{label(&G::attackPower), clampToInt(static_cast<std::int64_t>(hero.power) + e.attack), 0},
            {label(&G::elementAttackPower), e.elementAttack, 0}};
  // Evasion is capped at 100, however much the equipment adds up to.
  if (type == ItemType::SHIELD)
    return {{label(&G::defense), defence, 0}, {label(&G::evasion), std::min(100, e.evation), 0}};
  // Reached for head, armour and accessory; memberCells turns away kinds that are not worn before
  // it calls this.
  return {{label(&G::defense), defence, 0}};
}

}  // namespace

const char* shopWindowStateName(ShopWindow::WindowState state) {
  // There is no default case, so a compiler can warn when a new state is added without a name. The
  // "?" below covers a value outside the enumeration.
  switch (state) {
    case ShopWindow::WindowState::HIDE_WINDOW:
      return "HIDE_WINDOW";
    case ShopWindow::WindowState::OPEN_SHOPMENU:
      return "OPEN_SHOPMENU";
    case ShopWindow::WindowState::SHOW_SHOPMENU:
      return "SHOW_SHOPMENU";
    case ShopWindow::WindowState::OPENING_WINDOW:
      return "OPENING_WINDOW";
    case ShopWindow::WindowState::CLOSING_WINDOW:
      return "CLOSING_WINDOW";
    case ShopWindow::WindowState::SHOW_WINDOW:
      return "SHOW_WINDOW";
    case ShopWindow::WindowState::OPENING_CONFIRM_WINDOW:
      return "OPENING_CONFIRM_WINDOW";
    case ShopWindow::WindowState::CLOSING_CONFIRM_WINDOW:
      return "CLOSING_CONFIRM_WINDOW";
    case ShopWindow::WindowState::SHOW_CONFIRM_WINDOW:
      return "SHOW_CONFIRM_WINDOW";
  }
  return "?";
}

// ---- the goods list ----

void ShopWindow::ItemList::Show() {
  // One column and five rows are set before the base class shows the list, and again on each
  // showing.
  setColumnNum(1);
  setRowNum(5, true, 1);
  PagedSelectWindow::Show();
}

void ShopWindow::ItemList::Hide() { PagedSelectWindow::Hide(); }

void ShopWindow::ItemList::UpdateCallback() {
  PagedSelectWindow::UpdateCallback();
  // The base update runs first because it may move the cursor. The bounds test matters for an
  // empty array: setList then adds one text row while items stays empty, so row 0 exists without
  // an item. That row and the return box both give a null selectedItem.
  const bool listed = selected >= 0 && static_cast<size_t>(selected) < items.size();
  selectedItem = returnSelected == RETURN_NONE && listed ? items[static_cast<size_t>(selected)].item : nullptr;
}

void ShopWindow::ItemList::DrawCallback() {
  DrawSelect(strs, flags, &nums, &icons, 0, 0);
  DrawReturnBox(false);
}

// Rebuilds the rows from scratch. Whether a row is enabled is worked out here and not while
// drawing, so this has to be called again after money or stock changes, as closeConfirm does
// through fillList. The number on a row comes from numArray, or from the item's own price when no
// array is given; numIsPrice says which rule disables a row.
void ShopWindow::ItemList::setList(const std::vector<const Item*>& array, const std::map<Common::Guid, int>& dic,
                                   const std::vector<int>* numArray, bool numIsPrice) {
  iconDic = dic;
  items.clear();
  clearRows();
  for (size_t i = 0; i < array.size(); ++i) {
    int num = 0;
    // A number array shorter than the goods gives 0 for the rest: three items with {5, 2} show 5,
    // 2 and 0.
    if (numArray)
      num = i < numArray->size() ? (*numArray)[i] : 0;
    else if (array[i])
      num = array[i]->price;
    items.push_back({array[i], num});
  }
  // An empty array still yields one disabled row with the glossary's text, so the list has
  // something to show.
  if (array.empty()) {
    strs.push_back(p && p->gs && p->gs->glossary ? p->gs->glossary->noItem : std::string());
    flags.push_back(false);  // no count, no icon
  }
  const Party* party = gameParty();
  const int money = party ? party->GetMoney() : 0;
  for (const Party::ItemStack& stack : items) {
    const Item* item = stack.item;
    // The name gets what the count and a fixed 64 leave over: with an inner width of 400 and a
    // count 40 wide, 296 remain.
    strs.push_back(fitName(item ? item->name : std::string(), innerWidth - countWidth(stack.num) - 64));
    // When buying, a row is disabled if its price exceeds the money held: with 100, a price of 100
    // is enabled and 101 is not. When selling, a price of 0 disables it. A null item is disabled
    // in both cases.
    bool enabled = item != nullptr;
    if (item && !numIsPrice && item->price == 0) enabled = false;
    if (item && numIsPrice && stack.num > money) enabled = false;
    flags.push_back(enabled);
    nums.push_back(stack.num);
    icons.push_back(item ? item->icon : Common::Rom::Icon::Ref());
  }
  // Taken from strs and not from items, so the row for an empty array is counted and the result is
  // at least 1.
  maxItems = static_cast<int>(strs.size());
}

void ShopWindow::ItemList::CreateDic(const std::vector<Party::ItemStack>& stacks) {
  std::vector<Common::Rom::Icon::Ref> refs;
  for (const Party::ItemStack& stack : stacks)
    if (stack.item) refs.push_back(stack.item->icon);
  cacheSheets(refs);
}

void ShopWindow::ItemList::CreateDic(const std::vector<std::unique_ptr<Common::GameData::Hero>>& members) {
  // Equipment slots may hold null; the overload called here drops them, so the whole array can be
  // passed on.
  for (const auto& hero : members)
    if (hero) CreateDic(std::vector<const Item*>(hero->equipments.begin(), hero->equipments.end()));
}

void ShopWindow::ItemList::CreateDic(const std::vector<const Item*>& array) {
  std::vector<Common::Rom::Icon::Ref> refs;
  for (const Item* item : array)
    if (item) refs.push_back(item->icon);
  cacheSheets(refs);
}

// ---- the shop ----

ShopWindow::ShopWindow()
    : textDrawer(std::make_unique<Engine::TextDrawer>(1)),
      blinker(xna::Color::White, xna::Color(0.5f, 0.5f, 0.5f, 0.5f), 30) {}

ShopWindow::~ShopWindow() {
  // Gives back the images this window loaded. The flag covers a window destroyed before
  // Initialize, when there is no cursor image to unload.
  releaseIcons();
  if (cursorLoaded_) Graphics::UnloadImage(cursorImgId);
}

std::shared_ptr<CommonWindow::ParamSet> ShopWindow::drawingSet() const {
  // The first source that has a set wins: this window's own, then the scene's menu, then the
  // game's. The result may be null.
  if (menuSet) return menuSet;
  if (parent)
    if (Engine::MenuController* menu = parent->menuWindow())
      if (std::shared_ptr<CommonWindow::ParamSet> set = menu->res()) return set;
  GameMain* game = GameMain::instance();
  return game ? game->getMenuParamSet() : nullptr;
}

const Common::Rom::GameSettings* ShopWindow::settings() const {
  // Tries the stored settings first, then those of the list's drawing set, then the catalog. All
  // of them can be missing, so callers test for null before reading the glossary.
  if (gs) return gs;
  if (itemList.p && itemList.p->gs) return itemList.p->gs;
  Common::Catalog* catalog = gameCatalog();
  return catalog ? catalog->getGameSettings() : nullptr;
}

void ShopWindow::Initialize(const Common::Rom::Window* winRes, int winImgId, const Common::Rom::Window* selRes,
                            int selImgId, const Common::Rom::Window*, int, const Common::Rom::Character*, int) {
  window = std::make_unique<Engine::WindowDrawer>(winRes, winImgId);
  selBox = std::make_unique<Engine::WindowDrawer>(selRes, selImgId);
  const int vw = Graphics::ViewportWidth(), vh = Graphics::ViewportHeight();
  // Positions are centres, not corners. The list and the detail box sit side by side and are
  // centred as a pair: with widths 500 and 400 on a 1280 wide view, the list is centred at 440 and
  // spans 190 to 690, and the detail box is centred at 890 and spans 690 to 1090.
  windowPos = xna::Vector2(static_cast<float>((vw - DETAIL_WIDTH) / 2), static_cast<float>(vh / 2));
  maxWindowSize = xna::Vector2(WINDOW_WIDTH, WINDOW_HEIGHT);
  detailPos = xna::Vector2(static_cast<float>((vw + WINDOW_WIDTH) / 2), static_cast<float>(vh / 2));
  maxDetailSize = xna::Vector2(DETAIL_WIDTH, WINDOW_HEIGHT);
  descPos = xna::Vector2(static_cast<float>(vw / 2), windowPos.Y + 232);
  maxDescSize = xna::Vector2(FULL_WIDTH, DESC_HEIGHT);
  confirmPos = xna::Vector2(static_cast<float>(vw / 2), static_cast<float>(vh / 2));
  // The padding is added so that the inside of the box keeps CONFIRM_HEIGHT once detailInnerSize
  // takes it off again; DrawConfirm places the total by that height. The drawer must exist by now,
  // since the padding comes from it.
  maxConfirmSize = xna::Vector2(CONFIRM_WIDTH,
                                static_cast<float>(CONFIRM_HEIGHT + window->paddingTop() + window->paddingBottom()));
  itemList.Initialize(drawingSet(), static_cast<int>(windowPos.X), static_cast<int>(windowPos.Y), WINDOW_WIDTH,
                      WINDOW_HEIGHT);
  // Read after the list has been initialised with the drawing set, so settings that come with the
  // set take precedence over the other sources.
  gs = itemList.p && itemList.p->gs ? itemList.p->gs : settings();
  // Loaded once even if Initialize runs again, which matches the single unload in the destructor.
  if (!cursorLoaded_) {
    cursorImgId = Graphics::LoadImageDiv("updown.png", 2, 1);
    cursorLoaded_ = true;
  }
}

void ShopWindow::initialize(Field::MapScene& scene, const Field::FieldWindowResources& r) {
  // Set before Initialize, because drawingSet asks the scene for its menu while the list is being
  // set up.
  parent = &scene;
  Initialize(r.general.window, r.general.imageId, r.selected.window, r.selected.imageId, r.selectable.window,
             r.selectable.imageId, r.scrollIcon, r.scrollIconImageId);
}

// Prices belong to goods by index, and a row without one counts as price 0. Both vectors are
// copied so the same offer can be shown again after a visit to the selling list, but the items are
// held by pointer and must outlive the shop's use of them. No list opens yet: the next Update asks
// the question. Empty goods leave buying out of it.
void ShopWindow::Show(const std::vector<const Item*>& goods, const std::vector<int>& prices) {
  buyPriceList = prices;
  buyList = goods;
  windowState = WindowState::OPEN_SHOPMENU;
  frame = 0;
  if (parent) parent->ShowMoneyWindow(true);
  traded = false;
  sellOnly = goods.empty();
}

void ShopWindow::releaseIcons() {
  // Clearing the map afterwards means a second call, for example from the destructor, finds
  // nothing to unload twice.
  for (const auto& [guid, id] : iconDic) Graphics::UnloadImage(id);
  iconDic.clear();
}

void ShopWindow::CreateDic() {
  // The sheets of the last list go; those still shown are loaded again from the cache.
  releaseIcons();
  Common::Catalog* catalog = gameCatalog();
  if (!catalog) return;
  for (const Item* item : items) {
    // Skips empty rows, items without an icon and sheets already loaded. Two items on one sheet
    // load it once, so the map holds one id per load and releaseIcons gives back exactly that
    // many.
    if (!item || item->icon.guId.isEmpty() || iconDic.count(item->icon.guId)) continue;
    const auto* sheet = catalog->getItemFromGuid<Common::Rom::Icon>(item->icon.guId);
    if (!sheet) continue;
    iconDic[item->icon.guId] = Graphics::LoadImage(sheet->path, Common::Rom::Icon::ICON_WIDTH,
                                                   Common::Rom::Icon::ICON_HEIGHT);
  }
}

// Fills numList and priceList along with the returned list, one entry per stack, so row i means
// the same stack in all three. Prices are stored in full; halving for a sale happens in trade and
// DrawConfirm.
std::vector<const Item*> ShopWindow::CreateSellList() {
  std::vector<const Item*> list;
  numList.clear();
  priceList.clear();
  if (const Party* party = gameParty())
    for (const Party::ItemStack& stack : party->items) {
      if (!stack.item) continue;
      list.push_back(stack.item);
      numList.push_back(stack.num);
      priceList.push_back(stack.item->price);
    }
  // With nothing to sell, a placeholder item carries the glossary's text as the one row. This
  // window owns it, so the pointer in the list stays valid. Its price of 0 makes setList disable
  // the row, and its count of 0 makes updateList refuse it. The returned list is therefore never
  // empty, which trade relies on.
  if (list.empty()) {
    if (!placeholder_) placeholder_ = std::make_unique<Item>();
    const Common::Rom::GameSettings* s = settings();
    placeholder_->name = s && s->glossary ? s->glossary->noItem : std::string();
    placeholder_->price = 0;
    list.push_back(placeholder_.get());
    numList.push_back(0);
  }
  return list;
}

int ShopWindow::priceOf(int row) const {
  return row >= 0 && static_cast<size_t>(row) < priceList.size() ? priceList[static_cast<size_t>(row)] : 0;
}

const Item* ShopWindow::highlightedItem() const {
  // Null while the cursor is on the return box. Otherwise the row comes from nowSelected, which
  // updateList copies from the list, so the item stays the same while the quantity box is open.
  if (itemList.returnSelected != PagedSelectWindow::RETURN_NONE) return nullptr;
  return nowSelected >= 0 && static_cast<size_t>(nowSelected) < items.size() ? items[static_cast<size_t>(nowSelected)]
                                                                             : nullptr;
}

// ---- the frame ----

xna::Vector2 ShopWindow::grown(xna::Vector2 full, float f) {
  // Fast at first, then slowing. Frame 0 gives nothing, frame 6 gives 1 - 0.5 * 0.5 = 0.75 of the
  // full size, and frame 12 gives all of it; a width of 400 is 300 halfway.
  const float u = 1 - f / kAnimFrames;
  return truncated(full * (1 - u * u));
}

xna::Vector2 ShopWindow::shrunk(xna::Vector2 full, float f) {
  // Slow at first, then faster: still 0.75 of the full size at frame 6, and zero at frame 12.
  const float t = f / kAnimFrames;
  return truncated(full * (1 - t * t));
}

void ShopWindow::Update() {
  // The list goes first, so updateList sees the choice made in this same update.
  itemList.Update();
  blinker.update();
  switch (windowState) {
    case WindowState::OPEN_SHOPMENU: {
      const Common::Rom::GameSettings* s = settings();
      const auto* g = s ? s->glossary.get() : nullptr;
      std::vector<std::string> answers;
      // The order of these answers is what updateMenu decodes by index, so the two must change
      // together.
      if (!sellOnly) answers.push_back(g ? g->buy : std::string());
      answers.push_back(g ? g->sell : std::string());
      answers.push_back(g ? g->shopCancel : std::string());
      if (parent) parent->ShowChoices(answers);
      windowState = WindowState::SHOW_SHOPMENU;
      break;
    }
    case WindowState::SHOW_SHOPMENU:
      updateMenu();
      break;
    case WindowState::OPENING_WINDOW:
      if (frame < kAnimFrames) {
        windowSize = grown(maxWindowSize, frame);
        descSize = grown(maxDescSize, frame);
        detailSize = grown(maxDetailSize, frame);
      } else {
        // The full sizes are assigned outright because the last interpolated frame lies below 12
        // and may fall short of them.
        windowState = WindowState::SHOW_WINDOW;
        frame = 0;
        windowSize = maxWindowSize;
        descSize = maxDescSize;
        detailSize = maxDetailSize;
      }
      break;
    case WindowState::CLOSING_WINDOW:
      if (frame < kAnimFrames) {
        windowSize = shrunk(maxWindowSize, frame);
        descSize = shrunk(maxDescSize, frame);
        detailSize = shrunk(maxDetailSize, frame);
      } else {
        // Closing the list leads back to the question and not out of the shop; leaving is an
        // answer to that question.
        windowState = WindowState::OPEN_SHOPMENU;
        frame = 0;
      }
      break;
    case WindowState::SHOW_WINDOW:
      updateList();
      break;
    case WindowState::OPENING_CONFIRM_WINDOW:
      if (frame < kAnimFrames) {
        confirmSize = grown(maxConfirmSize, frame);
      } else {
        windowState = WindowState::SHOW_CONFIRM_WINDOW;
        frame = 0;
        confirmSize = maxConfirmSize;
      }
      break;
    case WindowState::CLOSING_CONFIRM_WINDOW:
      if (frame < kAnimFrames)
        confirmSize = shrunk(maxConfirmSize, frame);
      else
        closeConfirm();
      break;
    case WindowState::SHOW_CONFIRM_WINDOW:
      updateConfirm();
      break;
    case WindowState::HIDE_WINDOW:
      break;
  }
  // Added after the state has run, so a handler that sets frame to 0 leaves one step on it for the
  // next update. With a step of 1, opening starts at frame 1, where a width of 400 gives 63.
  frame += GameMain::getRelativeParam60FPS();
}

// Turns the answer into a list to open or into leaving. When the shop only sells, the question
// lacks its first entry, so results 0 and 1 are shifted to 1 and 2, giving the same numbering as
// the full question: 0 buys, 1 sells, and anything else leaves.
void ShopWindow::updateMenu() {
  const int result = parent ? parent->GetChoicesResult() : CHOICES_SELECTING;
  // With no answer yet, the update ends here unless cancel is pressed, in which case the question
  // is closed.
  if (result == CHOICES_SELECTING) {
    if (!trigger(Keys::CANCEL)) return;
    playSystemSound(SystemSound::Cancel);
    if (parent) parent->CloseChoices();
  }
  // Counted as if buying were always offered.
  const int answer = result < 0 ? 2 : sellOnly ? result + 1 : result;
  Party* party = gameParty();
  if (answer == 0) {
    // Buying requires a free place in the inventory. Without one a message appears and the
    // question is asked again on the next update.
    if (party && party->checkInventoryEmptyNum() != 0) {
      playSystemSound(SystemSound::Decide);
      type = ShopType::BUY;
      nowSelected = 0;
      // The order counts: CreateDic reads items, and setList copies the icon map and the prices,
      // so both must be in place before the list is shown.
      items = buyList;
      priceList = buyPriceList;
      numList.clear();
      CreateDic();
      itemList.setList(items, iconDic, &priceList, true);
      itemList.Show();
      windowState = WindowState::OPENING_WINDOW;
      frame = 0;
    } else {
      playSystemSound(SystemSound::Cancel);
      const Common::Rom::GameSettings* s = settings();
      if (parent) parent->ShowToast(s && s->glossary ? s->glossary->inventoryFull : std::string());
      windowState = WindowState::OPEN_SHOPMENU;
    }
  } else if (answer == 1) {
    playSystemSound(SystemSound::Decide);
    type = ShopType::SELL;
    nowSelected = 0;
    // This also refills numList and priceList, so it has to come before setList is given the
    // counts.
    items = CreateSellList();
    CreateDic();
    itemList.setList(items, iconDic, &numList, false);
    itemList.Show();
    windowState = WindowState::OPENING_WINDOW;
    frame = 0;
  } else {
    // Leaving, or the question cancelled (its sound has played).
    if (result >= 0) playSystemSound(SystemSound::Cancel);
    // The money window opened by Show is closed here, at the one exit from the shop.
    windowState = WindowState::HIDE_WINDOW;
    if (parent) parent->ShowMoneyWindow(false);
  }
}

void ShopWindow::updateList() {
  // -1 means no choice yet, so just the highlighted row is followed; -2 means the list was left;
  // anything else is the chosen row.
  const int result = itemList.result;
  if (result == -1) {
    nowSelected = itemList.selected;
    return;
  }
  if (result == -2) {
    itemList.Hide();
    windowState = WindowState::CLOSING_WINDOW;
    frame = 0;
    return;
  }
  nowSelected = result;
  const size_t row = static_cast<size_t>(result);
  const Item* item = row < items.size() ? items[row] : nullptr;
  const int price = priceOf(result);
  const Party* party = gameParty();
  bool accepted = false;
  if (item && party && type == ShopType::BUY && party->GetMoney() >= price) {
    // The limit is what the money buys, then what still fits under maxNum. With 1000 money, a
    // price of 300, a maxNum of 99 and 97 held, it is 3 and then 2. A price of 0 skips the
    // division and starts from maxNum. If the item is already held to its maximum the limit is 0:
    // the box still opens, and updateConfirm turns the starting 1 into 0, so deciding buys
    // nothing.
    std::int64_t most = item->maxNum;
    if (price != 0) most = party->GetMoney() / price;
    most = std::min<std::int64_t>(most, static_cast<std::int64_t>(item->maxNum) - party->GetItemNum(item->guId, false));
    maxConfirmNum = clampToInt(most);
    confirmNum = 1;
    accepted = true;
  } else if (item && type == ShopType::SELL && row < numList.size() && numList[row] >= 1 && price >= 1) {
    // Selling is limited by the stack and starts at 0, so confirming straight away sells nothing,
    // whereas buying starts at 1.
    maxConfirmNum = numList[row];
    confirmNum = 0;
    accepted = true;
  }
  // Puts the list back to "no choice"; otherwise the same row would be handled again on the next
  // update in this state.
  itemList.result = -1;
  if (!accepted) {
    playSystemSound(SystemSound::Cancel);
    return;
  }
  playSystemSound(SystemSound::Decide);
  // Keeps the cursor on the chosen row while the quantity box is up. closeConfirm unlocks the list
  // again.
  itemList.Lock();
  windowState = WindowState::OPENING_CONFIRM_WINDOW;
  frame = 0;
}

void ShopWindow::updateConfirm() {
  // Uses the repeating key test, so a held key keeps counting. A key press also discards a tap
  // outside the box that was noted while drawing.
  if (repeat(Keys::UP)) {
    playSystemSound(SystemSound::Select);
    frame = 0;
    ++confirmNum;
    confilmTouchState = ConfilmTouchState::NONE;
  } else if (repeat(Keys::DOWN)) {
    playSystemSound(SystemSound::Select);
    frame = 0;
    --confirmNum;
    confilmTouchState = ConfilmTouchState::NONE;
  }
  // The quantity wraps round and 0 is part of the cycle: with a maximum of 5, up from 5 gives 6
  // and then 0, and down from 0 gives -1 and then 5.
  if (confirmNum > maxConfirmNum) confirmNum = 0;
  if (confirmNum < 0) confirmNum = maxConfirmNum;
  const bool tappedOutside = confilmTouchState == ConfilmTouchState::CANCEL;
  if (trigger(Keys::DECIDE) || tappedOutside) {
    if (tappedOutside) {
      // A tap outside counts as deciding on 0, so it takes the cancel path below and no trade is
      // made.
      confirmNum = 0;
      confilmTouchState = ConfilmTouchState::NONE;
    }
    windowState = WindowState::CLOSING_CONFIRM_WINDOW;
    frame = 0;
    if (confirmNum < 1) {
      playSystemSound(SystemSound::Cancel);
    } else {
      playSystemSound(SystemSound::Buy);
      trade();
      // Stays set until the next Show, so it tells whether anything was traded during the whole
      // visit.
      traded = true;
    }
  } else if (trigger(Keys::CANCEL)) {
    playSystemSound(SystemSound::Cancel);
    windowState = WindowState::CLOSING_CONFIRM_WINDOW;
    frame = 0;
  }
  // A touch still held on the box when the window closes must not leave a key held.
  if (windowState != WindowState::SHOW_CONFIRM_WINDOW)
    VantorIO::Controller::repeatTouchUp = VantorIO::Controller::repeatTouchDown = false;
}

void ShopWindow::trade() {
  Party* party = gameParty();
  const Item* item = nowSelected >= 0 && static_cast<size_t>(nowSelected) < items.size()
                         ? items[static_cast<size_t>(nowSelected)]
                         : nullptr;
  if (!party || !item) return;
  // Held in 64 bits because the product can exceed int: 99 pieces at 50,000,000 make
  // 4,950,000,000, which is clamped before it reaches the party.
  const std::int64_t price = priceOf(nowSelected);
  const std::int64_t quantity = confirmNum;
  const Common::Rom::GameSettings* s = settings();
  const auto* g = s ? s->glossary.get() : nullptr;
  if (type == ShopType::SELL) {
    // The price is halved per piece, rounding down, before multiplying: three pieces at 15 bring 3
    // * 7 = 21. DrawConfirm uses the same order, so the sum shown agrees.
    party->AddMoney(clampToInt(quantity * (price / 2)));
    party->AddItem(item->guId, -confirmNum);
    if (parent) parent->ShowToast(Common::CompositeFormat::format(g ? g->sellComplete : std::string(), {item->name}));
    // A stack that was sold out may have gone, so the rows are built again and the selection is
    // pulled back: selling out row 2 of three leaves row 1 selected. The icon map needs no reload,
    // since the remaining items were in it already. The visible list is refreshed later, in
    // closeConfirm.
    items = CreateSellList();
    if (static_cast<size_t>(nowSelected) >= items.size()) nowSelected = static_cast<int>(items.size()) - 1;
    // The list's cursor stays on a row too.
    if (itemList.selected > nowSelected) itemList.selected = nowSelected;
  } else {
    // A negative amount takes the money away. The goods on offer do not change, so no rows are
    // rebuilt.
    party->AddMoney(clampToInt(-(quantity * price)));
    party->AddItem(item->guId, confirmNum);
    if (parent) parent->ShowToast(Common::CompositeFormat::format(g ? g->tradeComplete : std::string(), {item->name}));
  }
}

void ShopWindow::fillList() {
  // Hands over the current rows again, so that counts and disabled rows reflect the money and
  // stock after a trade.
  if (type == ShopType::SELL)
    itemList.setList(items, iconDic, &numList, false);
  else
    itemList.setList(items, iconDic, &priceList, true);
}

void ShopWindow::closeConfirm() {
  windowState = WindowState::SHOW_WINDOW;
  // Runs after a cancelled box as well as after a trade. The list is refilled before it is
  // unlocked, so the cursor moves over current rows.
  fillList();
  itemList.Unlock();
  frame = 0;
  const Party* party = gameParty();
  // The same inventory test that guards buying in updateMenu: once no place is free the list
  // closes by itself. Selling ends likewise when the party has no items left.
  const bool noRoom = type == ShopType::BUY && (!party || party->checkInventoryEmptyNum() == 0);
  const bool nothingLeft = type == ShopType::SELL && (!party || party->items.empty());
  if (noRoom || nothingLeft) {
    itemList.Hide();
    windowState = WindowState::CLOSING_WINDOW;
  }
}

// ---- drawing ----

xna::Vector2 ShopWindow::detailInnerPos(xna::Vector2 topLeft) const {
  return topLeft + xna::Vector2(static_cast<float>(window->paddingLeft()), static_cast<float>(window->paddingTop()));
}

// Takes the padding of both sides off. Draw asks for it when the box concerned has its full size,
// not while it grows or shrinks.
xna::Vector2 ShopWindow::detailInnerSize(xna::Vector2 size) const {
  return size - xna::Vector2(static_cast<float>(window->paddingLeft() + window->paddingRight()),
                             static_cast<float>(window->paddingTop() + window->paddingBottom()));
}

// The frames drawn here and in the next three methods share one drawer and differ in position and
// current size.
void ShopWindow::DrawMenuWindow(xna::Vector2 pos) { window->Draw(pos, windowSize); }
void ShopWindow::DrawDescriptionWindow(xna::Vector2 pos) { window->Draw(pos, descSize); }
void ShopWindow::DrawDetailWindow(xna::Vector2 pos) { window->Draw(pos, detailSize); }
void ShopWindow::DrawConfirmWindow(xna::Vector2 pos) { window->Draw(pos, confirmSize); }
void ShopWindow::DrawMenu() { itemList.Draw(); }

void ShopWindow::Draw() {
  // Nothing can be drawn before Initialize, and the padding helpers below use the drawer without
  // testing it.
  if (!window) return;
  // Corners are derived from the fixed centres and the animated sizes, so a box grows from its
  // middle: centred at 600 and 300 wide, it starts at 450.
  const xna::Vector2 listCorner = windowPos - windowSize / 2;
  const xna::Vector2 descCorner = descPos - descSize / 2;
  const xna::Vector2 detailCorner = detailPos - detailSize / 2;
  const xna::Vector2 confirmCorner = confirmPos - confirmSize / 2;
  switch (windowState) {
    case WindowState::HIDE_WINDOW:
    case WindowState::OPEN_SHOPMENU:
    case WindowState::SHOW_SHOPMENU:
      return;
    default:
      break;
  }
  DrawMenuWindow(listCorner);
  DrawDescriptionWindow(descCorner);
  DrawDetailWindow(detailCorner);
  // Contents wait until the frames have their full size.
  if (windowState == WindowState::OPENING_WINDOW || windowState == WindowState::CLOSING_WINDOW) return;
  itemList.Draw();
  DrawDescription(descCorner);
  DrawDetail(detailInnerPos(detailCorner), detailInnerSize(detailSize));
  // The quantity box comes after the list and details so that it lies on top; its contents wait
  // for its full size too.
  if (windowState == WindowState::SHOW_WINDOW) return;
  DrawConfirmWindow(confirmCorner);
  if (windowState == WindowState::SHOW_CONFIRM_WINDOW)
    DrawConfirm(detailInnerPos(confirmCorner), detailInnerSize(confirmSize));
}

void ShopWindow::DrawDescription(xna::Vector2 descTopLeft) {
  const Item* item = highlightedItem();
  if (!item || item->description.empty()) return;
  const xna::Vector2 measured = textDrawer->MeasureString(item->description);
  const xna::Vector2 area(descSize.X - 2 * TEXT_OFFSET, descSize.Y);
  // Text is shrunk to fit and not enlarged: 800 wide in an area of 600 gives 0.75, and the height
  // may lower that further. The tests for zero avoid a division by zero.
  float scale = 1;
  if (measured.X > 0) scale = std::min(scale, area.X / measured.X);
  if (measured.Y > 0) scale = std::min(scale, descSize.Y / measured.Y);
  textDrawer->DrawString(item->description, descTopLeft + xna::Vector2(TEXT_OFFSET, 0), area, HAlign::Center,
                         VAlign::Center, xna::Color::White, scale);
}

std::string ShopWindow::kindText(const Item& item) const {
  const Common::Rom::GameSettings* s = settings();
  if (!s || !s->glossary) return "";
  const auto& g = *s->glossary;
  const int defence = item.equipable ? item.equipable->defense : 0;
  switch (item.type) {
    case ItemType::WEAPON: {
      const int attack = item.weapon ? item.weapon->attack : 0;
      std::string text = g.weapon + "\n" + g.attackPower + " : " + std::to_string(attack);
      // The attribute part appears from a value of 1: attack 12 with 3 reads "12 + 3", followed by
      // the attribute's name on a new line. An attribute without a glossary entry leaves that line
      // empty.
      if (item.weapon && item.weapon->attrAttack >= 1) {
        const int attribute = item.weapon->attribute;
        const bool named = attribute >= 0 && static_cast<size_t>(attribute) < g.attrNames.size();
        text += " + " + std::to_string(item.weapon->attrAttack) + "\n" +
                (named ? g.attrNames[static_cast<size_t>(attribute)] : std::string());
      }
      return text;
    }
    case ItemType::SHIELD:
      return g.shield + "\n" + g.defense + " : " + std::to_string(defence) + "\n" + g.evasion + " : " +
             std::to_string(item.equipable ? item.equipable->evasion : 0) + "%";
    case ItemType::HEAD:
      return g.head + "\n" + g.defense + " : " + std::to_string(defence);
    case ItemType::ARMOR:
      return g.armor + "\n" + g.defense + " : " + std::to_string(defence);
    case ItemType::ACCESSORY:
      return g.accessory + "\n" + g.defense + " : " + std::to_string(defence);
    case ItemType::EXPENDABLE:
    case ItemType::EXPENDABLE_WITH_SKILL:
      return g.expendableItem;
    case ItemType::NO_EFFECT:
      break;
  }
  // Items without an effect have no text; DrawDetail then draws none.
  return "";
}

// Tells, for each member, whether the item can be worn and what it would change. It is worked out
// anew on every call. The result is empty for kinds that are not worn, for items without equipment
// data and when there is no party.
std::vector<ShopWindow::MemberCell> ShopWindow::memberCells(const Item& item) const {
  std::vector<MemberCell> cells;
  const int slot = slotOf(item.type);
  const Party* party = gameParty();
  if (slot < 0 || !item.equipable || !party) return cells;
  const Common::Rom::GameSettings* s = settings();
  const auto* g = s ? s->glossary.get() : nullptr;
  const size_t count = std::min<size_t>(party->members.size(), Party::MAX_PARTY);
  for (size_t j = 0; j < count; ++j) {
    const Common::GameData::Hero* hero = party->members[j].get();
    if (!hero) continue;
    MemberCell cell;
    // The member's place in the party, not the cell's place in the result: missing members are
    // skipped, and DrawDetail uses this number to choose the position and picture.
    cell.index = static_cast<int>(j);
    cell.name = hero->rom ? party->getHeroName(hero->rom->guId) : std::string();
    // A hero without a rom entry may use anything. Otherwise the item must be allowed and the slot
    // must not be fixed.
    const bool allowed = !hero->rom || hero->rom->availableItemsList.allows(item.guId);
    const bool fixed = hero->rom && hero->rom->fixEquipments[static_cast<size_t>(slot)];
    cell.usable = allowed && !fixed;
    const Item* worn = hero->equipments[static_cast<size_t>(slot)];
    cell.equipped = cell.usable && worn && worn->guId == item.guId;
    // Members who cannot use the item or already wear it keep an empty value list, so no
    // comparison is shown for them.
    if (cell.usable && !cell.equipped) {
      // Tried on a copy of the hero's stats and equipment: the member is never touched.
      Common::GameData::Hero trial;
      trial.rom = hero->rom;
      trial.level = hero->level;
      trial.maxHitpoint = hero->maxHitpoint;
      trial.maxMagicpoint = hero->maxMagicpoint;
      trial.power = hero->power;
      trial.vitality = hero->vitality;
      trial.magic = hero->magic;
      trial.speed = hero->speed;
      trial.equipments = hero->equipments;
      if (hero->equipmentEffect) *trial.equipmentEffect = *hero->equipmentEffect;
      // The item must be in its slot before the effect is refreshed, as the comparison below reads
      // the refreshed effect.
      trial.equipments[static_cast<size_t>(slot)] = &item;
      trial.refreshEquipmentEffect(false);
      cell.values = comparedValues(*hero, item.type, g);
      const std::vector<MemberCell::Value> next = comparedValues(trial, item.type, g);
      // The trial's current value becomes the member's next one. If vitality is 40 and the slot's
      // defence goes from 5 to 8, the cell holds 45 and 48.
      for (size_t k = 0; k < cell.values.size() && k < next.size(); ++k) cell.values[k].next = next[k].now;
    }
    cells.push_back(std::move(cell));
  }
  return cells;
}

void ShopWindow::DrawDetail(xna::Vector2 dtPos, xna::Vector2 dtSize) {
  const Item* item = highlightedItem();
  if (!item) return;
  const Common::Rom::GameSettings* s = settings();
  const auto* g = s ? s->glossary.get() : nullptr;
  const std::string kind = kindText(*item);
  if (!kind.empty()) textDrawer->DrawString(kind, dtPos, xna::Color::White, 0);
  const Party* party = gameParty();
  const int held = party ? party->GetItemNum(item->guId, false) : 0;
  textDrawer->DrawString((g ? g->holdNum : std::string()) + " : " + std::to_string(held), dtPos + xna::Vector2(268, 0),
                         xna::Color::White, 0);
  // What follows is the party comparison, which needs equipment data; other items end with their
  // kind and the number held.
  if (!item->equipable) return;
  const std::shared_ptr<CommonWindow::ParamSet> set = itemList.p;
  // Members share a grid two wide below the top 112. With an inner size of 400 by 400, w is 200
  // and h is 144, so member 3 starts at 200 across and 256 down.
  const int w = static_cast<int>(dtSize.X) / 2;
  const int h = static_cast<int>((dtSize.Y - 112) * 0.5f);
  for (const MemberCell& cell : memberCells(*item)) {
    const int j = cell.index;
    const xna::Vector2 at = dtPos + xna::Vector2(static_cast<float>(j % 2 == 1 ? w : 0),
                                                 static_cast<float>(j < 2 ? 112 : 112 + h));
    const xna::Color color = cell.usable ? xna::Color::White : xna::Color::Gray;
    Graphics::DrawFillRect(static_cast<int>(at.X), static_cast<int>(at.Y), w, 28, 32, 32, 32, 16, 1);
    // Pictures are matched to members by party index, and a member beyond the end of the list is
    // drawn without one.
    if (set && set->partyChars && static_cast<size_t>(j) < set->partyChars->size())
      DrawChr(at, xna::Vector2(128, static_cast<float>(h)), (*set->partyChars)[static_cast<size_t>(j)], 1.25f, color);
    textDrawer->DrawString(cell.name + "  ", at, xna::Vector2(static_cast<float>(w), 28), HAlign::Right, VAlign::Center,
                           color, 0.75f);
    float x = at.X + static_cast<float>(static_cast<int>(dtSize.X) / 4);
    float y = at.Y + 28;
    if (cell.equipped) textDrawer->DrawString("    E", xna::Vector2(x, y), xna::Color::Green, 0.75f, 0);
    for (const MemberCell::Value& v : cell.values) {
      textDrawer->DrawString(v.label, xna::Vector2(x, y), xna::Color::White, 0.75f, 0);
      const std::string now = std::to_string(v.now);
      textDrawer->DrawString(now, xna::Vector2(x, y + 20), xna::Color::White, 0.75f, 0);
      // The measured width is for unscaled text, so it is multiplied by the drawing scale to put
      // the arrow right after the number: 24 becomes 18.
      const float nowWidth = textDrawer->MeasureString(now).X * 0.75f;
      // An unchanged value gets the same colour as a better one; the other colour marks a loss.
      textDrawer->DrawString(" \u2192 " + std::to_string(v.next), xna::Vector2(x + nowWidth, y + 20),
                             v.next >= v.now ? xna::Color::LightBlue : xna::Color::LightPink, 0.75f, 0);
      // Each value takes two lines of 20, the label and then the numbers.
      y += 40;
    }
  }
}

void ShopWindow::DrawChr(xna::Vector2 pos, xna::Vector2 area, const CommonWindow::ImageInstance& chr, float scale,
                         xna::Color color) {
  StatusDigest::DrawChr(pos, area, chr, color, scale);
}

void ShopWindow::DrawConfirm(xna::Vector2 cPos, xna::Vector2 cSize) {
  const Item* item = highlightedItem();
  if (!item) return;
  const int width = static_cast<int>(cSize.X);
  const xna::Vector2 box(cPos.X + static_cast<float>(width - 96), cPos.Y + 8);
  const xna::Vector2 boxSize(CONFIRM_NUM_OFFSET, 48);
  const std::shared_ptr<CommonWindow::ParamSet> set = itemList.p;
  // The plain box lies underneath and the selection box blinks over it.
  if (set && set->unselBox) set->unselBox->Draw(box, boxSize);
  if (selBox) selBox->Draw(box, boxSize, blinker.getColor());
  // With a maximum of 0 there is nothing to step through, so the arrows are left out. Chip 0 goes
  // above the box and chip 1 below it.
  if (maxConfirmNum != 0 && imageLoaded(cursorImgId)) {
    const int bx = static_cast<int>(box.X), by = static_cast<int>(box.Y);
    const int x = bx - Graphics::GetImageWidth(cursorImgId) / 4 + 40;
    Graphics::DrawChipImage(cursorImgId, x, by - Graphics::GetImageHeight(cursorImgId), 0, 0, 1);
    Graphics::DrawChipImage(cursorImgId, x, by + 48, 1, 0, 1);
  }
  // Touches are handled while drawing because the position of the number box is worked out here.
  // They set flags and a state that a later Update reads; releasing the pointer clears both repeat
  // flags.
  if (pointerHeld()) ChangeConfirmNumByTouch(box, boxSize);
  if (pointerReleased()) VantorIO::Controller::repeatTouchUp = VantorIO::Controller::repeatTouchDown = false;
  if (!item->icon.guId.isEmpty())
    if (auto it = iconDic.find(item->icon.guId); it != iconDic.end())
      Graphics::DrawChipImage(it->second, static_cast<int>(cPos.X) + 16, static_cast<int>(cPos.Y) + 16, item->icon.x,
                              item->icon.y, 1);
  const auto middle = [&](const std::string& text) {
    // Centres a text within one line: with a line height of 32 and a text 20 high it is moved down
    // by 6.
    return cPos.Y + 16 + (LINE_HEIGHT - textDrawer->MeasureString(text).Y) / 2;
  };
  textDrawer->DrawString(item->name, xna::Vector2(cPos.X + boxOffset.X + 48, middle(item->name)), xna::Color::White, 0);
  const float right = cPos.X + static_cast<float>(width - 32);
  const std::string quantity = "x" + std::to_string(confirmNum);
  textDrawer->DrawString(quantity, xna::Vector2(right, middle(quantity)), HAlign::Right, xna::Color::White);
  const std::int64_t each = type == ShopType::SELL ? priceOf(nowSelected) / 2 : priceOf(nowSelected);
  // The product is formed in 64 bits, and the sum shown stops at MAX_MONEY.
  const std::int64_t total = std::min<std::int64_t>(static_cast<std::int64_t>(confirmNum) * each, Party::MAX_MONEY);
  const Common::Rom::GameSettings* s = settings();
  const std::string sum = std::to_string(total) + (s && s->glossary ? s->glossary->moneyName : std::string());
  textDrawer->DrawString(sum, xna::Vector2(right, cPos.Y + CONFIRM_HEIGHT - textDrawer->MeasureString(sum).Y - 16),
                         HAlign::Right, xna::Color::White);
}

void ShopWindow::ChangeConfirmNumByTouch(xna::Vector2 pos, xna::Vector2 size) {
  ChangeConfirmNumByTouch(pos, size, touchPosition());
}

void ShopWindow::ChangeConfirmNumByTouch(xna::Vector2 pos, xna::Vector2 size, xna::Vector2 t) {
  using VantorIO::Controller;
  const xna::Vector2 corner = confirmPos - confirmSize / 2;
  const float top = corner.Y, left = corner.X;
  // The strip as wide as the number box steps the quantity. It reaches from one box height above
  // the window down to the window's lower edge and is split at the middle of the number box. With
  // the window top at 300 and a box 48 high at 320, touches between 252 and 344 count up and those
  // below count down. A touch exactly on the middle changes nothing.
  if (pos.X < t.X && t.X < pos.X + size.X) {
    const float middle = pos.Y + size.Y / 2;
    if (top - size.Y < t.Y && t.Y < middle) {
      Controller::repeatTouchUp = true;
      Controller::repeatTouchDown = false;
    } else if (middle < t.Y && t.Y < top + confirmSize.Y) {
      Controller::repeatTouchDown = true;
      Controller::repeatTouchUp = false;
    }
    // Leaves before the outside test, so a touch on the arrow above the window does not cancel.
    return;
  }
  const bool inside = left < t.X && t.X < left + confirmSize.X && top < t.Y && t.Y < top + confirmSize.Y;
  if (inside) return;
  // updateConfirm acts on this in its next run. The repeat flags are dropped so that a finger
  // sliding off the box stops counting.
  confilmTouchState = ConfilmTouchState::CANCEL;
  Controller::repeatTouchUp = Controller::repeatTouchDown = false;
}

// ---- the state report ----

void ShopWindow::describe(Common::FieldSink& sink) const {
  sink.text("state", shopWindowStateName(windowState));
  sink.text("type", type == ShopType::BUY ? "BUY" : "SELL");
  sink.boolean("traded", traded);
  const bool quantityUp = windowState == WindowState::OPENING_CONFIRM_WINDOW ||
                          windowState == WindowState::SHOW_CONFIRM_WINDOW ||
                          windowState == WindowState::CLOSING_CONFIRM_WINDOW;
  if (quantityUp) {
    sink.integer("quantity", confirmNum);
    sink.integer("maxQuantity", maxConfirmNum);
  }
  // nowSelected keeps its last row after the list has closed, so the item is asked for only in
  // states where the list is on screen.
  const bool listShown = windowState != WindowState::HIDE_WINDOW && windowState != WindowState::OPEN_SHOPMENU &&
                         windowState != WindowState::SHOW_SHOPMENU;
  const Item* item = listShown ? highlightedItem() : nullptr;
  sink.text("description", item ? item->description : std::string());
  sink.text("detail", item ? kindText(*item) : std::string());
  // Written even without an item, so the report keeps the same fields in every state and the list
  // is just empty.
  sink.beginList("members");
  if (item)
    for (const MemberCell& cell : memberCells(*item)) {
      sink.beginObject("");
      sink.text("name", cell.name);
      sink.boolean("usable", cell.usable);
      sink.boolean("equipped", cell.equipped);
      sink.beginList("values");
      for (const MemberCell::Value& v : cell.values) {
        sink.beginObject("");
        sink.text("label", v.label);
        sink.integer("now", v.now);
        sink.integer("new", v.next);
        sink.endObject();
      }
      sink.endList();
      sink.endObject();
    }
  sink.endList();
  sink.beginObject("parts");
  // Centres and current sizes are reported in every state, so a box part way through its animation
  // appears with its partial size.
  const std::pair<const char*, std::pair<xna::Vector2, xna::Vector2>> parts[] = {
      {"list", {windowPos, windowSize}},
      {"description", {descPos, descSize}},
      {"detail", {detailPos, detailSize}},
      {"quantity", {confirmPos, confirmSize}},
  };
  for (const auto& [name, part] : parts) {
    sink.beginObject(name);
    writePair(sink, "center", part.first);
    writePair(sink, "size", part.second);
    sink.endObject();
  }
  sink.endObject();
}

std::vector<NamedWindow> ShopWindow::windows() const {
  // The entries point at this object and its list, so they are valid only as long as the shop
  // exists.
  return {{"field.shopWindow", nullptr, nullptr, this}, {"shop.itemList", &itemList}};
}

}  // namespace Orvel::UI

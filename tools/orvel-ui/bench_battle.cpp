/*
 * Shows battle windows and choice lists on demand from script commands. A battle-window command
 * drives a battle viewer that is made when first needed, while a battle-list command builds a
 * separate list from the shared frames_ and text_. Update sends input to the newest list and
 * advances every cursor and the viewer; Draw paints the lists in the order made and the viewer's
 * windows over them. windows() hands out pointers to state kept here, so its result must not
 * outlive the bench.
 */
#include "bench_battle.h"

#include "battleview/choice_window_drawing.h"

#include "battle/battle_character_base.h"
#include "battle/battle_types.h"
#include "data/catalog.h"
#include "data/game_settings.h"
#include "data/icon.h"
#include "services/graphics.h"

namespace orvel_ui {

using Orvel::Battle::ChoiceWindowDrawer;
using Orvel::Battle::WindowType;
using Orvel::Engine::Graphics;
namespace BattleView = Orvel::BattleView;
namespace Rom = Orvel::Common::Rom;

namespace {

// A battler known by its digest only, for the list's cursor memory.
class DigestBattler : public Orvel::Battle::BattleCharacterBase {
 public:
  // Passed to SelectDefaultItem in place of a real battler, so a script can ask for the remembered
  // choice of any digest it names.
  explicit DigestBattler(std::string digest) : digest_(std::move(digest)) {}
  std::string getDigest() const override { return digest_; }
  void Update() override {}

 private:
  std::string digest_;
};

// Tries each value from 0 up to CommandTargetMonsterListWindow, which therefore has to stay the
// last type; one added after it would not be found. An unknown name gives None, which run takes as
// a request to close the window unless text is given.
WindowType windowTypeOf(const std::string& name) {
  for (int t = 0; t <= static_cast<int>(WindowType::CommandTargetMonsterListWindow); ++t)
    if (name == Orvel::Battle::windowTypeName(static_cast<WindowType>(t))) return static_cast<WindowType>(t);
  return WindowType::None;
}

// Without footer= the command preset has no footer and the other presets show the info line. A
// value other than "page" or "info" means none.
ChoiceWindowDrawer::FooterStyle footerOf(const BenchCommand& cmd, const std::string& preset) {
  const std::string footer = cmd.has("footer") ? cmd.at("footer") : preset == "command" ? "none" : "info";
  if (footer == "page") return ChoiceWindowDrawer::FooterStyle::PageText;
  if (footer == "info") return ChoiceWindowDrawer::FooterStyle::InfoDescription;
  return ChoiceWindowDrawer::FooterStyle::None;
}

}  // namespace

// state holds the address of window, so a List must not be moved once that is set; lists_ keeps
// each one behind a unique_ptr.
struct BenchBattle::List {
  std::string name;
  // A placeholder that run replaces with the window of the chosen preset.
  ChoiceWindowDrawer window{1, 1};
  xna::Vector2 position, size;
  ChoiceWindowDrawer::FooterStyle footer = ChoiceWindowDrawer::FooterStyle::None;
  bool form3D = false;
  // Blinks between opaque white and white at about half opacity (alpha 255 and 128).
  Orvel::Engine::Blinker cursor{xna::Color(255, 255, 255, 255), xna::Color(255, 255, 255, 128), 30};
  BattleView::ChoiceWindowState state;
};

BenchBattle::BenchBattle(Orvel::Engine::GameMain& game, Orvel::Common::Catalog& catalog)
    : game_(game), catalog_(catalog) {
  // Loaded up front because the functions that make the lists take the frames as an argument.
  frames_.load(&catalog_, catalog_.getGameSettings());
}

// The lists are released before the frames they were built with. iconImages_ has one entry for
// each LoadImage call, so each load is matched by one unload.
BenchBattle::~BenchBattle() {
  for (auto& l : lists_) l->window.Release();
  if (viewer_) viewer_->ReleaseResourceData();
  frames_.release();
  for (int id : iconImages_) Graphics::UnloadImage(id);
}

// Only battle-window calls this, so a script with nothing but lists never starts a battle view.
BattleView::BattleViewer& BenchBattle::viewer() {
  if (!viewer_) {
    viewer_ = std::make_unique<BattleView::BattleViewer>(&game_);
    viewer_->BattleStart({}, {});
    viewer_->LoadResourceData(&catalog_, catalog_.getGameSettings());
  }
  return *viewer_;
}

void BenchBattle::run(const BenchCommand& cmd) {
  const Rom::GameSettings* settings = catalog_.getGameSettings();
  if (cmd.kind == "battle-window") {
    BattleView::BattleViewer& v = viewer();
    const WindowType type = windowTypeOf(cmd.at("type"));
    if (cmd.has("commands")) {
      ChoiceWindowDrawer& list = v.battleCommandChoiceWindowDrawer;
      list.ClearChoiceListData();
      const std::vector<std::string> commands = splitList(cmd.at("commands"));
      for (const std::string& c : commands) list.AddChoiceData(c, true);
      // At least five rows: three commands still give 5, seven give 7.
      list.RowCount = std::max(list.ChoiceItemCount(), 5);
      list.SelectDefaultItem(nullptr, Orvel::Battle::BattleState::SetPlayerBattleCommand);
    }
    if (cmd.has("base")) {
      const auto [x, y] = *readPair(cmd.at("base"));
      v.CommandWindowBasePosition = xna::Vector2(static_cast<float>(x), static_cast<float>(y));
    }
    if (cmd.has("reverse")) v.BallonImageReverse = *readBool(cmd.at("reverse"));
    // Text is shown in a window of the given type, even when that type is None. Without text, None
    // closes the window and any other type opens it.
    if (cmd.has("text"))
      v.SetDisplayMessage(cmd.at("text"), type);
    else if (type == WindowType::None)
      v.CloseWindow();
    else
      v.OpenWindow(type);
    return;
  }
  // battle-list
  auto list = std::make_unique<List>();
  list->name = cmd.at("name");
  const std::string preset = cmd.at("preset");
  list->form3D = cmd.has("form") && cmd.at("form") == "3d";
  // Any preset other than "command" and "skill" gets the item list.
  if (preset == "command")
    list->window = BattleView::makeCommandListWindow(&game_, frames_, &text_, list->form3D);
  else if (preset == "skill")
    list->window = BattleView::makeSkillListWindow(&game_, frames_, &text_, settings);
  else
    list->window = BattleView::makeItemListWindow(&game_, frames_, &text_, settings);
  ChoiceWindowDrawer& w = list->window;
  const std::vector<std::string> items = splitList(cmd.at("items"));
  // Everything starts enabled and disabled= switches entries off by index: "0|2" with three items
  // leaves only the middle one. A negative index becomes a huge size_t and is ignored like any
  // other index out of range.
  std::vector<bool> enabled(items.size(), true);
  if (cmd.has("disabled"))
    for (const std::string& e : splitList(cmd.at("disabled")))
      if (auto n = readInt(e); n && static_cast<size_t>(*n) < items.size()) enabled[static_cast<size_t>(*n)] = false;
  const std::vector<std::string> numbers = cmd.has("numbers") ? splitList(cmd.at("numbers"))
                                                              : std::vector<std::string>{};
  const std::vector<std::string> icons = cmd.has("icons") ? splitList(cmd.at("icons")) : std::vector<std::string>{};
  // The icons' sheet: the game's first.
  const Rom::Icon* sheet = nullptr;
  // Stays -1 when there is no sheet. It is not used then, as an item gets an icon only if a sheet
  // was found.
  int sheetImage = -1;
  if (!icons.empty()) {
    std::vector<Rom::Icon*> sheets = catalog_.getFilteredItemList<Rom::Icon>(false);
    if (!sheets.empty()) {
      sheet = sheets.front();
      sheetImage = Graphics::LoadImage(sheet->path, Rom::Icon::ICON_WIDTH, Rom::Icon::ICON_HEIGHT);
      iconImages_.push_back(sheetImage);
    }
  }
  // Icons and numbers are matched to items by index. Either list may be shorter, and the items
  // beyond its end go without.
  for (size_t i = 0; i < items.size(); ++i) {
    std::optional<Rom::Icon::Ref> icon;
    if (sheet && i < icons.size() && !icons[i].empty()) {
      // "3:5" picks column 3, row 5 through x and y; a part that is not a number counts as 0.
      const size_t colon = icons[i].find(':');
      Rom::Icon::Ref ref;
      ref.guId = sheet->guId;
      ref.x = static_cast<std::uint8_t>(readInt(icons[i].substr(0, colon)).value_or(0));
      ref.y = static_cast<std::uint8_t>(readInt(icons[i].substr(colon + 1)).value_or(0));
      icon = ref;
    }
    // "-" keeps the place of an item without a number: "12|-|7" numbers the first and third.
    const std::optional<int> number = i < numbers.size() && numbers[i] != "-" ? readInt(numbers[i])
                                                                              : std::optional<int>();
    if (icon && number)
      w.AddChoiceData(sheetImage, *icon, items[i], *number, enabled[i]);
    else if (icon)
      w.AddChoiceData(sheetImage, *icon, items[i], enabled[i]);
    else if (number)
      w.AddChoiceData(items[i], *number, enabled[i]);
    else
      w.AddChoiceData(items[i], enabled[i]);
  }
  // Has to follow the loop above, since it depends on how many items were added.
  if (preset == "command") w.RowCount = std::max(w.ChoiceItemCount(), 5);
  // The remembered choice is applied once the items exist. If only digest= is given, the state is
  // SelectPlayerBattleCommand; if only state= is given, no battler is passed.
  if (cmd.has("digest") || cmd.has("state")) {
    Orvel::Battle::BattleState state = Orvel::Battle::BattleState::SelectPlayerBattleCommand;
    if (cmd.has("state")) Orvel::Battle::battleStateFromName(cmd.at("state").c_str(), state);
    const DigestBattler battler(cmd.has("digest") ? cmd.at("digest") : std::string());
    w.SelectDefaultItem(cmd.has("digest") ? &battler : nullptr, state);
  }
  // Comes after the remembered choice, so an explicit cursor wins. A negative value selects the
  // cancel entry instead of an item.
  if (cmd.has("cursor")) {
    const int cursor = *readInt(cmd.at("cursor"));
    if (cursor < 0) {
      w.CurrentSelectItemType = ChoiceWindowDrawer::ItemType::Cancel;
    } else {
      w.SelectItem(cursor);
      w.CurrentSelectItemType = ChoiceWindowDrawer::ItemType::Item;
    }
  }
  if (cmd.has("info")) w.FooterMainDescriptionText = cmd.at("info");
  const xna::Rectangle listRect = BattleView::BattleViewer::ListWindowRect();
  // A command list is 230 wide and 260 high, or 310 high with more than five items. The other
  // presets take the size of the viewer's own list window.
  const std::pair<int, int> size = preset == "command" ? std::pair{230, w.ChoiceItemCount() > 5 ? 310 : 260}
                                                       : std::pair{listRect.Width, listRect.Height};
  const auto [sw, sh] = cmd.has("size") ? *readPair(cmd.at("size")) : size;
  const auto [cx, cy] = cmd.has("center") ? *readPair(cmd.at("center")) : std::pair{480, 270};
  list->size = xna::Vector2(static_cast<float>(sw), static_cast<float>(sh));
  // Converts the centre to the top left corner: a command list of five items at the default centre
  // starts at 480 - 115 = 365 and 270 - 130 = 140.
  list->position = xna::Vector2(static_cast<float>(cx - sw / 2), static_cast<float>(cy - sh / 2));
  list->footer = footerOf(cmd, preset);
  // Moving the unique_ptr into lists_ below does not move the List, so this address stays good.
  list->state.setWindow(&list->window);
  lists_.push_back(std::move(list));
}

void BenchBattle::Update() {
  // The keys go to the list made last, which has the focus.
  if (!lists_.empty()) lists_.back()->window.Update();
  // Every list's cursor keeps blinking, including those that no longer get the keys.
  for (auto& l : lists_) l->cursor.update();
  if (viewer_) viewer_->Update({}, {});
}

void BenchBattle::Draw() {
  for (auto& l : lists_) {
    l->window.CursorColor = l->cursor.getColor();
    BattleView::drawChoiceWindow(l->window, l->position, l->size, ChoiceWindowDrawer::HeaderStyle::None, l->footer,
                                 l->form3D);
  }
  if (viewer_) viewer_->DrawWindows({});
}

std::vector<Orvel::UI::NamedWindow> BenchBattle::windows() const {
  std::vector<Orvel::UI::NamedWindow> out;
  // The "bench." prefix tells these lists apart from the viewer's windows, which are added after
  // them if a viewer exists.
  for (const auto& l : lists_) out.push_back({"bench." + l->name, nullptr, nullptr, &l->state});
  if (viewer_)
    for (Orvel::UI::NamedWindow& w : BattleView::battleWindows(*viewer_, viewerList_, viewerMessage_))
      out.push_back(std::move(w));
  return out;
}

}  // namespace orvel_ui

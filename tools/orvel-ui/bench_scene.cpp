/*
 * Plays a script of window commands against the game's UI: every update runs the commands whose
 * frame has come, then steps the windows, and a draw paints them in the same order. Commands go to
 * the battle pieces, to the battle windows, to windows built here and kept by name, to the field
 * scene's own windows, or through runMenu to the main menu's windows. initialize has to come
 * before the first command, because it loads the save slot, fetches the parameter set that new
 * windows need and creates the field scene. State goes out by two routes: writeState for the
 * field, menu and battle pieces, and windows() for the window lists.
 */
#include "bench_scene.h"

#include "battle_bench.h"

#include <array>
#include <cstdio>

#include "bench_battle.h"
#include "data/catalog.h"
#include "data/game_data_manager.h"
#include "data/icon.h"
#include "data/item.h"
#include "data/party.h"
#include "data/skill.h"
#include "data/system_data.h"
#include "host/runtime.h"
#include "services/audio.h"
#include "field/map_scene.h"
#include "services/graphics.h"
#include "ui/ask_window.h"
#include "ui/choices_window.h"
#include "ui/config_window.h"
#include "ui/detail_window.h"
#include "ui/field_menu_controller.h"
#include "ui/field_window_list.h"
#include "ui/field_window_makers.h"
#include "ui/menu_controller.h"
#include "ui/paged_select_window.h"
#include "ui/save_data_detail.h"
#include "ui/save_file_list.h"
#include "ui/select_window.h"

namespace orvel_ui {

using Orvel::Engine::Graphics;
using Orvel::UI::CommonWindow;
using Orvel::UI::ListItem;
namespace Rom = Orvel::Common::Rom;

namespace {

// Every row starts enabled, and the indexes under "disabled" count from 0. An index that is
// unreadable or outside the list is ignored; a negative one becomes a huge size_t in the cast and
// fails the same range test. With 3 rows and the indexes 1 and 7 the result is true, false, true.
std::vector<bool> enabledFlags(const BenchCommand& cmd, size_t count) {
  std::vector<bool> flags(count, true);
  if (cmd.has("disabled"))
    for (const std::string& e : splitList(cmd.at("disabled")))
      if (auto n = readInt(e); n && static_cast<size_t>(*n) < count) flags[static_cast<size_t>(*n)] = false;
  return flags;
}

// flags is indexed without a bounds test, so it must be at least as long as strs; enabledFlags
// called with the row count ensures that. nums may be null or shorter, and a row without a number
// gets -1.
std::vector<ListItem> listed(const std::vector<std::string>& strs, const std::vector<bool>& flags,
                             const std::vector<int>* nums) {
  std::vector<ListItem> items;
  for (size_t i = 0; i < strs.size(); ++i)
    items.push_back({strs[i], flags[i], nums && i < nums->size() ? (*nums)[i] : -1});
  return items;
}

// A single-page list drawn as the main menu draws its commands: the rows share the inner
// height.
class BenchSelect : public Orvel::UI::SelectWindow {
 public:
  // The row count is the item count divided by the columns, rounded up: 5 items in 2 columns give
  // (5 + 1) / 2 = 3 rows, so an inner height of 240 makes rows of 80. A column count below 1 is
  // taken as 1 to keep the division valid, and an empty list leaves itemHeight as it was.
  void fitRows() {
    const int c = columnNum < 1 ? 1 : columnNum;
    const int rows = (maxItems + c - 1) / c;
    if (rows > 0) itemHeight = innerHeight / rows;
  }
  // Refits before each draw, so the row height follows the inner height and column count as they
  // stand at that moment.
  void DrawCallback() override {
    fitRows();
    DrawSelect(strs, flags);
  }
  std::vector<ListItem> stateItems() const override { return listed(strs, flags, nullptr); }
  std::vector<std::string> strs;
  std::vector<bool> flags;
};

// A paged list drawn as the menus' lists are: the page from the contents' corner, then the
// return box.
class BenchPaged : public Orvel::UI::PagedSelectWindow {
 public:
  // A null pointer tells DrawSelect that the list has no numbers or no icons. The two flags decide
  // this, not whether the vectors are empty.
  void DrawCallback() override {
    DrawSelect(strs, flags, hasNums ? &nums : nullptr, hasIcons ? &icons : nullptr, 0, 0);
    if (returnBox) DrawReturnBox(false);
  }
  std::vector<ListItem> stateItems() const override { return listed(strs, flags, hasNums ? &nums : nullptr); }
  std::vector<std::string> strs;
  std::vector<bool> flags;
  std::vector<int> nums;
  std::vector<Rom::Icon::Ref> icons;
  bool hasNums = false;
  bool hasIcons = false;
  bool returnBox = true;
};

}  // namespace

// One window made by the script. The scene keeps entries behind unique_ptr, so an Entry pointer
// handed out by make or find stays valid while more windows are added.
struct BenchScene::Entry {
  std::string name;
  std::unique_ptr<CommonWindow> window;
  std::optional<std::string> rightText;  // a detail window's, set again after each Show
};

// Loads nothing: the save slot and the field scene wait for initialize.
BenchScene::BenchScene(Orvel::Engine::GameMain& game, Orvel::Common::Catalog& catalog, const BenchScript& script,
                       std::optional<int> slot, bool& slotFailed)
    : game_(game), catalog_(catalog), script_(script), slot_(slot), failed_(slotFailed) {}

// menu_ points into a window that field_ owns, so it is cleared before the field goes. The icon
// images are unloaded last, once the paged lists that hold their ids in iconDic are gone.
BenchScene::~BenchScene() {
  battlePieces_.reset();
  battle_.reset();
  entries_.clear();
  menu_ = nullptr;
  field_.reset();
  for (int id : iconImages_) Graphics::UnloadImage(id);
}

// Repeated calls do nothing after the first. A slot that cannot be read sets failed_, which stops
// Update from running commands, and asks the runtime to quit; the rest is still built, so a draw
// or a state dump before the quit has its objects.
void BenchScene::initialize() {
  if (started_) return;
  started_ = true;
  if (slot_ && !game_.DoLoad(*slot_)) {
    std::fprintf(stderr, "orvel-ui: save slot %d cannot be read\n", *slot_);
    failed_ = true;
    if (host::Runtime* rt = host::Runtime::current()) rt->requestQuit();
  }
  // Fetched after the load and before any command, since make passes it to each window's
  // Initialize.
  set_ = game_.getMenuParamSet();

  // The field scene loads its window frames and icons and initialises its windows itself.
  field_ = std::make_unique<Orvel::Field::MapScene>(Orvel::UI::fieldWindowMakers());
  // menu_ stays null when the field's menu window is of another type, and runMenu then ignores its
  // commands. The pointer is borrowed from field_.
  if (auto* menu = dynamic_cast<Orvel::UI::FieldMenuController*>(field_->menuWindow())) menu_ = &menu->menu;
  battlePieces_ = std::make_unique<BattleBench>(game_, catalog_);
}

// Names are not checked for duplicates: the window made first answers to a shared name, while a
// later one is still updated, drawn and listed. Gives null when nothing matches.
BenchScene::Entry* BenchScene::find(const std::string& name) {
  for (auto& e : entries_)
    if (e->name == name) return e.get();
  return nullptr;
}

// Both a new window and the "show" command come through here, so a detail window that was hidden
// gets its right-hand text back. A detail window made without one has detail_right cleared; other
// window types are just shown.
void BenchScene::open(Entry& entry) {
  entry.window->Show();
  if (auto* detail = dynamic_cast<Orvel::UI::DetailWindow*>(entry.window.get())) detail->detail_right = entry.rightText;
}

// Carries out one command. Kinds with a branch of their own are tested first; what remains goes to
// runMenu if it has no name, or to the named window if it has one, and a name that matches no
// window is ignored. Values are dereferenced straight after parsing, so a key that is present must
// hold a readable value, and a required key such as "name" or "items" must be there.
void BenchScene::run(const BenchCommand& cmd) {
  // These kinds return at once, and are dropped if initialize has not yet created battlePieces_.
  if (BattleBench::handles(cmd.kind)) {
    if (battlePieces_) battlePieces_->run(cmd);
    return;
  }
  const auto pairOr = [&](const char* key, std::pair<int, int> fallback) {
    return cmd.has(key) ? *readPair(cmd.at(key)) : fallback;
  };
  const auto intOr = [&](const char* key, int fallback) { return cmd.has(key) ? *readInt(cmd.at(key)) : fallback; };
  // Gives the window its place and size, then files it under the command's name. The size argument
  // is the kind's default and a "size" key replaces it. The window is initialised but not yet
  // shown, so callers can fill it before open.
  const auto make = [&](std::unique_ptr<CommonWindow> window, std::pair<int, int> size) {
    const auto [x, y] = pairOr("center", {480, 270});
    const auto [w, h] = pairOr("size", size);
    window->Initialize(set_, x, y, w, h);
    auto entry = std::make_unique<Entry>();
    entry->name = cmd.at("name");
    entry->window = std::move(window);
    entries_.push_back(std::move(entry));
    return entries_.back().get();
  };

  if (BenchBattle::handles(cmd.kind)) {
    // Created by the first battle window command and kept, so later commands act on the same lists
    // and viewer.
    if (!battle_) battle_ = std::make_unique<BenchBattle>(game_, catalog_);
    battle_->run(cmd);
  } else if (cmd.kind == "select") {
    auto w = std::make_unique<BenchSelect>();
    // Taken before the move, because the entry knows its window just as a CommonWindow and the
    // list's own fields are set afterwards.
    BenchSelect* list = w.get();
    Entry* e = make(std::move(w), {400, 300});
    list->strs = splitList(cmd.at("items"));
    list->flags = enabledFlags(cmd, list->strs.size());
    // fitRows reads maxItems, the column count and the inner height, so it has to follow both of
    // these settings and the Initialize done in make.
    list->maxItems = static_cast<int>(list->strs.size());
    list->setColumnNum(intOr("columns", 1));
    list->fitRows();
    open(*e);
  } else if (cmd.kind == "ask") {
    auto w = std::make_unique<Orvel::UI::AskWindow>();
    w->setInfo(cmd.at("text"), cmd.has("yes") ? cmd.at("yes") : "Yes", cmd.has("no") ? cmd.at("no") : "No");
    open(*make(std::move(w), {640, 160}));
  } else if (cmd.kind == "detail") {
    auto w = std::make_unique<Orvel::UI::DetailWindow>();
    w->detail = cmd.at("text");
    Entry* e = make(std::move(w), {624, 66});
    // Kept on the entry rather than put on the window, since open assigns detail_right from here.
    if (cmd.has("right")) e->rightText = cmd.at("right");
    open(*e);
  } else if (cmd.kind == "paged") {
    auto w = std::make_unique<BenchPaged>();
    BenchPaged* list = w.get();
    Entry* e = make(std::move(w), {624, 422});
    list->strs = splitList(cmd.at("items"));
    list->flags = enabledFlags(cmd, list->strs.size());
    list->maxItems = static_cast<int>(list->strs.size());
    // Settled before setRowNum, which takes the return box into account together with the rows and
    // the margin.
    list->returnBox = cmd.has("returnBox") ? *readBool(cmd.at("returnBox")) : true;
    list->setColumnNum(intOr("columns", 1));
    list->setRowNum(intOr("rows", 6), list->returnBox, intOr("margin", 0));
    if (cmd.has("numbers")) {
      list->hasNums = true;
      // An unreadable number still adds an element, -1, so the numbers after it stay beside their
      // own rows.
      for (const std::string& n : splitList(cmd.at("numbers"))) list->nums.push_back(readInt(n).value_or(-1));
    }
    if (cmd.has("icons")) {
      // The sheet: the record named (by GUID or name), else the game's first icon sheet.
      const Rom::Icon* sheet = nullptr;
      if (cmd.has("iconSheet")) {
        const std::string& id = cmd.at("iconSheet");
        // Text that parses as a GUID but finds no sheet is still tried as a name. If both fail,
        // sheet stays null and the rows get blank icon references.
        if (auto guid = Orvel::Common::Guid::Parse(id)) sheet = catalog_.getItemFromGuid<Rom::Icon>(*guid);
        if (!sheet) sheet = catalog_.getItemFromName<Rom::Icon>(id);
      } else {
        std::vector<Rom::Icon*> sheets = catalog_.getFilteredItemList<Rom::Icon>(false);
        if (!sheets.empty()) sheet = sheets.front();
      }
      // The image id is stored twice: in iconDic for this list's drawing and in iconImages_ for
      // the unload in the destructor. iconDic belongs to one list, so a second list with the same
      // sheet calls LoadImage again and adds its own id to unload.
      if (sheet && !list->iconDic.count(sheet->guId)) {
        const int id = Graphics::LoadImage(sheet->path, Rom::Icon::ICON_WIDTH, Rom::Icon::ICON_HEIGHT);
        iconImages_.push_back(id);
        list->iconDic[sheet->guId] = id;
      }
      list->hasIcons = true;
      // A cell is written as x:y, so "3:5" gives ref.x 3 and ref.y 5; both are narrowed to eight
      // bits, which keeps 0 to 255 unchanged. A cell without a colon, or any cell when no sheet
      // was found, adds a default reference so that later icons stay on their rows.
      for (const std::string& cell : splitList(cmd.at("icons"))) {
        Rom::Icon::Ref ref;
        const size_t colon = cell.find(':');
        if (sheet && colon != std::string::npos) {
          ref.guId = sheet->guId;
          ref.x = static_cast<std::uint8_t>(*readInt(cell.substr(0, colon)));
          ref.y = static_cast<std::uint8_t>(*readInt(cell.substr(colon + 1)));
        }
        list->icons.push_back(ref);
      }
    }
    open(*e);
  } else if (cmd.kind == "save-list") {
    auto w = std::make_unique<Orvel::UI::SaveFileList>();
    Orvel::UI::SaveFileList* list = w.get();
    open(*make(std::move(w), {312, 486}));
    // Set after open, so the script's cursor stands whatever Show does to the selection.
    if (cmd.has("cursor")) list->selected = intOr("cursor", 0);
  } else if (cmd.kind == "save-detail") {
    auto w = std::make_unique<Orvel::UI::SaveDataDetail>();
    Orvel::UI::SaveDataDetail* detail = w.get();
    open(*make(std::move(w), {624, 486}));
    if (cmd.has("save")) detail->CurrentIndex(intOr("save", 0));
  } else if (cmd.kind == "config") {
    auto w = std::make_unique<Orvel::UI::ConfigWindow>();
    Orvel::UI::ConfigWindow* config = w.get();
    open(*make(std::move(w), {936, 486}));
    if (cmd.has("cursor")) config->selected = intOr("cursor", 0);
  } else if (cmd.kind == "trash") {
    // Without an "item" key the default Guid is passed on. An item that is named but not found is
    // reported and no window opens.
    Orvel::Common::Guid guid;
    if (cmd.has("item")) {
      const Rom::Item* item = nullptr;
      if (auto g = Orvel::Common::Guid::Parse(cmd.at("item"))) item = catalog_.getItemFromGuid<Rom::Item>(*g);
      if (!item) item = catalog_.getItemFromName<Rom::Item>(cmd.at("item"));
      if (!item) {
        std::fprintf(stderr, "orvel-ui: line %d: no item '%s'\n", cmd.line, cmd.at("item").c_str());
        return;
      }
      guid = item->guId;
    }
    field_->ShowTrashWindow(guid, intOr("num", 1));
  } else if (cmd.kind == "shop") {
    // goods and prices run in parallel: the price at an index belongs to the item at that index.
    // One unknown item abandons the whole command, so the shop never opens with part of its stock.
    std::vector<const Rom::Item*> goods;
    std::vector<int> prices;
    for (const std::string& entry : splitList(cmd.at("goods"))) {
      // The last '=' splits the entry, so a name may contain one itself: "A=B=50" is the item
      // "A=B" at price 50. Each entry needs its '=' and a price.
      const size_t eq = entry.rfind('=');
      const std::string id = entry.substr(0, eq);
      const Rom::Item* item = nullptr;
      if (auto g = Orvel::Common::Guid::Parse(id)) item = catalog_.getItemFromGuid<Rom::Item>(*g);
      if (!item) item = catalog_.getItemFromName<Rom::Item>(id);
      if (!item) {
        std::fprintf(stderr, "orvel-ui: line %d: no item '%s'\n", cmd.line, id.c_str());
        return;
      }
      goods.push_back(item);
      prices.push_back(*readInt(entry.substr(eq + 1)));
    }
    // As the shop command: the anchor, the question below the money window.
    Orvel::UI::ChoicesWindow::nextPosition = intOr("pos", Orvel::UI::ChoicesWindow::SELECTION_POS_CENTER);
    // This and nextPosition are static and keep their values until assigned again, so shop and
    // choices each set both before opening.
    Orvel::UI::ChoicesWindow::topMarginForMoneyWindow = true;
    field_->ShowShop(goods, prices);
  } else if (cmd.kind == "message") {
    using Type = Orvel::Field::MessageWindow::WindowType;
    // A type other than NONE or DIALOGUE, or none given, becomes an ordinary MESSAGE window.
    const std::string type = cmd.has("type") ? cmd.at("type") : "MESSAGE";
    field_->PushMessage(cmd.at("text"), intOr("align", 2),
                        type == "NONE"       ? Type::NONE
                        : type == "DIALOGUE" ? Type::DIALOGUE
                                             : Type::MESSAGE);
  } else if (cmd.kind == "close-message") {
    field_->CloseMessageWindow();
  } else if (cmd.kind == "choices") {
    // As the choice command: the anchor and the money margin, then the list.
    Orvel::UI::ChoicesWindow::nextPosition = intOr("pos", Orvel::UI::ChoicesWindow::SELECTION_POS_CENTER);
    // False when the key is absent, which also undoes the true left by an earlier shop command.
    Orvel::UI::ChoicesWindow::topMarginForMoneyWindow = cmd.has("money-margin") && *readBool(cmd.at("money-margin"));
    field_->ShowChoices(splitList(cmd.at("items")));
  } else if (cmd.kind == "close-choices") {
    field_->CloseChoices();
  } else if (cmd.kind == "money") {
    field_->ShowMoneyWindow(*readBool(cmd.at("show")));
  } else if (cmd.kind == "toast") {
    field_->ShowToast(cmd.at("text"));
  } else if (cmd.kind == "name-input") {
    field_->SetInputData(splitList(cmd.at("layouts")), intOr("length", 10),
                         cmd.has("text") ? cmd.at("text") : std::string());
    field_->ShowInputWindow(true, intOr("height", 1));
  } else if (cmd.kind == "name-input-hide") {
    field_->ShowInputWindow(false, 0);
  } else if (cmd.kind == "set") {
    // The settings live in the loaded game data, so with no data the command has no effect.
    Orvel::Common::GameData::SystemData* system = game_.data ? game_.data->system.get() : nullptr;
    if (!system) return;
    using SystemData = Orvel::Common::GameData::SystemData;
    if (cmd.has("messageSpeed"))
      system->messageSpeed = static_cast<SystemData::MessageSpeed>(*readInt(cmd.at("messageSpeed")));
    if (cmd.has("cursorPosition")) {
      const std::string& v = cmd.at("cursorPosition");
      // Just "NOT_KEEP" or "1" selects NOT_KEEP; every other value, "0" included, gives KEEP.
      system->cursorPosition = v == "NOT_KEEP" || v == "1" ? SystemData::CursorPosition::NOT_KEEP
                                                           : SystemData::CursorPosition::KEEP;
    }
    if (cmd.has("bgmVolume")) system->bgmVolume = *readInt(cmd.at("bgmVolume"));
    if (cmd.has("seVolume")) system->seVolume = *readInt(cmd.at("seVolume"));
    if (cmd.has("saveAvailable")) system->saveAvailable = *readBool(cmd.at("saveAvailable"));
    // setMasterVolume takes both volumes at once, so a change to one sends the other's stored
    // value along. The settings are percentages: 80 goes out as 0.8.
    if (cmd.has("bgmVolume") || cmd.has("seVolume"))
      Orvel::Engine::Audio::setMasterVolume(static_cast<float>(system->bgmVolume) / 100.0f,
                                            static_cast<float>(system->seVolume) / 100.0f);
  } else if (!cmd.has("name")) {
    // A menu command is recognised by having no name. Given one, it would be looked up among the
    // named windows below and never reach the menu.
    runMenu(cmd);
  } else if (Entry* e = find(cmd.at("name"))) {
    CommonWindow& w = *e->window;
    if (cmd.kind == "show") {
      open(*e);
    } else if (cmd.kind == "hide") {
      w.Hide();
    } else if (cmd.kind == "lock") {
      w.Lock();
    } else if (cmd.kind == "unlock") {
      w.Unlock();
    } else if (cmd.kind == "resize") {
      // Called before the new targets are assigned, so these stand whatever Resize sets. Either
      // key may be given alone, and the other target is then left to Resize.
      w.Resize();
      if (cmd.has("center")) {
        const auto [x, y] = *readPair(cmd.at("center"));
        w.targetWindowPos = xna::Vector2(static_cast<float>(x), static_cast<float>(y));
      }
      if (cmd.has("size")) {
        const auto [sw, sh] = *readPair(cmd.at("size"));
        w.maxWindowSize = xna::Vector2(static_cast<float>(sw), static_cast<float>(sh));
      }
    }
  }
}

// Commands run before the windows are stepped, so a window opened in this frame gets its first
// Update in the same frame. next_ moves on before each run, so a command runs once. The loop stops
// at the first command for a later frame, so the script must be in frame order: with frames 0, 5,
// 3 the last one waits until frame 5.
void BenchScene::Update() {
  if (failed_) return;
  // The commands of this host frame, and those of frames before the bench began.
  const host::Runtime* rt = host::Runtime::current();
  // With no current runtime the frame counts as 0, and commands set for later frames stay waiting.
  const int frame = rt ? rt->frameIndex() : 0;
  while (next_ < script_.commands.size() && script_.commands[next_].frame <= frame) run(script_.commands[next_++]);
  // The field's window step runs the main menu too.
  if (field_) field_->UpdateWindows();
  for (auto& e : entries_) e->window->Update();
  if (battle_) battle_->Update();
  if (battlePieces_) battlePieces_->update();
}

// The fill covers the whole screen first, so nothing of the previous frame shows between the
// windows.
void BenchScene::Draw() {
  Graphics::DrawFillRect(0, 0, Graphics::ScreenWidth(), Graphics::ScreenHeight(), 40, 48, 64, 255, 0);
  // The field's windows first.
  if (field_) field_->DrawWindows();
  for (auto& e : entries_) e->window->Draw();
  if (battle_) battle_->Draw();
  if (battlePieces_) battlePieces_->draw();
}

// Before initialize this writes nothing. The named windows and the BenchBattle lists are not
// included; they are reported through windows().
void BenchScene::writeState(Orvel::Common::JsonWriter& json) const {
  if (field_) {
    field_->writeFieldState(json);
    Orvel::UI::writeMenuState(json);
  }
  if (battlePieces_) battlePieces_->writeState(json);
}

// The pointers are borrowed from the scene and its parts, so the list should be used at once
// rather than kept across commands. The field's list is assigned to out, not appended, and so has
// to come first. The prefix sets the script's windows apart: one named "a" is listed as "bench.a".
std::vector<Orvel::UI::NamedWindow> BenchScene::windows() const {
  std::vector<Orvel::UI::NamedWindow> out;
  // The field's windows, the main menu's among them.
  if (field_) out = Orvel::UI::FieldWindowList(*field_).windows();
  for (const auto& e : entries_) out.push_back({"bench." + e->name, e->window.get()});
  if (battle_)
    for (Orvel::UI::NamedWindow& w : battle_->windows()) out.push_back(std::move(w));
  return out;
}

}  // namespace orvel_ui

namespace orvel_ui {

namespace {

// Tries the text as a GUID, then as a name, also when a well-formed GUID matches no record.
// Callers test the result for null to report an unknown id.
template <class T>
const T* findRecord(const Orvel::Common::Catalog& catalog, const std::string& id) {
  if (auto guid = Orvel::Common::Guid::Parse(id))
    if (const T* r = catalog.getItemFromGuid<T>(*guid)) return r;
  return catalog.getItemFromName<T>(id);
}

// A state that is missing or unreadable counts as true, and entries past the fourth are ignored:
// "false" alone gives false, true, true, true.
std::array<bool, 4> readStates(const std::string& value) {
  std::array<bool, 4> states{true, true, true, true};
  const std::vector<std::string> entries = splitList(value);
  for (size_t i = 0; i < entries.size() && i < states.size(); ++i) states[i] = readBool(entries[i]).value_or(true);
  return states;
}

}  // namespace

// Handles menu commands in two groups. The first opens whole screens through the controller; the
// second fills and shows single windows of the menu directly, leaving the controller's state alone
// except in use-item and use-skill. The second group needs a party, and without one it does
// nothing.
void BenchScene::runMenu(const BenchCommand& cmd) {
  using Orvel::Common::GameData::Party;
  using Orvel::UI::MenuController;
  if (!menu_) return;
  MenuController& m = *menu_;
  // As the field and the scripts open it (each holds control and the scripts).
  if (cmd.kind == "menu" || cmd.kind == "item-screen" || cmd.kind == "save-screen") {
    // A screen opens just from the hidden state, so a command that arrives while the menu is up is
    // dropped.
    if (MenuController::state != MenuController::State::HIDE) return;
    if (cmd.kind == "menu")
      m.Show();
    else if (cmd.kind == "item-screen")
      m.ShowItemScreen();
    else
      m.ShowSaveScreen();
    return;
  }
  Party* party = game_.data ? game_.data->party.get() : nullptr;
  if (!party) return;
  const auto intOr = [&](const char* key, int fallback) { return cmd.has(key) ? *readInt(cmd.at(key)) : fallback; };
  const auto boolOr = [&](const char* key, bool fallback) { return cmd.has(key) ? *readBool(cmd.at(key)) : fallback; };
  const auto report = [&](const std::string& what) {
    std::fprintf(stderr, "orvel-ui: line %d: %s\n", cmd.line, what.c_str());
  };
  // The caches the menu fills when it opens: the items', the equipment's and the skills'.
  const auto cacheIcons = [&] {
    // Has to run before a branch copies m.itemList.iconDic into another window or looks an icon
    // up, because a copy does not receive entries added later.
    m.itemList.CreateDic(party->items);
    m.itemList.CreateDic(party->members);
    m.skillList.CreateDic(party->members);
  };
  // Indexes count from 0: in a party of 4, index 3 passes and 4 is reported. The default hero 0 is
  // tested too, so an empty party gives a message instead of an access past the end.
  const auto memberOk = [&](int index) {
    if (index < static_cast<int>(party->members.size())) return true;
    report("the party has no member " + std::to_string(index));
    return false;
  };
  // What the menu's opening holds (control, the scripts), as a use from the open menu has it.
  const auto openFor = [&](MenuController::State s) {
    // A menu that is already open keeps its state, and control is not locked a second time.
    if (MenuController::state != MenuController::State::HIDE) return;
    field_->LockControl(-1, "");
    field_->ExclusionAllEvents();
    MenuController::state = s;
  };

  if (cmd.kind == "item-list") {
    cacheIcons();
    m.itemList.Show();
  } else if (cmd.kind == "skill-list") {
    if (!memberOk(intOr("hero", 0))) return;
    cacheIcons();
    m.skillList.heroIndex = intOr("hero", 0);
    m.skillList.Show();
  } else if (cmd.kind == "equip") {
    if (!memberOk(intOr("hero", 0))) return;
    cacheIcons();
    m.equip.iconDic = m.itemList.iconDic;
    m.equip.heroIndex = intOr("hero", 0);
    m.equip.Show();
  } else if (cmd.kind == "equip-items") {
    const int hero = intOr("hero", 0);
    if (!memberOk(hero)) return;
    cacheIcons();
    using Orvel::Common::Rom::ItemType;
    // Indexed by "slot", which must be 0 to 5: slot 2 lists headgear, and slots 4 and 5 both list
    // accessories.
    static constexpr ItemType kSlotTypes[6] = {ItemType::WEAPON, ItemType::SHIELD,    ItemType::HEAD,
                                               ItemType::ARMOR,  ItemType::ACCESSORY, ItemType::ACCESSORY};
    m.equipItem.iconDic = m.itemList.iconDic;
    m.equipItem.hero = party->members[static_cast<size_t>(hero)]->rom;
    m.equipItem.targetType = kSlotTypes[intOr("slot", 0)];
    m.equipItem.Show();
  } else if (cmd.kind == "item-num") {
    cacheIcons();
    Orvel::UI::ItemNumWindow& panel = m.itemNum;
    // The panel belongs to the menu and outlives the command, so the item, skill and image of an
    // earlier use are cleared before the new ones are filled in.
    panel.stack.reset();
    panel.skill = nullptr;
    panel.imgId = -1;
    if (cmd.has("item")) {
      const Rom::Item* item = findRecord<Rom::Item>(catalog_, cmd.at("item"));
      if (!item) return report("no item '" + cmd.at("item") + "'");
      // A "num" key overrides the count, even with 0; otherwise the count is what the party holds.
      panel.stack = Party::ItemStack{item, cmd.has("num") ? intOr("num", 0) : party->GetItemNum(item->guId, false)};
      panel.icon = item->icon;
      // When the cache has no image for the icon's sheet, imgId keeps the -1 set above.
      if (auto it = m.itemList.iconDic.find(item->icon.guId); it != m.itemList.iconDic.end()) panel.imgId = it->second;
    }
    // Handled after the item, so when a command gives both, the skill's icon replaces the item's.
    if (cmd.has("skill")) {
      const Rom::Skill* skill = findRecord<Rom::Skill>(catalog_, cmd.at("skill"));
      if (!skill) return report("no skill '" + cmd.at("skill") + "'");
      panel.skill = skill;
      panel.icon = skill->icon;
      if (auto it = m.skillList.iconDic.find(skill->icon.guId); it != m.skillList.iconDic.end())
        panel.imgId = it->second;
    }
    panel.restMp = boolOr("restMp", false);
    panel.showDescription = boolOr("description", true);
    if (cmd.has("hero")) {
      if (!memberOk(intOr("hero", 0))) return;
      // The cell takes the digest's row height, which its layout sets (the menu has shown the
      // digest before any screen lends it to the panel).
      if (m.digest.windowState == CommonWindow::WindowState::HIDE_WINDOW) m.digest.refreshLayoutInfo();
      panel.status = &m.digest;
      panel.statusIndex = intOr("hero", 0);
      panel.showStatusDetail = boolOr("detail", false);
    }
    if (cmd.has("diff")) {
      const Rom::Item* dest = findRecord<Rom::Item>(catalog_, cmd.at("diff"));
      // "none" is accepted with no record: destItem is then null while showDiff is still set,
      // which asks for a comparison against no item.
      if (!dest && cmd.at("diff") != "none") return report("no item '" + cmd.at("diff") + "'");
      panel.destItem = dest;
      panel.showDiff = true;
    }
    panel.Show();
  } else if (cmd.kind == "digest") {
    // The controller sets these around Show, which resets the choice state.
    m.digest.showReturn = boolOr("return", false);
    m.digest.Show();
    m.digest.selectable = boolOr("selectable", false);
    m.digest.allSelect = boolOr("allSelect", false);
    m.digest.disableDead = boolOr("disableDead", false);
    if (cmd.has("states")) m.digest.selectableStates = readStates(cmd.at("states"));
  } else if (cmd.kind == "status") {
    if (!memberOk(intOr("hero", 0))) return;
    cacheIcons();
    m.status.iconDic = m.itemList.iconDic;
    m.status.heroIndex = m.status.nextHeroIndex = intOr("hero", 0);
    m.status.Show();
  } else if (cmd.kind == "menu-hide") {
    const std::string& w = cmd.at("window");
    // The cast on the last arm gives the nested conditionals their common type, as the windows are
    // of different classes. A name that matches none of them hides the detail window. Hiding here
    // does not change MenuController::state.
    CommonWindow* window = w == "itemList"    ? static_cast<CommonWindow*>(&m.itemList)
                           : w == "skillList" ? &m.skillList
                           : w == "equip"     ? &m.equip
                           : w == "equipItem" ? &m.equipItem
                           : w == "itemNum"   ? &m.itemNum
                           : w == "digest"    ? &m.digest
                           : w == "status"    ? &m.status
                                              : static_cast<CommonWindow*>(&m.detail);
    window->Hide();
  } else if (cmd.kind == "use-item") {
    const Rom::Item* item = findRecord<Rom::Item>(catalog_, cmd.at("item"));
    if (!item) return report("no item '" + cmd.at("item") + "'");
    if (!memberOk(intOr("target", 0))) return;
    // Comes after the item and target checks, so a command that is refused does not leave control
    // locked and the state changed.
    openFor(MenuController::State::ITEMTARGET);
    // The panel keeps the chosen stack; a stack used up stays chosen with count 0.
    if (!m.itemNum.stack || m.itemNum.stack->item != item)
      m.itemNum.stack = Party::ItemStack{item, party->GetItemNum(item->guId, false)};
    m.UseItem(intOr("target", 0), *m.itemNum.stack);
  } else if (cmd.kind == "use-skill") {
    const Rom::Skill* skill = findRecord<Rom::Skill>(catalog_, cmd.at("skill"));
    if (!skill) return report("no skill '" + cmd.at("skill") + "'");
    // Both indexes are checked before openFor for the same reason, and because user is used below
    // to index the members.
    if (!memberOk(intOr("user", 0)) || !memberOk(intOr("target", 0))) return;
    openFor(MenuController::State::SKILLTARGET);
    // The digest's selection settings change just when their keys are given, so those of an
    // earlier digest command otherwise carry over to this use. They are set before UseSkill so
    // that they are in place when it runs.
    if (cmd.has("allSelect")) m.digest.allSelect = boolOr("allSelect", false);
    if (cmd.has("states")) m.digest.selectableStates = readStates(cmd.at("states"));
    m.UseSkill(party->members[static_cast<size_t>(intOr("user", 0))].get(), intOr("target", 0), skill);
  }
}

}  // namespace orvel_ui

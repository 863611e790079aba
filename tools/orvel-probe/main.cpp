// orvel-probe text --game DIR [--save-dir D --slot N] [--var I=V]... [--str I=TEXT]... TEXT...
// orvel-probe battletest --game DIR ARG...
// orvel-probe effect --game DIR --effect ID [--steps N] [--step F] [--no-se]
// orvel-probe message --game DIR [--speed 0..3] [--type T] TEXT...
//
// text: each TEXT with its variable codes expanded as a message would show it, one JSON
// string per line, from a new game's play data or from save slot N, with the given numeric
// and text variables set first.
// battletest: the test-play command line ARG... read as the player reads it at start-up
// (the field and the battle test stand in as records of what they were asked), as JSON.
// effect: the effect record ID (a GUID or a name) played headless from its first frame,
// N steps (default: until the end is reported) of F frames (default 1), as JSON: per
// step the player's state, then the draw queue of draw(480, 270, true).
// message: the pages the field's message window makes of each TEXT (variables expanded,
// codes parsed, wrapped in the game's font inside the game's frames, 3 lines a page) at the
// message speed option (default 1) in a window of type T (NONE, MESSAGE (default) or
// DIALOGUE), one JSON object per line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "binding/sprite_batch.h"
#include "binding/vantor_entry.h"
#include "data/catalog.h"
#include "data/character.h"
#include "data/console_log.h"
#include "data/effect.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "data/util_files.h"
#include "data/window.h"
#include "host/kv_store.h"
#include "host/packaged_resources.h"
#include "host/texture_store.h"
#include "services/audio.h"
#include "services/effect_drawer.h"
#include "services/graphics.h"
#include "ui/message_window.h"
#include "json_sink.h"

using namespace Orvel;
using Engine::GameMain;

namespace {

constexpr const char* kUsage =
    "usage: orvel-probe text --game DIR [--save-dir DIR --slot N] [--var I=V]... [--str I=TEXT]... TEXT...\n"
    "       orvel-probe battletest --game DIR ARG...\n"
    "       orvel-probe effect --game DIR --effect ID [--steps N] [--step F] [--no-se]\n"
    "       orvel-probe message --game DIR [--speed 0..3] [--type NONE|MESSAGE|DIALOGUE] TEXT...\n"
    "\n"
    "text        prints each TEXT with its variable codes expanded, one JSON string per line;\n"
    "            the play data is a new game's, or save slot N of the save folder (an empty\n"
    "            slot gives a new game), with --var and --str setting variables first\n"
    "battletest  reads the test-play arguments ARG... (\"/SkipLogo\", \"/SkipTitle\",\n"
    "            \"/BattleTest ...\") as the player does at start-up and prints the outcome as JSON\n"
    "effect      plays effect ID (GUID or name) headless, N steps (default: until it ends)\n"
    "            of F frames (default 1), sounds consumed unplayed with --no-se, and prints\n"
    "            per step the player's state, then the draw queue of draw(480, 270, true)\n"
    "message     prints the pages the message window makes of each TEXT with the game's\n"
    "            frames and font at message speed 0..3 (default 1), one JSON object per TEXT\n"
    "\n"
    "Exit status: 0 done, 1 the slot is damaged, 2 a wrong command line or game folder.\n";

// Returns the exit status so that main can report and leave in one return statement. The usage
// text follows the message on stderr, which keeps stdout free for JSON.
int usageError(const std::string& message) {
  std::fprintf(stderr, "orvel-probe: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// For errors where the command line itself was well formed, so no usage text is printed. The
// caller picks the status: 1 for a damaged slot, 2 for a bad folder, save store or effect ID.
int fail(int code, const std::string& message) {
  std::fprintf(stderr, "orvel-probe: %s\n", message.c_str());
  return code;
}

// loadGame stores the address of catalog in Catalog::sInstance and hands the file system a
// reference to *resources. A Game must therefore stay where it is, and alive, from then until the
// command is done.
struct Game {
  Common::Catalog catalog;
  // Declared after catalog, so it is destroyed before it.
  std::unique_ptr<host::PackagedResources> resources;  // the file system reads through it
};

// Gives an error message on failure and nullopt on success. The order matters: the resources must
// exist before the file system is initialized from them, and the folder names and pack list are
// set up before the catalog loads.
std::optional<std::string> loadGame(Game& game, const std::string& dir) {
  std::error_code ec;
  // The error_code form makes an unreadable or absent path count as "not a directory" instead of
  // throwing.
  if (!std::filesystem::is_directory(dir, ec)) return "no such game folder: " + dir;
  game.resources = std::make_unique<host::PackagedResources>(dir);
  if (!game.resources->contains("assets")) return "not a game folder (no index \"assets\"): " + dir;
  // Stays in force until the function returns, so it also covers the pack list and the experience
  // table.
  Common::ConsoleLog::Capture quiet;  // the record reader's own lines are not this tool's output
  Common::Catalog::sResourceDir = "assets/resources/";
  Common::Catalog::sCommonResourceDir = "assets/resources/samples/common/";
  Common::Catalog::sDlcDir = "assets/resources/samples/";
  Common::Util::file.initialize(*game.resources);
  Common::Catalog::createDlcList(false);
  game.catalog.load(false, std::nullopt);
  // A plain pointer into the caller's Game; nothing here clears it again.
  Common::Catalog::sInstance = &game.catalog;
  // As the player does once the catalog is loaded: an old slot reads these as its volumes.
  Common::Rom::GameSettings* gs = game.catalog.getGameSettings();
  Common::GameData::SystemData::sDefaultBgmVolume = gs->defaultBgmVolume;
  Common::GameData::SystemData::sDefaultSeVolume = gs->defaultSeVolume;
  Common::GameData::Party::createExpTable();
  return std::nullopt;
}

// Takes an optional minus sign followed by decimal digits, with no spaces, plus sign or trailing
// text. Anything else gives nullopt, which callers turn into their own usage message.
std::optional<int> wholeNumber(const std::string& text) {
  // The length cap keeps std::stoll well inside long long, so it cannot throw for overflow. A
  // ten-digit text such as 9999999999 gets past it and is turned away by the range check below.
  if (text.empty() || text.size() > 10) return std::nullopt;
  size_t i = text[0] == '-' ? 1 : 0;
  // The first test catches a lone "-". The search starts after the sign, so "--5" fails on its
  // second minus.
  if (i == text.size() || text.find_first_not_of("0123456789", i) != std::string::npos) return std::nullopt;
  long long v = std::stoll(text);
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

// ---- the stand-ins for the field and the battle test ----

struct Record {
  // An empty optional means the player did not ask for a map, and battleTest prints it as null.
  // The other optionals below work the same way.
  std::optional<Common::Guid> map;  // the map the field was asked to take
  bool settingSet = false;
  // Borrowed, not owned. battleTest reads it while the game and the player objects are still
  // alive.
  const Common::Rom::Map::BattleSetting* setting = nullptr;
  // An empty list and no list are different results: the first prints as [], the second as null.
  std::optional<std::vector<xna::Point>> layout;
  std::optional<Common::Rom::BattleBgSettings> battleBg;
  std::optional<std::vector<Common::Guid>> monsters;
};

// Answers every query as an idle field with no map, hero, windows or locks, and ignores updates
// and drawing. The one thing it notes is which map it was told to change to.
class ProbeMap : public Engine::MapScene {
 public:
  // Keeps a reference, so the Record must outlive the scene and the GameMain that owns it.
  explicit ProbeMap(Record& r) : r_(r) {}
  void Update() override {}
  void Draw() override {}
  void Reset() override {}
  void DestroyMap() override {}
  // Both ways of changing the map write the same field. The last request wins, and the output does
  // not tell which of the two it came through.
  void ChangeMap(const ChangeMapParams& p) override { r_.map = p.guid; }
  void ChangeMapTiny(const ChangeMapParams& p) override { r_.map = p.guid; }
  Engine::MenuController* menuWindow() override { return nullptr; }
  void setCursorVisibility(bool) override {}
  bool mapFixCamera() const override { return false; }
  bool mapFixCameraMode() const override { return false; }
  bool hasMapEngine() const override { return false; }
  bool isMessageWindowVisible() const override { return false; }
  bool isChoicesWindowVisible() const override { return false; }
  bool isBattle() const override { return false; }
  int playerLocked() const override { return 0; }
  bool isCursorVisible() const override { return false; }
  const Common::Rom::Map* map() const override { return nullptr; }
  std::optional<HeroPosition> hero() const override { return std::nullopt; }
  std::vector<Common::GameData::Event> saveEventState() const override { return {}; }
  std::unique_ptr<Common::CameraSettings> saveCameraSettings() const override { return nullptr; }
  std::vector<Common::GameData::Sprite> saveSpriteState() const override { return {}; }
  bool isPlayerLockedByEvent() const override { return false; }

 private:
  Record& r_;
};

// Keeps the arguments of each setter in the Record instead of starting a battle. A second call to
// the same setter replaces what the first one left.
class ProbeBattleTest : public Engine::BattleTestScene {
 public:
  explicit ProbeBattleTest(Record& r) : r_(r) {}
  void Update() override {}
  void Draw() override {}
  void setBattleSetting(const Common::Rom::Map::BattleSetting* setting) override {
    r_.settingSet = true;
    r_.setting = setting;
  }
  void setLayout(std::vector<xna::Point> layout) override { r_.layout = std::move(layout); }
  void setBattleBg(const Common::Rom::BattleBgSettings& bg) override { r_.battleBg = bg; }
  void setBattleMonsters(std::vector<Common::Guid> monsters) override { r_.monsters = std::move(monsters); }

 private:
  Record& r_;
};

class ProbeLogo : public Engine::LogoScene {
 public:
  void Update() override {}
  void Draw() override {}
  void finalize() override {}
};

class ProbeTitle : public Engine::TitleScene {
 public:
  void initialize() override {}
  void Update() override {}
  void Draw() override {}
};

GameMain::SceneMakers probeMakers(Record& r) {
  GameMain::SceneMakers m;
  m.logo = [](GameMain&) { return std::make_unique<ProbeLogo>(); };
  m.title = [](GameMain&, Common::Catalog&) { return std::make_unique<ProbeTitle>(); };
  m.map = [&r](GameMain&) { return std::make_unique<ProbeMap>(r); };
  m.battleTest = [&r](GameMain&) { return std::make_unique<ProbeBattleTest>(r); };
  return m;
}

// Writes a value in either case, so a null item still fills its place. In the equipment array this
// keeps every later item at its own index.
void guidOrNull(orvel_tools::JsonWriter& json, const Common::Rom::RomItem* item) {
  if (item)
    json.string(item->guId.ToString());
  else
    json.null();
}

// ---- the commands ----

struct Arguments {
  std::string gameDir, saveDir;
  // Goes together with saveDir: main lets both through or neither. Without a value, text starts
  // from a new game.
  std::optional<int> slot;
  // Kept in command-line order, and text applies them in that order, so a repeated index is set
  // again by the later option.
  std::vector<std::pair<int, int>> vars;
  std::vector<std::pair<int, std::string>> strs;
  // The TEXTs of text and message, or the arguments battletest passes on untouched. It must be
  // empty for effect.
  std::vector<std::string> rest;
  std::string effect;
  // No value means "play until the end is reported", which is different from 0, which plays no
  // step at all.
  std::optional<int> steps;
  float step = 1;
  bool noSe = false;
  int speed = 1;
  UI::MessageWindow::WindowType type = UI::MessageWindow::WindowType::MESSAGE;
};

// Picks the play data first, from the slot or a new game, then lays the --var and --str values
// over it, and only then expands the texts. With no TEXT it prints nothing and returns 0.
int text(Game& game, const Arguments& a) {
  std::unique_ptr<Common::GameDataManager> data;
  if (a.slot) {
    std::string error;
    std::unique_ptr<host::KvStore> store;
    std::error_code ec;
    // The store file is looked for before opening, so a folder without one gets a message that
    // names the folder, and open is not called on it.
    if (std::filesystem::exists(std::filesystem::path(a.saveDir) / host::KvStore::kFileName, ec))
      store = host::KvStore::open(a.saveDir, &error);
    else
      error = "no save store in " + a.saveDir;
    if (!store) return fail(2, error);
    Common::ConsoleLog::Capture quiet;
    data = Common::GameDataManager::Load(game.catalog, *a.slot, *store, &error);
    // A null result is the damaged case and gives status 1, apart from the 2 of a missing store.
    // The message carries the detail that Load left in error.
    if (!data) return fail(1, "slot " + std::to_string(*a.slot) + " is damaged: " + error);
  } else {
    data = std::make_unique<Common::GameDataManager>();
    data->inititalize(game.catalog);
  }
  // Runs after loading, so these values win over those the slot holds.
  for (const auto& [index, value] : a.vars) data->system->SetVariable(index, value, Common::Guid());
  // Writes by index with no check of its own; it relies on main having refused any --str index
  // outside 0 to MAX_STRING_VARIABLE - 1.
  for (const auto& [index, value] : a.strs) data->system->StrVariables[static_cast<size_t>(index)] = value;

  // replaceForFormat is a static call and is not handed this object. The GameMain must be alive,
  // with its catalog and data in place, before the loop begins.
  GameMain main;
  main.catalog = &game.catalog;
  main.data = std::move(data);
  for (const std::string& t : a.rest) {
    orvel_tools::JsonWriter json;
    // As a JSON string, a text with line breaks in it is escaped and still takes a single output
    // line.
    json.string(GameMain::replaceForFormat(t));
    std::cout << json.text() << "\n";
  }
  return 0;
}

int battleTest(Game& game, const Arguments& a) {
  // Declared before main so that it is destroyed after it; the scenes hold references to it.
  Record record;
  std::vector<std::string> log;
  std::unique_ptr<GameMain> main;
  {
    Common::ConsoleLog::Capture capture;
    main = std::make_unique<GameMain>(probeMakers(record));
    main->catalog = &game.catalog;
    main->data = std::make_unique<Common::GameDataManager>();
    main->data->inititalize(game.catalog);
    // The first entry takes the place of the program name and the user's arguments follow it. For
    // example, "battletest --game D /SkipLogo /SkipTitle" gives {"orvel-player", "/SkipLogo",
    // "/SkipTitle"}, because --game and its value were consumed by main.
    Vantor::Entry::sCommandLineArgs = {"orvel-player"};
    Vantor::Entry::sCommandLineArgs.insert(Vantor::Entry::sCommandLineArgs.end(), a.rest.begin(), a.rest.end());
    // The start step runs once the loading text has been shown.
    main->isDrawInitializeLoadingText = true;
    // Everything printed below results from this one step, so the catalog, the play data, the
    // arguments and the flag above all have to be set before it.
    main->update(0);
    // Copied out while the capture is still open, since it ends with this block and the lines are
    // printed at the bottom.
    log = capture.lines();
  }

  orvel_tools::JsonWriter json;
  json.beginObject();
  json.key("testPlay");
  json.boolean(main->IsTestPlayMode());
  json.key("scene");
  json.string(Engine::sceneName(main->getScenes()));
  json.key("map");
  if (record.map)
    json.string(record.map->ToString());
  else
    json.null();
  json.key("party");
  json.beginArray();
  for (const auto& hero : main->data->party->members) {
    json.beginObject();
    json.key("hero");
    guidOrNull(json, hero->rom);
    json.key("level");
    json.integer(hero->level);
    json.key("equipment");
    json.beginArray();
    for (const auto* item : hero->equipments) guidOrNull(json, item);
    json.endArray();
    json.endObject();
  }
  json.endArray();
  json.key("monsters");
  if (record.monsters) {
    json.beginArray();
    for (const auto& g : *record.monsters) json.string(g.ToString());
    json.endArray();
  } else {
    json.null();
  }
  // The setting's own GUID (an area's, or the empty one of the map's own setting) and its fields.
  json.key("battleSetting");
  // Null is printed both when no setting arrived and when the setting that arrived was a null
  // pointer.
  if (record.setting) {
    // The sink writes into the same writer, so the fields from describe land in the object opened
    // next, beside "guid". The call has to stay between beginObject and endObject.
    orvel_tools::JsonFieldSink sink(json);
    json.beginObject();
    json.key("guid");
    json.string(record.setting->guId.ToString());
    record.setting->describe(sink);
    json.endObject();
  } else {
    json.null();
  }
  json.key("layout");
  if (record.layout) {
    json.beginArray();
    // Each point becomes an [X, Y] pair, in the order the battle test received them.
    for (const xna::Point& p : *record.layout) {
      json.beginArray();
      json.integer(p.X);
      json.integer(p.Y);
      json.endArray();
    }
    json.endArray();
  } else {
    json.null();
  }
  json.key("battleBg");
  if (record.battleBg) {
    json.beginObject();
    json.key("bgRom");
    guidOrNull(json, record.battleBg->bgRom);
    json.key("centerX");
    json.integer(record.battleBg->centerX);
    json.key("centerY");
    json.integer(record.battleBg->centerY);
    json.endObject();
  } else {
    json.null();
  }
  json.key("log");
  json.beginArray();
  for (const auto& line : log) json.string(line);
  json.endArray();
  json.endObject();
  std::cout << json.text() << "\n";
  return 0;
}

// Writes the key and the value together as [r, g, b, a], so the caller must be inside an open
// object.
void colorJson(orvel_tools::JsonWriter& json, std::string_view name, const Common::Rom::Effect::ColorDef& c) {
  json.key(name);
  json.beginArray();
  for (int v : {c.r, c.g, c.b, c.a}) json.integer(v);
  json.endArray();
}

// Loads one effect record, steps it and records the state after each step, then draws once and
// lists the draw calls. Everything goes into a single JSON object that is printed at the end, so
// an ID that matches nothing leaves stdout empty.
int effect(Game& game, const Arguments& a) {
  using Common::Rom::Effect;
  const Effect* rom = nullptr;
  // The ID is tried as a GUID first. If it does not parse, or parses but matches no effect, it is
  // tried as a name.
  if (auto g = Common::Guid::Parse(a.effect)) rom = game.catalog.getItemFromGuid<Effect>(*g);
  if (!rom) rom = game.catalog.getItemFromName<Effect>(a.effect);
  if (!rom) return fail(2, "no effect record \"" + a.effect + "\" in the game");
  // The texture store is a shared instance that outlives the game's resources. It is given them
  // before any image is loaded, and the pointer is taken back at the end of the function.
  host::TextureStore::instance().setResources(game.resources.get());
  Engine::Graphics::Initialize(std::nullopt, false, false);
  Engine::Audio::Initialize();
  std::vector<std::string> log;
  orvel_tools::JsonWriter json;
  json.beginObject();
  json.key("effect");
  json.string(rom->guId.ToString());
  {
    // The enclosing block ends the drawer's life before Audio and Graphics are destroyed below.
    Engine::EffectDrawer drawer;
    {
      // Covers loading and initializing, so "log" holds the lines of these two calls and none from
      // the steps.
      Common::ConsoleLog::Capture capture;
      drawer.load(rom, game.catalog);
      drawer.initialize();
      for (auto& line : capture.take()) log.push_back(std::move(line));
    }
    json.key("steps");
    json.beginArray();
    // Without --steps: until the end is reported (a bound keeps a broken record finite).
    const int limit = a.steps ? *a.steps : 100000;
    // With --steps the loop runs its full count, even past the end of the effect. Without it, the
    // step that sets isEndPlaying is still printed and is the last one; an effect already at its
    // end gives an empty array.
    for (int i = 0; i < limit && (a.steps || !drawer.isEndPlaying); ++i) {
      // The drawer does not say which sound it started. It is worked out by comparing the queue
      // length before and after update, with the front entry copied beforehand because it is gone
      // afterwards.
      const size_t pendingBefore = drawer.seTimingListForPlay.size();
      Engine::EffectDrawer::SeTiming due;
      if (pendingBefore) due = drawer.seTimingListForPlay.front();
      // Taken before update, so "nowFrame" is where the step began, while the other values of the
      // same entry show the state after it.
      const float frameBefore = drawer.nowFrame;
      drawer.update(!a.noSe, a.step);
      json.beginObject();
      json.key("nowFrame");
      json.number(frameBefore);
      json.key("isEndPlaying");
      json.boolean(drawer.isEndPlaying);
      json.key("se");
      // Reports the entry that was at the front when update shortened the queue. With --no-se the
      // value is null even if the queue shrank, since the sound was not played.
      if (pendingBefore && !a.noSe && drawer.seTimingListForPlay.size() < pendingBefore) {
        json.beginObject();
        json.key("timing");
        json.integer(due.timing);
        json.key("id");
        json.integer(due.id);
        json.endObject();
      } else {
        json.null();
      }
      colorJson(json, "screenColor", drawer.screenColor);
      colorJson(json, "targetColor", drawer.targetColor);
      json.key("nodes");
      json.beginArray();
      for (const Effect::NodeDef& n : drawer.nodes) {
        json.beginObject();
        json.key("index");
        json.integer(n.index);
        json.key("image");
        // srcX packs two numbers: the bits from 6 up are the image and the low six bits the
        // column. For example, 197 gives image 3 (197 >> 6) and column 5 (197 & 63). A node
        // without a cell prints null for image, column and row.
        if (n.cell)
          json.integer(n.cell->srcX >> 6);
        else
          json.null();
        json.key("column");
        if (n.cell)
          json.integer(n.cell->srcX & 63);
        else
          json.null();
        json.key("row");
        if (n.cell)
          json.integer(n.cell->srcY);
        else
          json.null();
        json.key("x");
        json.integer(n.posScale->x);
        json.key("y");
        json.integer(n.posScale->y);
        json.key("scaleX");
        json.integer(n.posScale->scaleX);
        json.key("scaleY");
        json.integer(n.posScale->scaleY);
        json.key("angle");
        json.integer(n.rotate->angle);
        colorJson(json, "color", *n.color);
        json.endObject();
      }
      json.endArray();
      json.endObject();
    }
    json.endArray();
    // drawCalls is shared by all sprite batches. Emptying it first leaves just the calls of the
    // draw below in the output.
    VantorGfx::SpriteBatch::drawCalls.clear();
    // Happens once, after the last step, so the queue shows the effect as that step left it.
    drawer.draw(480, 270, true);
    json.key("draw");
    json.beginArray();
    for (const auto& c : VantorGfx::SpriteBatch::drawCalls) {
      json.beginObject();
      json.key("dest");
      json.beginArray();
      for (float v : {c.dest.x, c.dest.y, c.dest.width, c.dest.height}) json.number(v);
      json.endArray();
      json.key("src");
      json.beginArray();
      for (float v : {c.src.x, c.src.y, c.src.width, c.src.height}) json.number(v);
      json.endArray();
      json.key("color");
      json.beginArray();
      for (float v : {c.col.r, c.col.g, c.col.b, c.col.a}) json.number(v);
      json.endArray();
      json.key("rot");
      json.number(c.rot);
      json.endObject();
    }
    json.endArray();
    VantorGfx::SpriteBatch::drawCalls.clear();
    // Called while Graphics and Audio are still up; both are destroyed after this block.
    drawer.finalize();
  }
  json.key("log");
  json.beginArray();
  for (const auto& line : log) json.string(line);
  json.endArray();
  json.endObject();
  std::cout << json.text() << "\n";
  Engine::Audio::Destroy();
  Engine::Graphics::Destroy();
  host::TextureStore::instance().setResources(nullptr);
  return 0;
}

// Builds one message window with the game's frames and pushes each TEXT through it, then prints
// the pages left in its queue. The window sits in an inner block, so it is gone before the frame
// images are unloaded and Graphics is destroyed.
int message(Game& game, const Arguments& a) {
  using UI::MessageWindow;
  host::TextureStore::instance().setResources(game.resources.get());
  Engine::Graphics::Initialize(std::nullopt, false, false);
  // The window is not handed this object either, so its catalog, data and message speed are filled
  // in before the first text is pushed.
  GameMain main;
  main.catalog = &game.catalog;
  main.data = std::make_unique<Common::GameDataManager>();
  main.data->inititalize(game.catalog);
  // The cast checks nothing; main has already limited speed to 0..3.
  main.data->system->messageSpeed = static_cast<Common::GameData::SystemData::MessageSpeed>(a.speed);
  // Collects the ID of each image loaded for a frame, so that all of them can be unloaded at the
  // end.
  std::vector<int> images;
  {
    // The frames as the field hands them over: its message frame, then its menu frame.
    Common::ConsoleLog::Capture quiet;
    const Common::Rom::GameSettings* gs = game.catalog.getGameSettings();
    // Yields a frame record with its image ID, or a null record with -1 when the settings or the
    // record are absent. In that case no image is loaded and none is listed for unloading.
    const auto frame = [&](const Common::Guid& guid) -> std::pair<const Common::Rom::Window*, int> {
      const auto* rec = gs ? game.catalog.getItemFromGuid<Common::Rom::Window>(guid) : nullptr;
      if (!rec) return {nullptr, -1};
      images.push_back(Engine::Graphics::LoadImage(rec->path, 0, 0));
      return {rec, images.back()};
    };
    const auto [messageFrame, messageImage] = frame(gs ? gs->messageWindow : Common::Guid());
    const auto [menuFrame, menuImage] = frame(gs ? gs->menuWindow : Common::Guid());
    MessageWindow window;
    // The last pair is the same "no frame" value that the lambda above gives for a missing record.
    window.Initialize(messageFrame, messageImage, menuFrame, menuImage, nullptr, -1);
    for (const std::string& t : a.rest) {
      // The same window serves all the texts. Without this, the pages of earlier texts would be
      // printed again with each later one.
      window.messageQueue.clear();
      // One text can make several pages. The returned ID goes at the top of the object, and each
      // page prints its own as well.
      const int last = window.PushMessage(t, 2, a.type);
      orvel_tools::JsonWriter json;
      json.beginObject();
      json.key("id");
      json.integer(last);
      json.key("pages");
      json.beginArray();
      for (const auto& page : window.messageQueue) {
        json.beginObject();
        json.key("id");
        json.integer(page->id);
        json.key("lines");
        json.beginArray();
        for (int i = 0; i < page->lineCount(); ++i) json.string(page->getLine(i));
        json.endArray();
        json.key("parts");
        json.beginArray();
        for (const auto& p : page->parts) {
          json.beginObject();
          json.key("text");
          json.string(p.text);
          json.key("line");
          json.integer(p.line);
          json.key("start");
          json.number(p.startTime());
          json.key("end");
          json.number(p.endTime);
          json.key("speed");
          json.number(p.speed);
          json.key("size");
          json.integer(p.size);
          json.key("color");
          json.beginArray();
          for (int v : {p.color.R, p.color.G, p.color.B, p.color.A}) json.integer(v);
          json.endArray();
          json.key("bold");
          json.boolean(p.bold);
          json.key("italic");
          json.boolean(p.italic);
          json.key("underline");
          json.boolean(p.underline);
          json.key("wait");
          json.boolean(p.wait);
          json.key("noWait");
          json.boolean(p.noWait);
          json.key("ruby");
          if (p.ruby)
            json.string(*p.ruby);
          else
            json.null();
          json.endObject();
        }
        json.endArray();
        json.endObject();
      }
      json.endArray();
      json.endObject();
      std::cout << json.text() << "\n";
    }
  }
  // The window that used these images is gone by now, and Graphics is still there to release them.
  for (int id : images) Engine::Graphics::UnloadImage(id);
  Engine::Graphics::Destroy();
  host::TextureStore::instance().setResources(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help wins wherever it stands, even as an option's value or among the arguments meant for
  // battletest.
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  if (args.empty()) return usageError("no command given");
  const std::string command = args[0];
  // Checked before the options are read, because the command decides which options exist.
  if (command != "text" && command != "battletest" && command != "effect" && command != "message")
    return usageError("unknown command: " + command);

  Arguments a;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Handled apart from the others since it takes no value. Under the other commands it falls
    // through and is treated like any unknown word.
    if (command == "effect" && arg == "--no-se") {
      a.noSe = true;
      continue;
    }
    const bool option = arg == "--game" || arg == "--save-dir" || arg == "--slot" ||
                        (command == "effect" && (arg == "--effect" || arg == "--steps" || arg == "--step")) ||
                        (command == "text" && (arg == "--var" || arg == "--str")) ||
                        (command == "message" && (arg == "--speed" || arg == "--type"));
    // After the first test-play argument everything is handed over as it is.
    if (!option || !a.rest.empty()) {
      // The first plain argument ends option reading: in "text --game D Hi --slot 3", the words
      // "--slot" and "3" are texts too. Before that point an unknown "--" word is an error for
      // text and message, battletest passes it on, and effect refuses it after the loop.
      if ((command == "text" || command == "message") && arg.starts_with("--") && a.rest.empty())
        return usageError("unknown option: " + arg);
      a.rest.push_back(arg);
      continue;
    }
    if (i + 1 >= args.size()) return usageError(arg + " needs a value");
    // The next word is taken whatever it looks like, and advancing i keeps it from being read as
    // an argument of its own.
    const std::string& value = args[++i];
    if (arg == "--game") {
      a.gameDir = value;
    } else if (arg == "--save-dir") {
      a.saveDir = value;
    } else if (arg == "--effect") {
      a.effect = value;
    } else if (arg == "--steps") {
      a.steps = wholeNumber(value);
      // A failed parse is refused here, so an empty steps later on can only mean that the option
      // was not given.
      if (!a.steps || *a.steps < 0) return usageError("--steps wants a count of steps, not \"" + value + "\"");
    } else if (arg == "--step") {
      char* end = nullptr;
      const float f = std::strtof(value.c_str(), &end);
      // *end catches trailing text such as "2x". Writing the test as !(f >= 0) also refuses NaN,
      // which a plain f < 0 would let through, and the upper bound refuses infinity.
      if (value.empty() || *end != '\0' || !(f >= 0) || f > 1000)
        return usageError("--step wants frames from 0 to 1000, not \"" + value + "\"");
      a.step = f;
    } else if (arg == "--speed") {
      std::optional<int> v = wholeNumber(value);
      if (!v || *v < 0 || *v > 3) return usageError("--speed wants a message speed from 0 to 3, not \"" + value + "\"");
      a.speed = *v;
    } else if (arg == "--type") {
      using Type = UI::MessageWindow::WindowType;
      if (value == "NONE")
        a.type = Type::NONE;
      else if (value == "MESSAGE")
        a.type = Type::MESSAGE;
      else if (value == "DIALOGUE")
        a.type = Type::DIALOGUE;
      else
        return usageError("--type wants NONE, MESSAGE or DIALOGUE, not \"" + value + "\"");
    } else if (arg == "--slot") {
      a.slot = wholeNumber(value);
      if (!a.slot || *a.slot < 0) return usageError("--slot wants a slot number, not \"" + value + "\"");
    } else {
      // Splits at the first '=', so the text may hold more of them: "3=a=b" sets index 3 to "a=b".
      // Without any '=' the index stays empty, and both branches below refuse it before they use
      // eq.
      const size_t eq = value.find('=');
      std::optional<int> index = eq == std::string::npos ? std::nullopt : wholeNumber(value.substr(0, eq));
      if (arg == "--var") {
        std::optional<int> v = index ? wholeNumber(value.substr(eq + 1)) : std::nullopt;
        if (!v) return usageError("--var wants INDEX=VALUE with two integers, not \"" + value + "\"");
        a.vars.emplace_back(*index, *v);
      } else {
        if (!index || *index < 0 || *index >= Common::GameData::SystemData::MAX_STRING_VARIABLE)
          return usageError("--str wants INDEX=TEXT with an index from 0 to 255, not \"" + value + "\"");
        a.strs.emplace_back(*index, value.substr(eq + 1));
      }
    }
  }
  // The checks on combinations wait until the loop is over, so that options may come in any order.
  if (a.gameDir.empty()) return usageError("--game DIR is needed");
  if (command == "effect" && (a.effect.empty() || !a.rest.empty() || a.slot || !a.saveDir.empty()))
    return usageError(a.effect.empty() ? "effect needs --effect ID"
                                       : "effect takes only --effect, --steps, --step, --no-se");
  if (command == "message" && (a.slot || !a.saveDir.empty()))
    return usageError("message takes no --save-dir or --slot");
  if (command == "battletest" && (a.slot || !a.saveDir.empty()))
    return usageError("battletest takes no --save-dir or --slot");
  // True when exactly one of the two was given. The checks above have already turned them away for
  // the other commands, so this one concerns text.
  if (a.slot.has_value() != !a.saveDir.empty()) return usageError("--save-dir and --slot go together");

  // Lives until main returns, which covers the whole command and every global that points into it.
  Game game;
  if (auto error = loadGame(game, a.gameDir)) return fail(2, *error);
  if (command == "effect") return effect(game, a);
  if (command == "message") return message(game, a);
  return command == "text" ? text(game, a) : battleTest(game, a);
}

// orvel-probe text --game DIR [--save-dir D --slot N] [--var I=V]... [--str I=TEXT]... TEXT...
// orvel-probe battletest --game DIR ARG...
//
// text: each TEXT with its variable codes expanded as a message would show it, one JSON
// string per line, from a new game's play data or from save slot N, with the given numeric
// and text variables set first.
// battletest: the test-play command line ARG... read as the player reads it at start-up
// (the field and the battle test stand in as records of what they were asked), as JSON.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "binding/vantor_entry.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "data/util_files.h"
#include "host/kv_store.h"
#include "host/packaged_resources.h"
#include "json_sink.h"

using namespace Orvel;
using Engine::GameMain;

namespace {

constexpr const char* kUsage =
    "usage: orvel-probe text --game DIR [--save-dir DIR --slot N] [--var I=V]... [--str I=TEXT]... TEXT...\n"
    "       orvel-probe battletest --game DIR ARG...\n"
    "\n"
    "text        prints each TEXT with its variable codes expanded, one JSON string per line;\n"
    "            the play data is a new game's, or save slot N of the save folder (an empty\n"
    "            slot gives a new game), with --var and --str setting variables first\n"
    "battletest  reads the test-play arguments ARG... (\"/SkipLogo\", \"/SkipTitle\",\n"
    "            \"/BattleTest ...\") as the player does at start-up and prints the outcome as JSON\n"
    "\n"
    "Exit status: 0 done, 1 the slot is damaged, 2 a wrong command line or game folder.\n";

int usageError(const std::string& message) {
  std::fprintf(stderr, "orvel-probe: %s\n%s", message.c_str(), kUsage);
  return 2;
}

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "orvel-probe: %s\n", message.c_str());
  return code;
}

struct Game {
  Common::Catalog catalog;
  std::unique_ptr<host::PackagedResources> resources;  // the file system reads through it
};

std::optional<std::string> loadGame(Game& game, const std::string& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return "no such game folder: " + dir;
  game.resources = std::make_unique<host::PackagedResources>(dir);
  if (!game.resources->contains("assets")) return "not a game folder (no index \"assets\"): " + dir;
  Common::ConsoleLog::Capture quiet;  // the record reader's own lines are not this tool's output
  Common::Catalog::sResourceDir = "assets/resources/";
  Common::Catalog::sCommonResourceDir = "assets/resources/samples/common/";
  Common::Catalog::sDlcDir = "assets/resources/samples/";
  Common::Util::file.initialize(*game.resources);
  Common::Catalog::createDlcList(false);
  game.catalog.load(false, std::nullopt);
  Common::Catalog::sInstance = &game.catalog;
  // As the player does once the catalog is loaded: an old slot reads these as its volumes.
  Common::Rom::GameSettings* gs = game.catalog.getGameSettings();
  Common::GameData::SystemData::sDefaultBgmVolume = gs->defaultBgmVolume;
  Common::GameData::SystemData::sDefaultSeVolume = gs->defaultSeVolume;
  Common::GameData::Party::createExpTable();
  return std::nullopt;
}

std::optional<int> wholeNumber(const std::string& text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size() || text.find_first_not_of("0123456789", i) != std::string::npos) return std::nullopt;
  long long v = std::stoll(text);
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

// ---- the stand-ins for the field and the battle test ----

struct Record {
  std::optional<Common::Guid> map;  // the map the field was asked to take
  bool settingSet = false;
  const Common::Rom::Map::BattleSetting* setting = nullptr;
  std::optional<std::vector<xna::Point>> layout;
  std::optional<Common::Rom::BattleBgSettings> battleBg;
  std::optional<std::vector<Common::Guid>> monsters;
};

class ProbeMap : public Engine::MapScene {
 public:
  explicit ProbeMap(Record& r) : r_(r) {}
  void Update() override {}
  void Draw() override {}
  void Reset() override {}
  void DestroyMap() override {}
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

void guidOrNull(orvel_tools::JsonWriter& json, const Common::Rom::RomItem* item) {
  if (item)
    json.string(item->guId.ToString());
  else
    json.null();
}

// ---- the commands ----

struct Arguments {
  std::string gameDir, saveDir;
  std::optional<int> slot;
  std::vector<std::pair<int, int>> vars;
  std::vector<std::pair<int, std::string>> strs;
  std::vector<std::string> rest;
};

int text(Game& game, const Arguments& a) {
  std::unique_ptr<Common::GameDataManager> data;
  if (a.slot) {
    std::string error;
    std::unique_ptr<host::KvStore> store;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(a.saveDir) / host::KvStore::kFileName, ec))
      store = host::KvStore::open(a.saveDir, &error);
    else
      error = "no save store in " + a.saveDir;
    if (!store) return fail(2, error);
    Common::ConsoleLog::Capture quiet;
    data = Common::GameDataManager::Load(game.catalog, *a.slot, *store, &error);
    if (!data) return fail(1, "slot " + std::to_string(*a.slot) + " is damaged: " + error);
  } else {
    data = std::make_unique<Common::GameDataManager>();
    data->inititalize(game.catalog);
  }
  for (const auto& [index, value] : a.vars) data->system->SetVariable(index, value, Common::Guid());
  for (const auto& [index, value] : a.strs) data->system->StrVariables[static_cast<size_t>(index)] = value;

  GameMain main;
  main.catalog = &game.catalog;
  main.data = std::move(data);
  for (const std::string& t : a.rest) {
    orvel_tools::JsonWriter json;
    json.string(GameMain::replaceForFormat(t));
    std::cout << json.text() << "\n";
  }
  return 0;
}

int battleTest(Game& game, const Arguments& a) {
  Record record;
  std::vector<std::string> log;
  std::unique_ptr<GameMain> main;
  {
    Common::ConsoleLog::Capture capture;
    main = std::make_unique<GameMain>(probeMakers(record));
    main->catalog = &game.catalog;
    main->data = std::make_unique<Common::GameDataManager>();
    main->data->inititalize(game.catalog);
    Vantor::Entry::sCommandLineArgs = {"orvel-player"};
    Vantor::Entry::sCommandLineArgs.insert(Vantor::Entry::sCommandLineArgs.end(), a.rest.begin(), a.rest.end());
    // The start step runs once the loading text has been shown.
    main->isDrawInitializeLoadingText = true;
    main->update(0);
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
  if (record.setting) {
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

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  if (args.empty()) return usageError("no command given");
  const std::string command = args[0];
  if (command != "text" && command != "battletest") return usageError("unknown command: " + command);

  Arguments a;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool option = arg == "--game" || arg == "--save-dir" || arg == "--slot" ||
                        (command == "text" && (arg == "--var" || arg == "--str"));
    // After the first test-play argument everything is handed over as it is.
    if (!option || !a.rest.empty()) {
      if (command == "text" && arg.starts_with("--") && a.rest.empty()) return usageError("unknown option: " + arg);
      a.rest.push_back(arg);
      continue;
    }
    if (i + 1 >= args.size()) return usageError(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--game") {
      a.gameDir = value;
    } else if (arg == "--save-dir") {
      a.saveDir = value;
    } else if (arg == "--slot") {
      a.slot = wholeNumber(value);
      if (!a.slot || *a.slot < 0) return usageError("--slot wants a slot number, not \"" + value + "\"");
    } else {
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
  if (a.gameDir.empty()) return usageError("--game DIR is needed");
  if (command == "battletest" && (a.slot || !a.saveDir.empty()))
    return usageError("battletest takes no --save-dir or --slot");
  if (a.slot.has_value() != !a.saveDir.empty()) return usageError("--save-dir and --slot go together");

  Game game;
  if (auto error = loadGame(game, a.gameDir)) return fail(2, *error);
  return command == "text" ? text(game, a) : battleTest(game, a);
}

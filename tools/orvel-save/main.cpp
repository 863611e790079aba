// orvel-save [--game DIR] --save-dir DIR list
// orvel-save [--game DIR] --save-dir DIR dump N --json
// orvel-save [--game DIR] decode FILE --json
//
// With --game the game's records are loaded first, so a slot reads exactly as the player
// reads it (entries naming no record are dropped); without it the catalog is empty.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/party.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "data/util_files.h"
#include "data/util_text.h"
#include "host/kv_store.h"
#include "host/options.h"
#include "host/packaged_resources.h"
#include "json_sink.h"

using namespace Orvel::Common;

namespace {

constexpr const char* kUsage =
    "usage: orvel-save [--game DIR] [--save-dir DIR] list\n"
    "       orvel-save [--game DIR] [--save-dir DIR] dump N --json\n"
    "       orvel-save [--game DIR] decode FILE --json\n"
    "\n"
    "options:\n"
    "  --game DIR      load the game in DIR first, so slots read as the player reads them\n"
    "  --save-dir DIR  the folder of the save store (default: the player's own save folder)\n"
    "  --json          print the slot as JSON (dump and decode)\n"
    "  --help          show this text and exit\n"
    "\n"
    "The store is only read: nothing is created or changed.\n";

// Bad command lines end here: the message, a blank line and the full usage go to stderr, so stdout
// stays free for JSON. The exit code is 2, the same as fail() gives, while 1 is kept for a slot
// that is absent or cannot be decoded.
int wrongUsage(const std::string& message) {
  std::fprintf(stderr, "orvel-save: %s\n\n%s", message.c_str(), kUsage);
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvel-save: %s\n", message.c_str());
  return 2;
}

// Has to stay alive for as long as slots are decoded: loadGame leaves Catalog::sInstance pointing
// at the catalog in here.
struct Game {
  Catalog catalog;
  std::unique_ptr<host::PackagedResources> resources;  // the file system reads through it
};

// Returns nothing on success and the problem's text on failure. The folder is checked first, so a
// bad one is reported before any of the static state below is touched.
std::optional<std::string> loadGame(Game& game, const std::string& dir) {
  if (std::string problem = Util::gameFolderProblem(dir); !problem.empty()) return problem;
  game.resources = std::make_unique<host::PackagedResources>(dir);
  ConsoleLog::Capture quiet;  // the record reader's own lines are not this tool's output
  // These folders are static members, set together with the file system before createDlcList and
  // load run.
  Catalog::sResourceDir = "assets/resources/";
  Catalog::sCommonResourceDir = "assets/resources/samples/common/";
  Catalog::sDlcDir = "assets/resources/samples/";
  Util::file.initialize(*game.resources);
  Catalog::createDlcList(false);
  game.catalog.load(false, std::nullopt);
  Catalog::sInstance = &game.catalog;
  // As the player does at start-up: an old slot holds its volumes at these defaults.
  Rom::GameSettings* gs = game.catalog.getGameSettings();
  GameData::SystemData::sDefaultBgmVolume = gs->defaultBgmVolume;
  GameData::SystemData::sDefaultSeVolume = gs->defaultSeVolume;
  return std::nullopt;
}

// Slot numbers from the keys "savedata/Save_NN.qsv".
std::vector<int> slotNumbers(const host::KvStore& store) {
  std::vector<int> out;
  const std::string prefix = "savedata/Save_";
  for (const auto& key : store.keys(prefix)) {
    std::string rest = key.substr(prefix.size());
    // Five characters is the shortest usable rest, one digit and ".qsv". For
    // "savedata/Save_07.qsv" the rest is "07.qsv" and the digits are "07".
    if (rest.size() < 5 || rest.compare(rest.size() - 4, 4, ".qsv") != 0) continue;
    std::string digits = rest.substr(0, rest.size() - 4);
    // At most nine digits, so std::stoi cannot overflow: 999999999 still fits a 32-bit int.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    int n = std::stoi(digits);
    // The key is rebuilt from the number and must match. "Save_7.qsv" and "Save_07.qsv" both parse
    // as 7, but only the spelling GetDataPath produces is kept, so a slot is not listed twice and
    // callers can get back to the key from the number alone.
    if (GameDataManager::GetDataPath(n, false) == key) out.push_back(n);
  }
  return out;
}

// The decoded slot, or its error. Returns the exit code.
int writeSlot(Catalog& catalog, const std::string& value, const std::optional<int>& slot, const std::string& date) {
  std::string error;
  std::unique_ptr<GameDataManager> data;
  std::vector<std::string> log;
  {
    // The capture covers just the decoding. Its lines are copied out before the block ends,
    // because they go into the JSON below.
    ConsoleLog::Capture capture;
    data = GameDataManager::decodeSlotText(catalog, value, &error);
    log = capture.lines();
  }
  orvel_tools::JsonWriter json;
  json.beginObject();
  // dump passes a slot and its date; decode passes neither, and its object starts at "version" or
  // "error".
  if (slot) {
    json.key("slot");
    json.integer(*slot);
    json.key("date");
    json.string(date);
  }
  // A failed decode still prints a complete JSON object, with the reason under "error", and exits
  // with 1.
  if (!data) {
    json.key("error");
    json.string(error);
    json.endObject();
    std::cout << json.text() << "\n";
    return 1;
  }
  json.key("version");
  json.integer(GameDataManager::sRecentDataVersion);
  json.key("log");
  json.beginArray();
  for (const auto& line : log) json.string(line);
  json.endArray();
  Orvel::Common::writePlayData(json, *data);
  json.endObject();
  std::cout << json.text() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The loop below takes an option's value from the entry after it, so options and values have to
  // be separate entries by then.
  std::vector<std::string> args = host::splitOptionValues(std::vector<std::string>(argv + 1, argv + argc));
  std::optional<std::string> gameDir, saveDir;
  std::vector<std::string> rest;
  bool jsonFlag = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (args[i] == "--game" || args[i] == "--save-dir") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return fail(args[i] + " needs a folder");
      (args[i] == "--game" ? gameDir : saveDir) = args[i + 1];
      // Skips the value just taken, so a folder name is not read again as a command or an option.
      ++i;
    } else if (args[i] == "--json") {
      jsonFlag = true;
    } else if (args[i].starts_with("-") && args[i].size() > 1) {
      // A lone "-" has length 1 and does not come here; it is kept as a plain argument.
      return wrongUsage("unknown option '" + args[i] + "'");
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.empty()) return wrongUsage("no command given");
  const std::string& command = rest[0];
  // The command and its argument count are settled before the game is loaded, so a mistyped line
  // fails at once.
  if (command != "list" && command != "dump" && command != "decode")
    return wrongUsage("unknown command '" + command + "'");
  if (command == "list" && rest.size() != 1) return fail("list takes no arguments");
  if (command != "list" && rest.size() != 2)
    return fail(command + (command == "dump" ? " needs one slot number" : " needs one FILE"));
  if (command != "list" && !jsonFlag) return fail(command + " needs --json");

  Game game;
  if (gameDir)
    if (auto error = loadGame(game, *gameDir)) return fail(*error);
  GameData::Party::createExpTable();

  if (command == "decode") {
    // The error_code overloads report through ec instead of throwing. A path that does not exist
    // passes this test and is reported by the open below; a folder is refused here.
    std::error_code ec;
    if (std::filesystem::exists(rest[1], ec) && !std::filesystem::is_regular_file(rest[1], ec))
      return fail(rest[1] + ": not a regular file");
    // Cleared so that an earlier call's error is not blamed on this file. If the stream fails
    // without setting errno, ENOENT is reported.
    errno = 0;
    std::ifstream in(rest[1], std::ios::binary);
    if (!in) return fail(rest[1] + ": cannot be read (" + std::strerror(errno != 0 ? errno : ENOENT) + ")");
    std::stringstream text;
    text << in.rdbuf();
    return writeSlot(game.catalog, text.str(), std::nullopt, "");
  }

  if (!saveDir) {
    // Only list and dump get this far, so decode works without any save folder.
    saveDir = host::KvStore::defaultFolder();
    if (saveDir->empty()) return fail("no save folder (neither HOME nor XDG_DATA_HOME is set); give --save-dir DIR");
  }
  std::string error;
  auto store = host::KvStore::openReadOnly(*saveDir, &error);
  if (!store) return fail(error);

  if (command == "list") {
    for (int n : slotNumbers(*store)) {
      // Listing decodes the slot in full just to learn whether it can be read; the result is then
      // dropped. A damaged slot gets its own line and does not change the exit code, which stays
      // 0.
      std::string why;
      std::unique_ptr<GameDataManager> data;
      {
        ConsoleLog::Capture quiet;
        // get is dereferenced unchecked because slotNumbers returns only numbers whose rebuilt key
        // was found among the store's keys.
        data = GameDataManager::decodeSlotText(game.catalog, *store->get(GameDataManager::GetDataPath(n, false)), &why);
      }
      // A slot without a stored date shows that, not a time made up for it.
      bool dated = store->contains(GameDataManager::GetDataPath(n, false) +
                                   std::string(GameDataManager::SAVE_DATENAME));
      if (data)
        std::cout << n << "\t" << (dated ? Util::getSaveDate(n, false, *store) : std::string("no date")) << "\n";
      else
        std::cout << n << "\tdamaged: " << why << "\n";
    }
    return 0;
  }

  if (command == "dump") {
    const std::string& number = rest[1];
    // The same digit rule as in slotNumbers keeps std::stoi in range. Leading zeros are harmless:
    // "7" and "07" name the same slot.
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
      return fail("not a slot number: " + number);
    int n = std::stoi(number);
    auto value = store->get(GameDataManager::GetDataPath(n, false));
    // An empty slot is answered in JSON with exit code 1, like a damaged one, so a caller can
    // parse stdout in both cases.
    if (!value) {
      orvel_tools::JsonWriter json;
      json.beginObject();
      json.key("slot");
      json.integer(n);
      json.key("error");
      json.string("no save in slot " + std::to_string(n));
      json.endObject();
      std::cout << json.text() << "\n";
      return 1;
    }
    return writeSlot(game.catalog, *value, n, Util::getSaveDate(n, false, *store));
  }
  return wrongUsage("unknown command '" + command + "'");
}

// orvel-rom dump [--json] [--threads N] PATH
// orvel-rom event-text PATH --event ID
// orvel-rom event-text --read FILE
//
// PATH is one record file (read into an empty catalog) or a game folder (its index, its
// content packs and its whole file set, as the player loads them; --threads sets how many
// threads parse the record files, by default one per core). event-text prints the
// text form of the event ID (a GUID or a name), or reads one from FILE into an empty
// catalog and shows what it holds as dump --json does.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/event.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"
#include "json_sink.h"

using namespace Orvel::Common;

namespace {

// Reads game records through the player's catalog and prints them as JSON, as plain lines, or as
// the text form of one event. main hands over to dump or eventText, and both read a PATH through
// load, which tells a game folder from a single record file and collects the log lines. The --read
// form skips load and parses an event text straight into an empty catalog. The writers draw on the
// catalog passed in and also on shared state: the record version, the pack list and the file
// system's missing files. An opened game's resources must therefore outlive the printing.
constexpr const char* kUsage =
    "usage: orvel-rom dump [--json] [--threads N] PATH\n"
    "       orvel-rom event-text PATH --event ID\n"
    "       orvel-rom event-text --read FILE\n"
    "\n"
    "  PATH    a .qrm record file (read with the asset index beside it, when there is one)\n"
    "          or a game folder (its index, content packs and record files)\n"
    "  ID      an event's GUID or name\n"
    "\n"
    "options:\n"
    "  --json       print one JSON object instead of lines (dump)\n"
    "  --threads N  threads that parse a game folder's record files (0: one per core)\n"
    "  --help       show this text and exit\n";

// For mistakes in the command line itself: the usage text follows the message. Problems with a
// file or a value go through fail, which leaves it out; the exit status is 2 either way.
int wrongUsage(const std::string& message) {
  std::fprintf(stderr, "orvel-rom: %s\n\n%s", message.c_str(), kUsage);
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "orvel-rom: %s\n", message.c_str());
  return 2;
}

// An item whose type the catalog does not know prints as "?", so one such record does not stop the
// listing.
std::string typeName(const Rom::RomItem& item) {
  const RecordType* t = Catalog::getTypeOf(item);
  return t != nullptr ? std::string(t->name) : std::string("?");
}

// Serves both dump --json and event-text --read, so the two give the same shape of output. The
// version, missing files and packs come from shared state, not from the arguments.
void writeJson(int result, const std::vector<std::string>& log, const Catalog& catalog) {
  orvel_tools::JsonWriter json;
  // Shares the writer with the code below, so what describe reports lands in whichever object is
  // open at the time, here "fields".
  orvel_tools::JsonFieldSink fields(json);
  json.beginObject();
  json.key("result");
  json.integer(result);
  json.key("romVersion");
  json.integer(Catalog::sRomVersion);
  json.key("log");
  json.beginArray();
  for (const auto& line : log) json.string(line);
  json.endArray();
  json.key("records");
  json.beginArray();
  for (const auto& item : catalog.getFullList()) {
    const RecordType* t = Catalog::getTypeOf(*item);
    json.beginObject();
    json.key("signature");
    // 0 stands in when the type is unknown, matching the "?" in the type field.
    json.integer(t != nullptr ? t->signature : 0);
    json.key("type");
    json.string(typeName(*item));
    json.key("guid");
    json.string(item->guId.ToString());
    json.key("name");
    json.string(item->name);
    json.key("fields");
    json.beginObject();
    item->describe(fields);
    json.endObject();
    json.endObject();
  }
  json.endArray();
  json.key("missing");
  json.beginArray();
  // Files the index lists that are not in the folder, then records whose file is missing.
  for (const auto& path : Util::file.missingFiles()) {
    json.beginObject();
    // A missing file has just a path, and its type is the fixed word "file". Missing records,
    // added to the same array below, carry their real type, GUID and name as well.
    json.key("type");
    json.string("file");
    json.key("path");
    json.string(path);
    json.endObject();
  }
  for (const auto& res : catalog.getMissingItemList()) {
    json.beginObject();
    json.key("type");
    json.string(typeName(*res));
    json.key("guid");
    json.string(res->guId.ToString());
    json.key("name");
    json.string(res->name);
    json.key("path");
    json.string(res->path);
    json.endObject();
  }
  json.endArray();
  json.key("packs");
  json.beginArray();
  for (const auto& pack : Catalog::sDlcDictionary) {
    json.beginObject();
    json.key("guid");
    json.string(pack.guid.ToString());
    json.key("path");
    json.string(pack.path);
    json.key("name");
    json.string(pack.name);
    json.key("allowExport");
    json.boolean(pack.allowExport);
    json.key("disallowExportGuidList");
    // A pack without a list prints null, and one with an empty list prints [].
    if (pack.disallowExportGuidList) {
      json.beginArray();
      for (const auto& g : *pack.disallowExportGuidList) json.string(g.ToString());
      json.endArray();
    } else {
      json.null();
    }
    json.endObject();
  }
  json.endArray();
  json.endObject();
  std::cout << json.text() << "\n";
}

// The line form of what writeJson prints, without the records' fields and the packs' export
// settings.
void writeText(int result, const std::vector<std::string>& log, const Catalog& catalog) {
  std::cout << "result " << result << ", romVersion " << Catalog::sRomVersion << ", " << catalog.getFullList().size()
            << " records\n";
  for (const auto& line : log) std::cout << "log: " << line << "\n";
  for (const auto& item : catalog.getFullList()) {
    const RecordType* t = Catalog::getTypeOf(*item);
    char sig[16];
    // Going through uint16_t keeps the number to four hex digits: a signature of -1 prints as
    // 0xFFFF, not 0xFFFFFFFF. The longest result is six characters and fits the buffer.
    std::snprintf(sig, sizeof sig, "0x%04X",
                  t != nullptr ? static_cast<unsigned>(static_cast<std::uint16_t>(t->signature)) : 0u);
    std::cout << sig << "  " << typeName(*item) << "  " << item->guId.ToString() << "  \"" << item->name << "\"\n";
  }
  for (const auto& path : Util::file.missingFiles()) std::cout << "missing: file  " << path << "\n";
  for (const auto& res : catalog.getMissingItemList())
    std::cout << "missing: " << typeName(*res) << "  " << res->guId.ToString() << "  \"" << res->name << "\"  "
              << res->path << "\n";
  for (const auto& pack : Catalog::sDlcDictionary)
    std::cout << "pack: " << pack.guid.ToString() << "  \"" << pack.name << "\"  " << pack.path << "\n";
}

// Points the packaged file system at a game folder, its skipped folders logged.
std::unique_ptr<host::PackagedResources> openGame(const std::filesystem::path& folder) {
  // Ownership goes to the caller, who has to keep the object for as long as Util::file is used,
  // because the file system is initialized with a reference to it.
  auto game = std::make_unique<host::PackagedResources>(folder);
  // Written through ConsoleLog, so these lines reach the printed log when the caller has a capture
  // open, as load does.
  for (const std::string& line : game->skippedFolders()) ConsoleLog::writeLine(line);
  Catalog::sResourceDir = "assets/resources/";
  Catalog::sCommonResourceDir = "assets/resources/samples/common/";
  Catalog::sDlcDir = "assets/resources/samples/";
  Util::file.initialize(*game);
  return game;
}

// Reads PATH into catalog; an error message when it cannot be read at all.
std::optional<std::string> load(const std::string& path, Catalog& catalog,
                                std::unique_ptr<host::PackagedResources>& game, int& result,
                                std::vector<std::string>& log, int threads = 0) {
  namespace fs = std::filesystem;
  // Returns an error message, or nullopt with catalog, result and log filled in. When a game was
  // opened, game holds its resources and the caller must keep them. The checks run from cheap to
  // costly, so a wrong path is refused before any shared state changes.
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  // ENOENT fills in when the path does not exist but the call left no error code.
  if (!fs::exists(status)) return path + ": " + std::strerror(ec ? ec.value() : ENOENT);
  const bool folder = fs::is_directory(status);
  if (folder) {
    // An empty string from gameFolderProblem means the folder can be used.
    if (std::string problem = Util::gameFolderProblem(path); !problem.empty()) return problem;
  } else if (!fs::is_regular_file(status)) {
    // A device or a pipe may never end.
    return path + ": not a regular file";
  }

  std::vector<std::uint8_t> bytes;
  if (!folder) {
    // Cleared so that an older error is not blamed for this failure. If opening fails without
    // setting errno, EIO is shown instead.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot be read (" + std::strerror(errno != 0 ? errno : EIO) + ")";
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The size is compared first, so that memcmp does not read past the end of a short or empty
    // file.
    if (bytes.size() < Catalog::ROM_HEADER.size() ||
        std::memcmp(bytes.data(), Catalog::ROM_HEADER.data(), Catalog::ROM_HEADER.size()) != 0)
      return path + ": not a record file";
  }

  {
    // Opened before openGame, so that the skipped folders are logged together with the catalog's
    // own lines.
    ConsoleLog::Capture capture;
    if (folder) {
      game = openGame(path);
      Catalog::createDlcList(false);
      // Affects game folders alone; a single record file goes through the other branch, which
      // ignores threads.
      catalog.loadThreads = threads;
      result = catalog.load(false, std::nullopt);
    } else {
      // A record file beside its game's index is read as the player reads it: the resource
      // records find their files through that index.
      fs::path beside = fs::path(path).parent_path();
      // A bare file name has an empty parent path, which stands for the current folder.
      if (beside.empty()) beside = ".";
      // Needs both an index and a usable folder. Otherwise game stays null and the file is read on
      // its own.
      if (fs::exists(beside / "assets", ec) && Util::gameFolderProblem(beside.string()).empty())
        game = openGame(beside);
      // The path is handed over only when a game was opened around it; a lone file is loaded with
      // an empty one.
      result = catalog.load(bytes, Catalog::OVERWRITE_RULES::NEVER, game ? std::string_view(path) : std::string_view());
    }
    log = capture.lines();
  }
  if (result == Catalog::RESULT_ERROR)
    return path + ": a record file newer than this reader knows (it reads up to version " +
           std::to_string(Catalog::ROM_VERSION) + ")";
  return std::nullopt;
}

// Loads PATH and prints all of its records. The status is 0 whenever load gives no error; missing
// files and the result number appear in the output but do not change it.
int dump(const std::vector<std::string>& args) {
  bool json = false;
  int threads = 0;
  std::string path;
  bool havePath = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--threads") {
      // A missing value becomes an empty string, which the check below refuses with the same
      // message.
      const std::string n = i + 1 < args.size() ? args[++i] : std::string();
      // With digits only and at most three of them, std::stoi cannot throw; the largest value is
      // 999.
      if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos)
        return fail("--threads needs a whole number from 0 to 999");
      threads = std::stoi(n);
    } else if (args[i].starts_with("-") && args[i].size() > 1) {
      // A lone "-" does not get here: it is one character long and counts as a PATH.
      return wrongUsage("unknown option '" + args[i] + "'");
    } else if (!havePath) {
      // havePath is tracked apart from the text, so an empty argument still counts as the one PATH
      // and is refused after the loop.
      path = args[i];
      havePath = true;
    } else {
      return wrongUsage("more than one PATH given");
    }
  }
  if (path.empty()) return wrongUsage("dump needs a PATH");

  Catalog catalog;
  int result = 0;
  std::vector<std::string> log;
  // Kept alive for the whole run: the file system reads through it.
  std::unique_ptr<host::PackagedResources> game;
  if (auto error = load(path, catalog, game, result, log, threads)) return fail(*error);
  if (json) {
    writeJson(result, log, catalog);
  } else {
    writeText(result, log, catalog);
  }
  return 0;
}

// Has two forms that exclude each other: --read parses a text file and prints it as JSON, while
// PATH with --event finds a record and prints its text.
int eventText(const std::vector<std::string>& args) {
  std::string path, id, textFile;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // When --event or --read is the last word it has no value to take, falls through, and is
    // reported as an unknown option.
    if (args[i] == "--event" && i + 1 < args.size()) {
      id = args[++i];
    } else if (args[i] == "--read" && i + 1 < args.size()) {
      textFile = args[++i];
    } else if (path.empty() && args[i].rfind("--", 0) != 0) {
      path = args[i];
    } else if (args[i].starts_with("-")) {
      return wrongUsage("unknown option '" + args[i] + "'");
    } else {
      return wrongUsage("event-text takes one PATH");
    }
  }

  Catalog catalog;
  Catalog::sInstance = &catalog;  // the event text reader and writer find the scripts there
  if (!textFile.empty()) {
    // Checked after the loop, so the conflict is found whichever of them came first.
    if (!path.empty() || !id.empty()) return wrongUsage("--read takes no PATH or --event");
    errno = 0;
    std::ifstream in(textFile, std::ios::binary);
    if (!in) return fail(textFile + ": cannot be read (" + std::strerror(errno != 0 ? errno : ENOENT) + ")");
    std::vector<std::string> log;
    {
      ConsoleLog::Capture capture;
      TextLineReader reader(in);
      auto ev = std::make_unique<Rom::Event>();
      ev->loadFromText(reader);
      // The catalog takes ownership and ev is null from here on, so the text has to be read before
      // this.
      catalog.addItem(std::move(ev), Catalog::OVERWRITE_RULES::NEVER);
      log = capture.lines();
    }
    // No record file was read on this path. The reset comes before writeJson because that prints
    // Catalog::sRomVersion.
    Catalog::resetCurrentRomVersion();
    writeJson(0, log, catalog);
    return 0;
  }

  if (path.empty() || id.empty()) return wrongUsage("event-text needs PATH and --event ID, or --read FILE");
  int result = 0;
  std::vector<std::string> log;
  std::unique_ptr<host::PackagedResources> game;
  // The log is collected but not printed, which leaves stdout to the event's text alone.
  if (auto error = load(path, catalog, game, result, log)) return fail(*error);
  Rom::Event* ev = nullptr;
  // As a GUID first, then as a name, so an event whose name happens to look like a GUID can still
  // be found.
  if (auto guid = Guid::Parse(id)) ev = catalog.getItemFromGuid<Rom::Event>(*guid);
  if (ev == nullptr) ev = catalog.getItemFromName<Rom::Event>(id);
  if (ev == nullptr) return fail("no event \"" + id + "\" in " + path);
  ev->saveToText(std::cout, &catalog);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Looked for among all the arguments before anything else, so help is shown even when the rest
  // of the line is wrong.
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  if (args.empty()) return wrongUsage("no command given");
  if (args[0] == "dump") return dump(args);
  if (args[0] == "event-text") return eventText(args);
  // Separate from the last line so that a leading option, as in "--json dump", is named as an
  // option and not as a command.
  if (args[0].starts_with("-")) return wrongUsage("unknown option '" + args[0] + "'");
  return wrongUsage("unknown command '" + args[0] + "'");
}

// orvel-map: the map records of a record file or a game folder.
//
//   orvel-map dump [--json] PATH [--map ID]
//   orvel-map dump [--json] --payload FILE [--container-version N]
//   orvel-map save PATH OUT
//   orvel-map battle-bg GAME [--map ID] [--battle-type CLASSIC|MODERN]
//   orvel-map atlas GAME --map ID [--png OUT]
//   orvel-map terrain GAME --map ID --cluster IX,IZ [--sea]
//   orvel-map load GAME --map ID [--route built|prebuilt] [--twice]
//   orvel-map render GAME --map ID --out PNG [--camera EX,EY,EZ,TX,TY,TZ] [--frames N] [--fixed-dt S] [--stats]
//   orvel-map query GAME --map ID [--no-footholds] < QUERIES
//   orvel-map walk GAME --map ID X,Z DX,DZ [--height Y] [--forced] [--hit-event]
//
// PATH is one record file (read into an empty catalog) or a game folder (read as the player
// reads it). Exit codes: 0 done, 1 the data could not be read or written, 2 a usage error.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "binding/coroutine.h"
#include "binding/scene_util.h"
#include "binding/texture.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/map.h"
#include "data/map_chip.h"
#include "data/map_object.h"
#include "data/game_settings.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"
#include "host/scene3d.h"
#include "host/scene_manager.h"
#include "host/texture.h"
#include "host/texture_store.h"
#include "json_sink.h"
#include "render.h"
#include "map/map_cluster_builder.h"
#include "map/map_data.h"
#include "map/map_object_instance.h"
#include "map/water_mesh.h"
#include "field/event_height_map.h"
#include "field/map_character.h"

using namespace Orvel::Common;
using Rom::Map;

namespace {

// main prints this to standard output for --help, and usage() appends it to its message on
// standard error. The options shown for render, such as --camera and --stats, have no branch in
// parse(): main hands that command its raw arguments before parsing.
constexpr const char* kUsage =
    "usage: orvel-map dump [--json] PATH [--map ID]\n"
    "       orvel-map dump [--json] --payload FILE [--container-version N]\n"
    "       orvel-map save PATH OUT\n"
    "       orvel-map battle-bg GAME [--map ID] [--battle-type CLASSIC|MODERN]\n"
    "       orvel-map atlas GAME --map ID [--png OUT]\n"
    "       orvel-map terrain GAME --map ID --cluster IX,IZ [--sea]\n"
    "       orvel-map load GAME --map ID [--route built|prebuilt] [--twice]\n"
    "       orvel-map render GAME --map ID --out PNG [--camera EX,EY,EZ,TX,TY,TZ] [--frames N] [--fixed-dt S]\n"
    "                        [--stats]\n"
    "       orvel-map query GAME --map ID [--no-footholds] < QUERIES\n"
    "       orvel-map walk GAME --map ID X,Z DX,DZ [--height Y] [--forced] [--hit-event]\n"
    "  PATH, GAME: a .qrm record file or a game folder\n"
    "  ID: a map's GUID or name\n"
    "  --payload FILE: one map record payload (base part and body), read with the record\n"
    "    file container version N (default 9)\n"
    "  save: writes the maps of PATH, at map layout version 8, into the record file OUT\n"
    "  battle-bg: each battle setting's stored background and the one a battle uses, for\n"
    "    the game's battle type or the one given\n"
    "  atlas: JSON of the map's chip atlas (size, each chip's key, GUID and frame origins);\n"
    "    --png writes the atlas image\n"
    "  terrain: JSON of the vertex list of cluster IX,IZ as the live map builds it; --sea the\n"
    "    sea tile instead\n"
    "  query: answers the cell queries of standard input, one a line, on the query maps the\n"
    "    player builds at load (--no-footholds: without foothold objects), one JSON line each:\n"
    "      terrain X Z, collision X Z, furniture X Z [H], roof X Z, walkable X Z,\n"
    "      adjusted X Z, roofadjusted X Z Y, stair X Z, stairauto X Z, objects X Z\n"
    "    (X, Z, Y numbers of cells; whole numbers where the query takes a cell)\n"
    "  walk: JSON of the cell test of one grid step by DX,DZ of a bare character standing on\n"
    "    cell X,Z (at the ground height there, or Y): the result, the collision heights ch\n"
    "    and dh and the stair states css and dss of both cells; --forced as a forced step,\n"
    "    --hit-event counting the (here absent) other characters\n";

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// Prints and returns the code instead of leaving the process, so a command can write "return
// usage(...)" and its locals, a loaded map among them, are still destroyed in order.
int usage(const std::string& message) {
  std::fprintf(stderr, "orvel-map: %s\n%s", message.c_str(), kUsage);
  return kUsageError;
}

// Leaves the usage text out, unlike usage(): the arguments were well formed, and what failed was
// reading, finding or writing what they name.
int fail(const std::string& message) {
  std::fprintf(stderr, "orvel-map: %s\n", message.c_str());
  return kFailed;
}

// Gives nullopt only when the file cannot be opened. An empty file gives an empty vector, which
// the callers pass on to the record reader like any other content.
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// load() puts the address of catalog into Catalog::sInstance and gives *game to Util::file, so a
// Source must stay in place for as long as anything goes through those globals. game stays null
// when the path was a single record file; result and log are what dump prints.
struct Source {
  Catalog catalog;
  std::unique_ptr<host::PackagedResources> game;  // the file system reads through it
  int result = 0;
  std::vector<std::string> log;
};

// Reads a record file or a game folder; an error text when neither can be read.
std::optional<std::string> load(Source& src, const std::string& path) {
  // With an error_code the file system calls do not throw: a path that cannot be examined makes
  // exists() return false and is reported like a missing one.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return "no such file or folder: " + path;
  // Opened before either kind of load, so that the console lines written while reading end up in
  // src.log. On an early error return they are dropped and only the error text goes back.
  ConsoleLog::Capture capture;
  if (std::filesystem::is_directory(path, ec)) {
    src.game = std::make_unique<host::PackagedResources>(path);
    if (!src.game->contains("assets")) return "not a game folder (no index \"assets\"): " + path;
    // Catalog::load gets no path in this branch, so the folder reaches it through these statics
    // and Util::file. They are therefore set before the DLC list is made and the catalog is
    // loaded.
    Catalog::sResourceDir = "assets/resources/";
    Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    Catalog::sDlcDir = "assets/resources/samples/";
    Util::file.initialize(*src.game);
    Catalog::createDlcList(false);
    src.result = src.catalog.load(false, std::nullopt);
  } else {
    auto bytes = readFile(path);
    if (!bytes) return "cannot read " + path;
    // The whole file is parsed from memory. src.game remains null here, which openLive and
    // loadLive test before they give the texture store its resources.
    src.result = src.catalog.load(*bytes, Catalog::OVERWRITE_RULES::NEVER);
  }
  Catalog::sInstance = &src.catalog;  // the palettes' legacy-bank lookups
  src.log = capture.lines();
  return std::nullopt;
}

// Every map of the catalog, or the one whose GUID or name is id.
std::vector<Map*> selectMaps(const Catalog& catalog, const std::optional<std::string>& id) {
  std::vector<Map*> maps = catalog.getFilteredItemList<Map>(false);
  if (!id) return maps;
  // Text that does not parse as a GUID is compared with the names alone. The first match in
  // catalog order wins, so of two maps with the same name only the first can be reached by name;
  // the other needs its GUID.
  std::optional<Guid> guid = Guid::Parse(*id);
  for (Map* map : maps)
    if ((guid && map->guId == *guid) || map->name == *id) return {map};
  // An empty list means that no map matched, and the caller words the error. Without an id the
  // list can also be empty, for a catalog with no maps, and dump, save and battle-bg do not treat
  // that as a failure.
  return {};
}

void writeJson(int result, const std::vector<std::string>& log, const std::vector<Map*>& maps) {
  orvel_tools::JsonWriter json;
  // The sink writes into this same writer, so describe() has to run while the "fields" object is
  // open; its members then land inside that object.
  orvel_tools::JsonFieldSink fields(json);
  json.beginObject();
  json.key("result");
  json.integer(result);
  json.key("log");
  json.beginArray();
  for (const auto& line : log) json.string(line);
  json.endArray();
  json.key("maps");
  json.beginArray();
  for (const Map* map : maps) {
    json.beginObject();
    json.key("guid");
    json.string(map->guId.ToString());
    json.key("name");
    json.string(map->name);
    json.key("fields");
    json.beginObject();
    map->describe(fields);
    json.endObject();
    json.endObject();
  }
  json.endArray();
  json.endObject();
  std::cout << json.text() << "\n";
}

// Gives counts where the JSON form gives the fields themselves. The first line carries the load's
// result code and the number of maps selected, for example "result 0, 2 maps".
void writeText(int result, const std::vector<std::string>& log, const std::vector<Map*>& maps) {
  std::cout << "result " << result << ", " << maps.size() << " maps\n";
  for (const auto& line : log) std::cout << "log: " << line << "\n";
  for (const Map* m : maps) {
    std::cout << m->guId.ToString() << "  \"" << m->name << "\"  " << m->Width() << " x " << m->Height() << " cells, "
              << m->events.size() << " events, " << m->mapobjects.size() << " objects, " << m->stairs.size()
              << " stairs, " << m->groups.size() << " groups, " << m->chipList.size() << " chips, "
              << m->stairList.size() << " stair chips, " << m->areaBattleSettings.size() << " battle areas\n";
  }
}

// One set of options serves every command that parse() handles. The optional ones stay empty when
// not given, which tells a missing option from an empty value. A new option needs a field here, a
// branch in parse(), and a test in each command that should refuse it.
struct Args {
  std::vector<std::string> positional;
  bool json = false, sea = false, noFootholds = false, twice = false, forced = false, hitEvent = false;
  std::optional<std::string> map, payload, containerVersion, battleType, png, cluster, route, height;
};

// Options may stand anywhere after the command; an error text for a bad one.
std::optional<std::string> parse(const std::vector<std::string>& in, Args& out) {
  // Starts at 1 because in[0] is the command's name.
  for (std::size_t i = 1; i < in.size(); ++i) {
    const std::string& a = in[i];
    // Takes the next argument as the value by moving i on, whatever that argument looks like:
    // "--height -1" works, and "--map --json" looks for a map called "--json". When an option is
    // repeated the last value stays.
    auto value = [&](std::optional<std::string>& slot) -> std::optional<std::string> {
      if (i + 1 >= in.size()) return a + " needs a value";
      slot = in[++i];
      return std::nullopt;
    };
    std::optional<std::string> error;
    if (a == "--json") {
      out.json = true;
    } else if (a == "--map") {
      error = value(out.map);
    } else if (a == "--payload") {
      error = value(out.payload);
    } else if (a == "--container-version") {
      error = value(out.containerVersion);
    } else if (a == "--battle-type") {
      error = value(out.battleType);
    } else if (a == "--png") {
      error = value(out.png);
    } else if (a == "--cluster") {
      error = value(out.cluster);
    } else if (a == "--sea") {
      out.sea = true;
    } else if (a == "--route") {
      error = value(out.route);
    } else if (a == "--twice") {
      out.twice = true;
    } else if (a == "--no-footholds") {
      out.noFootholds = true;
    } else if (a == "--height") {
      error = value(out.height);
    } else if (a == "--forced") {
      out.forced = true;
    } else if (a == "--hit-event") {
      out.hitEvent = true;
    } else if (a.starts_with("--")) {
      error = "unknown option " + a;
    } else {
      // Only a double dash marks an option, so a walk step such as "-1,0" arrives here as a
      // positional argument.
      out.positional.push_back(a);
    }
    if (error) return error;
  }
  return std::nullopt;
}

int dumpPayload(const Args& args) {
  int version = 9;
  if (args.containerVersion) {
    try {
      // std::stoi stops at the first character that is not part of the number. For "9x" it returns
      // 9 with used at 1 while the text has 2 characters; the throw sends that case to the same
      // handler as text without a number or a value out of int's range.
      std::size_t used = 0;
      version = std::stoi(*args.containerVersion, &used);
      if (used != args.containerVersion->size()) throw std::invalid_argument("trailing text");
    } catch (const std::exception&) {
      return usage("--container-version needs a number, not \"" + *args.containerVersion + "\"");
    }
  }
  auto bytes = readFile(*args.payload);
  if (!bytes) return fail("cannot read " + *args.payload);
  Map map;
  std::vector<std::string> log;
  {
    // The block bounds the capture and the version scope to the reading of this one payload. The
    // scope must exist before map.load runs, and the lines are copied to log before the capture
    // ends.
    ConsoleLog::Capture capture;
    Catalog::RomVersionScope scope(version);
    BinaryReaderWrapper reader(*bytes);
    try {
      map.load(reader);
    } catch (const std::exception& e) {  // the record keeps what was read, as in a record file
      // The exception's text joins the captured lines and so shows up in the output's log. The
      // command still prints the map as far as it was read and exits with 0.
      ConsoleLog::writeLine(e.what());
    }
    log = capture.lines();
  }
  // Points at the local map, so the two writers can be shared with dump(). The result they print
  // is a plain 0, as no catalog load took place to give one.
  std::vector<Map*> maps{&map};
  if (args.json) {
    writeJson(0, log, maps);
  } else {
    writeText(0, log, maps);
  }
  return 0;
}

int dump(const Args& args) {
  // A payload has no catalog around it, so there is nothing for PATH or --map to select from. The
  // container version is refused without a payload because nothing else here uses it.
  if (args.payload) {
    if (!args.positional.empty() || args.map) return usage("--payload reads one payload: no PATH or --map with it");
    return dumpPayload(args);
  }
  if (args.containerVersion) return usage("--container-version goes with --payload");
  if (args.positional.size() != 1) return usage("dump needs one PATH");
  Source src;
  if (auto error = load(src, args.positional[0])) return fail(*error);
  std::vector<Map*> maps = selectMaps(src.catalog, args.map);
  if (args.map && maps.empty()) return fail("no map \"" + *args.map + "\" in " + args.positional[0]);
  if (args.json) {
    writeJson(src.result, src.log, maps);
  } else {
    writeText(src.result, src.log, maps);
  }
  return 0;
}

int save(const Args& args) {
  if (args.positional.size() != 2 || args.json || args.map || args.payload || args.containerVersion || args.battleType)
    return usage("save takes PATH and OUT only");
  Source src;
  if (auto error = load(src, args.positional[0])) return fail(*error);
  std::vector<Map*> maps = selectMaps(src.catalog, std::nullopt);
  BinaryWriter writer;
  // The iterator pair turns the Map pointers into the RomItem pointers that save() takes. Only
  // maps are in the list, so other kinds of records in PATH do not reach OUT.
  src.catalog.save(std::vector<Rom::RomItem*>(maps.begin(), maps.end()), writer, false);
  const std::string& out = args.positional[1];
  // OUT is opened, and an existing file emptied, only after PATH was loaded and the maps were
  // written to memory. A load that fails leaves the old file as it was.
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(writer.data().data()), static_cast<std::streamsize>(writer.Length()));
  // Closing flushes the buffered bytes, and a failure there, such as a full disk, sets the
  // stream's error state. Testing before the close could report success too early. A failed open
  // shows up in the same test.
  file.close();
  if (!file) return fail("cannot write " + out);
  std::cout << maps.size() << " maps written to " << out << "\n";
  return 0;
}

int battleBg(const Args& args) {
  if (args.positional.size() != 1 || args.json || args.payload || args.containerVersion)
    return usage("battle-bg takes GAME, --map and --battle-type only");
  std::optional<Rom::GameSettings::BattleType> type;
  if (args.battleType) {
    if (*args.battleType == "CLASSIC") {
      type = Rom::GameSettings::BattleType::CLASSIC;
    } else if (*args.battleType == "MODERN") {
      type = Rom::GameSettings::BattleType::MODERN;
    } else {
      return usage("--battle-type is CLASSIC or MODERN, not \"" + *args.battleType + "\"");
    }
  }
  Source src;
  if (auto error = load(src, args.positional[0])) return fail(*error);
  std::vector<Map*> maps = selectMaps(src.catalog, args.map);
  if (args.map && maps.empty()) return fail("no map \"" + *args.map + "\" in " + args.positional[0]);
  Rom::GameSettings* settings = src.catalog.getGameSettings();
  // Changes the loaded settings in memory only; nothing is saved. It has to come before the lines
  // are printed, because doConvertBattleBg gets the catalog and no battle type of its own.
  if (type) settings->battleType = *type;
  std::cout << "battle type " << (settings->battleType == Rom::GameSettings::BattleType::CLASSIC ? "CLASSIC" : "MODERN")
            << "\n";
  // Prints the stored GUID, then the one the conversion gives. It serves the map's own setting and
  // the area settings, which are labelled by their index from 0, as in "area 0".
  auto line = [&](const std::string& what, const Map::BattleSetting& setting) {
    std::cout << "  " << what << ": " << setting.battleBg.ToString() << " -> "
              << Map::doConvertBattleBg(src.catalog, setting.battleBg).ToString() << "\n";
  };
  for (const Map* map : maps) {
    std::cout << map->guId.ToString() << "  \"" << map->name << "\"\n";
    line("map", map->mapBattleSetting);
    for (std::size_t i = 0; i < map->areaBattleSettings.size(); ++i)
      line("area " + std::to_string(i), *map->areaBattleSettings[i]);
  }
  return 0;
}

// The live map of one map of GAME, its chip images read from the game's resources.
struct LiveMap {
  // Declared before data so that it is destroyed after it: data was constructed with a reference
  // to src.catalog, and its chip images come from src.game.
  Source src;
  std::unique_ptr<Orvel::Engine::MapData> data;
  ~LiveMap() {
    // Reset runs while the catalog and the texture store's resources are still in place. data is
    // null when openLive or loadLive stopped with an error before making it.
    if (data) data->Reset();
    // The store is a singleton that outlives this object. Its pointer is cleared here, before the
    // members are destroyed and src.game goes with them.
    host::TextureStore::instance().setResources(nullptr);
  }
};

// Callers must have checked that args.map is set: the error text dereferences it, and without an
// id selectMaps would return all maps and the first would be taken. The resources go to the
// texture store before setMap, which needs them for the chip images.
std::optional<std::string> openLive(LiveMap& live, const Args& args) {
  if (auto error = load(live.src, args.positional[0])) return error;
  std::vector<Map*> maps = selectMaps(live.src.catalog, args.map);
  if (maps.empty()) return "no map \"" + *args.map + "\" in " + args.positional[0];
  if (live.src.game) host::TextureStore::instance().setResources(live.src.game.get());
  live.data = std::make_unique<Orvel::Engine::MapData>(live.src.catalog);
  live.data->setMap(maps[0]);
  return std::nullopt;
}

// Shared by the chip list and the stair list of the atlas. Info needs an index, an info pointer
// that may be null, and a uvlist; a null pointer gives an empty guid and name, so all entries keep
// the same members.
template <typename Info>
void writeChips(orvel_tools::JsonWriter& json, const std::vector<Info>& infos) {
  json.beginArray();
  for (const Info& info : infos) {
    json.beginObject();
    json.key("key");
    json.integer(info.index);
    json.key("guid");
    json.string(info.info ? info.info->guId.ToString() : "");
    json.key("name");
    json.string(info.info ? info.info->name : "");
    json.key("frames");
    json.beginArray();
    for (const auto& uv : info.uvlist) {
      json.beginArray();
      json.integer(static_cast<std::int64_t>(uv.x));
      json.integer(static_cast<std::int64_t>(uv.y));
      json.endArray();
    }
    json.endArray();
    json.endObject();
  }
  json.endArray();
}

bool writePng(const host::Texture& t, const std::string& out) {
  // Host rows run from the bottom up; image files store the top row first.
  const int w = t.width(), h = t.height();
  // The cast comes first so that the product is computed in std::size_t and not in int, which a
  // large atlas could overflow. The index of each pixel below does the same.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // For a texture of height 4, output row 0 reads host row 3 and output row 3 reads host row
      // 0.
      host::Rgba8 p = t.pixel(x, h - 1 - y);
      std::uint8_t* d = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      d[0] = p.r;
      d[1] = p.g;
      d[2] = p.b;
      d[3] = p.a;
    }
  return stbi_write_png(out.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

int atlas(const Args& args) {
  if (args.positional.size() != 1 || !args.map || args.json || args.payload || args.containerVersion ||
      args.battleType || args.cluster || args.sea || args.noFootholds || args.route || args.twice)
    return usage("atlas takes GAME, --map and --png only");
  LiveMap live;
  if (auto error = openLive(live, args)) return fail(*error);
  const auto& d = *live.data;
  orvel_tools::JsonWriter json;
  json.beginObject();
  json.key("width");
  json.integer(d.maptexture->getWidth());
  json.key("height");
  json.integer(d.maptexture->getHeight());
  json.key("chips");
  writeChips(json, d.chipSetInfo.chipVariations);
  json.key("stairs");
  writeChips(json, d.chipSetInfo.stairVariations);
  json.endObject();
  std::cout << json.text() << "\n";
  // The JSON is already on standard output at this point, so a PNG that cannot be written still
  // leaves the full listing, with exit code 1.
  if (args.png && !writePng(*d.maptexture->mObj, *args.png)) return fail("cannot write " + *args.png);
  return 0;
}

void writeVector(orvel_tools::JsonWriter& json, std::initializer_list<float> values) {
  json.beginArray();
  for (float v : values) json.number(v);
  json.endArray();
}

// One vertex as the terrain command prints it; the sea tile has no second texture coordinate.
template <bool kWithTc2, typename V>
void writeVertex(orvel_tools::JsonWriter& json, const V& v) {
  json.beginObject();
  json.key("pos");
  writeVector(json, {v.pos.x, v.pos.y, v.pos.z});
  json.key("normal");
  writeVector(json, {v.normal.x, v.normal.y, v.normal.z});
  json.key("color");
  writeVector(json, {v.color.r, v.color.g, v.color.b, v.color.a});
  json.key("tc");
  writeVector(json, {v.tc.x, v.tc.y});
  // This must be if constexpr: with an ordinary if, v.tc2 would still have to compile for the sea
  // tile's vertex type, which lacks that member.
  if constexpr (kWithTc2) {
    json.key("tc2");
    writeVector(json, {v.tc2.x, v.tc2.y});
  }
  json.endObject();
}

int terrain(const Args& args) {
  if (args.positional.size() != 1 || !args.map || !args.cluster || args.json || args.payload || args.containerVersion ||
      args.battleType || args.png || args.noFootholds || args.route || args.twice)
    return usage("terrain takes GAME, --map, --cluster and --sea only");
  int ix = 0, iz = 0;
  char comma = 0;
  std::istringstream in(*args.cluster);
  // Reading iz up to the end of the text sets eof, so "1,2" passes, while "1,2x" and "1,2 " leave
  // a character behind and are refused. Blanks before a number are skipped, so "1, 2" passes too.
  if (!(in >> ix >> comma >> iz) || comma != ',' || !in.eof())
    return usage("--cluster is IX,IZ, not \"" + *args.cluster + "\"");
  LiveMap live;
  if (auto error = openLive(live, args)) return fail(*error);
  auto& d = *live.data;
  auto* cluster = d.getCluster(ix, iz);
  if (!cluster)
    return fail("no cluster " + *args.cluster + " (the map has " + std::to_string(d.clusterColumns()) + " x " +
                std::to_string(d.clusterRows()) + ")");
  // The vertices are read only after this update. With --sea the cluster must still exist and is
  // still updated, although the sea tile's vertices are printed instead.
  cluster->updateGeometry();
  orvel_tools::JsonWriter json;
  json.beginObject();
  json.key("vertices");
  json.beginArray();
  if (args.sea) {
    // The sea mesh is made on request here. When it has no vertex list, the output is an empty
    // "vertices" array and not an error.
    d.createWaterMesh();
    if (d.waterMesh->vtx)
      for (const auto& v : *d.waterMesh->vtx) writeVertex<false>(json, v);
  } else {
    for (const auto& v : cluster->vertices()) writeVertex<true>(json, v);
  }
  json.endArray();
  json.endObject();
  std::cout << json.text() << "\n";
  return 0;
}

// One query line: its words, and the numbers they hold.
struct QueryLine {
  std::vector<std::string> words;
  // The whole word must be the number: "12a" and "1.5" give false, as do a missing word and a
  // value beyond int. out may already have changed when the result is false, as with "12a", so
  // callers use it only on true.
  bool integer(std::size_t i, int& out) const {
    if (i >= words.size()) return false;
    try {
      std::size_t used = 0;
      out = std::stoi(words[i], &used);
      return used == words[i].size();
    } catch (const std::exception&) {
      return false;
    }
  }
  bool real(std::size_t i, float& out) const {
    if (i >= words.size()) return false;
    try {
      std::size_t used = 0;
      out = std::stof(words[i], &used);
      return used == words[i].size();
    } catch (const std::out_of_range&) {  // beyond float: the infinity of its sign
      // This handler has to stand before the one for std::exception, from which std::out_of_range
      // derives, or it would never run. As an example, "-1e99" yields minus infinity and counts as
      // read.
      out = words[i].starts_with('-') ? -std::numeric_limits<float>::infinity()
                                      : std::numeric_limits<float>::infinity();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
};

// Answers one query line into json; an error text for a line it cannot read.
std::optional<std::string> answer(Orvel::Engine::MapData& d, const QueryLine& q, bool footholds,
                                  orvel_tools::JsonWriter& json) {
  // The line must have at least one word; query() skips blank lines for that reason. Members are
  // written into the caller's open object as the words are checked, so after an error json may be
  // half filled and must be discarded.
  const std::string& what = q.words[0];
  const std::size_t n = q.words.size();
  json.key("query");
  json.string(what);
  // extra is the number of optional words allowed after X and Z, and n counts the query word too.
  // With extra 0 the line must have 3 words; furniture passes 1 and may have 4. On success x and z
  // are also written to json.
  auto cell = [&](int& x, int& z, std::size_t extra) -> std::optional<std::string> {
    if (n < 3 || n > 3 + extra || !q.integer(1, x) || !q.integer(2, z))
      return what + " takes X Z" + (extra ? " [H]" : "") + " as whole numbers";
    json.key("x");
    json.integer(x);
    json.key("z");
    json.integer(z);
    return std::nullopt;
  };
  int x = 0, z = 0;
  if (what == "terrain" || what == "collision" || what == "roof" || what == "walkable" || what == "stair" ||
      what == "stairauto" || what == "objects") {
    if (auto error = cell(x, z, 0)) return error;
    json.key("value");
    if (what == "terrain") {
      json.number(d.getTerrainHeight(x, z));
    } else if (what == "collision") {
      json.number(d.getCollisionHeight(x, z));
    } else if (what == "roof") {
      json.boolean(d.getCellIsRoof(x, z));
    } else if (what == "walkable") {
      json.boolean(d.isWalkable(x, z));
    } else if (what == "stair") {
      json.integer(d.getStairStat(x, z));
    } else if (what == "stairauto") {
      // With --no-footholds the grids are worked out once more after this call, again without
      // foothold objects, so that the following lines of input are answered from the same kind of
      // grids as the earlier ones.
      json.integer(d.getStairDirAuto(x, z));
      if (!footholds) d.updateMapHeightAndWalkableState(false);  // keep the grids as asked
    } else {
      // The lookup gives a null list for a cell without objects. The array is opened before that
      // test, so "value" is an array in either case.
      json.beginArray();
      if (const auto* list = d.mapObjectList.getMapObjects(
              Orvel::Engine::MapObjectLIst::MapObjectsSamePositionXZ::GetPositionHash(x, z)))
        for (const auto& inst : *list) {
          json.beginObject();
          json.key("guid");
          json.string(inst->mo->guId.ToString());
          json.key("name");
          json.string(inst->mo->name);
          json.key("anchor");
          json.beginArray();
          json.integer(inst->info->x);
          json.integer(inst->info->y);
          json.endArray();
          json.key("r");
          json.integer(inst->info->r);
          json.endObject();
        }
      json.endArray();
    }
    return std::nullopt;
  }
  if (what == "furniture") {
    if (auto error = cell(x, z, 1)) return error;
    // Without H the lookup gets -1, and the answer shows that value as "height". cell() has
    // already limited the line to 3 or 4 words, so only the 4-word form has an H to read.
    int h = -1;
    if (n == 4 && !q.integer(3, h)) return "furniture takes X Z [H] as whole numbers";
    json.key("height");
    json.integer(h);
    json.key("value");
    json.number(d.getFurnitureHeight(x, z, h));
    return std::nullopt;
  }
  if (what == "adjusted" || what == "roofadjusted") {
    const bool roof = what == "roofadjusted";
    float fx = 0, fz = 0, fy = 0;
    // The query word is counted, hence 4 words for X Z Y and 3 for X Z. Y is looked at only for
    // roofadjusted; otherwise fy keeps its 0 and is not passed on.
    if (n != (roof ? 4u : 3u) || !q.real(1, fx) || !q.real(2, fz) || (roof && !q.real(3, fy)))
      return what + (roof ? " takes X Z Y" : " takes X Z") + " as numbers";
    json.key("x");
    json.number(fx);
    json.key("z");
    json.number(fz);
    if (roof) {
      json.key("y");
      json.number(fy);
    }
    json.key("value");
    json.number(roof ? d.getRoofAdjustedHeight(fx, fz, fy) : d.getAdjustedHeight(fx, fz));
    return std::nullopt;
  }
  return "unknown query \"" + what + "\"";
}

int query(const Args& args) {
  if (args.positional.size() != 1 || !args.map || args.json || args.payload || args.containerVersion ||
      args.battleType || args.png || args.cluster || args.sea || args.route || args.twice)
    return usage("query takes GAME, --map and --no-footholds only");
  LiveMap live;
  if (auto error = openLive(live, args)) return fail(*error);
  auto& d = *live.data;
  // The grids are built once, before the first line is read, and each answer then reads from the
  // same live map.
  d.updateMapHeightAndWalkableState(!args.noFootholds);
  bool bad = false;
  std::string text;
  for (int number = 1; std::getline(std::cin, text); ++number) {
    QueryLine q;
    std::istringstream words(text);
    for (std::string w; words >> w;) q.words.push_back(w);
    if (q.words.empty()) continue;
    orvel_tools::JsonWriter json;
    json.beginObject();
    if (auto error = answer(d, q, !args.noFootholds, json)) {
      // The error goes into a new writer, because json may already hold part of the answer. Each
      // bad line thus still yields one whole JSON object, and the lines after it are answered as
      // usual.
      orvel_tools::JsonWriter failed;
      failed.beginObject();
      failed.key("line");
      failed.integer(number);
      failed.key("error");
      failed.string(*error);
      failed.endObject();
      std::cout << failed.text() << "\n";
      bad = true;
      continue;
    }
    json.endObject();
    std::cout << json.text() << "\n";
  }
  // One bad line is enough for exit code 2, even when the others were answered.
  return bad ? kUsageError : 0;
}

// "A,B" as two whole numbers.
std::optional<std::pair<int, int>> parsePair(const std::string& text) {
  // std::from_chars takes neither leading blanks nor a plus sign, and the ptr tests demand that
  // each number fills its side of the comma. "3,-1" gives 3 and -1; "3, 1", "3," and "3,1,2" give
  // nullopt.
  const auto comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  int a = 0, b = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto ra = std::from_chars(first, first + comma, a);
  auto rb = std::from_chars(first + comma + 1, last, b);
  if (ra.ec != std::errc() || ra.ptr != first + comma || rb.ec != std::errc() || rb.ptr != last) return std::nullopt;
  return std::pair{a, b};
}

const char* checkResultName(Orvel::Field::MapCharacter::CheckResult r) {
  using R = Orvel::Field::MapCharacter::CheckResult;
  switch (r) {
    case R::NONE:
      return "NONE";
    case R::INVALID:
      return "INVALID";
    case R::VALID:
      return "VALID";
    case R::VALID_SLOPE_TO_SLOPE:
      return "VALID_SLOPE_TO_SLOPE";
  }
  // Reached only for a value outside the enumerators listed above. The switch has no default,
  // which lets compilers that check for it warn when an enumerator is added without a name.
  return "NONE";
}

int walk(const Args& args) {
  if (args.positional.size() != 3 || !args.map || args.json || args.payload || args.containerVersion ||
      args.battleType || args.png || args.cluster || args.sea || args.noFootholds || args.route || args.twice)
    return usage("walk takes GAME, --map, X,Z, DX,DZ, --height, --forced and --hit-event only");
  const auto cell = parsePair(args.positional[1]);
  const auto delta = parsePair(args.positional[2]);
  if (!cell) return usage("walk: the cell is not X,Z in whole numbers: " + args.positional[1]);
  if (!delta) return usage("walk: the step is not DX,DZ in whole numbers: " + args.positional[2]);
  std::optional<float> height;
  // The height is checked before the map is loaded, so a mistyped one is reported at once.
  // from_chars also reads "inf" and "nan", which is why std::isfinite is tested as well.
  if (args.height) {
    float h = 0;
    const std::string& t = *args.height;
    auto r = std::from_chars(t.data(), t.data() + t.size(), h);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(h))
      return usage("walk: --height is not a number: " + t);
    height = h;
  }
  LiveMap live;
  if (auto error = openLive(live, args)) return fail(*error);
  auto& d = *live.data;
  // d is handed to the height lookup and the step test further down, so its grids and then its
  // stair states are made ready before the character is placed.
  d.updateMapHeightAndWalkableState(true);
  // The slopes left to the automatic rule get their states, as the player's load gives them.
  d.workOutUnknownStairStates();
  using Orvel::Field::MapCharacter;
  MapCharacter c;
  c.setPosition(static_cast<float>(cell->first), static_cast<float>(cell->second));
  // X and Z must be set first, as the ground height is looked up at the character's own position.
  // With --height the lookup is skipped and the given value is used as it is.
  c.y = height ? *height : c.getAdjustedYPosition(&d, c.x, c.y, c.z);
  // The table of other characters: the map's own size, and no one in it.
  const VantorMath::Vector2 size = d.getSize();
  Orvel::Field::EventHeightMap table;
  table.init(static_cast<int>(size.x), static_cast<int>(size.y), 2);
  int dx = delta->first, dz = delta->second;
  // Worked out from the step as given, before checkWalkable receives dx and dz. dh and dss below
  // thus describe the cell asked for: from 4,7 with step -1,0 that is 3,7.
  const int tx = cell->first + dx, tz = cell->second + dz;
  const auto result = MapCharacter::checkWalkable(&c, dx, dz, &d, &table, args.forced, args.hitEvent);
  orvel_tools::JsonWriter json;
  json.beginObject();
  json.key("result");
  json.string(checkResultName(result));
  json.key("y");
  json.number(c.y);
  json.key("ch");
  // The cell the character stands on is measured with a fixed false as the last argument; only the
  // target cell below follows --hit-event.
  json.number(MapCharacter::getCollisionHeight(&c, &d, &table, cell->first, cell->second, false));
  json.key("dh");
  json.number(MapCharacter::getCollisionHeight(&c, &d, &table, tx, tz, args.hitEvent));
  json.key("css");
  json.integer(d.getStairStat(cell->first, cell->second));
  json.key("dss");
  json.integer(d.getStairStat(tx, tz));
  json.endObject();
  std::cout << json.text() << "\n";
  return 0;
}

// One load of map into the live map, advanced to its end, as JSON.
void writeLoad(orvel_tools::JsonWriter& json, Orvel::Engine::MapData& d, Map& map) {
  struct Report {
    int progress, max;
    std::string text;
  };
  std::vector<Report> reports;
  // Set before the coroutine is created, so that reports from its first stretch are caught too.
  // Each load sets a new listener, and its reports go into that load's own list.
  d.progressListener = [&](int p, int m, const std::string& t) {
    reports.push_back({p, m, t});
    return true;
  };
  // What the clusters will find in the vertex cache, looked at before the load changes it.
  const int columns = (map.Width() + 15) / 16, rows = (map.Height() + 15) / 16;
  // The cluster counts round up to whole blocks of 16 cells: a width of 33 gives (33 + 15) / 16 =
  // 3 columns. The flags are stored column by column, so cluster x,z is at x * rows + z; with 2
  // rows, cluster 1,1 is entry 3. The lookup further down relies on this order.
  std::vector<bool> cached;
  for (int x = 0; x < columns; ++x)
    for (int z = 0; z < rows; ++z) cached.push_back(map.getCache(x, z) != nullptr);
  // The count starts at 1 for creating the coroutine and grows with each step(). A load that is
  // done at once reports 1, and one that needs three steps reports 4.
  int advances = 1;
  for (Vantor::Coroutine r = d.setRomImpl(&map, false); !r.done(); ++advances) r.step();
  // What the scene would destroy at the end of the frame, and the unload asked for.
  host::flushEndOfFrameDestroys(host::SceneManager::instance());

  json.beginObject();
  json.key("advances");
  json.integer(advances);
  json.key("reports");
  json.beginArray();
  for (const auto& r : reports) {
    json.beginObject();
    json.key("progress");
    json.integer(r.progress);
    json.key("max");
    json.integer(r.max);
    json.key("text");
    json.string(r.text);
    json.endObject();
  }
  json.endArray();
  json.key("columns");
  json.integer(d.getClusterHCount());
  json.key("rows");
  json.integer(d.getClusterDCount());
  json.key("clusters");
  json.beginArray();
  for (int x = 0; x < d.getClusterHCount(); ++x)
    for (int z = 0; z < d.getClusterDCount(); ++z) {
      const auto* c = d.getCluster(x, z);
      json.beginObject();
      json.key("x");
      json.integer(x);
      json.key("z");
      json.integer(z);
      json.key("vertices");
      // A cluster that does not exist counts as 0 vertices, so the array still has one entry for
      // each column and row.
      json.integer(c ? static_cast<std::int64_t>(c->vertices().size()) : 0);
      json.key("cached");
      json.boolean(cached[static_cast<std::size_t>(x * rows + z)]);
      json.endObject();
    }
  json.endArray();
  json.key("stairs");
  json.beginArray();
  // Read from the map record after the load has finished, so "stat" shows the states as the load
  // left them. Null entries are left out, and the record's y is written as "z".
  for (const auto& s : map.stairs) {
    if (!s) continue;
    json.beginObject();
    json.key("x");
    json.integer(s->x);
    json.key("z");
    json.integer(s->y);
    json.key("stat");
    json.integer(s->stat);
    json.endObject();
  }
  json.endArray();
  json.key("objects");
  json.integer(static_cast<std::int64_t>(d.mapobjects.size()));
  json.key("fog_color");
  writeVector(json, {Orvel::Engine::MapData::fogColor.r, Orvel::Engine::MapData::fogColor.g,
                     Orvel::Engine::MapData::fogColor.b, Orvel::Engine::MapData::fogColor.a});
  json.key("light");
  json.boolean(d.getLight() != nullptr);
  json.key("sea");
  json.boolean(d.waterMesh != nullptr);
  json.key("sky");
  json.boolean(d.GetSkyDrawer() != nullptr);
  json.key("weather");
  json.boolean(d.GetEnvironmentEffect() != nullptr);
  json.endObject();
}

int loadLive(const Args& args) {
  if (args.positional.size() != 1 || !args.map || args.json || args.payload || args.containerVersion ||
      args.battleType || args.png || args.cluster || args.sea || args.noFootholds)
    return usage("load takes GAME, --map, --route and --twice only");
  const std::string route = args.route.value_or("built");
  if (route != "built" && route != "prebuilt") return usage("--route is built or prebuilt, not \"" + route + "\"");
  // Does not go through openLive, because that calls setMap itself. Here the load is left to
  // writeLoad, which steps it and records its progress, so only the reading of the source and the
  // choice of the map are done the same way.
  LiveMap live;
  if (auto error = load(live.src, args.positional[0])) return fail(*error);
  std::vector<Map*> maps = selectMaps(live.src.catalog, args.map);
  if (maps.empty()) return fail("no map \"" + *args.map + "\" in " + args.positional[0]);
  if (live.src.game) host::TextureStore::instance().setResources(live.src.game.get());
  // The pre-built route loads the map's scene through the bridge.
  Rom::GameSettings::IsDivideMapScene = route == "prebuilt";
  // The route flag and the scene helpers are set up before the live map is made and loaded.
  SceneUtil::Initialize();
  live.data = std::make_unique<Orvel::Engine::MapData>(live.src.catalog);
  orvel_tools::JsonWriter json;
  json.beginObject();
  json.key("route");
  json.string(route);
  json.key("loads");
  json.beginArray();
  // With --twice the same map is loaded again into the same MapData. The second entry therefore
  // shows a load over a map already in place, and its "cached" flags tell what the first load left
  // in the vertex cache.
  for (int i = 0; i < (args.twice ? 2 : 1); ++i) writeLoad(json, *live.data, *maps[0]);
  json.endArray();
  json.endObject();
  std::cout << json.text() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help wins wherever it stands, even after a wrong command or where an option's value is
  // expected, because this search comes before any parsing.
  for (const auto& a : args)
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  if (args.empty()) return usage("no command given");
  // Must come before parse(), which would refuse render's own options as unknown. The arguments
  // are passed whole, with the command's name still first.
  if (args[0] == "render") return orvel_map::renderCommand(args);
  Args parsed;
  // Options are parsed before the command's name is looked at, so a line with both a bad option
  // and an unknown command reports the option.
  if (auto error = parse(args, parsed)) return usage(*error);
  if (args[0] == "dump") return dump(parsed);
  if (args[0] == "save") return save(parsed);
  if (args[0] == "battle-bg") return battleBg(parsed);
  if (args[0] == "atlas") return atlas(parsed);
  if (args[0] == "terrain") return terrain(parsed);
  if (args[0] == "load") return loadLive(parsed);
  if (args[0] == "query") return query(parsed);
  if (args[0] == "walk") return walk(parsed);
  return usage("unknown command " + args[0]);
}

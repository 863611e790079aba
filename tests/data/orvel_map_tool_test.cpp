// The map tool: dump (record file, one payload), save at version 8, battle backgrounds, and
// its usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/map.h"
#include "map_fixture.h"
#include "rom_tool_run.h"
#include "support/temp_dir.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::MapSpec;
using testing_support::runTool;

namespace {

constexpr const char* kTown = "a0000000-0000-0000-0000-00000000000a";
constexpr const char* kCave = "a0000000-0000-0000-0000-00000000000c";
constexpr const char* kChip = "c0000000-0000-0000-0000-000000000001";
constexpr const char* kObj = "0b000000-0000-0000-0000-000000000001";
constexpr const char* kOwn2d = "2d000000-0000-0000-0000-000000000001";

// Three cells wide and two high, with heights stored row by row: cell (2, 1) is value 1 * 3 + 2 =
// 5 counted from 0, which is 6. The group names its objects by index, 1 before 0, so a reader that
// sorts or drops the order is noticed.
MapSpec town() {
  MapSpec s;
  s.guid = kTown;
  s.name = "Town";
  s.ticks = 5000;
  s.w = 3;
  s.h = 2;
  s.heights = {1, 2, 3, 4, 5, 6};
  // Cell (1, 0) has key 7, which the chip list on the next line ties to a guid.
  s.keys = {0, 7, 0, 0, 0, 0};
  s.chips = {{7, kChip}};
  s.objects = {{0, 0, 0, kObj}, {1, 1, 2, kObj}};
  s.groups = {{1, 0}};
  s.battle.bg = kOwn2d;
  return s;
}

// Writes the same records twice: as a lone record file for dump, save, atlas and terrain, and as a
// game folder with an index for battle-bg. GoogleTest builds a new fixture object for each test,
// so files such as out.qrm or cut.bin do not reach another test.
class OrvelMapTool : public ::testing::Test {
 protected:
  void SetUp() override {
    MapSpec cave;
    cave.guid = kCave;
    cave.name = "Cave";
    Bytes settings = Bytes::base("51000000-0000-0000-0000-000000000001", "Game");
    Bytes f = Bytes::file(Bytes::container());
    f.record(Catalog::SIGNATURE_MAP, fixture::mapPayload(town()).bytes);
    f.record(Catalog::SIGNATURE_MAP, fixture::mapPayload(cave).bytes);
    // The image path is stored with backslashes and a leading dot, while the index of the game
    // folder lists the same image as res/bg.png.
    f.record(Catalog::SIGNATURE_BATTLE_BG, Bytes::base(kOwn2d, "My background").str(".\\res\\bg.png"));
    fixture::write(dir.path() / "maps.qrm", f.b);
    // The same records as a game folder, where the background's image is found.
    fixture::write(dir.path() / "game" / "assets", std::string("F\tmaps.qrm\t\nD\tres\nF\tres/bg.png\tres/\n"));
    fixture::write(dir.path() / "game" / "maps.qrm", f.b);
    fixture::write(dir.path() / "game" / "res" / "bg.png", std::string("not read"));
  }
  std::string file(const char* name) const { return dir.file(name); }
  testing_support::TempDir dir;
};

TEST_F(OrvelMapTool, DumpsEveryFieldAsJson) {
  auto run = runTool("orvel-map", "dump --json " + file("maps.qrm"));
  EXPECT_EQ(run.exitCode, 0);
  // Each piece is searched for on its own, so fields between two pieces may change without failing
  // the test; only the text inside one piece is fixed in order and spelling.
  for (const char* piece :
       {"{\"result\":0,\"log\":[",
        "\"maps\":[{\"guid\":\"a0000000-0000-0000-0000-00000000000a\","
        "\"name\":\"Town\",\"fields\":{\"heightMap\":[[1,2,3],[4,5,6]],"
        "\"attribMap\":[[0,7,0],[0,0,0]],",
        "\"groups\":[[1,0]]", "\"modifiedTime\":5000,",
        "\"chipList\":[{\"key\":7,\"guid\":\"c0000000-0000-0000-0000-000000000001\"}]",
        "\"mapBattleSetting\":{\"guId\":", "\"name\":\"Cave\"", "\"mapSceneNameModified\":false}"}) {
    EXPECT_NE(run.out.find(piece), std::string::npos) << piece << "\n" << run.out;
  }
  // The record tool lists the same fields.
  EXPECT_NE(fixture::dumpJson(file("maps.qrm")).find("\"heightMap\":[[1,2,3],[4,5,6]]"), std::string::npos);
}

TEST_F(OrvelMapTool, PicksOneMapByNameOrGuid) {
  auto byName = runTool("orvel-map", "dump " + file("maps.qrm") + " --map Cave");
  EXPECT_EQ(byName.exitCode, 0);
  EXPECT_NE(byName.out.find("result 0, 1 maps"), std::string::npos) << byName.out;
  // Cave sets only a guid and a name, so its 2 x 2 cells are the size a MapSpec starts with.
  EXPECT_NE(byName.out.find("\"Cave\"  2 x 2 cells"), std::string::npos) << byName.out;
  auto byGuid = runTool("orvel-map", "dump --json --map " + std::string(kTown) + " " + file("maps.qrm"));
  EXPECT_NE(byGuid.out.find("\"name\":\"Town\""), std::string::npos);
  EXPECT_EQ(byGuid.out.find("\"name\":\"Cave\""), std::string::npos);
  // An unknown map is a failed lookup, code 1, and not a usage error, code 2.
  EXPECT_EQ(runTool("orvel-map", "dump " + file("maps.qrm") + " --map Nowhere").exitCode, 1);
}

TEST_F(OrvelMapTool, DumpsOnePayloadInTheContainerVersionGiven) {
  MapSpec s = town();
  // The map's own version is separate from the container version, which a bare payload does not
  // carry and the command line supplies.
  s.version = 3;
  Bytes old;
  old.str("Old town").guid(kTown);  // container version 5 and older: the name first
  auto body = fixture::mapPayload(s).bytes;
  // The fixture starts a payload with 16 guid bytes, one length byte and the four letters of
  // "Town". Those 21 bytes are skipped, because the older header with the name first has just been
  // written in their place.
  old.b.insert(old.b.end(), body.b.begin() + 16 + 1 + 4, body.b.end());
  fixture::write(dir.path() / "old.bin", old.b);
  auto run = runTool("orvel-map", "dump --json --payload " + file("old.bin") + " --container-version 5");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("\"guid\":\"a0000000-0000-0000-0000-00000000000a\",\"name\":\"Old town\""), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"heightMap\":[[1,2,3],[4,5,6]]"), std::string::npos);
  EXPECT_NE(run.out.find("\"log\":[]"), std::string::npos);
  // Cut short: what was read, and the end of data in the log.
  old.b.erase(old.b.end() - 10, old.b.end());
  fixture::write(dir.path() / "cut.bin", old.b);
  auto cut = runTool("orvel-map", "dump --json --payload " + file("cut.bin") + " --container-version 5");
  // A payload that ends early is no failure: the exit code stays 0 and the log is the only sign of
  // it.
  EXPECT_EQ(cut.exitCode, 0);
  EXPECT_NE(cut.out.find("\"log\":[\"Unable to read beyond the end of the stream.\"]"), std::string::npos) << cut.out;
}

TEST_F(OrvelMapTool, SavesTheMapsAtVersion8) {
  auto run = runTool("orvel-map", "save " + file("maps.qrm") + " " + file("out.qrm"));
  ASSERT_EQ(run.exitCode, 0);
  // The source holds three records, two maps and a background, so a count of 2 also shows that the
  // background is left out.
  EXPECT_EQ(run.out, "2 maps written to " + file("out.qrm") + "\n");
  std::ifstream in(file("out.qrm"), std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Catalog catalog;
  ConsoleLog::Capture quiet;
  ASSERT_EQ(catalog.load(bytes, Catalog::OVERWRITE_RULES::NEVER), 0);
  ASSERT_EQ(catalog.getFullList().size(), 2u);  // the maps only
  auto* again = catalog.getItemFromGuid<Rom::Map>(*Guid::Parse(kTown));
  // Stops the test here on a failed lookup, since the pointer is used on the next lines.
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getTerrainHeight(2, 1), 6);
  ASSERT_EQ(again->groups.size(), 1u);
  // Index 1 comes first in the group. Comparing addresses shows that it was resolved to the map's
  // own object and not to a copy.
  EXPECT_EQ(again->groups[0]->mapobjects[0].get(), again->getMapObject(1));
  // The same bytes as the fixture writes at version 8.
  auto payload = fixture::mapPayload(town()).bytes.b;
  // The payload is searched for inside the file because the container and the record headers stand
  // around it.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), payload.begin(), payload.end()), bytes.end());
}

TEST_F(OrvelMapTool, ShowsStoredAndConvertedBattleBackgrounds) {
  // Left of the arrow is the stored guid, right of it the one for the battle type asked for:
  // MODERN replaces this background, CLASSIC keeps it.
  auto modern = runTool("orvel-map", "battle-bg " + file("game") + " --map Town --battle-type MODERN");
  EXPECT_EQ(modern.exitCode, 0);
  EXPECT_EQ(modern.out,
            "battle type MODERN\n"
            "a0000000-0000-0000-0000-00000000000a  \"Town\"\n"
            "  map: 2d000000-0000-0000-0000-000000000001 -> bc5b2bff-f36d-44d2-a306-fafa11ef8a77\n");
  // Without --map both maps are listed, so Cave appears as well.
  auto classic = runTool("orvel-map", "battle-bg " + file("game") + " --battle-type CLASSIC");
  EXPECT_NE(classic.out.find("battle type CLASSIC\n"), std::string::npos);
  EXPECT_NE(classic.out.find("  map: 2d000000-0000-0000-0000-000000000001 -> 2d000000-0000-0000-0000-000000000001\n"),
            std::string::npos)
      << classic.out;
  EXPECT_NE(classic.out.find("\"Cave\""), std::string::npos);
}

TEST_F(OrvelMapTool, UsageAndErrors) {
  auto help = runTool("orvel-map", "--help");
  EXPECT_EQ(help.exitCode, 0);
  // rfind with position 0 can match only at the very start, so this is a test for a prefix.
  EXPECT_EQ(help.out.rfind("usage: orvel-map dump", 0), 0u) << help.out;
  struct Case {
    std::string args;
    int code;
  };
  // Code 2 stands for a command line that cannot be accepted, code 1 for a well-formed one whose
  // file cannot be read or written.
  for (const Case& c :
       {Case{"", 2}, Case{"frob", 2}, Case{"dump", 2}, Case{"dump --json", 2},
        Case{"dump --colour " + file("maps.qrm"), 2}, Case{"dump " + file("maps.qrm") + " --map", 2},
        Case{"save " + file("maps.qrm"), 2}, Case{"battle-bg " + file("maps.qrm") + " --battle-type SIDEWAYS", 2},
        Case{"dump --payload " + file("maps.qrm") + " --container-version x", 2}, Case{"dump " + file("absent.qrm"), 1},
        Case{"dump --payload " + file("absent.bin"), 1},
        Case{"save " + file("maps.qrm") + " " + file("no/such/dir/out.qrm"), 1}}) {
    EXPECT_EQ(runTool("orvel-map", c.args).exitCode, c.code) << c.args;
  }
}

TEST_F(OrvelMapTool, AtlasAndTerrainWithoutChipImages) {
  // Town's palette names a chip the file does not hold: no entries, one blank row of atlas.
  auto atlas = runTool("orvel-map", "atlas " + file("maps.qrm") + " --map Town --png " + file("atlas.png"));
  ASSERT_EQ(atlas.exitCode, 0) << atlas.out;
  EXPECT_EQ(atlas.out, "{\"width\":512,\"height\":64,\"chips\":[],\"stairs\":[]}\n");
  EXPECT_TRUE(std::filesystem::exists(file("atlas.png")));
  // Cave: 2 x 2 cells of height 1 on a map without outside, each a top face (8 triangles) and
  // two walls (4 each), in (0, 0) coordinates.
  auto terrain = runTool("orvel-map", "terrain " + file("maps.qrm") + " --map Cave --cluster 0,0");
  ASSERT_EQ(terrain.exitCode, 0) << terrain.out;
  size_t vertices = 0;
  // Counts vertices by their "pos" key, starting one character past the last hit so that the same
  // one is not found again.
  for (size_t at = terrain.out.find("\"pos\""); at != std::string::npos; at = terrain.out.find("\"pos\"", at + 1))
    ++vertices;
  // Three corners, four cells, and 8 + 2 * 4 = 16 triangles a cell make 192.
  EXPECT_EQ(vertices, 3u * 4 * 16);
  // 0.0009765625 is 1/1024, a power of two, so its decimal text is exact and can be compared as a
  // string.
  EXPECT_NE(terrain.out.find("\"tc\":[0,0],\"tc2\":[0.0009765625,0.0009765625]"), std::string::npos)
      << terrain.out.substr(0, 400);
  // With no sea to draw the tool still prints a complete JSON object with an empty list.
  auto sea = runTool("orvel-map", "terrain " + file("maps.qrm") + " --map Cave --cluster 0,0 --sea");
  EXPECT_EQ(sea.out, "{\"vertices\":[]}\n");
  // 1,0 is well formed but lies outside this small map; the other two are malformed, the last by
  // its trailing comma. The check accepts whichever nonzero code comes back.
  for (const char* bad : {"--cluster 1,0", "--cluster x", "--cluster 0,0,"}) {
    auto run = runTool("orvel-map", "terrain " + file("maps.qrm") + " --map Cave " + bad);
    EXPECT_NE(run.exitCode, 0) << bad;
  }
  EXPECT_EQ(runTool("orvel-map", "atlas " + file("maps.qrm")).exitCode, 2);
}

}  // namespace

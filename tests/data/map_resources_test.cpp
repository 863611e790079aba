// Map resource records: chip attributes from flags or file names, object collision maps
// and bounds, the legacy chip bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "data/map_chip.h"
#include "data/map_chip_old.h"
#include "data/map_object.h"
#include "data/util_files.h"
#include "asset_index.h"
#include "host/packaged_resources.h"
#include "record_kind_fixture.h"

using namespace Orvel::Common;
using fixture::Bytes;
using Rom::MapChip;
using Rom::MapChipOld;
using Rom::MapObject;

namespace {

constexpr const char* kG = "11111111-0000-0000-0000-000000000001";

// The files the index knows during these tests. Some names are odd on purpose: no number, no
// extension, or nothing after the separator, for the cases that take a chip's attributes from its
// name.
const char* const kFiles[] = {
    "res/map/artifact/05_fence_sq.png",
    "res/map/terrain/12_grass_sq.png",
    "res/map/terrain/03_water_lq_wv_uw.png",
    "res/map/terrain/grass_x.png",
    "res/map/terrain/08_ramp_sl.png",
    "res/map/terrain/plain.png",
    "res/map/terrain/7_rock",
    "res/map/terrain/x_",
    "res/map/terrain/12_.png",
    "samples/common/res/map/terrain/12_grass_sq.png",
    "res/map/object/house.fbx",
    "res/map/object/motion/open.anim",
    "res/map/bank/old.png",
};

// Fills the file index from kFiles before each test. Util::file is shared by the whole program, so
// TearDown empties it again and the next test does not find these files.
class MapResources : public fixture::RecordKind {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so it is in place for as long as the
    // index is filled.
    fixture::RecordKind::SetUp();
    resources.add("assets", fixture::assetIndexText(kFiles));
    ASSERT_TRUE(Util::file.initialize(resources));
  }
  void TearDown() override {
    // Captures what filling the index from empty resources may log.
    ConsoleLog::Capture quiet;
    Util::file.initialize(host::MemoryResources());
    fixture::RecordKind::TearDown();
  }
  // The body starts with the stored path; a caller appends the rest. The default name "stored"
  // appears in no file name, so a test can tell whether the name came from the record or from the
  // file.
  static Bytes resource(const std::string& storedPath, const char* name = "stored") {
    Bytes p = Bytes::base(kG, name);
    p.str(storedPath);
    return p;
  }
  host::MemoryResources resources;
};

// A record that ends after the path takes its attributes from the file name, which is split at
// underscores. A leading number is the index and the next piece the name; without a number the
// index is 0 and the first piece is the name. The record's own name stays when there is no
// underscore or the piece is empty. In these cases sq means square, lq liquid, wv wave, uw not
// walkable and sl slope. Files in the artifact folder add 100 to the index, so 05 becomes 105.
TEST_F(MapResources, ChipAttributesFromTheFileName) {
  struct Case {
    const char* file;  // in the game's res\\map folder
    std::int32_t index;
    const char* name;
    bool walkable, square, liquid, wave, slope;
    MapChip::ChipType type;
    const char* category;
  } cases[] = {
      {"artifact\\05_fence_sq.png", 105, "fence", true, true, false, false, false, MapChip::ChipType::TERRAIN,
       "artifact"},
      {"terrain\\12_grass_sq.png", 12, "grass", true, true, false, false, false, MapChip::ChipType::TERRAIN, "terrain"},
      {"terrain\\03_water_lq_wv_uw.png", 3, "water", false, false, true, true, false, MapChip::ChipType::TERRAIN,
       "terrain"},
      {"terrain\\grass_x.png", 0, "grass", true, false, false, false, false, MapChip::ChipType::TERRAIN, "terrain"},
      {"terrain\\08_ramp_sl.png", 8, "ramp", true, false, false, false, true, MapChip::ChipType::STAIR_OR_SLOPE,
       "terrain"},
      {"terrain\\plain.png", 0, "stored", true, false, false, false, false, MapChip::ChipType::TERRAIN, "terrain"},
      // No second separator and no extension: the name runs to the end.
      {"terrain\\7_rock", 7, "rock", true, false, false, false, false, MapChip::ChipType::TERRAIN, "terrain"},
      {"terrain\\x_", 0, "x", true, false, false, false, false, MapChip::ChipType::TERRAIN, "terrain"},
      {"terrain\\12_.png", 12, "stored", true, false, false, false, false, MapChip::ChipType::TERRAIN, "terrain"},
  };
  for (const auto& c : cases) {
    auto* chip = readOne<MapChip>(Catalog::SIGNATURE_MAPCHIP, resource(std::string(".\\res\\map\\") + c.file));
    ASSERT_NE(chip, nullptr) << c.file;
    EXPECT_TRUE(log.empty()) << c.file;
    EXPECT_EQ(chip->_index, c.index) << c.file;
    EXPECT_EQ(chip->name, c.name) << c.file;
    EXPECT_EQ(chip->walkable, c.walkable) << c.file;
    EXPECT_EQ(chip->squareShape, c.square) << c.file;
    EXPECT_EQ(chip->liquid, c.liquid) << c.file;
    EXPECT_EQ(chip->wave, c.wave) << c.file;
    EXPECT_EQ(chip->slope, c.slope) << c.file;
    EXPECT_FALSE(chip->stair || chip->poison) << c.file;
    EXPECT_EQ(chip->type, c.type) << c.file;
    EXPECT_EQ(chip->category, c.category) << c.file;
  }
}

// When a flags byte follows the path, it decides the attributes alone. Bit 0x01 is walkable, 0x10
// stair and 0x20 slope; 0x4E sets square, liquid, wave and poison together. A stair or a slope
// also changes the type.
TEST_F(MapResources, ChipFlagsByte) {
  struct Case {
    std::uint8_t flags;
    bool walkable, square, liquid, wave, stair, slope, poison;
    MapChip::ChipType type;
  } cases[] = {
      {0x30, false, false, false, false, true, true, false, MapChip::ChipType::STAIR_OR_SLOPE},
      {0x01, true, false, false, false, false, false, false, MapChip::ChipType::TERRAIN},
      {0x10, false, false, false, false, true, false, false, MapChip::ChipType::STAIR_OR_SLOPE},
      {0x4E, false, true, true, true, false, false, true, MapChip::ChipType::TERRAIN},
  };
  for (const auto& c : cases) {
    // This file name would give index 12, the name grass and a square shape, so any of these
    // showing up would mean that the name was still used.
    Bytes p = resource(".\\res\\map\\terrain\\12_grass_sq.png");
    p.u8(c.flags);
    auto* chip = readOne<MapChip>(Catalog::SIGNATURE_MAPCHIP, p);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->name, "stored");  // nothing from the file name
    EXPECT_EQ(chip->_index, 0);
    EXPECT_EQ(chip->walkable, c.walkable) << int(c.flags);
    EXPECT_EQ(chip->squareShape, c.square) << int(c.flags);
    EXPECT_EQ(chip->liquid, c.liquid) << int(c.flags);
    EXPECT_EQ(chip->wave, c.wave) << int(c.flags);
    EXPECT_EQ(chip->stair, c.stair) << int(c.flags);
    EXPECT_EQ(chip->slope, c.slope) << int(c.flags);
    EXPECT_EQ(chip->poison, c.poison) << int(c.flags);
    EXPECT_EQ(chip->type, c.type) << int(c.flags);
    // The writer always stores the byte; the resolved path is what a game record writes.
    EXPECT_EQ(payloadOf(*chip).back(), c.flags);
  }
}

// The category is the folder name, with "_sys" added for a record read in system mode. Option
// matching compares with that full category, so "terrain" alone does not match it.
TEST_F(MapResources, CategoriesAndOptionMatch) {
  Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_SYSTEM;
  auto* chip = readOne<MapChip>(Catalog::SIGNATURE_MAPCHIP, resource(".\\res\\map\\terrain\\12_grass_sq.png"));
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->category, "terrain_sys");
  EXPECT_TRUE(chip->isOptionMatched("terrain_sys"));
  EXPECT_FALSE(chip->isOptionMatched("terrain"));
  // The mode is static and outlives this test, so it is set back before the next read.
  Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_USER;

  Bytes p = resource(".\\res\\map\\object\\house.fbx");
  // Half size 32, no cells, then the four closing bytes.
  p.i32(32).i16(0).u8(0).u8(1).u8(0).u8(0);
  auto* obj = readOne<MapObject>(Catalog::SIGNATURE_BUILDING, p);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->category, "object");
  EXPECT_TRUE(obj->isOptionMatched("object"));
  auto files = obj->getRelatedFiles();
  ASSERT_EQ(files.size(), 3u);
  // Dropping four characters removes ".fbx"; the definition file has the same path with ".def"
  // instead.
  EXPECT_EQ(files[1], obj->path.substr(0, obj->path.size() - 4) + ".def");
  EXPECT_EQ(files[2], "assets/resources/res/map/object/motion/open.anim");
}

// Builds an object in the layout with listed cells: half size, a 16-bit count, then x, z and a
// 32-bit height for each cell. Adding 0x10000 to the height marks a roof. The last four bytes are
// a leading byte, animated, billboard and foothold.
Bytes objectPayload(std::int32_t h, const std::vector<std::array<std::int32_t, 3>>& cells, bool billboard = true) {
  Bytes p = Bytes::base(kG, "obj");
  p.str(".\\res\\map\\object\\house.fbx");
  p.i32(h).i16(static_cast<std::int16_t>(cells.size()));
  for (const auto& c : cells) p.i16(static_cast<std::int16_t>(c[0])).i16(static_cast<std::int16_t>(c[1])).i32(c[2]);
  p.u8(0).u8(1).u8(billboard ? 1 : 0).u8(0);
  return p;
}

// Bounds are offsets from the centre, that is the stored coordinate minus the half size: x of 30
// and 35 with half size 32 gives -2 and 3. The roof mark is not part of the height, so the second
// cell counts as 4. A roof of height 0 does not widen the bounds; if it did, the last case would
// have a minx of -22.
TEST_F(MapResources, ObjectBounds) {
  struct Case {
    const char* what;
    std::vector<std::array<std::int32_t, 3>> cells;
    std::int32_t minx, maxx, minz, maxz, maxy;
  } cases[] = {
      {"two cells, one a roof", {{30, 33, 2}, {35, 31, 4 + 0x10000}}, -2, 3, -1, 1, 4},
      {"minima start at the centre", {{40, 40, 3}}, 0, 8, 0, 8, 3},
      {"no filled cell", {}, 0, 0, 0, 0, 1},
      {"only a roof of height 0", {{10, 10, 0x10000}}, 0, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    auto* obj = readOne<MapObject>(Catalog::SIGNATURE_BUILDING, objectPayload(32, c.cells));
    ASSERT_NE(obj, nullptr) << c.what;
    EXPECT_TRUE(log.empty()) << c.what;
    EXPECT_EQ(obj->minx, c.minx) << c.what;
    EXPECT_EQ(obj->maxx, c.maxx) << c.what;
    EXPECT_EQ(obj->minz, c.minz) << c.what;
    EXPECT_EQ(obj->maxz, c.maxz) << c.what;
    EXPECT_EQ(obj->maxy, c.maxy) << c.what;
    EXPECT_TRUE(obj->isAnimated) << c.what;
    EXPECT_TRUE(obj->isBillboard) << c.what;
    EXPECT_FALSE(obj->isFoothold) << c.what;
  }
  // The grid is indexed with the stored coordinates, not with offsets, and has twice the half size
  // on a side.
  auto* obj = readOne<MapObject>(Catalog::SIGNATURE_BUILDING, objectPayload(32, cases[0].cells));
  ASSERT_EQ(obj->collisionMap.size(), 64u);
  EXPECT_EQ(obj->collisionMap[35][31], (MapObject::CollisionInfo{4, true}));
  EXPECT_EQ(obj->collisionMap[30][33], (MapObject::CollisionInfo{2, false}));

  // Written back: only the filled cells, x outer, then the byte 0 and the three flags.
  Bytes expected = Bytes::base(kG, "obj");
  expected.str(obj->path).i32(32).i16(2).i16(30).i16(33).i32(2).i16(35).i16(31).i32(4 + 0x10000);
  expected.u8(0).u8(1).u8(1).u8(0);
  EXPECT_EQ(payloadOf(*obj), expected.b);
}

// A negative half size is logged once and leaves an empty map with half size 0. The listed cell
// still has to be stepped over, or the closing bytes would be read from the wrong place.
TEST_F(MapResources, ObjectNegativeHalfSizeLeavesNoCollisionMap) {
  // The second value is the smallest 32-bit int, where negating or doubling would overflow.
  for (std::int32_t h : {-1, -0x7FFFFFFF - 1}) {
    auto* obj = readOne<MapObject>(Catalog::SIGNATURE_BUILDING, objectPayload(h, {{1, 1, 5}}));
    ASSERT_NE(obj, nullptr) << h;
    EXPECT_EQ(log.size(), 1u) << h;
    EXPECT_TRUE(obj->collisionMap.empty()) << h;
    EXPECT_EQ(obj->heightMapHalfSize, 0) << h;
    EXPECT_EQ(obj->maxy, 1) << h;
    EXPECT_TRUE(obj->isBillboard) << h;  // the flags after the cells are still read
  }
}

TEST_F(MapResources, ObjectHalfSizeAbove32IsClippedAroundTheAnchor) {
  // Half size 40: stored (x, z) is offset (x - 40, z - 40); offsets -32 to 31 are kept.
  auto* obj = readOne<MapObject>(
      Catalog::SIGNATURE_BUILDING,
      objectPayload(40, {{8, 40, 3}, {7, 40, 9}, {71, 41, 4 + 0x10000}, {72, 40, 9}, {40, 79, 9}, {45, 38, 6}}));
  ASSERT_NE(obj, nullptr);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("obj"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("40"), std::string::npos) << log[0];
  // The count is that of the dropped cells. The space in front keeps a number such as 13 from
  // matching.
  EXPECT_NE(log[0].find(" 3 cells"), std::string::npos) << log[0];
  EXPECT_EQ(obj->heightMapHalfSize, 32);
  ASSERT_EQ(obj->collisionMap.size(), 64u);
  EXPECT_EQ(obj->collisionMap.cells().size(), 3u);
  // Kept cells move to the smaller grid by their offset plus 32: stored (45, 38) is offset (5, -2)
  // and lands at [37][30].
  EXPECT_EQ(obj->collisionMap[0][32].height, 3);                              // offset (-32, 0)
  EXPECT_EQ(obj->collisionMap[63][33], (MapObject::CollisionInfo{4, true}));  // offset (31, 1)
  EXPECT_EQ(obj->collisionMap[37][30].height, 6);                             // offset (5, -2)
  // The bounds come from the kept cells.
  EXPECT_EQ(obj->minx, -32);
  EXPECT_EQ(obj->maxx, 31);
  EXPECT_EQ(obj->minz, -2);
  EXPECT_EQ(obj->maxz, 1);
  EXPECT_EQ(obj->maxy, 6);
  EXPECT_TRUE(obj->isBillboard);

  // Nothing of a huge map lies near enough to keep.
  obj = readOne<MapObject>(Catalog::SIGNATURE_BUILDING, objectPayload(0x7FFFFFFF, {{1, 1, 5}}));
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(obj->heightMapHalfSize, 32);
  EXPECT_TRUE(obj->collisionMap.cells().empty());
  EXPECT_EQ(obj->maxy, 1);
  EXPECT_TRUE(obj->isBillboard);
}

// Half size 2 gives coordinates 0 to 3. Four of the five cells have one outside that range and are
// dropped without a log entry, unlike the cells clipped from a map that is too large. The
// remaining (1, 3) is offset (-1, 1).
TEST_F(MapResources, ObjectCellsOutsideTheMapAreIgnored) {
  auto* obj = readOne<MapObject>(Catalog::SIGNATURE_BUILDING,
                                 objectPayload(2, {{4, 0, 9}, {-1, 2, 9}, {0, 4, 9}, {1, 3, 6}, {3, -5, 9}}));
  ASSERT_NE(obj, nullptr);
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(obj->collisionMap.size(), 4u);
  EXPECT_EQ(obj->collisionMap[1][3].height, 6);
  EXPECT_EQ(obj->maxy, 6);
  EXPECT_EQ(obj->minx, -1);
  EXPECT_EQ(obj->maxz, 1);
  EXPECT_TRUE(obj->isBillboard);
}

TEST_F(MapResources, ObjectInlineHeightsOfOldFiles) {
  // Version 1: (2h)^2 heights, x outer and z inner, no roof bits.
  auto inlineObject = [](std::int32_t h, const std::vector<std::int32_t>& heights) {
    Bytes p;
    p.str("obj").guid(kG);  // the old base order
    p.str(".\\res\\map\\object\\house.fbx").i32(h);
    for (std::int32_t v : heights) p.i32(v);
    p.u8(0).u8(0).u8(1).u8(1);
    return p;
  };
  // Four heights for half size 1, at index x * 2 + z: the 7 belongs to [0][1]. The third is the
  // full number 0x10003, since the roof mark does not exist in this version.
  auto* obj = readOne<MapObject>(Catalog::SIGNATURE_BUILDING, inlineObject(1, {0, 7, 0x10003, 0}), 1);
  ASSERT_NE(obj, nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(obj->collisionMap[0][1].height, 7);
  EXPECT_EQ(obj->collisionMap[1][0].height, 0x10003);
  EXPECT_FALSE(obj->collisionMap[1][0].isRoof);
  EXPECT_FALSE(obj->isAnimated);
  EXPECT_TRUE(obj->isFoothold);

  // A map larger than 64 x 64: the middle 64 x 64 heights are kept and the flags still read.
  std::vector<std::int32_t> big(static_cast<std::size_t>(68 * 68), 1);
  // Stored (2, 2) minus 34 is offset (-32, -32), the first cell of the kept middle, so it must
  // arrive at [0][0].
  big[static_cast<std::size_t>(2 * 68 + 2)] = 8;  // offset (-32, -32)
  obj = readOne<MapObject>(Catalog::SIGNATURE_BUILDING, inlineObject(34, big), 1);
  ASSERT_NE(obj, nullptr);
  ASSERT_EQ(log.size(), 1u);
  // 68 * 68 is 4624 heights, of which 64 * 64 or 4096 are kept; 528 are dropped.
  EXPECT_NE(log[0].find(" 528 cells"), std::string::npos) << log[0];
  EXPECT_EQ(obj->collisionMap.cells().size(), 64u * 64);
  EXPECT_EQ(obj->collisionMap[0][0].height, 8);
  EXPECT_EQ(obj->maxx, 31);
  EXPECT_EQ(obj->minx, -32);
  EXPECT_TRUE(obj->isBillboard);
  EXPECT_TRUE(obj->isFoothold);

  // More heights than the data holds: stepped over.
  obj = readOne<MapObject>(Catalog::SIGNATURE_BUILDING, inlineObject(40, big), 1);
  ASSERT_NE(obj, nullptr);
  EXPECT_TRUE(obj->collisionMap.cells().empty());
}

// The data stops after the first of the four closing bytes. That byte alone already sets the
// foothold flag, and the missing animated flag keeps the value a new object has, which is true.
TEST_F(MapResources, ObjectEndingAfterTheFootholdByte) {
  Bytes p = Bytes::base(kG, "obj");
  p.str(".\\res\\map\\object\\house.fbx").i32(32).i16(1).i16(40).i16(40).i32(3).u8(1);
  auto* obj = readOne<MapObject>(Catalog::SIGNATURE_BUILDING, p);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(log, std::vector<std::string>{kEnd});
  EXPECT_TRUE(obj->isFoothold);
  EXPECT_TRUE(obj->isAnimated);
  EXPECT_EQ(obj->maxx, 8);  // bounds from the cells read

  // A new object has a full-size grid without cells, and its maxy is 1, not 0.
  MapObject fresh;
  EXPECT_EQ(fresh.heightMapHalfSize, 32);
  EXPECT_EQ(fresh.collisionMap.size(), 64u);
  EXPECT_EQ(fresh.maxy, 1);
}

// A map holds one entry per place, and an entry equal to the default is removed. Here (1, 1) is
// cleared by its second cell and (2, 2) is replaced, so one cell is left, at offset (0, 0).
TEST_F(MapResources, ObjectCollisionCellsGivenTwiceAndWritten) {
  // The later of two cells at one place counts, also when it is empty.
  auto* obj = readOne<MapObject>(Catalog::SIGNATURE_BUILDING,
                                 objectPayload(2, {{1, 1, 5}, {2, 2, 3}, {1, 1, 0}, {2, 2, 7 + 0x10000}}));
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->collisionMap[1][1], MapObject::CollisionInfo{});
  EXPECT_EQ(obj->collisionMap[2][2], (MapObject::CollisionInfo{7, true}));
  EXPECT_EQ(obj->collisionMap.cells().size(), 1u);
  EXPECT_EQ(obj->maxy, 7);
  EXPECT_EQ(obj->minx, 0);
  EXPECT_EQ(obj->maxx, 0);

  // Cells written into a new record, outside the grid ignored, an empty one erased.
  MapObject fresh;
  // The grid reports a side of 64 from the start but takes no storage until a cell is set.
  EXPECT_EQ(fresh.collisionMap.storageBytes(), 0u);
  EXPECT_TRUE(fresh.collisionMap.set(63, 0, {2, false}));
  EXPECT_TRUE(fresh.collisionMap.set(0, 63, {0, true}));  // a roof of height 0 is kept
  EXPECT_TRUE(fresh.collisionMap.set(5, 5, {9, false}));
  // Setting an empty cell erases the one there and still returns true; false is returned for
  // coordinates outside the grid.
  EXPECT_TRUE(fresh.collisionMap.set(5, 5, {}));
  EXPECT_FALSE(fresh.collisionMap.set(64, 0, {1, false}));
  EXPECT_FALSE(fresh.collisionMap.set(0, 64, {1, false}));
  EXPECT_EQ(fresh.collisionMap[63][0], (MapObject::CollisionInfo{2, false}));
  EXPECT_EQ(fresh.collisionMap[0][63], (MapObject::CollisionInfo{0, true}));
  EXPECT_EQ(fresh.collisionMap[5][5], MapObject::CollisionInfo{});
  // Reading outside the grid gives an empty cell, so a caller need not check the range first.
  EXPECT_EQ(fresh.collisionMap[64][0], MapObject::CollisionInfo{});
  EXPECT_EQ(fresh.collisionMap[0][1000], MapObject::CollisionInfo{});
  // The cells were set directly on the map, so the bounds are worked out here. The cell (63, 0) at
  // offset (31, -32) is the one that counts. maxz becomes -32, which shows that the maxima, unlike
  // the minima, do not start at the centre.
  fresh.updateMinMax();
  EXPECT_EQ(fresh.minx, 0);  // the minima start at the centre
  EXPECT_EQ(fresh.maxx, 31);
  EXPECT_EQ(fresh.minz, -32);
  EXPECT_EQ(fresh.maxz, -32);
  EXPECT_EQ(fresh.maxy, 2);
  // Written: the one cell of height above 0 (the height-0 roof is not written).
  Bytes expected = Bytes::base(fresh.guId.ToString(), "");
  expected.str(fresh.path).i32(32).i16(1).i16(63).i16(0).i32(2).u8(0).u8(1).u8(0).u8(0);
  EXPECT_EQ(payloadOf(fresh), expected.b);
  // 32 is the largest half size; resizing refuses what the reader would clip or empty.
  EXPECT_THROW(fresh.resizeCollisionMap(33), std::out_of_range);
  EXPECT_THROW(fresh.resizeCollisionMap(-1), std::out_of_range);
}

// Guards against storing full grids: 64 * 64 cells of 4 bytes would take 16384 bytes for each
// record, far more than the record itself.
TEST_F(MapResources, ObjectCollisionMemoryFollowsTheFile) {
  // Many small records with a one-cell map each: the grids hold no more than the file.
  constexpr int kRecords = 2000;
  Bytes f = Bytes::file(Bytes::container());
  for (int i = 0; i < kRecords; ++i) {
    char g[40];
    // Padding to 12 digits keeps each GUID well formed and distinct. The text is 36 characters
    // plus the terminator, which fits in 40.
    std::snprintf(g, sizeof g, "22222222-0000-0000-0000-%012d", i);
    Bytes p = Bytes::base(g, "o");
    p.str(".\\res\\map\\object\\house.fbx").i32(32).i16(1).i16(40).i16(40).i32(3).u8(0).u8(1).u8(0).u8(0);
    f.record(Catalog::SIGNATURE_BUILDING, p);
  }
  ASSERT_NE(readFile<MapObject>(f), nullptr);
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(catalog->getFullList().size(), static_cast<std::size_t>(kRecords));
  std::size_t grids = 0;
  for (const auto& item : catalog->getFullList()) {
    auto* obj = dynamic_cast<MapObject*>(item.get());
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(obj->collisionMap.size(), 64u);
    ASSERT_EQ(obj->collisionMap[40][40].height, 3);
    ASSERT_EQ(obj->maxx, 8);
    // Summed over the records, because the limit below is the size of the whole file.
    grids += obj->collisionMap.storageBytes();
  }
  EXPECT_LE(grids, f.b.size());

  // A full inline map of an old file: at most twice its 4 bytes a cell.
  auto inlineFull = [] {
    Bytes p;
    p.str("obj").guid(kG);
    p.str(".\\res\\map\\object\\house.fbx").i32(32);
    for (int i = 0; i < 64 * 64; ++i) p.i32(1 + i % 5);
    p.u8(0).u8(0).u8(1).u8(1);
    return p;
  };
  auto* obj = readOne<MapObject>(Catalog::SIGNATURE_BUILDING, inlineFull(), 1);
  ASSERT_NE(obj, nullptr);
  // The last height is number 63 * 64 + 63 = 4095, and 4095 % 5 is 0, so it is 1. The values run
  // from 1 to 5, hence the maxy of 5.
  EXPECT_EQ(obj->collisionMap[63][63].height, 1 + 4095 % 5);
  EXPECT_EQ(obj->maxy, 5);
  EXPECT_LE(obj->collisionMap.storageBytes(), 2u * 4u * 64u * 64u);
}

// The table has 1600 entries whatever count is stored. A smaller count, or data that ends early,
// leaves the rest 0; a larger one is cut; a negative one reads nothing. None of these cases is
// logged.
TEST_F(MapResources, ChipBankAttributes) {
  struct Case {
    const char* what;
    std::int32_t count;
    std::size_t present;
    std::uint8_t last;  // attributes[1599]
  } cases[] = {
      {"the whole table", 1600, 1600, 1599 % 251},
      {"a short table", 3, 3, 0},
      {"more than the table holds", 2000, 2000, 1599 % 251},
      {"a count beyond the data", 0x7FFFFFFF, 10, 0},
      {"a negative count", -8, 0, 0},
  };
  for (const auto& c : cases) {
    Bytes p = Bytes::base(kG, "bank");
    p.str(".\\res\\map\\bank\\old.png").i32(c.count);
    // The pattern repeats after 251 and not 256, so an offset that is wrong by 256 changes the
    // values. The last entry of a full table is 1599 % 251 = 93.
    for (std::size_t i = 0; i < c.present; ++i) p.u8(static_cast<std::uint8_t>(i % 251));
    auto* bank = readOne<MapChipOld>(Catalog::SIGNATURE_MAPCHIP_OLD, p);
    ASSERT_NE(bank, nullptr) << c.what;
    EXPECT_TRUE(log.empty()) << c.what;
    EXPECT_EQ(bank->attributes[2], c.present > 2 ? 2 : 0) << c.what;
    EXPECT_EQ(bank->attributes[1599], c.last) << c.what;
    std::vector<std::uint8_t> written = payloadOf(*bank);
    ASSERT_GE(written.size(), 1604u);
    // The payload ends with a 4-byte count and the 1600 entries, so the count starts 1604 bytes
    // from the end. 1600 is 0x0640, stored low byte first as 0x40, 0x06.
    EXPECT_EQ(written[written.size() - 1604], 0x40) << c.what;  // count 1600
    EXPECT_EQ(written[written.size() - 1603], 0x06) << c.what;
  }
  MapChipOld fresh;
  EXPECT_TRUE(fresh.getChipPathList().empty());
  EXPECT_TRUE(fresh.getStairPathList().empty());
}

// The bank lists a chip only when the file is a png with a number before the first underscore and
// a name after it. Three of the eight pass; 07_.png has no name and 5_rock no extension. The
// extension matches in either case, so PNG is accepted, but the tag SQ is not taken for sq.
TEST(LegacyChipNames, ListingRule) {
  std::vector<std::string> files = {"03_water_lq_wv_uw.png", "12_grass_SQ.PNG", "notes.txt",
                                    "x_grass.png",           "_lead.png",       "07_.png",
                                    "09_fence_sq.png",       "5_rock"};
  auto chips = MapChipOld::chipsFromListing(".\\res\\bank\\artifact", files, 100,
                                            Rom::ChipItemInfoOld::ChipTypeOld::ARTIFACT);
  ASSERT_EQ(chips.size(), 3u);
  EXPECT_EQ(chips[0].name, "water");
  // The third argument is added to the file's number: 100 + 3.
  EXPECT_EQ(chips[0].index, 103);
  EXPECT_EQ(chips[0].path, ".\\res\\bank\\artifact\\03_water_lq_wv_uw.png");
  EXPECT_FALSE(chips[0].walkable);
  EXPECT_TRUE(chips[0].liquid && chips[0].wave);
  EXPECT_EQ(chips[1].name, "grass");
  EXPECT_FALSE(chips[1].squareShape);  // tags are matched as written
  EXPECT_EQ(chips[2].index, 109);
  EXPECT_TRUE(chips[2].squareShape && chips[2].walkable);
  EXPECT_EQ(chips[2].type, Rom::ChipItemInfoOld::ChipTypeOld::ARTIFACT);

  // Stairs have no such base, so the index is the file's number. A file without the st tag is
  // listed too, with its stair flag off.
  auto stairs = MapChipOld::stairsFromListing(".\\res\\bank\\stair", {"01_up_st.png", "02_flat.png"});
  ASSERT_EQ(stairs.size(), 2u);
  EXPECT_TRUE(stairs[0].stair);
  EXPECT_FALSE(stairs[1].stair);
  EXPECT_EQ(stairs[1].index, 2);
}

}  // namespace

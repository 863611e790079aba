// Editing the live map of the demo village: terrain changes and the clusters they rebuild,
// the selection mask and its colour record, events, stairs, batched rebuilds, the scene-name
// rules and the sea chip search.
#include <gtest/gtest.h>

#include <regex>
#include <utility>
#include <vector>

#include "binding/draw_info.h"
#include "data/event.h"
#include "data/map_chip.h"
#include "data/map_object.h"
#include "map/map_object_instance.h"
#include "map/water_mesh.h"
#include "host/texture.h"
#include "village_fixture.h"

namespace {

using Orvel::Engine::MapData;
using Cells = std::vector<std::pair<int, int>>;

class VillageEditTest : public testing_support::VillageTest {
 protected:
  // Forgets which clusters were built, so that rebuilds() lists the next ones in order.
  static void forgetBuilds() {
    Map::cachesLog.clear();
    Map::caches.clear();
  }
  // The clusters built since forgetBuilds, in order (a cluster built twice at its last place).
  static Cells rebuilds() {
    Cells out;
    for (const auto& c : Map::cachesLog) out.emplace_back(c.x, c.y);
    return out;
  }
  host::Rgba8 maskPixel(int x, int z) const { return live->masktexture->mObj->pixel(x, z); }
  void pokeMask(int x, int z, uint32_t word) {
    const uint32_t w[1] = {word};
    live->masktexture->storeSubPixel2D(x, z, 1, 1, std::span<const uint32_t>(w), VantorGfx::TEXTUREFFORMAT::kRGBA, 0, 0,
                                       1);
  }
  // An event record whose first page limits its movement (left, right, up, down).
  Orvel::Common::Rom::Event& addEventRecord(int left, int right, int up, int down) {
    auto ev = std::make_unique<Orvel::Common::Rom::Event>();
    Orvel::Common::Rom::Event::Sheet sheet;
    sheet.movingLimitLeft = left;
    sheet.movingLimitRight = right;
    sheet.movingLimitUp = up;
    sheet.movingLimitDown = down;
    ev->sheetList.push_back(sheet);
    return *dynamic_cast<Orvel::Common::Rom::Event*>(catalog.addItem(std::move(ev), Catalog::OVERWRITE_RULES::NEVER));
  }
  static constexpr uint32_t kRed = 0xFF0000FFu;  // R << 24 | G << 16 | B << 8 | A
  static constexpr host::Rgba8 kRedPixel{255, 0, 0, 255};
  static constexpr host::Rgba8 kClearPixel{};  // COLOR_CLEAR has no alpha in this word order
};

TEST_F(VillageEditTest, SizeIsTheRecordsWidthAndDepth) {
  const VantorMath::Vector2 size = live->getSize();
  EXPECT_EQ(size.x, 64);
  EXPECT_EQ(size.y, 48);
}

TEST_F(VillageEditTest, TerrainOutsideTheHeightsOrUnchangedRebuildsNothing) {
  // (2, 2) is grass (key 1) at height 2.
  ASSERT_EQ(village->getTerrainHeight(2, 2), 2);
  const int key = village->getTerrainAttrib(2, 2);
  struct Case {
    const char* name;
    int height, key;
  } cases[] = {{"height 0", 0, key + 1}, {"height 21", 21, key + 1}, {"its own height and key", 2, key}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forgetBuilds();
    live->setTerrain(2, 2, c.height, c.key);
    EXPECT_EQ(village->getTerrainHeight(2, 2), 2);
    EXPECT_EQ(village->getTerrainAttrib(2, 2), key);
    EXPECT_TRUE(rebuilds().empty());
  }
  // Heights 1 and 20 are taken.
  live->setTerrainHeight(2, 2, 20);
  EXPECT_EQ(village->getTerrainHeight(2, 2), 20);
  EXPECT_EQ(live->getCollisionHeight(2, 2), 20);
  live->setTerrainHeight(2, 2, 1);
  EXPECT_EQ(live->getTerrainHeight(2, 2), 1);
}

// The village has 4 x 3 clusters; its outside is a map chip, so nothing wraps.
TEST_F(VillageEditTest, AnEdgeCellRebuildsItsClusterThenTheNeighboursBesideIt) {
  struct Case {
    const char* name;
    int x, z;
    Cells order;
  } cases[] = {
      {"local (0, 0): left, far, far-left", 16, 16, {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
      {"local (15, 15): right, near, near-right", 31, 31, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
      {"local (0, 15): left, near, near-left", 16, 31, {{1, 1}, {0, 1}, {1, 2}, {0, 2}}},
      {"local (15, 0): right, far, far-right", 47, 16, {{2, 1}, {3, 1}, {2, 0}, {3, 0}}},
      {"an inner cell: its own cluster", 20, 20, {{1, 1}}},
      {"the map's corner: no neighbour exists", 0, 0, {{0, 0}}},
      {"the right edge of the map", 63, 20, {{3, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forgetBuilds();
    live->setTerrainHeight(c.x, c.z, live->getTerrainHeight(c.x, c.z) == 9 ? 8 : 9);
    EXPECT_EQ(rebuilds(), c.order);
  }
}

TEST_F(VillageEditTest, KeyChangesKeepTheHeightAndRefreshTheQueryMaps) {
  // The sea (key 8, liquid) is not walkable; grass is.
  ASSERT_TRUE(live->isWalkable(2, 2));
  const int sea = village->getTerrainAttrib(10, 45);
  live->setTerrainAttr(2, 2, sea);
  EXPECT_EQ(village->getTerrainAttrib(2, 2), sea);
  EXPECT_EQ(village->getTerrainHeight(2, 2), 2);
  EXPECT_FALSE(live->isWalkable(2, 2));
}

TEST_F(VillageEditTest, SelectionSkipsItsOwnColourAndRepaintsAfterADeselect) {
  live->setTerrainSelectionColor(2, 3, 4, 2, kRed);
  EXPECT_EQ(live->getTerrainSelectionColor(2, 3), kRed);
  EXPECT_EQ(live->getTerrainSelectionColor(5, 4), kRed);
  EXPECT_EQ(live->getTerrainSelectionColor(6, 4), MapData::COLOR_CLEAR);
  EXPECT_EQ(maskPixel(5, 4), kRedPixel);
  // The same colour at both corners: the texture is not written (the poked pixel stays).
  pokeMask(3, 3, 0x00FF00FFu);
  live->setTerrainSelectionColor(2, 3, 4, 2, kRed);
  EXPECT_EQ(maskPixel(3, 3), (host::Rgba8{0, 255, 0, 255}));
  live->deselectTerrain(2, 3, 4, 2);
  EXPECT_EQ(maskPixel(3, 3), kClearPixel);
  EXPECT_EQ(live->getTerrainSelectionColor(5, 4), MapData::COLOR_CLEAR);
  live->setTerrainSelectionColor(2, 3, 4, 2, kRed);
  EXPECT_EQ(maskPixel(3, 3), kRedPixel);
  // Nothing for a negative corner or an empty size.
  live->setTerrainSelectionColor(-1, 0, 2, 2, kRed);
  live->setTerrainSelectionColor(0, 0, 0, 2, kRed);
  EXPECT_EQ(live->getTerrainSelectionColor(0, 0), MapData::COLOR_CLEAR);
  // Clearing everything returns every cell and pixel.
  live->clearTerrainSelection();
  EXPECT_EQ(live->getTerrainSelectionColor(2, 3), MapData::COLOR_CLEAR);
  EXPECT_EQ(maskPixel(2, 3), kClearPixel);
}

TEST_F(VillageEditTest, SelectionsPastTheRecordOrTheMaskAreClipped) {
  // The record ends at 256 cells, the mask at 512 pixels.
  live->setTerrainSelectionColor(250, 250, 20, 20, kRed);
  EXPECT_EQ(live->getTerrainSelectionColor(255, 255), kRed);
  EXPECT_EQ(live->getTerrainSelectionColor(256, 255), 0u);
  EXPECT_EQ(maskPixel(269, 269), kRedPixel);
  EXPECT_EQ(maskPixel(270, 269), kClearPixel);
  live->setTerrainSelectionColor(500, 505, 30, 30, kRed);
  EXPECT_EQ(maskPixel(511, 511), kRedPixel);
  EXPECT_EQ(maskPixel(499, 505), kClearPixel);
  live->deselectTerrain(500, 505, 30, 30);
  EXPECT_EQ(maskPixel(511, 511), kClearPixel);
  // A whole-map colour covers exactly the village.
  live->clearTerrainSelectionColor(kRed);
  EXPECT_EQ(live->getTerrainSelectionColor(63, 47), kRed);
  EXPECT_EQ(live->getTerrainSelectionColor(64, 47), MapData::COLOR_CLEAR);
}

TEST_F(VillageEditTest, EventRangesFollowTheFirstPagesLimits) {
  auto& limited = addEventRecord(1, 2, 1, 3);
  Map::EventRef ref;
  ref.guId = limited.guId;
  ref.x = 10;
  ref.y = 10;
  live->setEventRangeColor(ref, MapData::COLOR_EVENT_RANGE);
  // Cells 9 .. 12 across and 9 .. 13 down.
  EXPECT_EQ(live->getTerrainSelectionColor(9, 9), MapData::COLOR_EVENT_RANGE);
  EXPECT_EQ(live->getTerrainSelectionColor(12, 13), MapData::COLOR_EVENT_RANGE);
  EXPECT_EQ(live->getTerrainSelectionColor(8, 10), MapData::COLOR_CLEAR);
  EXPECT_EQ(live->getTerrainSelectionColor(13, 10), MapData::COLOR_CLEAR);
  EXPECT_EQ(live->getTerrainSelectionColor(10, 14), MapData::COLOR_CLEAR);
  // A selection does not paint over a range whose corners are both the range colour.
  live->setTerrainSelectionColor(9, 9, 4, 5, kRed);
  EXPECT_EQ(live->getTerrainSelectionColor(10, 10), MapData::COLOR_EVENT_RANGE);
  // A range near the corner stops at cell 0.
  ref.x = 0;
  ref.y = 0;
  live->setEventRangeColor(ref, kRed);
  EXPECT_EQ(live->getTerrainSelectionColor(0, 0), kRed);
  EXPECT_EQ(live->getTerrainSelectionColor(2, 3), kRed);
  // No range: every limit at 255, limits off, or a GUID that names no event.
  live->clearTerrainSelection();
  auto& all = addEventRecord(255, 255, 255, 255);
  auto& off = addEventRecord(-1, 2, 2, 2);
  for (const auto& guid : {all.guId, off.guId, village->guId}) {
    ref.guId = guid;
    ref.x = 30;
    ref.y = 30;
    live->setEventRangeColor(ref, MapData::COLOR_EVENT_RANGE);
    EXPECT_EQ(live->getTerrainSelectionColor(30, 30), MapData::COLOR_CLEAR);
  }
  // The list form paints each event of the list in the range colour.
  std::vector<std::unique_ptr<Map::EventRef>> events;
  events.push_back(std::make_unique<Map::EventRef>(ref));
  events.back()->guId = limited.guId;
  live->setEventRangeColor(events);
  EXPECT_EQ(live->getTerrainSelectionColor(32, 33), MapData::COLOR_EVENT_RANGE);
}

TEST_F(VillageEditTest, DrawAreaGrowsAroundRepeatingAndChipSurroundedMaps) {
  auto area = [&](const char* name) {
    auto d = show(*catalog.getItemFromName<Map>(name));
    const VantorMath::Rectangle r = d->GetDrawArea();
    return std::vector<float>{r.x, r.y, r.width, r.height};
  };
  // Village: 64 x 48 in 4 x 3 clusters, a chip outside. Fields: 40 x 40 in 3 x 3, repeating.
  // Cave: 24 x 24 in 2 x 2, nothing outside.
  EXPECT_EQ(area("Village"), (std::vector<float>{-16, -16, 80, 64}));
  EXPECT_EQ(area("Fields"), (std::vector<float>{-40, -40, 88, 88}));
  EXPECT_EQ(area("Cave"), (std::vector<float>{0, 0, 32, 32}));
}

TEST_F(VillageEditTest, AnEventCellTakesOneEvent) {
  const size_t before = village->getEvents().size();
  Map::EventRef* ev = live->addEvent(5, 5);
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ(ev->x, 5);
  EXPECT_EQ(ev->y, 5);
  EXPECT_TRUE(ev->guId.isEmpty());
  EXPECT_EQ(live->addEvent(5, 5), nullptr);
  EXPECT_EQ(village->getEvents().size(), before + 1);
  live->removeEvent(ev);
  EXPECT_EQ(village->getEvents().size(), before);
}

TEST_F(VillageEditTest, AStairRebuildsItsClusterAndTheOnesBesideIt) {
  // (16, 16) is plain grass at local (0, 0) of cluster (1, 1).
  forgetBuilds();
  Map::StairRef* sr = live->addStair(16, 16, 0);
  ASSERT_NE(sr, nullptr);
  EXPECT_EQ(sr->x, 16);
  EXPECT_EQ(sr->y, 16);
  EXPECT_EQ(sr->gfxId, 0);
  EXPECT_EQ(rebuilds(), (Cells{{1, 1}, {0, 0}, {1, 0}, {0, 1}}));
  EXPECT_EQ(live->addStair(16, 16, 1), nullptr);  // the cell has one
  EXPECT_EQ(live->addStair(70, 5, 0), nullptr);   // no cluster holds the cell
  const size_t count = village->stairs.size();
  forgetBuilds();
  live->removeStair(sr);
  EXPECT_EQ(village->stairs.size(), count - 1);
  EXPECT_TRUE(rebuilds().empty());
}

TEST_F(VillageEditTest, BatchedEditsEndAsAFreshBuildOfTheEditedRecord) {
  live->updateGeomEnable(false);
  forgetBuilds();
  live->setTerrainHeight(16, 16, 7);
  live->setTerrainHeight(47, 31, 5);
  live->setTerrainAttr(3, 3, village->getTerrainAttrib(10, 45));
  live->setTerrain(60, 40, 4, village->getTerrainAttrib(30, 24));
  auto stair = std::make_unique<Map::StairRef>();
  stair->x = 33;
  stair->y = 40;
  live->addStair(std::move(stair));
  EXPECT_TRUE(rebuilds().empty());  // nothing rebuilt while disabled
  live->updateGeomEnable(true);
  auto fresh = show(*village);
  for (int iz = 0; iz < live->clusterRows(); ++iz)
    for (int ix = 0; ix < live->clusterColumns(); ++ix) {
      SCOPED_TRACE(std::to_string(ix) + ", " + std::to_string(iz));
      const auto& a = live->getCluster(ix, iz)->vertices();
      const auto& b = fresh->getCluster(ix, iz)->vertices();
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pos.x, b[i].pos.x);
        EXPECT_EQ(a[i].pos.y, b[i].pos.y);
        EXPECT_EQ(a[i].pos.z, b[i].pos.z);
        EXPECT_EQ(a[i].tc.x, b[i].tc.x);
        EXPECT_EQ(a[i].tc.y, b[i].tc.y);
        EXPECT_EQ(a[i].color.r, b[i].color.r);
      }
    }
  EXPECT_EQ(live->collisionHeight.cells(), fresh->collisionHeight.cells());
  EXPECT_EQ(live->walkableMap.cells(), fresh->walkableMap.cells());
  EXPECT_EQ(live->getCollisionHeight(16, 16), 7);
}

TEST_F(VillageEditTest, UndoRebuildsTheClustersUnderTheRectangle) {
  forgetBuilds();
  live->updateUndoGeometry(10, 10, 10, 2);  // columns 0 to 1, row 0
  EXPECT_EQ(rebuilds(), (Cells{{0, 0}, {1, 0}}));
  forgetBuilds();
  live->updateUndoGeometry(40, 30, 100, 100);  // up to the last column and row
  EXPECT_EQ(rebuilds(), (Cells{{2, 1}, {3, 1}, {2, 2}, {3, 2}}));
}

TEST_F(VillageEditTest, TheSeaChipMustBeASystemResource) {
  // The village's sea is a chip of the game, not of the system resources.
  auto* sea = catalog.getItemFromGuid<Orvel::Common::Rom::MapChip>(village->bgChip);
  ASSERT_NE(sea, nullptr);
  EXPECT_TRUE(live->getSeaGuid().isEmpty());
  sea->name = "Deep Sea";
  sea->source = Orvel::Common::ResourceSource::RES_SYSTEM;
  EXPECT_EQ(live->getSeaGuid(), sea->guId);
  sea->name = "deep sea";  // the name test is case-sensitive
  EXPECT_TRUE(live->getSeaGuid().isEmpty());
}

TEST_F(VillageEditTest, ObjectsAreAddedOnceAPlaceAndRemovedWithTheirInstance) {
  const auto* house = catalog.getItemFromName<Orvel::Common::Rom::MapObject>("House");
  ASSERT_NE(house, nullptr);
  const size_t placed = village->mapobjects.size();
  const size_t instances = live->mapobjects.size();
  // (26, 40) is open sand; the house's collision raises the cell.
  const float before = live->getCollisionHeight(26, 40);
  auto ref = live->addMapObject(26, 40, house->guId);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->x, 26);
  EXPECT_EQ(ref->y, 40);
  EXPECT_EQ(ref->r, 0);
  EXPECT_EQ(village->mapobjects.size(), placed + 1);
  ASSERT_EQ(live->mapobjects.size(), instances + 1);
  EXPECT_GT(live->getCollisionHeight(26, 40), before);
  MapObjectInstance* inst = live->getMapObjectInstance(ref.get());
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->mo, house);
  EXPECT_EQ(live->getMapObjectInstance(static_cast<int>(instances)), inst);
  // The same object on the same cell unturned: refused, nothing added.
  EXPECT_EQ(live->addMapObject(26, 40, house->guId), nullptr);
  EXPECT_EQ(village->mapobjects.size(), placed + 1);
  EXPECT_EQ(live->getMapObjectInstance(-1), nullptr);
  EXPECT_EQ(live->getMapObjectInstance(static_cast<int>(live->mapobjects.size())), nullptr);
  live->removeMapObject(ref.get());
  EXPECT_EQ(village->mapobjects.size(), placed);
  EXPECT_EQ(live->mapobjects.size(), instances);
  EXPECT_EQ(live->getMapObjectInstance(ref.get()), nullptr);
  EXPECT_EQ(live->getCollisionHeight(26, 40), before);
}

TEST_F(VillageEditTest, GeometryBeforeTheGridIsFilledOnlyRenewsTheSeaTile) {
  // The first cluster of the grid not made yet, as during a load's set-up.
  (*live->mClusters)[0].reset();
  forgetBuilds();
  live->updateGeom();
  EXPECT_TRUE(rebuilds().empty());
  // The player builds its maps: the old tile is reset and a new one built.
  ASSERT_NE(live->waterMesh, nullptr);
  EXPECT_NE(live->waterMesh->vb, nullptr);
  // With the grid filled every cluster is rebuilt, rows outer.
  auto again = show(*village);
  forgetBuilds();
  again->updateGeom();
  EXPECT_EQ(rebuilds(),
            (Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}));
}

TEST_F(VillageEditTest, OnThePrebuiltRouteTheSeaTileIsOnlyReset) {
  Orvel::Common::Rom::GameSettings::IsDivideMapScene = true;
  ASSERT_NE(live->waterMesh, nullptr);
  ASSERT_NE(live->waterMesh->vb, nullptr);
  live->updateGeom();
  // The same tile, reset: its sea quads are gone.
  ASSERT_NE(live->waterMesh, nullptr);
  EXPECT_EQ(live->waterMesh->vb, nullptr);
}

TEST(MapDataNames, SceneNamesRefuseReservedWordsAndEveryDotSpaceOrBar) {
  EXPECT_EQ(std::string(MapData::INVALID_NAME_REGEX).size(), 83u);
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"Village", true}, {"Map01", true},    {"CONSOLE", true},
      {"COM", true},     {"CON", false},     {"con", false},
      {"Con", false},    {"CON.txt", false}, {"aux.dat", false},
      {"COM1", false},   {"lpt9", false},    {"CLOCK$", false},
      {"a.b", false},    {"my map", false},  {"a|b", false},
      {"a\tb", false},   {"a\nb", false},    {std::string("a\0b", 3), false},
      {"a<b", false},    {"a:b", false},     {"a\"b", false},
      {"a/b", false},    {"a\\b", false},    {"a?b", false},
      {"a*b", false},    {"\x1f", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MapData::isValidName(c.name), c.valid) << '"' << c.name << '"';
}

TEST(MapDataNames, SceneFileNameIsTheSceneNameOrTheGuid) {
  Orvel::Common::Rom::Map m;
  m.mapSceneName = "Harbour";
  EXPECT_EQ(MapData::convertValidName(m), "Harbour.scene");
  m.mapSceneName.clear();
  EXPECT_EQ(MapData::convertValidName(m), m.guId.ToString() + ".scene");
  EXPECT_TRUE(std::regex_match(MapData::convertValidName(m),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.scene")));
}

TEST(MapDataImages, CopyImageStaysInsideBothArrays) {
  std::vector<uint32_t> src(512 * 4), tgt(512 * 4, 0);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint32_t>(i);
  // A 2 x 2 block from (1, 1) to (3, 0), rows 512 apart.
  MapData::copyImage(tgt, 3, 0, src, 1, 1, 2, 2, 512);
  EXPECT_EQ(tgt[3], 513u);
  EXPECT_EQ(tgt[4], 514u);
  EXPECT_EQ(tgt[512 + 3], 1025u);
  EXPECT_EQ(tgt[512 + 4], 1026u);
  EXPECT_EQ(tgt[2], 0u);
  // Rows past the end of either array, or before its start, are skipped.
  MapData::copyImage(tgt, 0, 3, src, 0, 0, 4, 4, 512);
  EXPECT_EQ(tgt[3 * 512 + 1], 1u);
  MapData::copyImage(tgt, 0, 0, src, 0, 3, 2, 3, 512);
  EXPECT_EQ(tgt[0], 3u * 512);
  MapData::copyImage(tgt, -1, 0, src, 0, 0, 1, 1, 512);
  std::vector<uint32_t> tiny(3, 7);
  MapData::copyImage(tiny, 0, 0, src, 0, 0, 5, 1, 512);
  EXPECT_EQ(tiny, (std::vector<uint32_t>{0, 1, 2}));
}

}  // namespace

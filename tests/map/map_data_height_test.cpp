// The live map's query grids, turned collision maps, per-cell object lists and cell queries.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "map/map_object_instance.h"
#include "map_test_fixture.h"

namespace {

using Orvel::Engine::MapData;
using Orvel::Engine::MapObjectLIst;

// The tests follow one order: edit the map record through the fixture's helpers, show() it, then
// call updateMapHeightAndWalkableState to fill the grids, and only then query. A change to the
// record after that call needs another call before the grid answers can follow it. Cells whose
// height is not set have terrain height 1, the base of most sums expected below.
class HeightMapTest : public testing_support::MapTest {
 protected:
  // The per-cell object lists are looked up by this one packed value, so tests must build it with
  // the same function as the lists do.
  static int key(int x, int z) { return MapObjectLIst::MapObjectsSamePositionXZ::GetPositionHash(x, z); }
};

TEST_F(HeightMapTest, WalkingHeightOnStairCells) {
  struct Case {
    int stat;
    float x, z, expected;  // point in cell (5, 5), collision height 1
  } cases[] = {
      {0, 5.5f, 5.5f, 1.6f},    {0, 5.5f, 5.0f, 1.1f},    {0, 5.5f, 5.75f, 1.85f},   {1, 5.5f, 5.25f, 1.85f},
      {1, 5.5f, 5.0f, 2.1f},    {2, 5.25f, 5.5f, 1.35f},  {2, 5.0f, 5.5f, 1.1f},     {3, 5.25f, 5.5f, 1.85f},
      {5, 5.75f, 5.2f, 1.35f},  {5, 5.25f, 5.75f, 1.35f}, {5, 5.25f, 5.25f, 1.6f},   {6, 5.75f, 5.75f, 1.35f},
      {7, 5.25f, 5.2f, 1.3f},   {8, 5.75f, 5.2f, 1.85f},  {8, 5.25f, 5.75f, 1.85f},  {8, 5.25f, 5.25f, 1.6f},
      {9, 5.25f, 5.75f, 1.85f}, {9, 5.75f, 5.25f, 1.85f}, {10, 5.25f, 5.25f, 1.85f}, {11, 5.75f, 5.75f, 1.85f},
      {11, 5.75f, 5.25f, 1.6f}, {-1, 5.5f, 5.0f, 1.0f},   {-100, 5.5f, 5.0f, 1.0f},
  };
  for (const auto& c : cases) {
    Map& m = addMap(16, 16);
    putStair(m, 5, 5, c.stat);
    auto& d = show(m);
    d.updateMapHeightAndWalkableState(true);
    EXPECT_NEAR(d.getAdjustedHeight(c.x, c.z), c.expected, 1e-5f) << c.stat << " at " << c.x << ", " << c.z;
    // Every listed stair passes through collision height + 0.6 at the centre of its cell, whatever
    // its shape. A negative stat adds nothing, not even the 0.1 at the foot of a slope, so those
    // rows expect exactly 1.0.
    if (c.stat >= 0) {
      EXPECT_NEAR(d.getAdjustedHeight(5.5f, 5.5f), 1.6f, 1e-6f) << c.stat;
    }
  }
}

TEST_F(HeightMapTest, RidgeFlatInItsHighQuarterAndFallingAway) {
  Map& m = addMap(16, 16);
  m.setTerrainHeight(5, 5, 3);
  putStair(m, 5, 5, 4);  // RIDGE_POSZ_POSX
  auto& d = show(m);
  d.updateMapHeightAndWalkableState(true);
  // Terrain 3 plus the 0.6 of a stair's centre. In the checks below x' and z' are offsets from the
  // cell's centre: x 5.25 gives x' = -0.25, and z 5.125 gives z' = -0.375.
  const float f = 3.6f;
  EXPECT_NEAR(d.getAdjustedHeight(5.75f, 5.75f), f, 1e-5f);         // x' >= 0, z' >= 0
  EXPECT_NEAR(d.getAdjustedHeight(5.5f, 5.5f), f, 1e-5f);           // the centre itself
  EXPECT_NEAR(d.getAdjustedHeight(5.25f, 5.9f), f - 0.25f, 1e-5f);  // x' < 0 whatever z'
  EXPECT_NEAR(d.getAdjustedHeight(5.25f, 5.1f), f - 0.25f, 1e-5f);
  EXPECT_NEAR(d.getAdjustedHeight(5.75f, 5.125f), f - 0.375f, 1e-5f);  // x' >= 0, z' < 0
}

TEST_F(HeightMapTest, RepeatingMapWrapsEveryQueryButWalkable) {
  Map& m = addMap(20, 10, Map::OutsideType::REPEAT);
  m.setTerrainHeight(19, 0, 4);
  putStair(m, 0, 3, 2);  // POS_X on (0, 3)
  auto& d = show(m);
  d.updateMapHeightAndWalkableState(true);
  // Column -1 wraps to 19, the only cell raised to 4, so a query that failed to wrap or wrapped to
  // the wrong cell would not answer 4. The pair (39, -10) reaches it too: 39 - 20 = 19 and -10 +
  // 10 = 0.
  EXPECT_EQ(d.getTerrainHeight(-1, 0), 4);
  EXPECT_EQ(d.getTerrainHeight(19, 0), 4);
  EXPECT_EQ(d.getCollisionHeight(-1, 10), 4);
  EXPECT_EQ(d.getFurnitureHeight(39, -10, -1), 4);
  EXPECT_TRUE(d.isWalkable(19, 0));
  // Walkability is the exception: (-1, 0) would wrap to the walkable (19, 0), yet it is refused
  // like any cell outside the record.
  EXPECT_FALSE(d.isWalkable(-1, 0));
  EXPECT_FALSE(d.isWalkable(20, 0));
  EXPECT_NEAR(d.getAdjustedHeight(20.5f, 3.5f), 1.6f, 1e-5f);
  EXPECT_NEAR(d.getAdjustedHeight(0.5f, 3.5f), 1.6f, 1e-5f);
  EXPECT_NEAR(d.getAdjustedHeight(20.75f, 3.5f), 1.85f, 1e-5f);
  EXPECT_NEAR(d.getAdjustedHeight(-19.25f, 13.5f), 1.85f, 1e-5f);
  EXPECT_EQ(d.getCharacterHeight(-1, 0), 4);
  // The position is wrapped before it is divided into clusters of 16 cells: -1 becomes 19, in
  // column 1, and 36 becomes 16, also in column 1.
  EXPECT_EQ(d.getClusterByPosition(-1, 0), d.getCluster(1, 0));
  EXPECT_EQ(d.getClusterByPosition(36, -1), d.getCluster(1, 0));
  // A point a few sizes away wraps as the stepping loops wrap it; far away by remainder.
  float ax = 0, az = 0;
  // -45.25 + 3 * 20 = 14.75 and 31.5 - 3 * 10 = 1.5.
  EXPECT_TRUE(d.getAdjustedPosition(-45.25f, 31.5f, ax, az));
  EXPECT_EQ(ax, 14.75f);
  EXPECT_EQ(az, 1.5f);
  EXPECT_TRUE(d.getAdjustedPosition(1000.5f, -1000.5f, ax, az));
  EXPECT_EQ(ax, 0.5f);
  EXPECT_EQ(az, 9.5f);
}

TEST_F(HeightMapTest, OutsideValuesOfANonRepeatingMap) {
  Map& m = addMap(16, 16);
  auto& d = show(m);
  d.updateMapHeightAndWalkableState(true);
  // One cell just past each of the four sides.
  for (auto [x, z] : {std::pair{-1, 0}, {16, 3}, {2, -1}, {0, 16}}) {
    EXPECT_EQ(d.getTerrainHeight(x, z), 0);
    EXPECT_EQ(d.getCollisionHeight(x, z), 0);
    // Furniture height answers 1 outside the map, while terrain and collision height answer 0.
    EXPECT_EQ(d.getFurnitureHeight(x, z, -1), 1);
    EXPECT_FALSE(d.getCellIsRoof(x, z));
    EXPECT_FALSE(d.isWalkable(x, z));
    EXPECT_EQ(d.getAdjustedHeight(x + 0.5f, z + 0.5f), 10000);
    EXPECT_EQ(d.getCharacterHeight(x, z), 0);
    EXPECT_EQ(d.getClusterByPosition(x, z), nullptr);
  }
  float ax = 0, az = 0;
  // On a false return the outputs are still written, with the point unchanged.
  EXPECT_FALSE(d.getAdjustedPosition(-3.5f, 40, ax, az));
  EXPECT_EQ(ax, -3.5f);
  EXPECT_EQ(az, 40);
  EXPECT_EQ(d.getTerrainHeight(15, 15), 1);
  EXPECT_TRUE(d.isWalkable(15, 15));
}

TEST_F(HeightMapTest, NotANumberInfinityAndFarPointsAnswerAtOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  Map& m = addMap(16, 16, Map::OutsideType::REPEAT);
  m.setTerrainHeight(0, 0, 7);
  auto& d = show(m);
  d.updateMapHeightAndWalkableState(true);
  float ax = 0, az = 0;
  // The map repeats, so a finite point would be wrapped and accepted. These have no place to wrap
  // to and must be refused before any stepping, which would never bring an infinity into range.
  for (auto [x, z] : {std::pair{nan, 1.0f}, {1.0f, nan}, {inf, 1.0f}, {1.0f, -inf}, {nan, inf}}) {
    EXPECT_FALSE(d.getAdjustedPosition(x, z, ax, az));
    EXPECT_EQ(d.getAdjustedHeight(x, z), 10000);
    EXPECT_EQ(d.getRoofAdjustedHeight(x, z, nan), 10000);
  }
  // 1e30 is a multiple of 16 as a float, so it wraps to 0.
  EXPECT_TRUE(d.getAdjustedPosition(1e30f, -1e30f, ax, az));
  EXPECT_EQ(ax, 0);
  EXPECT_EQ(az, 0);
  EXPECT_EQ(d.getAdjustedHeight(1e30f, 1e30f), 7);
  // Only cell (0, 0) is 7 high. INT_MAX rounds up to 2^31 as a float and wraps to 0, whereas an
  // integer remainder would give 15, a cell of height 1.
  EXPECT_EQ(d.getTerrainHeight(INT_MAX, INT_MIN), 7);  // 2^31 and -2^31 as floats
  EXPECT_EQ(d.getFurnitureHeight(INT_MAX, INT_MAX, 8), 7);
  EXPECT_EQ(d.getClusterByPosition(INT_MIN, INT_MAX), d.getCluster(0, 0));
}

TEST_F(HeightMapTest, FootholdPassOnAndOff) {
  Map& m = addMap(16, 16);
  m.setTerrainHeight(8, 8, 2);
  m.attribMap(9, 8) = 1;
  MapChip& water = addChip(48, 48);
  water.walkable = false;
  putChip(m, 1, water);
  // A foothold platform 3 high on (4..5, 4), a crate 2 high on (5, 4) and (8, 8).
  place(m, addObject(2, {{0, 0, 3}, {1, 0, 3}}, true), 4, 4);
  // The fourth value marks the cell as a roof. The crate is no foothold, so it raises collision
  // height but never the furniture height.
  auto& crate = addObject(2, {{0, 0, 2, true}});
  place(m, crate, 5, 4);
  place(m, crate, 8, 8);
  auto& d = show(m);
  EXPECT_FALSE(d.isWalkable(9, 8));  // no grids yet

  // With false the platform is left out of both grids, and the crate at (5, 4) stands on terrain:
  // 1 + 2 = 3.
  d.updateMapHeightAndWalkableState(false);
  EXPECT_EQ(d.getFurnitureHeight(4, 4, -1), 1);
  EXPECT_EQ(d.getCollisionHeight(4, 4), 1);
  EXPECT_EQ(d.getCollisionHeight(5, 4), 3);  // the crate on the terrain
  EXPECT_EQ(d.getCollisionHeight(8, 8), 4);
  EXPECT_TRUE(d.getCellIsRoof(8, 8));
  EXPECT_FALSE(d.isWalkable(9, 8));
  EXPECT_TRUE(d.isWalkable(8, 9));

  // With true, footholds go into the furniture height first and other objects stand on the result:
  // 1 + 3 = 4 for the platform, then 4 + 2 = 6 for the crate on it. Where no platform lies, as at
  // (8, 8), both passes agree.
  d.updateMapHeightAndWalkableState(true);
  EXPECT_EQ(d.getFurnitureHeight(4, 4, -1), 4);
  EXPECT_EQ(d.getFurnitureHeight(5, 4, -1), 4);
  EXPECT_EQ(d.getCollisionHeight(4, 4), 4);
  EXPECT_EQ(d.getCollisionHeight(5, 4), 6);  // the crate on the platform
  EXPECT_FALSE(d.getCellIsRoof(4, 4));
  EXPECT_TRUE(d.getCellIsRoof(5, 4));
  EXPECT_EQ(d.getFurnitureHeight(8, 8, -1), 2);
  EXPECT_EQ(d.getCollisionHeight(8, 8), 4);
}

// Objects sharing a cell do not stack: each reaches up from the ground and the highest wins. At
// (6, 6) both reach 1 + 3 = 4, not 7; at (5, 6) the second one's 1 + 4 = 5 beats the first one's
// 2.
TEST_F(HeightMapTest, LaterObjectsRaiseOnlyWhereTheyReachHigher) {
  Map& m = addMap(16, 16);
  place(m, addObject(1, {{0, 0, 3, true}, {-1, 0, 1}}), 6, 6);
  place(m, addObject(1, {{0, 0, 3}, {-1, 0, 4}}), 6, 6);
  auto& d = show(m);
  d.updateMapHeightAndWalkableState(true);
  EXPECT_EQ(d.getCollisionHeight(6, 6), 4);
  EXPECT_TRUE(d.getCellIsRoof(6, 6));  // the equal height keeps the first one's flag
  EXPECT_EQ(d.getCollisionHeight(5, 6), 5);
}

TEST_F(HeightMapTest, TurnedCollisionMapsAreCachedPerTurn) {
  // Half size 2: (dx, dz) = (1, 0) of height 7 and (-2, 0), which a half turn loses.
  auto& obj = addObject(2, {{1, 0, 7}, {-2, 0, 5}});
  Map& m = addMap(16, 16);
  auto& d = show(m);
  const auto& r0 = d.heightMapRotate(obj, 0);
  const auto& r1 = d.heightMapRotate(obj, 1);
  const auto& r2 = d.heightMapRotate(obj, 2);
  const auto& r3 = d.heightMapRotate(obj, 3);
  // Turns are reduced modulo 4, negatives included, and an equal turn must return the very same
  // cached object. The references above are also read after later turns are made, so cached maps
  // must not move.
  EXPECT_EQ(&d.heightMapRotate(obj, 5), &r1);
  EXPECT_EQ(&d.heightMapRotate(obj, -1), &r3);
  EXPECT_EQ(&d.heightMapRotate(obj, 4), &r0);
  // Indexes are offsets plus the half size: (1, 0) is stored at (3, 2) and (-2, 0) at (0, 2).
  // Offsets run from -2 to 1, so a turn that yields +2 falls off the map.
  EXPECT_EQ(r0(3, 2).height, 7);
  EXPECT_EQ(r0(0, 2).height, 5);
  EXPECT_EQ(r1(2, 1).height, 7);  // map(-dz, dx): (0, -1)
  EXPECT_EQ(r2(1, 2).height, 7);  // map(-dx, -dz): (-1, 0)
  EXPECT_EQ(r3(2, 3).height, 7);  // map(dz, -dx): (0, 1)
  auto filled = [](const MapData::HeightMapResult& r) {
    int n = 0;
    for (const auto& e : r.buffer) n += e.height > 0;
    return n;
  };
  EXPECT_EQ(filled(r1), 1);  // (-2, 0) would turn to (0, 2), past the map
  EXPECT_EQ(filled(r2), 1);
  EXPECT_EQ(filled(r3), 2);  // (-2, 0) turns to (0, -2), which stays
  EXPECT_EQ(r3(2, 0).height, 5);

  // Placed with a quarter turn, the (1, 0) cell stands at (0, -1) from the anchor.
  place(m, obj, 5, 5, 1);
  // The object was placed after show(), so the grids must be filled now. Cell (5, 4) gets 1 + 7 =
  // 8, and (6, 5), where the cell would stand unturned, keeps the terrain's 1.
  d.updateMapHeightAndWalkableState(true);
  EXPECT_EQ(d.getCollisionHeight(5, 4), 8);
  EXPECT_EQ(d.getCollisionHeight(6, 5), 1);
}

TEST_F(HeightMapTest, ObjectsListedAlongTheirTurnedAxis) {
  Map& m = addMap(16, 16);
  auto& obj = addObject(4, {{2, 0, 1}, {0, 3, 1}});
  ASSERT_EQ(obj.maxx, 2);
  place(m, obj, 10, 10, 1);
  place(m, obj, 2, 2, 7);  // no step: the anchor once
  auto missing = std::make_shared<Map::MapObjectRef>();
  missing->x = 3;
  missing->y = 3;
  m.addMapObject(missing);  // no resource: listed nowhere
  auto& d = show(m);
  d.updateMapHeightAndWalkableState(true);
  auto& lists = d.mapObjectList;
  // Three cells for the first object, its anchor plus maxx = 2 steps towards smaller z, and one
  // for the second. The collision cell at dz = 3 adds no entry, since only maxx sets the length.
  ASSERT_EQ(lists.MapObjectsSamePosition.size(), 4u);
  for (auto [x, z] : {std::pair{10, 10}, {10, 9}, {10, 8}, {2, 2}}) {
    const auto* here = lists.getMapObjects(key(x, z));
    ASSERT_NE(here, nullptr) << x << ", " << z;
    ASSERT_EQ(here->size(), 1u);
    EXPECT_EQ((*here)[0]->mo, &obj);
  }
  EXPECT_EQ(lists.getMapObjects(key(10, 7)), nullptr);
  EXPECT_EQ(lists.getMapObjects(key(3, 3)), nullptr);
  EXPECT_EQ((*lists.getMapObjects(key(10, 9)))[0]->info->x, 10);

  // Turn 0 steps to +x, 2 to -x and 3 to +z. Turns outside 0 to 3 are not reduced here, unlike in
  // heightMapRotate, and leave the key as it is.
  EXPECT_EQ(MapData::calculateMapObjectPosition(key(10, 10), 0), key(11, 10));
  EXPECT_EQ(MapData::calculateMapObjectPosition(key(10, 10), 3), key(10, 11));
  EXPECT_EQ(MapData::calculateMapObjectPosition(key(10, 10), 2), key(9, 10));
  EXPECT_EQ(MapData::calculateMapObjectPosition(key(10, 10), -1), key(10, 10));

  // A rebuild replaces the lists; in editor mode they are kept as they were.
  d.updateMapHeightAndWalkableState(true);
  EXPECT_EQ(lists.MapObjectsSamePosition.size(), 4u);
  d.isEditor = true;
  // With the record's objects gone, a rebuild would leave no lists, so the 4 that remain show that
  // editor mode skipped it.
  m.mapobjects.clear();
  d.updateMapHeightAndWalkableState(true);
  EXPECT_EQ(lists.MapObjectsSamePosition.size(), 4u);
}

TEST_F(HeightMapTest, RoofCellsTakeTheNearerOfFurnitureAndTerrain) {
  Map& m = addMap(16, 16);
  // A roof of collision height 5 on (5, 5); beside it a plain block on (6, 5).
  place(m, addObject(2, {{0, 0, 4, true}, {1, 0, 4}}), 5, 5);
  auto& d = show(m);
  d.updateMapHeightAndWalkableState(true);
  EXPECT_EQ(d.getAdjustedHeight(5.5f, 5.5f), 5);
  EXPECT_EQ(d.getFurnitureHeight(5, 5, -1), 1);
  // On the roof cell furniture and terrain are both 1, so the answer is 1 whatever height is asked
  // from, and never the roof's 5.
  EXPECT_EQ(d.getRoofAdjustedHeight(5.5f, 5.5f, 1), 1);
  EXPECT_EQ(d.getRoofAdjustedHeight(5.5f, 5.5f, 5), 1);
  EXPECT_EQ(d.getRoofAdjustedHeight(5.5f, 5.5f, 0.5f), 1);  // dy below 1, but f = t
  EXPECT_EQ(d.getRoofAdjustedHeight(6.5f, 5.5f, 5), 5);     // not a roof
  EXPECT_EQ(d.getRoofAdjustedHeight(9.5f, 9.5f, 3), 1);
  // The listed cells of an object standing on terrain 1 answer height 2 as asked.
  EXPECT_EQ(d.getFurnitureHeight(5, 5, 2), 2);
  // The object's list covers (5, 5) and (6, 5) but not (7, 5), which falls back to 1. Asking for
  // 3, which is not one above the terrain, also falls back.
  EXPECT_EQ(d.getFurnitureHeight(6, 5, 2), 2);
  EXPECT_EQ(d.getFurnitureHeight(7, 5, 2), 1);
  EXPECT_EQ(d.getFurnitureHeight(5, 5, 3), 1);
}

TEST_F(HeightMapTest, ResetForgetsTheTurnedMaps) {
  auto& obj = addObject(1, {{0, 0, 2}});
  Map& m = addMap(16, 16);
  place(m, obj, 1, 1);
  auto& d = show(m);
  d.updateMapHeightAndWalkableState(true);
  // Filling the grids made the one turned map this object needs, so the cache is not empty before
  // Reset().
  EXPECT_EQ(d.heightMapCache.size(), 1u);
  d.Reset();
  EXPECT_TRUE(d.heightMapCache.empty());
}

}  // namespace

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "map_test_fixture.h"

namespace {

using Orvel::Engine::MapClusterBuilder;
using Vertex = MapClusterBuilder::Vertex;

class StairTest : public testing_support::MapTest {
 protected:
  // A 16 x 16 map of height 1 with one stair of state stat on (x, z) at height h, drawn with
  // stair palette key 0 (a stepped chip of three frames when steps, else none: slope form).
  const std::vector<Vertex>& stairMap(int x, int z, int h, int stat, bool steps) {
    Map& m = addMap(16, 16);
    m.setTerrainHeight(x, z, h);
    if (steps) {
      MapChip& chip = addChip(48, 144, MapChip::ChipType::STAIR_OR_SLOPE);
      chip.stair = true;
      putChip(m, 0, chip);
    }
    auto ref = std::make_unique<Map::StairRef>();
    ref->x = x;
    ref->y = z;
    ref->gfxId = 0;
    ref->stat = stat;
    m.addStair(std::move(ref));
    return build(m);
  }
  static std::vector<Vertex> stairVertices(const std::vector<Vertex>& list) {
    std::vector<Vertex> out;
    for (const auto& v : list)
      if (v.tc2.x == 511.0f / 512 && v.tc2.y == 511.0f / 512) out.push_back(v);
    return out;
  }
};

TEST_F(StairTest, StraightStairPosXAtFiveSevenOnHeightTwo) {
  auto stair = stairVertices(stairMap(5, 7, 2, 2, true));
  ASSERT_EQ(stair.size(), 3u * 26);
  int tread = 0;
  for (const auto& v : stair) {
    EXPECT_FLOAT_EQ(v.color.r, 0.76f);
    EXPECT_EQ(v.color.a, 1);
    EXPECT_GE(v.pos.y, 2.0f - 1e-5f);
    EXPECT_LE(v.pos.y, 3.0f + 1e-5f);
    if (std::fabs(v.pos.y - 3) < 1e-5f) {
      ++tread;
      EXPECT_GE(v.pos.x, 5.67f - 1e-5f);
      EXPECT_LE(v.pos.x, 6.0f + 1e-5f);
      EXPECT_GE(v.pos.z, 7.0f - 1e-5f);
      EXPECT_LE(v.pos.z, 8.0f + 1e-5f);
    }
  }
  EXPECT_GT(tread, 0);
  // The first corner: the side fan's centre, template (0, 0, 0) at pixel (1, 47) of frame 2
  // (the chip's third frame lies at x = 96 of a 512 x 64 atlas).
  EXPECT_NEAR(stair[0].tc.x, 97.0f / 512, 1e-6f);
  EXPECT_NEAR(stair[0].tc.y, 1 - 47.0f / 64, 1e-6f);
  // Template (0, 0, 0) turned by pi/2 about the centre of cell (5, 7) lies at (6, 2, 7).
  EXPECT_NEAR(stair[0].pos.x, 6, 1e-5f);
  EXPECT_NEAR(stair[0].pos.z, 7, 1e-5f);
}

TEST_F(StairTest, TriangleCountsOfEveryShapeInBothForms) {
  struct Case {
    int stat;
    size_t steps, slope;
  };
  for (Case c :
       {Case{0, 26, 6}, Case{1, 26, 6}, Case{2, 26, 6}, Case{3, 26, 6}, Case{4, 34, 4}, Case{5, 34, 4}, Case{6, 34, 4},
        Case{7, 34, 4}, Case{8, 34, 8}, Case{9, 34, 8}, Case{10, 34, 8}, Case{11, 34, 8}, Case{16, 0, 0}}) {
    for (bool steps : {true, false}) {
      const auto& list = stairMap(3, 3, 1, c.stat, steps);
      EXPECT_EQ(stairVertices(list).size(), 3 * (steps ? c.steps : c.slope)) << c.stat << " " << steps;
      // A stair cell has no top face of its own: 255 others of 8 triangles, plus the walls
      // around the map's border.
      size_t tops = 0;
      for (size_t k = 0; k + 2 < list.size(); k += 3)
        if (list[k].tc2.x != 511.0f / 512 && list[k].pos.y == 1 && list[k + 1].pos.y == 1 && list[k + 2].pos.y == 1)
          ++tops;
      EXPECT_EQ(tops, 255u * 8) << c.stat;
    }
  }
}

TEST_F(StairTest, WhiteAtHeightTenAndPixelCoordinatesWithoutAChip) {
  auto stair = stairVertices(stairMap(2, 2, 10, 0, false));
  ASSERT_EQ(stair.size(), 3u * 6);
  for (const auto& v : stair) EXPECT_FLOAT_EQ(v.color.r, 1.0f);
  // No stair chip in the atlas: the slope's coordinates stay in pixels.
  EXPECT_EQ(stair[0].tc.x, 1);
  EXPECT_EQ(stair[0].tc.y, 1);
}

TEST_F(StairTest, AStairRisingTowardAHigherCellNeedsNoWall) {
  Map& m = addMap(3, 1);
  m.setTerrainHeight(0, 0, 2);
  for (int stat : {3, 2}) {
    m.stairs.clear();
    auto ref = std::make_unique<Map::StairRef>();
    ref->x = 1;
    ref->y = 0;
    ref->stat = stat;
    m.addStair(std::move(ref));
    auto& d = show(m);
    // NEG_X rises toward x - 1 (the high cell); POS_X seen from there is its low side.
    EXPECT_EQ(d.getCluster(0, 0)->isCliff(0, 0, 1, 0, 2), stat != 3) << stat;
    EXPECT_EQ(d.getStairDir(1, 0), stat);
    EXPECT_EQ(d.getStairDir(2, 0), -1);
  }
}

// getStairDirAuto on cell (5, 5) of a 16 x 16 map of height 1 (so "higher" is height 2).
TEST_F(StairTest, AutomaticStateFromTheNeighbourhood) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> higher;  // cells raised to height 2
    std::vector<std::pair<int, int>> stairs;  // cells holding a stair (state -1)
    int expected;
  } cases[] = {
      {"no higher neighbour", {}, {}, 0},
      {"one side: +x", {{6, 5}}, {}, 2},
      {"one side: -z", {{5, 4}}, {}, 1},
      {"one side wins over higher diagonals", {{5, 6}, {6, 6}, {4, 4}}, {}, 0},
      {"one diagonal (+x, +z)", {{6, 6}}, {}, 4},
      {"one diagonal (-x, -z)", {{4, 4}}, {}, 5},
      {"one diagonal (-x, +z)", {{4, 6}}, {}, 7},
      {"one diagonal (+x, -z)", {{6, 4}}, {}, 6},
      {"two diagonals: fallback", {{6, 6}, {4, 4}}, {}, 0},
      {"three sides, +x open: rises to -x", {{5, 6}, {5, 4}, {4, 5}}, {}, 3},
      {"three sides, +z open: rises to -z", {{5, 4}, {6, 5}, {4, 5}}, {}, 1},
      {"three sides, -z open: rises to +z", {{5, 6}, {6, 5}, {4, 5}}, {}, 0},
      {"three sides, -x open: rises to +x", {{5, 6}, {5, 4}, {6, 5}}, {}, 2},
      {"four sides: first higher side", {{5, 6}, {5, 4}, {6, 5}, {4, 5}}, {}, 0},
      {"two sides: first higher side", {{5, 4}, {4, 5}}, {}, 1},
      {"valley: stairs +z and +x", {{5, 4}, {4, 5}}, {{5, 6}, {6, 5}}, 9},
      {"valley: stairs +z and -x", {}, {{5, 6}, {4, 5}}, 10},
      {"valley: stairs -z and +x", {}, {{5, 4}, {6, 5}}, 11},
      {"valley: stairs -z and -x", {}, {{5, 4}, {4, 5}}, 8},
      {"opposite stairs +z and -z", {{6, 5}, {4, 5}}, {{5, 6}, {5, 4}}, 2},
      {"opposite stairs +x and -x", {{5, 4}, {4, 5}}, {{6, 5}, {4, 5}}, 1},
      {"three stairs: fallback", {}, {{5, 6}, {5, 4}, {6, 5}}, 0},
  };
  for (const auto& c : cases) {
    Map& m = addMap(16, 16);
    for (auto [x, z] : c.higher) m.setTerrainHeight(x, z, 2);
    for (auto [x, z] : c.stairs) putStair(m, x, z, -1);
    auto& d = show(m);
    EXPECT_EQ(d.getStairDirAuto(5, 5), c.expected) << c.what;
  }
}

TEST_F(StairTest, AutomaticStateAtTheMapsEdge) {
  // Cell (0, 5) at height 0 with its map neighbours at 3: only the diagonals (height 1) and
  // the cell outside (read as 1) are one level higher.
  Map& m = addMap(16, 16);
  m.setTerrainHeight(0, 5, 0);
  for (auto [x, z] : {std::pair{0, 6}, {0, 4}, {1, 5}}) m.setTerrainHeight(x, z, 3);
  EXPECT_EQ(show(m).getStairDirAuto(0, 5), 3);

  // On a repeating map the cell beyond x = 0 is x = 15.
  Map& r = addMap(16, 16, Map::OutsideType::REPEAT);
  r.setTerrainHeight(15, 5, 2);
  EXPECT_EQ(show(r).getStairDirAuto(0, 5), 3);
  Map& n = addMap(16, 16);
  n.setTerrainHeight(15, 5, 2);
  auto& d = show(n);
  EXPECT_EQ(d.getStairDirAuto(0, 5), 0);
  // Far outside, every neighbour reads 1, one above the outside's 0: four sides, the first.
  EXPECT_EQ(d.getStairDirAuto(INT_MAX, INT_MIN), 0);
}

TEST_F(StairTest, AutomaticStateLeavesFootholdsOutAndRebuildsWithThem) {
  // A foothold object lifts the +x neighbour to height 2, which the rule does not count.
  Map& m = addMap(16, 16);
  place(m, addObject(2, {{0, 0, 1}}, true), 6, 5);
  auto& d = show(m);
  EXPECT_EQ(d.getStairDirAuto(5, 5), 0);
  EXPECT_EQ(d.getFurnitureHeight(6, 5, -1), 2);  // the grids are left with the footholds
}

}  // namespace

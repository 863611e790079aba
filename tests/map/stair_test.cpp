#include <gtest/gtest.h>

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

}  // namespace

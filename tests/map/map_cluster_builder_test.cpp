#include "map/map_cluster_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

#include "map/water_mesh.h"
#include "map_test_fixture.h"

namespace {

using Orvel::Engine::MapClusterBuilder;
using Vertex = MapClusterBuilder::Vertex;
using Outside = Orvel::Common::Rom::Map::OutsideType;

class TerrainTest : public testing_support::MapTest {};

bool near(float a, float b) { return std::fabs(a - b) < 1e-5f; }

// Triangles whose centroid lies inside cell (x, z) or on its border.
std::vector<const Vertex*> trianglesOfCell(const std::vector<Vertex>& list, int x, int z) {
  std::vector<const Vertex*> out;
  for (size_t k = 0; k + 2 < list.size(); k += 3) {
    float cx = (list[k].pos.x + list[k + 1].pos.x + list[k + 2].pos.x) / 3;
    float cz = (list[k].pos.z + list[k + 1].pos.z + list[k + 2].pos.z) / 3;
    if (cx >= x && cx <= x + 1 && cz >= z && cz <= z + 1) out.push_back(&list[k]);
  }
  return out;
}

bool hasPosition(const std::vector<Vertex>& list, float x, float y, float z) {
  for (const auto& v : list)
    if (near(v.pos.x, x) && near(v.pos.y, y) && near(v.pos.z, z)) return true;
  return false;
}

TEST_F(TerrainTest, FlatClusterAwayFromTheBorder) {
  Map& m = addMap(48, 48);
  const auto& list = build(m, 1, 1);
  ASSERT_EQ(list.size(), 6144u);  // 256 top faces of 8 triangles
  for (const auto& v : list) {
    EXPECT_FLOAT_EQ(v.color.r, 0.73f);
    EXPECT_FLOAT_EQ(v.color.b, 0.73f);
    EXPECT_EQ(v.color.a, 0);
    EXPECT_FLOAT_EQ(v.normal.y, 1);
    EXPECT_EQ(v.pos.y, 1);
  }
  // First cell is world (16, 16): centre, left middle, far middle; mask coordinate of its centre.
  EXPECT_FLOAT_EQ(list[0].pos.x, 16.5f);
  EXPECT_FLOAT_EQ(list[1].pos.x, 16.0f);
  EXPECT_FLOAT_EQ(list[2].pos.z, 16.0f);
  EXPECT_FLOAT_EQ(list[0].tc2.x, 16.5f / 512);
}

TEST_F(TerrainTest, TriangleCountsOfSmallMaps) {
  struct Case {
    std::vector<int> heights;  // one row
    Outside outside;
    size_t triangles;
  };
  // 1 x 1: top 8 + four walls of 4. Heights 3 and 1: 52 + 20. A repeating 2 x 1 of heights
  // 2 and 1: the high cell's left and right walls face the low one, at level 2 only.
  for (const Case& c :
       {Case{{1}, Outside::NOTHING, 24}, Case{{3, 1}, Outside::NOTHING, 72}, Case{{2, 1}, Outside::REPEAT, 24}}) {
    Map& m = addMap(static_cast<int>(c.heights.size()), 1, c.outside);
    for (size_t x = 0; x < c.heights.size(); ++x) m.setTerrainHeight(static_cast<int>(x), 0, c.heights[x]);
    EXPECT_EQ(build(m).size(), 3 * c.triangles) << c.heights.size();
  }
}

TEST_F(TerrainTest, WallsOfACellOfHeightThreeBesideOne) {
  Map& m = addMap(3, 3);
  for (int x = 0; x < 3; ++x)
    for (int z = 0; z < 3; ++z) m.setTerrainHeight(x, z, 3);
  m.setTerrainHeight(2, 1, 1);
  auto& d = show(m);
  MapClusterBuilder& b = *d.getCluster(0, 0);
  EXPECT_EQ(b.getEdgeStatus(1, 1, 0, 0, 3), MapClusterBuilder::EDGE_RIGHT);
  EXPECT_EQ(b.getEdgeStatus(1, 1, 0, 0, 2), MapClusterBuilder::EDGE_RIGHT);
  EXPECT_EQ(b.getEdgeStatus(1, 1, 0, 0, 1), 0);
  b.updateGeometry();
  std::set<std::tuple<float, float, float>> at;
  auto tris = trianglesOfCell(b.vertices(), 1, 1);
  for (const Vertex* t : tris)
    for (int k = 0; k < 3; ++k) at.insert({t[k].pos.x, t[k].pos.y, t[k].pos.z});
  // The right middle moves in on the rings at levels 3 and 2; layer 2's bottom ring (level 1)
  // stays where it is.
  EXPECT_TRUE(at.count({1.875f, 3.0f, 1.5f}));
  EXPECT_TRUE(at.count({1.875f, 2.0f, 1.5f}));
  EXPECT_FALSE(at.count({2.0f, 3.0f, 1.5f}));
  EXPECT_FALSE(at.count({2.0f, 2.0f, 1.5f}));
  EXPECT_TRUE(at.count({2.0f, 1.0f, 1.5f}));
  EXPECT_EQ(tris.size(), 8u + 2 * 4u);  // the top face and two walls
}

TEST_F(TerrainTest, IslandAndSquareChips) {
  for (bool square : {false, true}) {
    Map& m = addMap(3, 3);
    MapChip& chip = addChip(48, 48);
    chip.squareShape = square;
    putChip(m, 0, chip);
    m.setTerrainHeight(1, 1, 2);
    const auto& list = build(m);
    auto tris = trianglesOfCell(list, 1, 1);
    std::set<std::tuple<float, float, float>> top;
    for (const Vertex* t : tris)
      for (int k = 0; k < 3; ++k)
        if (t[k].pos.y == 2) top.insert({t[k].pos.x, t[k].pos.y, t[k].pos.z});
    const float in = square ? 0 : 0.125f;
    // Corners move in diagonally, edge middles stay.
    for (auto [x, z] : {std::pair{1.0f, 1.0f}, {2.0f, 1.0f}, {2.0f, 2.0f}, {1.0f, 2.0f}}) {
      float px = x == 1 ? 1 + in : 2 - in, pz = z == 1 ? 1 + in : 2 - in;
      EXPECT_TRUE(top.count({px, 2.0f, pz})) << square << " " << px << "," << pz;
    }
    EXPECT_TRUE(top.count({1.5f, 2.0f, 1.0f})) << square;
    EXPECT_TRUE(top.count({1.0f, 2.0f, 1.5f})) << square;
    // The bottom ring (level 1) is not bevelled: every neighbour reaches it.
    EXPECT_TRUE(hasPosition(list, 1, 1, 1));
    // 8 top triangles and four walls of 4.
    EXPECT_EQ(tris.size(), 8u + 16u) << square;
  }
}

TEST_F(TerrainTest, OutsideTypesAtTheBorder) {
  MapChip& land = addChip(48, 48);
  MapChip& sea = addChip(48, 48);
  sea.liquid = true;
  struct Case {
    Outside outside;
    const MapChip* bg;
    int mask;
  };
  for (Case c : {Case{Outside::NOTHING, nullptr, 15}, Case{Outside::MAPCHIP, &land, 0},
                 Case{Outside::MAPCHIP, &sea, 15}, Case{Outside::MAPCHIP, nullptr, 0}}) {
    Map& m = addMap(1, 1, c.outside);
    putChip(m, 0, land);
    if (c.bg) m.bgChip = c.bg->guId;
    auto& d = show(m);
    auto* b = d.getCluster(0, 0);
    b->updateGeometry();
    EXPECT_EQ(b->getEdgeStatus(0, 0, 0, 0, 1), c.mask) << static_cast<int>(c.outside);
  }
}

TEST_F(TerrainTest, WorldEdgeCapsOfAOneCellMapchipMap) {
  MapChip& land = addChip(48, 48);
  Map& m = addMap(1, 1, Outside::MAPCHIP);
  putChip(m, 0, land);
  m.bgChip = land.guId;
  const auto& list = build(m);
  // 256 cells (255 of them outside, built as background) of 8 triangles, and the caps: four
  // on the map's cell, two on each other cell of column 0 and row 0.
  EXPECT_EQ(list.size(), 3u * (256 * 8 + 4 + 15 * 2 + 15 * 2));
  int caps = 0;
  for (const Vertex* t : trianglesOfCell(list, 0, 0)) {
    if (!near(t[0].pos.y, 0.9f)) continue;
    ++caps;
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(t[k].color.r, 0.73f);
      EXPECT_EQ(t[k].color.a, 1);
      EXPECT_EQ(t[k].tc2.x, 0);
    }
  }
  EXPECT_EQ(caps, 4);
  EXPECT_TRUE(hasPosition(list, 0.5f, 0.9f, 0.5f));
}

TEST_F(TerrainTest, MapchipMapWithoutABackgroundChip) {
  Map& m = addMap(1, 1, Outside::MAPCHIP);
  auto& d = show(m);
  auto* b = d.getCluster(0, 0);
  b->updateGeometry();
  // The one cell: top 8, no walls (outside counts as height 1), four world-edge caps.
  EXPECT_EQ(b->vertices().size(), 3u * 12);
  d.createWaterMesh();
  ASSERT_NE(d.waterMesh, nullptr);
  EXPECT_EQ(d.waterMesh->vb, nullptr);
  d.waterMesh->Reset();
}

TEST_F(TerrainTest, LiquidCellStandsLowerAndIsCappedOnItsHighestLayer) {
  MapChip& land = addChip(48, 48);
  MapChip& water = addChip(48, 48);
  water.liquid = true;
  Map& m = addMap(3, 3);
  putChip(m, 0, land);
  putChip(m, 1, water);
  for (int x = 0; x < 3; ++x) {
    m.setTerrainHeight(x, 0, 3);
    m.setTerrainHeight(x, 2, 3);
    m.setTerrainHeight(x, 1, 2);
    m.attribMap(x, 1) = 1;
  }
  const auto& list = build(m);
  EXPECT_TRUE(hasPosition(list, 1.5f, 1.9f, 1.5f));
  EXPECT_FALSE(hasPosition(list, 1.5f, 2.0f, 1.5f));
  std::vector<const Vertex*> caps;
  for (size_t k = 0; k + 2 < list.size(); k += 3)
    if (list[k].tc2.x == 0 && list[k].tc2.y == 0 && near(list[k + 1].pos.x, 1.5f)) caps.push_back(&list[k]);
  ASSERT_EQ(caps.size(), 2u);  // far then near, both on layer 2, none on layer 1
  EXPECT_TRUE(near(caps[0][0].pos.x, 1) && near(caps[0][0].pos.z, 1) && near(caps[0][0].pos.y, 1.9f));
  EXPECT_TRUE(near(caps[0][1].pos.z, 0.5f));
  EXPECT_TRUE(near(caps[0][2].pos.x, 2) && near(caps[0][2].pos.z, 1));
  EXPECT_TRUE(near(caps[1][1].pos.z, 2.5f) && near(caps[1][1].pos.y, 1.9f));
  // The land of height 3 meets the liquid with walls at levels 3 and 2, not at level 1.
  auto& b = *live->getCluster(0, 0);
  EXPECT_TRUE(b.isCliff(1, 0, 0, 1, 2));
  EXPECT_FALSE(b.isCliff(1, 0, 0, 1, 1));
}

TEST_F(TerrainTest, OcclusionOfATopFaceBesideAHigherCell) {
  Map& m = addMap(2, 1);
  m.setTerrainHeight(1, 0, 2);
  auto& d = show(m);
  auto c = d.getCluster(0, 0)->getTopFaceColor(0, 0, 1);
  EXPECT_FLOAT_EQ(c[0].r, 0.73f);
  EXPECT_FLOAT_EQ(c[3].r, 0.73f * 0.75f);  // one of four corner cells is higher
  EXPECT_FLOAT_EQ(c[4].r, 0.73f * 0.5f);   // one of two edge cells
  EXPECT_FLOAT_EQ(c[1].r, 0.73f);
  // The wall of the high cell toward the low one: its middle top sees nothing in front, its
  // bottom middle (level 1) sees the low cell's column.
  EXPECT_FLOAT_EQ(d.getCluster(0, 0)->getOcclude(1, 0, 2, MapClusterBuilder::NEGX, 8), 1.0f);
  EXPECT_FLOAT_EQ(d.getCluster(0, 0)->getOcclude(1, 0, 1, MapClusterBuilder::NEGX, 16), 0.5f);
}

TEST_F(TerrainTest, ARebuildGivesAnIdenticalListAndTheCacheIsUsed) {
  Map& m = addMap(16, 16);
  for (int x = 0; x < 16; ++x)
    for (int z = 0; z < 16; ++z) m.setTerrainHeight(x, z, 1 + (x * 7 + z * 3) % 5);
  auto& d = show(m);
  auto* b = d.getCluster(0, 0);
  b->updateGeometry();
  const std::vector<Vertex> first = b->vertices();
  b->geomInvalidate();
  b->updateGeometry();
  ASSERT_EQ(first.size(), b->vertices().size());
  EXPECT_EQ(std::memcmp(first.data(), b->vertices().data(), first.size() * sizeof(Vertex)), 0);
  // A cluster made again for the same map starts from the stored list.
  auto& again = show(m);
  EXPECT_FALSE(again.getCluster(0, 0)->isGeomInvalid());
  EXPECT_EQ(again.getCluster(0, 0)->vertices().size(), first.size());
}

TEST_F(TerrainTest, BackgroundChipAddedDuringABuildRebuildsOnceAfterIt) {
  MapChip& sea = addChip(48, 48);
  sea.liquid = true;
  Map& m = addMap(20, 20, Outside::MAPCHIP);
  putChip(m, 0, addChip(48, 48));
  m.bgChip = sea.guId;
  auto& d = show(m);
  d.getCluster(0, 0)->updateGeometry();
  EXPECT_EQ(*m.chipListRev.find(sea.guId), 1);
  for (int iz = 0; iz < 2; ++iz)
    for (int ix = 0; ix < 2; ++ix) EXPECT_FALSE(d.getCluster(ix, iz)->isGeomInvalid());
  ASSERT_NE(d.waterMesh, nullptr);
  ASSERT_NE(d.waterMesh->vb, nullptr);
  EXPECT_EQ(d.waterMesh->vtx->size(), 1536u);
  EXPECT_FLOAT_EQ((*d.waterMesh->vtx)[0].pos.y, 0.9f);
  EXPECT_FLOAT_EQ((*d.waterMesh->vtx)[0].color.r, 0.73f);
  // The list equals one built with the chip in the palette from the start.
  const std::vector<Vertex> built = d.getCluster(1, 1)->vertices();
  Map::reset();
  auto& fresh = show(m);
  fresh.getCluster(1, 1)->updateGeometry();
  ASSERT_EQ(built.size(), fresh.getCluster(1, 1)->vertices().size());
  EXPECT_EQ(std::memcmp(built.data(), fresh.getCluster(1, 1)->vertices().data(), built.size() * sizeof(Vertex)), 0);
}

}  // namespace

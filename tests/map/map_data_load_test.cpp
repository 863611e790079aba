// Loading a live map step by step on both routes, its life cycle and the fog values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/app_link.h"
#include "binding/draw_info.h"
#include "binding/scene_util.h"
#include "data/game_settings.h"
#include "host/scene3d.h"
#include "host/scene_manager.h"
#include "map/map_cluster_builder.h"
#include "map/map_data.h"
#include "map/sky_drawer.h"
#include "map/water_mesh.h"
#include "map_test_fixture.h"
#include "services/fog_param.h"

namespace {

using Orvel::Common::Rom::GameSettings;
using Orvel::Engine::MapData;

// One call of progressListener as the test saw it; the vector of these keeps the order of the
// calls.
struct Report {
  int progress;
  int max;
  std::string text;
};

// Runs each test against freshly reset static state: the current map, the fog, the scene utilities
// and the route flag are all shared by the whole process, so a value left behind would reach the
// next test.
class MapLoadTest : public testing_support::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // The grids are assigned directly, without the setSize call that addMap makes, so this record
    // holds no cell at all.
    zeroSize.heightMap = Map::Grid(0, 0, 1);
    zeroSize.attribMap = Map::Grid(0, 0, 0);
    // The environment is a shared object reached by reference; this copy is written back in
    // TearDown because tests may change it by loading a map.
    savedFog = host::sceneEnvironment();
    MapData::reset();
    GameSettings::IsDivideMapScene = false;
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    SceneUtil::Initialize();
  }
  void TearDown() override {
    // Both maps go first, while the catalog they were built on and the static state are still in
    // place. Left to the member destructors, they would outlive the resets below and the base
    // TearDown.
    live.reset();
    other.reset();
    MapData::reset();
    Orvel::Engine::FogParam::reset();
    GameSettings::IsDivideMapScene = false;
    SceneUtil::reset();
    host::SceneManager::instance().reset();
    host::sceneEnvironment() = savedFog;
    MapTest::TearDown();
  }
  // The pre-built route from now on (the live map is made after, so that it has no draw state).
  void prebuilt() {
    // The flag must be set before SceneUtil is initialized again, and both before make(), since a
    // map made earlier would still belong to the other route.
    GameSettings::IsDivideMapScene = true;
    SceneUtil::reset();
    SceneUtil::Initialize();
  }
  MapData& make() {
    // In a test that calls make() repeatedly, the new map is constructed before the assignment
    // destroys the old one, so two maps exist for a moment. A reference from an earlier call
    // dangles afterwards.
    live = std::make_unique<MapData>(catalog);
    live->progressListener = [this](int p, int m, const std::string& t) {
      reports.push_back({p, m, t});
      return true;
    };
    return *live;
  }
  // Advances r to its end; the number of advances, its creation counted.
  static int run(Vantor::Coroutine r) {
    // Starts at 1 because the coroutine already runs when it is created: one that has nothing to
    // do is done at once and gives 1, without a single step().
    int n = 1;
    while (!r.done()) {
      r.step();
      ++n;
    }
    return n;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& r : reports) out.push_back(r.text);
    return out;
  }
  static Map::StairRef& addStair(Map& m, int x, int z, int stat) {
    auto s = std::make_unique<Map::StairRef>();
    s->x = x;
    s->y = z;
    s->stat = stat;
    m.stairs.push_back(std::move(s));
    // The reference stays good when more stairs are added, because the vector holds pointers and
    // growing it does not move the StairRef itself.
    return *m.stairs.back();
  }

  std::vector<Report> reports;
  Map zeroSize;  // 0 x 0, as a record file may give
  std::unique_ptr<MapData> other;
  host::Environment savedFog;
};

TEST_F(MapLoadTest, BuiltRouteStepsClusterByClusterInColumnOrder) {
  Map& m = addMap(30, 30);
  m.fogColor = {0.5f, 0.25f, 0.125f, 1};
  MapData& d = make();
  ASSERT_TRUE(d.GetDrawInfo());
  // Which clusters exist and which hold geometry at each report.
  std::vector<std::string> seen;
  // Replaces the listener set by make(), so it has to record the reports itself as well as the
  // cluster states.
  d.progressListener = [&](int p, int max, const std::string& t) {
    reports.push_back({p, max, t});
    std::string s;
    for (int x = 0; x < 2; ++x)
      for (int z = 0; z < 2; ++z) {
        auto* c = d.getCluster(x, z);
        // One character for each cluster: '-' not made yet, 'o' made but without vertices, '#'
        // with geometry. "oo--" therefore means that column 0 is made and column 1 is not.
        s += !c ? '-' : c->vertices().empty() ? 'o' : '#';
      }
    seen.push_back(s);
    return true;
  };
  // 30 cells need two clusters of 16 along each axis, so there are four. One advance for the
  // start, four to make the clusters and four to build them give 9.
  EXPECT_EQ(run(d.setRomImpl(&m, true)), 9);
  EXPECT_EQ(texts(), (std::vector<std::string>{"", "Terrain 1/4", "Terrain 2/4", "Terrain 3/4", "Terrain 4/4",
                                               "Geometry 1/4", "Geometry 2/4", "Geometry 3/4", "Geometry 4/4"}));
  // Clusters in the order [0, 0], [0, 1], [1, 0], [1, 1], made then built.
  EXPECT_EQ(seen, (std::vector<std::string>{"----", "o---", "oo--", "ooo-", "oooo", "#ooo", "##oo", "###o", "####"}));
  for (size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].progress, static_cast<int>(i));
    EXPECT_EQ(reports[i].max, i == 0 ? 100 : 8);  // the first report carries the last load's
  }
  EXPECT_EQ(d.maxProgress, 8);
  EXPECT_EQ(d.getClusterHCount(), 2);
  EXPECT_EQ(d.getClusterDCount(), 2);
  EXPECT_TRUE(d.getLight() && d.waterMesh && d.GetSkyDrawer() && d.GetEnvironmentEffect());
  EXPECT_EQ(MapData::fogColor.r, 0.5f);
  EXPECT_EQ(MapData::fogColor.b, 0.125f);
  EXPECT_EQ(d.getRom(), nullptr);  // only setRom records the loaded record
  EXPECT_EQ(Orvel::Engine::FogParam::installed(), &d);
}

TEST_F(MapLoadTest, ClusterCountsBySize) {
  // A cluster covers up to 16 cells a side, so a 17th cell opens a second column. Advances are 1 +
  // 2 x clusters: 3 for one cluster, 5 for two, and 1 for the empty map, which finishes on
  // creation.
  struct Case {
    int w, h, columns, rows, advances;
  } cases[] = {{16, 16, 1, 1, 3}, {17, 16, 2, 1, 5}, {0, 0, 0, 0, 1}};
  for (const auto& c : cases) {
    reports.clear();
    Map& m = c.w ? addMap(c.w, c.h) : zeroSize;
    MapData& d = make();
    EXPECT_EQ(run(d.setRomImpl(&m, false)), c.advances) << c.w;
    EXPECT_EQ(d.getClusterHCount(), c.columns) << c.w;
    EXPECT_EQ(d.getClusterDCount(), c.rows) << c.w;
    EXPECT_EQ(d.maxProgress, 2 * c.columns * c.rows);
    EXPECT_EQ(reports.size(), static_cast<size_t>(2 * c.columns * c.rows + 1)) << c.w;
    // The list must exist even for the empty map, where it simply has size 0; the assertion also
    // guards the dereference below.
    ASSERT_TRUE(d.mClusters);
    EXPECT_EQ(d.mClusters->size(), static_cast<size_t>(c.columns * c.rows));
  }
}

TEST_F(MapLoadTest, PrebuiltRouteWaitsForTheSceneAndBuildsNothingOfItsOwn) {
  prebuilt();
  Map& m = addMap(30, 30);
  addStair(m, 3, 3, -100);
  // Four distinct values that the record does not supply, so that a load which wrote the map's own
  // fog colour would show up below.
  MapData::fogColor = {0.1f, 0.2f, 0.3f, 0.4f};
  MapData& d = make();
  EXPECT_FALSE(d.GetDrawInfo());
  Vantor::Coroutine r = d.setRomImpl(&m, true);
  // Counted from 1 as in run(), but stepped by hand so that mapRom can be looked at during the two
  // waits.
  int advances = 1;
  EXPECT_EQ(d.mapRom, nullptr);  // the old scene unloading
  r.step(), ++advances;
  EXPECT_EQ(d.mapRom, nullptr);  // the new scene loading
  while (!r.done()) r.step(), ++advances;
  // Two waits for the scenes plus the five reports listed below; there are no geometry steps on
  // this route.
  EXPECT_EQ(advances, 7);
  EXPECT_EQ(d.mapRom, &m);
  EXPECT_EQ(texts(), (std::vector<std::string>{"", "Terrain 1/4", "Terrain 2/4", "Terrain 3/4", "Terrain 4/4"}));
  EXPECT_FALSE(d.getLight() || d.waterMesh || d.GetSkyDrawer() || d.GetEnvironmentEffect());
  EXPECT_TRUE(d.mapobjects.empty());
  // The unknown marker stays in the record, whereas the built route replaces it with a state.
  EXPECT_EQ(m.stairs[0]->stat, -100);
  EXPECT_EQ(MapData::fogColor.g, 0.2f);
  EXPECT_EQ(MapData::fogColor.a, 0.4f);
  for (auto& c : *d.mClusters) EXPECT_TRUE(c->vertices().empty());
  EXPECT_FALSE(d.walkableMap.empty());  // the query grids are built on both routes
}

TEST_F(MapLoadTest, BuiltRouteWorksOutUnknownStairStatesAndKeepsStoredOnes) {
  Map& m = addMap(16, 16);
  m.setTerrainHeight(5, 4, 2);  // one level up to the far side
  Map::StairRef& unknown = addStair(m, 5, 5, -100);
  Map::StairRef& none = addStair(m, 8, 8, -1);
  Map::StairRef& kept = addStair(m, 10, 10, 11);
  run(make().setRomImpl(&m, false));
  // Only the range is checked here; the exact states are compared in the batched test.
  EXPECT_GE(unknown.stat, 0);
  EXPECT_LE(unknown.stat, 11);
  EXPECT_EQ(none.stat, -1);
  EXPECT_EQ(kept.stat, 11);
}

// The loader works out all unknown states between two grid builds; one getStairDirAuto per
// stair gives the same states, also beside foothold objects and other stairs.
TEST_F(MapLoadTest, BatchedStairStatesMatchOneWorkedOutAtATime) {
  auto build = [&](Map& m) {
    m.setTerrainHeight(4, 3, 2);                                // side 1: higher far side
    for (int x = 8; x <= 10; ++x) m.setTerrainHeight(x, 7, 2);  // three sides higher
    m.setTerrainHeight(7, 8, 2);
    m.setTerrainHeight(11, 8, 2);
    m.setTerrainHeight(13, 13, 2);                     // a diagonal only: a ridge
    place(m, addObject(0, {{0, 0, 1}}, true), 6, 12);  // a foothold beside (6, 11)
    const int cells[][2] = {{4, 4}, {9, 8}, {12, 12}, {6, 11}, {2, 2}, {3, 2}, {2, 3}};
    for (const auto& c : cells) putStair(m, c[0], c[1], -100);
  };
  // Two equal records are needed because loading writes the states into the record: after one load
  // no stair would be left at -100 for the other method.
  Map& loaded = addMap(16, 16);
  Map& oneByOne = addMap(16, 16);
  build(loaded);
  build(oneByOne);
  run(make().setRomImpl(&loaded, false));
  other = std::make_unique<MapData>(catalog);
  other->setMap(&oneByOne);
  other->updateMapHeightAndWalkableState(true);
  ASSERT_EQ(loaded.stairs.size(), oneByOne.stairs.size());
  // Each state is stored before the next call, so later stairs are worked out beside neighbours
  // that are already settled. The batch has to agree with that too.
  for (auto& st : oneByOne.stairs) st->stat = other->getStairDirAuto(st->x, st->y);
  std::vector<int> got, want;
  for (size_t i = 0; i < loaded.stairs.size(); ++i) {
    got.push_back(loaded.stairs[i]->stat);
    want.push_back(oneByOne.stairs[i]->stat);
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(got[0], 1);  // the far side one level up (hand-worked; the rest as the one-by-one)
  EXPECT_EQ(live->furnitureHeight(6, 12), other->furnitureHeight(6, 12));  // footholds back in
}

TEST_F(MapLoadTest, SecondLoadStartsFromCachedClusters) {
  Map& m = addMap(30, 30);
  MapData& d = make();
  run(d.setRomImpl(&m, false));
  std::vector<bool> validAtTerrain;
  d.progressListener = [&](int, int, const std::string& t) {
    if (t.starts_with("Terrain")) {
      // The count so far is the number of the Terrain report, which gives the cluster in column
      // order: 0 to 3 become [0, 0], [0, 1], [1, 0] and [1, 1].
      int n = static_cast<int>(validAtTerrain.size());
      validAtTerrain.push_back(!d.getCluster(n / 2, n % 2)->isGeomInvalid());
    }
    return true;
  };
  run(d.setRomImpl(&m, false));
  // The geometry is already valid at the Terrain steps, before any Geometry step of this load has
  // run.
  EXPECT_EQ(validAtTerrain, (std::vector<bool>{true, true, true, true}));
  EXPECT_FALSE(d.getCluster(1, 1)->vertices().empty());
}

TEST_F(MapLoadTest, SetRomSkipsTheLoadedRecordUnlessForcedOrReset) {
  Map& m = addMap(16, 16);
  MapData& d = make();
  EXPECT_EQ(run(d.setRom(&m, false)), 3);
  EXPECT_EQ(d.getRom(), &m);
  // Kept to show that the skipped load leaves the very same cluster object in place.
  auto* cluster = d.getCluster(0, 0);
  reports.clear();
  EXPECT_EQ(run(d.setRom(&m, false)), 1);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(d.getCluster(0, 0), cluster);
  EXPECT_EQ(run(d.setRom(&m, true)), 3);
  EXPECT_EQ(reports.size(), 3u);
  // Reset forgets the record that setRom compares against, so the same record loads in full again
  // without being forced.
  d.Reset();
  EXPECT_EQ(d.getRom(), nullptr);
  EXPECT_EQ(d.getCluster(0, 0), nullptr);
  reports.clear();
  EXPECT_EQ(run(d.setRom(&m, false)), 3);
  EXPECT_EQ(reports.size(), 3u);
  EXPECT_EQ(d.getRom(), &m);
}

TEST_F(MapLoadTest, ResetKeepsRecordCountsAndGridsAndDestroyClearsTheCurrentMap) {
  Map& m = addMap(30, 30);
  MapData& d = make();
  run(d.setRomImpl(&m, false));
  d.Reset();
  // mapRom survives Reset although getRom() does not; the two are separate records of the map.
  EXPECT_EQ(d.mapRom, &m);
  // The counts outlive the clusters, so after Reset they do not promise that getCluster returns
  // anything.
  EXPECT_EQ(d.getClusterHCount(), 2);
  EXPECT_FALSE(d.mClusters);
  EXPECT_FALSE(d.maptexture || d.getLight() || d.waterMesh || d.GetSkyDrawer() || d.GetEnvironmentEffect());
  EXPECT_FALSE(d.walkableMap.empty());
  EXPECT_EQ(MapData::sInstance, &d);
  other = std::make_unique<MapData>(catalog);
  EXPECT_EQ(MapData::sInstance, other.get());
  d.Destroy();  // names the other map's pointer too
  EXPECT_EQ(MapData::sInstance, nullptr);
  EXPECT_EQ(Orvel::Engine::FogParam::installed(), nullptr);
  EXPECT_FALSE(d.masktexture || d.sprite || d.fnt);
}

TEST_F(MapLoadTest, ConstructionMakesTheClearedMaskAndTheCurrentMap) {
  MapData& d = make();
  EXPECT_EQ(MapData::sInstance, &d);
  ASSERT_TRUE(d.masktexture);
  EXPECT_EQ(d.masktexture->getWidth(), 512);
  EXPECT_EQ(d.masktexture->getHeight(), 512);
  EXPECT_EQ(d.masktexture->mObj->pixel(100, 200).a, 0);
  EXPECT_EQ(d.maskColorMap.size(), 256u * 256u);
  EXPECT_EQ(d.maskColorMap[1234], MapData::COLOR_CLEAR);
  EXPECT_EQ(d.maxProgress, 100);
  EXPECT_EQ(d.lastElapsed, 60.0f);
  EXPECT_EQ(d.tic, 16);
  EXPECT_TRUE(d.sprite && d.fnt && d.terrainShader && d.waterShader);
  EXPECT_EQ(std::string(MapData::INVALID_NAME_REGEX).size(), 83u);
}

// Two maps in turn: the first map's chip images and atlas are released when the second loads.
TEST_F(MapLoadTest, EachLoadReleasesThePreviousMapsTextures) {
  Map& a = addMap(16, 16);
  putChip(a, 0, addChip(48, 48));
  Map& b = addMap(16, 16);
  putChip(b, 0, addChip(48, 48));
  MapData& d = make();
  // Taken after the map is made, so that the textures of its construction are not counted as the
  // first load's.
  const size_t before = host::TextureStore::instance().size();
  run(d.setRomImpl(&a, false));
  // Ids are copied instead of pointers because the textures themselves should be gone after the
  // second load.
  std::vector<uint64_t> firstIds;
  for (auto& t : d.chipSetInfo.t_temp) firstIds.push_back(t->mRefUniqId);
  firstIds.push_back(d.maptexture->mRefUniqId);
  const size_t withFirst = host::TextureStore::instance().size();
  EXPECT_GT(withFirst, before);
  run(d.setRomImpl(&b, false));
  // Both maps use one chip image of the same size, so equal counts mean that nothing piled up; the
  // ids below show that it was the first map's textures that went.
  EXPECT_EQ(host::TextureStore::instance().size(), withFirst);
  for (uint64_t id : firstIds) EXPECT_EQ(VantorGfx::Texture::sTextureRefDic.count(id), 0u) << id;
}

TEST_F(MapLoadTest, FogDepthsFollowTheProjectionOnlyWithARecord) {
  MapData& d = make();
  EXPECT_EQ(MapData::fognear, 1.0f);  // before any camera step
  EXPECT_EQ(MapData::fogfar, 1.0f);
  const auto pm = VantorMath::Matrix4::translate(0, 0, 10);
  d.updateFogParam(pm);  // no record yet
  EXPECT_EQ(MapData::fognear, 1.0f);
  d.setMap(&addMap(16, 16));
  d.updateFogParam(pm);
  EXPECT_FLOAT_EQ(MapData::fognear, -65.0f);
  EXPECT_FLOAT_EQ(MapData::fogfar, -125.0f);
  // The flag takes effect at the next update and widens the fog span from 60 (-65 to -125) to 180
  // (-10 to -190).
  d.isExpandViewRange = true;
  d.updateFogParam(pm);
  EXPECT_FLOAT_EQ(MapData::fognear, -10.0f);
  EXPECT_FLOAT_EQ(MapData::fogfar, -190.0f);
}

TEST_F(MapLoadTest, AdditiveDrawStatesGetTheDisabledFogColour) {
  // The fog values are static, so this part needs no live map.
  MapData::fogColor = {1, 0, 0, 1};
  MapData::fognear = 0.25f;
  MapData::fogfar = 0.75f;
  for (auto blend : {VantorGfx::BLENDTYPE::kOPAQUE, VantorGfx::BLENDTYPE::kALPHA, VantorGfx::BLENDTYPE::kADD}) {
    VantorGfx::DrawInfo di;
    di.setBlend(blend);
    MapData::setFogParam(&di);
    // Additive drawing adds its colour to what is behind it, so a coloured fog would brighten the
    // picture; black adds nothing. The depths are passed on unchanged for every blend type.
    const bool add = blend == VantorGfx::BLENDTYPE::kADD;
    EXPECT_EQ(di.fogColor.r, add ? 0.0f : 1.0f);
    EXPECT_EQ(di.fogColor.a, add ? 0.0f : 1.0f);
    EXPECT_EQ(di.fogNear, 0.25f);
    EXPECT_EQ(di.fogFar, 0.75f);
  }
  // Services reach the same fog through the installed live map.
  Map& m = addMap(16, 16);
  MapData& d = make();
  run(d.setRomImpl(&m, false));
  VantorGfx::DrawInfo di;
  // Set after the load, which overwrites the colour with the map's own.
  MapData::fogColor = {0, 1, 0, 1};
  Orvel::Engine::FogParam::apply(&di);
  EXPECT_EQ(di.fogColor.g, 1.0f);
}

}  // namespace

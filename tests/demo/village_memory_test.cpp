// Two demo maps loaded in turn into one live map, as the player changes maps: what the first
// map alone used (its chip images and atlas, the houses, trees and sky dome with their meshes)
// is released once the second map's load has run and its frame has ended; the torch both maps
// place stays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/scene_util.h"
#include "binding/texture.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/file_util.h"
#include "data/map.h"
#include "data/util_files.h"
#include "host/model_store.h"
#include "host/packaged_resources.h"
#include "host/scene3d.h"
#include "host/scene_manager.h"
#include "host/texture_store.h"
#include "map/map_data.h"
#include "services/graphics.h"
#include "support/test_runtime.h"

namespace {

using Orvel::Common::Catalog;
using Orvel::Common::Rom::Map;

class MapMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::testRuntime();
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    SceneUtil::Initialize();
    Map::reset();
    resources = std::make_unique<host::PackagedResources>(std::string(ORVEL_BINARY_DIR) + "/demo-game");
    Catalog::sResourceDir = "assets/resources/";
    Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    Catalog::sDlcDir = "assets/resources/samples/";
    ASSERT_TRUE(Orvel::Common::Util::file.initialize(*resources));
    Catalog::createDlcList(false);
    {
      Orvel::Common::ConsoleLog::Capture capture;
      catalog.load(false, std::nullopt);
    }
    Catalog::sInstance = &catalog;
    host::ModelStore::instance().setResources(resources.get());
    host::TextureStore::instance().setResources(resources.get());
    Orvel::Engine::Graphics::reset();
    Orvel::Engine::Graphics::Initialize(std::nullopt, false, false);
  }
  void TearDown() override {
    live.reset();
    Orvel::Engine::MapData::reset();
    Orvel::Engine::Graphics::Destroy();
    Orvel::Engine::Graphics::reset();
    host::flushEndOfFrameDestroys(host::SceneManager::instance());
    host::ModelStore::instance().setResources(nullptr);
    host::TextureStore::instance().setResources(nullptr);
    Catalog::sInstance = nullptr;
    host::MemoryResources none;
    none.add("assets", std::string_view());
    Orvel::Common::Util::file.initialize(none);
    Catalog::sCommonResourceDir.reset();
    Map::reset();
    SceneUtil::reset();
    host::SceneManager::instance().reset();
  }
  Map* map(const std::string& name) {
    for (Map* m : catalog.getFilteredItemList<Map>(false))
      if (m->name == name) return m;
    return nullptr;
  }
  void load(Map* m) {
    for (auto r = live->setRomImpl(m, false); !r.done();) r.step();
    host::flushEndOfFrameDestroys(host::SceneManager::instance());  // the frame ends
  }

  std::unique_ptr<host::PackagedResources> resources;
  Catalog catalog;
  std::unique_ptr<Orvel::Engine::MapData> live;
};

TEST_F(MapMemory, TheNextMapsLoadReleasesWhatOnlyTheFirstMapUsed) {
  Map* village = map("Village");
  Map* cave = map("Cave");
  ASSERT_TRUE(village && cave);
  live = std::make_unique<Orvel::Engine::MapData>(catalog);
  auto& models = host::ModelStore::instance();
  load(village);
  ASSERT_FALSE(live->mapobjects.empty());
  ASSERT_TRUE(live->GetSkyDrawer());
  const char* villageOnly[] = {"res/map/sky/sky_dome", "res/map/object/house", "res/map/object/tree"};
  for (const char* name : villageOnly) EXPECT_TRUE(models.isLoaded(name)) << name;
  EXPECT_TRUE(models.isLoaded("res/map/object/torch"));
  std::vector<uint64_t> villageTextures;
  for (auto& t : live->chipSetInfo.t_temp) villageTextures.push_back(t->mRefUniqId);
  villageTextures.push_back(live->maptexture->mRefUniqId);

  load(cave);
  for (const char* name : villageOnly) EXPECT_FALSE(models.isLoaded(name)) << name;
  EXPECT_TRUE(models.isLoaded("res/map/object/torch"));  // placed by both maps
  for (uint64_t id : villageTextures) EXPECT_EQ(VantorGfx::Texture::sTextureRefDic.count(id), 0u) << id;
  EXPECT_EQ(live->mapobjects.size(), 2u);
}

}  // namespace

/*
 * Each test gets a freshly loaded catalog, and process-wide statics and singletons are pointed at
 * the fixture's own members. SetUp resets those globals first, then opens the packaged files,
 * loads the records and starts the graphics; TearDown detaches the globals again before the
 * members die. live is still null after SetUp, so a test must create it before it passes a map
 * from map() to load().
 */
#pragma once
// The bundled demo game read into a catalog, with the graphics facade and the host stores
// over its packaged files, and one live map that loads its maps by the built route.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "binding/scene_util.h"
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

namespace demo_map {

using Orvel::Common::Catalog;
using Orvel::Common::Rom::Map;

class DemoMapTest : public ::testing::Test {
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
    // The global holds a plain pointer to a member, so TearDown has to null it before the fixture
    // is destroyed.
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
    // The first map with the name wins; an unknown name gives null, and the catalog keeps
    // ownership.
    for (Map* m : catalog.getFilteredItemList<Map>(false))
      if (m->name == name) return m;
    return nullptr;
  }
  void load(Map* m) {
    // Steps the load to its end in one go, with no frames run in between.
    for (auto r = live->setRomImpl(m, false); !r.done();) r.step();
    host::flushEndOfFrameDestroys(host::SceneManager::instance());  // the frame ends
  }

  // Members die in reverse order, so live goes before the catalog and the resources go last.
  std::unique_ptr<host::PackagedResources> resources;
  Catalog catalog;
  std::unique_ptr<Orvel::Engine::MapData> live;
};

}  // namespace demo_map

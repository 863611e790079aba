/*
 * Gives each test its own world, built from cleared process-wide state. The statics are reset, the
 * file layer and texture store are pointed at the written game, the catalog is loaded and
 * published as the static instance, and the live map is built last because its map is looked up in
 * that catalog. After the test the live map goes first, then the resources are detached and the
 * statics are cleared again.
 */
#pragma once
// The demo game written once per test binary and read into a fresh catalog for each test,
// with its village shown by a live map whose clusters and query maps are built.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "binding/texture.h"
#include "data/binary_reader.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/file_util.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "data/resource_item.h"
#include "data/system_data.h"
#include "data/util_files.h"
#include "binding/scene_util.h"
#include "demo_game.h"
#include "host/scene_manager.h"
#include "host/packaged_resources.h"
#include "host/texture_store.h"
#include "map/chip_set_info.h"
#include "map/map_cluster_builder.h"
#include "map/map_data.h"
#include "services/fog_param.h"
#include "support/temp_dir.h"

namespace testing_support {

class VillageTest : public ::testing::Test {
 protected:
  using Map = Orvel::Common::Rom::Map;
  using Catalog = Orvel::Common::Catalog;

  void SetUp() override {
    resetStatics();
    SceneUtil::Initialize();
    static TempDir dir;
    // Both function-local statics are initialised by the first SetUp only. A failed write is
    // remembered as well, so later tests in the same process stop at the assertion too.
    static bool written = [] {
      std::string error;
      return demo_game::writeGame(dir.path() / "game", error);
    }();
    ASSERT_TRUE(written);
    resources = std::make_unique<host::PackagedResources>(dir.path() / "game");
    ASSERT_TRUE(Orvel::Common::Util::file.initialize(*resources));
    host::TextureStore::instance().setResources(resources.get());
    Catalog::createDlcList(false);
    {
      Orvel::Common::ConsoleLog::Capture quiet;
      catalog.load(false, std::nullopt);
    }
    Catalog::sInstance = &catalog;
    village = catalog.getItemFromName<Map>("Village");
    ASSERT_NE(village, nullptr);
    live = show(*village);
  }
  void TearDown() override {
    // GoogleTest also calls this after a SetUp that stopped at a failed assertion, so live may
    // still be null here, which reset accepts.
    live.reset();
    // The store was given a raw pointer, so it is cleared before the fixture's destruction frees
    // the resources.
    host::TextureStore::instance().setResources(nullptr);
    host::MemoryResources none;
    none.add("assets", std::string_view());
    Orvel::Common::Util::file.initialize(none);
    resetStatics();
  }
  static void resetStatics() {
    using namespace Orvel::Common;
    Catalog::reset();
    Rom::ResourceItem::reset();
    BinaryReaderWrapper::reset();
    GameData::SystemData::reset();
    GameDataManager::reset();
    Rom::GameSettings::reset();
    FileUtil::reset();
    Map::reset();
    VantorGfx::Texture::reset();
    Orvel::Engine::ChipSetInfo::reset();
    Orvel::Engine::MapData::reset();
    Orvel::Engine::FogParam::reset();
    SceneUtil::reset();
    host::SceneManager::instance().reset();
    Catalog::sResourceDir = "assets/resources/";
    Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    Catalog::sDlcDir = "assets/resources/samples/";
  }

  // A live map showing m with every cluster and the query maps built.
  std::unique_ptr<Orvel::Engine::MapData> show(Map& m) {
    auto d = std::make_unique<Orvel::Engine::MapData>(catalog);
    d->setMap(&m);
    d->updateGeom();
    d->updateMapHeightAndWalkableState(true);
    return d;
  }

  // Members are destroyed in reverse order, so the catalog outlives live and the resources outlive
  // both.
  std::unique_ptr<host::PackagedResources> resources;
  Catalog catalog;
  Map* village = nullptr;
  std::unique_ptr<Orvel::Engine::MapData> live;
};

}  // namespace testing_support

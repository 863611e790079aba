#pragma once
// The demo game's packaged assets (models, ".def" side files, weather particles) in memory,
// with the graphics facade and a fresh 3D scene over them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/scene_util.h"
#include "data/catalog.h"
#include "data/file_util.h"
#include "data/util_files.h"
#include "demo_game.h"
#include "host/model_store.h"
#include "host/packaged_resources.h"
#include "host/scene_manager.h"
#include "host/scene3d.h"
#include "host/scene_render.h"
#include "host/texture_store.h"
#include "services/graphics.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace model_test {

// Where the demo game keeps its map objects.
inline const std::string kObjects = "assets/resources/res/map/object/";

class DemoAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::testRuntime();
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    SceneUtil::Initialize();
    Orvel::Common::Catalog::sResourceDir = "assets/resources/";
    Orvel::Common::Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    // Written once per test binary: the models are read from files.
    static testing_support::TempDir dir;
    static bool written = [] {
      std::string error;
      return demo_game::writeGame(dir.path() / "game", error);
    }();
    ASSERT_TRUE(written);
    resources = std::make_unique<host::PackagedResources>(dir.path() / "game");
    for (const demo_game::Asset& a : demo_game::makeContent().assets)
      if (a.path.ends_with(".def")) defs.emplace_back(a.path, std::string(a.bytes.begin(), a.bytes.end()));
    ASSERT_TRUE(Orvel::Common::Util::file.initialize(*resources));
    host::ModelStore::instance().setResources(resources.get());
    host::TextureStore::instance().setResources(resources.get());
    Orvel::Engine::Graphics::reset();
    Orvel::Engine::Graphics::Initialize(std::nullopt, false, false);
  }
  void TearDown() override {
    Orvel::Engine::Graphics::Destroy();
    Orvel::Engine::Graphics::reset();
    host::flushEndOfFrameDestroys(host::SceneManager::instance());
    host::ModelStore::instance().setResources(nullptr);
    host::TextureStore::instance().setResources(nullptr);
    Orvel::Common::Util::file.initialize(host::MemoryResources());
    Orvel::Common::Catalog::sCommonResourceDir.reset();
    SceneUtil::reset();
    host::SceneManager::instance().reset();
  }
  std::unique_ptr<host::PackagedResources> resources;
  std::vector<std::pair<std::string, std::string>> defs;  // path and text of every side file
};

}  // namespace model_test

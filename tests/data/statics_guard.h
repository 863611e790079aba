#pragma once
// Puts the process-wide reading state back after each test, so tests never see each
// other's catalog loads.
#include <gtest/gtest.h>

#include "data/binary_reader.h"
#include "data/catalog.h"
#include "data/file_util.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "data/resource_item.h"
#include "data/system_data.h"

namespace fixture {

class CatalogStatics : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    using namespace Orvel::Common;
    Catalog::reset();
    Rom::ResourceItem::reset();
    BinaryReaderWrapper::reset();
    GameData::SystemData::reset();
    GameDataManager::reset();
    Rom::GameSettings::reset();
    FileUtil::reset();
    Rom::Map::reset();
    // What the tests read with: the current record version and the player's folders.
    Catalog::sRomVersion = 9;
    Catalog::sResourceDir = "assets/resources/";
    Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    Catalog::sDlcDir = "assets/resources/samples/";
  }
};

}  // namespace fixture

#pragma once
// A save slot of a game's new game with more heroes joined, written with the play state's own
// slot writer: for tests of windows that show a party larger than the one a new game starts
// with (the demo game starts with two of its four heroes).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_manager.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/util_files.h"
#include "host/kv_store.h"
#include "host/packaged_resources.h"

namespace testing_support {

// Writes slot index into the store in saveDir: the new game of the game in gameDir with the
// heroes named joined in order, then as adjust leaves it.
inline void writeCastSlot(
    const std::string& gameDir, const std::string& saveDir, int index, const std::vector<std::string>& joined,
    const std::function<void(Orvel::Common::GameDataManager&, Orvel::Common::Catalog&)>& adjust = {}) {
  namespace Common = Orvel::Common;
  host::PackagedResources resources(gameDir);
  Common::Catalog::sResourceDir = "assets/resources/";
  Common::Catalog::sCommonResourceDir = "assets/resources/samples/common/";
  ASSERT_TRUE(Common::Util::file.initialize(resources));
  {
    Common::Catalog catalog;
    {
      Common::ConsoleLog::Capture quiet;
      catalog.load(false, std::nullopt);
    }
    Common::GameDataManager data;
    data.inititalize(catalog);
    for (const std::string& name : joined) {
      const auto* hero = catalog.getItemFromName<Common::Rom::Hero>(name);
      ASSERT_NE(hero, nullptr) << name;
      data.party->AddMember(hero);
    }
    if (adjust) adjust(data, catalog);
    auto store = host::KvStore::open(saveDir);
    ASSERT_TRUE(store);
    ASSERT_TRUE(Common::GameDataManager::Save(data, index, *store));
    Common::Catalog::sInstance = nullptr;
  }
  host::MemoryResources none;
  none.add("assets", std::string_view());
  Common::Util::file.initialize(none);
}

}  // namespace testing_support

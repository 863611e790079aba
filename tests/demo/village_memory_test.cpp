// Two demo maps loaded in turn into one live map, as the player changes maps: what the first
// map alone used (its chip images and atlas, the houses, trees and sky dome with their meshes)
// is released once the second map's load has run and its frame has ended; the torch both maps
// place stays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/texture.h"
#include "host/model_store.h"
#include "demo_map_fixture.h"

namespace {

using MapMemory = demo_map::DemoMapTest;
using demo_map::Map;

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

#pragma once
// A catalog of chip records with their images in memory, and maps over them, for the tests of
// the live map. Chip images are columns of 48 x 48 frames whose pixels say where they came
// from (red: image column, green: image row from the top, blue: chip number).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/texture.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/map.h"
#include "data/map_chip.h"
#include "data/map_object.h"
#include "host/packaged_resources.h"
#include "host/texture_store.h"
#include "map/chip_set_info.h"
#include "map/map_cluster_builder.h"
#include "map/map_data.h"
#include "support/png_bytes.h"

namespace testing_support {

class MapTest : public ::testing::Test {
 protected:
  using Map = Orvel::Common::Rom::Map;
  using MapChip = Orvel::Common::Rom::MapChip;

  void SetUp() override {
    Map::reset();
    VantorGfx::Texture::reset();
    Orvel::Engine::ChipSetInfo::reset();
    host::TextureStore::instance().setResources(&resources);
    Orvel::Common::Catalog::sInstance = &catalog;
  }
  void TearDown() override {
    live.reset();
    Orvel::Common::Catalog::sInstance = nullptr;
    host::TextureStore::instance().setResources(nullptr);
    Orvel::Engine::ChipSetInfo::reset();
    Map::reset();
  }

  // A chip record with a w x h image (no image when w is 0: its path names no file).
  MapChip& addChip(int w, int h, MapChip::ChipType type = MapChip::ChipType::TERRAIN) {
    auto chip = std::make_unique<MapChip>();
    const int number = ++chips_;
    chip->name = "chip" + std::to_string(number);
    chip->type = type;
    chip->path = "res/map/chip" + std::to_string(number) + ".png";
    if (w > 0) {
      std::vector<uint8_t> px;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          px.push_back(static_cast<uint8_t>(x));
          px.push_back(static_cast<uint8_t>(y));
          px.push_back(static_cast<uint8_t>(number));
          px.push_back(255);
        }
      resources.add(chip->path, pngBytes(w, h, px));
    }
    auto* added = catalog.addItem(std::move(chip), Orvel::Common::Catalog::OVERWRITE_RULES::NEVER);
    return *dynamic_cast<MapChip*>(added);
  }

  // A w x h map at height 1 with chip key 0 everywhere.
  Map& addMap(int w, int h, Map::OutsideType outside = Map::OutsideType::NOTHING) {
    maps_.push_back(std::make_unique<Map>());
    Map& m = *maps_.back();
    m.setSize(w, h);
    for (int x = 0; x < w; ++x)
      for (int z = 0; z < h; ++z) {
        m.setTerrainHeight(x, z, 1);
        m.attribMap(x, z) = 0;
      }
    m.outsideType = outside;
    return m;
  }

  static void putChip(Map& m, int key, const MapChip& chip) {
    auto& list = chip.type == MapChip::ChipType::STAIR_OR_SLOPE ? m.stairList : m.chipList;
    auto& rev = chip.type == MapChip::ChipType::STAIR_OR_SLOPE ? m.stairListRev : m.chipListRev;
    list.set(key, chip.guId);
    if (!rev.contains(chip.guId)) rev.set(chip.guId, key);
  }

  // One collision cell of a map object, at offset (dx, dz) from its anchor.
  struct ObjectCell {
    int dx, dz, height;
    bool roof = false;
  };

  // A map-object resource with a collision map of half size half holding cells.
  Orvel::Common::Rom::MapObject& addObject(int half, const std::vector<ObjectCell>& cells, bool foothold = false) {
    auto obj = std::make_unique<Orvel::Common::Rom::MapObject>();
    obj->name = "object" + std::to_string(++objects_);
    obj->resizeCollisionMap(half);
    for (const auto& c : cells)
      obj->collisionMap.set(static_cast<size_t>(half + c.dx), static_cast<size_t>(half + c.dz), {c.height, c.roof});
    obj->updateMinMax();
    obj->isFoothold = foothold;
    auto* added = catalog.addItem(std::move(obj), Orvel::Common::Catalog::OVERWRITE_RULES::NEVER);
    return *dynamic_cast<Orvel::Common::Rom::MapObject*>(added);
  }

  // Places obj on m at (x, z) turned r quarter turns.
  static Map::MapObjectRef& place(Map& m, const Orvel::Common::Rom::RomItem& obj, int x, int z, int r = 0) {
    auto ref = std::make_shared<Map::MapObjectRef>();
    ref->guId = obj.guId;
    ref->x = x;
    ref->y = z;
    ref->r = r;
    m.addMapObject(ref);
    return *ref;
  }

  static void putStair(Map& m, int x, int z, int stat, int key = 0) {
    auto ref = std::make_unique<Map::StairRef>();
    ref->x = x;
    ref->y = z;
    ref->gfxId = key;
    ref->stat = stat;
    m.addStair(std::move(ref));
  }

  // The live map showing m (atlas built, clusters made, no geometry yet).
  Orvel::Engine::MapData& show(Map& m) {
    live = std::make_unique<Orvel::Engine::MapData>(catalog);
    live->setMap(&m);
    return *live;
  }

  // The triangle list of cluster (ix, iz), built.
  const std::vector<Orvel::Engine::MapClusterBuilder::Vertex>& build(Map& m, int ix = 0, int iz = 0) {
    auto& d = show(m);
    auto* c = d.getCluster(ix, iz);
    EXPECT_NE(c, nullptr);
    c->updateGeometry();
    return c->vertices();
  }

  // A pixel of the atlas counted from its top-left corner.
  host::Rgba8 atlasPixel(int x, int yFromTop) const {
    const auto* t = live->maptexture->mObj;
    return t->pixel(x, t->height() - 1 - yFromTop);
  }

  host::MemoryResources resources;
  Orvel::Common::Catalog catalog;
  std::unique_ptr<Orvel::Engine::MapData> live;

 private:
  int chips_ = 0;
  int objects_ = 0;
  std::vector<std::unique_ptr<Map>> maps_;
};

}  // namespace testing_support

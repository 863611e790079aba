/*
 * Loads the map's background model, if it has one, sets its draw states up to lie behind the
 * scene, and gives it back to Graphics on Reset.
 */
#include "map/sky_drawer.h"

#include "binding/draw_info.h"
#include "data/catalog.h"
#include "data/map.h"
#include "data/model_resources.h"
#include "map/map_data.h"
#include "services/graphics.h"

namespace Orvel::Engine {

using Common::Rom::Map;

SkyDrawer::SkyDrawer(MapData& owner) {
  const Map* rom = owner.mapRom;
  if (rom && rom->bgType == Map::BgType::MODEL) {
    if (auto* bg = owner.catalog().getItemFromGuid<Common::Rom::MapBackground>(rom->skyModel))
      skyModelList.push_back(Graphics::LoadModel(bg->path));
  }
  // Later loops, including the drawing pass, dereference m->inst unchecked and rely on this
  // removal.
  std::erase_if(skyModelList, [](const auto& m) { return !m || !m->inst; });
  for (auto& m : skyModelList)
    for (int j = 0;; ++j) {
      VantorGfx::DrawInfo* di = m->inst->getDrawInfo(j);
      if (!di) break;
      di->cullType = VantorGfx::CULLTYPE::kBACK;
      // Without depth writes the sky cannot hide what is drawn after it.
      di->depthWrite = false;
      di->setLayer(-1);
    }
}

void SkyDrawer::Reset() {
  for (auto& m : skyModelList) Graphics::UnloadModel(std::move(m));
  skyModelList.clear();
}

}  // namespace Orvel::Engine

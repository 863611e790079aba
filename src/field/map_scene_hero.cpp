// The hero rebuilt after a party change, and a character's graphic changed by GUID.
#include <algorithm>
#include <iostream>

#include "data/catalog.h"
#include "data/resource_item.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"

namespace Orvel::Field {

void MapScene::RefreshHeroMapChr() {
  if (!hero_) return;
  if (menuWindow_) menuWindow_->RefreshPartyChr();
  const CharacterPtr old = hero_;
  std::cout << "hero offset : " << old->offsetX << ", " << old->offsetY << ", " << old->offsetZ << std::endl;
  old->Reset();
  std::erase(mapCharList, old);
  // Cleared first: with no party member the engine makes a bare hero only when there is none.
  hero_ = nullptr;
  if (mapEngine) mapEngine->CreateHeroChr(old->x - 0.5f, old->z - 0.5f, mapDrawer.get(), old->y);
  if (!hero_) return;
  hero_->setDirection(old->getDirection(), true, false);
  hero_->hide = old->hide;
}

void MapScene::ChangeGraphic(MapCharacter* mapChr, const Common::Guid& guid) {
  if (!mapChr) return;
  if (mapChr->getGraphic() && mapChr->getGraphic()->guId == guid) return;
  const Common::Catalog* catalog = owner ? owner->catalog : nullptr;
  const auto* image = catalog ? dynamic_cast<const Common::Rom::ResourceItem*>(catalog->getItemFromGuid(guid))
                              : nullptr;
  mapChr->ChangeGraphic(image, mapDrawer.get());
}

}  // namespace Orvel::Field

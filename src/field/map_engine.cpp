/*
 * Builds the hero's character for a map and decides whether the pointer cursor shows. The hero
 * goes into the scene's list and into hero_ first; the followers are created last, from the same
 * cell. The cursor flag is static, so its state outlives a single field scene.
 */
#include "field/map_engine.h"

#include "binding/vantor_entry.h"
#include "data/catalog.h"
#include "data/character.h"
#include "data/game_data_manager.h"
#include "data/party.h"
#include "field/map_character.h"
#include "field/map_scene.h"
#include "services/effect_drawer.h"

namespace Orvel::Field {

// Both are defined here because the poisonEffect pointer needs EffectDrawer complete, and the
// header only declares it forward.
MapEngine::MapEngine() = default;
MapEngine::~MapEngine() = default;

void MapEngine::CreateHeroChr(float x, float y, Engine::MapData* mapdata, float height) {
  if (!owner) return;
  Engine::GameMain* game = owner->owner;
  Common::GameData::Party* party = game && game->data ? game->data->party.get() : nullptr;
  std::shared_ptr<MapCharacter> hero;
  if (party && !party->members.empty()) {
    hero = std::make_shared<MapCharacter>();
    hero->collidable = true;
    hero->setPosition(x, y);
    const Common::Catalog* catalog = game->catalog;
    const auto* image = catalog ? dynamic_cast<const Common::Rom::Character*>(
                                      catalog->getItemFromGuid(party->getMemberGraphic(0)))
                                : nullptr;
    if (image) {
      hero->ChangeGraphic(image, mapdata);
      hero->playMotion("wait", 0.2f);
    }
    owner->mapCharList.push_back(hero);
    owner->hero_ = hero;
  } else if (!owner->hero_) {
    hero = std::make_shared<MapCharacter>();
    hero->collidable = true;
    hero->setPosition(x, y);
    owner->mapCharList.push_back(hero);
    owner->hero_ = hero;
  }
  if (!owner->hero_) return;
  owner->hero_->mapHeroSymbol = true;
  // The y argument is the row on the map, while the character's y is its elevation; a height of 0
  // or less leaves the elevation as it was.
  if (height > 0) owner->hero_->y = height;
  createFollowers(static_cast<int>(x), static_cast<int>(y));
}

void MapEngine::setCursorVisibility(bool flag, bool) {
  // Full-screen mode hides the cursor even when flag asks for it.
  const bool visible = flag && !Vantor::Entry::isFullScreenMode();
  if (visible == cursorVisible) return;
  cursorVisible = visible;
  updateCursorVisibility();
}

// The window's pointer is the platform's own and always shown; nothing to push.
void MapEngine::updateCursorVisibility() {}

}  // namespace Orvel::Field

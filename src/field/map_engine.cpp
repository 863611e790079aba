#include "field/map_engine.h"

#include <cmath>

#include "binding/vantor_entry.h"
#include "data/catalog.h"
#include "data/character.h"
#include "data/game_data_manager.h"
#include "data/party.h"
#include "field/map_character.h"
#include "field/map_scene.h"
#include "services/effect_drawer.h"

namespace Orvel::Field {

MapEngine::MapEngine() = default;
MapEngine::~MapEngine() = default;

void MapEngine::LoadCommonEvents() {}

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
  if (height > 0) owner->hero_->y = height;
  createFollowers(static_cast<int>(x), static_cast<int>(y));
}

void MapEngine::checkAllSheet(const std::shared_ptr<MapCharacter>&, bool) {}

void MapEngine::checkAllEvent() {}

void MapEngine::updateEventHeightMap() {}

MapCharacter* MapEngine::checkCharCollision(const MapCharacter*, int, int) { return nullptr; }

// The touch events of the cell come with the event triggers; until then every cell entry
// counts toward an encounter.
void MapEngine::checkEncountAndRunNotCollidableEvent(bool& isEncount, bool&) {
  MapCharacter* hero = owner ? owner->hero_.get() : nullptr;
  if (!hero || hero->IsMoving()) return;
  const float cx = static_cast<float>(static_cast<int>(hero->x)) + 0.5f;
  const float cz = static_cast<float>(static_cast<int>(hero->z)) + 0.5f;
  // A neighbouring cell, diagonals included; a jump of two or more cells is no step.
  if (std::fabs(cx - lastPlayerX) <= 1.5f && std::fabs(cz - lastPlayerZ) <= 1.5f &&
      (cx != lastPlayerX || cz != lastPlayerZ))
    isEncount = procEncount();
  lastPlayerX = cx;
  lastPlayerZ = cz;
}

bool MapEngine::runEvent(MapCharacter*) { return false; }

MapCharacter* MapEngine::getOtherChacaterFromMap(const MapCharacter*, int, int, bool) { return nullptr; }

bool MapEngine::checkAndRunTalkableScript() { return false; }

bool MapEngine::checkAndRunCollisionScriptFromEvent(MapCharacter*, int) { return false; }

void MapEngine::applyCharacterMoveToEventHeightMap(MapCharacter*, int) {}

void MapEngine::setCursorVisibility(bool flag, bool) {
  const bool visible = flag && !Vantor::Entry::isFullScreenMode();
  if (visible == cursorVisible) return;
  cursorVisible = visible;
  updateCursorVisibility();
}

// The window's pointer is the platform's own and always shown; nothing to push.
void MapEngine::updateCursorVisibility() {}

}  // namespace Orvel::Field

/*
 * Passes the battle's requests on to the game's field scene, which each method looks up anew and
 * tests for null, so a query without a scene answers false and an action does nothing.
 */
#include "battle/battle_field.h"

#include "field/map_engine.h"
#include "field/map_scene.h"

namespace Orvel::Battle {

bool GameField::isToastVisible() const {
  const Field::MapScene* scene = Field::MapScene::fromGame(game_);
  return scene && scene->isToastVisible();
}

void GameField::ProcParallelScript() {
  if (Field::MapScene* scene = Field::MapScene::fromGame(game_)) scene->ProcParallelScript();
}

void GameField::ShowTrashWindow(const Common::Guid& item, int count) {
  if (Field::MapScene* scene = Field::MapScene::fromGame(game_)) scene->ShowTrashWindow(item, count);
}

bool GameField::IsTrashVisible() const {
  const Field::MapScene* scene = Field::MapScene::fromGame(game_);
  return scene && scene->IsTrashVisible();
}

// A scene can exist without a map engine, so both are tested before the page check is passed on.
void GameField::checkAllSheet(const Common::Guid& eventGuid) {
  Field::MapScene* scene = Field::MapScene::fromGame(game_);
  if (scene && scene->mapEngine) scene->mapEngine->checkAllSheet(eventGuid);
}

}  // namespace Orvel::Battle

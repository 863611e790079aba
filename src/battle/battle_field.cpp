#include "battle/battle_field.h"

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

}  // namespace Orvel::Battle

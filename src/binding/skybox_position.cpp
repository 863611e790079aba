/*
 * Moves its object to the hero's offset position on each update, or leaves it where it is without
 * a hero.
 */
#include "binding/skybox_position.h"

#include "binding/scene_game.h"

void SkyboxPosition::update(float) {
  if (!SceneGame::sGame || !object()) return;
  std::optional<SceneGame::HeroPlace> h = SceneGame::sGame->hero();
  if (!h) return;
  object()->setPosition({-(h->x + h->offsetX), 0, h->z + h->offsetZ});
}

/*
 * Writes one of two fog ranges into the scene environment on each update, chosen by the live map's
 * camera mode; without a map, or in another mode, the previous range stays.
 */
#include "binding/fog.h"

#include "binding/scene_game.h"
#include "host/scene3d.h"

void Fog::update(float) {
  if (!isEnableFog || !SceneGame::sGame) return;
  std::optional<SceneGame::MapRecordInfo> map = SceneGame::sGame->liveMap();
  if (!map) return;
  host::Environment& env = host::sceneEnvironment();
  if (map->cameraMode == 1) {
    env.fogStart = firstParsonFogNear;
    env.fogEnd = firstParsonFogFar;
  } else if (map->cameraMode == 0) {
    env.fogStart = threadParsonFogNear;
    env.fogEnd = threadParsonFogFar;
  }
}

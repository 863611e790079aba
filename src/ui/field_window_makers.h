#pragma once
// The makers of the field scene's windows that this library builds: the player's field and
// the window bench's make their field scene with these. A window not made here is the
// field's stand-in.
#include "field/map_scene.h"

namespace Orvel::UI {

Field::MapScene::Makers fieldWindowMakers();

}  // namespace Orvel::UI

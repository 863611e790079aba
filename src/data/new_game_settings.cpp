/*
 * Copies the starting party, money, position and inventory limit out of the catalog's settings
 * record, so later changes to either side do not affect the other.
 */
#include "data/new_game_settings.h"

#include "data/catalog.h"
#include "data/game_settings.h"

namespace Orvel::Common {

NewGameSettings newGameSettingsOf(Catalog& catalog) {
  const Rom::GameSettings& s = *catalog.getGameSettings();
  NewGameSettings out;
  out.party = s.party;
  out.money = s.money;
  out.startMap = s.startMap;
  out.startX = s.startX;
  out.startY = s.startY;
  out.inventoryMax = s.inventoryMax;
  return out;
}

}  // namespace Orvel::Common

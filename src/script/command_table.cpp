#include "script/command_table.h"

#include "script/battle_commands.h"
#include "script/camera_commands.h"
#include "script/control_commands.h"
#include "script/dialogue_commands.h"
#include "script/effect_commands.h"
#include "script/message_commands.h"
#include "script/screen_commands.h"
#include "script/shop_commands.h"
#include "script/sound_commands.h"
#include "script/party_commands.h"
#include "script/place_commands.h"
#include "script/sprite_commands.h"
#include "script/system_commands.h"
#include "script/text_commands.h"
#include "script/variable_commands.h"
#include "script/walk_commands.h"

namespace Orvel::Script {

const CommandTable& CommandTable::standard() {
  // Each command family adds its kinds here as it is built; the structure markers (FIELD,
  // ENDIF, BLANK, COMMENT) and the passed-over kinds stay empty.
  static const CommandTable table = [] {
    CommandTable t;
    addControlCommands(t);
    addVariableCommands(t);
    addSoundCommands(t);
    addEffectCommands(t);
    addScreenCommands(t);
    addSpriteCommands(t);
    addPartyCommands(t);
    addTextCommands(t);
    addWalkCommands(t);
    addPlaceCommands(t);
    addCameraCommands(t);
    addMessageCommands(t);
    addShopCommands(t);
    addDialogueCommands(t);
    addBattleCommands(t);
    addSystemCommands(t);
    return t;
  }();
  return table;
}

}  // namespace Orvel::Script

#pragma once
// What every window reads of the running game: the system sound effects, the player's
// options and the primary pointer. They come from GameMain, where the owner chain of a
// window ends, so a window works before any menu controller exists; without a GameMain no
// sound plays and the options read as a new game's.
#include "xna/vector2.h"

namespace Orvel::Common {
class Catalog;
namespace GameData {
class Party;
class SystemData;
}  // namespace GameData
}  // namespace Orvel::Common

namespace Orvel::UI {

enum class SystemSound { Decide, Cancel, Select, Buy, Item, LevelUp, Escape, Defeat, Skill, TextInput, TextDelete };

// Plays the game's sound effect at pan 0, volume 1 and tempo 1; nothing when it is unset.
void playSystemSound(SystemSound sound);

// The play data's options; null without a game.
const Common::GameData::SystemData* systemData();
// The game's catalog and the play data's party; null without a game.
Common::Catalog* gameCatalog();
Common::GameData::Party* gameParty();
// The cursor-memory option is "do not keep": windows put their cursor back on Show.
bool resetsCursorOnShow();

// The primary pointer went down this frame, and where touch 0 is (virtual-screen pixels).
bool pointerWentDown();
bool pointerHeld();
bool pointerReleased();
xna::Vector2 touchPosition();

}  // namespace Orvel::UI

#pragma once
// Debug switches of the game-wide owner; all off, and nothing in the player turns them on.

namespace Orvel::Common {

struct DebugSettings {
  bool ignoreBattleEncount = false;  // no random encounter starts
  bool ignoreEvent = false;          // the hero passes through characters, contact starts nothing
  bool ignoreTerrainHeight = false;  // walking ignores terrain height
  bool battleHpAndMpMax = false;     // hero combatants start with full HP and MP
  bool battleStatusMax = false;      // hero combatants start with their parameters at maximum
};

}  // namespace Orvel::Common

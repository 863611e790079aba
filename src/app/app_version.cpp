/*
 * Returns the version text the build defines as ORVEL_PLAYER_VERSION; without that macro
 * compilation stops.
 */
#include "app/app_version.h"

#ifndef ORVEL_PLAYER_VERSION
#error "the build names the player's version (ORVEL_PLAYER_VERSION)"
#endif

namespace Orvel::Engine {

std::string applicationVersion() { return ORVEL_PLAYER_VERSION; }

}  // namespace Orvel::Engine

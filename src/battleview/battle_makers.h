#pragma once
// The player's battle: the field scene's battle maker, making the real driver with the 2D
// view or, for a MODERN game, the 3D stage (or, on request, the field's stand-in, whose
// battles end at once).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "battle/battle_sequence_manager.h"
#include "field/map_scene.h"

namespace Orvel::BattleView {

struct BattleOptions {
  // The stand-in instead of the real driver.
  bool standIn = false;
  // How the stand-in's battles end: "RESULT[:EXP[:MONEY]]" (BattleSequenceManagerStandIn::
  // choose); empty: a win giving nothing.
  std::string standInResult;
  // The seed of the battle's random numbers; none: --seed, else system entropy.
  std::optional<std::uint64_t> seed;
  // The heroes' decisions (--battle-tape); none: the player chooses.
  std::shared_ptr<Battle::BattleTape> tape;
  // The null event host (no battle events run) instead of the battle event host.
  bool nullEvents = false;
};

// The driver's makers of the player: the 2D or 3D view, the result screen, the battle event host.
Battle::BattleSequenceManager::Makers driverMakers(const BattleOptions& options = {});

// A field-scene battle maker giving the real driver (or the stand-in).
using FieldBattleMaker = decltype(Field::MapScene::Makers::battle);
FieldBattleMaker fieldBattleMaker(const BattleOptions& options = {});

}  // namespace Orvel::BattleView

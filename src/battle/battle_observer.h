#pragma once
// What a watcher of the driver sees (orvel-battle's report, tests): the points the battle's
// JSON reports. The driver's observer is null by default; every call is a no-op unless a
// watcher overrides it.
#include <string>

#include "battle/battle_random.h"

namespace Orvel::Battle {

class BattleSequenceManager;

class BattleObserver : public BattleRandom::Recorder {
 public:
  // In BattleStart once the combatants are made and their party lists filled, before the
  // view starts and the knock-out check runs (a test may set their values here).
  virtual void onCombatantsMade(BattleSequenceManager&) {}
  // At the end of BattleStart.
  virtual void onBattleStart(BattleSequenceManager&) {}
  // When turn n + 1 begins (state 32 to 5); turn 1 begins at BattleStart.
  virtual void onTurnStart(BattleSequenceManager&, int) {}
  // After state 5's recovery rolls (the driver's recoveryStatusInfo holds them).
  virtual void onRecoveriesRolled(BattleSequenceManager&) {}
  // After state 13: every combatant's command and targets, and the acting order.
  virtual void onActingOrder(BattleSequenceManager&) {}
  // A battle message shown in a window.
  virtual void onMessage(const std::string&) {}
  // A system sound played, by its name ("defeat", "escape", ...).
  virtual void onSound(const char*) {}
  void onDraw(const BattleRandom::Draw&) override {}
};

}  // namespace Orvel::Battle

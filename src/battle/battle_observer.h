#pragma once
// What a watcher of the driver sees (orvel-battle's report, tests): the points the battle's
// JSON reports. The driver's observer is null by default; every call is a no-op unless a
// watcher overrides it.
#include <string>

#include "battle/battle_random.h"
#include "battle/battle_types.h"
#include "data/script.h"

namespace Orvel::Battle {

class BattleCharacterBase;
class BattleSequenceManager;
struct ServiceCall;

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
  // An action was carried out (its hits in the driver's lastHits).
  virtual void onAction(BattleSequenceManager&, BattleCharacterBase*) {}
  // Poison took damage (negative: healed) from the combatant.
  virtual void onPoison(BattleSequenceManager&, BattleCharacterBase*, int) {}
  // The party tried to escape.
  virtual void onEscape(BattleSequenceManager&, BattleCharacterBase*, int chance, int roll, bool escaped) {
    (void)chance, (void)roll, (void)escaped;
  }
  // A frame of the command menu changed its state (before: the state the frame began in).
  virtual void onMenuStep(BattleSequenceManager&, SelectBattleCommandState before) { (void)before; }
  // A system sound played, by its name ("defeat", "escape", ...).
  virtual void onSound(const char*) {}
  // A battle event script changed the battle (battle_script_services.h).
  virtual void onServiceCall(const ServiceCall&) {}
  // The battle event host started the runners of that trigger.
  virtual void onEventTrigger(Common::Rom::Script::Trigger) {}
  // Whether battle events hold the battle back changed (the host's answer to the driver).
  virtual void onEventsBusy(bool busy) { (void)busy; }
  void onDraw(const BattleRandom::Draw&) override {}
};

}  // namespace Orvel::Battle

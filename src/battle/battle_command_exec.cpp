// The turn's actions, one actor at a time (states 14 to 32): the ailment messages and
// overrides, the action's message, the action itself, its effects, popups and reactions, the
// cured ailments, the knock-outs and fading monsters, poison, and the finish checks between
// actors. The escapes and the battle's end are in battle_end.cpp.
#include <algorithm>
#include <string>

#include "battle/battle_observer.h"
#include "battle/battle_sequence_manager.h"
#include "data/battle_command.h"
#include "data/catalog.h"
#include "data/composite_format.h"
#include "data/debug_settings.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/item.h"
#include "data/party.h"
#include "data/skill.h"
#include "app/game_main.h"
#include "services/input.h"

namespace Orvel::Battle {

using Common::Rom::ItemType;
using Engine::Input;

namespace {

// The array order is the order in which the messages appear when an actor holds several of these
// ailments. Poison is absent because it has its own message in ProcessPoisonStatus.
constexpr std::int32_t kAnnouncedAilments[] = {StatusAilments::SLEEP, StatusAilments::PARALYSIS,
                                               StatusAilments::CONFUSION, StatusAilments::FASCINATION};
// A hit wakes these (paralysis and poison stay).
constexpr std::int32_t kWokenAilments[] = {StatusAilments::SLEEP, StatusAilments::CONFUSION,
                                           StatusAilments::FASCINATION};

bool decidePressed() { return Input::KeyTest(Input::StateType::TRIGGER, Input::KeyStates::DECIDE); }

// Status is a bit mask, so several ailments can be held at once and each is tested separately.
bool holds(const BattleCharacterBase* c, std::int32_t ailment) { return (c->Status & ailment) != 0; }

// Compares by pointer, so it finds this very object and not an equal one. It also accepts lists of
// the derived types, such as playerData.
template <class List>
bool contains(const List& list, const BattleCharacterBase* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

std::string format(const std::string& text, std::initializer_list<Common::FormatArg> args) {
  return Common::CompositeFormat::format(text, args);
}

}  // namespace

bool BattleSequenceManager::battleHpAndMpMaxOn() const {
  return owner && owner->debugSettings && owner->debugSettings->battleHpAndMpMax;
}

// The split relies on the numeric order of BattleState: PlayerChallengeEscape and the values above
// it go to updateBattleEnd. A new execution state must be numbered below it.
void BattleSequenceManager::updateLaterStates() {
  if (static_cast<int>(battleState) >= static_cast<int>(BattleState::PlayerChallengeEscape))
    updateBattleEnd();
  else
    updateExecution();
}

// Builds the text from the command as it stands after the overrides in ReadyExecuteCommand, so a
// confused hero is announced as attacking. Only the front target is named, even when there are
// more; with no target, or a null one, the name is left empty.
std::string BattleSequenceManager::commandMessage(const BattleCharacterBase* actor) const {
  if (!gameSettings || !gameSettings->glossary) return "";
  const auto& g = *gameSettings->glossary;
  const std::string& name = actor->Name;
  const std::string first = !actor->targetCharacter.empty() && actor->targetCharacter.front()
                                ? actor->targetCharacter.front()->Name
                                : "";
  switch (actor->selectedBattleCommandType) {
    case BattleCommandType::Nothing:
      return format(g.battle_wait, {name});
    case BattleCommandType::Attack:
      return format(g.battle_attack, {name, "", first});
    case BattleCommandType::Critical:
      return format(g.battle_critical, {name, "", first});
    case BattleCommandType::Charge:
      return format(g.battle_charge, {name});
    case BattleCommandType::Guard:
      return format(g.battle_guard, {name});
    case BattleCommandType::Skill:
      return format(g.battle_skill, {name, actor->selectedSkill ? actor->selectedSkill->name : "", first});
    case BattleCommandType::Item:
      return format(g.battle_item, {name, actor->selectedItem.item ? actor->selectedItem.item->name : "", first});
    case BattleCommandType::PlayerEscape:
      return g.battle_escape_command;
    case BattleCommandType::MonsterEscape:
      return format(g.battle_enemy_escape, {name});
    case BattleCommandType::SameSkillEffect:
      return actor->selectedBattleCommand ? actor->selectedBattleCommand->name : "";
    default:
      return "";
  }
}

// Handles one state per call and usually returns early until its wait is over. An ordinary actor
// goes from its messages to ExecuteBattleCommand, effects, damage popups, cured ailments,
// knock-outs and fades, the first finish check, poison, knock-outs and fades again, then the
// second finish check, which moves on to the next actor.
void BattleSequenceManager::updateExecution() {
  BattleCharacterBase* actor = activeCharacter;
  switch (battleState) {
    case BattleState::ReadyExecuteCommand: {
      const auto index = static_cast<std::size_t>(commandExecuteMemberCount);
      if (index >= battleEntryCharacters.size()) {
        // Nobody left to act (an order emptied from outside): the end of the order.
        ChangeBattleState(BattleState::BattleFinishCheck2);
        // BattleFinishCheck2 adds one to this count and compares it with the size. Setting it to
        // the size makes that test fail, so the round closes instead of coming back here.
        commandExecuteMemberCount = static_cast<int>(battleEntryCharacters.size());
        return;
      }
      actor = activeCharacter = battleEntryCharacters[index];
      // A skipped actor still passes through the knock-out check, the finish check and poison;
      // only its messages and its action are left out.
      if (actor->selectedBattleCommandType == BattleCommandType::Skip) {
        ChangeBattleState(BattleState::CheckBattleCharacterDown1);
        return;
      }
      // Sleep and paralysis are tested first and so outrank the other two: an actor both asleep
      // and confused does nothing instead of attacking.
      if (holds(actor, StatusAilments::SLEEP) || holds(actor, StatusAilments::PARALYSIS))
        actor->selectedBattleCommandType = BattleCommandType::Nothing;
      else if (holds(actor, StatusAilments::FASCINATION) || holds(actor, StatusAilments::CONFUSION))
        actor->selectedBattleCommandType = BattleCommandType::Attack;
      // Comes after the ailment overrides, so a forced attack can turn critical too. The draw is
      // made only for an attack. With Critical at 5, a draw of 4 is critical and a draw of 5 is
      // not.
      if (actor->selectedBattleCommandType == BattleCommandType::Attack &&
          Next(100, RandomPurpose::critical, actor) < actor->Critical)
        actor->selectedBattleCommandType = BattleCommandType::Critical;
      // These go straight to the finish check, without a message, an action or the first knock-out
      // check. Cancel is what weaponHit gives a target that was woken before its turn.
      if (actor->selectedBattleCommandType == BattleCommandType::Nothing_Down ||
          actor->selectedBattleCommandType == BattleCommandType::Cancel) {
        ChangeBattleState(BattleState::BattleFinishCheck1);
        return;
      }
      // Has to run before the message states, since commandMessage names the front entry of
      // targetCharacter.
      CheckAndDoReTarget();
      actionMessage_.clear();
      actor->ExecuteCommandStart();
      // Holds the ailments already announced for this actor, so it must start empty for each one.
      displayedStatusAilments = StatusAilments::NONE;
      ChangeBattleState(BattleState::SetStatusMessageText);
      return;
    }
    case BattleState::SetStatusMessageText: {
      // Shows one ailment per visit: the first one held but not yet announced is marked and
      // displayed, and DisplayStatusMessage then returns here. An actor both asleep and confused
      // gets two messages, and the third visit finds nothing new and moves on.
      for (std::int32_t a : kAnnouncedAilments) {
        if (!holds(actor, a) || (displayedStatusAilments & a) != 0) continue;
        std::string text;
        if (gameSettings && gameSettings->glossary) {
          const auto& g = *gameSettings->glossary;
          const std::string& t = a == StatusAilments::SLEEP       ? g.battle_sleep
                                 : a == StatusAilments::PARALYSIS ? g.battle_paralysis
                                 : a == StatusAilments::CONFUSION ? g.battle_confusion
                                                                  : g.battle_fascination;
          text = format(t, {actor->Name});
        }
        battleViewer->SetDisplayMessage(text, WindowType::MessageWindow);
        displayedStatusAilments |= a;
        ChangeBattleState(BattleState::DisplayStatusMessage);
        return;
      }
      // Asleep or paralysed: no action message.
      ChangeBattleState(holds(actor, StatusAilments::SLEEP) || holds(actor, StatusAilments::PARALYSIS)
                            ? BattleState::ExecuteBattleCommand
                            : BattleState::SetCommandMessageText);
      return;
    }
    case BattleState::DisplayStatusMessage:
      // No key skips an ailment message.
      if (battleStateFrameCount <= 30) return;
      battleViewer->CloseWindow();
      ChangeBattleState(BattleState::SetStatusMessageText);
      return;
    case BattleState::SetCommandMessageText:
      actionMessage_ = commandMessage(actor);
      battleViewer->SetDisplayMessage(actionMessage_, WindowType::MessageWindow);
      ChangeBattleState(BattleState::DisplayMessageText);
      return;
    case BattleState::DisplayMessageText:
      // The decide key shortens only the reading time. The camera and the actor must still be
      // ready afterwards, so a key press cannot start the action in the middle of a camera move.
      if (battleStateFrameCount <= 20 && !decidePressed()) return;
      if (!isReady3DCamera() || !isReadyActor()) return;
      ChangeBattleState(BattleState::ExecuteBattleCommand);
      return;
    case BattleState::ExecuteBattleCommand:
      ExecuteBattleCommand();
      return;
    case BattleState::SetCommandEffect:
      SetCommandEffect();
      return;
    // Hit points were already changed in ExecuteBattleCommand; from here on the result is only
    // shown. Once the effects have ended, the popups, the targets' reactions and the heroes'
    // status change start together.
    case BattleState::DisplayCommandEffect: {
      if (!battleViewer->IsEffectEndPlay()) return;
      battleViewer->SetupDamageTextAnimation();
      actor->ExecuteCommandEnd();
      for (BattleCharacterBase* t : actor->targetCharacter)
        if (t) t->CommandReactionStart();
      // The debug refill comes before SetNextBattleStatus, so that the hero is already full when
      // its next status is set.
      const bool refill = battleHpAndMpMaxOn();
      for (BattlePlayerData* p : playerData) {
        if (refill) {
          p->HitPoint = p->MaxHitPoint();
          p->MagicPoint = p->MaxMagicPoint();
        }
        SetNextBattleStatus(p);
      }
      statusUpdateTweener.Begin(0.0f, 1.0f, 30, 1, Engine::TweenStyle::Liner);
      ChangeBattleState(BattleState::DisplayDamageText);
      return;
    }
    case BattleState::DisplayDamageText: {
      bool changed = false;
      // The call stands on the left of the || so that it runs for every hero. The other way round,
      // the first hero still changing would keep the later ones from being updated in that frame.
      for (BattlePlayerData* p : playerData) changed = UpdateBattleStatusData(p) || changed;
      // The heroes share one tweener, so it advances once per frame and not once per hero.
      if (changed) statusUpdateTweener.Update();
      // The state lasts until the slowest of the three has finished: the status change, the popups
      // or the camera. Only then do the reactions end and the window close.
      if (changed || battleViewer->IsPlayDamageTextAnimation() || !isReady3DCamera()) return;
      for (BattleCharacterBase* t : actor->targetCharacter)
        if (t) t->CommandReactionEnd();
      battleViewer->CloseWindow();
      ChangeBattleState(BattleState::CheckCommandRecoveryStatus);
      return;
    }
    case BattleState::CheckCommandRecoveryStatus:
      if (battleEvents->isBusy()) return;
      // The list was filled while the action was carried out. Its entries are shown one by one:
      // the front one is displayed here, DisplayCommandRecoveryStatus erases it and returns, and
      // an empty list ends the loop.
      if (recoveryStatusInfo.empty()) {
        ChangeBattleState(BattleState::CheckBattleCharacterDown1);
        return;
      }
      battleViewer->SetDisplayMessage(recoveryStatusInfo.front().GetMessage(gameSettings), WindowType::MessageWindow);
      ChangeBattleState(BattleState::DisplayCommandRecoveryStatus);
      return;
    case BattleState::DisplayCommandRecoveryStatus:
      if (battleStateFrameCount < 30 && !decidePressed()) return;
      recoveryStatusInfo.erase(recoveryStatusInfo.begin());
      ChangeBattleState(BattleState::CheckCommandRecoveryStatus);
      return;
    // Runs twice for an ordinary actor, once after the action and once after poison. The state
    // itself tells the two passes apart and picks the matching fade.
    case BattleState::CheckBattleCharacterDown1:
    case BattleState::CheckBattleCharacterDown2:
      battleViewer->effectDrawTargetPlayerList.clear();
      battleViewer->effectDrawTargetMonsterList.clear();
      CheckBattleCharacterDown();
      ChangeBattleState(battleState == BattleState::CheckBattleCharacterDown1 ? BattleState::FadeMonsterImage1
                                                                              : BattleState::FadeMonsterImage2);
      return;
    case BattleState::FadeMonsterImage1:
    case BattleState::FadeMonsterImage2:
      if (!battleViewer->IsFadeEnd()) return;
      ChangeBattleState(battleState == BattleState::FadeMonsterImage1 ? BattleState::BattleFinishCheck1
                                                                      : BattleState::BattleFinishCheck2);
      return;
    // Checked before poison, so a battle decided by the action ends without poison damage to the
    // actor. A decided battle is held here until frame 30, and the result is worked out again on
    // each of those frames.
    case BattleState::BattleFinishCheck1: {
      const BattleResultState result = CheckBattleFinish();
      if (result == BattleResultState::NonFinish) {
        ChangeBattleState(BattleState::ProcessPoisonStatus);
        return;
      }
      if (battleStateFrameCount < 30) return;
      battleEvents->setBattleResult(result);
      ChangeBattleState(BattleState::StartBattleFinishEvent);
      return;
    }
    case BattleState::ProcessPoisonStatus:
      ProcessPoisonStatus();
      return;
    case BattleState::DisplayStatusDamage: {
      bool changed = false;
      // The loop can stop at the first hero still changing, because ProcessPoisonStatus sets a new
      // status only for the acting hero. One is enough to hold the state and advance the tweener.
      for (BattlePlayerData* p : playerData)
        if (UpdateBattleStatusData(p)) {
          changed = true;
          break;
        }
      if (changed) statusUpdateTweener.Update();
      if (changed || battleViewer->IsPlayDamageTextAnimation()) return;
      battleViewer->CloseWindow();
      ChangeBattleState(BattleState::CheckBattleCharacterDown2);
      return;
    }
    // Poison may have felled the last member of a side, so the result is checked again before the
    // next actor is chosen. Unlike the first check, this one does not wait.
    case BattleState::BattleFinishCheck2: {
      const BattleResultState result = CheckBattleFinish();
      if (result != BattleResultState::NonFinish) {
        battleEvents->setBattleResult(result);
        ChangeBattleState(BattleState::StartBattleFinishEvent);
        return;
      }
      ++commandExecuteMemberCount;
      // With three entries the count goes 1, 2, 3; the first two lead to another actor, and 3 ends
      // the round.
      if (commandExecuteMemberCount < static_cast<int>(battleEntryCharacters.size())) {
        ChangeBattleState(BattleState::ReadyExecuteCommand);
        return;
      }
      // The choices of the finished round are wiped before the next one begins. The selection
      // count and the forced flag are reset for heroes only.
      for (BattlePlayerData* p : playerData) {
        p->commandSelectedCount = 0;
        p->forceSetCommand = false;
        p->selectedBattleCommandType = BattleCommandType::Undecided;
      }
      for (BattleEnemyData* m : enemyMonsterData) m->selectedBattleCommandType = BattleCommandType::Undecided;
      ChangeBattleState(BattleState::PlayerTurnStart);
      return;
    }
    default:
      return;
  }
}

// The lists are relative to the actor, so for a monster the friends are monsters. Members without
// hit points are left out, and the result may be empty. An actor with both ailments gets the wider
// pool of confusion.
std::vector<BattleCharacterBase*> BattleSequenceManager::livingPool(const BattleCharacterBase* actor) const {
  // A confused attacker strikes anyone standing; a fascinated one only its own side. Both
  // count themselves.
  std::vector<BattleCharacterBase*> pool;
  for (BattleCharacterBase* c : actor->friendPartyMember)
    if (c && c->HitPoint > 0) pool.push_back(c);
  if (holds(actor, StatusAilments::CONFUSION))
    for (BattleCharacterBase* c : actor->enemyPartyMember)
      if (c && c->HitPoint > 0) pool.push_back(c);
  return pool;
}

// Resolves one blow on one target: the hit roll, damage, waking, then attributes. It adds to the
// shared popups and leaves a record in lastHits_ whether it hits or misses. A miss returns early,
// so the target keeps its ailments and command and does not join the list that gets the attack
// effect.
void BattleSequenceManager::weaponHit(BattleCharacterBase* actor, BattleCharacterBase* target, bool isCritical,
                                      std::vector<BattleDamageTextInfo>& popups) {
  ActionHit hit;
  hit.target = target;
  hit.actorKey = keyOf(actor);
  hit.targetKey = keyOf(target);
  hit.critical = isCritical;
  // A critical hit makes no hit roll and so cannot miss.
  if (!isCritical) {
    hit.hitRoll = Next(10000, RandomPurpose::hit, actor);
    // The product is on the same scale as the roll, since 100 times 100 is 10000. With Evation 10
    // and Dexterity 95 it is 90 * 95 = 8550: a roll of 8549 hits and a roll of 8550 misses.
    if ((100 - target->Evation()) * actor->Dexterity() <= hit.hitRoll) {
      popups.emplace_back(BattleDamageTextInfo::TextType::Miss, target,
                          gameSettings && gameSettings->glossary ? gameSettings->glossary->battle_miss : "");
      hit.popups.emplace_back(static_cast<int>(popups.back().type), popups.back().text);
      target->CommandReactionType = ReactionType::None;
      hit.missed = true;
      lastHits_.push_back(hit);
      return;
    }
  }
  // The popups list is shared by the targets of the action, so the old size marks where this hit's
  // own entries begin.
  const std::size_t popupsBefore = popups.size();
  hit.damage = CalcAttackWithWeaponDamage(actor, target, actor->AttackAttribute, isCritical, popups);
  hit.spread = lastSpreadRoll_;
  for (std::size_t i = popupsBefore; i < popups.size(); ++i)
    hit.popups.emplace_back(static_cast<int>(popups[i].type), popups[i].text);
  // May go below zero here: 12 hit points less 30 damage gives -18. ExecuteBattleCommand brings
  // the value back into range after the last target, so hpAfter below holds the unclamped number.
  target->HitPoint -= hit.damage;
  if (std::any_of(std::begin(kWokenAilments), std::end(kWokenAilments),
                  [target](std::int32_t a) { return holds(target, a); })) {
    // Woken before its turn: the hit takes its action away.
    if (target != actor) target->selectedBattleCommandType = BattleCommandType::Cancel;
    // The messages are queued before the ailments are removed, since afterwards holds would find
    // none. A target brought below 1 is cured as well, but without a message.
    if (target->HitPoint >= 1)
      for (std::int32_t a : kWokenAilments)
        if (holds(target, a)) recoveryStatusInfo.emplace_back(target, a);
    for (std::int32_t a : kWokenAilments) target->RecoveryStatusAilment(a);
  }
  // Comes after the waking, so an ailment set here is not removed by the same blow, and before
  // ailmentsAfter is read, so the record includes it.
  setAttributeWithWeaponDamage(target, actor->AttackAttribute, actor->ElementAttack);
  target->CommandReactionType = ReactionType::Damage;
  actor->commandEnemyEffectCharacters.push_back(target);
  hit.hpAfter = target->HitPoint;
  hit.ailmentsAfter = target->Status;
  lastHits_.push_back(hit);
}

// Works out the whole action in a single call; the states that follow only display it. The lists
// cleared first are what those states and the observer read, so nothing may remain from the
// previous actor. Clearing targetCharacter is the way a command reports that it had no effect.
void BattleSequenceManager::ExecuteBattleCommand() {
  BattleCharacterBase* actor = activeCharacter;
  std::vector<BattleDamageTextInfo> popups;
  actor->commandFriendEffectCharacters.clear();
  actor->commandEnemyEffectCharacters.clear();
  recoveryStatusInfo.clear();
  lastHits_.clear();
  lastSkillTargets_ = {};
  lastItemCounts_.reset();

  BattleCommandType command = actor->selectedBattleCommandType;
  // The chosen targets are replaced by a single one drawn from livingPool, which may be the actor
  // itself.
  if ((command == BattleCommandType::Attack || command == BattleCommandType::Critical) &&
      (holds(actor, StatusAilments::CONFUSION) || holds(actor, StatusAilments::FASCINATION))) {
    const std::vector<BattleCharacterBase*> pool = livingPool(actor);
    // Nobody standing: no target and no draw.
    actor->targetCharacter.clear();
    if (!pool.empty())
      actor->targetCharacter.push_back(
          pool[static_cast<std::size_t>(Next(static_cast<int>(pool.size()), RandomPurpose::confusedTarget, actor))]);
  }

  switch (command) {
    case BattleCommandType::Attack:
    case BattleCommandType::Critical: {
      // The loop runs over a copy, so a change to the actor's own list during a hit cannot
      // invalidate it.
      const std::vector<BattleCharacterBase*> targets = actor->targetCharacter;
      for (BattleCharacterBase* t : targets)
        if (t) weaponHit(actor, t, command == BattleCommandType::Critical, popups);
      break;
    }
    case BattleCommandType::Guard:
    case BattleCommandType::Charge: {
      // Guard and Charge differ in the second argument, 1 against 2, and in the list that receives
      // the effect. The effect is added to those already there and does not replace them.
      const int power = actor->selectedBattleCommand ? actor->selectedBattleCommand->power : 0;
      for (BattleCharacterBase* t : actor->targetCharacter) {
        if (!t) continue;
        t->CommandReactionType = ReactionType::None;
        EnhanceEffect effect(power, command == BattleCommandType::Guard ? 1 : 2, 1.0f);
        (command == BattleCommandType::Guard ? t->guardEnhanceEffects : t->attackEnhanceEffects).push_back(effect);
      }
      break;
    }
    case BattleCommandType::Skill: {
      const Common::Rom::Skill* skill = actor->selectedSkill;
      auto* hero = dynamic_cast<BattlePlayerData*>(actor);
      // Hit points must exceed the cost, so paying never knocks the actor out: a cost of 10 is
      // refused at 10 and allowed at 11. Magic points may be spent down to 0. The item cost is
      // checked only for heroes, as the cast gives null for a monster.
      const bool payable = skill && actor->HitPoint > skill->option.consumptionHitpoint &&
                           actor->MagicPoint >= skill->option.consumptionMagicpoint &&
                           (!hero || isQualifiedSkillCostItem(hero, skill));
      if (!payable) {
        actor->targetCharacter.clear();
        break;
      }
      // The cost is paid before the skill runs and is not returned if the skill affects nobody.
      PaySkillCost(actor, skill);
      runSkill(actor, skill, popups);
      break;
    }
    case BattleCommandType::SameSkillEffect: {
      // The skill is found through the command's reference and runs without the cost check or
      // payment of an ordinary skill.
      const auto* skill = actor->selectedBattleCommand && catalog
                              ? catalog->getItemFromGuid<Common::Rom::Skill>(actor->selectedBattleCommand->refGuid)
                              : nullptr;
      // A command that names no skill does nothing.
      if (!skill || !runSkill(actor, skill, popups)) actor->targetCharacter.clear();
      break;
    }
    case BattleCommandType::Item: {
      const Common::Rom::Item* item = actor->selectedItem.item;
      // The stock is read before and after the use, so the pair shows what was really consumed.
      // Without an item or a party, lastItemCounts_ stays empty.
      const int before = item && party ? party->GetItemNum(item->guId, false) : 0;
      useSelectedItem(actor, popups);
      if (item && party) lastItemCounts_ = std::pair{before, party->GetItemNum(item->guId, false)};
      break;
    }
    default:
      // Waiting and the escapes end here. With no targets, the later states play no effect and
      // start no reaction.
      actor->targetCharacter.clear();
      break;
  }

  battleViewer->SetDamageTextInfo(std::move(popups));
  for (BattleCharacterBase* t : actor->targetCharacter) {
    if (!t) continue;
    // Done once, after the last hit or effect. The inner max keeps the upper bound from falling
    // below 0, because std::clamp is undefined when its bounds are reversed.
    t->HitPoint = std::clamp(t->HitPoint, 0, std::max(0, t->MaxHitPoint()));
    t->MagicPoint = std::clamp(t->MagicPoint, 0, std::max(0, t->MaxMagicPoint()));
  }
  // Called after the clamping, so the observer sees the final points, and before the state
  // changes.
  if (observer_) observer_->onAction(*this, actor);
  // Both escapes leave the usual path here and skip the effect and damage states.
  if (command == BattleCommandType::MonsterEscape) {
    playSystemSound(SystemSound::escape);
    ChangeBattleState(BattleState::MonsterEscape);
  } else if (command == BattleCommandType::PlayerEscape) {
    ChangeBattleState(BattleState::PlayerChallengeEscape);
  } else {
    ChangeBattleState(BattleState::SetCommandEffect);
  }
}

// Finds the candidates, applies the skill and replaces the actor's targets with those really
// affected. Returns false when there were none, which useSelectedItem takes as a reason not to use
// up the item.
bool BattleSequenceManager::runSkill(BattleCharacterBase* actor, const Common::Rom::Skill* skill,
                                     std::vector<BattleDamageTextInfo>& popups) {
  std::vector<BattleCharacterBase*> friends, enemies, friendsHit, enemiesHit;
  GetSkillTarget(actor, skill, friends, enemies);
  lastSkillTargets_ = {true, friends, enemies};
  EffectSkill(actor, skill, friends, enemies, popups, recoveryStatusInfo, friendsHit, enemiesHit);
  std::vector<BattleCharacterBase*> affected;
  // Someone hit both as a friend and as an enemy is entered once, so its reaction starts and ends
  // only once. The two effect lists below still hold it on both sides.
  for (auto* list : {&friendsHit, &enemiesHit})
    for (BattleCharacterBase* c : *list)
      if (!contains(affected, c)) affected.push_back(c);
  actor->targetCharacter = affected;
  // Receives the candidates, not the affected, so it also covers those on whom the skill did
  // nothing.
  battleEvents->setLastSkillTargetIndex(friends, enemies);
  actor->commandFriendEffectCharacters.insert(actor->commandFriendEffectCharacters.end(), friendsHit.begin(),
                                              friendsHit.end());
  actor->commandEnemyEffectCharacters.insert(actor->commandEnemyEffectCharacters.end(), enemiesHit.begin(),
                                             enemiesHit.end());
  return !affected.empty();
}

void BattleSequenceManager::useSelectedItem(BattleCharacterBase* actor, std::vector<BattleDamageTextInfo>& popups) {
  const Common::Rom::Item* item = actor->selectedItem.item;
  if (!item || !party) {
    actor->targetCharacter.clear();
    return;
  }
  // The stock is read at each use: a battle event may have changed it since the choice.
  auto held = [&] { return party->GetItemNum(item->guId, false); };
  // One item is used up per target it works on. With one in stock and two targets, the first use
  // leaves 0, and the second fails the stock test before UseItem is called.
  if (item->type == ItemType::EXPENDABLE) {
    for (BattleCharacterBase* t : actor->targetCharacter) {
      if (!t) continue;
      if (held() >= 1 && UseItem(item, t, popups, recoveryStatusInfo)) {
        party->SetItemNum(item->guId, held() - 1);
        actor->selectedItem.num = held();
      }
      t->CommandReactionType = ReactionType::None;
      actor->commandFriendEffectCharacters.push_back(t);
    }
    return;
  }
  // A skill item is spent once however many it affects, and only if it affects someone. The chosen
  // targets must not be empty, though runSkill then finds its own.
  if (item->type == ItemType::EXPENDABLE_WITH_SKILL && !actor->targetCharacter.empty() && item->expendableWithSkill) {
    const auto* skill = catalog ? catalog->getItemFromGuid<Common::Rom::Skill>(item->expendableWithSkill->skill)
                                : nullptr;
    if (!skill || held() < 1) {
      actor->targetCharacter.clear();
      return;
    }
    if (runSkill(actor, skill, popups)) {
      party->SetItemNum(item->guId, held() - 1);
      actor->selectedItem.num = held();
    } else {
      actor->targetCharacter.clear();
    }
    return;
  }
  // Other kinds of item, and a skill item without a target or skill data, do nothing and use up no
  // stock.
  actor->targetCharacter.clear();
}

// Chooses up to two effects, one for the friend side and one for the enemy side, then hands them
// to the targets according to the lists filled during the action. An identifier left empty means
// no effect for that side.
void BattleSequenceManager::SetCommandEffect() {
  BattleCharacterBase* actor = activeCharacter;
  Common::Guid friendEffect, enemyEffect;
  const Common::Rom::Skill* skill = nullptr;
  switch (actor->selectedBattleCommandType) {
    case BattleCommandType::Attack:
    case BattleCommandType::Critical:
      enemyEffect = actor->AttackEffect;
      break;
    case BattleCommandType::Skill:
      skill = actor->selectedSkill;
      break;
    case BattleCommandType::SameSkillEffect:
      if (actor->selectedBattleCommand && catalog)
        skill = catalog->getItemFromGuid<Common::Rom::Skill>(actor->selectedBattleCommand->refGuid);
      break;
    case BattleCommandType::Item:
      if (const Common::Rom::Item* item = actor->selectedItem.item) {
        if (item->type == ItemType::EXPENDABLE && item->expendable)
          friendEffect = item->expendable->effect;
        else if (item->type == ItemType::EXPENDABLE_WITH_SKILL && item->expendableWithSkill && catalog)
          skill = catalog->getItemFromGuid<Common::Rom::Skill>(item->expendableWithSkill->skill);
      }
      break;
    default:
      break;
  }
  if (skill && !actor->targetCharacter.empty()) {
    using Common::Rom::TargetType;
    // The target type decides which of the skill's two effects may play. A type in none of the
    // three groups leaves both empty.
    const TargetType kind = skill->option.target;
    const bool friendOnly = kind == TargetType::PARTY_ONE || kind == TargetType::PARTY_ALL ||
                            kind == TargetType::SELF || kind == TargetType::OTHERS;
    const bool enemyOnly = kind == TargetType::ENEMY_ONE || kind == TargetType::ENEMY_ALL;
    const bool both = kind == TargetType::ALL || kind == TargetType::SELF_ENEMY_ONE ||
                      kind == TargetType::SELF_ENEMY_ALL || kind == TargetType::OTHERS_ALL ||
                      kind == TargetType::PARTY_ONE_ENEMY_ALL || kind == TargetType::PARTY_ALL_ENEMY_ONE ||
                      kind == TargetType::OTHERS_ENEMY_ONE;
    if ((friendOnly || both) && skill->friendEffect) friendEffect = skill->friendEffect->effect;
    if ((enemyOnly || both) && skill->enemyEffect) enemyEffect = skill->enemyEffect->effect;
  }
  for (BattleCharacterBase* t : actor->targetCharacter) {
    if (!t) continue;
    // A target on both lists gets only the friend effect; the enemy effect is used for it when the
    // friend one is empty.
    if (!friendEffect.isEmpty() && contains(actor->commandFriendEffectCharacters, t))
      battleViewer->SetBattlePlayerEffect(friendEffect, t);
    else if (!enemyEffect.isEmpty() && contains(actor->commandEnemyEffectCharacters, t))
      battleViewer->SetBattleMonsterEffect(enemyEffect, t);
  }
  ChangeBattleState(BattleState::DisplayCommandEffect);
}

// Applies poison to the actor that has just had its turn, so each poisoned fighter suffers it at
// its own place in the order.
void BattleSequenceManager::ProcessPoisonStatus() {
  BattleCharacterBase* actor = activeCharacter;
  auto* hero = dynamic_cast<BattlePlayerData*>(actor);
  auto* monster = dynamic_cast<BattleEnemyData*>(actor);
  // The actor must still be listed in the battle, as it may have left during its own turn. A null
  // actor gives two null casts and so counts as not present.
  const bool present = (hero && contains(playerData, hero)) || (monster && contains(enemyMonsterData, monster));
  if (!actor || !present || !holds(actor, StatusAilments::POISON) || actor->HitPoint < 1) {
    ChangeBattleState(BattleState::CheckBattleCharacterDown2);
    return;
  }
  battleViewer->SetDisplayMessage(
      gameSettings && gameSettings->glossary ? format(gameSettings->glossary->battle_poison, {actor->Name}) : "",
      WindowType::MessageWindow);
  // A share of the maximum, not of the points left, with the fraction dropped: 25 percent of 50 is
  // 12.5 and costs 12. At 1 percent the 0.5 becomes 0, which is raised to 1 below.
  const float amount = static_cast<float>(actor->PoisonDamegePercent) / 100.0f *
                       static_cast<float>(actor->MaxHitPoint());
  // Saturated: an extreme percentage must not overflow the conversion.
  int damage = amount >= 2147483647.0f ? 2147483647 : amount <= -2147483647.0f ? -2147483647 : static_cast<int>(amount);
  if (damage == 0) damage = 1;
  // Subtracted in 64 bits, because a large negative damage would overflow an int. The result is
  // held between 0 and the maximum.
  actor->HitPoint = static_cast<int>(std::clamp(static_cast<long long>(actor->HitPoint) - damage, 0LL,
                                                static_cast<long long>(std::max(0, actor->MaxHitPoint()))));
  std::vector<BattleDamageTextInfo> popup;
  // Shows the computed damage even when fewer points were left: 12 appears although the actor had
  // only 3.
  popup.emplace_back(BattleDamageTextInfo::TextType::HitPointDamage, actor, std::to_string(damage));
  battleViewer->SetDamageTextInfo(std::move(popup));
  battleViewer->SetupDamageTextAnimation();
  if (observer_) observer_->onPoison(*this, actor, damage);
  // Only heroes have a status change to animate. The debug refill again comes before
  // SetNextBattleStatus, and here it cancels the loss just applied.
  if (hero) {
    statusUpdateTweener.Begin(0.0f, 1.0f, 30, 1, Engine::TweenStyle::Liner);
    if (battleHpAndMpMaxOn()) {
      hero->HitPoint = hero->MaxHitPoint();
      hero->MagicPoint = hero->MaxMagicPoint();
    }
    SetNextBattleStatus(hero);
  }
  ChangeBattleState(BattleState::DisplayStatusDamage);
}

}  // namespace Orvel::Battle

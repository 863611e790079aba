// How a battle ends (states 33 to 43): the party's escape and a monster's, the end events,
// the outcome with its rewards, the result screen, the write-back into the play data and the
// closing fades after which the field takes the battle down.
#include <algorithm>

#include "app/game_main.h"
#include "battle/battle_observer.h"
#include "battle/battle_sequence_manager.h"
#include "data/catalog.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/item.h"
#include "data/party.h"
#include "data/rom_monster.h"
#include "services/input.h"

namespace Orvel::Battle {

using Trigger = Common::Rom::Script::Trigger;
using Engine::Input;

// Decides one escape attempt from the actor's base chance, the speed ratio of the two sides and 15
// points for each earlier failure, clamped to 0 to 100 and tested against one roll. It always
// leaves the state, for PlayerEscapeSuccess or PlayerEscapeFail.
void BattleSequenceManager::PlayerChallengeEscape() {
  BattleCharacterBase* actor = activeCharacter;
  int chance = actor ? actor->EscapeSuccessBaseParcent : 0;
  // A base chance of 100 or more skips the speed comparison, so fast monsters cannot lower it.
  if (chance <= 99) {
    // Starts at 1 so the division below has a divisor even when no hero has any speed.
    int heroTop = 1;
    for (const BattlePlayerData* p : playerData) heroTop = std::max(heroTop, p->Speed());
    int monsterTop = 0;
    for (const BattleEnemyData* m : enemyMonsterData) monsterTop = std::max(monsterTop, m->Speed());
    // Whole-number division, so the ratio moves in steps: with a top hero speed of 40, monsters up
    // to 39 give 0 and add 150 points, 40 to 79 give 1 and add 50, and 80 to 119 give 2 and take
    // 50 away.
    const int ratio = monsterTop / heroTop;
    chance += static_cast<int>((1.5f - static_cast<float>(ratio)) * 100.0f);
  }
  chance = std::clamp(chance + 15 * playerEscapeFailedCount, 0, 100);
  const int roll = Next(100, RandomPurpose::escape, actor);
  const bool escaped = roll <= chance;
  if (observer_) observer_->onEscape(*this, actor, chance, roll, escaped);
  if (escaped) {
    BattleResultEscapeEvents.raise();
    playSystemSound(SystemSound::escape);
    battleViewer->SetDisplayMessage(actor ? actor->EscapeSuccessMessage : "", WindowType::MessageWindow);
    ChangeBattleState(BattleState::PlayerEscapeSuccess);
    return;
  }
  // Counted after the roll, so it helps from the next attempt on: a base of 20 at ratio 2 gives 0,
  // 0, 0 and then 15 once clamped.
  ++playerEscapeFailedCount;
  battleViewer->SetDisplayMessage(
      gameSettings && gameSettings->glossary ? gameSettings->glossary->battle_escape_failed : "",
      WindowType::MessageWindow);
  ChangeBattleState(BattleState::PlayerEscapeFail);
}

// Takes the monster out of the lists of the heroes, the other monsters and the view before its
// images are disposed. ProcessBattleResult() adds up enemyMonsterData, so an escaped monster
// brings no experience, money or drops.
void BattleSequenceManager::removeEscapedMonster(BattleEnemyData* monster) {
  auto drop = [monster](auto& list) { list.erase(std::remove(list.begin(), list.end(), monster), list.end()); };
  drop(enemyMonsterData);
  for (BattlePlayerData* p : playerData) drop(p->enemyPartyMember);
  for (BattleEnemyData* m : enemyMonsterData) drop(m->friendPartyMember);
  drop(battleViewer->effectDrawTargetMonsterList);
  // It stays in this turn's acting order, having acted; its images go now.
  disposeEnemy(monster);
}

void BattleSequenceManager::updateBattleEnd() {
  switch (battleState) {
    case BattleState::PlayerChallengeEscape:
      PlayerChallengeEscape();
      return;
    case BattleState::PlayerEscapeSuccess:
    case BattleState::StopByEvent:
      // The frame count is tested first, so isBusy(), which also moves pending event work along,
      // is not polled until the message has had its 90 frames.
      if (battleStateFrameCount < 90 || battleEvents->isBusy()) return;
      if (!battleHpAndMpMaxOn()) ApplyPlayerDataToGameData();
      battleViewer->CloseWindow();
      battleResult = BattleResultState::Escape;
      // Recorded before the BATTLE_END scripts start, so lastBattleResult is already 3 when they
      // run.
      battleEvents->setBattleResult(BattleResultState::Escape);
      battleEvents->start(Trigger::BATTLE_END);
      ChangeBattleState(BattleState::SetFinishEffect);
      return;
    case BattleState::PlayerEscapeFail:
      if (battleStateFrameCount < 90) return;
      if (activeCharacter) activeCharacter->ExecuteCommandEnd();
      battleViewer->CloseWindow();
      ChangeBattleState(BattleState::CheckBattleCharacterDown1);
      return;
    case BattleState::MonsterEscape:
      if (battleStateFrameCount < 60) return;
      battleViewer->CloseWindow();
      if (auto* monster = dynamic_cast<BattleEnemyData*>(activeCharacter)) removeEscapedMonster(monster);
      ChangeBattleState(BattleState::BattleFinishCheck1);
      return;
    case BattleState::StartBattleFinishEvent:
      // This state lasts one call, so the end events start once and ProcessBattleFinish can wait
      // for them over many.
      battleEvents->start(Trigger::BATTLE_END);
      ChangeBattleState(BattleState::ProcessBattleFinish);
      return;
    case BattleState::ProcessBattleFinish:
      // A lost battle stays here, ended: it is not processed again.
      if (battleResult != BattleResultState::NonFinish) return;
      if (battleEvents->isBusy()) return;
      // A win moves on to Result with battleResult still NonFinish; Win is set when the result
      // screen closes. The write-back below follows an undecided check as well.
      ProcessBattleResult(CheckBattleFinish());
      if (!battleHpAndMpMaxOn()) ApplyPlayerDataToGameData();
      return;
    case BattleState::Result:
      resultViewer->Update();
      if (battleEvents->isLocked()) return;
      if (!resultViewer->IsEnd()) return;
      if (!Input::KeyTest(Input::StateType::TRIGGER, Input::KeyStates::DECIDE) && !resultViewer->clickedCloseButton)
        return;
      resultViewer->clickedCloseButton = false;
      playSystemSound(SystemSound::decide);
      battleResult = BattleResultState::Win;
      ChangeBattleState(BattleState::SetFinishEffect);
      return;
    case BattleState::SetFinishEffect:
      fadeScreenColorTweener.Begin(xna::Color(0, 0, 0, 0), xna::Color(0, 0, 0, 255), 30, 1, Engine::TweenStyle::Liner);
      ChangeBattleState(BattleState::FinishFadeOut);
      return;
    case BattleState::FinishFadeOut:
      // The tween has begun but is not updated before this point, so the screen stays at the
      // transparent start of the fade until the end scripts are done.
      if (battleEvents->isBusy()) return;
      fadeScreenColorTweener.Update();
      if (fadeScreenColorTweener.IsPlayTween) return;
      fadeScreenColorTweener.Begin(xna::Color(0, 0, 0, 255), xna::Color(0, 0, 0, 0), 30, 1, Engine::TweenStyle::Liner);
      // A game over or a return to the title that a script reserved after the outcome was
      // decided (in the end events, the result screen or an escape) replaces that outcome
      // now, so the field applies it.
      if (battleResult == BattleResultState::Win || battleResult == BattleResultState::Escape) {
        const BattleResultState reserved = battleEvents->reservedResult();
        if (reserved != BattleResultState::NonFinish) {
          battleResult = reserved;
          battleEvents->setBattleResult(reserved);
        }
      }
      // The screen is fully black here, so the battle picture can go and the field's parallel
      // scripts can take a step before the fade back in shows anything.
      isDrawingBattleScene = false;
      field_->ProcParallelScript();
      ChangeBattleState(BattleState::FinishFadeIn);
      return;
    case BattleState::FinishFadeIn:
      fadeScreenColorTweener.Update();
      if (!fadeScreenColorTweener.IsPlayTween) isPlayingBattleEffect = false;
      return;
    default:
      return;
  }
}

// An undecided battle goes on to the poison step and a win to the result screen; a loss or a
// return to the title stops the battle at once, without the closing fades.
void BattleSequenceManager::ProcessBattleResult(BattleResultState result) {
  switch (result) {
    case BattleResultState::NonFinish:
      ChangeBattleState(BattleState::ProcessPoisonStatus);
      return;
    case BattleResultState::Win: {
      int exp = 0, money = 0;
      std::vector<const Common::Rom::Item*> drops;
      for (const BattleEnemyData* m : enemyMonsterData) {
        if (!m->monster) continue;
        exp += m->monster->exp;
        money += m->monster->money;
        const std::pair<const Common::Guid*, int> rolls[] = {{&m->monster->dropItemA, m->monster->dropItemAPercent},
                                                             {&m->monster->dropItemB, m->monster->dropItemBPercent}};
        // The two drop slots roll separately, so one monster can leave both items. At 30 percent a
        // roll of 29 wins and a roll of 30 does not.
        for (const auto& [guid, percent] : rolls) {
          if (guid->isEmpty()) continue;
          // The roll is drawn even when the GUID names no item.
          const int roll = Next(100, RandomPurpose::drop, m);
          const auto* item = catalog ? catalog->getItemFromGuid<Common::Rom::Item>(*guid) : nullptr;
          if (roll < percent && item) drops.push_back(item);
        }
      }
      std::vector<BattlePlayerData*> heroes(playerData.begin(), playerData.end());
      resultViewer->SetResultData(heroes, exp, money, drops, party);
      // Stored before the win event is raised, so its listeners can read this battle's rewards.
      getExp = exp;
      dropMoney = money;
      DropItems = drops;
      BattleResultWinEvents.raise();
      resultViewer->Start();
      ChangeBattleState(BattleState::Result);
      return;
    }
    case BattleResultState::Lose_GameOver:
      BattleResultLoseGameOverEvents.raise();
      [[fallthrough]];
    case BattleResultState::Lose_Continue:
    case BattleResultState::Lose_Advanced_GameOver:
    case BattleResultState::Escape_ToTitle:
      battleResult = result;
      isPlayingBattleEffect = false;
      isDrawingBattleScene = false;
      return;
    default:
      return;
  }
}

void BattleSequenceManager::ApplyPlayerDataToGameData(BattlePlayerData* battlePlayerData) {
  if (!battlePlayerData || !battlePlayerData->player) return;
  Common::GameData::Hero& hero = *battlePlayerData->player;
  hero.hitpoint = battlePlayerData->HitPoint;
  hero.magicpoint = battlePlayerData->MagicPoint;
  // Of the battle's ailments, only poison and being down are carried over. A poisoned hero at 0
  // hit points ends as DOWN alone, since the assignment below replaces the poison bit.
  hero.statusAilments = StatusAilments::NONE;
  if ((battlePlayerData->Status & StatusAilments::POISON) != 0) hero.statusAilments |= StatusAilments::POISON;
  // Fallen by any route (the DOWN bit beside others, or no hit points left) stays fallen:
  // a hero at 0 HP must not leave the battle standing.
  if ((battlePlayerData->Status & StatusAilments::DOWN) != 0 || battlePlayerData->HitPoint <= 0)
    hero.statusAilments = StatusAilments::DOWN;
}

void BattleSequenceManager::ApplyPlayerDataToGameData() {
  for (BattlePlayerData* p : playerData) ApplyPlayerDataToGameData(p);
}

}  // namespace Orvel::Battle

// The battle state machine: the dispatch over the 44 states, the opening (states 0 to 4),
// the turn start (5 to 7) and the heroes' command phase (8 to 12). State 13 lives in
// monster_action.cpp; states 14 to 43 come with the command execution and the battle end.
#include <algorithm>

#include "battle/battle_observer.h"
#include "battle/battle_sequence_manager.h"
#include "data/battle_command.h"
#include "data/catalog.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/rom_hero.h"
#include "services/input.h"

namespace Orvel::Battle {

using Common::Rom::BattleCommand;
using Trigger = Common::Rom::Script::Trigger;
using Engine::Input;

namespace {

// Moves a battle on one step per call, from the opening fade to the last hero's command. A phase
// function does the work of the current state and leaves it through ChangeBattleState, so the next
// state first runs on a later call. The opening and each turn start meet in Wait, which holds
// until battle events are done and checks for a winner before any hero chooses. The command phase
// walks playerData by commandSelectedMemberCount, with commandSelectPlayer as the hero at work.
// The last two methods move the shown hit points toward the real ones.
constexpr float kMessageFrames = 30;
// The order here is also the order of the messages when one combatant recovers from several
// ailments at once.
constexpr std::int32_t kRecoverableAilments[] = {StatusAilments::SLEEP, StatusAilments::PARALYSIS,
                                                 StatusAilments::CONFUSION, StatusAilments::FASCINATION};

bool decidePressed() { return Input::KeyTest(Input::StateType::TRIGGER, Input::KeyStates::DECIDE); }

// A stat enhancement shrinks toward 0 by a fifth each turn, truncated (1 becomes 0).
int decayed(int value) { return static_cast<int>(static_cast<float>(value) * 0.8f); }

// The turn-start decay of every enhancement, then HP and MP back within their maxima (the
// lowered maximum enhancements would leave them above otherwise).
void decayEnhancements(BattleCharacterBase& c) {
  // An enhancement of 10 runs 8, 6, 4, 3, 2, 1, 0 over seven turns. Negative values climb to 0 the
  // same way, since the cast truncates toward zero.
  for (int* v : {&c.PowerEnhancement, &c.VitalityEnhancement, &c.MagicEnhancement, &c.SpeedEnhancement,
                 &c.MaxHitPointEnhance, &c.MaxMagicPointEnhance, &c.DexterityEnhancement, &c.EvationEnhancement})
    *v = decayed(*v);
  for (int& v : c.ResistanceAttackAttributeEnhance) v = decayed(v);
  // Must follow the decay, as it needs the new maximum: if that fell from 120 to 116, 120 HP
  // become 116. The inner max keeps the upper bound from dropping below 0, for which std::clamp
  // has no defined result.
  c.HitPoint = std::clamp(c.HitPoint, 0, std::max(0, c.MaxHitPoint()));
  c.MagicPoint = std::clamp(c.MagicPoint, 0, std::max(0, c.MaxMagicPoint()));
}

}  // namespace

void BattleSequenceManager::ChangeBattleState(BattleState nextBattleState) {
  // Only this pair of states counts as a new turn; entering PlayerTurnStart from any other state
  // keeps the turn number.
  if (battleState == BattleState::BattleFinishCheck2 && nextBattleState == BattleState::PlayerTurnStart) {
    ++turn_;
    // The observer is called before the switch, so GetBattleState() still gives BattleFinishCheck2
    // inside onTurnStart.
    if (observer_) observer_->onTurnStart(*this, turn_);
  }
  battleState = nextBattleState;
  battleStateFrameCount = 0;
}

void BattleSequenceManager::UpdateBattleState() {
  switch (battleState) {
    case BattleState::StartFlash:
    case BattleState::StartFadeOut:
    case BattleState::StartFadeIn:
    case BattleState::BattleStart:
    case BattleState::Wait:
      updateOpening();
      break;
    case BattleState::PlayerTurnStart:
    case BattleState::CheckTurnRecoveryStatus:
    case BattleState::DisplayTurnRecoveryStatus:
      updateTurnStart();
      break;
    case BattleState::SelectActivePlayer:
    case BattleState::CheckCommandSelect:
    case BattleState::SetPlayerBattleCommand:
    case BattleState::SelectPlayerBattleCommand:
    case BattleState::SetPlayerBattleCommandTarget:
      updateCommandPhase();
      break;
    case BattleState::SetEnemyBattleCommand:
      SetEnemyBattleCommand();
      break;
    default:
      updateLaterStates();
      break;
  }
}

void BattleSequenceManager::updateOpening() {
  using Engine::TweenStyle;
  switch (battleState) {
    case BattleState::StartFlash:
      // Each opening state advances the tween that was begun before it and begins the next one on
      // leaving. Updating before the test lets the state end in the same call as its tween.
      fadeScreenColorTweener.Update();
      if (fadeScreenColorTweener.IsPlayTween) return;
      fadeScreenColorTweener.Begin(xna::Color(0, 0, 0, 0), xna::Color(0, 0, 0, 255), 30, 1, TweenStyle::Liner);
      ChangeBattleState(BattleState::StartFadeOut);
      return;
    case BattleState::StartFadeOut:
      fadeScreenColorTweener.Update();
      if (fadeScreenColorTweener.IsPlayTween) return;
      fadeScreenColorTweener.Begin(xna::Color(0, 0, 0, 255), xna::Color(0, 0, 0, 0), 30, 1, TweenStyle::Liner);
      // The tweener belongs to the driver and outlives a battle, so the entries of an earlier
      // opening have to go before a new one is added.
      openingBackgroundImageScaleTweener.Clear();
      openingBackgroundImageScaleTweener.Add(1.2f, 1.0f, 30, 1, TweenStyle::Liner);
      openingBackgroundImageScaleTweener.Begin();
      // Same range and length as the background's scale, so monsters and background shrink to size
      // together.
      battleViewer->openingMonsterScaleTweener.Begin(1.2f, 1.0f, 30, 1, TweenStyle::Liner);
      battleViewer->openingColorTweener.Begin(xna::Color(255, 255, 255, 0), xna::Color(255, 255, 255, 255), 30, 1,
                                              TweenStyle::Liner);
      BattleStartEvents.raise();
      // Neither is waited for here; the first wait for battle events is state 4.
      battleEvents->start(Trigger::BATTLE_START);
      battleEvents->start(Trigger::BATTLE_PARALLEL);
      // Set while the fade colour is still opaque black, so the change to the battle scene stays
      // hidden until the fade uncovers it.
      isDrawingBattleScene = true;
      ChangeBattleState(BattleState::StartFadeIn);
      return;
    case BattleState::StartFadeIn:
      fadeScreenColorTweener.Update();
      openingBackgroundImageScaleTweener.Update();
      if (fadeScreenColorTweener.IsPlayTween) return;
      ChangeBattleState(BattleState::BattleStart);
      return;
    case BattleState::BattleStart:
      // The field's start notice is still shown.
      if (field_->isToastVisible()) return;
      // The first turn's turn events start here, without a recovery step.
      battleEvents->start(Trigger::BATTLE_TURN);
      ChangeBattleState(BattleState::Wait);
      return;
    case BattleState::Wait: {
      if (!isReady3DCamera() || battleEvents->isBusy()) return;
      // Checked only after the events have run, so an event that decides the battle ends it before
      // a command menu opens.
      const BattleResultState result = CheckBattleFinish();
      if (result == BattleResultState::NonFinish) {
        ChangeBattleState(BattleState::SelectActivePlayer);
        return;
      }
      // The host is given the result before the state changes, so it already has it when
      // StartBattleFinishEvent runs.
      battleEvents->setBattleResult(result);
      ChangeBattleState(BattleState::StartBattleFinishEvent);
      return;
    }
    default:
      return;
  }
}

void BattleSequenceManager::updateTurnStart() {
  switch (battleState) {
    case BattleState::PlayerTurnStart: {
      // Holds the recoveries of this turn only. This state fills the list, and the next two show
      // and remove its entries one by one.
      recoveryStatusInfo.clear();
      for (BattleCharacterBase* c : createBattleCharacterList()) {
        const bool ailing = std::any_of(std::begin(kRecoverableAilments), std::end(kRecoverableAilments),
                                        [c](std::int32_t a) { return (c->Status & a) != 0; });
        if (!ailing) continue;
        // One draw per ailing combatant, not per ailment: 0 to 29 cures all four kinds together,
        // 30 or more cures none. Combatants without such an ailment take no draw, so an extra draw
        // here would shift all later random numbers of the battle.
        if (Next(100, RandomPurpose::recovery, c) > 29) continue;
        // The messages are noted before the ailments are removed, because this loop reads Status
        // to see which ones were there.
        for (std::int32_t a : kRecoverableAilments)
          if ((c->Status & a) != 0) recoveryStatusInfo.emplace_back(c, a);
        for (std::int32_t a : kRecoverableAilments) c->RecoveryStatusAilment(a);
      }
      for (BattlePlayerData* p : playerData) {
        UpdateEnhanceEffect(p->attackEnhanceEffects);
        UpdateEnhanceEffect(p->guardEnhanceEffects);
        decayEnhancements(*p);
        // Comes after the decay, so the status data is set from the reduced enhancements and the
        // limited HP and MP.
        SetBattleStatusData(p);
        battleViewer->SetPlayerStatusEffect(p);
      }
      // Monsters age their command buffs when they choose their action instead.
      for (BattleEnemyData* m : enemyMonsterData) decayEnhancements(*m);
      // The list is still complete at this point; the following states empty it.
      if (observer_) observer_->onRecoveriesRolled(*this);
      ChangeBattleState(BattleState::CheckTurnRecoveryStatus);
      return;
    }
    case BattleState::CheckTurnRecoveryStatus:
      // Reached again after each message. With two recoveries the states run check, display,
      // check, display, check, and only then do the turn's events start.
      if (recoveryStatusInfo.empty()) {
        battleEvents->start(Trigger::BATTLE_TURN);
        ChangeBattleState(BattleState::Wait);
        return;
      }
      battleViewer->SetDisplayMessage(recoveryStatusInfo.front().GetMessage(gameSettings), WindowType::MessageWindow);
      ChangeBattleState(BattleState::DisplayTurnRecoveryStatus);
      return;
    case BattleState::DisplayTurnRecoveryStatus:
      // The message window stays open until the next message or the command window.
      if (battleStateFrameCount < kMessageFrames && !decidePressed()) return;
      // The front entry is the one just shown. Going back to the check state also restarts the
      // frame count, so each message gets its own full waiting time.
      recoveryStatusInfo.erase(recoveryStatusInfo.begin());
      ChangeBattleState(BattleState::CheckTurnRecoveryStatus);
      return;
    default:
      return;
  }
}

// Ends the menu for one hero and picks the hero at commandSelectedMemberCount. Callers must set
// that count first: unchanged it keeps the same hero, lowered it goes back to an earlier one. A
// null hero skips only the visual reset.
void BattleSequenceManager::closeHeroTurn(BattlePlayerData* hero) {
  if (hero) {
    hero->statusWindowState = BattlePlayerData::StatusWindowState::Wait;
    // Takes back the 30 pixel shift that opening the menu gave the hero's image.
    hero->characterImageTween.Begin(xna::Vector2(0, 0), 5, 1, Engine::TweenStyle::Liner);
    hero->ChangeEmotion(BattlePlayerData::FACE_NORMAL);
  }
  const auto index = static_cast<std::size_t>(commandSelectedMemberCount);
  commandSelectPlayer = index < playerData.size() ? playerData[index] : nullptr;
  battleViewer->CloseWindow();
}

void BattleSequenceManager::updateCommandPhase() {
  // States 9 to 11 work on the hero state 8 picked; a state set from outside without one
  // picks it first.
  const bool needsHero = battleState == BattleState::CheckCommandSelect ||
                         battleState == BattleState::SetPlayerBattleCommand ||
                         battleState == BattleState::SelectPlayerBattleCommand;
  if (needsHero && !commandSelectPlayer) {
    ChangeBattleState(BattleState::SelectActivePlayer);
    return;
  }
  switch (battleState) {
    case BattleState::SelectActivePlayer: {
      // All heroes are done. The count goes back to 0 here so that the next turn's command phase
      // begins with the first hero.
      if (commandSelectedMemberCount >= static_cast<int>(playerData.size())) {
        commandSelectedMemberCount = 0;
        commandSelectPlayer = nullptr;
        ChangeBattleState(BattleState::SetEnemyBattleCommand);
        return;
      }
      commandSelectPlayer = playerData[static_cast<std::size_t>(commandSelectedMemberCount)];
      // Counts each pick by this state, including heroes who then cannot choose. Stepping back
      // with cancel goes straight to SetPlayerBattleCommand and does not count.
      ++commandSelectPlayer->commandSelectedCount;
      ChangeBattleState(BattleState::CheckCommandSelect);
      return;
    }
    case BattleState::CheckCommandSelect: {
      BattlePlayerData* hero = commandSelectPlayer;
      const std::int32_t status = hero->Status;
      // The tests run in this order: asleep and confused acts with Nothing.
      if ((status & StatusAilments::DOWN) != 0) {
        hero->selectedBattleCommandType = BattleCommandType::Nothing_Down;
      } else if ((status & (StatusAilments::SLEEP | StatusAilments::PARALYSIS)) != 0) {
        hero->selectedBattleCommandType = BattleCommandType::Nothing;
      } else if ((status & (StatusAilments::CONFUSION | StatusAilments::FASCINATION)) != 0) {
        // The real target is drawn at execution.
        hero->selectedBattleCommandType = BattleCommandType::Attack;
      } else if (hero->IsCommandSelectable()) {
        ChangeBattleState(BattleState::SetPlayerBattleCommand);
        return;
      } else {
        // Fixed by a battle event, or no battle command: the command stays as it is.
        ++commandSelectedMemberCount;
        // Skips the target state as well, so the target list is left as it is. That is why the
        // count had to be raised here.
        ChangeBattleState(BattleState::SelectActivePlayer);
        return;
      }
      // A command forced by an ailment opens no menu but still passes through the target state,
      // which builds its targets and moves on to the next hero.
      ChangeBattleState(BattleState::SetPlayerBattleCommandTarget);
      return;
    }
    case BattleState::SetPlayerBattleCommand: {
      BattlePlayerData* hero = commandSelectPlayer;
      ChoiceWindowDrawer& window = battleViewer->battleCommandChoiceWindowDrawer;
      // The command list and the window rows are built side by side: row n of the window is entry
      // n of playerBattleCommand. Each push needs its addRow, or the menu would pick the wrong
      // command.
      playerBattleCommand.clear();
      window.ClearChoiceListData();
      // A row gets its icon only when the icon's GUID has a sheet in iconTable; otherwise it shows
      // the name alone.
      auto addRow = [this, &window](const Common::Rom::Icon::Ref& icon, const std::string& name, bool enabled) {
        const auto sheet = iconTable.find(icon.guId);
        if (sheet != iconTable.end())
          window.AddChoiceData(sheet->second, icon, name, enabled);
        else
          window.AddChoiceData(name, enabled);
      };
      // Stands in when the hero has no play state or no record. The menu then holds just the
      // escape or back row.
      const std::vector<Common::Guid> none;
      const auto& list = hero->player && hero->player->rom ? hero->player->rom->battleCommandList : none;
      for (const Common::Guid& guid : list) {
        // A GUID that names no battle command gives no row (an empty row would break the
        // menu).
        const auto* command = catalog ? catalog->getItemFromGuid<BattleCommand>(guid) : nullptr;
        if (!command) continue;
        playerBattleCommand.push_back(command);
        addRow(command->icon, command->name, true);
      }
      // The first hero who can choose gets the escape row, the others a back row. If hero 0 cannot
      // choose but heroes 1 and 2 can, hero 1 gets escape and hero 2 gets back, which leads to
      // hero 1.
      const auto firstSelectable = std::find_if(playerData.begin(), playerData.end(),
                                                [](const BattlePlayerData* p) { return p->IsCommandSelectable(); });
      const bool first = firstSelectable != playerData.end() &&
                         firstSelectable - playerData.begin() == commandSelectedMemberCount;
      const Common::Rom::GameSettings::Glossary* glossary = gameSettings ? gameSettings->glossary.get() : nullptr;
      // playerBattleCommand keeps only raw pointers, so the driver has to own the made row. The
      // reference itself holds only until madeCommands_ grows again; the command it points to
      // stays in place.
      auto& made = madeCommands_.emplace_back(std::make_unique<BattleCommand>());
      if (first) {
        made->type = BattleCommand::CommandType::ESCAPE;
        playerBattleCommand.push_back(made.get());
        // A disabled escape row still counts as a row.
        addRow(gameSettings ? gameSettings->escapeIcon : Common::Rom::Icon::Ref{},
               glossary ? glossary->battle_escape_command : std::string(), escapeAvailable);
      } else {
        made->type = BattleCommand::CommandType::BACK;
        playerBattleCommand.push_back(made.get());
        addRow(gameSettings ? gameSettings->returnIcon : Common::Rom::Icon::Ref{},
               glossary ? glossary->battle_back : std::string(), true);
      }
      // At least five rows: three commands and the last row make 4 and give 5, six commands and
      // the last row give 7.
      window.RowCount = std::max(window.ChoiceItemCount(), 5);
      hero->characterImageTween.Begin(xna::Vector2(0, 0), xna::Vector2(30, 0), 5, 1, Engine::TweenStyle::Liner);
      hero->ChangeEmotion(BattlePlayerData::FACE_ANGER);
      window.SelectDefaultItem(hero, battleState);
      hero->statusWindowState = BattlePlayerData::StatusWindowState::Active;
      // A copy, so the shift below does not add up in the hero's base position each time the menu
      // opens.
      xna::Vector2 position = hero->commandSelectWindowBasePosition;
      // A long window of the lower row would reach below the screen.
      if (window.ChoiceItemCount() >= 6 && hero->viewIndex >= 2) position.Y -= 50;
      battleViewer->CommandWindowBasePosition = position;
      battleViewer->BallonImageReverse = hero->isCharacterImageReverse;
      battleViewer->OpenWindow(WindowType::PlayerCommandWindow);
      ChangeBattleState(BattleState::SelectPlayerBattleCommand);
      // The menu works by this field from here on. The next state only waits until it becomes
      // CommandEnd or CommandCancel.
      battleCommandState = SelectBattleCommandState::CommandSelect;
      return;
    }
    case BattleState::SelectPlayerBattleCommand: {
      BattlePlayerData* hero = commandSelectPlayer;
      const bool ended = battleCommandState == SelectBattleCommandState::CommandEnd;
      // Confirming the back row also ends the menu, but it is handled below together with cancel.
      if (ended && hero->selectedBattleCommandType != BattleCommandType::Back) {
        battleCommandState = SelectBattleCommandState::None;
        if (hero->selectedBattleCommandType == BattleCommandType::PlayerEscape) {
          // One hero's escape decides the whole party's turn: commands already chosen by earlier
          // heroes are replaced, and later heroes are not asked.
          for (BattlePlayerData* p : playerData)
            if (p != hero) p->selectedBattleCommandType = BattleCommandType::Skip;
          closeHeroTurn(hero);
          // As state 8 does on leaving for 13: a failed escape then starts the next
          // command phase with the first hero, not with the one that fled.
          commandSelectedMemberCount = 0;
          // Has to come after closeHeroTurn, which sets commandSelectPlayer again.
          commandSelectPlayer = nullptr;
          ChangeBattleState(BattleState::SetEnemyBattleCommand);
          return;
        }
        // The count has not been raised yet, so commandSelectPlayer stays on this hero for the
        // target state.
        closeHeroTurn(hero);
        ChangeBattleState(BattleState::SetPlayerBattleCommandTarget);
        return;
      }
      if (ended || battleCommandState == SelectBattleCommandState::CommandCancel) {
        // Looks backward past heroes who cannot choose: from hero 2, with hero 1 fixed and hero 0
        // free, it returns to hero 0.
        for (int i = commandSelectedMemberCount - 1; i >= 0; --i)
          if (playerData[static_cast<std::size_t>(i)]->IsCommandSelectable()) {
            // Set before closeHeroTurn, which picks the hero by this count.
            commandSelectedMemberCount = i;
            closeHeroTurn(hero);
            ChangeBattleState(BattleState::SetPlayerBattleCommand);
            return;
          }
        // The first hero who can choose: the menu stays open on it.
        battleCommandState = SelectBattleCommandState::CommandSelect;
      }
      return;
    }
    case BattleState::SetPlayerBattleCommandTarget:
      // A state set from outside can arrive here without a hero, as the check at the top does not
      // cover this state. The count still moves on then.
      if (commandSelectPlayer) commandSelectPlayer->targetCharacter = GetTargetCharacters(commandSelectPlayer);
      battleStateFrameCount = 0;
      ++commandSelectedMemberCount;
      ChangeBattleState(BattleState::SelectActivePlayer);
      return;
    default:
      return;
  }
}

// Takes the values now shown as the start and the real ones as the goal. Called while the display
// is still moving, it goes on from the shown number without a jump. The tweener is not begun here.
void BattleSequenceManager::SetNextBattleStatus(BattlePlayerData* player) {
  if (!player) return;
  player->startStatusData.HitPoint = player->battleStatusData.HitPoint;
  player->startStatusData.MagicPoint = player->battleStatusData.MagicPoint;
  player->startStatusData.MaxHitPoint = player->battleStatusData.MaxHitPoint;
  player->startStatusData.MaxMagicPoint = player->battleStatusData.MaxMagicPoint;
  player->nextStatusData.HitPoint = player->HitPoint;
  player->nextStatusData.MagicPoint = player->MagicPoint;
  player->nextStatusData.MaxHitPoint = player->MaxHitPointBase + player->MaxHitPointEnhance;
  player->nextStatusData.MaxMagicPoint = player->MaxMagicPointBase + player->MaxMagicPointEnhance;
}

// Moves only the shown hit points; the shown MP and the maxima are left alone. False means there
// is no player or the goal was already reached.
bool BattleSequenceManager::UpdateBattleStatusData(BattlePlayerData* player) {
  if (!player || player->battleStatusData.HitPoint == player->nextStatusData.HitPoint) return false;
  const float start = static_cast<float>(player->startStatusData.HitPoint);
  const float next = static_cast<float>(player->nextStatusData.HitPoint);
  // With start 100, goal 40 and a tween value of 0.5, this shows 100 + 0.5 * -60 = 70. It counts
  // from the stored start, not from the last shown value, so truncation errors do not add up.
  player->battleStatusData.HitPoint = static_cast<int>(start + statusUpdateTweener.CurrentValue * (next - start));
  return true;
}

}  // namespace Orvel::Battle

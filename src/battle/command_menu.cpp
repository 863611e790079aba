// The command menu: one hero's choice of command, then of a skill or an item, then of a
// target, one step a frame. The battle state machine opens it in CommandSelect and takes the
// choice back in CommandEnd or CommandCancel.
#include "battle/battle_sequence_manager.h"
#include "battle/battle_observer.h"
#include "battle/command_menu_rules.h"
#include "data/battle_command.h"
#include "data/catalog.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/item.h"
#include "data/skill.h"
#include "data/util_text.h"
#include "services/input.h"

namespace Orvel::Battle {

using Common::Rom::BattleCommand;
using Engine::Input;
using State = SelectBattleCommandState;

namespace {

// Reads the key through the TRIGGER state only. The held-key repeat that moves a list cursor is
// left to the window's own Update.
bool keyPressed(Input::KeyStates key) { return Input::KeyTest(Input::StateType::TRIGGER, key); }

// Adds a list entry with the icon of the sheet loaded for it at the battle's start, else
// with the name alone.
void addEntry(ChoiceWindowDrawer& window, const std::map<Common::Guid, int>& iconTable,
              const Common::Rom::Icon::Ref& icon, const std::string& name, std::optional<int> number, bool enabled) {
  const auto sheet = iconTable.find(icon.guId);
  // The sheet's image id comes from the table, so an icon whose guid is not in it falls to the
  // text-only overloads. A number of 0 is still passed on; only an absent one picks the overload
  // without a number.
  if (sheet != iconTable.end()) {
    if (number)
      window.AddChoiceData(sheet->second, icon, name, *number, enabled);
    else
      window.AddChoiceData(sheet->second, icon, name, enabled);
  } else if (number) {
    window.AddChoiceData(name, *number, enabled);
  } else {
    window.AddChoiceData(name, enabled);
  }
}

}  // namespace

// stepCommandSelect returns from many places, so the state is compared out here, where one test
// covers them all. The observer gets the state before the step and can read the new one from the
// manager; a frame that only moves a cursor reports nothing.
void BattleSequenceManager::UpdateCommandSelect() {
  const State before = battleCommandState;
  stepCommandSelect();
  if (observer_ && battleCommandState != before) observer_->onMenuStep(*this, before);
}

// Handles the one state found on entry; a state set here is acted on in the next call. Choosing to
// attack thus takes four frames: CommandSelect sets Attack_Command, the next sets
// Attack_MakeTargetList, the third fills the cursor and sets Attack_SelectTarget, and the fourth
// is the first to read target input. The decision on the command is therefore not also taken as
// the decision on the target.
void BattleSequenceManager::stepCommandSelect() {
  // An event's lock freezes the menu as it stands: the state, the lists and even the target marks
  // are left alone until it ends.
  if (battleEvents && battleEvents->isPlayerLockedByEvent()) return;
  BattlePlayerData* hero = commandSelectPlayer;
  // The marks are cleared before the test for an active state, so the last target's mark also goes
  // in the frame after CommandEnd or CommandCancel, as long as the hero is still set. The target
  // steps below mark the current target again each frame.
  if (hero)
    for (BattleCharacterBase* c : hero->commandTargetList) c->IsSelect = false;
  const bool active = battleCommandState != State::None && battleCommandState != State::CommandEnd &&
                      battleCommandState != State::CommandCancel;
  if (!hero || !active) return;

  ChoiceWindowDrawer& commands = battleViewer->battleCommandChoiceWindowDrawer;
  ChoiceWindowDrawer& skills = battleViewer->skillSelectWindowDrawer;
  ChoiceWindowDrawer& items = battleViewer->itemSelectWindowDrawer;
  CommandTargetSelecter& cursor = battleViewer->commandTargetSelector;
  // Both keys are read once, so every test in this frame sees the same answer.
  const bool decideKey = keyPressed(Input::KeyStates::DECIDE);
  const bool cancelKey = keyPressed(Input::KeyStates::CANCEL);
  const Common::Rom::GameSettings::Glossary* glossary = gameSettings ? gameSettings->glossary.get() : nullptr;
  const std::string targetPrompt = glossary ? glossary->battle_target : std::string();

  // The skill and item lists pass false, because the target cursor is filled only after they have
  // been decided.
  auto backToCommands = [&](bool choosingTarget) {
    playSystemSound(SystemSound::cancel);
    if (choosingTarget) cursor.Clear();
    battleViewer->OpenWindow(WindowType::PlayerCommandWindow);
    battleCommandState = State::CommandSelect;
  };
  // Stores only the type. The skill, item and candidates it goes with were put on the hero by
  // earlier steps.
  auto end = [&](BattleCommandType type) {
    hero->selectedBattleCommandType = type;
    battleCommandState = State::CommandEnd;
  };
  // The candidates of a target class onto the hero's list and the cursor.
  auto makeTargetList = [&](TargetClass targetClass) {
    // The old candidates were unmarked at the top of this call, so replacing the list leaves no
    // mark behind. The cursor is cleared before it is filled, or coming back to this step would
    // add the candidates twice.
    hero->commandTargetList = targetCandidates(*this, targetClass);
    cursor.Clear();
    for (BattleCharacterBase* c : hero->commandTargetList) {
      if (auto* p = dynamic_cast<BattlePlayerData*>(c))
        cursor.AddPlayer(p);
      else if (auto* m = dynamic_cast<BattleEnemyData*>(c))
        cursor.AddMonster(m);
    }
  };
  // Steps 8 and 12: the skill's candidates and prompt, or, without a choice, the end.
  auto aimSkill = [&](const Common::Rom::Skill* skill, State selectTarget, BattleCommandType type) {
    // A null skill counts as having no choice of target, so callers may pass a failed lookup
    // straight in.
    const TargetClass targetClass = skill ? targetClassOf(skill->option.target) : TargetClass::NoChoice;
    makeTargetList(targetClass);
    // makeTargetList has already emptied the hero's list and the cursor for this class, so the
    // command ends without candidates and without a target step.
    if (targetClass == TargetClass::NoChoice) {
      end(type);
      battleViewer->SetDisplayMessage(targetPrompt, WindowType::CommandTargetPlayerListWindow);
      return;
    }
    const WindowType window = targetClass == TargetClass::OneMonster ? WindowType::CommandTargetMonsterListWindow
                                                                     : WindowType::CommandTargetPlayerListWindow;
    cursor.ResetSelect(hero);
    battleViewer->OpenWindow(window);
    battleCommandState = selectTarget;
    battleViewer->SetDisplayMessage(targetPrompt, window);
  };
  // One frame of a target choice: true on a decision (a tap on the selected target or the
  // decide key).
  auto chooseTarget = [&]() {
    // Input comes first, so the mark lands on the target as it is after this frame's move. The
    // count is tested before the current character is asked for; with an empty cursor the decide
    // key still gives true.
    const bool tapped = cursor.InputUpdate();
    if (BattleCharacterBase* c = cursor.Count() > 0 ? cursor.CurrentSelectCharacter() : nullptr) c->IsSelect = true;
    return tapped || decideKey;
  };
  auto confirmTarget = [&](BattleCommandType type) {
    playSystemSound(SystemSound::decide);
    cursor.saveSelect();
    end(type);
  };
  // The header and footer of the skill or item window as it opens.
  auto titleWindow = [&](ChoiceWindowDrawer& window) {
    // Sets the cursor by index, and clearing the entries leaves the cursor alone, so this may run
    // before the list is refilled. An index remembered from a longer list can lie past the new end
    // until the window's next Update.
    window.SelectDefaultItem(hero, battleState);
    if (const BattleCommand* command = hero->selectedBattleCommand) {
      window.HeaderTitleIcon = command->icon;
      window.HeaderTitleText = command->name;
    }
    window.FooterTitleIcon.reset();
    window.FooterTitleText.clear();
    window.FooterSubDescriptionText.clear();
  };

  switch (battleCommandState) {
    case State::CommandSelect: {
      commands.Update();
      const int index = commands.CurrentSelectItemIndex();
      // The index is also checked against playerBattleCommand, since the window keeps its own
      // entry list and the lookup below uses this one.
      const bool onEntry = commands.CurrentSelectItemEnable() && index >= 0 &&
                           index < static_cast<int>(playerBattleCommand.size());
      // Here a decision on an enabled entry wins over cancel in the same frame, the reverse of the
      // later steps.
      if (onEntry && (decideKey || commands.decided)) {
        commands.saveSelected();
        // Reset on use, so that one decision does not count again when the menu returns to this
        // window.
        commands.decided = false;
        playSystemSound(SystemSound::decide);
        hero->selectedBattleCommand = playerBattleCommand[static_cast<std::size_t>(index)];
        switch (hero->selectedBattleCommand->type) {
          case BattleCommand::CommandType::ATTACK:
            battleCommandState = State::Attack_Command;
            break;
          case BattleCommand::CommandType::CHARGE:
            battleCommandState = State::Charge_Command;
            break;
          case BattleCommand::CommandType::GUARD:
            battleCommandState = State::Guard_Command;
            break;
          case BattleCommand::CommandType::SKILL:
            battleCommandState = State::SkillSameEffect_Command;
            break;
          case BattleCommand::CommandType::SKILLMENU:
            battleCommandState = State::Skill_Command;
            break;
          case BattleCommand::CommandType::ITEMMENU:
            battleCommandState = State::Item_Command;
            break;
          case BattleCommand::CommandType::ESCAPE:
            battleCommandState = State::Escape_Command;
            break;
          case BattleCommand::CommandType::BACK:
            battleCommandState = State::Back_Command;
            break;
        }
      } else if (cancelKey) {
        playSystemSound(SystemSound::cancel);
        battleCommandState = State::CommandCancel;
      }
      return;
    }
    case State::Attack_Command:
      battleCommandState = State::Attack_MakeTargetList;
      return;
    case State::Attack_MakeTargetList:
      makeTargetList(TargetClass::OneMonster);
      cursor.ResetSelect(hero);
      battleCommandState = State::Attack_SelectTarget;
      return;
    case State::Attack_SelectTarget: {
      const bool tapped = cursor.InputUpdate();
      if (cursor.Count() > 0)
        if (BattleCharacterBase* c = cursor.CurrentSelectCharacter()) {
          c->IsSelect = true;
          // The target's name stands in for the general prompt and is set every frame, so it
          // follows the cursor.
          battleViewer->SetDisplayMessage(c->Name, WindowType::CommandTargetMonsterListWindow);
        }
      if (tapped || decideKey) confirmTarget(BattleCommandType::Attack);
      // Cancel in the same frame wins over the decision.
      if (cancelKey) backToCommands(true);
      return;
    }
    case State::Guard_Command:
      end(BattleCommandType::Guard);
      return;
    case State::Charge_Command:
      end(BattleCommandType::Charge);
      return;
    case State::SkillSameEffect_Command:
      battleCommandState = State::SkillSameEffect_MakeTargetList;
      return;
    case State::SkillSameEffect_MakeTargetList: {
      // A command naming no skill record casts nothing: an action without targets.
      const BattleCommand* command = hero->selectedBattleCommand;
      // Null without a command, without a catalog or when the guid finds no skill; aimSkill then
      // ends the command at once.
      hero->selectedSkill = command && catalog ? catalog->getItemFromGuid<Common::Rom::Skill>(command->refGuid)
                                               : nullptr;
      aimSkill(hero->selectedSkill, State::SkillSameEffect_SelectTarget, BattleCommandType::SameSkillEffect);
      return;
    }
    case State::SkillSameEffect_SelectTarget:
      if (chooseTarget()) confirmTarget(BattleCommandType::SameSkillEffect);
      // Tested after the decision, so with both in one frame CommandSelect replaces the CommandEnd
      // just set.
      if (cancelKey) backToCommands(true);
      return;
    case State::Skill_Command: {
      battleCommandState = State::Skill_SelectSkill;
      battleViewer->OpenWindow(WindowType::SkillListWindow);
      titleWindow(skills);
      hero->useableSkillList.clear();
      skills.ClearChoiceListData();
      if (hero->player) hero->useableSkillList = hero->player->skills;
      for (const Common::Rom::Skill* skill : hero->useableSkillList) {
        if (!skill) {
          // A blank, disabled entry keeps the window's indices equal to those of useableSkillList.
          // With the skills A, null, B, entry 2 is B in both; leaving the null out would make
          // entry 1 show B but look up the null.
          skills.AddChoiceData(std::string(), false);
          continue;
        }
        addEntry(skills, iconTable, skill->icon, skill->name, std::nullopt, isSkillEntryEnabled(*this, *hero, *skill));
      }
      return;
    }
    case State::Skill_SelectSkill: {
      // Cleared each frame, so the cancel button or a blank entry shows no description left from
      // the last skill.
      skills.FooterMainDescriptionText.clear();
      skills.Update();
      const bool onItem = skills.CurrentSelectItemType == ChoiceWindowDrawer::ItemType::Item;
      const int index = skills.CurrentSelectItemIndex();
      if (onItem && skills.ChoiceItemCount() > 0 && index >= 0 &&
          index < static_cast<int>(hero->useableSkillList.size())) {
        if (const Common::Rom::Skill* skill = hero->useableSkillList[static_cast<std::size_t>(index)]) {
          // The selected skill follows the cursor, disabled entries included. Only the decision
          // below tests whether the entry is enabled, and Skill_MakeTargetList then uses this
          // skill without a new lookup.
          hero->selectedSkill = skill;
          skills.FooterTitleIcon = skill->icon;
          skills.FooterTitleText = skill->name;
          if (catalog)
            skills.FooterMainDescriptionText = Common::Util::createSkillDescription(*catalog, party, *skill, true);
        }
      }
      // Copied before decided is reset, so the second test below still sees this frame's decision.
      // On an entry it picks the skill; on the cancel button it goes back to the commands.
      const bool decision = decideKey || skills.decided;
      if (decision && onItem && !hero->useableSkillList.empty() && skills.CurrentSelectItemEnable()) {
        skills.saveSelected();
        skills.decided = false;
        playSystemSound(SystemSound::decide);
        battleCommandState = State::Skill_MakeTargetList;
      }
      if ((decision && !onItem) || cancelKey) {
        skills.decided = false;
        backToCommands(false);
      }
      return;
    }
    case State::Skill_MakeTargetList:
      aimSkill(hero->selectedSkill, State::Skill_SelectTarget, BattleCommandType::Skill);
      return;
    case State::Skill_SelectTarget:
      if (chooseTarget()) confirmTarget(BattleCommandType::Skill);
      if (cancelKey) {
        playSystemSound(SystemSound::cancel);
        cursor.Clear();
        battleViewer->OpenWindow(WindowType::SkillListWindow);
        // Back to the step that builds the list, not to the choice itself, so the entries are
        // tested anew and the cursor is placed again from the index saved at the decision.
        battleCommandState = State::Skill_Command;
      }
      return;
    case State::Item_Command: {
      titleWindow(items);
      hero->haveItemList.clear();
      items.ClearChoiceListData();
      for (const UsableItemEntry& entry : usableItemEntries(*this, *hero)) {
        // Pushed in the same loop as the window's entry, so an index means the same stack in both
        // lists.
        hero->haveItemList.push_back(entry.stack);
        addEntry(items, iconTable, entry.stack.item->icon, entry.stack.item->name, entry.shown, entry.enabled);
      }
      battleViewer->OpenWindow(WindowType::ItemListWindow);
      battleCommandState = State::Item_SelectItem;
      return;
    }
    case State::Item_SelectItem: {
      items.FooterMainDescriptionText.clear();
      items.Update();
      const bool onItem = items.CurrentSelectItemType == ChoiceWindowDrawer::ItemType::Item;
      const int index = items.CurrentSelectItemIndex();
      if (onItem && items.ChoiceItemCount() > 0 && index >= 0 && index < static_cast<int>(hero->haveItemList.size())) {
        hero->selectedItem = hero->haveItemList[static_cast<std::size_t>(index)];
        // The item is never null here, because usableItemEntries skips stacks without one.
        items.FooterTitleText = hero->selectedItem.item->name;
        items.FooterMainDescriptionText = hero->selectedItem.item->description;
      }
      const bool decision = decideKey || items.decided;
      // An empty list has no enabled current entry, so deciding on it does nothing.
      if (decision && onItem && items.CurrentSelectItemEnable()) {
        items.saveSelected();
        items.decided = false;
        playSystemSound(SystemSound::decide);
        battleCommandState = State::Item_MakeTargetList;
      }
      if ((decision && !onItem) || cancelKey) {
        items.decided = false;
        backToCommands(false);
      }
      return;
    }
    case State::Item_MakeTargetList: {
      // A skill item whose skill aims at no single target, or names no skill, still waits
      // for one decision on an empty target step.
      const Common::Rom::Item* item = hero->selectedItem.item;
      const TargetClass targetClass = item ? itemTargetClass(catalog, *item) : TargetClass::NoChoice;
      makeTargetList(targetClass);
      // Without a choice of target the hero window opens too, with no candidates in the cursor.
      const WindowType window = targetClass == TargetClass::OneMonster ? WindowType::CommandTargetMonsterListWindow
                                                                       : WindowType::CommandTargetPlayerListWindow;
      cursor.ResetSelect(hero);
      battleViewer->OpenWindow(window);
      battleCommandState = State::Item_SelectTarget;
      battleViewer->SetDisplayMessage(targetPrompt, window);
      return;
    }
    case State::Item_SelectTarget:
      if (chooseTarget()) confirmTarget(BattleCommandType::Item);
      if (cancelKey) {
        playSystemSound(SystemSound::cancel);
        cursor.Clear();
        battleViewer->OpenWindow(WindowType::ItemListWindow);
        // Rebuilds the list, so the counts shown are worked out again.
        battleCommandState = State::Item_Command;
      }
      return;
    case State::Escape_Command:
      end(BattleCommandType::PlayerEscape);
      return;
    case State::Back_Command:
      end(BattleCommandType::Back);
      return;
    // None, CommandEnd and CommandCancel were turned away above and do not get here.
    default:
      return;
  }
}

}  // namespace Orvel::Battle

// The tape's command source: a headless stand-in for the player at the command menu. When
// the menu waits in CommandSelect for a hero, it takes that hero's next tape decision and
// applies it as the menu would (the same rows, entries, rules and target candidates), then
// ends the menu in CommandEnd, or in CommandCancel for the cancel key.
#include <algorithm>

#include "battle/battle_sequence_manager.h"
#include "battle/command_menu_rules.h"
#include "data/battle_command.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/item.h"
#include "services/input.h"

namespace Orvel::Battle {

using Common::Rom::BattleCommand;
using Action = BattleTape::Action;

namespace {

// Carries out a whole tape line in one call, without key presses, by writing the hero's selections
// and moving the windows and the target cursor directly. battleCommandState is written only when a
// decision succeeds, so after a refusal the menu is still in CommandSelect and attackFirst can run
// on the same object. Selections made before the refusal are not rolled back; attackFirst
// overwrites the command, the target list and the command type.
class TapeDecision {
 public:
  TapeDecision(BattleSequenceManager& driver, BattlePlayerData& hero) : d_(driver), hero_(hero) {}

  // Applies the line; false with what the menu would refuse.
  bool apply(const BattleTape::Line& line, std::string& why) {
    // Cancel is settled before any row lookup, so it works whatever rows the hero has and leaves
    // the selected command untouched.
    if (line.action == Action::cancel) {
      d_.playSystemSound(BattleSequenceManager::SystemSound::cancel);
      d_.battleCommandState = SelectBattleCommandState::CommandCancel;
      return true;
    }
    int row = -1;
    if (line.action == Action::command) {
      row = line.row;
    } else {
      const BattleCommand::CommandType type = rowType(line.action);
      // The row < 0 test stops at the first match, so with two rows of the same type the upper one
      // is taken.
      for (std::size_t i = 0; i < d_.playerBattleCommand.size() && row < 0; ++i)
        if (d_.playerBattleCommand[i]->type == type) row = static_cast<int>(i);
      if (row < 0)
        return refuse(why, std::string("the hero's menu has no ") + BattleTape::actionName(line.action) + " row");
    }
    ChoiceWindowDrawer& window = d_.battleViewer->battleCommandChoiceWindowDrawer;
    // The range check has to come before SelectItem and the indexing below. With four rows, row 3
    // is the last one accepted and row 4 is refused.
    if (row >= static_cast<int>(d_.playerBattleCommand.size()))
      return refuse(why, "the hero's menu has no row " + std::to_string(row));
    window.SelectItem(row);
    // This asks about the currently selected row, so SelectItem must run first. A refused row
    // therefore stays selected until something else moves the cursor.
    if (!window.CurrentSelectItemEnable()) return refuse(why, "row " + std::to_string(row) + " is disabled");
    const BattleCommand* command = d_.playerBattleCommand[static_cast<std::size_t>(row)];
    const bool namesEntry = line.action == Action::skill || line.action == Action::item;
    // A list row opens a second choice, so it needs a name from the line. A plain row number
    // pointing at a SKILLMENU or ITEMMENU row carries none and is refused here, before the decide
    // sound and before the hero's command changes.
    const bool wantsEntry = command->type == BattleCommand::CommandType::SKILLMENU ||
                            command->type == BattleCommand::CommandType::ITEMMENU;
    if (wantsEntry && !namesEntry) return refuse(why, "row " + std::to_string(row) + " needs the name of an entry");
    if (namesEntry && !wantsEntry) return refuse(why, "row " + std::to_string(row) + " has no entries");
    d_.playSystemSound(BattleSequenceManager::SystemSound::decide);
    hero_.selectedBattleCommand = command;
    switch (command->type) {
      case BattleCommand::CommandType::ATTACK:
        return aim(TargetClass::OneMonster, BattleCommandType::Attack, line, why);
      case BattleCommand::CommandType::GUARD:
        return end(BattleCommandType::Guard, line, why);
      case BattleCommand::CommandType::CHARGE:
        return end(BattleCommandType::Charge, line, why);
      case BattleCommand::CommandType::ESCAPE:
        return end(BattleCommandType::PlayerEscape, line, why);
      case BattleCommand::CommandType::BACK:
        return end(BattleCommandType::Back, line, why);
      case BattleCommand::CommandType::SKILL: {
        // A SKILL row holds one fixed skill, found by its guid. A null catalog and an unknown guid
        // both end in the same refusal, so selectedSkill is never set to null here.
        const auto* skill = d_.catalog ? d_.catalog->getItemFromGuid<Common::Rom::Skill>(command->refGuid) : nullptr;
        if (!skill) return refuse(why, "the command's skill " + command->refGuid.ToString() + " is missing");
        hero_.selectedSkill = skill;
        return aim(targetClassOf(skill->option.target), BattleCommandType::SameSkillEffect, line, why);
      }
      case BattleCommand::CommandType::SKILLMENU:
        return skill(line, why);
      case BattleCommand::CommandType::ITEMMENU:
        return item(line, why);
    }
    // Reached only when the row's type matches none of the cases, since each case returns.
    return refuse(why, "row " + std::to_string(row) + " has an unknown command type");
  }

  // The default: the first ATTACK row on the first standing monster.
  bool attackFirst() {
    for (std::size_t i = 0; i < d_.playerBattleCommand.size(); ++i) {
      if (d_.playerBattleCommand[i]->type != BattleCommand::CommandType::ATTACK) continue;
      d_.battleViewer->battleCommandChoiceWindowDrawer.SelectItem(static_cast<int>(i));
      d_.playSystemSound(BattleSequenceManager::SystemSound::decide);
      hero_.selectedBattleCommand = d_.playerBattleCommand[i];
      std::string unused;
      // An empty line names no target, so aim takes the first candidate. With OneMonster and no
      // named target aim has no way to refuse, which is why the reason text is dropped. It also
      // ends the command when there are no candidates at all.
      return aim(TargetClass::OneMonster, BattleCommandType::Attack, BattleTape::Line{}, unused);
    }
    return false;
  }

 private:
  // Stores the reason and returns false, so that a caller can refuse and leave in a single return
  // statement.
  static bool refuse(std::string& why, std::string what) {
    why = std::move(what);
    return false;
  }

  // apply handles cancel and command lines before calling this, so the default stands for the
  // attack action there.
  static BattleCommand::CommandType rowType(Action action) {
    switch (action) {
      case Action::guard:
        return BattleCommand::CommandType::GUARD;
      case Action::charge:
        return BattleCommand::CommandType::CHARGE;
      case Action::escape:
        return BattleCommand::CommandType::ESCAPE;
      case Action::back:
        return BattleCommand::CommandType::BACK;
      case Action::skill:
        return BattleCommand::CommandType::SKILLMENU;
      case Action::item:
        return BattleCommand::CommandType::ITEMMENU;
      default:
        return BattleCommand::CommandType::ATTACK;
    }
  }

  // Ends a command that needs no target. A line that names one anyway is refused before anything
  // is written, rather than having its target silently ignored.
  bool end(BattleCommandType type, const BattleTape::Line& line, std::string& why) {
    if (line.target) return refuse(why, "this command takes no target");
    hero_.selectedBattleCommandType = type;
    d_.battleCommandState = SelectBattleCommandState::CommandEnd;
    return true;
  }

  // Puts the class's candidates on the cursor and selects the tape's target (the first
  // candidate when it names none); a class without a choice ends at once.
  bool aim(TargetClass targetClass, BattleCommandType type, const BattleTape::Line& line, std::string& why) {
    CommandTargetSelecter& cursor = d_.battleViewer->commandTargetSelector;
    // The candidates are stored on the hero and the cursor is then rebuilt from that same list, so
    // both hold the same characters. The cursor is cleared first because it may still hold the
    // targets of an earlier choice.
    hero_.commandTargetList = targetCandidates(d_, targetClass);
    cursor.Clear();
    cursor.ClearCurrentSelectCharacter();
    for (BattleCharacterBase* c : hero_.commandTargetList) {
      if (auto* p = dynamic_cast<BattlePlayerData*>(c))
        cursor.AddPlayer(p);
      else if (auto* m = dynamic_cast<BattleEnemyData*>(c))
        cursor.AddMonster(m);
    }
    // This comes after the list and cursor are refreshed, so a class without a choice does not
    // leave an earlier command's targets behind.
    if (targetClass == TargetClass::NoChoice) return end(type, line, why);
    BattleCharacterBase* target = hero_.commandTargetList.empty() ? nullptr : hero_.commandTargetList.front();
    if (line.target) {
      // Monsters are matched by UniqueID and heroes by viewIndex. The two numberings are separate,
      // so m1 and h1 can both exist and the type check has to go with the number. A named target
      // outside the candidates is refused; it does not fall back to the first one.
      const auto named = std::find_if(
          hero_.commandTargetList.begin(), hero_.commandTargetList.end(), [&](const BattleCharacterBase* c) {
            if (line.target->monster)
              return dynamic_cast<const BattleEnemyData*>(c) && c->UniqueID == line.target->index;
            const auto* p = dynamic_cast<const BattlePlayerData*>(c);
            return p && p->viewIndex == line.target->index;
          });
      if (named == hero_.commandTargetList.end())
        return refuse(why, std::string(line.target->monster ? "m" : "h") + std::to_string(line.target->index) +
                               " is not a target the menu offers");
      target = *named;
    }
    // With no candidates and no named target this stays null. The cursor is then left without a
    // selection, but the command still ends.
    if (target) cursor.SetSelect(target);
    d_.playSystemSound(BattleSequenceManager::SystemSound::decide);
    hero_.selectedBattleCommandType = type;
    d_.battleCommandState = SelectBattleCommandState::CommandEnd;
    return true;
  }

  bool skill(const BattleTape::Line& line, std::string& why) {
    // The list is rebuilt from the hero's skills on each call, so nothing from an earlier menu
    // remains. Without a player object it stays empty and every name is refused.
    hero_.useableSkillList.clear();
    if (hero_.player) hero_.useableSkillList = hero_.player->skills;
    for (const Common::Rom::Skill* s : hero_.useableSkillList) {
      if (!s || s->name != line.name) continue;
      // The first skill with the name decides. If it is disabled the line is refused, even if a
      // later entry has the same name.
      if (!isSkillEntryEnabled(d_, hero_, *s)) return refuse(why, "the skill '" + line.name + "' is disabled");
      hero_.selectedSkill = s;
      d_.playSystemSound(BattleSequenceManager::SystemSound::decide);
      return aim(targetClassOf(s->option.target), BattleCommandType::Skill, line, why);
    }
    return refuse(why, "the hero has no skill '" + line.name + "'");
  }

  bool item(const BattleTape::Line& line, std::string& why) {
    const std::vector<UsableItemEntry> entries = usableItemEntries(d_, hero_);
    hero_.haveItemList.clear();
    // haveItemList gets every entry, disabled ones included, in the order of the entries, as the
    // list the hero chooses from.
    for (const UsableItemEntry& e : entries) hero_.haveItemList.push_back(e.stack);
    for (const UsableItemEntry& e : entries) {
      if (e.stack.item->name != line.name) continue;
      if (!e.enabled) return refuse(why, "the item '" + line.name + "' has none left to choose");
      hero_.selectedItem = e.stack;
      d_.playSystemSound(BattleSequenceManager::SystemSound::decide);
      // A skill item whose skill is missing still waits for a decision on no target.
      TargetClass targetClass = itemTargetClass(d_.catalog, *e.stack.item);
      // Handled here instead of in aim: the target list is emptied and a second decide sound is
      // played before the command ends.
      if (targetClass == TargetClass::NoChoice) {
        hero_.commandTargetList.clear();
        d_.battleViewer->commandTargetSelector.Clear();
        if (line.target) return refuse(why, "this item takes no target");
        d_.playSystemSound(BattleSequenceManager::SystemSound::decide);
        hero_.selectedBattleCommandType = BattleCommandType::Item;
        d_.battleCommandState = SelectBattleCommandState::CommandEnd;
        return true;
      }
      return aim(targetClass, BattleCommandType::Item, line, why);
    }
    return refuse(why, "the hero may use no item '" + line.name + "' in battle");
  }

  BattleSequenceManager& d_;
  BattlePlayerData& hero_;
};

}  // namespace

namespace {

using Keys = Engine::Input::KeyStates;

// The key that brings a list cursor one step nearer to entry want (-1: decide at once).
Keys towardEntry(const ChoiceWindowDrawer& window, int want) {
  // On the cancel entry the cursor has no list position to compare, so one step down comes before
  // any index arithmetic.
  if (window.CurrentSelectItemType == ChoiceWindowDrawer::ItemType::Cancel) return Keys::DOWN;
  const int at = window.CurrentSelectItemIndex();
  if (at == want) return Keys::DECIDE;
  const int page = window.PageItemCount();
  // The page is settled first, then the row, then the column. With 8 entries per page and 2
  // columns, going from 1 to 6 stays on page 0 but changes row 0 to row 3, so the key is DOWN;
  // from 7 to 6 the row is the same and the key is LEFT.
  if (page > 0 && at / page != want / page) return at < want ? Keys::RIGHT : Keys::LEFT;
  // The lower bound of 1 keeps the divisions below from dividing by zero.
  const int columns = std::max(window.ColumnCount, 1);
  if (at / columns != want / columns) return at < want ? Keys::DOWN : Keys::UP;
  return at < want ? Keys::RIGHT : Keys::LEFT;
}

}  // namespace

// Plays one step of a tape line through the real menu: it picks at most one key from the current
// state and cursor position, then runs one menu update with it. Nothing is planned ahead, so each
// call works from where the last press really left the cursor. The caller guarantees a current
// line and a hero.
bool BattleSequenceManager::driveMenu(std::string& why) {
  // This refers into menuLine_, so the line must not be reset until this method has returned.
  const BattleTape::Line& line = *menuLine_;
  BattlePlayerData& hero = *commandSelectPlayer;
  // Every press brings the cursor nearer or ends a step; far more presses than entries mean
  // the cursor cannot get there.
  if (++menuPresses_ > 200) {
    why = "the menu's cursor cannot reach the choice";
    return false;
  }
  Keys key = Keys::NONE;
  const auto entryNamed = [&](const std::vector<std::string>& names, const char* kind) -> int {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == line.name) return static_cast<int>(i);
    why = std::string("the hero has no ") + kind + " '" + line.name + "' in its list";
    return -1;
  };
  // A negative index means entryNamed has already written the reason, so it is left as it is.
  // Otherwise the index must exist in the window and be enabled there.
  const auto pick = [&](const ChoiceWindowDrawer& window, int want, const char* kind) {
    if (want < 0) return false;
    if (want >= window.ChoiceItemCount() || !window.choiceItemList[static_cast<std::size_t>(want)].enable) {
      why = std::string("the ") + kind + " '" + line.name + "' is disabled";
      return false;
    }
    key = towardEntry(window, want);
    return true;
  };
  switch (battleCommandState) {
    case SelectBattleCommandState::CommandSelect: {
      if (line.action == Action::cancel) {
        key = Keys::CANCEL;
        break;
      }
      int row = line.action == Action::command ? line.row : -1;
      if (line.action != Action::command) {
        const BattleCommand::CommandType type = [&] {
          switch (line.action) {
            case Action::guard:
              return BattleCommand::CommandType::GUARD;
            case Action::charge:
              return BattleCommand::CommandType::CHARGE;
            case Action::escape:
              return BattleCommand::CommandType::ESCAPE;
            case Action::back:
              return BattleCommand::CommandType::BACK;
            case Action::skill:
              return BattleCommand::CommandType::SKILLMENU;
            case Action::item:
              return BattleCommand::CommandType::ITEMMENU;
            default:
              return BattleCommand::CommandType::ATTACK;
          }
        }();
        for (std::size_t i = 0; i < playerBattleCommand.size() && row < 0; ++i)
          if (playerBattleCommand[i]->type == type) row = static_cast<int>(i);
        if (row < 0) {
          why = std::string("the hero's menu has no ") + BattleTape::actionName(line.action) + " row";
          return false;
        }
      }
      const ChoiceWindowDrawer& window = battleViewer->battleCommandChoiceWindowDrawer;
      if (row >= window.ChoiceItemCount()) {
        why = "the hero's menu has no row " + std::to_string(row);
        return false;
      }
      if (!window.choiceItemList[static_cast<std::size_t>(row)].enable) {
        why = "row " + std::to_string(row) + " is disabled";
        return false;
      }
      key = towardEntry(window, row);
      break;
    }
    case SelectBattleCommandState::Skill_SelectSkill: {
      std::vector<std::string> names;
      // A null skill still adds a name, so that position i here stays position i in the window;
      // skipping it would shift every later entry.
      for (const Common::Rom::Skill* s : hero.useableSkillList) names.push_back(s ? s->name : std::string());
      if (!pick(battleViewer->skillSelectWindowDrawer, entryNamed(names, "skill"), "skill")) return false;
      break;
    }
    case SelectBattleCommandState::Item_SelectItem: {
      std::vector<std::string> names;
      for (const auto& stack : hero.haveItemList) names.push_back(stack.item ? stack.item->name : std::string());
      if (!pick(battleViewer->itemSelectWindowDrawer, entryNamed(names, "item"), "item")) return false;
      break;
    }
    case SelectBattleCommandState::Attack_SelectTarget:
    case SelectBattleCommandState::SkillSameEffect_SelectTarget:
    case SelectBattleCommandState::Skill_SelectTarget:
    case SelectBattleCommandState::Item_SelectTarget: {
      CommandTargetSelecter& cursor = battleViewer->commandTargetSelector;
      const BattleCharacterBase* want = nullptr;
      if (line.target) {
        for (const BattleCharacterBase* c : hero.commandTargetList) {
          const auto* p = dynamic_cast<const BattlePlayerData*>(c);
          // Monsters are compared by UniqueID, heroes by viewIndex, as in TapeDecision::aim.
          if (line.target->monster ? !p && c->UniqueID == line.target->index : p && p->viewIndex == line.target->index)
            want = c;
        }
        if (!want) {
          why = std::string(line.target->monster ? "m" : "h") + std::to_string(line.target->index) +
                " is not a target the menu offers";
          return false;
        }
      }
      const BattleCharacterBase* at = cursor.CurrentSelectCharacter();
      int v = 0, h = 0;
      // Without a named target the cursor's own selection is confirmed at once.
      if (!want || want == at || !cursor.GetTableIndex(want, v, h)) {
        // DECIDE also ends the walk once the cursor stands on the wanted character. Until then the
        // horizontal index is matched first and the vertical one after it: from h 0, v 0 to h 2, v
        // 1 the keys are RIGHT until h is 2, then DOWN.
        key = Keys::DECIDE;
      } else if (at && h != cursor.horizontalIndex) {
        key = h > cursor.horizontalIndex ? Keys::RIGHT : Keys::LEFT;
      } else if (at) {
        key = v > cursor.verticalIndex ? Keys::DOWN : Keys::UP;
      } else {
        // Nothing is selected yet, so there is no position to compare; a press to the right is
        // sent to bring the cursor onto a character.
        key = Keys::RIGHT;
      }
      break;
    }
    default:
      // The steps between the choices take no key.
      break;
  }
  // The key is set only around this one update and released afterwards, so each call is a separate
  // press.
  Engine::Input::ChangeInput(key);
  UpdateCommandSelect();
  Engine::Input::ChangeInput(Keys::NONE);
  // Only after the update is it known that the choice ended without offering targets. A target
  // named by the line is then reported as a refusal, although the menu has already reached
  // CommandEnd; the caller puts the state back.
  if (battleCommandState == SelectBattleCommandState::CommandEnd && line.target && hero.commandTargetList.empty()) {
    why = "this choice takes no target";
    return false;
  }
  return true;
}

// Advances the tape's decision by one step per call. A plain line is settled within a single call
// by TapeDecision, while a line marked viaMenu or a keys line is kept in menuLine_ and continued
// over further calls until the menu closes.
void BattleSequenceManager::UpdateTapeCommandSelect() {
  BattleTape* source = tape();
  BattlePlayerData* hero = commandSelectPlayer;
  if (!source || !hero) return;
  const auto menuDone = [this] {
    return battleCommandState == SelectBattleCommandState::None ||
           battleCommandState == SelectBattleCommandState::CommandEnd ||
           battleCommandState == SelectBattleCommandState::CommandCancel;
  };
  // A line left driving when its menu closed from outside (a battle that ended) is done.
  if (menuLine_ && menuDone()) menuLine_.reset();
  if (!menuLine_) {
    // Checked before next(), so no line is taken from the tape while the menu is in some other
    // step.
    if (battleCommandState != SelectBattleCommandState::CommandSelect) return;
    const std::optional<BattleTape::Line> line = source->next(turn_, hero->viewIndex);
    if (line && (line->viaMenu || line->action == Action::keys)) {
      // There is no return here: the first step of the new line runs further down in this same
      // call.
      menuLine_ = line;
      menuPresses_ = 0;
    } else {
      TapeDecision decision(*this, *hero);
      std::string why;
      if (line && decision.apply(*line, why)) return;
      // A hero with no line left attacks without a refusal being recorded; only a line that could
      // not be applied is reported.
      if (line) {
        const std::string what = "line " + std::to_string(line->lineNumber) + ": " + why;
        source->refuse(what);
        Common::ConsoleLog::writeLine("battle tape: " + what + "; the hero attacks instead");
      }
      if (decision.attackFirst()) return;
      // No attack row either: the hero's turn passes without a command.
      source->refuse("hero " + std::to_string(hero->viewIndex) + " in turn " + std::to_string(turn_) +
                     ": no decision left and no ATTACK row");
      // Undecided together with CommandEnd closes the menu, so the battle does not wait for a
      // command that will not come.
      hero->selectedBattleCommandType = BattleCommandType::Undecided;
      battleCommandState = SelectBattleCommandState::CommandEnd;
      return;
    }
  }
  if (menuLine_->action == Action::keys) {
    // No key is chosen here; the menu runs on the input as it stands.
    UpdateCommandSelect();
  } else {
    std::string why;
    if (!driveMenu(why)) {
      // The message needs the line number, so it is built before menuLine_ is reset.
      const std::string what = "line " + std::to_string(menuLine_->lineNumber) + ": " + why;
      source->refuse(what);
      Common::ConsoleLog::writeLine("battle tape: " + what + "; the hero attacks instead");
      menuLine_.reset();
      battleViewer->commandTargetSelector.Clear();
      // The failed line may have stopped inside a skill, item or target step. The command window
      // and the CommandSelect state are restored first, because attackFirst selects a row in that
      // window.
      battleViewer->OpenWindow(WindowType::PlayerCommandWindow);
      battleCommandState = SelectBattleCommandState::CommandSelect;
      TapeDecision decision(*this, *hero);
      if (!decision.attackFirst()) {
        hero->selectedBattleCommandType = BattleCommandType::Undecided;
        battleCommandState = SelectBattleCommandState::CommandEnd;
      }
      return;
    }
  }
  // Dropping the finished line lets the next CommandSelect ask the tape again, also after a
  // cancel.
  if (menuDone()) menuLine_.reset();
}

}  // namespace Orvel::Battle

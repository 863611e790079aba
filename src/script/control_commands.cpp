/*
 * Steers a script through its lines: handlers and runner methods change the runner's current line,
 * cur, or install a waiter that holds the script back. Conditions that fail search forward for the
 * ELSE or ENDIF of the same indent. Loops and labels share the stack, which lists the line numbers
 * of the open LOOP lines; a label stores a copy of it, so a jump restores the loops open at its
 * target. Calls, pauses and resumes reach other events' runners through the owning map scene, and
 * in a battle several tests ask the battle controller instead of the party.
 */
#include "script/control_commands.h"

#include <memory>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "data/game_data_hero.h"
#include "data/party.h"
#include "data/system_data.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "script/battle_event_controller.h"
#include "script/script_runner.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using Hero = Common::GameData::Hero;
using IfSource = Command::IfSourceType;
using HeroValue = Command::IfHeroSourceType;

bool isIntAttr(const Command& c, std::size_t i) {
  const Common::Rom::Script::Attr* a = c.attr(i);
  return a != nullptr && a->type() == Common::Rom::Script::Attr::ATTR_INT;
}

bool labelInTable(int index) { return index >= 0 && index < Common::Rom::Script::MAX_LABEL; }

// The IF codes: equal, different, at least, at most, greater, lower; any other is false.
bool compareIf(int a, int b, int code) {
  switch (code) {
    case 0:
      return a == b;
    case 1:
      return a != b;
    case 2:
      return a >= b;
    case 3:
      return a <= b;
    case 4:
      return a > b;
    case 5:
      return a < b;
    default:
      return false;
  }
}

// IFVARIABLE's own order: equal, at least, at most, different, greater, lower; any other
// code holds.
bool compareIfVariable(int a, int b, int code) {
  // The codes are not those of compareIf: for a = b = 5, code 1 holds here (at least) but fails
  // there (different), so the two tables cannot be merged.
  switch (code) {
    case 0:
      return a == b;
    case 1:
      return a >= b;
    case 2:
      return a <= b;
    case 3:
      return a != b;
    case 4:
      return a > b;
    case 5:
      return a < b;
    default:
      return true;
  }
}

bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool endsWith(const std::string& s, const std::string& p) {
  // The size test comes first because the subtraction is unsigned: with a shorter s it would wrap
  // to a huge position and compare would throw.
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

int heroValue(const Hero& hero, HeroValue kind) {
  // Attack, defense and weight come from the equipment effect and count as 0 without one. Ailments
  // fall to the default here; FuncIf works them out itself.
  const Hero::EquipmentEffect* effect = hero.equipmentEffect.get();
  switch (kind) {
    case HeroValue::LEVEL:
      return hero.level;
    case HeroValue::HITPOINT:
      return hero.hitpoint;
    case HeroValue::MAGICPOINT:
      return hero.magicpoint;
    case HeroValue::ATTACKPOWER:
      return effect ? effect->attack : 0;
    case HeroValue::Defense:
      return effect ? effect->defense : 0;
    case HeroValue::POWER:
      return hero.power;
    case HeroValue::VITALITY:
      return hero.vitality;
    case HeroValue::MAGIC:
      return hero.magic;
    case HeroValue::SPEED:
      return hero.speed;
    case HeroValue::EQUIPMENT_WEIGHT:
      return effect ? effect->weight : 0;
    default:
      return 0;
  }
}

// The test of an inline condition line; false moves to its ELSE or ENDIF.
bool inlineTest(ScriptRunner& r, const Command& c) {
  const Line l(c);
  Common::GameData::Party* party = r.party();
  BattleEventController* battle = r.battleEvents();
  switch (c.type) {
    case Kind::IFSWITCH:
      return l.Int(1) == 0 ? r.switchOn(l.Int(0)) : !r.switchOn(l.Int(0));
    case Kind::IFVARIABLE:
      return compareIfVariable(r.variable(l.Int(0)), l.Int(1), l.Int(2));
    case Kind::IFITEM: {
      // A missing attribute would read as 0 as well, so the count check keeps a three-attribute
      // line from asking for equipped items.
      const bool withEquipped = l.count() >= 4 && l.Int(3) == 0;
      const int held = party ? party->GetItemNum(l.Guid(0), withEquipped) : 0;
      const int code = l.Int(2);
      return code == 0 ? held >= l.Int(1) : code == 1 ? held < l.Int(1) : true;
    }
    case Kind::IFMONEY: {
      const int money = party ? party->GetMoney() : 0;
      const int code = l.Int(1);
      return code == 0 ? money >= l.Int(0) : code == 1 ? money < l.Int(0) : true;
    }
    case Kind::IFPARTY: {
      const bool member = battle ? battle->existMember(l.Guid(0)) : party && party->ExistMember(l.Guid(0));
      return l.Int(1) == 0 ? member : !member;
    }
    case Kind::IF_STRING_VARIABLE: {
      const int index = l.Int(0);
      std::string subject;
      if (index < 0) {
        if (party) subject = party->getHeroName(l.Guid(3));
      } else if (const Common::GameData::SystemData* s = r.systemData();
                 s && index < Common::GameData::SystemData::MAX_STRING_VARIABLE &&
                 static_cast<std::size_t>(index) < s->StrVariables.size()) {
        // Past the 256 text variables the subject is the empty text.
        subject = s->StrVariables[static_cast<std::size_t>(index)];
      }
      const std::string& text = l.String(1);
      switch (l.Int(2)) {
        case 0:
          return subject == text;
        case 1:
          return startsWith(subject, text);
        case 2:
          return endsWith(subject, text);
        case 3:
          return subject.find(text) != std::string::npos;
        default:
          return true;
      }
    }
    case Kind::IF_INVENTORY_EMPTY:
      return party && party->checkInventoryEmptyNum() >= l.Int(0);
    case Kind::BTL_IFBATTLE:
      return battle != nullptr;
    case Kind::BTL_IFMONSTER:
      return battle && battle->getEnemyGuid(l.Int(1)) == l.Guid(0);
    default:
      return true;
  }
}

void exec(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() != 2 || !r.owner) return;
  const Common::Guid guid = l.Guid(0);
  BattleEventController* battle = r.battleEvents();
  // In a battle the field's character of that event first takes the page its conditions
  // give now.
  if (battle)
    if (Field::MapScene* field = Field::MapScene::fromGame(r.game()); field && field->mapEngine)
      field->mapEngine->checkAllSheet(guid);
  const Field::MapScene::RunnerPtr called = r.owner->GetScriptRunner(guid);
  if (!called) return;
  // A called common event acts on the caller's character.
  called->followChr = r.mapChr && r.mapChr->isCommonEvent ? r.followChr : r.mapChr;
  // The character is set before the run so the called script starts with it. A runner that refuses
  // to run ends the command with no battle start and no wait.
  if (!called->Run()) return;
  if (battle) battle->start(guid);
  if (l.Int(1) == 0) return;
  // The weak pointer does not keep the called runner alive: if it is destroyed, or its state
  // becomes anything but Running, the caller goes on.
  r.waiter = [weak = std::weak_ptr<Field::ScriptRunner>(called)] {
    const auto running = weak.lock();
    return running && running->state() == Field::ScriptRunner::ScriptState::Running;
  };
}

void pauseOrResume(ScriptRunner& r, const Command& c, bool pause) {
  const Line l(c);
  if (l.count() < 1 || !r.owner) return;
  const Common::Guid guid = l.Guid(0);
  if (guid.isEmpty()) {
    if (pause)
      r.owner->PauseAllScript(r.mapChr.get(), &r, false);
    else
      r.owner->ResumeAllScript(r.mapChr.get(), false);
    return;
  }
  const Field::MapScene::RunnerPtr target = r.owner->GetScriptRunner(guid);
  if (!target) return;
  // Outside the automatic pause: Running or DeepPaused becomes Paused, Paused Running.
  if (pause)
    target->Pause(false);
  else
    target->Resume(false);
}

void wait(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() != 2) return;
  // The amount is in frames unless attribute 1 is 1, where 2000 gives 2000 * 60 / 1000 = 120
  // frames. The counter is shared, so copies of the waiter count down together; an amount of 0
  // ends at the first poll.
  const float amount = static_cast<float>(l.Int(0));
  // Seconds are counted in thousandths.
  auto left = std::make_shared<float>(l.Int(1) == 1 ? amount * 60.0f / 1000.0f : amount);
  r.waiter = [left] {
    *left -= Engine::GameMain::getRelativeParam60FPS();
    return *left > 0;
  };
}

}  // namespace

// ---- conditions ----

bool ScriptRunner::FuncIf() {
  if (!curCommand) return false;
  // Attribute 0 names the source, and the layout of the rest depends on it. Example: a VARIABLE
  // line with 5, 0, 10, 2 after the source takes variable 5, finds operand kind 0 at position 2,
  // so the literal 10 at 3, and code 2 at 4: it holds when the variable is at least 10.
  const Line l(*curCommand);
  Common::GameData::Party* members = party();
  int a = 0;
  // Where the comparison group (operand kind, operand, code) or the yes/no code stands.
  int group = 1;
  int yesNo = -1;
  switch (static_cast<IfSource>(l.Int(0))) {
    case IfSource::SWITCH:
      a = switchOn(l.Int(1)) ? 1 : 0;
      yesNo = 2;
      break;
    case IfSource::VARIABLE:
      a = variable(l.Int(1));
      group = 2;
      break;
    case IfSource::MONEY:
      a = members ? members->GetMoney() : 0;
      group = 1;
      break;
    case IfSource::ITEM:
      a = members ? members->GetItemNum(l.Guid(1), false) : 0;
      group = 2;
      break;
    case IfSource::HERO:
      a = members && members->ExistMember(l.Guid(1)) ? 1 : 0;
      yesNo = 2;
      break;
    case IfSource::HERO_STATUS: {
      const Hero* hero = members ? members->GetMember(l.Guid(1), false) : nullptr;
      const auto kind = static_cast<HeroValue>(l.Int(2));
      const bool ailments = kind == HeroValue::STATUS_AILMENTS;
      // A hero who is not an active member counts as 0, its codes read where they stand.
      if (ailments)
        yesNo = 4;
      else
        group = 3;
      // The positions above are set before this exit, so an absent hero is still compared, as 0: a
      // test for a level lower than 5 then holds.
      if (!hero) break;
      if (BattleEventController* battle = battleEvents())
        a = battle->getStatus(kind, ailments ? l.Int(3) : 0, hero);
      else if (ailments)
        a = (l.Int(3) == static_cast<int>(Command::IfHeroAilmentType::POISON) &&
             (hero->statusAilments & Hero::POISON)) ||
                    (l.Int(3) == static_cast<int>(Command::IfHeroAilmentType::DOWN) &&
                     (hero->statusAilments & Hero::DOWN))
                ? 1
                : 0;
      else
        a = heroValue(*hero, kind);
      break;
    }
    default:
      break;
  }
  if (yesNo >= 0) return l.Int(static_cast<std::size_t>(yesNo)) == 0 ? a == 1 : a != 1;
  const auto d = static_cast<std::size_t>(group);
  int b = 0;
  switch (l.Int(d)) {
    case 0:
      b = l.Int(d + 1);
      break;
    case 1:
      b = variable(l.Int(d + 1));
      break;
    default:
      // With an operand kind other than 0 or 1 there is nothing to compare with, and the test
      // holds when the value is 0.
      return a == 0;
  }
  return compareIf(a, b, l.Int(d + 2));
}

// Matching the indent skips nested blocks: from an IF at indent 0, an ELSE at indent 1 is passed
// over. cur is left on the ELSE or ENDIF itself, not on the line after it; the ELSE handler
// searches again, so running that line would skip the else body. With no match cur becomes the
// line count, past the last line.
void ScriptRunner::SearchElseOrEndIf() {
  const std::vector<Command>& code = lines();
  const int count = static_cast<int>(code.size());
  const int indent = curCommand ? curCommand->indent : 0;
  for (int i = cur + 1; i < count; ++i) {
    const Command& c = code[static_cast<std::size_t>(i)];
    if (c.indent == indent && (c.type == Kind::ELSE || c.type == Kind::ENDIF)) {
      cur = i;
      return;
    }
  }
  cur = count;
}

// Unlike SearchElseOrEndIf this looks at cur itself first. A matching BRANCH leaves cur on the
// line after it; an ENDIF of the same indent leaves it on the ENDIF, so an index without a branch
// runs none of them.
void ScriptRunner::SearchBranch(int branchIndex) {
  const std::vector<Command>& code = lines();
  const int count = static_cast<int>(code.size());
  const int indent = curCommand ? curCommand->indent : 0;
  if (cur < 0) cur = 0;
  // A choice that ends the script has no line after it: the script ends.
  while (cur < count - 1) {
    const Command& c = code[static_cast<std::size_t>(cur)];
    if (c.indent == indent) {
      if (c.type == Kind::ENDIF) return;
      if (c.type == Kind::BRANCH && c.attrList.size() == 1 && isIntAttr(c, 0) &&
          Common::Rom::Script::Attr::GetInt(c.attr(0)) == branchIndex) {
        ++cur;
        return;
      }
    }
    ++cur;
  }
}

// ---- loops and labels ----

void ScriptRunner::SearchEndLoop() {
  const std::vector<Command>& code = lines();
  const int count = static_cast<int>(code.size());
  // Works on a copy so that a break with no closing ENDLOOP changes neither stack nor cur.
  std::vector<int> scan = stack;
  const std::size_t depth = scan.size();
  for (int i = cur + 1; i < count; ++i) {
    const Command& c = code[static_cast<std::size_t>(i)];
    if (c.type == Kind::LOOP) {
      scan.push_back(i);
    } else if (c.type == Kind::LABEL) {
      // Labels passed over by the break are registered with the loops open at their place:
      // SearchLabel looks only ahead of cur, so a later jump back would miss them.
      if (c.attrList.size() == 1 && isIntAttr(c, 0)) PushLabel(Common::Rom::Script::Attr::GetInt(c.attr(0)), scan, i);
    } else if (c.type == Kind::ENDLOOP) {
      // More closers than open loops: the extra ones close nothing.
      if (scan.empty()) continue;
      scan.pop_back();
      // The loop being left is closed when the copy is one shorter than at the start. At depth 1
      // an inner LOOP makes it 2 and its ENDLOOP 1, no match; the next ENDLOOP makes it 0, and 0 +
      // 1 is 1. At depth 0 nothing matches, so a break outside a loop moves nothing.
      if (scan.size() + 1 == depth) {
        stack = std::move(scan);
        cur = i;
        return;
      }
    }
  }
}

// A slot holds the lines of the open loops, then the label's own line last: a label at 12 in a
// loop opened at 8 gives 8, 12. A filled slot is kept, so the first registration wins.
void ScriptRunner::PushLabel(int index, const std::vector<int>& curStack, int line) {
  if (!labelInTable(index)) return;
  std::optional<std::vector<int>>& slot = labels[static_cast<std::size_t>(index)];
  if (slot) return;
  slot = curStack;
  slot->push_back(line);
}

// Registers the later labels in range instead of stopping at the wanted one, overwriting filled
// slots; of duplicates further on, the last one stays.
void ScriptRunner::SearchLabel(int /*index*/) {
  const std::vector<Command>& code = lines();
  const int count = static_cast<int>(code.size());
  std::vector<int> scan = stack;
  for (int i = cur + 1; i < count; ++i) {
    const Command& c = code[static_cast<std::size_t>(i)];
    if (c.type == Kind::LOOP) {
      scan.push_back(i);
    } else if (c.type == Kind::ENDLOOP) {
      if (!scan.empty()) scan.pop_back();
    } else if (c.type == Kind::LABEL && c.attrList.size() == 1) {
      const int label = Common::Rom::Script::Attr::GetInt(c.attr(0));
      if (!labelInTable(label)) continue;
      std::vector<int> at = scan;
      at.push_back(i);
      labels[static_cast<std::size_t>(label)] = std::move(at);
    }
  }
}

void ScriptRunner::JumpLabel(int index) {
  if (!labelInTable(index)) return;
  const std::optional<std::vector<int>>& slot = labels[static_cast<std::size_t>(index)];
  // One scan registers every later label; a label still missing exists nowhere after this
  // line, and the jump does nothing.
  if (!slot) SearchLabel(index);
  if (!slot || slot->empty()) return;
  // Undoes the layout of PushLabel: 8, 12 sets cur to 12 and leaves 8 on the stack, so the next
  // ENDLOOP returns to the right loop.
  stack = *slot;
  cur = stack.back();
  stack.pop_back();
}

// ---- the table ----

void addControlCommands(CommandTable& t) {
  using Handler = CommandTable::Handler;
  t.set(Kind::IF, [](ScriptRunner& r, const Command&) {
    if (!r.FuncIf()) r.SearchElseOrEndIf();
  });
  const Handler inlineCondition = [](ScriptRunner& r, const Command& c) {
    if (!inlineTest(r, c)) r.SearchElseOrEndIf();
  };
  for (Kind k : {Kind::IFSWITCH, Kind::IFVARIABLE, Kind::IFITEM, Kind::IFMONEY, Kind::IFPARTY, Kind::BTL_IFBATTLE,
                 Kind::BTL_IFMONSTER})
    t.set(k, inlineCondition);
  // These two pass over a line without attributes.
  for (Kind k : {Kind::IF_STRING_VARIABLE, Kind::IF_INVENTORY_EMPTY})
    t.set(k, [](ScriptRunner& r, const Command& c) {
      if (!c.attrList.empty() && !inlineTest(r, c)) r.SearchElseOrEndIf();
    });
  // Reached by running off the end of a branch: on past the block's next ELSE or ENDIF.
  for (Kind k : {Kind::ELSE, Kind::BRANCH}) t.set(k, [](ScriptRunner& r, const Command&) { r.SearchElseOrEndIf(); });

  // The stack keeps the LOOP's own line. ENDLOOP goes back to it without popping, and running the
  // LOOP line again would push it twice, so the body has to resume on the line after it.
  t.set(Kind::LOOP, [](ScriptRunner& r, const Command&) { r.stack.push_back(r.cur); });
  t.set(Kind::ENDLOOP, [](ScriptRunner& r, const Command&) {
    if (!r.stack.empty()) r.cur = r.stack.back();
  });
  t.set(Kind::BREAK, [](ScriptRunner& r, const Command&) { r.SearchEndLoop(); });
  t.set(Kind::LABEL, [](ScriptRunner& r, const Command& c) {
    if (c.attrList.size() == 1) r.PushLabel(Line(c).Int(0), r.stack, r.cur);
  });
  t.set(Kind::JUMP, [](ScriptRunner& r, const Command& c) {
    const Line l(c);
    if (l.count() != 2) return;
    // A non-zero attribute 0 makes attribute 1 a variable that holds the label number; otherwise
    // it is the number itself.
    r.JumpLabel(l.Int(0) != 0 ? r.variable(l.Int(1)) : l.Int(1));
  });

  t.set(Kind::EXEC, exec);
  t.set(Kind::PAUSE, [](ScriptRunner& r, const Command& c) { pauseOrResume(r, c, true); });
  t.set(Kind::RESUME, [](ScriptRunner& r, const Command& c) { pauseOrResume(r, c, false); });
  t.set(Kind::END, [](ScriptRunner& r, const Command&) { r.cur = static_cast<int>(r.lines().size()); });
  t.set(Kind::WAIT, wait);
}

}  // namespace Orvel::Script

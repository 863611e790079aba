/*
 * Carries out script lines against a running battle and answers the scripts' questions about its
 * combatants. A change finds its target by hero Guid, party position or monster UniqueID, notes
 * the values before, alters HP, MP, ailments or base stats on the battle's own copy, starts the
 * status count and hands before and after to the battle's observer. Chosen actions take two steps:
 * setNextAction queues a line, and applyActions later turns the queue into commands on the
 * combatants. Queries read the same battle data and give 0 or an empty Guid where no combatant is
 * found.
 */
#include "battle/battle_script_services.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/game_main.h"
#include "battle/battle_enemy_data.h"
#include "battle/battle_observer.h"
#include "battle/battle_player_data.h"
#include "battle/battle_sequence_manager.h"
#include "battle/battle_viewer.h"
#include "data/battle_command.h"
#include "data/catalog.h"
#include "data/debug_settings.h"
#include "data/face.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/skill.h"
#include "data/system_data.h"
#include "script/battle_event_controller.h"
#include "script/script_runner.h"
#include "script/status_readers.h"

namespace Orvel::Battle {

namespace {

using Common::Guid;
using Common::Rom::Script;
using TextType = BattleDamageTextInfo::TextType;

constexpr std::int32_t DOWN = StatusAilments::DOWN;

// The ailment of the battle ailment line's list: poison, sleep, paralysis, confusion,
// fascination, down.
constexpr std::int32_t kAilments[] = {StatusAilments::POISON,    StatusAilments::SLEEP,       StatusAilments::PARALYSIS,
                                      StatusAilments::CONFUSION, StatusAilments::FASCINATION, StatusAilments::DOWN};

// Sums and negations are done in 64 bits first and brought back to int here, so a script's extreme
// amounts stop at the int limits instead of overflowing.
int saturate(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// value + amount kept within 0 .. max (a maximum below 0 gives 0).
int addWithin(int value, std::int64_t amount, int max) {
  // The upper limit goes first and 0 last, so 0 wins when max is negative: 90 + 50 with max 120
  // gives 120, 30 - 50 gives 0. std::clamp would not do, as it needs its bounds in order.
  const std::int64_t v = std::min<std::int64_t>(static_cast<std::int64_t>(value) + amount, max);
  return static_cast<int>(std::max<std::int64_t>(v, 0));
}

std::int32_t attrInt(const Script::Command& c, std::size_t i) { return Script::Attr::GetInt(c.attr(i)); }
bool attrBool(const Script::Command& c, std::size_t i) { return Script::Attr::GetBool(c.attr(i)); }
Guid attrGuid(const Script::Command& c, std::size_t i) { return Script::Attr::GetGuid(c.attr(i)); }

// Returns a reference, so the fallback Guid is static and outlives the call.
const Guid& heroGuidOf(const Common::GameData::Hero* hero) {
  static const Guid none;
  return hero && hero->rom ? hero->rom->guId : none;
}

// A snapshot for the script runner's status reader. The hero or monster pointer is set by the
// battler's dynamic type, and the stats come from the computing methods, not from the base fields.
Orvel::Script::BattlerStatus statusOf(const BattleCharacterBase& c) {
  Orvel::Script::BattlerStatus s;
  if (const auto* p = dynamic_cast<const BattlePlayerData*>(&c)) s.hero = p->player;
  if (const auto* m = dynamic_cast<const BattleEnemyData*>(&c)) s.monster = m->monster;
  s.HitPoint = c.HitPoint;
  s.MagicPoint = c.MagicPoint;
  s.MaxHitPoint = c.MaxHitPoint();
  s.MaxMagicPoint = c.MaxMagicPoint();
  s.Attack = c.Attack();
  s.Defense = c.Defense();
  s.Dexterity = c.Dexterity();
  s.Evation = c.Evation();
  s.Speed = c.Speed();
  s.Magic = c.Magic();
  s.Status = c.Status;
  return s;
}

}  // namespace

// Rests on the order of the BattleState values: everything up to PlayerChallengeEscape counts,
// plus two later states named one by one. A state inserted into the enum can change the answer.
bool isBattleFought(BattleState state) {
  const int s = static_cast<int>(state);
  return s <= static_cast<int>(BattleState::PlayerChallengeEscape) || state == BattleState::PlayerEscapeFail ||
         state == BattleState::MonsterEscape;
}

BattleScriptServices::BattleScriptServices(BattleSequenceManager& battle, Common::GameDataManager* data,
                                           Common::Catalog* catalog, std::vector<Command>* actionQueue)
    : battle_(battle), data_(data), catalog_(catalog) {
  // A queue passed in is shared with the caller and must outlive this object; with null, queue_
  // stays as the class set it up.
  if (actionQueue) queue_ = actionQueue;
}

// The commands made by procSetAction are owned here, so a combatant's selectedBattleCommand that
// points to one must not be used after this.
BattleScriptServices::~BattleScriptServices() = default;

// ---------------------------------------------------------------- battlers

BattleCharacterBase* BattleScriptServices::getTargetData(const Command& line, std::size_t& position) const {
  // Reads the kind of target, then its value, and leaves position on the attribute after them,
  // where the caller reads on. An unknown kind moves it by one only and gives null.
  const int kind = attrInt(line, position++);
  switch (kind) {
    case 0:
      return searchPartyFromGuid(attrGuid(line, position++));
    case 1: {
      const std::int64_t n = attrInt(line, position++);
      // Party positions in script lines count from 1: with four heroes 1 to 4 are valid, and 4
      // reads index 3.
      if (n < 1 || n > static_cast<std::int64_t>(battle_.playerData.size())) return nullptr;
      return battle_.playerData[static_cast<std::size_t>(n - 1)];
    }
    case 2:
      return searchMonster(attrInt(line, position++));
    default:
      return nullptr;
  }
}

BattlePlayerData* BattleScriptServices::searchPartyFromGuid(const Guid& heroGuid) const {
  for (BattlePlayerData* p : battle_.playerData)
    if (p && p->player && p->player->rom && p->player->rom->guId == heroGuid) return p;
  return nullptr;
}

// Looks for the monster's UniqueID, not its place in the list, so a change in list order does not
// matter to scripts.
BattleEnemyData* BattleScriptServices::searchMonster(int uniqueId) const {
  for (BattleEnemyData* m : battle_.enemyMonsterData)
    if (m && m->UniqueID == uniqueId) return m;
  return nullptr;
}

// Call it after the hero's values have their final state. The tweener is shared by the whole
// battle, so a further change starts the count again from 0 for everyone.
void BattleScriptServices::startStatusCount(BattlePlayerData* hero) {
  if (!hero) return;
  hero->battleStatusData.MagicPoint = hero->MagicPoint;
  battle_.SetNextBattleStatus(hero);
  battle_.statusUpdateTweener.Begin(0.0f, 1.0f, 30, 1, Engine::TweenStyle::Liner);
}

// ---------------------------------------------------------------- changes

void BattleScriptServices::healBattleCharacter(const Command& line, const Guid& evGuid) {
  // The line comes in two layouts. The short one names a monster by UniqueID in attribute 0; the
  // long one gives the kind of target in attribute 4, whether the amount is a variable in 5 and
  // whether to show a popup in 6.
  const bool full = line.attrList.size() >= 5;
  const bool mp = attrBool(line, 1);
  const int selector = attrInt(line, 3);
  std::int64_t amount = attrInt(line, 2);
  BattleCharacterBase* c = nullptr;
  bool popup = false;
  if (!full) {
    if (selector != 0) amount = -amount;
    c = searchMonster(attrInt(line, 0));
  } else {
    // The kinds are those of getTargetData, but here the value stands first and the kind much
    // later, so that method cannot read this line.
    switch (attrInt(line, 4)) {
      case 0:
        c = searchPartyFromGuid(attrGuid(line, 0));
        break;
      case 1: {
        const std::int64_t n = attrInt(line, 0);
        if (n >= 1 && n <= static_cast<std::int64_t>(battle_.playerData.size()))
          c = battle_.playerData[static_cast<std::size_t>(n - 1)];
        break;
      }
      case 2:
        c = searchMonster(attrInt(line, 0));
        break;
      default:
        break;
    }
    // With this flag set, attribute 2 is the index of a variable and not the amount itself.
    if (attrBool(line, 5)) {
      // A variable amount is negated by selectors of 2 and above only: games made for the
      // original runtime store 1 for an amount that stays as the variable holds it.
      amount = variable(static_cast<int>(amount), evGuid);
      if (selector >= 2) amount = -amount;
    } else if (selector != 0) {
      // A constant is negated by any selector but 0: with selector 1 a constant 40 becomes -40,
      // while a variable holding 40 stays +40.
      amount = -amount;
    }
    popup = attrBool(line, 6);
  }
  if (!c) return;
  // Negating INT_MIN gives 2147483648 in 64 bits, which is cut to INT_MAX here.
  const int value = saturate(amount);
  // Must be taken before the first change, since report reads the values after by itself.
  const BattlerValues before = valuesOf(c);
  auto* hero = dynamic_cast<BattlePlayerData*>(c);
  auto* monster = dynamic_cast<BattleEnemyData*>(c);
  TextType type = TextType::HitPointDamage;
  if (mp) {
    c->MagicPoint = addWithin(c->MagicPoint, value, c->MaxMagicPoint());
    // An amount of 0 counts as damage, for MP as for HP.
    type = value > 0 ? TextType::MagicPointHeal : TextType::MagicPointDamage;
  } else {
    c->HitPoint = addWithin(c->HitPoint, value, c->MaxHitPoint());
    type = value > 0 ? TextType::HitPointHeal : TextType::HitPointDamage;
    // A combatant whose Status is already DOWN gets no second fade or defeat sound.
    if (c->HitPoint == 0 && c->Status != DOWN) {
      if (monster && battle_.battleViewer) battle_.battleViewer->AddFadeOutCharacter(c);
      battle_.playSystemSound(BattleSequenceManager::SystemSound::defeat);
      c->SetStatusAilment(DOWN);
    } else if (c->HitPoint > 0 && c->Status == DOWN) {
      if (monster && battle_.battleViewer) battle_.battleViewer->AddFadeInCharacter(c);
      c->RecoveryStatusAilment(DOWN);
    }
  }
  if (hero) startStatusCount(hero);
  if (!popup) {
    report("healBattleCharacter", c, before);
    return;
  }
  // The popup shows the amount asked for, not the change made: healing 50 at 100 of 120 HP shows
  // "50" though HP rises by 20. Widening to long long first lets INT_MIN lose its sign without
  // overflow.
  BattleDamageTextInfo info(type, c, std::to_string(std::llabs(static_cast<long long>(value))));
  // The report reads info, so it has to come before info is moved into the viewer's list.
  report("healBattleCharacter", c, before, &info);
  if (battle_.battleViewer) battle_.battleViewer->AddDamageTextInfo(std::move(info));
}

// The field's form of the line: hero Guid, MP flag, amount, negate flag. It changes a hero's
// battle copy without popup or sound.
void BattleScriptServices::healParty(const Command& line) {
  BattlePlayerData* p = searchPartyFromGuid(attrGuid(line, 0));
  if (!p) return;
  const BattlerValues before = valuesOf(p);
  std::int64_t amount = attrInt(line, 2);
  if (attrBool(line, 3)) amount = -amount;
  if (attrBool(line, 1)) {
    p->MagicPoint = addWithin(p->MagicPoint, amount, p->MaxMagicPoint());
  } else {
    // 20 HP with an amount of -50 gives -30, which is raised to 0, and the hero falls below.
    const std::int64_t hp = static_cast<std::int64_t>(p->HitPoint) + amount;
    p->HitPoint = static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(hp, p->MaxHitPoint()), 0));
    // None left (a maximum of 0 or less leaves none either): the hero falls.
    if (p->HitPoint <= 0) {
      p->HitPoint = 0;
      p->SetStatusAilment(DOWN);
    } else if ((p->Status & DOWN) != 0) {
      p->RecoveryStatusAilment(DOWN);
    }
  }
  startStatusCount(p);
  report("healParty", p, before);
}

void BattleScriptServices::fullRecovery(bool poison, bool revive) {
  for (BattlePlayerData* p : battle_.playerData) {
    if (!p) continue;
    // A fallen hero is passed over unless revive is set, and then gets neither HP nor MP.
    if (p->HitPoint < 1 && !revive) continue;
    const BattlerValues before = valuesOf(p);
    p->HitPoint = p->MaxHitPoint();
    p->MagicPoint = p->MaxMagicPoint();
    // Clears every ailment, DOWN included, not poison alone.
    if (poison) p->Status = StatusAilments::NONE;
    // Without the poison flag a revived hero loses only DOWN and keeps the other ailments. A hero
    // whose maximum HP is 0 stays down.
    if ((p->Status & DOWN) != 0 && p->HitPoint > 0) p->Status &= ~DOWN;
    p->battleStatusData.MagicPoint = p->MagicPoint;
    battle_.SetNextBattleStatus(p);
    report("fullRecovery", p, before);
  }
  // Begun once after the loop rather than through startStatusCount, as one run of the shared
  // tweener serves all the heroes.
  battle_.statusUpdateTweener.Begin(0.0f, 1.0f, 30, 1, Engine::TweenStyle::Liner);
}

void BattleScriptServices::setBattleStatus(const Command& line, bool typeReduced) {
  std::size_t at = 0;
  BattleCharacterBase* c = nullptr;
  // The reduced line starts with a hero's Guid alone, so the ailment is attribute 1. The full line
  // has a kind and a value in front, so it is attribute 2.
  if (typeReduced) {
    c = searchPartyFromGuid(attrGuid(line, 0));
    at = 1;
  } else {
    c = getTargetData(line, at);
  }
  if (!c) return;
  int index = attrInt(line, at);
  // Guards the six entries of kAilments.
  if (index < 0 || index > 5) return;
  // The field's ailment line lists poison, then down.
  if (typeReduced && index == 1) index = 5;
  const std::int32_t ailment = kAilments[index];
  // 0 inflicts the ailment, anything else removes it.
  const bool clear = attrInt(line, at + 1) != 0;
  const BattlerValues before = valuesOf(c);
  auto* hero = dynamic_cast<BattlePlayerData*>(c);
  auto* monster = dynamic_cast<BattleEnemyData*>(c);
  if (clear && ailment != DOWN) {
    c->Status &= ~ailment;
  } else if (clear) {
    // Only a fallen combatant is set to 1 HP; one still standing keeps the HP it has.
    if ((c->Status & DOWN) != 0) {
      c->HitPoint = 1;
      c->Status &= ~DOWN;
      if (hero) battle_.SetNextBattleStatus(hero);
      if (monster && battle_.battleViewer) battle_.battleViewer->AddFadeInCharacter(c);
    }
  } else if (ailment == DOWN) {
    // HP goes to 0 together with the ailment, so that no combatant is down with HP left.
    c->HitPoint = 0;
    c->Status |= DOWN;
    if (hero) battle_.SetNextBattleStatus(hero);
    if (monster && battle_.battleViewer) battle_.battleViewer->AddFadeOutCharacter(c);
  } else if ((c->Status & DOWN) == 0) {
    c->Status |= ailment;
  }
  if (hero) {
    startStatusCount(hero);
    // Comes after the branches above, when Status has its final value.
    if (battle_.battleViewer) battle_.battleViewer->SetPlayerStatusEffect(hero);
  } else {
    battle_.statusUpdateTweener.Begin(0.0f, 1.0f, 30, 1, Engine::TweenStyle::Liner);
  }
  report("setBattleStatus", c, before);
}

// Changes the base stats of the battle's copy. A higher maximum does not heal, but a lower one
// cuts: base maximum 100 less 30 brings a hero at 90 HP to 70.
void BattleScriptServices::addStatus(const Common::GameData::Hero* hero, StatKind kind, int num) {
  BattlePlayerData* p = searchPartyFromGuid(heroGuidOf(hero));
  if (!p || !hero) return;
  const BattlerValues before = valuesOf(p);
  const auto add = [num](int& v) { v = saturate(static_cast<std::int64_t>(v) + num); };
  switch (kind) {
    case StatKind::HITPOINT:
      add(p->MaxHitPointBase);
      break;
    case StatKind::MAGICPOINT:
      add(p->MaxMagicPointBase);
      break;
    case StatKind::ATTACKPOWER:
      add(p->AttackBase);
      break;
    case StatKind::Defense:
      add(p->DefenseBase);
      break;
    case StatKind::MAGIC:
      add(p->MagicBase);
      break;
    case StatKind::SPEED:
      add(p->SpeedBase);
      break;
  }
  // Has to run before the maximum is copied for the display, since it may correct the base value.
  consistency(*p);
  p->battleStatusData.MaxMagicPoint = p->MaxMagicPoint();
  startStatusCount(p);
  report("addStatus", p, before);
}

// Brings a hero's values back into range after a base change. The order matters: the base maxima
// get their lower limits first, then HP and MP are cut to them, and the ailment is settled last
// from the final HP.
void BattleScriptServices::consistency(BattlePlayerData& p) {
  p.MagicPoint = std::max(p.MagicPoint, 0);
  // A maximum of at least 1 means that lowering it cannot by itself bring a standing hero to 0 HP.
  if (p.MaxHitPointBase <= 0) p.MaxHitPointBase = 1;
  for (int* v : {&p.MaxMagicPointBase, &p.AttackBase, &p.MagicBase, &p.DefenseBase, &p.SpeedBase}) *v = std::max(*v, 0);
  p.HitPoint = std::min(p.HitPoint, 9999);
  p.MagicPoint = std::min(p.MagicPoint, 9999);
  // The base maxima: an enhancement does not lift the limit here.
  p.HitPoint = std::min(p.HitPoint, p.MaxHitPointBase);
  p.MagicPoint = std::min(p.MagicPoint, p.MaxMagicPointBase);
  // The two base maxima are not capped here: a maximum HP of 12000 stays, while current HP stops
  // at 9999.
  for (int* v : {&p.AttackBase, &p.MagicBase, &p.DefenseBase, &p.SpeedBase}) *v = std::min(*v, 9999);
  if (p.HitPoint <= 0) {
    p.HitPoint = 0;
    p.SetStatusAilment(DOWN);
  } else if ((p.Status & DOWN) != 0) {
    p.RecoveryStatusAilment(DOWN);
  }
}

void BattleScriptServices::setNextAction(const Command& line) {
  std::size_t at = 0;
  BattleCharacterBase* c = getTargetData(line, at);
  if (!c) return;
  // Compares the combatants found, not the attributes, so a hero named by Guid replaces a line
  // that named the same hero by party position. One line is left per combatant, at the end of the
  // queue.
  std::erase_if(*queue_, [&](const Command& queued) {
    std::size_t p = 0;
    return getTargetData(queued, p) == c;
  });
  queue_->push_back(line);
}

void BattleScriptServices::procSetAction(const Command& line) {
  std::size_t p = 0;
  BattleCharacterBase* c = getTargetData(line, p);
  if (!c) return;
  const BattlerValues before = valuesOf(c);
  // getTargetData has moved p past the target: attribute p is the kind of action and p + 1 its
  // argument.
  const int kind = attrInt(line, p);
  using CommandType = Common::Rom::BattleCommand::CommandType;
  // The combatants hold plain pointers to these commands. Each is allocated on its own, so the
  // pointers stay valid when madeCommands_ grows.
  const auto made = [this](CommandType type, int power) {
    auto command = std::make_unique<Common::Rom::BattleCommand>();
    command->type = type;
    command->power = power;
    madeCommands_.push_back(std::move(command));
    return madeCommands_.back().get();
  };
  switch (kind) {
    case 0:
      c->selectedBattleCommandType = BattleCommandType::Attack;
      c->selectedBattleCommand = made(CommandType::ATTACK, 100);
      if (battle_.battleViewer) battle_.battleViewer->commandTargetSelector.Clear();
      // Type and command are stored first, because GetTargetCharacters is given nothing but the
      // combatant.
      c->targetCharacter = battle_.GetTargetCharacters(c);
      break;
    case 1:
      c->selectedBattleCommandType = BattleCommandType::Guard;
      c->selectedBattleCommand = made(CommandType::GUARD, attrInt(line, p + 1));
      c->targetCharacter = battle_.GetTargetCharacters(c);
      break;
    case 2:
      c->selectedBattleCommandType = BattleCommandType::Charge;
      c->selectedBattleCommand = made(CommandType::CHARGE, attrInt(line, p + 1));
      c->targetCharacter = battle_.GetTargetCharacters(c);
      break;
    case 3:
      // An absent argument means Nothing, not Cancel. The command and targets chosen earlier are
      // left in place.
      c->selectedBattleCommandType = line.attr(p + 1) && attrBool(line, p + 1) ? BattleCommandType::Cancel
                                                                               : BattleCommandType::Nothing;
      break;
    case 4: {
      const Guid skillGuid = attrGuid(line, p + 1);
      Common::Rom::BattleCommand* command = made(CommandType::SKILL, 50);
      command->guId = skillGuid;
      c->selectedBattleCommandType = BattleCommandType::Skill;
      c->selectedSkill = catalog_ ? catalog_->getItemFromGuid<Common::Rom::Skill>(skillGuid) : nullptr;
      c->selectedBattleCommand = command;
      if (battle_.battleViewer) battle_.battleViewer->commandTargetSelector.Clear();
      // Without a catalog, or with a Guid it does not hold, there is no skill and the earlier
      // targets remain.
      if (c->selectedSkill) c->targetCharacter = battle_.GetTargetCharacters(c);
      break;
    }
    default:
      // An unknown kind leaves before the hero is marked and before anything is reported.
      return;
  }
  if (auto* hero = dynamic_cast<BattlePlayerData*>(c)) hero->forceSetCommand = true;
  report("procSetAction", c, before);
}

void BattleScriptServices::applyActions() {
  std::vector<Command> queue;
  // The queue is emptied before the lines run, so a line queued meanwhile waits for the next call.
  // Lines of other types are dropped.
  queue.swap(*queue_);
  for (const Command& line : queue)
    if (line.type == Command::FuncType::BTL_ACTION) procSetAction(line);
}

void BattleScriptServices::battleStop() {
  // A battle that has its result, or is outside the fought states, is not stopped again; the call
  // is still reported.
  if (battle_.BattleResult() != BattleResultState::NonFinish || !isBattleFought(battle_.GetBattleState())) {
    report("battleStop", nullptr, {});
    return;
  }
  // The command menu is left: it takes no keys under the end sequence.
  battle_.battleCommandState = SelectBattleCommandState::None;
  if (battle_.battleViewer) battle_.battleViewer->CloseWindow();
  // A direct write, as scripts have always made it: the state's frame count goes on.
  battle_.battleState = BattleState::StopByEvent;
  report("battleStop", nullptr, {});
}

// ---------------------------------------------------------------- queries

int BattleScriptServices::getStatus(Command::IfHeroSourceType kind, int option,
                                    const Common::GameData::Hero* hero) const {
  const BattlePlayerData* p = searchPartyFromGuid(heroGuidOf(hero));
  if (!p || !hero) return 0;
  using K = Command::IfHeroSourceType;
  switch (kind) {
    case K::STATUS_AILMENTS:
      // The play state's ailments: what the field shows, not the battle's working copy.
      if (option == 0) return (hero->statusAilments & StatusAilments::POISON) != 0 ? 1 : 0;
      if (option == 1) return (hero->statusAilments & StatusAilments::DOWN) != 0 ? 1 : 0;
      return 0;
    case K::LEVEL:
      // The level comes from the play state, unlike the values below, which are the battle's own.
      return hero->level;
    case K::HITPOINT:
      return p->HitPoint;
    case K::MAGICPOINT:
      return p->MagicPoint;
    case K::ATTACKPOWER:
      return p->Attack();
    case K::Defense:
      return p->Defense();
    case K::POWER:
      return p->Power();
    case K::VITALITY:
      return p->VitalityBase;
    case K::MAGIC:
      return p->Magic();
    case K::SPEED:
      return p->Speed();
    default:
      return 0;
  }
}

namespace {
// A null entry is kept as null, so positions still match the party's.
std::vector<const Common::GameData::Hero*> heroesOf(const std::vector<BattlePlayerData*>& players) {
  std::vector<const Common::GameData::Hero*> out;
  for (const BattlePlayerData* p : players) out.push_back(p ? p->player : nullptr);
  return out;
}

int battleStatus(const BattleCharacterBase* c, Script::Command::VarHeroSourceType kind,
                 const std::vector<BattlePlayerData*>& players) {
  if (!c) return 0;
  const Orvel::Script::BattlerStatus s = statusOf(*c);
  // The snapshot is a local and is valid only during this call.
  return Orvel::Script::ScriptRunner::getBattleStatus(&s, kind, heroesOf(players));
}
}  // namespace

int BattleScriptServices::getStatus(Command::VarHeroSourceType kind, const Common::GameData::Hero* hero) const {
  return battleStatus(searchPartyFromGuid(heroGuidOf(hero)), kind, battle_.playerData);
}

int BattleScriptServices::getPartyStatus(Command::VarHeroSourceType kind, int index) const {
  // Counts from 0, unlike the party positions in script lines.
  if (index < 0 || index >= static_cast<int>(battle_.playerData.size())) return 0;
  return battleStatus(battle_.playerData[static_cast<std::size_t>(index)], kind, battle_.playerData);
}

int BattleScriptServices::getPartyNumber() const { return static_cast<int>(battle_.playerData.size()); }

int BattleScriptServices::getEnemyStatus(Command::VarHeroSourceType kind, int index) const {
  // Here index is the monster's UniqueID, not a place in the list.
  return battleStatus(searchMonster(index), kind, battle_.playerData);
}

Guid BattleScriptServices::getEnemyGuid(int index) const {
  const BattleEnemyData* m = searchMonster(index);
  return m && m->monster ? m->monster->guId : Guid();
}

bool BattleScriptServices::existMember(const Guid& heroGuid) const { return searchPartyFromGuid(heroGuid) != nullptr; }

void BattleScriptServices::setLastSkillTargetIndex(const std::vector<BattleCharacterBase*>& friendEffectTargets,
                                                   const std::vector<BattleCharacterBase*>& enemyEffectTargets) {
  // Gives the place within the combatant's own side, so the first hero and the first monster both
  // give 0.
  const auto find = [this](const BattleCharacterBase* c) {
    for (std::size_t i = 0; i < battle_.playerData.size(); ++i)
      if (battle_.playerData[i] == c) return static_cast<int>(i);
    for (std::size_t i = 0; i < battle_.enemyMonsterData.size(); ++i)
      if (battle_.enemyMonsterData[i] == c) return static_cast<int>(i);
    return -1;
  };
  // Friends come first when both lists are filled, and only the first target counts.
  const std::vector<BattleCharacterBase*>& list = !friendEffectTargets.empty() ? friendEffectTargets
                                                                               : enemyEffectTargets;
  if (list.empty()) return;
  // A target found on neither side leaves the last index as it was.
  if (const int i = find(list.front()); i >= 0) Orvel::Script::BattleEventController::lastSkillTargetIndex = i;
}

// ---------------------------------------------------------------- graphics

void BattleScriptServices::refreshFace() {
  Common::GameData::Party* party = data_ && data_->party ? data_->party.get() : battle_.party;
  if (!party) return;
  for (BattlePlayerData* p : battle_.playerData) {
    if (!p) break;
    if (!p->player || !p->player->rom) continue;
    const Guid face = party->getMemberFace(*p->player->rom);
    // An unchanged face is skipped, so its image is not set again.
    if (face == p->currentFace) continue;
    p->setFaceImage(catalog_ ? catalog_->getItemFromGuid<Common::Rom::Face>(face) : nullptr);
  }
}

void BattleScriptServices::refreshEquipmentEffect(const Common::GameData::Hero* hero) {
  BattlePlayerData* p = searchPartyFromGuid(heroGuidOf(hero));
  if (!p || !p->player) return;
  Common::GameData::Party* party = data_ && data_->party ? data_->party.get() : battle_.party;
  const BattlerValues before = valuesOf(p);
  // Keep this before SetParameters, which works from the play state's hero.
  battle_.ApplyPlayerDataToGameData(p);
  // Without an owner or debug settings both debug flags are false.
  const Common::DebugSettings* debug = battle_.owner ? battle_.owner->debugSettings.get() : nullptr;
  if (party) p->SetParameters(*p->player, debug && debug->battleHpAndMpMax, debug && debug->battleStatusMax, *party);
  report("refreshEquipmentEffect", p, before);
}

// ---------------------------------------------------------------- reports

BattlerValues BattleScriptServices::valuesOf(const BattleCharacterBase* c) const {
  if (!c) return {};
  return {c->HitPoint, c->MagicPoint, c->MaxHitPoint(), c->MaxMagicPoint(), c->Status};
}

// Call it after the change, as the values after are read here. Without an observer it does
// nothing.
void BattleScriptServices::report(const char* op, const BattleCharacterBase* c, const BattlerValues& before,
                                  const BattleDamageTextInfo* popup) const {
  BattleObserver* observer = battle_.observer();
  if (!observer) return;
  ServiceCall call;
  call.op = op;
  call.battler = battle_.keyOf(c);
  call.before = before;
  call.after = valuesOf(c);
  if (popup) {
    call.popup = true;
    call.popupType = popup->type;
    call.popupText = popup->text;
  }
  observer->onServiceCall(call);
}

int BattleScriptServices::variable(int index, const Guid& evGuid) const {
  if (!data_ || !data_->system) return 0;
  return data_->system->GetVariable(index, evGuid);
}

}  // namespace Orvel::Battle

// The variable, switch, money and item commands and the status readers on the headless
// harness: destinations, the value sources with their operator positions, the operators'
// 32-bit arithmetic, key states over frames, the party's limits and the throw-away flow.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "battle_host_double.h"
#include "command_fixture.h"
#include "data/rom_monster.h"
#include "field/stand_ins.h"
#include "script/status_readers.h"
#include "script/variable_commands.h"

namespace script_test {
namespace {

namespace Script = Orvel::Script;
using Strings = std::vector<std::string>;
using Hero = Common::GameData::Hero;
using HeroValue = Command::VarHeroSourceType;

class VariableCommandsTest : public CommandTest {
 protected:
  // Variable 1 after one VARIABLE line run with variable 1 holding b.
  int result(int b, Command line, std::shared_ptr<MapCharacter> chr = nullptr) {
    sys().SetVariable(1, b, {});
    play({std::move(line)}, std::move(chr));
    return sys().GetVariable(1, {});
  }
  // VARIABLE: variable 1 op= the constant v.
  static Command constant(int v, int op) { return cmd(Kind::VARIABLE, 0, 1, 0, v, op); }
  // VARIABLE: variable 1 op= source kind with its attributes.
  template <class... A>
  static Command from(int source, A&&... attrs) {
    return cmd(Kind::VARIABLE, 0, 1, source, std::forward<A>(attrs)...);
  }
};

TEST_F(VariableCommandsTest, OperatorsWrapAroundAt32Bits) {
  begin();
  struct Case {
    int b, v, op, expected;
  };
  const Case cases[] = {
      {5, 3, 0, 3},
      {5, 3, 1, 8},
      {5, 3, 2, 2},
      {5, 3, 3, 15},
      {-7, 2, 4, -3},
      {-7, 3, 6, -1},
      {7, -2, 6, 1},
      {7, 0, 4, 0},
      {7, 0, 6, 0},
      {INT_MIN, -1, 4, INT_MIN},
      {INT_MIN, -1, 6, 0},
      {INT_MAX, 1, 1, INT_MIN},
      {INT_MIN, 1, 2, INT_MAX},
      {65536, 65536, 3, 0},
      {5, 3, 7, 0},
      {5, 3, -1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(result(c.b, constant(c.v, c.op)), c.expected) << c.b << " op " << c.op << " " << c.v;
}

TEST_F(VariableCommandsTest, RandomValuesStayWithinTheirRanges) {
  begin();
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) seen.insert(result(10, constant(-2, 5)));
  EXPECT_EQ(seen, (std::set<int>{8, 9, 10}));  // adds -2, -1 or 0
  seen.clear();
  for (int i = 0; i < 40; ++i) seen.insert(result(10, constant(2, 5)));
  EXPECT_EQ(seen, (std::set<int>{10, 11, 12}));
  // The range 0..2147483647 is formed without overflow.
  for (int i = 0; i < 5; ++i) EXPECT_GE(result(0, constant(INT_MAX, 5)), 0);

  for (int i = 0; i < 10; ++i) EXPECT_EQ(result(0, from(1, 3, 3, 0)), 3);
  seen.clear();
  for (int i = 0; i < 40; ++i) seen.insert(result(0, from(1, -1, 1, 0)));
  EXPECT_EQ(seen, (std::set<int>{-1, 0, 1}));
  // A low bound above the high one: never a crash, a value between them.
  for (int i = 0; i < 20; ++i) {
    const int v = result(0, from(1, 9, 2, 0));
    EXPECT_GE(v, 2);
    EXPECT_LE(v, 9);
  }
  for (int i = 0; i < 5; ++i) result(0, from(1, INT_MIN, INT_MAX, 0));
}

TEST_F(VariableCommandsTest, DestinationsAndVariableSources) {
  begin();
  sys().SetVariable(5, 12, {});
  play({cmd(Kind::VARIABLE, 1, 5, 0, 99, 0)});
  EXPECT_EQ(sys().GetVariable(12, {}), 99);  // the variable 5 holds names the destination
  play({cmd(Kind::VARIABLE, 2, 5, 0, 77, 0)});
  EXPECT_EQ(sys().GetVariable(0, {}), 77);  // kind 2: variable 0
  play({cmd(Kind::VARIABLE, 0, 5000, 0, 1, 0), cmd(Kind::HLVARIABLE, 0, 6, 0, 66, 0),
        cmd(Kind::BTL_VARIABLE, 0, 7, 0, 55, 0)});
  EXPECT_EQ(sys().GetVariable(6, {}), 66);
  EXPECT_EQ(sys().GetVariable(7, {}), 55);

  sys().SetVariable(4, 44, {});
  sys().SetVariable(8, 8, {});
  EXPECT_EQ(result(1, from(2, 8, 1)), 9);  // variable 8 added
  struct Ref {
    int holds;
    int expected;
  };
  // A reference outside 0..999 leaves the destination as it was.
  for (const Ref& c : {Ref{4, 44}, Ref{1000, 3}, Ref{-1, 3}}) {
    sys().SetVariable(9, c.holds, {});
    EXPECT_EQ(result(3, from(3, 9, 0)), c.expected) << "reference to " << c.holds;
  }
}

TEST_F(VariableCommandsTest, PartySourcesReadTheirOperatorWhereTheirKindPutsIt) {
  begin();
  Hero* ann = hero("Ann");
  Hero* bob = hero("Bob");
  hero("Cid");
  hero("Dan", false);
  ann->level = 5;
  bob->level = 12;
  ann->hitpoint = 30;
  ann->maxHitpoint = 120;
  const Common::Rom::Item* potion = item("Potion");
  party().AddItem(potion->guId, 6);
  party().SetMoney(300);
  Script::BattleEventController::lastBattleResult = 3;
  Script::BattleEventController::lastSkillTargetIndex = 2;
  struct Case {
    const char* what;
    Command line;
    int expected;  // variable 1 holding 10 before
  };
  const Case cases[] = {
      {"money, operator at 3", from(4, 1), 310},
      {"item count, operator at 4", from(5, potion->guId, 1), 16},
      {"hero level, operator at 5", from(6, ann->rom->guId, 0, 1), 15},
      {"hero HP percent", from(6, ann->rom->guId, 12, 0), 25},
      {"a hero known only by record", from(6, heroGuids[3], 0, 0), 1},
      {"no hero record", from(6, Common::Guid::NewGuid(), 0, 1), 10},
      {"party position 2", from(23, 2, 0, 0), 12},
      {"party position 5 of three", from(23, 5, 0, 1), 10},
      {"party position 0", from(23, 0, 0, 1), 10},
      {"party position -3", from(23, -3, 0, 0), 0},
      {"a monster on the field", from(24, 0, 0, 1), 10},
      {"battle result", from(25, 0), 3},
      {"skill target", from(26, 1), 12},
      {"party number", from(31, 0), 3},
      {"event status", from(22, 1), 10},
      {"position type", from(32, 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(result(10, Command(c.line)), c.expected) << c.what;
}

TEST_F(VariableCommandsTest, InABattleBattlerSourcesAskTheBattleHost) {
  begin();
  Hero* ann = hero("Ann");
  ann->level = 5;
  hero("Bob", false);
  BattleHostDouble host(field_test::recordingMakers(journal));
  host.owner = game.get();
  host.members = {heroGuids[1], Common::Guid::NewGuid()};
  struct Case {
    const char* what;
    Command line;
    int expected;
  };
  // The double answers kind x 100 (+ index + 1 for party and monster positions).
  const Case cases[] = {
      {"a battle member's battler", from(6, heroGuids[1], 1, 0), 100},
      {"a party member not in the battle", from(6, ann->rom->guId, 0, 0), 5},
      {"party position 2", from(23, 2, 1, 0), 102},
      {"party position 0", from(23, 0, 1, 0), 0},
      {"monster 3", from(24, 3, 2, 0), -204},
      {"party number", from(31, 0), 2},
  };
  for (const Case& c : cases) {
    sys().SetVariable(1, 10, {});
    auto r = std::make_shared<ScriptRunner>(&host, nullptr, scriptOf(Trigger::BATTLE_START, {Command(c.line)}), &table);
    r->Run();
    r->Update();
    EXPECT_EQ(sys().GetVariable(1, {}), c.expected) << c.what;
  }
}

TEST_F(VariableCommandsTest, MapCameraAndPositionSources) {
  begin();
  sys().playTime = 3725.5f;
  scene().yangle = 30.5f;
  scene().fovy = 5.0f;
  auto chr = character("Ev");
  chr->x = -0.7f;
  chr->z = 2.9f;
  chr->y = -1.7f;
  chr->setDirection(2, true, true);
  MapCharacter& heroChr = *scene().GetHero();
  heroChr.x = 3.5f;
  heroChr.z = 4.5f;
  struct Case {
    const char* what;
    Command line;
    int expected;
  };
  const Case cases[] = {
      {"play time hours", from(8, 4, 0), 1},
      {"play time minutes", from(8, 5, 0), 2},
      {"play time seconds", from(8, 6, 0), 5},
      {"play time years", from(8, 0, 0), 0},
      {"map width", from(9, 0), map->Width()},
      {"map height", from(10, 0), map->Height()},
      {"camera yaw 30.5", from(13, 1, 0), 31},
      {"camera field of view", from(13, 2, 0), 5},
      {"camera control mode", from(13, 5, 0), static_cast<int>(scene().cameraControlMode)},
      {"camera value 6", from(13, 6, 0), 0},
      {"event x -0.7", from(14, 0), 0},
      {"event y 2.9", from(15, 0), 2},
      {"event height -1.7", from(16, 0), -1},
      {"event direction", from(20, 0), 2},
      {"hero x", from(17, 0), 3},
      {"hero y", from(18, 0), 4},
  };
  for (const Case& c : cases) EXPECT_EQ(result(10, Command(c.line), chr), c.expected) << c.what;

  // Halves away from zero.
  for (const auto& [pitch, expected] : {std::pair{-59.5f, -60}, std::pair{-59.4f, -59}, std::pair{59.5f, 60}}) {
    scene().xangle = pitch;
    EXPECT_EQ(result(10, from(13, 0, 0)), expected) << pitch;
  }
}

TEST_F(VariableCommandsTest, TheDateAndTimeComeFromTheClockSource) {
  begin();
  Script::VariableSources fixed;
  fixed.now = [] { return Script::VariableSources::LocalTime{2026, 12, 27, 0, 13, 5, 9}; };
  Script::addVariableCommands(table, fixed);
  const std::pair<int, int> cases[] = {{0, 2026}, {1, 12}, {2, 27}, {3, 0}, {4, 13}, {5, 5}, {6, 9}, {7, 0}};
  for (const auto& [kind, expected] : cases) EXPECT_EQ(result(-1, from(7, kind, 0)), expected) << "time kind " << kind;
}

TEST_F(VariableCommandsTest, KeyStatesOverFourFrames) {
  begin();
  // The decide key pressed in frame 1, held in frame 2, released in frame 3; the up key
  // repeating in frame 2 only.
  using State = Orvel::Engine::Input::StateType;
  int frameNo = 0;
  Script::VariableSources keys;
  keys.keyTest = [&frameNo](State state, Keys key) {
    if (key == Keys::DECIDE)
      return (frameNo == 1 && (state == State::TRIGGER || state == State::DIRECT)) ||
             (frameNo == 2 && state == State::DIRECT) || (frameNo == 3 && state == State::TRIGGER_UP);
    return key == Keys::UP && frameNo == 2 && state == State::REPEAT;
  };
  Script::addVariableCommands(table, keys);
  table.set(Kind::COMMENT, [this](ScriptRunner& r, const Command&) {
    recorded.push_back(std::to_string(r.variable(1)) + "/" + std::to_string(r.variable(2)) + "/" +
                       std::to_string(r.variable(3)));
  });
  // Every frame: variable 1 = the decide key (kind 4), 2 = kind 99 (decide too), 3 = kind 15
  // (up, repeats only).
  auto r = runner(Trigger::PARALLEL,
                  {cmd(Kind::LOOP), at(1, Kind::VARIABLE, 0, 1, 12, 4, 0), at(1, Kind::VARIABLE, 0, 2, 12, 99, 0),
                   at(1, Kind::VARIABLE, 0, 3, 12, 15, 0), mark(1), at(1, Kind::WAIT, 1, 0), cmd(Kind::ENDLOOP)},
                  character("Ev"));
  r->Run();
  for (frameNo = 1; frameNo <= 4; ++frameNo) frame();
  EXPECT_EQ(recorded, (Strings{"2/2/0", "1/1/1", "-1/-1/0", "0/0/0"}));
}

TEST_F(VariableCommandsTest, SwitchesSetClearToggleAndStayWithTheirEvent) {
  begin();
  auto a = character("A");
  auto b = character("B");
  play({cmd(Kind::SWITCH, 5, 0), cmd(Kind::SWITCH, 6, 0), cmd(Kind::SWITCH, 6, 2), cmd(Kind::SWITCH, 7, 2),
        cmd(Kind::SWITCH, 8, 0), cmd(Kind::SWITCH, 8, 1), cmd(Kind::SWITCH, 9, 3), cmd(Kind::SWITCH, 9),
        cmd(Kind::SWITCH, 9, 0, 0)});
  EXPECT_TRUE(sys().GetSwitch(5, {}));
  EXPECT_FALSE(sys().GetSwitch(6, {}));
  EXPECT_TRUE(sys().GetSwitch(7, {}));
  EXPECT_FALSE(sys().GetSwitch(8, {}));
  EXPECT_FALSE(sys().GetSwitch(9, {}));  // operation 3, one attribute, three attributes

  // Event-local switch 65536 and variable 65537 belong to each event's own record.
  play({cmd(Kind::SWITCH, 65536, 0), cmd(Kind::VARIABLE, 0, 65537, 0, 4, 0)}, a);
  play({cmd(Kind::SWITCH, 65536, 2), cmd(Kind::VARIABLE, 0, 65537, 0, 9, 1)}, b);
  EXPECT_TRUE(sys().GetSwitch(65536, a->rom->guId));
  EXPECT_TRUE(sys().GetSwitch(65536, b->rom->guId));
  play({cmd(Kind::SWITCH, 65536, 2)}, a);
  EXPECT_FALSE(sys().GetSwitch(65536, a->rom->guId));
  EXPECT_TRUE(sys().GetSwitch(65536, b->rom->guId));
  EXPECT_EQ(sys().GetVariable(65537, a->rom->guId), 4);
  EXPECT_EQ(sys().GetVariable(65537, b->rom->guId), 9);
  EXPECT_FALSE(sys().GetSwitch(65536, {}));
}

TEST_F(VariableCommandsTest, MoneyStaysWithinThePartysLimits) {
  begin();
  sys().SetVariable(3, 40, {});
  sys().SetVariable(4, 3, {});
  struct Case {
    const char* what;
    int before;
    Command line;
    int after;
  };
  const Case cases[] = {
      {"set", 100, cmd(Kind::MONEY, 0, 250, 0), 250},
      {"add", 100, cmd(Kind::MONEY, 0, 250, 1), 350},
      {"subtract more than held", 100, cmd(Kind::MONEY, 0, 500, 2), 0},
      {"add beyond the maximum", 9999990, cmd(Kind::MONEY, 0, 20, 1), 9999999},
      {"add the largest int", 9999990, cmd(Kind::MONEY, 0, INT_MAX, 1), 9999999},
      {"subtract the smallest int", 100, cmd(Kind::MONEY, 0, INT_MIN, 2), 9999999},
      {"variable operand", 100, cmd(Kind::MONEY, 2, 3, 1), 140},
      {"variable reference", 100, cmd(Kind::MONEY, 3, 4, 1), 140},
      {"kind 1 gives 0, operator at 1", 100, cmd(Kind::MONEY, 1, 1), 100},
      {"kind 1, operator 0", 100, cmd(Kind::MONEY, 1, 0), 0},
      {"operator 3", 100, cmd(Kind::MONEY, 0, 5, 3), 0},
  };
  for (const Case& c : cases) {
    party().SetMoney(c.before);
    play({Command(c.line)});
    EXPECT_EQ(party().GetMoney(), c.after) << c.what;
  }
}

TEST_F(VariableCommandsTest, ItemsChangeCountsAndAFullInventoryOpensTheThrowAway) {
  begin();
  const Common::Rom::Item* potion = item("Potion");
  const Common::Rom::Item* ether = item("Ether");
  const Common::Rom::Item* elixir = item("Elixir");
  party().inventoryMax = 2;
  play({cmd(Kind::ITEM, potion->guId, 0, 3, 0), cmd(Kind::ITEM, potion->guId, 0, 2, 1)});
  EXPECT_EQ(party().GetItemNum(potion->guId, false), 5);
  sys().SetVariable(3, 4, {});
  play({cmd(Kind::ITEM, ether->guId, 2, 3, 0)});
  EXPECT_EQ(party().GetItemNum(ether->guId, false), 4);

  // Full now: a held item still changes; a new one opens the throw-away flow and waits.
  play({cmd(Kind::ITEM, ether->guId, 0, 1, 2)});
  EXPECT_EQ(party().GetItemNum(ether->guId, false), 3);
  auto trash = std::make_unique<TrashDouble>();
  TrashDouble* window = trash.get();
  scene().trashWindow = std::move(trash);
  auto r = play({cmd(Kind::ITEM, elixir->guId, 0, 1, 1), mark()});
  ASSERT_EQ(window->shown.size(), 1u);
  EXPECT_EQ(window->shown[0].mode, TrashDouble::Mode::ADD_NEW_ITEM);
  EXPECT_EQ(window->shown[0].item, elixir->guId);
  EXPECT_EQ(window->shown[0].num, 1);
  EXPECT_EQ(party().GetItemNum(elixir->guId, false), 0);
  frame();
  EXPECT_TRUE(r->waiting());
  EXPECT_TRUE(recorded.empty());
  window->visible = false;
  frame();
  EXPECT_EQ(recorded, (Strings{"1"}));

  // Below 0 leaves no stack; kind 1 gives 0 with the operator at 2.
  play({cmd(Kind::ITEM, potion->guId, 0, 9, 2)});
  EXPECT_EQ(party().GetItemNum(potion->guId, false), 0);
  EXPECT_EQ(party().items.size(), 1u);
  play({cmd(Kind::ITEM, ether->guId, 1, 1)});  // add 0
  EXPECT_EQ(party().GetItemNum(ether->guId, false), 3);
  play({cmd(Kind::ITEM, ether->guId, 1, 0)});  // set 0
  EXPECT_EQ(party().GetItemNum(ether->guId, false), 0);
  EXPECT_EQ(window->shown.size(), 1u);
}

TEST_F(VariableCommandsTest, StatusReaders) {
  begin();
  Hero* ann = hero("Ann");
  Hero* bob = hero("Bob");
  hero("Cid", false);
  ann->hitpoint = 30;
  ann->maxHitpoint = 120;
  ann->magicpoint = 5;
  ann->maxMagicpoint = 0;
  ann->power = 20;
  ann->vitality = 11;
  ann->equipmentEffect->attack = 7;
  ann->equipmentEffect->defense = 3;
  ann->equipmentEffect->evation = 4;
  auto r = runner(Trigger::AUTO, {});
  struct Case {
    int ailments;
    HeroValue kind;
    int expected;
  };
  const Case cases[] = {
      {0, HeroValue::HP_PERCENT, 25},
      {0, HeroValue::MP_PERCENT, 0},  // maximum 0
      {0, HeroValue::ATTACKPOWER, 27},
      {0, HeroValue::DEFENSE, 14},
      {0, HeroValue::EVASION, 4},
      {0, HeroValue::STATUSAILMENTS, 0},
      {Hero::POISON | Hero::SLEEP, HeroValue::STATUSAILMENTS, 2},
      {Hero::POISON | Hero::DOWN | Hero::FASCINATION, HeroValue::STATUSAILMENTS, 6},
      {Hero::CONFUSION | Hero::PARALYSIS, HeroValue::STATUSAILMENTS, 4},
      {Hero::POISON, HeroValue::STATUSAILMENTS_POISON, 1},
      {Hero::SLEEP, HeroValue::STATUSAILMENTS_POISON, 0},
      {0, HeroValue::PARTYINDEX, 1},
      {0, HeroValue::MONEY, 0},
  };
  for (const Case& c : cases) {
    ann->statusAilments = c.ailments;
    EXPECT_EQ(r->getPartyStatus(ann, c.kind), c.expected) << static_cast<int>(c.kind);
  }
  EXPECT_EQ(r->getPartyStatus(bob, HeroValue::PARTYINDEX), 2);
  EXPECT_EQ(r->getPartyStatus(nullptr, HeroValue::LEVEL), 0);

  Common::Rom::Monster slime;
  slime.exp = 40;
  Script::BattlerStatus monster;
  monster.monster = &slime;
  monster.HitPoint = 9;
  monster.MaxHitPoint = 12;
  monster.Status = Hero::SLEEP | Hero::POISON;
  Script::BattlerStatus fighter;
  fighter.hero = bob;
  const std::vector<const Hero*> battleParty{ann, bob};
  EXPECT_EQ(ScriptRunner::getBattleStatus(&monster, HeroValue::EXP, battleParty), 40);
  EXPECT_EQ(ScriptRunner::getBattleStatus(&monster, HeroValue::LEVEL, battleParty), 0);
  EXPECT_EQ(ScriptRunner::getBattleStatus(&monster, HeroValue::HP_PERCENT, battleParty), 75);
  EXPECT_EQ(ScriptRunner::getBattleStatus(&monster, HeroValue::STATUSAILMENTS, battleParty), 2);
  EXPECT_EQ(ScriptRunner::getBattleStatus(&monster, HeroValue::PARTYINDEX, battleParty), 0);
  EXPECT_EQ(ScriptRunner::getBattleStatus(&fighter, HeroValue::PARTYINDEX, battleParty), 2);
  EXPECT_EQ(ScriptRunner::getBattleStatus(&fighter, HeroValue::EXP, battleParty), bob->exp);
  EXPECT_EQ(ScriptRunner::getBattleStatus(nullptr, HeroValue::EXP, battleParty), 0);

  const std::pair<float, int> rounding[] = {{2.5f, 3},   {-2.5f, -3}, {0.49f, 0},
                                            {-0.5f, -1}, {0.0f, 0},   {1e12f, INT_MAX}};
  for (const auto& [p, expected] : rounding) EXPECT_EQ(ScriptRunner::getRoundedInt(p), expected) << p;
}

}  // namespace
}  // namespace script_test

// The battle commands on the headless harness with the battle stand-in: a script battle and a
// boss battle for every result, their attributes, the refusals, the boss battle's centre and
// layout, the battle-event commands on the field and in a battle, and the camera switches.
#include <gtest/gtest.h>

#include "battle_host_double.h"
#include "data/game_settings.h"
#include "data/rom_monster.h"
#include "data/start_settings.h"
#include "script/battle_commands.h"
#include "window_doubles.h"

namespace script_test {
namespace {

using Strings = std::vector<std::string>;
using Guids = std::vector<Common::Guid>;
using Result = Orvel::Field::BattleSequenceManager::BattleResultState;
using StandIn = Orvel::Field::BattleSequenceManagerStandIn;
using GameOverType = Common::GameOverSettings::GameOverType;

class BattleCommandsTest : public WindowCommandTest {
 protected:
  MapScene& arena(Result result) {
    MapScene& s = open();
    auto b = std::make_unique<StandIn>(&s);
    b->endResult = result;
    battle = b.get();
    s.battleSequenceManager = std::move(b);
    slime = monster("Slime");
    bat = monster("Bat");
    ann = hero("Ann");
    ann->maxHitpoint = 40;
    ann->hitpoint = 40;
    // A lost battle that revives gives the lock back; the default one ends the game.
    if (result == Result::Lose_Advanced_GameOver)
      game->data->start->gameOverSettings.gameOverType = GameOverType::RIVIVAL;
    return s;
  }
  Common::Guid monster(const std::string& name) {
    auto rom = std::make_unique<Common::Rom::Monster>();
    rom->guId = Common::Guid::NewGuid();
    rom->name = name;
    // The GUID is copied out first because rom is null once the catalog has taken it.
    const Common::Guid g = rom->guId;
    catalog->addItem(std::move(rom), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return g;
  }
  StandIn* battle = nullptr;
  Common::Guid slime, bat;
  Common::GameData::Hero* ann = nullptr;
};

// One battle outcome with the markers expected in recorded for each command. An empty list means
// that the script never got past its battle line.
struct ResultCase {
  Result result;
  Strings battleRan;  // after BATTLE, whose next line is marker 1
  Strings bossRan;    // after BOSSBATTLE with its ELSE block
};
// For a boss battle, marker 1 stands for the main block, 3 for the ELSE block and 5 for what
// follows both. An escape runs {"3", "5"}, while an escape to the title takes the winning side
// with {"1", "5"}. Lose_GameOver runs nothing, as the runner stays waiting.
const ResultCase kResults[] = {
    {Result::Win, {"1"}, {"1", "5"}},
    {Result::Lose_GameOver, {}, {}},
    {Result::Lose_Continue, {"1"}, {"3", "5"}},
    {Result::Escape, {"1"}, {"3", "5"}},
    {Result::Lose_Advanced_GameOver, {"1"}, {"3", "5"}},
    {Result::Escape_ToTitle, {"1"}, {"1", "5"}},
};

// All results share one test body, so every pass ends by tearing the fixture down and setting it
// up again. The last SetUp is matched by the framework's own TearDown.
TEST_F(BattleCommandsTest, BattleForEveryResult) {
  for (const ResultCase& c : kResults) {
    SCOPED_TRACE(StandIn::resultName(c.result));
    arena(c.result);
    const Common::Guid stranger = Common::Guid::NewGuid();
    // The attributes are the monster count, that many GUIDs and the escape flag. Here 0 allows
    // escape; the next test shows that 1, or no flag at all, forbids it.
    auto r = play({cmd(Kind::BATTLE, 2, slime, stranger, 0), mark()});  // frame 1: the battle is decided
    EXPECT_EQ(battle->battlesStarted, 1);
    // The second GUID has no monster record, yet BATTLE hands it on. BOSSBATTLE drops such a GUID.
    EXPECT_EQ(battle->started.monsters, (Guids{slime, stranger})) << "GUIDs unchanged";
    EXPECT_TRUE(battle->started.escapeAvailable);
    EXPECT_TRUE(battle->started.gameoverOnLose);
    EXPECT_EQ(scene().exclusiveRunner, r);
    frame();  // 2: the script sees the result
    EXPECT_EQ(recorded, c.battleRan);
    EXPECT_FALSE(scene().isBattle());
    EXPECT_EQ(scene().isGameOver, c.result == Result::Lose_GameOver);
    if (c.result == Result::Lose_GameOver) {
      EXPECT_TRUE(r->waiting()) << "waits for good";
    } else {
      EXPECT_TRUE(r->isFinished());
      // The way to the title keeps the battle's count.
      EXPECT_EQ(scene().playerLocked(), c.result == Result::Escape_ToTitle ? 1 : 0);
    }
    if (c.result == Result::Escape_ToTitle) {
      EXPECT_EQ(scene().reservedScene, MapScene::Scenes::TITLE);
    }
    // The runner is finalized and released while its scene still exists, before TearDown.
    r->finalize();
    r.reset();
    recorded.clear();
    TearDown();
    SetUp();
  }
}

TEST_F(BattleCommandsTest, BattleReadsOnlyTheAttributesItHas) {
  arena(Result::Win);
  // The count says 5 but only one GUID follows, so the list must end with the attributes and not
  // be padded with empty GUIDs.
  play({cmd(Kind::BATTLE, 5, slime), mark()});
  EXPECT_EQ(battle->started.monsters, (Guids{slime}));
  EXPECT_FALSE(battle->started.escapeAvailable) << "no escape attribute";
  // Lets the first battle end and its script finish before the next line is played on the same
  // scene.
  frames(2);
  play({cmd(Kind::BATTLE, 1, bat, 1), mark()});
  EXPECT_EQ(battle->started.monsters, (Guids{bat}));
  EXPECT_FALSE(battle->started.escapeAvailable);
  frames(2);
  EXPECT_EQ(battle->battlesStarted, 2);

  scene().isGameOver = true;
  play({cmd(Kind::BATTLE, 1, bat), mark()});
  EXPECT_EQ(battle->battlesStarted, 2) << "no battle at game over";
}

TEST_F(BattleCommandsTest, BossBattleForEveryResult) {
  for (const ResultCase& c : kResults) {
    SCOPED_TRACE(StandIn::resultName(c.result));
    arena(c.result);
    const Common::Guid none;
    auto r = play(withElse(cmd(Kind::BOSSBATTLE, 2, slime, Common::Guid::NewGuid(), 1, 1, 0, none, none)));
    EXPECT_EQ(battle->started.monsters, (Guids{slime})) << "only monster records";
    // Unlike BATTLE, a boss battle does not ask for game over on a loss, which is what lets
    // Lose_Continue reach the ELSE block. A Lose_GameOver result still leaves the runner waiting.
    EXPECT_FALSE(battle->started.gameoverOnLose);
    EXPECT_FALSE(battle->started.escapeAvailable);
    EXPECT_EQ(scene().excludedScript, r);
    EXPECT_EQ(scene().exclusiveRunner, r);
    frame();
    EXPECT_EQ(recorded, c.bossRan);
    EXPECT_FALSE(scene().isBattle());
    if (c.result == Result::Lose_GameOver) {
      EXPECT_TRUE(r->waiting());
    } else {
      EXPECT_TRUE(r->isFinished());
      EXPECT_EQ(scene().excludedScript, nullptr);
    }
    r->finalize();
    r.reset();
    recorded.clear();
    TearDown();
    SetUp();
  }
}

// Two kinds of refusal are told apart. A held mutex keeps the runner on its line until it can
// start, whereas a line that cannot give a battle is passed over and the script goes on to its
// marker.
TEST_F(BattleCommandsTest, BossBattleRefusals) {
  arena(Result::Win);
  // Held window mutex: the line repeats.
  auto holder = runner(Trigger::PARALLEL, {}, character("Other"));
  scene().excludedScript = holder;
  auto r = play({cmd(Kind::BOSSBATTLE, 1, slime), mark()});
  EXPECT_EQ(battle->battlesStarted, 0);
  // The runner is still on the battle line, so that line is tried again on a later frame.
  EXPECT_EQ(r->cur, 0);
  scene().excludedScript = nullptr;
  frames(3);
  EXPECT_EQ(battle->battlesStarted, 1);
  EXPECT_EQ(recorded, Strings{"1"});

  struct Case {
    const char* what;
    std::function<void()> set;
    Command line;
  };
  const Case cases[] = {
      {"no monster record", [] {}, cmd(Kind::BOSSBATTLE, 1, Common::Guid::NewGuid())},
      {"count 0", [] {}, cmd(Kind::BOSSBATTLE, 0, slime)},
      {"game over", [this] { scene().isGameOver = true; }, cmd(Kind::BOSSBATTLE, 1, slime)},
      {"map change reserved", [this] { scene().ReservationChangeMap(kMap, 1, 1); }, cmd(Kind::BOSSBATTLE, 1, slime)},
  };
  // The count stays at 1, the battle started above, so any case that wrongly began a battle would
  // raise it. Marker 1 shows that the script continued.
  for (const Case& c : cases) {
    recorded.clear();
    c.set();
    // Stepped alone: at game over, or with a map change waiting, the frame runs no script.
    auto s = runner(Trigger::AUTO, {c.line, mark()}, character("Boss"));
    s->Run();
    s->Update();
    EXPECT_EQ(battle->battlesStarted, 1) << c.what;
    EXPECT_EQ(recorded, Strings{"1"}) << c.what;
    EXPECT_EQ(scene().excludedScript, nullptr) << c.what;
    s->finalize();
    // The cases share one scene, so the game-over flag and the reserved map are cleared for the
    // next one.
    scene().isGameOver = false;
    scene().reservedMap = Common::Guid();
  }
}

TEST_F(BattleCommandsTest, BossBattleCentreAndLayout) {
  arena(Result::Win);
  auto* gs = catalog->getGameSettings();
  const Common::Guid none;
  struct Case {
    const char* what;
    Common::Rom::GameSettings::BattleType type;
    Command line;
    int cx, cy;
    std::vector<xna::Point> layout;
  };
  const auto modern = Common::Rom::GameSettings::BattleType::MODERN;
  const auto classic = Common::Rom::GameSettings::BattleType::CLASSIC;
  // After the two empty GUIDs, exactly two values are the centre, as with 40, 50. In the tagged
  // form 1000 introduces the centre 11, 12 and 1001 introduces one point per monster, 1, 2 and 3,
  // 4; the 7 before the first tag does not become part of the centre.
  const Case cases[] = {
      {"modern, two values", modern, cmd(Kind::BOSSBATTLE, 2, slime, bat, 0, 0, 0, none, none, 40, 50), 40, 50, {}},
      {"modern, tagged",
       modern,
       cmd(Kind::BOSSBATTLE, 2, slime, bat, 0, 0, 0, none, none, 7, 1000, 11, 12, 1001, 1, 2, 3, 4),
       11,
       12,
       {{1, 2}, {3, 4}}},
      {"classic ignores them", classic, cmd(Kind::BOSSBATTLE, 2, slime, bat, 0, 0, 0, none, none, 40, 50), 30, 20, {}},
  };
  // The classic case runs last and still expects 30, 20, so the modern cases must not write their
  // own centre into the map's setting.
  map->mapBattleSetting.battleBgCenterX = 30;
  map->mapBattleSetting.battleBgCenterY = 20;
  scene().battleSetting = &map->mapBattleSetting;
  for (const Case& c : cases) {
    gs->battleType = c.type;
    auto r = play({c.line, mark()});
    ASSERT_NE(battle->started.settings, nullptr) << c.what;
    EXPECT_EQ(battle->started.settings->battleBgCenterX, c.cx) << c.what;
    EXPECT_EQ(battle->started.settings->battleBgCenterY, c.cy) << c.what;
    EXPECT_EQ(battle->started.monsterLayout, c.layout) << c.what;
    frames(3);
    r->finalize();
  }
}

TEST_F(BattleCommandsTest, CameraSwitchesTakeTheFiveSituations) {
  arena(Result::Win);
  // All switches start off, so each true below comes from the line. Its first five values 1, 0, 1,
  // 1, 0 give the expected array, and the two extra ones are ignored.
  sys().BattleCameraEnabled.fill(false);
  play({cmd(Kind::BTL_SW_CAMERA, 1, 0, 1, 1, 0, 1, 1), mark()});
  EXPECT_EQ(sys().BattleCameraEnabled, (std::array<bool, 5>{true, false, true, true, false}));
  EXPECT_EQ(recorded, Strings{"1"});
}

// Logs each battle operation with the command's first attribute, so one list shows both which
// calls arrived and in what order. UI switches are not logged; they show in the base's uiVisible.
class RecordingBattleHost : public BattleHostDouble {
 public:
  using BattleHostDouble::BattleHostDouble;
  void healBattleCharacter(const Command& c, const Common::Guid&) override { calls.push_back("heal " + n(c)); }
  void setNextAction(const Command& c) override { calls.push_back("action " + n(c)); }
  void setBattleStatus(const Command& c, bool reduced) override {
    calls.push_back("status " + n(c) + (reduced ? " reduced" : ""));
  }
  void battleStop() override { calls.push_back("stop"); }
  std::shared_ptr<MemberChangeData> addMonster(const Command& c) override {
    calls.push_back("appear " + n(c));
    // The test keeps a share of the returned object, so it can later set finished and release the
    // waiting script.
    change = std::make_shared<MemberChangeData>();
    return change;
  }
  static std::string n(const Command& c) { return std::to_string(Line(c).Int(0)); }
  std::vector<std::string> calls;
  std::shared_ptr<MemberChangeData> change;
};

// The same code runs twice, first on the field and then on a battle host. Every line has its own
// number, which ties each logged call to the line it came from.
TEST_F(BattleCommandsTest, BattleEventCommandsGoToTheBattleHostAndDoNothingOnTheField) {
  arena(Result::Win);
  const std::vector<Command> code{cmd(Kind::BTL_SW_UI, 1),    cmd(Kind::BTL_HEAL, 2), cmd(Kind::BTL_ACTION, 3),
                                  cmd(Kind::BTL_STATUS, 4),   cmd(Kind::BTL_STOP),    cmd(Kind::BTL_APPEAR, 5),
                                  cmd(Kind::BTL_SELECTOR, 6), cmd(Kind::BTL_SW_UI, 0)};
  auto field = play(code);
  EXPECT_TRUE(field->isFinished()) << "nothing on the field, nothing to wait for";

  RecordingBattleHost host(field_test::recordingMakers(journal));
  host.owner = game.get();
  auto r = std::make_shared<ScriptRunner>(&host, nullptr, scriptOf(Trigger::BATTLE_START, code), &table);
  r->Run();
  r->Update();
  EXPECT_EQ(host.calls, (Strings{"heal 2", "action 3", "status 4", "stop", "appear 5"}));
  // The first line hid the UI and the script now waits at the appear line, so the closing line
  // that shows it again has not run.
  EXPECT_FALSE(host.uiVisible);
  EXPECT_TRUE(r->waiting());
  // A further update with the change unfinished must not move the script on.
  r->Update();
  EXPECT_TRUE(r->waiting());
  // Finishing the change lets a single update run the selector and the last UI line to the end.
  host.change->finished = true;
  r->Update();
  EXPECT_TRUE(r->isFinished());
  EXPECT_TRUE(host.uiVisible);
  EXPECT_EQ(r->followChr, nullptr) << "the host names no actor";
}

}  // namespace
}  // namespace script_test

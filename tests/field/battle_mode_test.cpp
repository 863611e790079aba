// The field's fades, battle mode and its results, game over, the revivals, the random
// numbers, the window hub's own rules and the stand-in battle driver.
#include <gtest/gtest.h>

#include <set>

#include "data/glossary.h"
#include "data/json_writer.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "field_fixture.h"
#include "services/input.h"
#include "support/json_value.h"

namespace field_test {
namespace {

using Orvel::Field::BattleSequenceManager;
using Orvel::Field::BattleSequenceManagerStandIn;
using Result = BattleSequenceManager::BattleResultState;
using Fade = MapScene::FadeStatus;
using Common::GameOverSettings;
using Hero = Common::GameData::Hero;

// A stand-in driver whose result and amounts the test sets, and which logs its release.
class ScriptedBattle : public BattleSequenceManagerStandIn {
 public:
  // Keeps a reference to the journal, so the journal must outlive the driver.
  explicit ScriptedBattle(Journal& j) : j_(j) {}
  void ReleaseImageData() override {
    j_.add("battle release");
    BattleSequenceManagerStandIn::ReleaseImageData();
  }

 private:
  Journal& j_;
};

// Builds a scene without loading a map: SetUp puts the map, its battle settings and a hero in by
// hand and swaps the battle driver for a ScriptedBattle. Tests set the outcome on that driver
// through the battle pointer and then look at the scene, the party and the journal.
class BattleModeTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    makeGame();
    // Makes one RunFade or Update advance the fade by exactly one frame, which the frame counts in
    // the tests rest on.
    Orvel::Engine::GameMain::sLastElapsed = 1.0f / 60.0f;  // one 60-fps frame a frame
    MapScene::Makers m = recordingMakers(journal);
    // Runs while the scene is being built, so battle is set before a test body starts. The scene
    // owns the driver; the raw pointer is good only as long as that scene lives.
    m.battle = [this](MapScene&, Orvel::Engine::GameMain*, Common::Catalog*) {
      auto b = std::make_unique<ScriptedBattle>(journal);
      battle = b.get();
      return b;
    };
    scenes.push_back(std::make_unique<MapScene>(*game, std::move(m)));
    scene = scenes.back().get();
    scene->map_ = map;
    scene->battleSetting = &map->mapBattleSetting;
    scene->hero_ = std::make_shared<MapCharacter>();
    scene->mapCharList.push_back(scene->hero_);
  }

  // A party member of a new hero record, at hp of maxHp, mp of maxMp, with those ailments.
  Hero& member(int hp, int maxHp, int mp = 0, int maxMp = 0, int ailments = 0) {
    // The record has to be in the catalog, which takes ownership of it, so its raw pointer is
    // taken before the move. The returned reference stays good when more members join, because the
    // party holds its heroes by unique_ptr, but not after members().clear().
    auto rom = std::make_unique<Common::Rom::Hero>();
    rom->guId = Common::Guid::NewGuid();
    const Common::Rom::Hero* r = rom.get();
    catalog->addItem(std::move(rom), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    Hero& h = *game->data->party->AddMember(r);
    h.hitpoint = hp;
    h.maxHitpoint = maxHp;
    h.magicpoint = mp;
    h.maxMagicpoint = maxMp;
    h.statusAilments = ailments;
    return h;
  }
  std::vector<std::unique_ptr<Hero>>& members() { return game->data->party->members; }
  GameOverSettings& gameOver() { return game->data->start->gameOverSettings; }

  // Starts a battle mode as an encounter does and ends it with result r.
  void battleEndingWith(Result r) {
    // The result is set between the two calls: EndBattleMode takes its way out from the driver's
    // result, while the start has already taken the lock and the exclusive slot.
    scene->StartBattleMode(nullptr);
    battle->result = r;
    scene->EndBattleMode(0);
  }

  MapScene* scene = nullptr;
  ScriptedBattle* battle = nullptr;
};

// ---- fades ----

TEST_F(BattleModeTest, AFadeOutEndsBlackItsCallbackRunsOnceAndMayStartTheFadeIn) {
  scene->screenColor = xna::Color(10, 20, 30, 0);
  int outs = 0;
  int ins = 0;
  scene->EndFadeOut = [&] {
    ++outs;
    scene->StartFadeIn();
  };
  scene->EndFadeIn = [&] { ++ins; };
  scene->StartFadeOut();
  EXPECT_EQ(scene->screenColor, xna::Color(0, 0, 0, 0));  // black, alpha kept
  std::vector<int> alphas;
  // 61 steps, not 60: the first one draws frame 0, so frame 60 and with it the callback come in
  // the 61st.
  for (int i = 0; i < 61; ++i) {
    scene->RunFade();
    alphas.push_back(scene->screenColor.A);
  }
  // f = frame / 60: 0, 1/60 ... 59/60 give f x 255 (truncated), frame 60 gives 255.
  EXPECT_EQ(alphas[0], 0);
  // 30 / 60 x 255 = 127.5, cut to 127; the check below has 59 / 60 x 255 = 250.75, cut to 250.
  EXPECT_EQ(alphas[30], 127);
  EXPECT_EQ(alphas[59], 250);
  EXPECT_EQ(alphas[60], 255);
  EXPECT_EQ(outs, 1);
  // The callback is cleared once it has run, so a later fade-out cannot run it again.
  EXPECT_FALSE(scene->EndFadeOut);
  // The fade-in started by the callback counts from 0 plus this frame's step.
  EXPECT_EQ(scene->fadeStatus, Fade::FadeIn);
  EXPECT_FLOAT_EQ(scene->fadeFrame, 1);
  // The counter already stands at 1, so these 60 steps draw frames 1 to 60 and the last one
  // reaches alpha 0 and ends the fade.
  for (int i = 0; i < 60; ++i) scene->RunFade();
  EXPECT_EQ(scene->screenColor.A, 0);
  EXPECT_EQ(scene->fadeStatus, Fade::None);
  EXPECT_EQ(ins, 1);
  EXPECT_FALSE(scene->EndFadeIn);
}

// The fade ends in the 61st update with no callback set; the 39 updates after it must leave the
// black screen as it is.
TEST_F(BattleModeTest, AFadeOutFollowedByNothingLeavesTheScreenBlackThroughTheFrame) {
  scene->StartFadeOut();
  for (int i = 0; i < 100; ++i) scene->Update();
  EXPECT_EQ(scene->screenColor, xna::Color(0, 0, 0, 255));
  EXPECT_EQ(scene->fadeStatus, Fade::None);
}

// ---- battle mode ----

TEST_F(BattleModeTest, StartingLocksControlAndTakesTheSlotForTheRunnerOrThePlaceholder) {
  scene->StartBattleMode(nullptr);
  EXPECT_TRUE(scene->isBattle());
  EXPECT_EQ(scene->playerLocked(), 1);
  // With no runner given, the placeholder takes the exclusive slot, so the slot is occupied during
  // the battle either way.
  EXPECT_EQ(scene->exclusiveRunner, scene->dummyRunner);
  auto runner = addRunner(*scene, "battle command", Trigger::TALK);
  // Set beforehand so that the check below shows the start clearing it.
  scene->exclusiveInverse = true;
  scene->StartBattleMode(runner);
  EXPECT_EQ(scene->exclusiveRunner, runner);
  EXPECT_FALSE(scene->exclusiveInverse);
  // The lock is a count, not a flag: the second start came without an end between, so two locks
  // are held and two releases are needed.
  EXPECT_EQ(scene->playerLocked(), 2);
}

TEST_F(BattleModeTest, EachResultLeavesBattleModeItsOwnWay) {
  struct Case {
    Result result;
    int lock;            // the lock word afterwards
    bool slotFree;       // the exclusive slot freed
    bool gameOver;       // the game-over state entered
    bool titleReserved;  // the title reserved
  };
  // The start takes one lock. Win, Escape and Lose_Continue give it back (0), Escape_ToTitle and
  // NonFinish keep it (1), and Lose_GameOver keeps it while the game over adds its own (2).
  for (const Case& c :
       {Case{Result::Win, 0, true, false, false}, Case{Result::Escape, 0, true, false, false},
        Case{Result::Lose_Continue, 0, true, false, false}, Case{Result::Lose_GameOver, 2, false, true, false},
        Case{Result::Escape_ToTitle, 1, false, false, true}, Case{Result::NonFinish, 1, false, false, false}}) {
    SCOPED_TRACE(BattleSequenceManager::resultName(c.result));
    // gtest has run SetUp once for the whole test, so each case builds its own scene; otherwise
    // the lock count, the slot and the game-over state would carry over from the case before.
    // SetUp also points battle at the new driver, as the old one went with its scene.
    scenes.clear();
    SetUp();
    // Drops what was logged while setting up, so the comparison below sees just the events of this
    // ending.
    journal.events.clear();
    // A witness: its pause entry in the journal tells whether leaving battle mode paused the
    // runners.
    auto runner = addRunner(*scene, "parallel", Trigger::PARALLEL);
    battleEndingWith(c.result);
    EXPECT_FALSE(scene->isBattle());
    EXPECT_EQ(scene->playerLocked(), c.lock);
    EXPECT_EQ(scene->exclusiveRunner == nullptr, c.slotFree);
    EXPECT_EQ(scene->isGameOver, c.gameOver);
    EXPECT_EQ(scene->reservedScene == MapScene::Scenes::TITLE, c.titleReserved);
    // The runners pause only for a game over; the images go in every case.
    std::vector<std::string> expected;
    // The order counts, since the whole list is compared: the runners pause before the images are
    // released.
    if (c.gameOver) expected.push_back("parallel pause");
    expected.push_back("battle release");
    EXPECT_EQ(journal.events, expected);
    if (c.gameOver) {
      // The game-over image starts fully transparent; ProcGameOver brightens it frame by frame.
      EXPECT_EQ(scene->gameoverColor, xna::Color(0, 0, 0, 0));
      EXPECT_EQ(scene->GetHero()->nowMotion.empty(), false);
    }
  }
}

TEST_F(BattleModeTest, AWinGivesMoneyAndExperienceToTheMembersStillStanding) {
  Hero& standing = member(5, 10);
  Hero& down = member(0, 10, 0, 0, Hero::DOWN);
  // The checks are relative to this amount, so they hold whatever money a new game starts with.
  const int money = game->data->party->GetMoney();
  battle->money = 50;
  battle->exp = 30;
  battleEndingWith(Result::Win);
  EXPECT_EQ(game->data->party->GetMoney(), money + 50);
  EXPECT_EQ(standing.exp, 30);
  EXPECT_EQ(down.exp, 0);
  // Nothing won, nothing given.
  battle->money = 0;
  battle->exp = 0;
  battleEndingWith(Result::Win);
  EXPECT_EQ(game->data->party->GetMoney(), money + 50);
  EXPECT_EQ(standing.exp, 30);
}

// Hit points are set to 1, not raised to at least 1: the member who ends the battle with 7 drops
// to 1 as well. The DOWN bit has to go too, or a member with a hit point left would still count as
// knocked out.
TEST_F(BattleModeTest, ALoseContinueLeavesEveryMemberAtOneHitPointKnockedOutOrNot) {
  member(7, 10);
  member(0, 10, 0, 0, Hero::DOWN);
  battleEndingWith(Result::Lose_Continue);
  for (const auto& h : members()) {
    EXPECT_EQ(h->hitpoint, 1);
    EXPECT_EQ(h->statusAilments & Hero::DOWN, 0);
  }
}

TEST_F(BattleModeTest, ARevivingGameOverRevivesAndGivesTheLockBack) {
  member(0, 40, 5, 10, Hero::DOWN);
  member(0, 40, 5, 10, Hero::DOWN);
  gameOver().gameOverType = GameOverSettings::GameOverType::RIVIVAL;
  // A percentage of the maximum: 50% of 40 gives the leader 20. The revival type is left at its
  // default, which revives just the leader.
  gameOver().rivivalHp = 50;
  battleEndingWith(Result::Lose_Advanced_GameOver);
  EXPECT_EQ(members()[0]->hitpoint, 20);
  EXPECT_EQ(members()[1]->hitpoint, 0);  // SOLO: the leader only
  // Unlike the advanced revival in the next test, this one runs no fades, so lock and slot are
  // free as soon as EndBattleMode returns.
  EXPECT_EQ(scene->playerLocked(), 0);
  EXPECT_EQ(scene->exclusiveRunner, nullptr);
  EXPECT_FALSE(scene->isGameOver);
}

TEST_F(BattleModeTest, TheAdvancedRevivalFadesMovesTheHeroFadesInAndThenGivesTheLockBack) {
  member(0, 40, 5, 10, Hero::DOWN);
  gameOver().gameOverType = GameOverSettings::GameOverType::ADVANCED_RIVIVAL;
  gameOver().rivivalType = GameOverSettings::RivivalType::ALL;
  gameOver().mapGuid = kMap;  // the current map: the hero is placed at once
  gameOver().x = 6;
  gameOver().y = 2;
  scene->hero_->setPosition(1, 1);
  scene->hero_->setDirection(1, true, true);
  battleEndingWith(Result::Lose_Advanced_GameOver);
  // rivivalHp is left at its default here, and the member comes back with 1 hit point rather than
  // a share of the 40.
  EXPECT_EQ(members()[0]->hitpoint, 1);
  EXPECT_EQ(scene->fadeStatus, Fade::FadeOut);
  // The battle's lock is held on through both fades, so the player cannot move until the hero
  // stands in the new place.
  EXPECT_EQ(scene->playerLocked(), 1);
  int frames = 0;
  // The cap of 400 ends the loop if the lock is not given back; the frame count below then fails
  // instead of the test hanging.
  while (scene->playerLocked() != 0 && frames < 400) {
    scene->Update();
    ++frames;
    // One frame before black the hero still stands on cell 1 (x = 1 + 0.5), so the jump to cell 6
    // is not seen.
    if (frames == 60) {
      EXPECT_EQ(scene->screenColor.A, 250);
      EXPECT_FLOAT_EQ(scene->GetHero()->x, 1.5f);
    }
  }
  // 61 frames out (the callback in the 61st starts the fade-in, which counts that frame), 60
  // in.
  EXPECT_EQ(frames, 121);
  EXPECT_FLOAT_EQ(scene->GetHero()->x, 6.5f);
  EXPECT_FLOAT_EQ(scene->GetHero()->z, 2.5f);
  EXPECT_EQ(scene->GetHero()->mTgtDir.z, -1);  // turned up
  EXPECT_EQ(scene->screenColor.A, 0);
  EXPECT_EQ(scene->exclusiveRunner, nullptr);
  EXPECT_FALSE(scene->EndExecEvent);
}

TEST_F(BattleModeTest, TheAdvancedRevivalToAnotherMapReservesTheChange) {
  member(0, 40);
  // A map that is in the catalog but is not the current one, so the hero cannot be placed at once
  // and the change has to be reserved.
  const Common::Guid other = Common::Guid::NewGuid();
  auto m = std::make_unique<Common::Rom::Map>();
  m->guId = other;
  catalog->addItem(std::move(m), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  gameOver().gameOverType = GameOverSettings::GameOverType::ADVANCED_RIVIVAL;
  gameOver().mapGuid = other;
  gameOver().x = 4;
  gameOver().y = 9;
  battleEndingWith(Result::Lose_Advanced_GameOver);
  // Jumps to the last frame of the fade-out, so a single RunFade ends it and runs the callback
  // that reserves the map and starts the fade-in.
  scene->fadeFrame = 60;
  scene->RunFade();
  EXPECT_EQ(scene->reservedMap, other);
  // The reservation holds the plain cell numbers; the half-cell offset seen in the test above is
  // not part of them.
  EXPECT_EQ(scene->reservedX, 4);
  EXPECT_EQ(scene->reservedY, 9);
  EXPECT_EQ(scene->fadeStatus, Fade::FadeIn);
}

TEST_F(BattleModeTest, RevivalHitAndMagicPoints) {
  struct Case {
    int hpPercent, maxHp, mpPercent, maxMp, mp;
    int hp, mpAfter;
  };
  // Shares are cut to whole points: 50% of 3 is 1.5, giving 1, and 50% of 9 magic points is 4.5,
  // giving 4. Hit points end no lower than 1, even for 0% or a maximum of 0, and no higher than
  // the maximum (300% of 40 stays 40). For magic points -1 leaves the 7 alone and a negative
  // maximum gives 0. The last case would overflow a 32-bit product and must still stop at 9999.
  for (const Case& c : {Case{-1, 40, -1, 10, 7, 1, 7}, Case{50, 3, 0, 10, 7, 1, 0}, Case{300, 40, 100, 10, 7, 40, 10},
                        Case{0, 40, 50, 9, 7, 1, 4}, Case{100, 0, 300, -5, 7, 1, 0},
                        Case{2147483647, 9999, 2147483647, 9999, 0, 9999, 9999}}) {
    SCOPED_TRACE(std::to_string(c.hpPercent) + "% of " + std::to_string(c.maxHp));
    // The default revival reaches just the leader, so the member of this case has to be the first.
    members().clear();
    member(0, c.maxHp, c.mp, c.maxMp, Hero::DOWN);
    GameOverSettings s;
    s.rivivalHp = c.hpPercent;
    s.rivivalMp = c.mpPercent;
    scene->changePartyHpAndMp(s);
    EXPECT_EQ(members()[0]->hitpoint, c.hp);
    EXPECT_EQ(members()[0]->magicpoint, c.mpAfter);
    EXPECT_EQ(members()[0]->statusAilments, 0);
  }
  // Without a party nobody is revived, and nothing breaks.
  members().clear();
  scene->changePartyHpAndMp(GameOverSettings{});
  EXPECT_TRUE(members().empty());
}

// ---- game over ----

TEST_F(BattleModeTest, TheGameOverImageIsOpaqueInThe128thFrameAndDecideIsTestedFromTheNext) {
  Orvel::Engine::Input::Initialize(nullptr);
  scene->DoGameOver();
  EXPECT_TRUE(scene->isGameOver);
  EXPECT_EQ(scene->playerLocked(), 1);
  EXPECT_EQ(scene->GetHero()->nowMotion, "keepdown");
  // The key is held from before the first frame, so the frame in which the title comes up shows
  // when the key starts to count.
  Orvel::Engine::Input::ChangeInput(Orvel::Engine::Input::KeyStates::DECIDE);
  // The image gains 2 a frame: 127 x 2 = 254, and the 128th step stops at 255 instead of wrapping.
  for (int i = 1; i <= 127; ++i) scene->ProcGameOver();
  EXPECT_EQ(scene->gameoverColor, xna::Color(254, 254, 254, 254));
  scene->ProcGameOver();
  EXPECT_EQ(scene->gameoverColor, xna::Color(255, 255, 255, 255));
  EXPECT_EQ(game->nowScene, MapScene::Scenes::NONE);
  scene->ProcGameOver();
  EXPECT_EQ(game->nowScene, MapScene::Scenes::TITLE);
  // The input state is shared by the whole process; without this the held key would reach the
  // tests that run later.
  Orvel::Engine::Input::reset();
}

TEST_F(BattleModeTest, NoGameOverInBattleMode) {
  scene->StartBattleMode(nullptr);
  scene->DoGameOver();
  EXPECT_FALSE(scene->isGameOver);
  // The one lock is the battle's own; the refused game over added none.
  EXPECT_EQ(scene->playerLocked(), 1);
}

// ---- random numbers ----

TEST_F(BattleModeTest, RandomNumbersStayInTheirRangesWhicheverWayTheBoundsCome) {
  // The upper bound comes first and is left out: (4, 0) gives 0 to 3, and swapped bounds mean the
  // same range. 400 draws make it practically certain that all four values turn up for the check
  // of the set below.
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    const int v = scene->GetRandom(4, 0);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 3);
    seen.insert(v);
    const int w = scene->GetRandom(0, 4);  // swapped
    EXPECT_GE(w, 0);
    EXPECT_LE(w, 3);
    for (float f : {scene->GetRandom(4.0f, 2.0f), scene->GetRandom(2.0f, 4.0f)}) {
      EXPECT_GE(f, 2.0f);
      EXPECT_LT(f, 4.0f);
    }
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
  // With equal bounds the half-open range would be empty, so the bound itself comes back.
  EXPECT_EQ(scene->GetRandom(3, 3), 3);
  EXPECT_EQ(scene->GetRandom(-2, -2), -2);
}

// ---- the hub's own rules ----

TEST_F(BattleModeTest, TheHubsShopTrashAndBattleMessages) {
  // The three local windows replace the scene's own and record what the hub asks of them. The
  // scene owns them after reset; the raw pointers are kept to read the records.
  class Choices : public Orvel::Field::StandIn::ChoicesWindow {
   public:
    bool IsActive() const override { return active; }
    bool active = false;
  };
  class Trash : public Orvel::Field::StandIn::ItemTrashController {
   public:
    void show(Mode m, const Common::Guid& g, int n) override {
      mode = m;
      item = g;
      num = n;
    }
    // Starts as the mode that the first call must not choose, so the check shows that show() was
    // reached with the other one.
    Mode mode = Mode::ADD_NEW_ITEM;
    Common::Guid item;
    int num = -1;
  };
  class Toast : public Orvel::Field::StandIn::ToastWindow {
   public:
    void show(const std::string& t) override { text = t; }
    std::string text = "none";
  };
  auto* choices = new Choices;
  scene->choicesWindow.reset(choices);
  EXPECT_FALSE(scene->IsShopVisible());
  choices->active = true;
  EXPECT_TRUE(scene->IsShopVisible());

  auto* trash = new Trash;
  scene->trashWindow.reset(trash);
  // An empty guid means no new item is waiting, so the hub opens the window just for throwing
  // things away; with a guid it asks to make room for that item.
  scene->ShowTrashWindow(Common::Guid(), 3);
  EXPECT_EQ(trash->mode, Orvel::Field::ItemTrashController::Mode::JUST_THROW_AWAY);
  const Common::Guid item = Common::Guid::NewGuid();
  scene->ShowTrashWindow(item, 2);
  EXPECT_EQ(trash->mode, Orvel::Field::ItemTrashController::Mode::ADD_NEW_ITEM);
  EXPECT_EQ(trash->item, item);
  EXPECT_EQ(trash->num, 2);

  auto* toast = new Toast;
  scene->toastWindow.reset(toast);
  catalog->getGameSettings()->glossary->battle_start = "Monsters appear!";
  // Reaches the toast window with nothing: the text is still the "none" it was made with.
  scene->ShowBattleEscapeMessage();
  EXPECT_EQ(toast->text, "none");
  scene->ShowBattleStartMessage();
  EXPECT_EQ(toast->text, "Monsters appear!");
}

// ---- the stand-in driver ----

TEST_F(BattleModeTest, TheStandInEndsAtItsFirstFrameWithTheChosenResult) {
  BattleSequenceManagerStandIn b(scene);
  int starts = 0, wins = 0, escapes = 0;
  b.BattleStartEvents.subscribe(this, [&] { ++starts; });
  b.BattleResultWinEvents.subscribe(this, [&] { ++wins; });
  b.BattleResultEscapeEvents.subscribe(this, [&] { ++escapes; });
  // The text is result, experience, money: a win with 30 experience and 50 money, as read back
  // below.
  ASSERT_TRUE(b.choose("Win:30:50"));
  const Common::Guid monster = Common::Guid::NewGuid();
  b.BattleStart(*game->data->party, {monster}, map->mapBattleSetting, true, false, {});
  EXPECT_EQ(b.BattleResult(), Result::NonFinish);
  // The start event fires inside BattleStart itself, before the first Update.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(b.started.monsters, std::vector<Common::Guid>{monster});
  EXPECT_TRUE(b.started.escapeAvailable);
  EXPECT_FALSE(b.started.gameoverOnLose);
  EXPECT_EQ(b.started.settings, &map->mapBattleSetting);
  // The first frame ends it and steps the parallel scripts once, while the placeholder holds
  // the slot.
  scene->exclusiveRunner = scene->dummyRunner;
  addRunner(*scene, "parallel", Trigger::PARALLEL);
  journal.events.clear();
  b.Update();
  // The second Update must change nothing: one win event and one parallel step are expected after
  // both.
  b.Update();
  EXPECT_EQ(b.BattleResult(), Result::Win);
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(escapes, 0);
  EXPECT_EQ(journal.events, std::vector<std::string>{"parallel step"});
  EXPECT_EQ(b.GetExp(), 30);
  EXPECT_EQ(b.DropMoney(), 50);
  EXPECT_FALSE(b.IsDrawingBattleScene());
  EXPECT_FALSE(b.IsPlayingBattleEffect());
  EXPECT_TRUE(b.prepare(Common::Guid()).done());
  b.ReleaseImageData();
  // Releasing the images drops the subscribers as well, which is why the escape counter is
  // subscribed again further down.
  EXPECT_TRUE(b.BattleStartEvents.empty());
  EXPECT_TRUE(b.BattleResultWinEvents.empty());

  // A lost battle under reviving settings is reported as the advanced game over.
  ASSERT_TRUE(b.choose("Lose_GameOver"));
  b.BattleStart(*game->data->party, {}, map->mapBattleSetting, true, true, {});
  b.Update();
  EXPECT_EQ(b.BattleResult(), Result::Lose_GameOver);
  // The same choice now gives another result, so the game-over settings are consulted for the
  // battle at hand and not fixed by choose().
  gameOver().gameOverType = GameOverSettings::GameOverType::RIVIVAL;
  b.BattleStart(*game->data->party, {}, map->mapBattleSetting, true, true, {});
  b.Update();
  EXPECT_EQ(b.BattleResult(), Result::Lose_Advanced_GameOver);
  ASSERT_TRUE(b.choose("Escape:1"));
  b.BattleResultEscapeEvents.subscribe(this, [&] { ++escapes; });
  b.BattleStart(*game->data->party, {}, map->mapBattleSetting, true, true, {});
  b.Update();
  // Exactly 1 shows that the subscription from before the release no longer fires beside the new
  // one.
  EXPECT_EQ(escapes, 1);
  EXPECT_EQ(b.GetExp(), 1);
  // An amount left out of the text counts as 0; the 50 of the earlier choice does not linger.
  EXPECT_EQ(b.DropMoney(), 0);
}

TEST_F(BattleModeTest, TheStandInsChoiceText) {
  BattleSequenceManagerStandIn b;
  // In turn: empty, unknown name, missing amount, negative amount, one amount too many, no number,
  // wrong case, and an amount too large for a 32-bit int. A refused text leaves the chosen result
  // at its default, Win.
  for (const char* bad : {"", "Won", "Win:", "Win:-1", "Win:1:2:3", "Win:x", "win", "Win:1:99999999999"}) {
    EXPECT_FALSE(b.choose(bad)) << bad;
    EXPECT_EQ(b.endResult, Result::Win);
  }
  EXPECT_TRUE(b.choose("Escape_ToTitle:0:7"));
  EXPECT_EQ(b.endResult, Result::Escape_ToTitle);
  EXPECT_EQ(b.DropMoney(), 7);
}

// ---- the state report ----

TEST_F(BattleModeTest, TheStateReportShowsBattleFadeScreenColourAndGameOver) {
  scene->mapEngine->nowEnemies = {kMap};
  scene->mapEngine->restStep = 4;
  scene->StartBattleMode(nullptr);
  battle->result = Result::NonFinish;
  // Set before the fade starts: StartFadeOut blackens the colour and keeps the alpha, so the
  // report must show 0 for red, not 1, and 64 for alpha. No fade step runs, so the 64 stays.
  scene->screenColor = xna::Color(1, 2, 3, 64);
  scene->StartFadeOut();
  Common::JsonWriter json;
  // writeFieldState adds its "field" member to an object that is already open, so the caller opens
  // and closes it.
  json.beginObject();
  scene->writeFieldState(json);
  json.endObject();
  const testing_support::JsonValue v = *testing_support::parseJson(json.text());
  const auto& field = v["field"];
  EXPECT_TRUE(field["battle"]["active"].boolean);
  EXPECT_FALSE(field["battle"]["loading"].boolean);
  EXPECT_EQ(field["battle"]["result"].text, "NonFinish");
  ASSERT_EQ(field["battle"]["monsters"].items.size(), 1u);
  EXPECT_EQ(field["battle"]["monsters"].items[0].text, kMap.ToString());
  EXPECT_EQ(field["restStep"].number, 4);
  EXPECT_EQ(field["fade"]["status"].text, "FadeOut");
  EXPECT_EQ(field["fade"]["alpha"].number, 64);
  ASSERT_EQ(field["screenColor"].items.size(), 4u);
  EXPECT_EQ(field["screenColor"].items[0].number, 0);
  EXPECT_EQ(field["screenColor"].items[3].number, 64);
  EXPECT_FALSE(field["gameOver"].boolean);
  EXPECT_FALSE(field["followers"]["visible"].boolean);
  EXPECT_TRUE(field["followers"]["list"].items.empty());
}

}  // namespace
}  // namespace field_test

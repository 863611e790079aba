// The victory result screen: its states and their frames, the drops going into the bag page
// by page and through the field's throw-away flow, the experience count-up with its
// level-ups and learnt skills, and that what it shows is what the field then gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/battle_field.h"
#include "battleview/result_viewer.h"
#include "data/json_writer.h"
#include "data/skill.h"
#include "services/input.h"
#include "view_fixture.h"

namespace battle_test {
namespace {

using BattleView::ResultViewer;
using State = ResultViewer::ResultState;
using Hero = Common::GameData::Hero;
using Battle::BattleState;

// The result screen is stepped one driver update at a time, and the tests check at which frame
// each state begins and what it has done by then. The fixture makes a party, starts a battle,
// hands the rewards to the screen as a victory does, and counts frames until a wanted state. It
// then repeats the field's own reward steps on the same party, so that levels, experience and
// skills shown can be compared with those given. The field double records requests to throw items
// away and stays open until a test closes it, which stands for the player's decision.
struct TrashField : Battle::BattleField {
  bool visible = false;
  std::vector<std::pair<Guid, int>> shown;
  bool isToastVisible() const override { return false; }
  void ProcParallelScript() override {}
  void ShowTrashWindow(const Guid& item, int count) override {
    shown.emplace_back(item, count);
    visible = true;
  }
  bool IsTrashVisible() const override { return visible; }
};

// The rate-2 experience table by hand: level k+2 needs the sum of min(25n + n^3, 120000)
// for n = 1..k+1.
int totalFor(int level) {
  // Level 1 needs 0, level 2 needs 25 + 1 = 26, and level 3 needs 26 + 50 + 8 = 84.
  long total = 0;
  // The cap takes effect from n = 50, where 1250 + 125000 passes 120000. The products are formed
  // as long.
  for (int n = 1; n <= level - 1; ++n) total += std::min(25L * n + static_cast<long>(n) * n * n, 120000L);
  return static_cast<int>(total);
}

class ResultScreenTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Engine::Input::Initialize(nullptr);
    Common::Rom::GameSettings::Glossary& g = *settings->glossary;
    // Must not be blank: without this text a level-up opens no panel.
    g.battle_levelup = "LEVEL UP!";
    g.battle_lv = "Lv";
    g.battle_exp = "EXP";
  }
  void TearDown() override {
    // Releases the keys first, so that a press does not reach the next test.
    Engine::Input::ChangeInput(Engine::Input::KeyStates::NONE);
    Engine::Input::reset();
    ViewTest::TearDown();
  }

  // A hero record of growth rate 2 and a member made from it at the level.
  Hero& member(const std::string& name, int level = 1) {
    auto& rom = addHeroRecord(name);
    // Rate and level are set before the member is made from the record.
    rom.levelGrowthRate = 2;
    rom.level = level;
    rom.hp = 50;
    return addMember(rom);
  }
  Common::Rom::Item& item(const std::string& name) { return add<Common::Rom::Item>(name); }
  Common::Rom::Skill& skill(Hero& hero, const std::string& name, int level) {
    auto& s = add<Common::Rom::Skill>(name);
    // The member sees its record as const, but the record was made as a changeable object by
    // addHeroRecord. Entries keep the order of the calls, and the learning of skills depends on
    // that order.
    const_cast<Common::Rom::Hero*>(hero.rom)->skillLearnLevelsList.push_back({s.guId, level});
    return s;
  }

  // The driver with the result screen over the field double; the battle started.
  ResultViewer& begin() {
    BattleSequenceManager::Makers makers;
    makers.result = [](Engine::GameMain* owner) -> std::unique_ptr<Battle::ResultViewer> {
      return std::make_unique<ResultViewer>(owner);
    };
    makers.field = [this](Engine::GameMain*) {
      auto f = std::make_unique<TrashField>();
      // A plain pointer for the tests to look through; ownership goes to the driver with the
      // return.
      field = f.get();
      return f;
    };
    makeDriver(std::move(makers));
    start({addMonster("Slime", 10).guId});
    // Valid because the maker above produced this type.
    return static_cast<ResultViewer&>(*driver->resultViewer);
  }
  // What state 35 does on a victory: the rewards into the screen, its start, the write-back.
  ResultViewer& win(int exp, int money = 0, std::vector<const Common::Rom::Item*> drops = {}) {
    ResultViewer& rv = begin();
    std::vector<Battle::BattlePlayerData*> heroes(driver->playerData.begin(), driver->playerData.end());
    // The drops are plain pointers to catalog items, which have to stay in the catalog while the
    // screen runs.
    rv.SetResultData(heroes, exp, money, drops, party.get());
    rv.Start();
    driver->ApplyPlayerDataToGameData();
    driver->ChangeBattleState(BattleState::Result);
    return rv;
  }
  // One frame of state 36, with the decide key pressed or not.
  void frame(bool decide = false) {
    // The key is set before the update and released after it, so a decide lasts for exactly one
    // frame.
    Engine::Input::ChangeInput(decide ? Engine::Input::KeyStates::DECIDE : Engine::Input::KeyStates::NONE);
    driver->UpdateBattleState();
    Engine::Input::ChangeInput(Engine::Input::KeyStates::NONE);
    ++frames;
  }
  // Frames until the screen is in the state (at most limit); the frame count from the start.
  int until(const ResultViewer& rv, State state, int limit = 3000) {
    while (rv.resultState != state && frames < limit) frame();
    // The count runs on from call to call, so two results differ by the length of the states
    // between them. If the limit is reached first, the limit comes back and the caller's
    // comparison fails instead of the loop hanging.
    return frames;
  }
  // Frames until End, keeping what each level-up announced.
  int toEnd(const ResultViewer& rv, std::vector<std::vector<std::string>>* announced = nullptr) {
    while (rv.resultState != State::End && frames < 5000) {
      frame();
      // The opening lasts several frames with the same skills listed, so they are read in its
      // first frame alone; otherwise a name would be collected once a frame.
      if (announced && rv.resultState == State::LevelUpWindowOpen && rv.resultFrameCount == 0)
        for (std::size_t i = 0; i < rv.characterLevelUpData.size(); ++i) {
          // Resizing to the same size keeps the names gathered at earlier level-ups.
          announced->resize(rv.characterLevelUpData.size());
          for (const std::string& s : rv.characterLevelUpData[i].learnSkills) (*announced)[i].push_back(s);
        }
    }
    return frames;
  }
  // What the field does after a won battle: consistency for every member, then the
  // experience for each member not down.
  void fieldApplies(int exp) {
    // Has to run over the party before the check for DOWN: it can stand up a member who has hit
    // points left, and that member then gains experience.
    for (const auto& h : party->members) h->consistency();
    for (const auto& h : party->members)
      if ((h->statusAilments & Hero::DOWN) == 0) h->AddExp(exp, *catalog);
  }
  static std::vector<std::string> skillNames(const Hero& h, std::size_t from) {
    // Starts at index from, the number of skills held before the reward, so that only newly learnt
    // ones are listed.
    std::vector<std::string> out;
    for (std::size_t i = from; i < h.skills.size(); ++i) out.push_back(h.skills[i]->name);
    return out;
  }

  TrashField* field = nullptr;
  // SetUp does not reset this; a test that calls SetUp again sets it to 0 itself.
  int frames = 0;
};

TEST_F(ResultScreenTest, TheBlocksShowAtTheirFramesAndTheCloseButtonAfterTheCountUp) {
  member("Aria", 10);  // 3150 of the 4400 of level 11: 100 points bring no level
  ResultViewer& rv = win(100, 30);
  // The window takes 8 frames to open; after that each block adds 10, giving 18, 28 and 38.
  EXPECT_EQ(until(rv, State::Exp), 8) << "the window is full size and the title shows";
  EXPECT_EQ(rv.resultWindowSizeTweener.CurrentValue, ResultViewer::ResultWindowSize);
  EXPECT_EQ(*rv.resultWindowInfo, ResultViewer::Title);
  EXPECT_EQ(until(rv, State::Money), 18);
  EXPECT_EQ(*rv.resultWindowInfo, ResultViewer::Title | ResultViewer::Exp);
  EXPECT_EQ(until(rv, State::Item), 28);
  EXPECT_EQ(until(rv, State::AddExp), 38) << "no drops: on after the item block's wait";
  EXPECT_EQ(*rv.resultWindowInfo, ResultViewer::Title | ResultViewer::Exp | ResultViewer::Money | ResultViewer::Item);
  // 38 + 100 + 1: the update after the last point finds nothing left to add and ends the count.
  EXPECT_EQ(until(rv, State::End), 139) << "100 updates of one point each";
  EXPECT_EQ(rv.countupExp, 100);
  EXPECT_EQ(rv.characterLevelUpData[0].totalExp, 3250);
  EXPECT_TRUE(*rv.resultWindowInfo & ResultViewer::CloseButton);
  EXPECT_FALSE(rv.characterLevelUpData[0].onLevelUpEffect);
  EXPECT_FLOAT_EQ(rv.characterLevelUpData[0].resultStatus.GaugeParcent, 0.08f) << "floor(100 / 1250 x 100) / 100";
  // The driver closes it on the decide key.
  frame(true);
  EXPECT_EQ(driver->battleState, BattleState::SetFinishEffect);
}

TEST_F(ResultScreenTest, EachLevelUpPausesOneHundredFiftyFramesAndTwoComeFromOneReward) {
  Hero& aria = member("Aria");  // level 1, 0 points; level 2 at 26, level 3 at 84
  ResultViewer& rv = win(100);
  const auto& r = rv.characterLevelUpData[0];
  // One point an update, so the 26 points of level 2 are reached 26 frames after the count-up
  // starts.
  EXPECT_EQ(until(rv, State::LevelUpWindowOpen), 38 + 26);
  EXPECT_EQ(r.CurrentLevel(), 2);
  EXPECT_EQ(r.resultStatus.NextLevel, 2);
  // The old level stays beside the new one, which is what makes the panel draw its arrow.
  EXPECT_EQ(r.resultStatus.CurrentLevel, 1);
  EXPECT_TRUE(r.onLevelUpEffect);
  EXPECT_FALSE(r.onLevelUpText);
  EXPECT_EQ(watcher.sounds.back(), "levelup");
  // A pause is made of 15 frames to open, 120 to show the text and 15 to close.
  EXPECT_EQ(until(rv, State::LevelUp), 64 + 15);
  EXPECT_TRUE(r.onLevelUpText);
  EXPECT_FLOAT_EQ(rv.levelupWindowSizeTweener.CurrentValue, 1);
  EXPECT_EQ(until(rv, State::LevelUpWindowClose), 79 + 120);
  EXPECT_FALSE(r.onLevelUpText);
  EXPECT_EQ(until(rv, State::AddExp), 199 + 15);
  EXPECT_FALSE(r.onLevelUpEffect);
  EXPECT_EQ(until(rv, State::LevelUpWindowOpen), 214 + 58) << "from 26 to 84, one point an update";
  EXPECT_EQ(r.resultStatus.NextLevel, 3);
  // 139 frames for 100 points without a level-up, plus two pauses of 150: 439.
  EXPECT_EQ(until(rv, State::End), 139 + 2 * 150);
  fieldApplies(100);
  EXPECT_EQ(aria.level, r.CurrentLevel());
  EXPECT_EQ(aria.exp, r.totalExp);
}

TEST_F(ResultScreenTest, TheDecideKeyCutsALevelUpPauseShort) {
  member("Aria");
  ResultViewer& rv = win(30);
  until(rv, State::LevelUp);
  const int at = frames;
  // Left alone, this state would last 120 frames.
  frame(true);
  EXPECT_EQ(rv.resultState, State::LevelUpWindowClose);
  EXPECT_EQ(frames, at + 1);
}

// A reward of up to 100 is counted by ones. Above that the step is 5 % of the reward or of the
// level's span, whichever is smaller, cut to a whole number and at least 1: 101 gives 5, while
// 2000 at level 10 gives 62 from the span of 1250 and not 100.
TEST_F(ResultScreenTest, TheStepFollowsTheRewardAndNeverPassesTheNextLevel) {
  struct Case {
    const char* what;
    int level;
    int exp;
    std::vector<int> firstSteps;
  };
  // Level 10: 1250 points to level 11 (5 % of it: 62).
  const Case cases[] = {
      {"exp 100: one point an update", 10, 100, {1, 1, 1}},
      {"exp 101: 5 % of it, then what is left", 10, 101, {5, 5, 5}},
      {"exp 2000: 5 % of the level's span", 10, 2000, {62, 62, 62}},
      // Level 1: 26 to level 2, 5 % of that truncates to 1.
      {"a small level span: one point", 1, 2000, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Ends the set-up of the test or of the case before and builds a new catalog and party.
    // References from an earlier case are dead from here on. The pairs stay balanced, because the
    // framework's own TearDown closes the last SetUp.
    TearDown();
    SetUp();
    frames = 0;
    member("Aria", c.level);
    ResultViewer& rv = win(c.exp);
    until(rv, State::AddExp);
    std::vector<int> steps;
    for (std::size_t i = 0; i < c.firstSteps.size(); ++i) {
      // The step is read as the growth of the counter over one frame.
      const int before = rv.countupExp;
      frame();
      steps.push_back(rv.countupExp - before);
    }
    EXPECT_EQ(steps, c.firstSteps);
  }
  // 101: twenty steps of 5, then 1, then the end.
  TearDown();
  SetUp();
  frames = 0;
  member("Aria", 10);
  ResultViewer& rv = win(101);
  // Twenty steps of 5 make 100, one more adds the last point, and a final update ends it: frame
  // 60.
  EXPECT_EQ(until(rv, State::End), 38 + 21 + 1);
  EXPECT_EQ(rv.countupExp, 101);
}

TEST_F(ResultScreenTest, NoCountUpWhenNothingIsWonOrNoHeroCanGain) {
  struct Case {
    const char* what;
    int exp;
    int level;
    int hp;  // the battler's hit points at the end
  };
  const Case cases[] = {{"exp 0", 0, 5, 50}, {"everyone down", 50, 5, 0}, {"level 99", 50, 99, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    frames = 0;
    Hero& aria = member("Aria", c.level);
    const int exp = aria.exp;
    // Not win(), as the combatant's hit points must be changed between the start of the battle and
    // the hand-over of the rewards.
    ResultViewer& rv = begin();
    driver->playerData[0]->HitPoint = c.hp;
    std::vector<Battle::BattlePlayerData*> heroes(driver->playerData.begin(), driver->playerData.end());
    rv.SetResultData(heroes, c.exp, 0, {}, party.get());
    rv.Start();
    driver->ApplyPlayerDataToGameData();
    driver->ChangeBattleState(BattleState::Result);
    // AddExp is entered at frame 38 and leaves on its first update, having found no hero to give a
    // point to.
    EXPECT_EQ(until(rv, State::End), 39) << "one update of AddExp";
    EXPECT_TRUE(*rv.resultWindowInfo & ResultViewer::CloseButton);
    EXPECT_EQ(rv.countupExp, 0);
    // The colour runs from opaque to fully transparent white, so only the alpha changes.
    EXPECT_EQ(rv.cursolColor.fromColor, xna::Color(255, 255, 255, 255));
    EXPECT_EQ(rv.cursolColor.toColor, xna::Color(255, 255, 255, 0));
    EXPECT_EQ(rv.cursolColor.time, 30);
    fieldApplies(c.exp);
    EXPECT_EQ(aria.level, rv.characterLevelUpData[0].CurrentLevel());
    // Level 99 has no next level to measure against, and the gauge counts as full.
    if (c.level == 99) {
      EXPECT_FLOAT_EQ(rv.characterLevelUpData[0].resultStatus.GaugeParcent, 1);
    }
    (void)exp;
  }
}

TEST_F(ResultScreenTest, LevelNinetyEightReachesTheTopOnceAndThenGainsNoMore) {
  Hero& aria = member("Aria", 98);
  // Far more than the 120000 points between level 98 and 99, so most of the reward is left over.
  ResultViewer& rv = win(500000);
  toEnd(rv);
  const auto& r = rv.characterLevelUpData[0];
  EXPECT_EQ(r.CurrentLevel(), 99);
  EXPECT_EQ(r.upLevel, 1);
  EXPECT_TRUE(r.IsLevelMax());
  // With the top reached the hero takes no more points, which lets the count-up end before the
  // reward is used up.
  EXPECT_FALSE(rv.IsAddExp(r));
  EXPECT_FLOAT_EQ(r.resultStatus.GaugeParcent, 1);
  EXPECT_EQ(r.totalExp, totalFor(99)) << "the count-up stops at the level's start";
  fieldApplies(500000);
  EXPECT_EQ(aria.level, 99);
}

TEST_F(ResultScreenTest, ABlankLevelUpTextLevelsWithoutAPanelAndTheModernFormSkipsTheCountUp) {
  // Spaces alone count as blank, just like the empty text used further down.
  settings->glossary->battle_levelup = "  ";
  Hero& aria = member("Aria");
  ResultViewer& rv = win(30);
  EXPECT_EQ(until(rv, State::LevelUpWindowOpen), 38 + 26);
  EXPECT_FALSE(rv.characterLevelUpData[0].onLevelUpEffect);
  EXPECT_EQ(watcher.sounds.back(), "levelup");
  // The sound and the pause of 150 frames remain although no panel opens: 38 + 30 + 1 + 150 = 219.
  EXPECT_EQ(until(rv, State::End), 38 + 30 + 1 + 150);

  TearDown();
  SetUp();
  frames = 0;
  settings->glossary->battle_levelup = "";
  // No battleWinBgm is set in this test, whereas the 3D drops case below sets one in order to keep
  // the count-up.
  settings->battleType = Common::Rom::GameSettings::BattleType::MODERN;
  Hero& bram = member("Bram");
  ResultViewer& modern = win(30);
  EXPECT_EQ(until(modern, State::End), 38) << "straight from the items";
  EXPECT_FALSE(*modern.resultWindowInfo & ResultViewer::CloseButton);
  EXPECT_EQ(modern.countupExp, 0);
  // Skipping the count-up is a matter of display: 30 points still pass the 26 of level 2.
  fieldApplies(30);
  EXPECT_EQ(bram.level, 2) << "the field still gives the experience";
  (void)aria;
}

// ---- the drops ----

TEST_F(ResultScreenTest, DropsAreGroupedAndGoIntoTheBagPageByPage) {
  struct Case {
    const char* what;
    bool modern;
    int distinct;
    int perPage;
  };
  // Both cases have one item more than a page holds, so that a second page exists.
  const Case cases[] = {{"7 drops in 2D", false, 7, 6}, {"13 drops in 3D", true, 13, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    frames = 0;
    if (c.modern) {
      settings->battleType = Common::Rom::GameSettings::BattleType::MODERN;
      settings->battleWinBgm = Guid::NewGuid();  // no skip of the count-up
    }
    member("Aria", 10);
    std::vector<const Common::Rom::Item*> drops;
    std::vector<Common::Rom::Item*> made;
    for (int i = 0; i < c.distinct; ++i) made.push_back(&item("Drop " + std::to_string(i)));
    // The first dropped three times, the second already obtained once.
    drops = {made[0], made[1], made[0], made[0]};
    for (int i = 2; i < c.distinct; ++i) drops.push_back(made[static_cast<std::size_t>(i)]);
    // Marks the item as obtained before, so it must not count as new when it drops.
    party->AddItemToDict(made[1]->guId, 1);
    ResultViewer& rv = win(0, 0, drops);
    EXPECT_EQ(rv.ItemPageDisplayCount, c.perPage);
    ASSERT_EQ(rv.dropItemCountTable.size(), static_cast<std::size_t>(c.distinct));
    // Repeated drops are merged into one entry in order of first appearance, so entry 0 holds the
    // three copies of the first item.
    EXPECT_EQ(rv.dropItemCountTable[0].second, 3);
    EXPECT_TRUE(rv.dropItemFirstGetTable[made[0]]);
    EXPECT_FALSE(rv.dropItemFirstGetTable[made[1]]);
    EXPECT_EQ(until(rv, State::ItemNextPage), 38) << "the continue button";
    EXPECT_TRUE(*rv.resultWindowInfo & ResultViewer::NextButton);
    // The items of a page enter the bag when the page is processed, before the player turns it.
    EXPECT_EQ(party->GetItemNum(made[0]->guId, false), 3);
    const Guid last = made.back()->guId;
    EXPECT_EQ(party->GetItemNum(last, false), 0) << "the next page waits";
    // Longer than the 10 frames of a block's wait, so a page turned by time alone would show up
    // here.
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_EQ(rv.resultState, State::ItemNextPage) << "only the decide key turns the page";
    frame(true);
    EXPECT_EQ(rv.itemPageCount, 2);
    EXPECT_FALSE(*rv.resultWindowInfo & ResultViewer::NextButton);
    // The new page waits 10 frames before its items are added: nine change nothing, the tenth adds
    // the last item.
    for (int i = 0; i < 9; ++i) frame();
    EXPECT_EQ(party->GetItemNum(last, false), 0);
    frame();
    EXPECT_EQ(party->GetItemNum(last, false), 1) << "10 frames after the decide";
    EXPECT_EQ(rv.resultState, State::AddExp);
  }
}

TEST_F(ResultScreenTest, AFullBagHandsAnUnheldItemToTheThrowAwayFlowAndAddsAHeldOne) {
  member("Aria", 10);
  auto& held = item("Herb");
  auto& filler = item("Stone");
  auto& fresh = item("Gem");
  // The limit counts stacks: Herb and Stone fill the bag, yet another Herb fits into its stack.
  party->inventoryMax = 2;
  party->AddItem(held.guId, 1);
  party->AddItem(filler.guId, 1);
  ResultViewer& rv = win(0, 0, {&held, &fresh, &fresh});
  // Both drops are handled in the same frame: Herb is added, and Gem then stops the sequence.
  EXPECT_EQ(until(rv, State::InventoryMax), 38);
  EXPECT_EQ(party->GetItemNum(held.guId, false), 2) << "a held stack grows in a full bag";
  ASSERT_EQ(field->shown.size(), 1u);
  EXPECT_EQ(field->shown[0].first, fresh.guId);
  EXPECT_EQ(field->shown[0].second, 2) << "with its whole count";
  EXPECT_EQ(party->GetItemNum(fresh.guId, false), 0) << "the flow decides, not the screen";
  // The contents fade while the flow is open, by 0.9 an update, not below 0.25.
  EXPECT_FLOAT_EQ(rv.alphaForProcessDropItem, 0.9f);
  frame();
  EXPECT_FLOAT_EQ(rv.alphaForProcessDropItem, 0.81f);
  // The floor is reached at the fourteenth update, as 0.9 to the power of 13 is about 0.254 and
  // the next would be about 0.229.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_FLOAT_EQ(rv.alphaForProcessDropItem, 0.25f);
  EXPECT_EQ(rv.resultState, State::InventoryMax);
  // The flow throws a stack away and keeps the new item.
  party->SetItemNum(filler.guId, 0);
  party->SetItemNum(fresh.guId, 2);
  // Closing the window is the signal for the screen to go on; the bag was changed before it, so
  // the screen finds the outcome in place.
  field->visible = false;
  frame();
  EXPECT_EQ(rv.resultState, State::Item);
  // The way back closes a tenth of the distance to 1 in an update: from 0.25 the distance 0.75
  // becomes 0.675, which gives 0.325.
  EXPECT_FLOAT_EQ(rv.alphaForProcessDropItem, 1 - 0.9f * 0.75f);
  // Entry 1 is Gem. It counts as added because the bag holds it now.
  EXPECT_TRUE(rv.dropItemAdded[1]);
  // 31 frames with the flow open, 1 to return to the items and 10 of waiting: frame 80.
  EXPECT_EQ(until(rv, State::AddExp), 38 + 31 + 1 + 10) << "the next step after another wait";
}

TEST_F(ResultScreenTest, AnAbandonedDropIsNotAdded) {
  member("Aria", 10);
  auto& filler = item("Stone");
  auto& fresh = item("Gem");
  party->inventoryMax = 1;
  party->AddItem(filler.guId, 1);
  ResultViewer& rv = win(0, 0, {&fresh});
  until(rv, State::InventoryMax);
  // Closed without any change to the bag, which is how giving up the new item looks to the screen.
  field->visible = false;
  frame();
  EXPECT_FALSE(rv.dropItemAdded[0]);
  EXPECT_EQ(party->GetItemNum(fresh.guId, false), 0);
  EXPECT_EQ(party->GetItemNum(filler.guId, false), 1);
}

// ---- one source of truth with the field ----

TEST_F(ResultScreenTest, SkillsAreAnnouncedAtTheirLevelOnceAndOnlyWhenGained) {
  Hero& aria = member("Aria");
  auto& known = skill(aria, "Known", 1);
  // Held from the start, so the second entry for it at level 3 has nothing to teach.
  aria.skills = {&known};
  skill(aria, "Spark", 2);
  skill(aria, "Gale Blade", 3);
  skill(aria, "Frost", 3);
  // The known skill listed again at level 3: never announced.
  const_cast<Common::Rom::Hero*>(aria.rom)->skillLearnLevelsList.push_back({known.guId, 3});
  // Taken before the reward, so the comparison at the end covers just the skills that the field
  // adds.
  const std::size_t before = aria.skills.size();
  // 100 points pass 26 and 84, so levels 2 and 3 are both reached and each announces its own
  // skills.
  ResultViewer& rv = win(100);
  std::vector<std::vector<std::string>> announced;
  toEnd(rv, &announced);
  ASSERT_EQ(announced.size(), 1u);
  const std::vector<std::string> want = {"Spark", "Gale Blade", "Frost"};
  EXPECT_EQ(announced[0], want);
  fieldApplies(100);
  EXPECT_EQ(skillNames(aria, before), want) << "the field gives exactly those";
}

TEST_F(ResultScreenTest, AnOutOfOrderLearnListAnnouncesOnlyWhatTheWalkLearns) {
  Hero& aria = member("Aria");
  skill(aria, "Late", 3);
  skill(aria, "Skipped", 2);  // after a higher level: the walk passes it by
  // Level 2 passes without an announcement, as the entry for level 3 stands first. At level 3 that
  // entry is learnt, and the one for level 2 behind it is not made up for.
  ResultViewer& rv = win(100);
  std::vector<std::vector<std::string>> announced;
  toEnd(rv, &announced);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], std::vector<std::string>{"Late"});
  fieldApplies(100);
  EXPECT_EQ(skillNames(aria, 0), std::vector<std::string>{"Late"});
}

TEST_F(ResultScreenTest, TheCountUpGoesToWhoTheFieldGivesExperienceTo) {
  // A guest fights without being a member; a member left the battle; Cato is down and
  // poisoned with hit points left, which the write-back and the field's consistency stand
  // up again; Dara fell.
  Hero& aria = member("Aria");
  Hero& bram = member("Bram");
  Hero& cato = member("Cato");
  Hero& dara = member("Dara");
  // Not win(), because the guest and the changed combatants have to be in place before the rewards
  // are handed over.
  ResultViewer& rv = begin();
  auto guestRom = &addHeroRecord("Guest");
  guestRom->levelGrowthRate = 2;
  // Makes a hero from the record without putting it into the party; the test owns it.
  auto guest = Common::GameData::Party::createHeroFromRom(*catalog, *guestRom);
  Battle::BattlePlayerData* g = driver->addPlayerData(guest.get());
  // Combatant 1, Bram, is left out, so the result entries are Aria, Cato, Dara and the guest, and
  // their indices differ from those of playerData.
  std::vector<Battle::BattlePlayerData*> shown = {driver->playerData[0], driver->playerData[2], driver->playerData[3],
                                                  g};
  driver->playerData[2]->Status = Hero::DOWN | Hero::POISON;
  driver->playerData[2]->HitPoint = 5;
  driver->playerData[3]->HitPoint = 0;
  driver->playerData[3]->Status = Hero::DOWN;
  rv.SetResultData(shown, 30, 0, {}, party.get());
  rv.Start();
  // Writes hit points and ailments back to the party, where fieldApplies() reads them to decide
  // who gains.
  driver->ApplyPlayerDataToGameData();
  driver->ChangeBattleState(BattleState::Result);
  toEnd(rv);
  const auto& r = rv.characterLevelUpData;
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].CurrentLevel(), 2);
  EXPECT_EQ(r[1].CurrentLevel(), 2) << "down and poisoned with hit points: gains";
  EXPECT_EQ(r[2].CurrentLevel(), 1) << "fallen";
  EXPECT_EQ(r[3].CurrentLevel(), 1) << "the guest keeps its panel without a count-up";
  EXPECT_EQ(r[3].totalExp, 0);
  fieldApplies(30);
  EXPECT_EQ(aria.level, r[0].CurrentLevel());
  EXPECT_EQ(cato.level, r[1].CurrentLevel());
  EXPECT_EQ(dara.level, r[2].CurrentLevel());
  EXPECT_EQ(bram.level, 2) << "the member who left is not shown and still gains";
  EXPECT_EQ(guest->level, 1);
}

// ---- faults ----

TEST_F(ResultScreenTest, AGrowthRateOrALevelOutsideTheTableReadsItsNearestEdge) {
  // Rate 7 reads row 4 (factor 0.98: level 2 at trunc(26 x 0.98) = 25); level 0 reads the
  // first column, as the field's own reader does.
  Hero& aria = member("Aria");
  // Changed after member(), which sets the rate to 2.
  const_cast<Common::Rom::Hero*>(aria.rom)->levelGrowthRate = 7;
  Hero& bram = member("Bram");
  bram.level = 0;
  ResultViewer& rv = win(10);
  toEnd(rv);
  // 10 of the 25 points to level 2 are gained: 10 / 25 = 0.4.
  EXPECT_FLOAT_EQ(rv.characterLevelUpData[0].resultStatus.GaugeParcent, 0.4f);
  EXPECT_EQ(rv.characterLevelUpData[0].NextLevelNeedExp(), 25);
  EXPECT_EQ(rv.characterLevelUpData[1].NextLevelNeedExp(), 26);
  EXPECT_EQ(rv.characterLevelUpData[1].CurrentLevelNeedTotalExp(), 0);
  fieldApplies(10);
  EXPECT_EQ(aria.level, 1);
  // The 10 points stay below 25, so the field adds them without a level-up, as the screen showed.
  EXPECT_EQ(aria.exp, 10);
}

TEST_F(ResultScreenTest, TheStateReportNamesTheStateBlocksItemsAndHeroes) {
  member("Aria");
  auto& herb = item("Herb");
  ResultViewer& rv = win(30, 12, {&herb, &herb});
  // At this point the panel is open and its text shows, so both are reported as true. The flags
  // are 15 for the title, experience, money and item blocks together, with no button among them.
  until(rv, State::LevelUp);
  Common::JsonWriter json;
  rv.writeState(json);
  const std::string text = json.text();
  // The parts are looked up one by one, so their order in the report does not matter. Two dropped
  // herbs appear as one entry with count 2, and 30 points have taken Aria from level 1 to 2.
  for (const char* part :
       {"\"state\":\"LevelUp\"", "\"flags\":15", "\"exp\":30", "\"money\":12", "\"page\":1", "\"pages\":1",
        "\"name\":\"Herb\"", "\"count\":2", "\"new\":true", "\"added\":true", "\"name\":\"Aria\"", "\"startLevel\":1",
        "\"level\":2", "\"addExp\":true", "\"panel\":true", "\"text\":true"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

}  // namespace
}  // namespace battle_test

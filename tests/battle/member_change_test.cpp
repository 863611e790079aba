// Battlers who come and go in a running battle: the records scripts queue, one applied a
// poll once the fades and walks end, monsters taking a slot, heroes joining and leaving on
// the 2D screen (the real driver and view base) and on the 3D stage (a stage double).
#include "battle/battle_member_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "battle_fixture.h"
#include "data/json_writer.h"

namespace battle_test {
namespace {

using Battle::BattleCharacterBase;
using Battle::BattleEnemyData;
using Battle::BattleMemberChange;
using Battle::BattlePlayerData;
using Battle::MemberChangeData;
using Battle::MemberChangeStage;
using Cmd = MemberChangeData::Command;
using Command = Common::Rom::Script::Command;
using FuncType = Command::FuncType;
using State = MemberChangeStage::ActorState;

// Records what a member change asks of a 3D actor, so that tests can read it back afterwards.
// StageDouble makes these actors and puts them in slots, BattleMemberChange orders walks and
// states through the interface, and the tests end a walk by hand. No time passes here, which lets
// a test stop between two polls and look at a change that is half done.
struct ActorDouble : MemberChangeStage::Actor {
  const BattleCharacterBase* source = nullptr;
  xna::Vector3 pos;
  bool moving = false;
  bool released = false;
  std::vector<State> queued;
  // Targets in the order they were given, as x and z. An actor sent once has exactly one entry.
  std::vector<std::pair<float, float>> walks;
  bool isMoving() const override { return moving; }
  xna::Vector3 position() const override { return pos; }
  void setPosition(const xna::Vector3& p) override { pos = p; }
  // Only the target is noted and pos stays put. The actor counts as moving until endWalks clears
  // the flag, which holds back the next record.
  void walk(float x, float z) override {
    walks.emplace_back(x, z);
    moving = true;
  }
  // States are added and not taken out again, so isQueued stays true for the rest of the test once
  // a state was queued.
  void queueActorState(State s) override { queued.push_back(s); }
  bool isQueued(State s) const override { return std::find(queued.begin(), queued.end(), s) != queued.end(); }
};

// Four hero slots and six monster slots as the 3D view keeps them.
struct StageDouble : MemberChangeStage {
  // Owns each actor ever made. The slot arrays hold plain pointers into it, so an actor taken off
  // the stage can still be examined.
  std::vector<std::unique_ptr<ActorDouble>> made;
  std::array<ActorDouble*, FRIEND_SLOTS> friends{};
  // Zero-based, while monster indices start at 1: monster 6 is at enemies[5].
  std::array<ActorDouble*, 6> enemies{};
  Common::GameData::Party* party = nullptr;
  // The halves make truncation visible: 20.5 - 3 is 17.5 and must become 17.
  xna::Vector2 center{20.5f, 8.5f};

  ActorDouble* make(const BattleCharacterBase* source, xna::Vector3 pos) {
    made.push_back(std::make_unique<ActorDouble>());
    made.back()->source = source;
    made.back()->pos = pos;
    return made.back().get();
  }
  // Null for an empty slot; the slot must be from 0 to 3.
  Actor* friendActor(int slot) override { return friends[static_cast<std::size_t>(slot)]; }
  // Finds an actor by the address of its battler, so two battlers of the same record stay
  // distinct. Empty slots are skipped, and the result is null when nobody matches.
  Actor* actorOf(const BattleCharacterBase* b) override {
    for (ActorDouble* a : friends)
      if (a && a->source == b) return a;
    for (ActorDouble* a : enemies)
      if (a && a->source == b) return a;
    return nullptr;
  }
  // Closes the gap as it removes: with A, B, C, D and slot 1, C moves to slot 1, D to slot 2 and
  // slot 3 becomes null. The slot must hold an actor, since it is marked as released first.
  void removeFriend(int slot) override {
    friends[static_cast<std::size_t>(slot)]->released = true;
    for (int i = slot; i + 1 < FRIEND_SLOTS; ++i)
      friends[static_cast<std::size_t>(i)] = friends[static_cast<std::size_t>(i + 1)];
    friends.back() = nullptr;
  }
  void setActorParty(Common::GameData::Party* p) override { party = p; }
  // Takes the first free slot, or returns null when all four are held. The fixed place with z 11
  // is what the join test measures its step of one cell from.
  Actor* AddPartyMember(BattlePlayerData* hero) override {
    for (ActorDouble*& slot : friends)
      if (!slot) return slot = make(hero, {5, 0, 11});
    return nullptr;
  }
  // The index must be from 1 to 6, as it is used for the array unchecked. An index outside that
  // range has to be refused before the stage is asked.
  Actor* AddEnemyMember(BattleEnemyData* monster, int index, bool useLayout) override {
    addedEnemies.emplace_back(index, useLayout);
    return enemies[static_cast<std::size_t>(index - 1)] = make(monster, {});
  }
  xna::Vector2 centerOfField() const override { return center; }
  std::vector<std::pair<int, bool>> addedEnemies;
};

// Sets up a driver with its own BattleMemberChange, which the tests poll by hand to see each step.
// begin must come first because it makes the driver and the changes; onStage then switches from
// the 2D screen to the stage double. Without onStage or a setStage call the changes use the 2D
// view.
class MemberChangeTest : public BattleTest {
 protected:
  // A battle of these heroes (by record name) against these monsters, and its changes.
  // With faces, each hero has one of its own.
  void begin(const std::vector<std::string>& heroNames, const std::vector<Guid>& monsters, bool faces = false) {
    // The records are kept as pointers, so battler can later find a hero by the identity of its
    // record.
    for (const std::string& n : heroNames) heroes.push_back(&addHeroRecord(n, faces ? &addFace(n) : nullptr));
    for (const auto* h : heroes) addMember(*h);
    makeDriver();
    start(monsters);
    changes = std::make_unique<BattleMemberChange>(*driver, catalog.get());
  }
  // Gives each fighting hero an actor on the stage double, and the changes the stage.
  void onStage() {
    // Hero i stands at x = i, z = 11, which gives the second hero a start of (1, 11) for its
    // walk-out.
    for (std::size_t i = 0; i < driver->playerData.size(); ++i)
      stage.friends[i] = stage.make(driver->playerData[i], {static_cast<float>(i), 0, 11});
    changes->setStage(&stage);
  }
  // A cell is given in thousandths, so {3500, 2999} means 3.5 and 2.999. Without one, the flag is
  // false and the command ends after it.
  static Command appear(int idx, const Guid& g, std::optional<std::pair<int, int>> cell = {}) {
    Command c(FuncType::BTL_APPEAR);
    c.pushAttr(idx);
    c.pushAttr(g);
    c.pushAttr(cell.has_value());
    if (cell) {
      c.pushAttr(cell->first);
      c.pushAttr(cell->second);
    }
    return c;
  }
  static Command member(const Guid& hero, bool remove) {
    Command c(FuncType::PARTY);
    c.pushAttr(hero);
    c.pushAttr(remove);
    return c;
  }
  // Frames of the view until its fades end.
  void endFades() {
    // The limit turns a fade that does not end into a failed assertion instead of an endless loop.
    for (int i = 0; i < 1000 && !driver->battleViewer->IsFadeEnd(); ++i)
      driver->battleViewer->Update(driver->playerData, driver->enemyMonsterData);
    ASSERT_TRUE(driver->battleViewer->IsFadeEnd());
  }
  // Clears the flag only for actors still in a hero slot; one already removed is left as it was.
  void endWalks() {
    for (ActorDouble* a : stage.friends)
      if (a) a->moving = false;
  }
  // Polls, ending fades and walks in between, until the record is taken.
  void applyUntil(const std::shared_ptr<MemberChangeData>& entry) {
    // Several rounds are needed because a poll takes at most one record and the awaited one may
    // stand behind another, as the SET_WAIT of a join stands behind its ADD.
    for (int i = 0; i < 10 && !entry->finished; ++i) {
      // Fades and walks are ended before the poll, since a poll during either applies nothing.
      endFades();
      endWalks();
      changes->procMemberChange();
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test is still
    // marked as failed.
    ASSERT_TRUE(entry->finished);
  }
  // Null when no battler was made from this record.
  BattlePlayerData* battler(const Common::Rom::Hero* rom) const {
    for (BattlePlayerData* p : driver->playerData)
      if (p->player->rom == rom) return p;
    return nullptr;
  }
  static bool has(const std::vector<BattleCharacterBase*>& list, const BattleCharacterBase* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
  }

  std::vector<Common::Rom::Hero*> heroes;
  std::unique_ptr<BattleMemberChange> changes;
  StageDouble stage;
};

TEST_F(MemberChangeTest, AMonsterAppearingInAHeldSlotReplacesItsMonster) {
  const Guid slime = addMonster("Slime", 10).guId;
  const Guid bat = addMonster("Bat", 8).guId;
  begin({"A", "B"}, {slime, slime, slime});
  // Kept from before the change, because the replacement alters the positions in the list.
  BattleEnemyData* m1 = driver->enemyMonsterData[0];
  BattleEnemyData* old = driver->enemyMonsterData[1];
  BattleEnemyData* m3 = driver->enemyMonsterData[2];

  testing::internal::CaptureStdout();
  // Queueing prints the line and stores the record but leaves the monsters alone; the change
  // itself comes with a poll.
  auto entry = changes->addMonster(appear(2, bat));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "appear : 2\n");
  EXPECT_FALSE(entry->finished) << "the script waits until the record is taken";
  ASSERT_EQ(changes->memberChangeQueue.size(), 1u);
  EXPECT_EQ(changes->memberChangeQueue.front(), entry);
  EXPECT_TRUE(entry->mob);
  EXPECT_EQ(entry->cmd, Cmd::ADD);
  EXPECT_FALSE(entry->layout.has_value());

  // True means busy, and the poll that applies a record counts as busy as well.
  EXPECT_TRUE(changes->procMemberChange());
  EXPECT_TRUE(entry->finished);
  EXPECT_TRUE(changes->memberChangeQueue.empty());
  ASSERT_EQ(driver->enemyMonsterData.size(), 3u);
  BattleEnemyData* added = driver->enemyMonsterData[2];
  EXPECT_EQ(driver->enemyMonsterData, (std::vector<BattleEnemyData*>{m1, m3, added})) << "the new one comes last";
  EXPECT_EQ(added->UniqueID, 2);
  EXPECT_EQ(added->monster->guId, bat);
  // The monster starts fully transparent and the fade-in brings it up to 1.
  EXPECT_EQ(added->imageAlpha, 0.0f);
  // The lists are compared whole, so order counts too, and a battler is a member of its own friend
  // list.
  const std::vector<BattleCharacterBase*> foes{m1, m3, added};
  const std::vector<BattleCharacterBase*> party{driver->playerData.begin(), driver->playerData.end()};
  for (BattlePlayerData* p : driver->playerData) EXPECT_EQ(p->enemyPartyMember, foes);
  for (BattleEnemyData* m : driver->enemyMonsterData) {
    EXPECT_EQ(m->friendPartyMember, foes) << m->UniqueID << ": the new one's own list too";
    EXPECT_EQ(m->enemyPartyMember, party);
  }
  EXPECT_EQ(driver->battleViewer->fadeoutEnemyList, (std::vector<BattleCharacterBase*>{old}));
  EXPECT_EQ(driver->battleViewer->fadeinEnemyList, (std::vector<BattleCharacterBase*>{added}));
  EXPECT_EQ(old->imageId, -1) << "the replaced monster's picture is given back";

  // Nothing more to apply: busy only while the two fade.
  EXPECT_TRUE(changes->procMemberChange());
  // Once both fades have ended and the queue is empty, a poll reports false.
  endFades();
  EXPECT_FALSE(changes->procMemberChange());
  EXPECT_LE(old->imageAlpha, 0.0f) << "the replaced monster stays a valid object while it fades";
  EXPECT_GE(added->imageAlpha, 1.0f);
  // Leaves a record waiting, to show that init drops it without applying it.
  changes->addMonster(appear(1, bat));
  changes->init();
  EXPECT_TRUE(changes->memberChangeQueue.empty());
}

TEST_F(MemberChangeTest, TwoAppearancesInOneFrameAreAppliedOnePollEachInQueueOrder) {
  const Guid slime = addMonster("Slime", 10).guId;
  const Guid bat = addMonster("Bat", 8).guId;
  const Guid rat = addMonster("Rat", 8).guId;
  begin({"A"}, {slime});
  // Slots 4 and 3 are both free beside the single slime, so neither appearance replaces anyone.
  auto first = changes->addMonster(appear(4, bat));
  auto second = changes->addMonster(appear(3, rat, {{3500, 2999}}));
  EXPECT_TRUE(changes->procMemberChange());
  EXPECT_TRUE(first->finished);
  EXPECT_FALSE(second->finished);
  // The second record is held although it is next in the queue: one poll for the bat, one lost to
  // its fade, and a third for the rat.
  EXPECT_TRUE(changes->procMemberChange()) << "the bat still fades in";
  EXPECT_FALSE(second->finished);
  endFades();
  EXPECT_TRUE(changes->procMemberChange());
  EXPECT_TRUE(second->finished);
  ASSERT_EQ(driver->enemyMonsterData.size(), 3u);
  // The list follows the order of arrival, not the index, so 4 comes before 3.
  EXPECT_EQ(driver->enemyMonsterData[1]->UniqueID, 4);
  EXPECT_EQ(driver->enemyMonsterData[2]->UniqueID, 3) << "an index no monster holds is simply added";
  EXPECT_EQ(driver->enemyMonsterData[2]->pos, xna::Point(3, 2)) << "3.500 and 2.999 truncated";
  EXPECT_EQ(driver->enemyMonsterData[2]->arrangmentType, BattleEnemyData::MonsterArrangementType::Manual);
}

TEST_F(MemberChangeTest, TheQueueReportsItsRecordsOldestFirst) {
  const Guid slime = addMonster("Slime", 10).guId;
  begin({"A", "B"}, {slime});
  // Negative thousandths show the direction of rounding: -1500 is -1.5 and becomes -1, toward
  // zero, where rounding down would give -2. 999 becomes 0.
  changes->addMonster(appear(2, slime, {{-1500, 999}}));
  // One departure queues two records, FADE_OUT and then REMOVE, so the report has three entries
  // for two calls.
  changes->addRemoveMember(member(heroes[1]->guId, true));
  Common::JsonWriter json;
  changes->writeState(json);
  const std::string s = slime.ToString();
  const std::string b = heroes[1]->guId.ToString();
  // A hero's records have no slot and no cell, which shows as idx 0 and a null layout.
  EXPECT_EQ(json.text(), "[{\"cmd\":\"ADD\",\"guid\":\"" + s +
                             "\",\"idx\":2,\"layout\":{\"x\":-1,\"y\":0},\"mob\":true},"
                             "{\"cmd\":\"FADE_OUT\",\"guid\":\"" +
                             b +
                             "\",\"idx\":0,\"layout\":null,\"mob\":false},"
                             "{\"cmd\":\"REMOVE\",\"guid\":\"" +
                             b + "\",\"idx\":0,\"layout\":null,\"mob\":false}]");
}

// Records refused: at once for a GUID of no monster, when applied for an index outside the
// slots. Either way the record ends finished and the monsters are as they were.
TEST_F(MemberChangeTest, AppearancesOutsideTheSlotsOrOfNoMonsterChangeNothing) {
  const Guid slime = addMonster("Slime", 10).guId;
  const Guid bat = addMonster("Bat", 8).guId;
  const Guid heroRecord = addHeroRecord("Not a monster").guId;
  // Nine slimes fill slots 1 to 9. Index 9 is therefore a replacement, while index 10 would add a
  // tenth monster.
  begin({"A"}, std::vector<Guid>(9, slime));
  // queued tells whether addMonster accepted the record, applied whether the poll then changed the
  // monsters. A case with queued true and applied false is refused only at the poll.
  struct Case {
    const char* name;
    int idx;
    Guid guid;
    bool stage;
    bool queued;
    bool applied;
  } cases[] = {
      {"a hero record", 2, heroRecord, false, false, false},
      {"no record", 2, Guid::NewGuid(), false, false, false},
      {"index 0", 0, bat, false, true, false},
      {"index -1", -1, bat, false, true, false},
      {"a tenth monster on the screen", 10, bat, false, true, false},
      {"a ninth slot replaced on the screen", 9, bat, false, true, true},
      {"slot 7 on the stage", 7, bat, true, true, false},
      {"slot 6 on the stage", 6, bat, true, true, true},
  };
  // The cases share one battle, so an applied one changes what the next starts from; before is
  // read anew each time for that reason.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit depends on the view: slot 9 is accepted on the screen, but on the stage 6 is
    // accepted and 7 is not.
    changes->setStage(c.stage ? &stage : nullptr);
    const std::vector<BattleEnemyData*> before = driver->enemyMonsterData;
    Common::ConsoleLog::Capture log;
    testing::internal::CaptureStdout();
    auto entry = changes->addMonster(appear(c.idx, c.guid));
    const std::string out = testing::internal::GetCapturedStdout();
    // A refused GUID gives back a record that is already finished, so a script waiting on it goes
    // straight on.
    EXPECT_EQ(entry->finished, !c.queued);
    EXPECT_EQ(changes->memberChangeQueue.size(), c.queued ? 1u : 0u);
    EXPECT_EQ(out.empty(), !c.queued);
    // One poll is enough, because the fades of the case before were ended at the bottom of the
    // loop.
    changes->procMemberChange();
    EXPECT_TRUE(entry->finished);
    if (c.applied) {
      EXPECT_NE(driver->enemyMonsterData, before);
      EXPECT_EQ(driver->enemyMonsterData.size(), 9u);
      EXPECT_EQ(driver->enemyMonsterData.back()->UniqueID, c.idx);
      EXPECT_TRUE(log.lines().empty());
    } else {
      EXPECT_EQ(driver->enemyMonsterData, before);
      // Exactly one line for a refusal, whether it came from addMonster or from the poll.
      EXPECT_EQ(log.lines().size(), 1u);
    }
    endFades();
  }
  // Only the accepted slot 6 reached the stage. Slot 7 was stopped earlier, where AddEnemyMember
  // would have written past the six slots. The false is for a command without a cell.
  EXPECT_EQ(stage.addedEnemies, (std::vector<std::pair<int, bool>>{{6, false}}));
  EXPECT_EQ(stage.enemies[5]->queued, (std::vector<State>{State::APPEAR}));
}

TEST_F(MemberChangeTest, AHeroJoinsFourthOnTheScreenAndAFifthIsRefused) {
  const Guid slime = addMonster("Slime", 10).guId;
  begin({"A", "B", "C"}, {slime, slime});
  auto& d = addHeroRecord("D");
  auto& e = addHeroRecord("E");
  // The number the next battler will get; it is compared again after the refused fifth.
  const int nextId = driver->idNumber;

  // A join queues ADD and then SET_WAIT, and the caller gets the second. Waiting on the first
  // would let the script go on while the hero is still fading in.
  auto entry = changes->addRemoveMember(member(d.guId, false));
  ASSERT_EQ(changes->memberChangeQueue.size(), 2u);
  EXPECT_EQ(changes->memberChangeQueue[0]->cmd, Cmd::ADD);
  EXPECT_EQ(changes->memberChangeQueue[1], entry) << "the script waits for the second record";
  EXPECT_EQ(entry->cmd, Cmd::SET_WAIT);
  EXPECT_TRUE(changes->procMemberChange());
  EXPECT_FALSE(entry->finished);
  ASSERT_EQ(driver->playerData.size(), 4u);
  BattlePlayerData* joined = driver->playerData[3];
  EXPECT_EQ(joined->player->rom, &d);
  EXPECT_EQ(joined->UniqueID, nextId);
  EXPECT_EQ(joined->viewIndex, 3);
  EXPECT_EQ(joined->commandSelectWindowBasePosition, xna::Vector2(520, 280));
  EXPECT_TRUE(joined->isCharacterImageReverse);
  // The status shown for the hero has to start out equal to the hit points it joined with.
  EXPECT_EQ(joined->battleStatusData.HitPoint, joined->HitPoint);
  EXPECT_EQ(joined->imageAlpha, 0.0f);
  EXPECT_EQ(driver->battleViewer->fadeinEnemyList, (std::vector<BattleCharacterBase*>{joined}));
  // Built after the join, so it has all four heroes, and each of them must list the other three
  // and itself.
  const std::vector<BattleCharacterBase*> all{driver->playerData.begin(), driver->playerData.end()};
  const std::vector<BattleCharacterBase*> foes{driver->enemyMonsterData.begin(), driver->enemyMonsterData.end()};
  for (BattlePlayerData* p : driver->playerData) EXPECT_EQ(p->friendPartyMember, all);
  EXPECT_EQ(joined->enemyPartyMember, foes);
  for (BattleEnemyData* m : driver->enemyMonsterData) EXPECT_EQ(m->enemyPartyMember, all);
  EXPECT_TRUE(changes->procMemberChange()) << "busy while the new hero fades in";
  EXPECT_FALSE(entry->finished);
  applyUntil(entry);
  EXPECT_EQ(party->members.size(), 3u) << "the play state's party is not changed";

  // With four heroes fighting there is no room. The record must finish all the same, and no number
  // may be used up.
  auto fifth = changes->addRemoveMember(member(e.guId, false));
  applyUntil(fifth);
  EXPECT_EQ(driver->playerData.size(), 4u);
  EXPECT_EQ(driver->idNumber, nextId + 1);
}

TEST_F(MemberChangeTest, JoinsOfAHeroFightingOrOfNoHeroAddNobody) {
  const Guid slime = addMonster("Slime", 10).guId;
  begin({"A", "B"}, {slime});
  Common::ConsoleLog::Capture log;
  // A hero already in the battle, a monster's GUID and an unknown GUID. The first is passed over
  // without a log line, the other two log one each.
  for (const Guid& g : {heroes[0]->guId, slime, Guid::NewGuid()}) {
    auto entry = changes->addRemoveMember(member(g, false));
    // Even a join that adds nobody must end finished, or the script that asked would wait for
    // good.
    applyUntil(entry);
  }
  EXPECT_EQ(driver->playerData.size(), 2u);
  EXPECT_EQ(log.lines().size(), 2u) << "one line for each GUID of no hero";
  // Nothing was left in the queue and no fade was started.
  EXPECT_FALSE(changes->procMemberChange());
}

TEST_F(MemberChangeTest, AHeroLeavesTheScreenAfterItsFadeAndIsWrittenBack) {
  const Guid slime = addMonster("Slime", 10).guId;
  begin({"A", "B", "C"}, {slime}, true);
  BattlePlayerData* a = battler(heroes[0]);
  BattlePlayerData* b = battler(heroes[1]);
  BattlePlayerData* c = battler(heroes[2]);
  b->HitPoint = 5;
  b->MagicPoint = 2;
  // Counted while the leaver still holds its own faces, which begin made because of its last
  // argument.
  const int refs = imageReferences();

  auto entry = changes->addRemoveMember(member(heroes[1]->guId, true));
  // The first poll only starts the fade, the second is held by it, and the third, after endFades,
  // removes the hero.
  EXPECT_TRUE(changes->procMemberChange());
  EXPECT_EQ(driver->battleViewer->fadeoutEnemyList, (std::vector<BattleCharacterBase*>{b}));
  EXPECT_EQ(driver->playerData.size(), 3u) << "no removal before the fade ends";
  EXPECT_TRUE(changes->procMemberChange());
  EXPECT_EQ(driver->playerData.size(), 3u);
  endFades();
  EXPECT_TRUE(changes->procMemberChange());
  EXPECT_TRUE(entry->finished);
  EXPECT_EQ(driver->playerData, (std::vector<BattlePlayerData*>{a, c}));
  // C moves from index 2 to 1 and has to take over that place's window position and mirroring
  // along with the index.
  EXPECT_EQ(c->viewIndex, 1);
  EXPECT_EQ(c->commandSelectWindowBasePosition, xna::Vector2(520, 10));
  EXPECT_TRUE(c->isCharacterImageReverse);
  // The removed battler can still be read here, and Skip keeps it from acting on a command it had
  // chosen.
  EXPECT_EQ(b->selectedBattleCommandType, Battle::BattleCommandType::Skip);
  for (BattlePlayerData* p : driver->playerData) EXPECT_FALSE(has(p->friendPartyMember, b));
  EXPECT_FALSE(has(driver->enemyMonsterData[0]->enemyPartyMember, b));
  // The values set on the battler above have reached the play state's hero, which stays in the
  // party.
  EXPECT_EQ(b->player->hitpoint, 5);
  EXPECT_EQ(b->player->magicpoint, 2);
  EXPECT_LT(imageReferences(), refs) << "the leaver's faces are given back";
  EXPECT_EQ(party->members.size(), 3u);
  // The count must come to exactly 0: the driver releases the images of those who remain, and the
  // leaver's were already given back.
  driver->ReleaseImageData();
  EXPECT_EQ(imageReferences(), 0) << "and not a second time at the release";
}

TEST_F(MemberChangeTest, DeparturesOfAHeroNotFightingOrOfTheLastChangeNothing) {
  const Guid slime = addMonster("Slime", 10).guId;
  begin({"A"}, {slime});
  const auto& other = addHeroRecord("B");
  // First a hero who is not fighting, then the only one who is. A battle keeps its last hero, so
  // both requests finish without effect.
  for (const Guid& g : {other.guId, heroes[0]->guId}) {
    auto entry = changes->addRemoveMember(member(g, true));
    applyUntil(entry);
    // Checked after each request, since a fade begun for a hero who stays would make that hero
    // vanish from the screen.
    EXPECT_TRUE(driver->battleViewer->fadeoutEnemyList.empty());
  }
  EXPECT_EQ(driver->playerData.size(), 1u);
  EXPECT_NE(driver->playerData[0]->selectedBattleCommandType, Battle::BattleCommandType::Skip);
}

TEST_F(MemberChangeTest, AJoinOnTheStageWalksEveryoneToTheFourHeroCells) {
  const Guid slime = addMonster("Slime", 10).guId;
  begin({"A", "B", "C"}, {slime});
  onStage();
  auto& d = addHeroRecord("D");
  auto entry = changes->addRemoveMember(member(d.guId, false));
  EXPECT_TRUE(changes->procMemberChange());
  ASSERT_EQ(driver->playerData.size(), 4u);
  EXPECT_EQ(stage.party, party.get()) << "handed to the actors before the new one is made";
  ActorDouble* joined = stage.friends[3];
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->source, driver->playerData[3]);
  EXPECT_EQ(joined->queued, (std::vector<State>{State::APPEAR}));
  // AddPartyMember made it at z 11, and the change moves it to 12, so its walk to the row at z 11
  // brings it in from outside.
  EXPECT_EQ(joined->pos.Z, 12.0f) << "one cell toward +z of where it was made";
  EXPECT_TRUE(driver->battleViewer->fadeinEnemyList.empty()) << "no 2D fade on the stage";
  // Centre (20.5, 8.5): x 20.5 - 3, - 1, + 1, + 3 and y 8.5 + 3, truncated.
  const std::pair<float, float> cells[] = {{17, 11}, {19, 11}, {21, 11}, {23, 11}};
  // Each hero is sent exactly once, the three already there as well, because the row is spread
  // anew for four.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(stage.friends[static_cast<std::size_t>(i)]->walks, (std::vector<std::pair<float, float>>{cells[i]})) << i;
  EXPECT_TRUE(changes->procMemberChange()) << "busy while they walk";
  EXPECT_FALSE(entry->finished);
  endWalks();
  // With the walks over, this poll takes the SET_WAIT record and queues WAIT behind the new
  // actor's APPEAR.
  EXPECT_TRUE(changes->procMemberChange());
  EXPECT_TRUE(entry->finished);
  EXPECT_EQ(joined->queued, (std::vector<State>{State::APPEAR, State::WAIT}));
  EXPECT_EQ(driver->playerData[3]->viewIndex, 3);
}

TEST_F(MemberChangeTest, ALeaverOnTheStageWalksOutBeforeItIsRemoved) {
  const Guid slime = addMonster("Slime", 10).guId;
  begin({"A", "B", "C", "D"}, {slime});
  onStage();
  ActorDouble* actors[4];
  // Copied because the removal shifts the slots; actors[i] keeps naming the hero who began in slot
  // i.
  std::copy(stage.friends.begin(), stage.friends.end(), actors);
  // D's own departure is under way: it keeps to its walk-out.
  actors[3]->queued.push_back(State::DESTROY);

  auto entry = changes->addRemoveMember(member(heroes[1]->guId, true));
  // On the stage this poll queues DESTROY and starts the walk-out in place of the 2D fade.
  EXPECT_TRUE(changes->procMemberChange());
  EXPECT_EQ(actors[1]->queued, (std::vector<State>{State::DESTROY}));
  EXPECT_EQ(actors[1]->walks, (std::vector<std::pair<float, float>>{{1, 12}})) << "its x, its z + 1";
  EXPECT_TRUE(driver->battleViewer->fadeoutEnemyList.empty());
  EXPECT_TRUE(changes->procMemberChange()) << "no removal while it walks";
  EXPECT_EQ(driver->playerData.size(), 4u);
  EXPECT_FALSE(actors[1]->released);
  endWalks();
  // The removal and the new walks of those who stay come in the same poll, so the slots must be
  // shifted before the cells are given out.
  EXPECT_TRUE(changes->procMemberChange());
  EXPECT_TRUE(entry->finished);
  EXPECT_TRUE(actors[1]->released);
  EXPECT_EQ(stage.friends, (std::array<ActorDouble*, 4>{actors[0], actors[2], actors[3], nullptr}));
  ASSERT_EQ(driver->playerData.size(), 3u);
  // Three heroes around x 20.5: - 2, 0, + 2.
  EXPECT_EQ(actors[0]->walks, (std::vector<std::pair<float, float>>{{18, 11}}));
  EXPECT_EQ(actors[2]->walks, (std::vector<std::pair<float, float>>{{20, 11}}));
  // Its place in the row would be 22.5, so x 22, but an actor with DESTROY queued is not called
  // back.
  EXPECT_TRUE(actors[3]->walks.empty());
}

}  // namespace
}  // namespace battle_test

// The party and hero commands on the headless harness: stats, members, experience, skills,
// ailments, HP and MP with the game-over check, full recovery, equipment with the
// throw-away flow, the game-over settings, and each battle branch against a host double.
#include <gtest/gtest.h>

#include <climits>

#include "battle_host_double.h"
#include "command_fixture.h"
#include "data/skill.h"
#include "data/start_settings.h"
#include "script/party_commands.h"

namespace script_test {
namespace {

using Hero = Common::GameData::Hero;
using Strings = std::vector<std::string>;

// Runs party and hero commands and compares the heroes' data before and after, first on the map
// scene and at the end against a battle host that only records calls. A test calls begin(), adds
// heroes with fighter() or hero(), and plays lines that name them by GUID. State carries over from
// one play() to the next, so many case tables are running totals whose order matters. HP and
// ailment lines also need the window mutex, and a game over keeps it.
class PartyCommandsTest : public CommandTest {
 protected:
  // An active member with set HP and MP.
  Hero* fighter(const std::string& name, int hp = 50, int maxHp = 100, int mp = 10, int maxMp = 20) {
    Hero* h = hero(name);
    h->maxHitpoint = maxHp;
    h->hitpoint = hp;
    h->maxMagicpoint = maxMp;
    h->magicpoint = mp;
    // Keeps HP and ailments in step: a member with 0 HP is DOWN, which is also how the commands
    // leave a fallen one.
    h->statusAilments = hp > 0 ? Hero::NONE : Hero::DOWN;
    return h;
  }
  const Common::Rom::Skill* skill(const std::string& name) {
    auto rom = std::make_unique<Common::Rom::Skill>();
    rom->guId = Common::Guid::NewGuid();
    rom->name = name;
    // Taken before the move below; the tests compare skill lists by this address.
    const Common::Rom::Skill* record = rom.get();
    catalog->addItem(std::move(rom), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return record;
  }
  std::vector<Common::Guid> memberGuids() {
    std::vector<Common::Guid> out;
    // Keeps the party's order, so the comparisons check the order as well as the membership.
    for (const auto& h : party().members) out.push_back(h->rom->guId);
    return out;
  }
};

TEST_F(PartyCommandsTest, StatusAddsUnlessTheSignIsOne) {
  begin();
  Hero* ann = fighter("Ann");
  ann->power = 10;
  ann->speed = 10;
  // Not active, so heroGuids[1] names a hero whom the STATUS line does not find in the party.
  hero("Bob", false);
  struct Case {
    const char* what;
    Command line;
    int power, speed, maxHp;
  };
  const Common::Guid a = ann->rom->guId;
  // The attributes are hero, stat, amount and sign, with stat 0 for max HP, 1 for max MP, 2 for
  // power and 5 for speed. The results add up over the cases: power goes 10, 15, 20, and speed
  // goes 10 - 4 = 6, then 6 - 100 is raised to 0.
  const Case cases[] = {
      {"power + 5", cmd(Kind::STATUS, a, 2, 5, 0), 15, 10, 100},
      {"sign 2 adds too", cmd(Kind::STATUS, a, 2, 5, 2), 20, 10, 100},
      {"sign 1 subtracts", cmd(Kind::STATUS, a, 5, 4, 1), 20, 6, 100},
      {"below 0 is brought back to 0", cmd(Kind::STATUS, a, 5, 100, 1), 20, 0, 100},
      {"max HP", cmd(Kind::STATUS, a, 0, 30, 0), 20, 0, 130},
      {"a stat outside 0..5", cmd(Kind::STATUS, a, 6, 30, 0), 20, 0, 130},
      {"a hero not in the party", cmd(Kind::STATUS, heroGuids[1], 2, 5, 0), 20, 0, 130},
  };
  for (const Case& c : cases) {
    play({Command(c.line)});
    EXPECT_EQ(ann->power, c.power) << c.what;
    EXPECT_EQ(ann->speed, c.speed) << c.what;
    EXPECT_EQ(ann->maxHitpoint, c.maxHp) << c.what;
  }
  // Max MP lowered below MP takes MP down with it.
  play({cmd(Kind::STATUS, a, 1, 15, 1)});
  // 20 - 15 = 5, which is below Ann's MP of 10, so her MP drops to 5 too.
  EXPECT_EQ(ann->maxMagicpoint, 5);
  EXPECT_EQ(ann->magicpoint, 5);
}

TEST_F(PartyCommandsTest, PartyKeepsOneToFourMembersAndAlwaysRebuildsTheHero) {
  begin();
  // Starts from an empty party so that the limits of one and four members are counted from Ann
  // alone.
  party().members.clear();
  fighter("Ann");
  hero("Bob", false);
  hero("Cid", false);
  hero("Dan", false);
  hero("Eve", false);
  const auto& g = heroGuids;

  // The last member stays, and the hero is rebuilt all the same.
  const MapCharacter* before = scene().GetHero().get();
  play({cmd(Kind::PARTY, g[0], 1)});
  EXPECT_EQ(memberGuids(), (std::vector<Common::Guid>{g[0]}));
  // The old address is only compared, never read through, as the old hero may be gone by now.
  EXPECT_NE(scene().GetHero().get(), before);

  play({cmd(Kind::PARTY, g[1], 0), cmd(Kind::PARTY, g[1], 0), cmd(Kind::PARTY, Common::Guid::NewGuid(), 0)});
  // Adding Bob twice gives one entry, and a GUID that names no hero adds nobody.
  EXPECT_EQ(memberGuids(), (std::vector<Common::Guid>{g[0], g[1]}));
  play({cmd(Kind::PARTY, g[2], 0), cmd(Kind::PARTY, g[3], 0), cmd(Kind::PARTY, g[4], 0)});
  // Eve would be the fifth member and is left out.
  EXPECT_EQ(memberGuids(), (std::vector<Common::Guid>{g[0], g[1], g[2], g[3]}));

  // Removing a hero who is not a member changes nothing but still rebuilds the hero.
  before = scene().GetHero().get();
  // The 2 removes just as 1 does; only 0 adds.
  play({cmd(Kind::PARTY, g[4], 2)});
  EXPECT_EQ(party().members.size(), 4u);
  EXPECT_NE(scene().GetHero().get(), before);
  play({cmd(Kind::PARTY, g[0], 1)});
  // With more than one member left the removal works, and the others keep their order.
  EXPECT_EQ(memberGuids(), (std::vector<Common::Guid>{g[1], g[2], g[3]}));
}

TEST_F(PartyCommandsTest, ExperienceAndSkills) {
  begin();
  Hero* ann = fighter("Ann");
  Hero* bob = fighter("Bob");
  hero("Cid", false);
  const Common::Guid a = ann->rom->guId;
  // The empty GUID stands for the whole party, so both members gain 40.
  play({cmd(Kind::CHG_EXP, Common::Guid(), 40, 0)});
  EXPECT_EQ(ann->exp, 40);
  EXPECT_EQ(bob->exp, 40);
  // Any sign other than 0 subtracts.
  play({cmd(Kind::CHG_EXP, a, 15, 2), cmd(Kind::CHG_EXP, a, 5, -1), cmd(Kind::CHG_EXP, heroGuids[2], 99, 0)});
  // 40 - 15 - 5 = 20. Cid is not a member, so his line has no effect.
  EXPECT_EQ(ann->exp, 20);
  EXPECT_EQ(bob->exp, 40);
  play({cmd(Kind::CHG_EXP, a, INT_MIN, 1)});  // adds INT_MAX, no overflow
  // Negating INT_MIN would give one more than INT_MAX, so the amount is held at INT_MAX. Only a
  // gain is checked, not the exact total.
  EXPECT_GT(ann->exp, 20);

  const Common::Rom::Skill* fire = skill("Fire");
  const Common::Rom::Skill* ice = skill("Ice");
  play({cmd(Kind::CHG_SKILL, a, fire->guId, 0), cmd(Kind::CHG_SKILL, a, ice->guId, 0),
        cmd(Kind::CHG_SKILL, a, fire->guId, 0), cmd(Kind::CHG_SKILL, a, Common::Guid::NewGuid(), 0),
        cmd(Kind::CHG_SKILL, heroGuids[2], fire->guId, 0)});
  // The repeated Fire, the unknown skill and the hero outside the party add nothing; the list
  // keeps the order of learning.
  EXPECT_EQ(ann->skills, (std::vector<const Common::Rom::Skill*>{fire, ice}));
  play({cmd(Kind::CHG_SKILL, a, fire->guId, 1), cmd(Kind::CHG_SKILL, a, fire->guId, 3)});
  // The second removal finds no Fire left and leaves Ice alone.
  EXPECT_EQ(ann->skills, (std::vector<const Common::Rom::Skill*>{ice}));
}

TEST_F(PartyCommandsTest, AilmentsKnockOutAndRevival) {
  begin();
  Hero* ann = fighter("Ann");
  Hero* bob = fighter("Bob");
  const Common::Guid a = ann->rom->guId;
  // The second attribute is the ailment, 0 for poison and 1 for a knock-out; the third gives it
  // with 0 and cures it with 1.
  play({cmd(Kind::CHG_STTAILM, a, 0, 0)});
  EXPECT_EQ(ann->statusAilments, Hero::POISON);
  play({cmd(Kind::CHG_STTAILM, a, 0, 1)});
  EXPECT_EQ(ann->statusAilments, Hero::NONE);

  // Knock-out: 0 HP, DOWN alone; poison then does nothing.
  ann->statusAilments = Hero::SLEEP;
  // Sleep was set first to show that the knock-out replaces the other ailments instead of joining
  // them.
  play({cmd(Kind::CHG_STTAILM, a, 1, 0), cmd(Kind::CHG_STTAILM, a, 0, 0)});
  EXPECT_EQ(ann->hitpoint, 0);
  EXPECT_EQ(ann->statusAilments, Hero::DOWN);
  EXPECT_FALSE(scene().isGameOver);  // Bob still stands
  // Revival gives 1 HP; curing a knock-out of a standing hero changes nothing.
  play({cmd(Kind::CHG_STTAILM, a, 1, 1), cmd(Kind::CHG_STTAILM, bob->rom->guId, 1, 1)});
  EXPECT_EQ(ann->hitpoint, 1);
  EXPECT_EQ(ann->statusAilments, Hero::NONE);
  // Bob was standing, so the cure does not bring him to 1 HP.
  EXPECT_EQ(bob->hitpoint, 50);
}

TEST_F(PartyCommandsTest, HpAndMpSubtractWithAnySignButZero) {
  begin();
  Hero* ann = fighter("Ann", 50, 100, 10, 20);
  const Common::Guid a = ann->rom->guId;
  struct Case {
    const char* what;
    Command line;
    int hp, mp;
  };
  // Again running totals: 50 + 30 = 80, then 110 is cut to 100, then 75, then 50. Attribute 0
  // picks HP, and both 5 and 1 pick MP. The last case takes the only standing member to 0 HP,
  // which starts a game over that keeps the window mutex, so a case added after it would wait.
  const Case cases[] = {
      {"hp + 30", cmd(Kind::CHG_HPMP, a, 0, 30, 0), 80, 10},
      {"hp + 30 stops at the maximum", cmd(Kind::CHG_HPMP, a, 0, 30, 0), 100, 10},
      {"sign 1", cmd(Kind::CHG_HPMP, a, 0, 25, 1), 75, 10},
      {"sign 2", cmd(Kind::CHG_HPMP, a, 0, 25, 2), 50, 10},
      {"mp sign -3", cmd(Kind::CHG_HPMP, a, 5, 4, -3), 50, 6},
      {"mp below 0", cmd(Kind::CHG_HPMP, a, 1, 40, 1), 50, 0},
      {"not a member", cmd(Kind::CHG_HPMP, Common::Guid::NewGuid(), 0, 40, 1), 50, 0},
      {"INT_MIN added", cmd(Kind::CHG_HPMP, a, 0, INT_MIN, 0), 0, 0},
  };
  for (const Case& c : cases) {
    // Matches the ailment to the HP left by the case before, so each line meets a consistent hero.
    ann->statusAilments = ann->hitpoint > 0 ? Hero::NONE : Hero::DOWN;
    play({Command(c.line)});
    EXPECT_EQ(ann->hitpoint, c.hp) << c.what;
    EXPECT_EQ(ann->magicpoint, c.mp) << c.what;
  }
}

TEST_F(PartyCommandsTest, TheLastStandingMemberFallingStartsTheGameOverAndKeepsTheWindowMutex) {
  begin();
  // Ann is down from the start, which makes Bob the last one standing.
  Hero* ann = fighter("Ann", 0, 100);
  Hero* bob = fighter("Bob", 20, 100);
  // Read before the script runs, so that the lock left by the game over can be told from any
  // already held.
  const int locked = scene().playerLocked();
  auto r = play({cmd(Kind::CHG_HPMP, bob->rom->guId, 0, 20, 1), mark()});
  EXPECT_EQ(bob->hitpoint, 0);
  EXPECT_EQ(bob->statusAilments, Hero::DOWN);
  EXPECT_EQ(ann->hitpoint, 0);
  EXPECT_TRUE(scene().isGameOver);
  // The script has run to its end, yet the mutex still names it: the game over does not give it
  // back.
  EXPECT_EQ(scene().excludedScript, r);
  EXPECT_EQ(recorded, (Strings{"1"}));
  // The game over holds the player: one count more than before (the finished runner gave its
  // own back).
  EXPECT_EQ(scene().playerLocked(), locked + 1);
}

TEST_F(PartyCommandsTest, AKnockOutOfTheLastMemberStartsTheGameOver) {
  begin();
  Hero* ann = fighter("Ann");
  // Ann is the whole party here, so the knock-out reaches the same game over through the ailment
  // line instead of through HP.
  auto r = play({cmd(Kind::CHG_STTAILM, ann->rom->guId, 1, 0)});
  EXPECT_TRUE(scene().isGameOver);
  EXPECT_EQ(scene().excludedScript, r);
}

TEST_F(PartyCommandsTest, AilmentAndHpLinesWaitForTheWindowMutex) {
  begin();
  Hero* ann = fighter("Ann");
  // Never runs; it exists only to hold the mutex.
  auto other = runner(Trigger::NONE, {}, nullptr, false);
  scene().excludedScript = other;
  auto r = play({cmd(Kind::CHG_HPMP, ann->rom->guId, 0, 10, 0), cmd(Kind::CHG_STTAILM, ann->rom->guId, 0, 0), mark()});
  frame();
  EXPECT_EQ(ann->hitpoint, 50);
  EXPECT_TRUE(recorded.empty());
  scene().excludedScript = nullptr;
  // With the mutex free, one frame runs both lines and the mark, as each line gives the mutex back
  // when it is done. HP goes 50 + 10 = 60.
  frame();
  EXPECT_EQ(ann->hitpoint, 60);
  EXPECT_EQ(ann->statusAilments, Hero::POISON);
  EXPECT_EQ(recorded, (Strings{"2"}));
}

TEST_F(PartyCommandsTest, FullRecoveryAndTheInnsRecovery) {
  begin();
  Hero* ann = fighter("Ann", 0, 100, 0, 20);
  Hero* bob = fighter("Bob", 30, 100, 5, 20);
  bob->statusAilments = Hero::POISON | Hero::SLEEP;
  // The command both revives and cures: Ann comes back from 0 HP, and Bob loses poison and sleep.
  play({cmd(Kind::FULLRECOV)});
  EXPECT_EQ(ann->hitpoint, 100);
  EXPECT_EQ(ann->magicpoint, 20);
  EXPECT_EQ(ann->statusAilments, Hero::NONE);
  EXPECT_EQ(bob->hitpoint, 100);
  EXPECT_EQ(bob->statusAilments, Hero::NONE);

  struct Case {
    bool poison, revive;
    int annHp, annAilments, bobHp, bobAilments;
  };
  // Bob stands, so his HP and MP are filled in every case and the poison flag decides only about
  // his ailment. Ann is down and changes only with the revive flag.
  const Case cases[] = {
      {false, false, 0, Hero::DOWN, 100, Hero::POISON},
      {true, false, 0, Hero::DOWN, 100, Hero::NONE},
      {false, true, 100, Hero::NONE, 100, Hero::POISON},
      {true, true, 100, Hero::NONE, 100, Hero::NONE},
  };
  // Serves only to call fullRecovery() directly with both flags; its script is empty.
  auto r = runner(Trigger::NONE, {}, nullptr, false);
  for (const Case& c : cases) {
    // Every case starts from the same state, since the one before may have healed both heroes.
    ann->hitpoint = 0;
    ann->statusAilments = Hero::DOWN;
    bob->hitpoint = 30;
    bob->magicpoint = 0;
    bob->statusAilments = Hero::POISON;
    r->fullRecovery(c.poison, c.revive);
    EXPECT_EQ(ann->hitpoint, c.annHp) << c.poison << c.revive;
    EXPECT_EQ(ann->statusAilments, c.annAilments) << c.poison << c.revive;
    EXPECT_EQ(bob->hitpoint, c.bobHp) << c.poison << c.revive;
    EXPECT_EQ(bob->magicpoint, 20) << c.poison << c.revive;
    EXPECT_EQ(bob->statusAilments, c.bobAilments) << c.poison << c.revive;
  }
}

TEST_F(PartyCommandsTest, EquipmentTakesFromAndGivesBackToTheInventory) {
  begin();
  Hero* ann = fighter("Ann");
  const Common::Guid a = ann->rom->guId;
  const Common::Rom::Item* sword = item("Sword");
  const Common::Rom::Item* spear = item("Spear");
  const Common::Rom::Item* staff = item("Staff");
  const Common::Rom::Item* herb = item("Herb");
  // Two kinds of item fill the inventory; the number held of each does not count, as the three
  // spears further down show.
  party().inventoryMax = 2;

  // Not held: nothing changes; a slot outside 0..5 neither.
  play({cmd(Kind::EQUIP, a, 0, sword->guId)});
  EXPECT_EQ(ann->equipments[0], nullptr);
  party().AddItem(sword->guId, 1);
  play({cmd(Kind::EQUIP, a, 6, sword->guId), cmd(Kind::EQUIP, a, -1, sword->guId)});
  // Neither slot exists, so the sword stays in the inventory instead of being taken out and lost.
  EXPECT_EQ(party().GetItemNum(sword->guId, false), 1);

  play({cmd(Kind::EQUIP, a, 0, sword->guId)});
  EXPECT_EQ(ann->equipments[0], sword);
  // Equipping takes one out of the inventory, so the only sword moves to the slot.
  EXPECT_EQ(party().GetItemNum(sword->guId, false), 0);
  // The empty item GUID empties the slot and returns the old item.
  play({cmd(Kind::EQUIP, a, 0, Common::Guid())});
  EXPECT_EQ(ann->equipments[0], nullptr);
  EXPECT_EQ(party().GetItemNum(sword->guId, false), 1);

  // A hero outside the party is equipped too (kept among the others).
  hero("Bob", false);
  play({cmd(Kind::EQUIP, heroGuids[1], 0, sword->guId)});
  ASSERT_EQ(party().others.size(), 1u);
  // This took the sword that Ann gave back, so the inventory is empty again before the next part
  // fills it.
  EXPECT_EQ(party().others[0]->equipments[0], sword);

  // Full inventory, the old item not held: the throw-away flow opens and the line waits.
  party().AddItem(spear->guId, 3);
  party().AddItem(herb->guId, 1);
  // Put straight into the slot, so the staff is worn without being held in the inventory.
  ann->equipments[1] = staff;
  auto trash = std::make_unique<TrashDouble>();
  // The scene takes ownership on the next line, so the test keeps a plain pointer to look at the
  // window.
  TrashDouble* window = trash.get();
  scene().trashWindow = std::move(trash);
  play({cmd(Kind::EQUIP, a, 1, spear->guId), mark()});
  // The spear is in its slot at once, before the player has dealt with the staff. Taking it leaves
  // two of the three spears, so no place comes free for the staff.
  EXPECT_EQ(ann->equipments[1], spear);
  ASSERT_EQ(window->shown.size(), 1u);
  EXPECT_EQ(window->shown[0].mode, TrashDouble::Mode::ADD_NEW_ITEM);
  EXPECT_EQ(window->shown[0].item, staff->guId);
  EXPECT_EQ(window->shown[0].num, 1);
  frame();
  EXPECT_TRUE(recorded.empty());
  // Hiding the window stands for the player finishing; the waiting line ends at the next frame.
  window->visible = false;
  frame();
  EXPECT_EQ(recorded, (Strings{"1"}));

  // Still full, but the old item is held already: it joins its stack.
  ann->equipments[2] = herb;
  play({cmd(Kind::EQUIP, a, 2, spear->guId)});
  // Spears go from 2 to 1, and the herb from the slot raises its stack from 1 to 2. No new place
  // is needed, so the throw-away window is not opened a second time.
  EXPECT_EQ(party().GetItemNum(spear->guId, false), 1);
  EXPECT_EQ(party().GetItemNum(herb->guId, false), 2);
  EXPECT_EQ(window->shown.size(), 1u);
}

TEST_F(PartyCommandsTest, GameOverActionWritesTheEightSettings) {
  begin();
  const Common::Guid map = Common::Guid::NewGuid();
  const Common::Guid ev = Common::Guid::NewGuid();
  // A reference to the live settings, so the checks after each play() read the current values.
  const Common::GameOverSettings& s = game->data->start->gameOverSettings;
  play({cmd(Kind::CHANGE_GAMEOVER_ACTION, 1, map, 4, 5, 1, 50, 25)});  // seven: passed over
  EXPECT_EQ(s.gameOverType, Common::GameOverSettings::GameOverType::DEFAULT);
  // The attributes are type, map, x, y, revival type, HP, MP and event. Type 2 is ADVANCED_RIVIVAL
  // and revival type 1 is ALL.
  play({cmd(Kind::CHANGE_GAMEOVER_ACTION, 2, map, 4, 5, 1, 50, 25, ev)});
  EXPECT_EQ(s.gameOverType, Common::GameOverSettings::GameOverType::ADVANCED_RIVIVAL);
  EXPECT_EQ(s.mapGuid, map);
  EXPECT_EQ(s.x, 4);
  EXPECT_EQ(s.y, 5);
  EXPECT_EQ(s.rivivalType, Common::GameOverSettings::RivivalType::ALL);
  EXPECT_EQ(s.rivivalHp, 50);
  EXPECT_EQ(s.rivivalMp, 25);
  EXPECT_EQ(s.eventGuid, ev);
}

// Records what the commands hand to the battle.
class RecordingHost : public BattleHostDouble {
 public:
  using BattleHostDouble::BattleHostDouble;
  // The change object is shared with the runner: the PARTY line waits on it until the test sets
  // finished.
  std::shared_ptr<MemberChangeData> addRemoveMember(const Command& c) override {
    calls.push_back("addRemoveMember " + std::to_string(Line(c).Int(1)));
    change = std::make_shared<MemberChangeData>();
    return change;
  }
  // The flag is added to the text so that a test can tell which form the command asked for.
  void setBattleStatus(const Command& c, bool typeReduced) override {
    calls.push_back("setBattleStatus " + std::to_string(Line(c).Int(1)) + (typeReduced ? " reduced" : ""));
  }
  void healParty(const Command& c) override { calls.push_back("healParty " + std::to_string(Line(c).Int(2))); }
  // Receives the hero and an amount that already has its sign, whereas several other calls get the
  // whole command and read it themselves.
  void addStatus(Hero* h, ScriptRunner::HeroStatusType type, int num) override {
    calls.push_back("addStatus " + h->rom->name + " " + std::to_string(static_cast<int>(type)) + " " +
                    std::to_string(num));
  }
  void fullRecovery(bool poison, bool revive) override {
    calls.push_back(std::string("fullRecovery ") + (poison ? "1" : "0") + (revive ? "1" : "0"));
  }
  void refreshEquipmentEffect(Hero* h) override { calls.push_back("refreshEquipmentEffect " + h->rom->name); }
  std::vector<std::string> calls;
  std::shared_ptr<MemberChangeData> change;
};

TEST_F(PartyCommandsTest, InABattleTheCommandsHandTheirWorkToTheBattleHost) {
  begin();
  Hero* ann = fighter("Ann");
  const Common::Guid a = ann->rom->guId;
  const Common::Rom::Item* sword = item("Sword");
  party().AddItem(sword->guId, 1);
  RecordingHost host(field_test::recordingMakers(journal));
  host.owner = game.get();
  // Builds the runner on the battle host instead of the map scene, then starts it and updates it
  // once, which is enough for all lines that do not wait.
  auto run = [&](std::vector<Command> code) {
    auto r = std::make_shared<ScriptRunner>(&host, nullptr, scriptOf(Trigger::BATTLE_START, std::move(code)), &table);
    r->Run();
    r->Update();
    return r;
  };
  run({cmd(Kind::STATUS, a, 2, 7, 1), cmd(Kind::STATUS, a, 4, 3, 2), cmd(Kind::CHG_STTAILM, a, 1, 0),
       cmd(Kind::CHG_HPMP, a, 0, 9, 0), cmd(Kind::FULLRECOV), cmd(Kind::EQUIP, a, 0, sword->guId)});
  // Sign 1 turns 7 into -7, while sign 2 leaves 3 positive, the same rule as on the map. FULLRECOV
  // passes both flags as true.
  EXPECT_EQ(host.calls, (Strings{"addStatus Ann 2 -7", "addStatus Ann 4 3", "setBattleStatus 1 reduced", "healParty 9",
                                 "fullRecovery 11", "refreshEquipmentEffect Ann"}));
  // The play state itself changes only through the host (equipment aside).
  EXPECT_EQ(ann->hitpoint, 50);
  EXPECT_EQ(ann->statusAilments, Hero::NONE);
  // EQUIP changes the slot itself and then asks the host to refresh the hero's equipment effect.
  EXPECT_EQ(ann->equipments[0], sword);

  host.calls.clear();
  auto r = run({cmd(Kind::PARTY, a, 1)});
  EXPECT_EQ(host.calls, (Strings{"addRemoveMember 1"}));
  EXPECT_TRUE(r->waiting());
  // Another update shows that the line really waits for the change and does not just last one
  // update.
  r->Update();
  EXPECT_TRUE(r->waiting());
  host.change->finished = true;
  r->Update();
  EXPECT_TRUE(r->isFinished());
  // Ann is still a member: the command leaves the removal to the host, and this double only
  // records it.
  EXPECT_EQ(party().members.size(), 1u);

  host.calls.clear();
  // A direct call goes to the host too. The text "01" is poison false and revive true, so swapped
  // flags would show.
  r->fullRecovery(false, true);
  EXPECT_EQ(host.calls, (Strings{"fullRecovery 01"}));
}

}  // namespace
}  // namespace script_test

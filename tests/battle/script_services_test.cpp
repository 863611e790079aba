// What battle event scripts do to a battle: heals and damage with their popups, fades and
// defeat sound, ailments, base stats, forced actions, the stop, the queries and the last
// skill target. The services run over a real driver (its base view) with no event host.
#include <gtest/gtest.h>

#include <climits>

#include "battle/battle_script_services.h"
#include "battle_fixture.h"
#include "data/game_data_manager.h"
#include "data/skill.h"
#include "data/system_data.h"
#include "script/battle_event_controller.h"

namespace battle_test {
namespace {

using Battle::BattleCommandType;
using Battle::BattleResultState;
using Battle::BattleScriptServices;
using Battle::BattleState;
using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using S = Common::GameData::Hero::StatusAilments;
using TextType = Battle::BattleDamageTextInfo::TextType;

// A line of that kind with the given attributes.
template <class... A>
Command line(Kind kind, A... attrs) {
  // The fold below pushes from left to right, so the order of the arguments is the order of the
  // attributes. Their C++ types matter too: flags are passed as bool, numbers as int and records
  // as Guid.
  Command c(kind);
  (c.pushAttr(attrs), ...);
  return c;
}

// Adds the service calls to what Watcher already collects; the sounds the tests read come from
// that base.
struct Calls : Watcher {
  std::vector<Battle::ServiceCall> calls;
  void onServiceCall(const Battle::ServiceCall& c) override { calls.push_back(c); }
};

// Runs the services over a driver with three heroes and two monsters. A test calls startBattle
// first, since services and the battlers do not exist before it, then sends script lines and
// compares the battlers, the viewer's lists and the recorded calls.
class ScriptServicesTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // The controller keeps static state, such as the last skill target, which would otherwise pass
    // from one test to the next; hence the reset both here and in TearDown.
    Orvel::Script::BattleEventController::reset();
    data.system = std::make_unique<Common::GameData::SystemData>();
  }
  void TearDown() override {
    // The services were built on *driver and &data, so they go before the base class takes down
    // its part.
    services.reset();
    Orvel::Script::BattleEventController::reset();
    BattleTest::TearDown();
  }

  // Heroes A, B, C and monsters Slime (20 HP) and Bat (30 HP), UniqueIDs 1 and 2.
  void startBattle() {
    // This appends to heroes without clearing it, so a test that starts a second battle has to
    // empty the list itself.
    for (const char* name : {"A", "B", "C"}) heroes.push_back(&addHeroRecord(name));
    for (auto* h : heroes) addMember(*h);
    slime = &addMonster("Slime", 20);
    bat = &addMonster("Bat", 30);
    makeDriver();
    // The order of the list fixes the positions: Slime becomes monster(0) and Bat monster(1).
    start({slime->guId, bat->guId});
    // Gives every hero the same known values, below both maxima, so that heals and damage each
    // have room to show: 40 of 50 HP and 10 of 20 MP.
    for (auto* p : driver->playerData) {
      p->MaxHitPointBase = 50;
      p->HitPoint = 40;
      p->MaxMagicPointBase = 20;
      p->MagicPoint = 10;
      p->Status = S::NONE;
      // The values above were written straight into the battler, so the status kept for display
      // has to be set from them separately.
      driver->SetBattleStatusData(p);
    }
    // Attached only after the start, so that calls holds nothing the start itself caused.
    driver->setObserver(&calls);
    services = std::make_unique<BattleScriptServices>(*driver, &data, catalog.get());
  }
  // The index counts from 0, while script lines count from 1: the hero a line calls 1 is hero(0).
  // The same shift holds for monster(), as long as the UniqueIDs are those given at the start.
  Battle::BattlePlayerData& hero(int i) { return *driver->playerData[static_cast<std::size_t>(i)]; }
  Battle::BattleEnemyData& monster(int i) { return *driver->enemyMonsterData[static_cast<std::size_t>(i)]; }
  // Null means that no popup is in the list. The pointer leads into the list itself, so it must
  // not be used after the list is cleared.
  const Battle::BattleDamageTextInfo* lastPopup() const {
    const auto& list = driver->battleViewer->damageTextList;
    return list.empty() ? nullptr : &list.back();
  }

  Common::GameDataManager data;
  std::unique_ptr<BattleScriptServices> services;
  std::vector<Common::Rom::Hero*> heroes;
  Common::Rom::Monster* slime = nullptr;
  Common::Rom::Monster* bat = nullptr;
  Calls calls;
};

// ---------------------------------------------------------------- BTL_HEAL

TEST_F(ScriptServicesTest, HealOfMinusThirtyFellsTheTwentyHpMonsterWithItsPopupFadeAndSound) {
  startBattle();
  // Full form: monster 1, HP, 30, subtract, kind monster, constant, popup.
  services->healBattleCharacter(line(Kind::BTL_HEAL, 1, false, 30, 1, 2, false, true), Guid());
  // 20 - 30 would be -10; hit points stop at 0, and reaching 0 is what sets DOWN, the fade-out and
  // the sound.
  EXPECT_EQ(monster(0).HitPoint, 0);
  EXPECT_EQ(monster(0).Status, S::DOWN);
  EXPECT_EQ(driver->battleViewer->fadeoutEnemyList, (std::vector<Battle::BattleCharacterBase*>{&monster(0)}));
  EXPECT_EQ(calls.sounds, (std::vector<std::string>{"defeat"}));
  ASSERT_NE(lastPopup(), nullptr);
  EXPECT_EQ(lastPopup()->type, TextType::HitPointDamage);
  // The popup tells the amount asked for, 30, not the 20 points really lost.
  EXPECT_EQ(lastPopup()->text, "30");
  EXPECT_EQ(lastPopup()->targetCharacter, &monster(0));
  // One line gives one record, holding the battler's values from before and after the change along
  // with the popup's text.
  ASSERT_EQ(calls.calls.size(), 1u);
  EXPECT_EQ(calls.calls[0].op, "healBattleCharacter");
  EXPECT_EQ(calls.calls[0].battler, "m1");
  EXPECT_EQ(calls.calls[0].before.hp, 20);
  EXPECT_EQ(calls.calls[0].after.hp, 0);
  EXPECT_TRUE(calls.calls[0].popup);
  EXPECT_EQ(calls.calls[0].popupText, "30");
}

TEST_F(ScriptServicesTest, HealAmountsSignsAndBattlers) {
  startBattle();
  // When a line's variable flag is set, its amount is a variable's number: the amount 5 then
  // stands for the 12 stored here, not for 5 points.
  data.system->SetVariable(5, 12, Guid());
  // The cases run in order on one battle and build on each other. Hero B gains 5 MP in the third
  // case, so the last one expects 15 MP beside 40 - 12 = 28 HP. Moving or removing a case changes
  // what later ones must expect.
  const struct {
    const char* why;
    // The fourth attribute chooses the sign, and reads differently for constants and variables.
    // With a constant, 0 adds while 1 and 3 subtract; with a variable, 1 keeps the stored sign and
    // 2 turns it round. The fifth tells how the battler is named: 0 by GUID, 1 by party position,
    // 2 by monster UniqueID. The short form has no fifth attribute and means a monster.
    Command c;
    int who;  // 0..2 heroes, 10.. monsters
    // Only heroes have their MP compared, so the 0 in the monster cases is a filler.
    int hp, mp;
    // An empty value demands that no popup appears, rather than leaving the popup unchecked.
    std::optional<std::pair<TextType, std::string>> popup;
  } cases[] = {
      {"zero on a living battler shows a damage popup of 0", line(Kind::BTL_HEAL, 2, false, 0, 0, 2, false, true), 11,
       30, 0, std::pair{TextType::HitPointDamage, std::string("0")}},
      {"short form: a monster by UniqueID, no popup", line(Kind::BTL_HEAL, 2, false, 7, 1), 11, 23, 0, std::nullopt},
      {"hero by 1-based position, MP heal", line(Kind::BTL_HEAL, 2, true, 5, 0, 1, false, true), 1, 40, 15,
       std::pair{TextType::MagicPointHeal, std::string("5")}},
      {"MP damage below 0 stops at 0", line(Kind::BTL_HEAL, 3, true, 50, 3, 1, false, true), 2, 40, 0,
       std::pair{TextType::MagicPointDamage, std::string("50")}},
      {"hero by GUID, heal above the maximum stops there",
       line(Kind::BTL_HEAL, heroes[0]->guId, false, 99, 0, 0, false, false), 0, 50, 10, std::nullopt},
      {"a variable amount keeps its sign under selector 1", line(Kind::BTL_HEAL, 1, false, 5, 1, 1, true, true), 0, 50,
       10, std::pair{TextType::HitPointHeal, std::string("12")}},
      {"a variable amount is negated by selector 2", line(Kind::BTL_HEAL, 2, false, 5, 2, 1, true, false), 1, 28, 15,
       std::nullopt},
  };
  for (const auto& k : cases) {
    // Without this, a popup from an earlier case would be taken for this one's.
    driver->battleViewer->damageTextList.clear();
    services->healBattleCharacter(k.c, Guid());
    // The two helpers return different types, so one side is cast to the shared base to give the
    // conditional a common type.
    Battle::BattleCharacterBase& c = k.who >= 10 ? static_cast<Battle::BattleCharacterBase&>(monster(k.who - 10))
                                                 : hero(k.who);
    EXPECT_EQ(c.HitPoint, k.hp) << k.why;
    if (k.who < 10) {
      EXPECT_EQ(c.MagicPoint, k.mp) << k.why;
    }
    if (!k.popup) {
      EXPECT_EQ(lastPopup(), nullptr) << k.why;
      continue;
    }
    ASSERT_NE(lastPopup(), nullptr) << k.why;
    EXPECT_EQ(lastPopup()->type, k.popup->first) << k.why;
    EXPECT_EQ(lastPopup()->text, k.popup->second) << k.why;
  }
  // Hero C ends with 0 MP, which does not count as a fall; only hit points decide that.
  EXPECT_TRUE(calls.sounds.empty()) << "nobody fell";
}

TEST_F(ScriptServicesTest, HealNamingNoBattlerChangesNothingAndShowsNoPopup) {
  startBattle();
  for (const Command& c : {line(Kind::BTL_HEAL, 0, false, 10, 1, 1, false, true),  // position 0
                           line(Kind::BTL_HEAL, 4, false, 10, 1, 1, false, true),  // 3 heroes only
                           line(Kind::BTL_HEAL, 9, false, 10, 1, 2, false, true),  // no monster 9
                           line(Kind::BTL_HEAL, 1, false, 10, 1, 3, false, true),  // no such kind
                           line(Kind::BTL_HEAL, Guid::NewGuid(), false, 10, 1, 0, false, true)})
    services->healBattleCharacter(c, Guid());
  EXPECT_EQ(lastPopup(), nullptr);
  // A line that finds no battler leaves no record either, so an entry in calls means that a
  // battler was found.
  EXPECT_TRUE(calls.calls.empty());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(hero(i).HitPoint, 40);
  EXPECT_EQ(monster(0).HitPoint, 20);
}

TEST_F(ScriptServicesTest, HealOfAFallenMonsterRaisesItWithAFadeIn) {
  startBattle();
  monster(1).HitPoint = 0;
  monster(1).Status = S::DOWN;
  // Bat's own maximum of 30 would cut the heal of 50 short, so it is raised to let the full amount
  // through.
  monster(1).MaxHitPointBase = 100;
  services->healBattleCharacter(line(Kind::BTL_HEAL, 2, false, 50, 0, 2, false, false), Guid());
  EXPECT_EQ(monster(1).HitPoint, 50);
  EXPECT_EQ(monster(1).Status, S::NONE);
  EXPECT_EQ(driver->battleViewer->fadeinEnemyList, (std::vector<Battle::BattleCharacterBase*>{&monster(1)}));
  // The defeat sound belongs to falling; getting up again is silent.
  EXPECT_TRUE(calls.sounds.empty());
}

// Amounts that would overflow an int: the most negative value negated, and a variable
// holding it.
TEST_F(ScriptServicesTest, HealAmountsAtTheIntLimitsSaturate) {
  startBattle();
  data.system->SetVariable(1, INT_MIN, Guid());
  // An int cannot hold -(INT_MIN), which is 2147483648, so the amount stops one lower, at INT_MAX.
  // The hero's maximum then limits the heal to 50, while the popup still shows the full amount.
  services->healBattleCharacter(line(Kind::BTL_HEAL, 1, false, INT_MIN, 1, 1, false, true), Guid());
  EXPECT_EQ(hero(0).HitPoint, 50) << "-(INT_MIN) heals by INT_MAX";
  EXPECT_EQ(lastPopup()->text, "2147483647");
  // The same limit reached by the other path: selector 2 negates variable 1, which holds INT_MIN.
  services->healBattleCharacter(line(Kind::BTL_HEAL, 2, false, 1, 2, 1, true, true), Guid());
  EXPECT_EQ(hero(1).HitPoint, 50);
  EXPECT_EQ(lastPopup()->type, TextType::HitPointHeal);
  // With the maximum at INT_MAX, the usual limit cannot hide an overflow: a wrapped sum of INT_MAX
  // - 1 and 100 would come out negative.
  hero(2).HitPoint = INT_MAX - 1;
  hero(2).MaxHitPointBase = INT_MAX;
  services->healBattleCharacter(line(Kind::BTL_HEAL, 3, false, 100, 0, 1, false, false), Guid());
  EXPECT_EQ(hero(2).HitPoint, INT_MAX);
}

TEST_F(ScriptServicesTest, AHeroHealStartsTheThirtyFrameStatusCount) {
  startBattle();
  services->healBattleCharacter(line(Kind::BTL_HEAL, 1, false, 25, 1, 1, false, false), Guid());
  // The battler's real HP changes at once, 40 - 25 = 15. Only the display counts towards it, from
  // startStatusData to nextStatusData, with battleStatusData holding what is shown in between.
  EXPECT_EQ(hero(0).HitPoint, 15);
  EXPECT_EQ(hero(0).nextStatusData.HitPoint, 15);
  EXPECT_EQ(hero(0).startStatusData.HitPoint, 40);
  EXPECT_EQ(hero(0).battleStatusData.MagicPoint, 10);
  ASSERT_TRUE(driver->statusUpdateTweener.IsPlayTween);
  // Half way (15 of 30 frames) the shown HP stands half way: 40 + 0.5 x (15 - 40).
  for (int i = 0; i < 15; ++i) driver->statusUpdateTweener.Update();
  // The tweener's Update only moves the count on; this call carries its current value into
  // battleStatusData, so it is needed before each look at the shown HP.
  driver->UpdateBattleStatusData(&hero(0));
  // Half way is 27.5, and the fraction is dropped.
  EXPECT_EQ(hero(0).battleStatusData.HitPoint, 27);
  for (int i = 0; i < 15; ++i) driver->statusUpdateTweener.Update();
  EXPECT_FALSE(driver->statusUpdateTweener.IsPlayTween);
  // One more call after the count has ended brings the shown HP to its final value.
  driver->UpdateBattleStatusData(&hero(0));
  EXPECT_EQ(hero(0).battleStatusData.HitPoint, 15);
}

// ---------------------------------------------------------------- CHG_HPMP, FULLRECOV, INN

TEST_F(ScriptServicesTest, PartyHpAndMpChanges) {
  startBattle();
  // Falling replaces the whole status here, so the poison is lost with it: DOWN stands alone
  // below, and the hero rises later with no ailment.
  hero(1).Status = S::POISON;
  // The attributes are the hero's GUID, whether MP is meant, the amount and whether to subtract
  // it.
  services->healParty(line(Kind::CHG_HPMP, heroes[1]->guId, false, 100, true));
  EXPECT_EQ(hero(1).HitPoint, 0);
  EXPECT_EQ(hero(1).Status, S::DOWN);
  // The hero is still down at this point: MP can be restored to the fallen, and doing so does not
  // raise them.
  services->healParty(line(Kind::CHG_HPMP, heroes[1]->guId, true, 100, false));
  EXPECT_EQ(hero(1).MagicPoint, 20) << "MP stops at the maximum";
  services->healParty(line(Kind::CHG_HPMP, heroes[1]->guId, false, 5, false));
  EXPECT_EQ(hero(1).HitPoint, 5);
  EXPECT_EQ(hero(1).Status, S::NONE) << "hit points again take the fall away";
  services->healParty(line(Kind::CHG_HPMP, heroes[0]->guId, false, 40, true));
  EXPECT_EQ(hero(0).HitPoint, 0);
  EXPECT_EQ(hero(0).Status, S::DOWN) << "exactly 0 falls too";
  EXPECT_EQ(lastPopup(), nullptr) << "the field command shows no popup";
  services->healParty(line(Kind::CHG_HPMP, Guid::NewGuid(), false, 40, true));
  // Three changes to hero B and one to hero A make the four records.
  EXPECT_EQ(calls.calls.size(), 4u) << "a hero not in the battle changes nothing";
}

TEST_F(ScriptServicesTest, FullRecoveryAndTheInn) {
  // The expected values follow one fallen, poisoned hero and one who is poisoned but standing. The
  // two flags work separately, except that a fallen hero who is not revived is not cured either:
  // with poison true and revive false, hero A keeps DOWN and POISON while hero B is cured.
  const struct {
    bool poison, revive;
    int fallenHp;
    std::int32_t fallenStatus, poisonedStatus;
  } cases[] = {
      {true, true, 50, S::NONE, S::NONE},              // FULLRECOV
      {false, true, 50, S::POISON, S::POISON},         // an inn that revives but does not cure
      {true, false, 0, S::DOWN | S::POISON, S::NONE},  // no revival: the fallen stay as they are
  };
  for (const auto& k : cases) {
    startBattle();
    hero(0).HitPoint = 0;
    hero(0).Status = S::DOWN | S::POISON;
    hero(1).Status = S::POISON;
    hero(1).MagicPoint = 0;
    services->fullRecovery(k.poison, k.revive);
    EXPECT_EQ(hero(0).HitPoint, k.fallenHp) << k.poison << k.revive;
    EXPECT_EQ(hero(0).Status, k.fallenStatus) << k.poison << k.revive;
    // The standing hero gets full HP and MP in every case, whatever the flags say.
    EXPECT_EQ(hero(1).HitPoint, 50);
    EXPECT_EQ(hero(1).MagicPoint, 20);
    // The shown MP has its new value before a single frame of the count has run.
    EXPECT_EQ(hero(1).battleStatusData.MagicPoint, 20);
    EXPECT_EQ(hero(1).Status, k.poisonedStatus);
    EXPECT_TRUE(driver->statusUpdateTweener.IsPlayTween);
    // Each case needs a fresh battle, so the fixture is taken down and set up by hand. The loop
    // ends on SetUp because the framework calls TearDown once more after the test.
    TearDown();
    SetUp();
    // SetUp does not empty this list, and startBattle would otherwise add the previous case's
    // heroes to the party again.
    heroes.clear();
  }
}

// ---------------------------------------------------------------- CHG_STTAILM, BTL_STATUS

TEST_F(ScriptServicesTest, FieldAilmentLineInBattleFellsAndRaisesKeepingOtherAilments) {
  startBattle();
  hero(0).Status = S::POISON;
  // The attributes are the hero's GUID, the ailment's number and 0 to set or 1 to clear; true
  // marks the field form of the line. In this form 1 means down, whereas the battle form uses 5
  // for it.
  services->setBattleStatus(line(Kind::CHG_STTAILM, heroes[0]->guId, 1, 0), true);
  EXPECT_EQ(hero(0).HitPoint, 0);
  // A fall set by an ailment line only adds DOWN and keeps the poison, unlike a fall through lost
  // hit points, which clears it.
  EXPECT_EQ(hero(0).Status, S::DOWN | S::POISON);
  EXPECT_EQ(hero(0).nextStatusData.HitPoint, 0);
  EXPECT_TRUE(calls.sounds.empty()) << "no sound for a set fall";
  services->setBattleStatus(line(Kind::CHG_STTAILM, heroes[0]->guId, 1, 1), true);
  // Clearing DOWN has to give back at least one hit point, or the hero would stand with 0 HP.
  EXPECT_EQ(hero(0).HitPoint, 1);
  EXPECT_EQ(hero(0).Status, S::POISON);
  services->setBattleStatus(line(Kind::CHG_STTAILM, heroes[0]->guId, 0, 1), true);
  EXPECT_EQ(hero(0).Status, S::NONE) << "0 is poison";
}

TEST_F(ScriptServicesTest, BattleAilmentLine) {
  startBattle();
  // The attributes here are the kind of battler (1 hero, 2 monster), the position from 1, the
  // ailment's number and 0 to set or 1 to clear. The kind comes first, while BTL_HEAL starts with
  // the position and has the kind fifth.
  const auto status = [&](auto... a) { services->setBattleStatus(line(Kind::BTL_STATUS, a...), false); };
  status(2, 1, 2, 0);  // paralysis on the first monster
  EXPECT_EQ(monster(0).Status, S::PARALYSIS);
  status(2, 1, 1, 0);  // sleep beside it: no priorities here
  EXPECT_EQ(monster(0).Status, S::PARALYSIS | S::SLEEP);
  status(2, 1, 5, 0);  // down: HP 0, faded out, other bits kept
  EXPECT_EQ(monster(0).HitPoint, 0);
  EXPECT_EQ(monster(0).Status, S::DOWN | S::PARALYSIS | S::SLEEP);
  EXPECT_EQ(driver->battleViewer->fadeoutEnemyList.size(), 1u);
  status(2, 1, 3, 0);  // confusion on the fallen: refused
  EXPECT_EQ(monster(0).Status, S::DOWN | S::PARALYSIS | S::SLEEP);
  status(2, 1, 5, 1);  // raised with HP 1 and a fade-in
  EXPECT_EQ(monster(0).HitPoint, 1);
  EXPECT_EQ(monster(0).Status, S::PARALYSIS | S::SLEEP);
  EXPECT_EQ(driver->battleViewer->fadeinEnemyList.size(), 1u);
  // Bat's HP would drop from 30 to 1 if clearing DOWN wrote the hit point without first checking
  // for a fall.
  status(2, 2, 5, 1);  // clearing down on a standing battler does nothing
  EXPECT_EQ(monster(1).HitPoint, 30);
  status(1, 2, 4, 0);  // fascination on the second hero
  EXPECT_EQ(hero(1).Status, S::FASCINATION);
  status(1, 2, 6, 0);  // no ailment 6
  status(1, 2, -1, 0);
  status(3, 2, 0, 0);  // no designation kind 3
  // Fascination set just before makes the three refused lines visible: they neither add an ailment
  // nor clear the one that is there.
  EXPECT_EQ(hero(1).Status, S::FASCINATION);
}

// ---------------------------------------------------------------- STATUS

TEST_F(ScriptServicesTest, BaseStatChangesAreMadeConsistentWithTheBaseMaxima) {
  startBattle();
  Common::GameData::Hero* a = hero(0).player;
  // 50 - 100 is held at 1, the lowest maximum for HP. The current HP follows to 1 and not to 0, so
  // a stat change does not fell the hero.
  services->addStatus(a, BattleScriptServices::StatKind::HITPOINT, -100);
  EXPECT_EQ(hero(0).MaxHitPointBase, 1);
  EXPECT_EQ(hero(0).HitPoint, 1);
  EXPECT_EQ(hero(0).Status, S::NONE);
  EXPECT_EQ(hero(0).nextStatusData.HitPoint, 1);
  EXPECT_EQ(hero(0).nextStatusData.MaxHitPoint, 1);
  EXPECT_TRUE(driver->statusUpdateTweener.IsPlayTween);
  EXPECT_EQ(a->maxHitpoint, hero(0).player->maxHitpoint) << "the play state is not touched";

  // An enhancement does not lift the limit: HP 60 over a base of 50 comes down to 50.
  hero(1).MaxHitPointEnhance = 20;
  hero(1).HitPoint = 60;
  // Changing one stat checks the others as well: this line is about attack, yet it also brings the
  // HP of 60 down to the base maximum.
  services->addStatus(hero(1).player, BattleScriptServices::StatKind::ATTACKPOWER, INT_MAX);
  EXPECT_EQ(hero(1).HitPoint, 50);
  EXPECT_EQ(hero(1).AttackBase, 9999) << "saturated, then held at 9999";
  services->addStatus(hero(1).player, BattleScriptServices::StatKind::MAGICPOINT, -30);
  // The MP maximum may reach 0, unlike that of HP: 20 - 30 is held at 0, and the current MP goes
  // with it.
  EXPECT_EQ(hero(1).MaxMagicPointBase, 0);
  EXPECT_EQ(hero(1).MagicPoint, 0);
  EXPECT_EQ(hero(1).battleStatusData.MaxMagicPoint, 0);
  services->addStatus(nullptr, BattleScriptServices::StatKind::SPEED, 5);
  // The call without a hero is ignored and leaves no record, so only the three real changes count.
  EXPECT_EQ(calls.calls.size(), 3u);
}

// ---------------------------------------------------------------- BTL_ACTION

TEST_F(ScriptServicesTest, ForcedActionsKeepTheLatestPerBattlerAndApplyAsQueued) {
  startBattle();
  // The attributes are how the battler is named (0 GUID, 1 hero position, 2 monster), which one,
  // the action's number and, for guard and charge, the power.
  services->setNextAction(line(Kind::BTL_ACTION, 1, 1, 1, 30));            // hero 1 guards
  services->setNextAction(line(Kind::BTL_ACTION, 2, 2, 2, 40));            // monster 2 charges
  // This names hero A by GUID where the first line used the position. Both lead to the same
  // battler, so this entry takes the other's place.
  services->setNextAction(line(Kind::BTL_ACTION, 0, heroes[0]->guId, 0));  // hero 1 attacks instead
  services->setNextAction(line(Kind::BTL_ACTION, 1, 9, 0));                // no hero 9
  // The line for hero 9 is dropped when it is queued, not later when the actions are applied. Two
  // entries remain, one for hero A and one for Bat.
  ASSERT_EQ(services->actionQueue().size(), 2u);
  services->applyActions();
  EXPECT_TRUE(services->actionQueue().empty());
  EXPECT_EQ(hero(0).selectedBattleCommandType, BattleCommandType::Attack);
  ASSERT_NE(hero(0).selectedBattleCommand, nullptr);
  EXPECT_EQ(hero(0).selectedBattleCommand->type, Common::Rom::BattleCommand::CommandType::ATTACK);
  // The attack line gives no power, so the command gets 100.
  EXPECT_EQ(hero(0).selectedBattleCommand->power, 100);
  EXPECT_EQ(hero(0).targetCharacter.size(), 1u) << "the cleared cursor names no one yet; re-targeting picks";
  // This flag is what takes the hero out of command selection, so the forced action is not
  // replaced from the menu.
  EXPECT_TRUE(hero(0).forceSetCommand);
  EXPECT_FALSE(hero(0).IsCommandSelectable()) << "the menu skips the hero this turn";
  EXPECT_EQ(monster(1).selectedBattleCommandType, BattleCommandType::Charge);
  EXPECT_EQ(monster(1).selectedBattleCommand->power, 40);
  // Charging is aimed at the battler itself, so its target is known at once, as it is for a guard.
  EXPECT_EQ(monster(1).targetCharacter, (std::vector<Battle::BattleCharacterBase*>{&monster(1)}));
}

TEST_F(ScriptServicesTest, ForcedActionKinds) {
  startBattle();
  auto& fire = add<Common::Rom::Skill>("Fire");
  // procSetAction applies a line directly, without the queue that setNextAction fills.
  services->procSetAction(line(Kind::BTL_ACTION, 1, 1, 1, 25));
  EXPECT_EQ(hero(0).selectedBattleCommandType, BattleCommandType::Guard);
  EXPECT_EQ(hero(0).selectedBattleCommand->power, 25);
  EXPECT_EQ(hero(0).targetCharacter, (std::vector<Battle::BattleCharacterBase*>{&hero(0)}));

  const Common::Rom::BattleCommand* before = hero(0).selectedBattleCommand;
  // Without a fourth attribute action 3 means Nothing; with true it means Cancel. Either way the
  // guard's command stays in place, so the type has to be read before the command.
  services->procSetAction(line(Kind::BTL_ACTION, 1, 1, 3));
  EXPECT_EQ(hero(0).selectedBattleCommandType, BattleCommandType::Nothing);
  services->procSetAction(line(Kind::BTL_ACTION, 1, 1, 3, true));
  EXPECT_EQ(hero(0).selectedBattleCommandType, BattleCommandType::Cancel);
  EXPECT_EQ(hero(0).selectedBattleCommand, before) << "nothing keeps the command and targets";

  services->procSetAction(line(Kind::BTL_ACTION, 1, 2, 4, fire.guId));
  EXPECT_EQ(hero(1).selectedBattleCommandType, BattleCommandType::Skill);
  EXPECT_EQ(hero(1).selectedSkill, &fire);
  EXPECT_EQ(hero(1).selectedBattleCommand->type, Common::Rom::BattleCommand::CommandType::SKILL);
  EXPECT_EQ(hero(1).selectedBattleCommand->guId, fire.guId);

  // A target is set beforehand so that the check below can tell kept targets from cleared ones.
  hero(2).targetCharacter = {&monster(0)};
  services->procSetAction(line(Kind::BTL_ACTION, 1, 3, 4, Guid::NewGuid()));
  EXPECT_EQ(hero(2).selectedBattleCommandType, BattleCommandType::Skill);
  // The type becomes Skill although no record was found, so code that reads selectedSkill under
  // that type has to expect null.
  EXPECT_EQ(hero(2).selectedSkill, nullptr);
  EXPECT_EQ(hero(2).targetCharacter, (std::vector<Battle::BattleCharacterBase*>{&monster(0)}))
      << "a skill of no record keeps the targets";

  // A known starting value, so that any effect of the unknown action number would show.
  monster(0).selectedBattleCommandType = BattleCommandType::Undecided;
  services->procSetAction(line(Kind::BTL_ACTION, 2, 1, 5));
  EXPECT_EQ(monster(0).selectedBattleCommandType, BattleCommandType::Undecided) << "no kind 5";
}

// ---------------------------------------------------------------- BTL_STOP

TEST_F(ScriptServicesTest, StopActsOnlyWhileTheBattleIsFought) {
  startBattle();
  // The result is left open on purpose: in the loop below only the state can be the reason for
  // refusing the stop.
  driver->battleResult = BattleResultState::NonFinish;
  for (BattleState s : {BattleState::StartBattleFinishEvent, BattleState::ProcessBattleFinish, BattleState::Result,
                        BattleState::PlayerEscapeSuccess, BattleState::FinishFadeOut}) {
    driver->ChangeBattleState(s);
    services->battleStop();
    EXPECT_EQ(driver->GetBattleState(), s) << static_cast<int>(s);
  }
  driver->ChangeBattleState(BattleState::SelectPlayerBattleCommand);
  // An open menu is set up together with a running frame count, to show that a stop in the middle
  // of a command choice closes the first and leaves the second alone.
  driver->battleCommandState = Battle::SelectBattleCommandState::CommandSelect;
  driver->battleViewer->OpenWindow(Battle::WindowType::PlayerCommandWindow);
  driver->battleStateFrameCount = 12;
  services->battleStop();
  EXPECT_EQ(driver->GetBattleState(), BattleState::StopByEvent);
  EXPECT_EQ(driver->battleStateFrameCount, 12) << "a direct write keeps the frame count";
  EXPECT_EQ(driver->battleCommandState, Battle::SelectBattleCommandState::None) << "the menu takes no more keys";
  EXPECT_EQ(driver->battleViewer->displayWindow, Battle::WindowType::None);

  // Here the state allows a stop and the result does not. The same state with NonFinish restored
  // is then stopped, which shows that the result alone made the difference.
  driver->ChangeBattleState(BattleState::PlayerEscapeFail);
  driver->battleResult = BattleResultState::Win;
  services->battleStop();
  EXPECT_EQ(driver->GetBattleState(), BattleState::PlayerEscapeFail) << "a decided battle is not stopped";
  driver->battleResult = BattleResultState::NonFinish;
  services->battleStop();
  EXPECT_EQ(driver->GetBattleState(), BattleState::StopByEvent);
}

// ---------------------------------------------------------------- queries

TEST_F(ScriptServicesTest, Queries) {
  startBattle();
  using If = Command::IfHeroSourceType;
  using Var = Command::VarHeroSourceType;
  Common::GameData::Hero* b = hero(1).player;
  // Only the play state is marked as down, while the battler's own Status stays NONE. The answer 1
  // below therefore shows that ailment queries read the play state, whereas HP and vitality come
  // from the battler.
  b->statusAilments = S::DOWN;  // the play state's; the battler stands
  b->level = 7;
  hero(1).VitalityBase = 13;
  // The second argument picks the ailment, and 1 asks about down; for the other stats it is passed
  // as 0.
  EXPECT_EQ(services->getStatus(If::STATUS_AILMENTS, 1, b), 1);
  EXPECT_EQ(services->getStatus(If::STATUS_AILMENTS, 0, b), 0);
  EXPECT_EQ(services->getStatus(If::STATUS_AILMENTS, 2, b), 0);
  EXPECT_EQ(services->getStatus(If::LEVEL, 0, b), 7);
  EXPECT_EQ(services->getStatus(If::HITPOINT, 0, b), 40);
  EXPECT_EQ(services->getStatus(If::VITALITY, 0, b), 13);
  EXPECT_EQ(services->getStatus(If::EQUIPMENT_WEIGHT, 0, b), 0);
  EXPECT_EQ(services->getStatus(Var::MAXHITPOINT, b), 50);
  // The party index counts from 1, so the hero at list position 1 answers 2.
  EXPECT_EQ(services->getStatus(Var::PARTYINDEX, b), 2);
  // getPartyStatus counts from 0, unlike the party index above: 2 is the third hero, and both 3
  // and -1 lie outside and give 0.
  EXPECT_EQ(services->getPartyStatus(Var::MAGICPOINT, 2), 10);
  EXPECT_EQ(services->getPartyStatus(Var::MAGICPOINT, 3), 0);
  EXPECT_EQ(services->getPartyStatus(Var::MAGICPOINT, -1), 0);
  EXPECT_EQ(services->getPartyNumber(), 3);
  // Monsters are counted from 1, so 2 is Bat with 30 HP. A number with no monster gives 0 here and
  // an empty Guid from getEnemyGuid.
  EXPECT_EQ(services->getEnemyStatus(Var::HITPOINT, 2), 30);
  EXPECT_EQ(services->getEnemyStatus(Var::HITPOINT, 3), 0);
  EXPECT_EQ(services->getEnemyGuid(1), slime->guId);
  EXPECT_EQ(services->getEnemyGuid(0), Guid());
  EXPECT_TRUE(services->existMember(heroes[2]->guId));
  EXPECT_FALSE(services->existMember(Guid::NewGuid()));
}

TEST_F(ScriptServicesTest, LastSkillTargetIsTheFirstTargetsListPosition) {
  startBattle();
  using List = std::vector<Battle::BattleCharacterBase*>;
  // A reference to the controller's static value, so each check sees what the call before it left
  // there.
  auto& target = Orvel::Script::BattleEventController::lastSkillTargetIndex;
  // With targets in both lists the heroes' list decides, and only its first entry counts: hero C
  // stands at position 2.
  services->setLastSkillTargetIndex(List{&hero(2), &hero(0)}, List{&monster(0)});
  EXPECT_EQ(target, 2);
  // The UniqueID is moved away from the position, as the two would otherwise differ only by one.
  monster(1).UniqueID = 9;
  services->setLastSkillTargetIndex({}, List{&monster(1)});
  EXPECT_EQ(target, 1) << "the list position, not the UniqueID";
  // This battler belongs to neither side of the driver. The search does not fall back on the
  // monster list, or Slime would have set the value to 0.
  Battle::BattleEnemyData stranger;
  services->setLastSkillTargetIndex(List{&stranger}, List{&monster(0)});
  EXPECT_EQ(target, 1) << "a first target of no list keeps the value";
  services->setLastSkillTargetIndex({}, {});
  EXPECT_EQ(target, 1);
}

}  // namespace
}  // namespace battle_test

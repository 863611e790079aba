// The battle driver: the start of a battle, numbering, layout, monster replacement, the
// knock-out check at the start, the background, the fade colour, the notifications and
// the release.
#include <gtest/gtest.h>

#include "battle_fixture.h"

namespace battle_test {
namespace {

using Battle::BattleCommandType;
using Battle::BattleResultState;
using Battle::BattleState;
using S = Common::GameData::Hero::StatusAilments;

// The tests add their records first, then call makeDriver() and then start(), since start() builds
// the combatants from the party and the catalog.
class DriverTest : public BattleTest {};

// Hero numbers go on from one battle to the next, 7 to 10 and then 11 to 14, while monsters begin
// at 1 each time. Code that keeps a hero's number beyond one battle would not find that hero
// again.
TEST_F(DriverTest, HeroesAreNumberedFromSevenAcrossBattlesAndMonstersFromOne) {
  for (const char* name : {"A", "B", "C", "D"}) addMember(addHeroRecord(name));
  const Guid slime = addMonster("Slime", 10).guId;
  makeDriver();
  start({slime, slime, slime});
  std::vector<int> ids;
  for (auto* p : driver->playerData) ids.push_back(p->UniqueID);
  EXPECT_EQ(ids, (std::vector<int>{7, 8, 9, 10}));
  ids.clear();
  for (auto* m : driver->enemyMonsterData) ids.push_back(m->UniqueID);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  // Ends the first battle before the second is started on the same driver.
  driver->ReleaseImageData();
  start({slime});
  ids.clear();
  for (auto* p : driver->playerData) ids.push_back(p->UniqueID);
  EXPECT_EQ(ids, (std::vector<int>{11, 12, 13, 14})) << "idNumber is never reset";
  EXPECT_EQ(driver->enemyMonsterData.front()->UniqueID, 1);
}

TEST_F(DriverTest, StartSetsTheBattleUp) {
  for (const char* name : {"A", "B", "C", "D"}) addMember(addHeroRecord(name));
  const Guid slime = addMonster("Slime", 10).guId;
  makeDriver();
  EXPECT_EQ(driver->BattleResult(), BattleResultState::Standby);
  EXPECT_EQ(driver->backGroundStyle, Battle::BackGroundStyle::FillColor);
  EXPECT_EQ(driver->backGroundColor, xna::Color(0, 0, 0, 0)) << "a first battle fills with a transparent colour";
  start({slime, slime});
  EXPECT_EQ(driver->BattleResult(), BattleResultState::NonFinish);
  EXPECT_TRUE(driver->IsPlayingBattleEffect());
  // During the opening flash the battle already counts as playing, but its scene is not drawn yet.
  EXPECT_FALSE(driver->IsDrawingBattleScene());
  EXPECT_EQ(driver->battleState, BattleState::StartFlash);
  // The windows form two columns and two rows, filled from left to right and then downwards; the
  // right column is mirrored.
  const struct {
    xna::Vector2 base;
    bool mirrored;
  } layout[] = {{{210, 10}, false}, {{520, 10}, true}, {{210, 280}, false}, {{520, 280}, true}};
  for (int i = 0; i < 4; ++i) {
    const auto* p = driver->playerData[i];
    EXPECT_EQ(p->viewIndex, i);
    EXPECT_EQ(p->commandSelectWindowBasePosition, layout[i].base) << i;
    EXPECT_EQ(p->isCharacterImageReverse, layout[i].mirrored) << i;
    // Each combatant's own side includes itself: four friends for a party of four, and two for
    // each of the two monsters.
    EXPECT_EQ(p->friendPartyMember.size(), 4u);
    EXPECT_EQ(p->enemyPartyMember.size(), 2u);
    EXPECT_EQ(p->EscapeSuccessMessage, "The party fled");
  }
  EXPECT_EQ(driver->enemyMonsterData[1]->EscapeSuccessMessage, "Slime ran away");
  // With a base of 100 a monster that tries to run has a full chance from the start.
  EXPECT_EQ(driver->enemyMonsterData[1]->EscapeSuccessBaseParcent, 100);
  EXPECT_EQ(driver->enemyMonsterData[1]->friendPartyMember.size(), 2u);
  EXPECT_TRUE(driver->isContinuable() == false);
}

// Replacing number 2 removes the old monster and appends the new one under the same number, so the
// order becomes 1, 3, 2. A position in the list therefore says nothing about the number.
TEST_F(DriverTest, ReplacingAMonsterKeepsItsIdAndAppends) {
  addMember(addHeroRecord("A"));
  const Guid slime = addMonster("Slime", 10).guId;
  const Guid bat = addMonster("Bat", 8).guId;
  makeDriver();
  start({slime, slime, slime});
  // Kept across the replacement on purpose: the running turn may still point at the old monster,
  // so the object has to outlive its place in the list.
  Battle::BattleEnemyData* old = driver->enemyMonsterData[1];
  // Counted just before the replacement, so that a picture not given back would show as one
  // reference too many.
  const int before = imageReferences();
  Battle::BattleEnemyData* added = driver->addEnemyData(bat, std::nullopt, 2);
  ASSERT_NE(added, nullptr);
  std::vector<int> ids;
  for (auto* m : driver->enemyMonsterData) ids.push_back(m->UniqueID);
  EXPECT_EQ(ids, (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(driver->enemyMonsterData.back(), added);
  EXPECT_EQ(old->imageId, -1) << "the replaced monster gave back its picture";
  EXPECT_EQ(imageReferences(), before) << "one picture given back, one taken";
  EXPECT_EQ(old->Name, "Slime") << "and stays valid for the running turn";
}

TEST_F(DriverTest, AGuidOfNoMonsterMakesNoCombatant) {
  // Battle events pass any record; as written a combatant without a monster is made.
  addMember(addHeroRecord("A"));
  const Guid slime = addMonster("Slime", 10).guId;
  const Guid hero = addHeroRecord("NotAMonster").guId;
  makeDriver();
  // Must be in place before start(), which writes the log lines checked below.
  Common::ConsoleLog::Capture log;
  start({slime, hero, Guid::NewGuid(), slime});
  ASSERT_EQ(driver->enemyMonsterData.size(), 2u);
  // Numbers are given only to monsters that are really made, so the second Slime gets 2 although
  // two entries were skipped between them.
  EXPECT_EQ(driver->enemyMonsterData[1]->UniqueID, 2);
  // One line for each skipped entry, in the order of the list: the hero's record first, then the
  // unknown id.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find(hero.ToString()), std::string::npos);
  EXPECT_EQ(driver->addEnemyData(hero, std::nullopt, -1), nullptr);
}

TEST_F(DriverTest, AShortLayoutPlacesOnlyTheMonstersItHasPointsFor) {
  // As written the layout array is read past its end.
  addMember(addHeroRecord("A"));
  const Guid slime = addMonster("Slime", 10).guId;
  makeDriver();
  // One point for three monsters: the first takes it, and the other two fall back to an
  // arrangement that is not manual.
  start({slime, slime, slime}, {xna::Point(100, 200)});
  using T = Battle::BattleEnemyData::MonsterArrangementType;
  EXPECT_EQ(driver->enemyMonsterData[0]->arrangmentType, T::Manual);
  EXPECT_EQ(driver->enemyMonsterData[0]->pos, xna::Point(100, 200));
  EXPECT_NE(driver->enemyMonsterData[1]->arrangmentType, T::Manual);
  EXPECT_NE(driver->enemyMonsterData[2]->arrangmentType, T::Manual);
}

// The check at the start covers both sides but leaves different commands behind: a fallen hero
// gets Nothing_Down and a fallen monster Cancel, while those standing stay undecided.
TEST_F(DriverTest, CombatantsWithoutHitPointsAreKnockedOutAtTheStart) {
  Common::GameData::Hero& down = addMember(addHeroRecord("A"));
  // Set on the party record before start(), which copies it into the combatant.
  down.hitpoint = 0;
  addMember(addHeroRecord("B"));
  const Guid slime = addMonster("Slime", 10).guId;
  const Guid dead = addMonster("Ghost", 0).guId;
  makeDriver();
  start({slime, dead, dead});
  const Battle::BattlePlayerData* h0 = driver->playerData[0];
  EXPECT_EQ(h0->Status, S::DOWN);
  EXPECT_EQ(h0->selectedBattleCommandType, BattleCommandType::Nothing_Down);
  EXPECT_EQ(h0->characterImageColor, xna::Color::DarkSlateGray);
  // The status shown on screen is a copy of its own and has to agree with the combatant from the
  // first frame on.
  EXPECT_EQ(h0->battleStatusData.StatusAilments, S::DOWN);
  EXPECT_EQ(driver->playerData[1]->characterImageColor, xna::Color::White);
  EXPECT_EQ(driver->playerData[1]->battleStatusData.HitPoint, driver->playerData[1]->HitPoint);
  const Battle::BattleEnemyData* m1 = driver->enemyMonsterData[1];
  EXPECT_EQ(m1->Status, S::DOWN);
  EXPECT_EQ(m1->selectedBattleCommandType, BattleCommandType::Cancel);
  const auto& fading = driver->battleViewer->fadeoutEnemyList;
  // Both fallen monsters fade out, although they come from the same record and share one sound.
  EXPECT_EQ(fading.size(), 2u);
  EXPECT_EQ(driver->enemyMonsterData[0]->selectedBattleCommandType, BattleCommandType::Undecided);
  EXPECT_EQ(watcher.sounds, (std::vector<std::string>{"defeat"})) << "one sound for all who fall";
}

TEST_F(DriverTest, FadeColourOnlyInTheFadingStates) {
  addMember(addHeroRecord("A"));
  makeDriver();
  start({addMonster("Slime", 10).guId});
  const VantorGfx::Color flash = driver->GetFadeScreenColor();
  // Divided as double and then narrowed, to reach the same float as the grey of the flash.
  EXPECT_FLOAT_EQ(flash.r, static_cast<float>(128 / 255.0));
  EXPECT_FLOAT_EQ(flash.a, 1.0f);
  // The loop goes by the numeric values of BattleState, so states added to or moved within the
  // enum change what this range covers.
  for (int s = 3; s <= 40; ++s) {
    driver->battleState = static_cast<BattleState>(s);
    const VantorGfx::Color c = driver->GetFadeScreenColor();
    EXPECT_EQ(c.a, 0.0f) << s;
    EXPECT_EQ(c.r, 0.0f) << s;
  }
  driver->battleState = BattleState::FinishFadeOut;
  // Already opaque when the state is entered, before any update has run.
  EXPECT_FLOAT_EQ(driver->GetFadeScreenColor().a, 1.0f);
}

TEST_F(DriverTest, StartFlashDrawsOnlyTheGrayOverlay) {
  addMember(addHeroRecord("A"));
  makeDriver();
  start({addMonster("Slime", 10).guId});
  // The list of draw calls is shared by all sprite batches and keeps growing, so it is emptied to
  // count just this one Draw().
  VantorGfx::SpriteBatch::drawCalls.clear();
  driver->Draw();
  ASSERT_EQ(VantorGfx::SpriteBatch::drawCalls.size(), 1u);
  const auto& fill = VantorGfx::SpriteBatch::drawCalls[0];
  // The overlay covers the whole screen of 960 by 540.
  EXPECT_EQ(fill.dest.width, 960);
  EXPECT_EQ(fill.dest.height, 540);
  EXPECT_NEAR(fill.col.a, 1.0f, 1e-6);
}

TEST_F(DriverTest, BackgroundStyleStaysAndItsImageGoesAtTheRelease) {
  addMember(addHeroRecord("A"));
  auto& bg = add<Common::Rom::BattleBackground>("Field");
  bg.path = "res/bg/field.png";
  makeDriver();
  Common::Rom::Map::BattleSetting setting;
  // The background is looked up by this id when the battle starts.
  setting.battleBg = bg.guId;
  start({addMonster("Slime", 10).guId}, {}, setting);
  EXPECT_EQ(driver->backGroundStyle, Battle::BackGroundStyle::Image);
  // An id above 0 means the picture was really loaded; -1 stands for none.
  EXPECT_GT(driver->backGroundImageId, 0);
  driver->ReleaseImageData();
  EXPECT_EQ(driver->backGroundImageId, -1);
  EXPECT_EQ(driver->backGroundStyle, Battle::BackGroundStyle::Image) << "the style stays Image with id -1";
  start({addMonster("Bat", 3).guId});  // a setting without a background keeps the style
  EXPECT_EQ(driver->backGroundStyle, Battle::BackGroundStyle::Image);
  EXPECT_EQ(driver->backGroundImageId, -1);
}

// Handlers are told apart by the address of their key, so keyA and keyB differ although both hold
// 0. The first raise adds 1 and 10 to a; after one unsubscribe only the first handler is left, and
// a goes from 11 to 12.
TEST_F(DriverTest, NotificationsAppendRemoveTheLastAndEndWithTheBattle) {
  addMember(addHeroRecord("A"));
  makeDriver();
  int a = 0, b = 0;
  const int keyA = 0, keyB = 0;
  driver->BattleResultWinEvents.subscribe(&keyA, [&a] { ++a; });
  driver->BattleResultWinEvents.subscribe(&keyA, [&a] { a += 10; });
  driver->BattleResultWinEvents.subscribe(&keyB, [&b] { ++b; });
  driver->BattleResultWinEvents.raise();
  EXPECT_EQ(a, 11) << "a handler subscribed twice runs twice";
  driver->BattleResultWinEvents.unsubscribe(&keyA);
  driver->BattleResultWinEvents.raise();
  EXPECT_EQ(a, 12) << "unsubscribing removed the last subscription";
  EXPECT_EQ(b, 2);
  // Gives the other three lists a handler as well, so that finding them empty after the release
  // means something.
  driver->BattleStartEvents.subscribe(&keyA, [] {});
  driver->BattleResultLoseGameOverEvents.subscribe(&keyA, [] {});
  driver->BattleResultEscapeEvents.subscribe(&keyA, [] {});
  start({addMonster("Slime", 10).guId});
  driver->ReleaseImageData();
  EXPECT_TRUE(driver->BattleStartEvents.empty());
  EXPECT_TRUE(driver->BattleResultWinEvents.empty());
  EXPECT_TRUE(driver->BattleResultLoseGameOverEvents.empty());
  EXPECT_TRUE(driver->BattleResultEscapeEvents.empty());
}

// No battle is started, because the answer depends on the result alone. An ordinary game over
// can't be continued, while Lose_Advanced_GameOver can.
TEST_F(DriverTest, ContinuableOutcomes) {
  makeDriver();
  const std::pair<BattleResultState, bool> cases[] = {{BattleResultState::Standby, false},
                                                      {BattleResultState::NonFinish, false},
                                                      {BattleResultState::Win, false},
                                                      {BattleResultState::Lose_GameOver, false},
                                                      {BattleResultState::Lose_Continue, true},
                                                      {BattleResultState::Escape, true},
                                                      {BattleResultState::Lose_Advanced_GameOver, true},
                                                      {BattleResultState::Escape_ToTitle, false}};
  for (const auto& [result, continuable] : cases) {
    driver->battleResult = result;
    EXPECT_EQ(driver->isContinuable(), continuable) << Battle::battleResultName(result);
  }
}

TEST_F(DriverTest, PrepareEndsAtItsFirstStepIn2D) {
  makeDriver();
  Vantor::Coroutine routine = driver->prepare();
  // False means the routine has finished, so a caller waiting for it loses no frame here.
  EXPECT_FALSE(routine.step());
  EXPECT_FALSE(driver->isWrongFromCurrentBg(Guid::NewGuid()));
  // Callers have to expect null when there is no VR camera.
  EXPECT_EQ(driver->GetVrCameraData(), nullptr);
}

TEST_F(DriverTest, ApplyDebugSettingRevivesAndRefills) {
  Common::GameData::Hero& hero = addMember(addHeroRecord("A"));
  hero.hitpoint = 0;
  makeDriver();
  start({addMonster("Slime", 10).guId});
  Battle::BattlePlayerData* p = driver->playerData[0];
  // Makes sure that the hero really starts fallen, since the checks below would otherwise prove no
  // revival.
  ASSERT_EQ(p->Status, S::DOWN);
  // Changed on the party record after the start; the combatant follows only when
  // ApplyDebugSetting() is called.
  hero.hitpoint = 12;
  driver->ApplyDebugSetting();
  EXPECT_EQ(p->Status, S::NONE);
  EXPECT_EQ(p->characterImageColor, xna::Color::White);
  EXPECT_EQ(p->HitPoint, 12);
  // The displayed copy is refreshed in the same call, without waiting for an update.
  EXPECT_EQ(p->battleStatusData.HitPoint, 12);
}

}  // namespace
}  // namespace battle_test

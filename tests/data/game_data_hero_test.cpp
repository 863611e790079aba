/*
 * Checks how a hero's level, stats, skills and equipment bonuses follow from its catalog record,
 * the shared experience table and the six equipment slots. Each hero made here is built from one
 * record, then changed by experience, level or equipment, and its stored totals are compared with
 * worked numbers. Bonuses are added into the totals and also kept apart in the equipment effect,
 * so a later refresh can take them out again. The last test sends a hero through its saved chunk.
 */
#include "data/game_data_hero.h"

#include <gtest/gtest.h>

#include "data/party.h"
#include "play_records_fixture.h"

namespace {

using namespace Orvel::Common;
using fixture::guidOf;
using GameData::Hero;
using GameData::Party;

class HeroTest : public fixture::PlayCatalog {
 protected:
  // The table is static, and both hero creation and level changes read it, so it must be built
  // before any hero.
  void SetUp() override {
    PlayCatalog::SetUp();
    Party::createExpTable();
    rom = add<Rom::Hero>("00000000-0000-0000-0000-0000000000a1", "Aria");
  }
  // Reads the record as it stands at the call, so a test sets starting stats, level and skills on
  // rom first.
  std::unique_ptr<Hero> make() { return Party::createHeroFromRom(catalog, *rom); }
  Rom::Hero* rom = nullptr;
};

// Entry c of a row is the total experience at which level c + 2 begins: in row 2, 26 gives level 2
// and 84 gives level 3.
TEST_F(HeroTest, ExperienceTableRows) {
  const std::int32_t first[5][6] = {{26, 85, 189, 357, 612, 985},
                                    {26, 84, 187, 353, 606, 975},
                                    {26, 84, 186, 350, 600, 966},
                                    {25, 83, 184, 346, 594, 956},
                                    {25, 82, 182, 343, 588, 946}};
  const std::int32_t last[5] = {7681875, 7606562, 7531250, 7455937, 7380625};
  for (int row = 0; row < 5; ++row) {
    for (int c = 0; c < 6; ++c) EXPECT_EQ(Party::expTable[row][c], first[row][c]) << row << "," << c;
    EXPECT_EQ(Party::expTable[row][98], last[row]) << row;
    // Strictly rising thresholds leave exactly one level for each experience total.
    for (int c = 1; c < 99; ++c) EXPECT_LT(Party::expTable[row][c - 1], Party::expTable[row][c]);
  }
  // Outside the table: its nearest edge.
  EXPECT_EQ(Party::expAt(7, 200), last[4]);
  EXPECT_EQ(Party::expAt(-1, -5), 26);
}

TEST_F(HeroTest, GrowthCurves) {
  struct Case {
    int level, start;
    float growth, rate;
    int expected;
  } cases[] = {
      {1, 10, 3, 1.1f, 10},      {0, 10, 3, 1.1f, 10},  {2, 10, 3, 1.1f, 13},       {4, 10, 3, 1.1f, 19},
      {3, 10, 1.45f, 1, 12},     {3, -5, 0.75f, 1, -3}, {99, 100, 500, 1.5f, 9999}, {50, 9999, 1, 1, 9999},
      {1000000000, 1, 1, 1, 99},  // a level beyond the table counts as the top level
  };
  for (const auto& c : cases) {
    Hero h;
    h.level = c.level;
    EXPECT_EQ(h.calcStatus(c.start, c.growth, c.rate), c.expected) << c.level << " " << c.start;
  }
}

TEST_F(HeroTest, AddExpMovesTheLevelBothWays) {
  auto h = make();
  ASSERT_EQ(h->level, 1);
  h->AddExp(100, catalog);  // passes 26 and 84, not 186
  EXPECT_EQ(h->level, 3);
  EXPECT_EQ(h->exp, 100);
  h->AddExp(-1000, catalog);
  EXPECT_EQ(h->exp, 0);
  EXPECT_EQ(h->level, 1);
  // Experience stops at the last entry of row 2, 7531250, so adding the largest integer twice must
  // not wrap to a negative total.
  h->AddExp(2147483647, catalog);
  h->AddExp(2147483647, catalog);  // no overflow on the way
  EXPECT_EQ(h->exp, 7531250);
  EXPECT_EQ(h->level, 99);
  h->AddExp(-2147483647 - 1, catalog);
  EXPECT_EQ(h->exp, 0);
}

// A level change moves the maximum by the difference between two points of the curve, so the extra
// 50 survives: level 3 gives 100 + 2 * 10 + 50 = 170.
TEST_F(HeroTest, LevelUpKeepsCurrentHpAndTheEquipmentDifference) {
  rom->hp = 100;
  rom->hpGrowth = 10;
  rom->hpGrowthRate = 1;
  auto h = make();
  h->maxHitpoint += 50;  // an equipment or item bonus on top of the curve
  h->hitpoint = 60;
  h->AddExp(100, catalog);  // level 3
  EXPECT_EQ(h->maxHitpoint, 100 + 20 + 50);
  EXPECT_EQ(h->hitpoint, 60);
  // Unlike AddExp, SetLevel refills hit and magic points, and it sets experience to the threshold
  // of the level: 0 for level 1, 26 for level 2.
  h->SetLevel(1, catalog);
  EXPECT_EQ(h->exp, 0);
  EXPECT_EQ(h->level, 1);
  EXPECT_EQ(h->maxHitpoint, 150);
  EXPECT_EQ(h->hitpoint, 150);
  EXPECT_EQ(h->magicpoint, h->maxMagicpoint);
  h->SetLevel(2, catalog);
  EXPECT_EQ(h->exp, 26);
  EXPECT_EQ(h->level, 2);
}

// One AddExp call that passes several learning levels adds just the first match in list order,
// here the level 5 skill. A listed GUID with no skill in the catalog is passed over.
TEST_F(HeroTest, SkillsOfReachedLevels) {
  add<Rom::Skill>("00000000-0000-0000-0000-0000000000b3");
  add<Rom::Skill>("00000000-0000-0000-0000-0000000000b5");
  // Level 5 listed before level 3.
  rom->skillLearnLevelsList = {{guidOf("00000000-0000-0000-0000-0000000000b5"), 5},
                               {guidOf("00000000-0000-0000-0000-0000000000b3"), 3},
                               {guidOf("00000000-0000-0000-0000-0000000000ff"), 1}};
  auto h = make();
  EXPECT_TRUE(h->skills.empty());
  h->AddExp(1000, catalog);  // level 6
  ASSERT_EQ(h->skills.size(), 1u);
  EXPECT_EQ(h->skills[0]->guId, guidOf("00000000-0000-0000-0000-0000000000b5"));
  h->AddExp(0, catalog);  // no duplicate
  EXPECT_EQ(h->skills.size(), 1u);

  // Experience for a start at level 5 is entry 3 of the row, 350.
  rom->level = 5;  // creation learns every listed skill up to the start level
  auto created = make();
  EXPECT_EQ(created->exp, Party::expTable[2][3]);
  EXPECT_EQ(created->skills.size(), 2u);
  EXPECT_EQ(created->hitpoint, created->maxHitpoint);
}

TEST_F(HeroTest, BareHandsUseTheFirstEffectAndGainDexterity) {
  // calcEquipmentEffect is static and takes no catalog, so the first effect has to be found
  // through the global instance.
  Catalog::sInstance = &catalog;
  add<Rom::Effect>("00000000-0000-0000-0000-0000000000e1");
  add<Rom::Effect>("00000000-0000-0000-0000-0000000000e2");
  auto* sword = weapon("00000000-0000-0000-0000-0000000000c1", 12);
  sword->equipable->dexterity = 3;
  sword->weapon->effect = guidOf("00000000-0000-0000-0000-0000000000e9");
  sword->weapon->attribute = 2;
  sword->weapon->attrAttack = 7;
  std::array<const Rom::Item*, 6> none{};
  auto bare = Hero::calcEquipmentEffect(none);
  EXPECT_EQ(bare->attackEffect, guidOf("00000000-0000-0000-0000-0000000000e1"));
  EXPECT_EQ(bare->dexterity, 95);
  // The remaining five slots are null. With a weapon in hand the bare-hand dexterity of 95 is gone
  // and just the sword's own 3 counts.
  std::array<const Rom::Item*, 6> armed{sword};
  auto e = Hero::calcEquipmentEffect(armed);
  EXPECT_EQ(e->attackEffect, guidOf("00000000-0000-0000-0000-0000000000e9"));
  EXPECT_EQ(e->dexterity, 3);
  EXPECT_EQ(e->attack, 12);
  EXPECT_EQ(e->attackElement, 2);
  EXPECT_EQ(e->elementAttack, 7);
}

TEST_F(HeroTest, EquipmentTrimmedToTheLimits) {
  auto h = make();
  h->maxHitpoint = 9990;
  h->power = 9000;
  auto* ring = equipable("00000000-0000-0000-0000-0000000000c2");
  ring->equipable->hitpoint = 100;
  ring->equipable->power = 500;
  auto* axe = weapon("00000000-0000-0000-0000-0000000000c3", 600);
  h->equipments[0] = axe;
  h->equipments[4] = ring;
  h->refreshEquipmentEffect(false);
  EXPECT_EQ(h->maxHitpoint, 9999);
  // 9990 + 100 would pass the limit of 9999, so the effect records the 9 that fitted, not the
  // ring's 100.
  EXPECT_EQ(h->equipmentEffect->maxHitpoint, 9);
  EXPECT_EQ(h->power, 9999);
  EXPECT_EQ(h->equipmentEffect->attack, 0);

  auto* curse = equipable("00000000-0000-0000-0000-0000000000c4");
  curse->equipable->hitpoint = -100000;
  curse->equipable->magicpoint = -100000;
  curse->equipable->critical = -5;
  h->equipments = {};
  // The floors differ: maximum hit points stop at 1, maximum magic points at 0.
  h->equipments[5] = curse;
  h->refreshEquipmentEffect(true);
  EXPECT_EQ(h->maxHitpoint, 1);
  EXPECT_EQ(h->maxMagicpoint, 0);
  EXPECT_EQ(h->equipmentEffect->critical, 0);
}

// Each refresh first takes out the bonus recorded by the one before, so emptying the slot brings
// back the old totals. Current hit points stay at 5 throughout.
TEST_F(HeroTest, PreviewAndRestoreIsExact) {
  auto h = make();
  auto* helm = equipable("00000000-0000-0000-0000-0000000000c5");
  helm->equipable->hitpoint = 40;
  helm->equipable->speed = -3;
  helm->equipable->magic = 2;
  h->hitpoint = 5;
  const Hero before = [&] {
    Hero copy;
    copy.maxHitpoint = h->maxHitpoint;
    copy.speed = h->speed;
    copy.magic = h->magic;
    return copy;
  }();
  h->equipments[2] = helm;
  h->refreshEquipmentEffect(false);
  EXPECT_EQ(h->maxHitpoint, before.maxHitpoint + 40);
  EXPECT_EQ(h->speed, before.speed - 3);
  h->equipments[2] = nullptr;
  h->refreshEquipmentEffect(false);
  EXPECT_EQ(h->maxHitpoint, before.maxHitpoint);
  EXPECT_EQ(h->speed, before.speed);
  EXPECT_EQ(h->magic, before.magic);
  EXPECT_EQ(h->hitpoint, 5);
}

// Hit points decide the DOWN flag: at 0 it replaces all other ailments, above 0 it alone is
// removed. Values are also brought into range, hit points to the hero's own maximum.
TEST_F(HeroTest, ConsistencyAndTheDownAilment) {
  Hero h;
  h.maxHitpoint = 100;
  h.hitpoint = 0;
  h.statusAilments = Hero::POISON | Hero::SLEEP;
  h.consistency();
  EXPECT_EQ(h.statusAilments, Hero::DOWN);
  h.hitpoint = 5;
  h.statusAilments = Hero::DOWN | Hero::POISON;
  h.consistency();
  EXPECT_EQ(h.statusAilments, Hero::POISON);
  h.hitpoint = 20000;
  h.magicpoint = -4;
  h.power = 12000;
  h.speed = -1;
  h.consistency();
  EXPECT_EQ(h.hitpoint, 100);
  EXPECT_EQ(h.magicpoint, 0);
  EXPECT_EQ(h.power, 9999);
  EXPECT_EQ(h.speed, 0);
}

TEST_F(HeroTest, ChunkRoundTripAndDeletedSkills) {
  auto* skill = add<Rom::Skill>("00000000-0000-0000-0000-0000000000b1");
  auto* sword = weapon("00000000-0000-0000-0000-0000000000c1", 5);
  auto h = make();
  h->equipments[0] = sword;
  h->refreshEquipmentEffect(true);
  h->skills = {skill};
  h->AddExp(500, catalog);
  h->statusAilments = Hero::POISON;
  h->hitpoint = 7;
  Hero back = fixture::roundTrip(catalog, *h);
  EXPECT_EQ(back.rom, rom);
  for (auto f : {&Hero::level, &Hero::maxHitpoint, &Hero::maxMagicpoint, &Hero::hitpoint, &Hero::magicpoint,
                 &Hero::power, &Hero::vitality, &Hero::magic, &Hero::speed, &Hero::exp, &Hero::statusAilments})
    EXPECT_EQ(back.*f, (*h).*f);
  // These compare pointers: reading must resolve the saved GUIDs to the same catalog records.
  EXPECT_EQ(back.equipments, h->equipments);
  EXPECT_EQ(back.skills, h->skills);
  EXPECT_EQ(back.equipmentEffect->attack, 5);

  BinaryWriter w;
  GameDataManager::saveChunk(*h, w);
  // The hero holds plain pointers to skills, so its list is emptied before the catalog drops the
  // record. The chunk was written earlier and still names the skill.
  h->skills.clear();
  catalog.deleteItem(skill->guId);  // a skill deleted from the game since the save
  Hero noSkill;
  BinaryReader r(w.data());
  GameDataManager::readChunk(catalog, noSkill, r);
  EXPECT_TRUE(noSkill.skills.empty());
  EXPECT_EQ(noSkill.level, h->level);
}

}  // namespace

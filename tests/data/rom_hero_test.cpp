// Hero records: stored order, lists, item permissions, early ends.
#include "data/rom_hero.h"

#include "record_kind_fixture.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::G;

namespace {

// Builds hero payloads by hand and checks what the reader makes of them, so the expected layout is
// spelled out apart from the record's own load and save code. One helper writes the opening fields
// and another continues to the end of the record. The tests pass these bytes to readOne, then
// compare the fields and the log, which stays empty unless the data ends early. Complete records
// are also written back and compared byte for byte.
constexpr const char* kHero = "10000000-0000-0000-0000-000000000001";
constexpr const char* kGraphic = "20000000-0000-0000-0000-000000000002";
constexpr const char* kSkill = "30000000-0000-0000-0000-000000000003";
constexpr const char* kItemA = "40000000-0000-0000-0000-00000000000a";
constexpr const char* kItemB = "40000000-0000-0000-0000-00000000000b";
// Every equipment slot gets its own GUID, so two slots read in the wrong order fail the
// comparison.
constexpr const char* kWeapon = "50000000-0000-0000-0000-000000000001";
constexpr const char* kShield = "50000000-0000-0000-0000-000000000002";
constexpr const char* kHead = "50000000-0000-0000-0000-000000000003";
constexpr const char* kBody = "50000000-0000-0000-0000-000000000004";
constexpr const char* kAcc0 = "50000000-0000-0000-0000-000000000005";
constexpr const char* kAcc1 = "50000000-0000-0000-0000-000000000006";
constexpr const char* kCommand = "60000000-0000-0000-0000-000000000001";
constexpr const char* kFace = "70000000-0000-0000-0000-000000000001";

// Up to and including the level.
Bytes heroHead() {
  // Stopping after the level gives the early-end test a clean field boundary, and gives the
  // huge-count test a start onto which it can put its own stats and lists.
  Bytes p = Bytes::base(kHero, "Aldo");
  p.guid(kGraphic).i32(7);
  return p;
}

// A whole hero payload in stored order, with distinct values.
Bytes heroPayload(const std::vector<std::pair<const char*, bool>>& permissions) {
  Bytes p = heroHead();
  // The integers run 11 to 14 and the floats move up by one per stat, so magic, the third, gets
  // 13, 3.5 and 3.25. These fractions are exact in binary, which lets the tests compare floats
  // with EXPECT_EQ.
  int v = 11;
  for (int stat = 0; stat < 4; ++stat) {  // power, vitality, magic, speed
    p.i32(v++);
    fixture::f32(p, 1.5f + stat);
    fixture::f32(p, 1.25f + stat);
  }
  p.i32(1).guid(kSkill).i32(5);
  // The count is the number of pairs passed in, repeats included: the repeated-item test stores 3
  // here although two distinct items remain after reading.
  p.i32(static_cast<std::int32_t>(permissions.size()));
  for (auto [g, b] : permissions) fixture::boolean(p.guid(g), b);
  p.guid(kWeapon).guid(kShield).guid(kHead).guid(kBody).guid(kAcc0);
  fixture::boolean(p, true);   // isAutoBattle
  fixture::boolean(p, false);  // isLevelFixed
  p.i32(1).guid(kCommand);
  p.guid(kAcc1).str("brave").guid(kFace);
  p.i32(40);
  fixture::f32(p, 6.0f);
  fixture::f32(p, 1.5f);
  p.i32(20);
  fixture::f32(p, 3.0f);
  fixture::f32(p, 1.75f);
  // The six flags are not symmetric, so reading them in reverse order would also be caught.
  for (bool b : {true, false, false, true, false, true}) fixture::boolean(p, b);
  p.i32(4).i32(25);
  // False is the opposite of the construction value of moveForward, so a flag that was not read
  // would show.
  fixture::boolean(p, false);
  return p;
}

using HeroRecord = fixture::RecordKind;

// Because each field has a recognisable value, one skipped or swapped read shifts the later ones
// and fails here. The byte comparison at the end also covers fields without their own check, such
// as vitalityGrowth.
TEST_F(HeroRecord, ReadsEveryFieldInStoredOrder) {
  auto* h = readOne<Rom::Hero>(Catalog::SIGNATURE_HERO, heroPayload({{kItemA, true}, {kItemB, false}}));
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(h->name, "Aldo");
  EXPECT_EQ(h->graphic, G(kGraphic));
  EXPECT_EQ(h->level, 7);
  EXPECT_EQ(h->power, 11);
  EXPECT_EQ(h->powerGrowth, 1.5f);
  EXPECT_EQ(h->powerGrowthRate, 1.25f);
  EXPECT_EQ(h->vitality, 12);
  EXPECT_EQ(h->magic, 13);
  EXPECT_EQ(h->magicGrowth, 3.5f);
  EXPECT_EQ(h->speed, 14);
  EXPECT_EQ(h->speedGrowthRate, 4.25f);
  ASSERT_EQ(h->skillLearnLevelsList.size(), 1u);
  EXPECT_EQ(h->skillLearnLevelsList[0].skill, G(kSkill));
  EXPECT_EQ(h->skillLearnLevelsList[0].level, 5);
  EXPECT_TRUE(h->availableItemsList.allows(G(kItemA)));
  EXPECT_FALSE(h->availableItemsList.allows(G(kItemB)));
  EXPECT_TRUE(h->availableItemsList.allows(G(kSkill)));  // no entry: allowed
  EXPECT_EQ(h->equipments.weapon, G(kWeapon));
  EXPECT_EQ(h->equipments.shield, G(kShield));
  EXPECT_EQ(h->equipments.head, G(kHead));
  EXPECT_EQ(h->equipments.body, G(kBody));
  // The first accessory comes with the equipment, the second only after the commands.
  EXPECT_EQ(h->equipments.accessory[0], G(kAcc0));
  EXPECT_EQ(h->equipments.accessory[1], G(kAcc1));
  EXPECT_TRUE(h->isAutoBattle);
  EXPECT_FALSE(h->isLevelFixed);
  EXPECT_EQ(h->battleCommandList, std::vector<Guid>{G(kCommand)});
  EXPECT_EQ(h->description, "brave");
  EXPECT_EQ(h->face, G(kFace));
  EXPECT_EQ(h->hp, 40);
  EXPECT_EQ(h->hpGrowth, 6.0f);
  EXPECT_EQ(h->hpGrowthRate, 1.5f);
  EXPECT_EQ(h->mp, 20);
  EXPECT_EQ(h->mpGrowth, 3.0f);
  EXPECT_EQ(h->mpGrowthRate, 1.75f);
  EXPECT_EQ(h->fixEquipments, (std::array<bool, 6>{true, false, false, true, false, true}));
  EXPECT_EQ(h->levelGrowthRate, 4);
  EXPECT_EQ(h->poisonDamegePercent, 25);
  EXPECT_FALSE(h->moveForward);

  // The writer stores the same sequence.
  EXPECT_EQ(payloadOf(*h), heroPayload({{kItemA, true}, {kItemB, false}}).b);
}

// Pins the construction values, which the early-end test relies on for fields the data does not
// reach. Comparing payloads after the round trip covers the fields not listed one by one.
TEST_F(HeroRecord, DefaultsAndTheirRoundTrip) {
  Rom::Hero fresh;
  EXPECT_EQ(fresh.level, 1);
  EXPECT_EQ(fresh.power, 10);
  EXPECT_EQ(fresh.powerGrowth, 2.0f);
  EXPECT_EQ(fresh.speedGrowthRate, 1.01f);
  EXPECT_EQ(fresh.hp, 30);
  EXPECT_EQ(fresh.hpGrowth, 5.0f);
  EXPECT_EQ(fresh.mp, 10);
  EXPECT_EQ(fresh.levelGrowthRate, 2);
  EXPECT_EQ(fresh.poisonDamegePercent, 10);
  EXPECT_TRUE(fresh.moveForward);
  // A new hero already has a GUID of its own, and the round trip has to bring back that same one.
  EXPECT_FALSE(fresh.guId.isEmpty());
  auto* back = roundTrip(fresh);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->guId, fresh.guId);
  EXPECT_EQ(payloadOf(*back), payloadOf(fresh));
}

// Stored as A true, B true, A false. The second A overwrites the value of the first entry instead
// of adding a third, so the list has two entries, with A still at index 0 but now false.
TEST_F(HeroRecord, RepeatedItemKeepsItsLastValueAtItsFirstPlace) {
  auto* h = readOne<Rom::Hero>(Catalog::SIGNATURE_HERO, heroPayload({{kItemA, true}, {kItemB, true}, {kItemA, false}}));
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(h->availableItemsList.size(), 2u);
  EXPECT_EQ(h->availableItemsList.entries()[0].first, G(kItemA));
  EXPECT_FALSE(h->availableItemsList.allows(G(kItemA)));
  EXPECT_TRUE(h->availableItemsList.allows(G(kItemB)));
  EXPECT_EQ(h->description, "brave");  // the rest still read in place
}

// The payload stops right after the level. Level 7 comes from the data, while power 10, hp 30 and
// moveForward true are construction values, and the end is logged once.
TEST_F(HeroRecord, EarlyEndKeepsWhatWasRead) {
  auto* h = readOne<Rom::Hero>(Catalog::SIGNATURE_HERO, heroHead());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(log, std::vector<std::string>{kEnd});
  EXPECT_EQ(h->level, 7);
  EXPECT_EQ(h->power, 10);
  EXPECT_EQ(h->hp, 30);
  EXPECT_TRUE(h->moveForward);
}

// A count of 0x7FFFFFFF is followed by one complete entry. The reader has to stop at the end of
// the data and keep that entry, not reserve or loop by the stored count.
TEST_F(HeroRecord, HugeCountsEndWithTheData) {
  struct Case {
    const char* what;
    int list;  // which count is huge: 0 skills, 1 items
  } cases[] = {{"skill list", 0}, {"item permissions", 1}};
  for (const auto& c : cases) {
    Bytes p = heroHead();
    // All four stats must be present, since the two lists come after them and would otherwise be
    // read from the wrong place.
    for (int stat = 0; stat < 4; ++stat) {
      p.i32(10);
      fixture::f32(p, 2.0f);
      fixture::f32(p, 1.0f);
    }
    if (c.list == 0) {
      p.i32(0x7FFFFFFF).guid(kSkill).i32(3);
    } else {
      // The skill count of zero comes first, so the huge number lands on the item permissions.
      p.i32(0).i32(0x7FFFFFFF);
      fixture::boolean(p.guid(kItemA), false);
    }
    auto* h = readOne<Rom::Hero>(Catalog::SIGNATURE_HERO, p);
    ASSERT_NE(h, nullptr) << c.what;
    // The exact match in the second round also needs the log to start afresh with each read.
    EXPECT_EQ(log, std::vector<std::string>{kEnd}) << c.what;
    EXPECT_EQ(h->skillLearnLevelsList.size(), c.list == 0 ? 1u : 0u) << c.what;
    EXPECT_EQ(h->availableItemsList.size(), c.list == 1 ? 1u : 0u) << c.what;
  }
}

}  // namespace

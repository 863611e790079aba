// Monster records: stored order, both action-pattern forms, early ends.
#include "data/rom_monster.h"

#include "record_kind_fixture.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::G;
using Rom::Monster;

namespace {

// Checks monster records against payloads written by hand. A payload is put together from a head
// up to the AI pattern, a list of action patterns and a tail from the money onwards, so each test
// varies the list and keeps its surroundings fixed. Values read from the tail show that the reader
// left the list at the right byte. The patterns come in two forms, chosen by the file version:
// chunks with an option, or inline fields without one.
constexpr const char* kMonster = "10000000-0000-0000-0000-000000000001";
constexpr const char* kGraphic = "20000000-0000-0000-0000-000000000002";
constexpr const char* kEffect = "30000000-0000-0000-0000-000000000003";
constexpr const char* kSkill = "40000000-0000-0000-0000-000000000004";
constexpr const char* kDropA = "50000000-0000-0000-0000-00000000000a";
constexpr const char* kDropB = "50000000-0000-0000-0000-00000000000b";

// Fields 1 to 26: the stats take 101, 102, ... in stored order.
Bytes monsterHead(bool nameFirst = false) {
  Bytes p;
  // Version 0 stores the name ahead of the GUID, so its test asks for this order.
  if (nameFirst)
    p.str("Slime").guid(kMonster);
  else
    p = Bytes::base(kMonster, "Slime");
  p.guid(kGraphic).guid(kEffect).str("blob");
  // The graphic, effect and description are fields 1 to 3, so field i holds 100 + i: hitpoint is
  // 104 and deathResistant, the last of the run, is 125. A stat read out of place shows its true
  // position in the value.
  for (int i = 4; i <= 25; ++i) p.i32(100 + i);
  p.i32(2);  // aiPattern TRICKY
  return p;
}

// Takes the bytes by value and returns the extended copy, so a test can call it twice on the same
// head, once to read and once for the expected bytes.
Bytes monsterTail(Bytes p) {
  p.i32(77).i32(88).guid(kDropA).i32(30).guid(kDropB).i32(5).i32(3).i32(15);
  fixture::boolean(p, false);
  p.str("a*3");
  return p;
}

Bytes pattern(std::int32_t turn, bool withOption) {
  Bytes p;
  // Action 3 is SKILL, and the GUID after it is the skill it refers to.
  p.i32(turn).i32(10).i32(90).i32(3).guid(kSkill);
  // The option exists just in the chunked form; leaving it out gives the inline layout of version
  // 0.
  if (withOption) p.i32(70);
  return p;
}

using MonsterRecord = fixture::RecordKind;

TEST_F(MonsterRecord, ReadsEveryFieldInStoredOrder) {
  Bytes p = monsterHead();
  p.i32(1);
  fixture::chunk(p, pattern(2, true));
  auto* m = readOne<Monster>(Catalog::SIGNATURE_MONSTER, monsterTail(p));
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(m->graphic, G(kGraphic));
  EXPECT_EQ(m->attackEffect, G(kEffect));
  EXPECT_EQ(m->description, "blob");
  EXPECT_EQ(m->hitpoint, 104);
  EXPECT_EQ(m->magicpoint, 105);
  EXPECT_EQ(m->attack, 106);
  EXPECT_EQ(m->defense, 107);
  EXPECT_EQ(m->evasion, 108);
  EXPECT_EQ(m->dexterity, 109);
  EXPECT_EQ(m->power, 110);
  EXPECT_EQ(m->vitarity, 111);
  EXPECT_EQ(m->magic, 112);  // after vitarity
  EXPECT_EQ(m->speed, 113);
  EXPECT_EQ(m->attrADefense, 114);
  EXPECT_EQ(m->attrFDefense, 119);
  EXPECT_EQ(m->poisonResistant, 120);
  EXPECT_EQ(m->deathResistant, 125);
  EXPECT_EQ(m->aiPattern, Monster::AIPattern::TRICKY);
  ASSERT_EQ(m->actionList.size(), 1u);
  const auto& a = m->actionList[0];
  EXPECT_EQ(a.turn, 2);
  EXPECT_EQ(a.minHPPercent, 10);
  EXPECT_EQ(a.maxHPPercent, 90);
  EXPECT_EQ(a.action, Monster::ActionType::SKILL);
  EXPECT_EQ(a.refByAction, G(kSkill));
  EXPECT_EQ(a.option, 70);
  EXPECT_EQ(m->money, 77);
  EXPECT_EQ(m->exp, 88);
  EXPECT_EQ(m->dropItemA, G(kDropA));
  EXPECT_EQ(m->dropItemAPercent, 30);
  EXPECT_EQ(m->dropItemB, G(kDropB));
  EXPECT_EQ(m->dropItemBPercent, 5);
  EXPECT_EQ(m->encountType, 3);
  EXPECT_EQ(m->poisonDamegePercent, 15);  // late in the payload
  EXPECT_FALSE(m->moveForward);
  EXPECT_EQ(m->attackFormula, "a*3");

  // A copy through the record's own writer keeps every field in its place.
  Monster copy;
  copy.copyFrom(m);
  EXPECT_EQ(copy.magic, 112);
  EXPECT_EQ(copy.poisonDamegePercent, 15);
  // Comparing the whole payload also covers the fields that the copy is not asked about one by
  // one.
  EXPECT_EQ(payloadOf(copy), monsterTail(p).b);
}

// Two patterns are needed to show that no option is read: if one were, the turn of the second, 4,
// would become the option of the first and everything after would shift. Both options therefore
// stay at the construction value 50.
TEST_F(MonsterRecord, VersionZeroStoresPatternsInlineWithoutOption) {
  Bytes p = monsterHead(true);
  p.i32(2).append(pattern(1, false)).append(pattern(4, false));
  auto* m = readOne<Monster>(Catalog::SIGNATURE_MONSTER, monsterTail(p), 0);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(m->guId, G(kMonster));
  ASSERT_EQ(m->actionList.size(), 2u);
  EXPECT_EQ(m->actionList[0].turn, 1);
  EXPECT_EQ(m->actionList[1].turn, 4);
  EXPECT_EQ(m->actionList[0].option, 50);
  EXPECT_EQ(m->actionList[1].option, 50);
  EXPECT_EQ(m->money, 77);
}

// The chunk ends after two integers while the file goes on. The missing fields keep their
// construction values, such as 100 for maxHPPercent, and the short chunk is logged once.
TEST_F(MonsterRecord, ShortPatternChunkKeepsCreationValues) {
  Bytes p = monsterHead();
  Bytes two;
  two.i32(3).i32(20);  // turn and minHPPercent only
  p.i32(1);
  fixture::chunk(p, two);
  auto* m = readOne<Monster>(Catalog::SIGNATURE_MONSTER, monsterTail(p));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(log, std::vector<std::string>{kEnd});
  ASSERT_EQ(m->actionList.size(), 1u);
  const auto& a = m->actionList[0];
  EXPECT_EQ(a.turn, 3);
  EXPECT_EQ(a.minHPPercent, 20);
  EXPECT_EQ(a.maxHPPercent, 100);
  EXPECT_EQ(a.action, Monster::ActionType::ATTACK);
  EXPECT_TRUE(a.refByAction.isEmpty());
  EXPECT_EQ(a.option, 50);
  EXPECT_EQ(m->exp, 88);  // reading resumed after the chunk
}

// The first half sends a monster without patterns through a round trip, which must not create one.
// The second half stores a count of 0x7FFFFFFF.
TEST_F(MonsterRecord, NoPatternsAndAHugeCount) {
  Monster fresh;
  EXPECT_EQ(fresh.hitpoint, 1);
  EXPECT_EQ(fresh.dexterity, 100);
  EXPECT_EQ(fresh.poisonDamegePercent, 10);
  EXPECT_EQ(fresh.encountType, 1);
  EXPECT_TRUE(fresh.moveForward);
  auto* back = roundTrip(fresh);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->actionList.empty());
  EXPECT_EQ(payloadOf(*back), payloadOf(fresh));

  Bytes p = monsterHead();
  p.i32(0x7FFFFFFF);
  // One complete chunk follows the count and then the data ends, so one pattern is kept.
  fixture::chunk(p, pattern(1, true));
  auto* m = readOne<Monster>(Catalog::SIGNATURE_MONSTER, p);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(log, std::vector<std::string>{kEnd});
  EXPECT_EQ(m->actionList.size(), 1u);
  // No tail was written, so the money is still at its construction value.
  EXPECT_EQ(m->money, 0);
}

}  // namespace

// Skill and battle-command records: option and effect layouts, effect blocks by target.
#include "data/battle_command.h"
#include "data/skill.h"

#include "record_kind_fixture.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::G;
using Rom::BattleCommand;
using Rom::Skill;
using Rom::TargetType;

namespace {

// The GUIDs all differ, so a reader that swaps two GUID fields fails the comparison.
constexpr const char* kSkill = "10000000-0000-0000-0000-000000000001";
constexpr const char* kIcon = "20000000-0000-0000-0000-000000000002";
constexpr const char* kCommon = "30000000-0000-0000-0000-000000000003";
constexpr const char* kConsumed = "40000000-0000-0000-0000-000000000004";
constexpr const char* kEffect = "50000000-0000-0000-0000-000000000005";

// Writes a complete option in stored order. Only the target varies, because it decides which
// effect blocks have to follow the option in the skill record.
Bytes option(std::int32_t target) {
  Bytes p;
  fixture::boolean(p, true);
  fixture::boolean(p, false);
  p.i32(5).i32(12).i32(target);
  fixture::boolean(p, true);   // drain
  fixture::boolean(p, false);  // selfDestruct
  p.i32(3).str("cast");
  fixture::boolean(p, false);  // onlyForDown
  p.guid(kCommon).guid(kConsumed).i32(2);
  return p;
}

// An effect block whose ints are base + their stored position.
Bytes effectBlock(std::int32_t base) {
  Bytes p;
  p.guid(kEffect);
  for (int i = 0; i < 10; ++i) p.i32(base + i);
  // The six flags sit between the two runs of ints and take no number. With base 100 the last int
  // before them is 109 and the first after them is 110.
  for (bool b : {true, false, true, false, true, true}) fixture::boolean(p, b);
  for (int i = 10; i < 20; ++i) p.i32(base + i);
  p.str("m*2");
  return p;
}

// The option and each effect block are chunks of their own. Nothing in the payload says whom a
// block is for: the first counts from 100 and the second from 200, so hitpoint shows which block
// ended up where.
Bytes skillPayload(std::int32_t target, int blocks) {
  Bytes p = Bytes::base(kSkill, "Fire");
  p.str("burns").guid(kIcon).u8(1).u8(4);
  fixture::chunk(p, option(target));
  if (blocks >= 1) fixture::chunk(p, effectBlock(100));
  if (blocks >= 2) fixture::chunk(p, effectBlock(200));
  return p;
}

using SkillRecord = fixture::RecordKind;

// Reads a skill for each target with just the blocks that target calls for, then saves it again.
// Both directions must apply the same rule, or the bytes differ.
TEST_F(SkillRecord, EffectBlocksByTarget) {
  // The blocks a stored target calls for: none for -1, a friend block for 0, 1, 4 and 5, an enemy
  // block for 2 and 3, and both for the other values listed, -2 included.
  struct Case {
    std::int32_t target;
    bool friendBlock, enemyBlock;
  } cases[] = {
      {-1, false, false}, {0, true, false}, {1, true, false}, {4, true, false}, {5, true, false}, {2, false, true},
      {3, false, true},   {6, true, true},  {7, true, true},  {12, true, true}, {13, true, true}, {-2, true, true},
  };
  for (const auto& c : cases) {
    // The two flags add up to the number of blocks: target 2 gives 0 + 1 = 1, target 6 gives 1 + 1
    // = 2.
    int blocks = int(c.friendBlock) + int(c.enemyBlock);
    Bytes payload = skillPayload(c.target, blocks);
    auto* s = readOne<Skill>(Catalog::SIGNATURE_SKILL, payload);
    ASSERT_NE(s, nullptr) << c.target;
    EXPECT_TRUE(log.empty()) << c.target;
    EXPECT_EQ(static_cast<int>(s->option.target), c.target);
    // These two stop the test on a mismatch, since the checks below dereference the pointers.
    ASSERT_EQ(s->friendEffect != nullptr, c.friendBlock) << c.target;
    ASSERT_EQ(s->enemyEffect != nullptr, c.enemyBlock) << c.target;
    // With two blocks the friend block comes first.
    if (c.friendBlock) {
      EXPECT_EQ(s->friendEffect->hitpoint, 100) << c.target;
    }
    if (c.enemyBlock) {
      // A lone enemy block is the first one stored, so it holds 100; behind a friend block it is
      // the second and holds 200.
      EXPECT_EQ(s->enemyEffect->hitpoint, c.friendBlock ? 200 : 100) << c.target;
    }
    EXPECT_EQ(payloadOf(*s), payload.b) << c.target;
  }
}

// Target 0 with one block fills friendEffect. Nearly every int has a value of its own, so a field
// read from the wrong position shows up as a wrong number.
TEST_F(SkillRecord, OptionAndEffectFieldsInStoredOrder) {
  auto* s = readOne<Skill>(Catalog::SIGNATURE_SKILL, skillPayload(0, 1));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->description, "burns");
  EXPECT_EQ(s->icon.guId, G(kIcon));
  EXPECT_EQ(s->icon.y, 4);
  const auto& o = s->option;
  EXPECT_TRUE(o.availableInField);
  EXPECT_FALSE(o.availableInBattle);
  EXPECT_EQ(o.consumptionHitpoint, 5);
  EXPECT_EQ(o.consumptionMagicpoint, 12);
  EXPECT_TRUE(o.drain);
  EXPECT_FALSE(o.selfDestruct);
  EXPECT_EQ(o.group, 3);
  EXPECT_EQ(o.motion, "cast");
  EXPECT_FALSE(o.onlyForDown);
  EXPECT_EQ(o.commonExec, G(kCommon));
  EXPECT_EQ(o.consumptionItem, G(kConsumed));
  EXPECT_EQ(o.consumptionItemAmount, 2);
  // Each expected int is 100 plus its stored position: power is the fifth int, at position 4, so
  // 104.
  const auto& e = *s->friendEffect;
  EXPECT_EQ(e.effect, G(kEffect));
  EXPECT_EQ(e.magicpoint, 101);
  EXPECT_EQ(e.magicpointPercent, 103);
  EXPECT_EQ(e.power, 104);
  EXPECT_EQ(e.speed, 107);
  EXPECT_EQ(e.dexterity, 108);  // before evation
  EXPECT_EQ(e.evation, 109);
  EXPECT_TRUE(e.poison);
  EXPECT_FALSE(e.sleep);
  EXPECT_TRUE(e.down);
  EXPECT_EQ(e.attrAdefense, 110);
  EXPECT_EQ(e.attrFdefense, 115);
  EXPECT_EQ(e.attribute, 116);
  EXPECT_EQ(e.hitRate, 117);
  EXPECT_EQ(e.hitpoint_powerParcent, 118);
  EXPECT_EQ(e.hitpoint_magicParcent, 119);
  EXPECT_EQ(e.hitpointFormula, "m*2");
}

// The option stops after its first int, so the target is not in the data and keeps PARTY_ONE. That
// value then decides that the following block is the friend's.
TEST_F(SkillRecord, OptionEndingBeforeTargetReadsOneFriendBlock) {
  Bytes p = Bytes::base(kSkill, "Fire");
  p.str("").guid(kIcon).u8(0).u8(0);
  Bytes shortOption;
  fixture::boolean(shortOption, true);
  fixture::boolean(shortOption, true);
  shortOption.i32(1);
  // As a chunk of its own the option can end early without moving the start of the effect block
  // behind it.
  fixture::chunk(p, shortOption);
  fixture::chunk(p, effectBlock(300));
  auto* s = readOne<Skill>(Catalog::SIGNATURE_SKILL, p);
  ASSERT_NE(s, nullptr);
  // Ending early is logged once and does not stop the record from being read.
  EXPECT_EQ(log, std::vector<std::string>{kEnd});
  EXPECT_EQ(s->option.target, TargetType::PARTY_ONE);
  EXPECT_EQ(s->option.group, 1);  // the constructor's
  ASSERT_NE(s->friendEffect, nullptr);
  EXPECT_EQ(s->friendEffect->hitpoint, 300);
  EXPECT_EQ(s->enemyEffect, nullptr);
}

TEST_F(SkillRecord, Defaults) {
  Skill fresh;
  EXPECT_EQ(fresh.option.group, 1);
  EXPECT_TRUE(fresh.option.onlyForDown);
  EXPECT_EQ(fresh.option.consumptionItemAmount, 1);
  EXPECT_EQ(fresh.option.target, TargetType::PARTY_ONE);
  EXPECT_EQ(fresh.friendEffect, nullptr);
  EXPECT_EQ(fresh.enemyEffect, nullptr);
  EXPECT_EQ(Skill::SkillEffect().hitRate, 100);
  // An option made on its own has group 0, while the one inside a new skill has 1. Replacing a
  // skill's option with a fresh Option therefore changes its group.
  EXPECT_EQ(Skill::Option().group, 0);
  // A party target needs a friend block: one with defaults is written.
  auto* back = roundTrip(fresh);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(log.empty());
  // The pointer was null before saving, so this round trip does not give back the same object
  // state: null becomes a block with default values.
  ASSERT_NE(back->friendEffect, nullptr);
  EXPECT_EQ(back->friendEffect->hitRate, 100);

  BattleCommand command;
  EXPECT_EQ(command.type, BattleCommand::CommandType::ATTACK);
  EXPECT_EQ(command.power, 50);
  EXPECT_EQ(command.turn, 100);
  EXPECT_EQ(command.skillType, 1);
  EXPECT_EQ(command.percent, 0);
}

// After the icon come type, turn, skillType, power, percent and the reference GUID. The ints 4,
// 90, 2, 70 and 8 all differ, so two swapped fields cannot pass.
TEST_F(SkillRecord, BattleCommandInStoredOrder) {
  Bytes p = Bytes::base(kSkill, "Magic");
  p.str("spells").guid(kIcon).u8(2).u8(5).i32(4).i32(90).i32(2).i32(70).i32(8).guid(kCommon);
  auto* c = readOne<BattleCommand>(Catalog::SIGNATURE_BATTLE_COMMAND, p);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(c->description, "spells");
  EXPECT_EQ(c->icon.x, 2);
  EXPECT_EQ(c->type, BattleCommand::CommandType::SKILLMENU);
  EXPECT_EQ(c->turn, 90);
  EXPECT_EQ(c->skillType, 2);
  EXPECT_EQ(c->power, 70);
  EXPECT_EQ(c->percent, 8);
  EXPECT_EQ(c->refGuid, G(kCommon));
  // Saving must give the same bytes, which also covers the icon's y, not compared above.
  EXPECT_EQ(payloadOf(*c), p.b);
}

}  // namespace

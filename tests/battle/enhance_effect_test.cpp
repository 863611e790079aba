// The per-turn ageing of the timed buffs.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "battle/enhance_effect.h"

namespace {

using Orvel::Battle::BattleCommandType;
using Orvel::Battle::EnhanceEffect;
using Orvel::Battle::UpdateEnhanceEffect;
using Type = EnhanceEffect::EnhanceEffectType;

// The count rises by one per ageing and the effect goes when it reaches the duration: with a
// duration of 2 it is kept at 1 and removed at 2.
TEST(EnhanceEffectAgeing, TurnEffectLastsItsDuration) {
  std::vector<EnhanceEffect> list{EnhanceEffect(30, 2, 1.0f)};
  UpdateEnhanceEffect(list);
  ASSERT_EQ(list.size(), 1u) << "survives the first ageing";
  EXPECT_EQ(list[0].turnCount, 1);
  EXPECT_EQ(list[0].enhanceEffect, 30) << "a factor of 1 keeps the value whole";
  UpdateEnhanceEffect(list);
  EXPECT_TRUE(list.empty()) << "removed at count 2";
}

TEST(EnhanceEffectAgeing, DurationEffectDecaysUntilZero) {
  std::vector<EnhanceEffect> list{EnhanceEffect(10, 0.5f)};
  // Each pass starts from the truncated int of the pass before, not from the exact product: 10 *
  // 0.5 = 5, 5 * 0.5 = 2.5 stored as 2, 2 * 0.5 = 1.
  for (int expected : {5, 2, 1}) {
    UpdateEnhanceEffect(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].enhanceEffect, expected);
    EXPECT_EQ(list[0].type, Type::DurationEffect);
  }
  UpdateEnhanceEffect(list);  // 0.5 truncates to 0
  EXPECT_TRUE(list.empty());
}

TEST(EnhanceEffectAgeing, CommandEffectsStayAndOrderIsKept) {
  std::vector<EnhanceEffect> list{EnhanceEffect(20, 1, 1.0f), EnhanceEffect(-10, BattleCommandType::Guard),
                                  EnhanceEffect(40, 3, 0.5f), EnhanceEffect(-4, 1.0f)};
  // The constructor used for the CommandEffect takes no factor, so diff is set by hand; -10 * 2
  // gives the -20 checked below.
  list[1].diff = 2.0f;
  UpdateEnhanceEffect(list);
  // The duration-1 TurnEffect ends; the DurationEffect at -4 is below 0; the CommandEffect
  // ages (and turns more negative) but stays.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].type, Type::CommandEffect);
  EXPECT_EQ(list[0].enhanceEffect, -20);
  EXPECT_EQ(list[0].turnCount, 1);
  EXPECT_EQ(list[1].type, Type::TurnEffect);
  EXPECT_EQ(list[1].enhanceEffect, 20);
  EXPECT_EQ(list[1].turnCount, 1);
}

TEST(EnhanceEffectAgeing, HugeFactorSaturatesInsteadOfOverflowing) {
  // 2000000000 * 4 is past the int range and NaN has no int value; converting either directly is
  // undefined behaviour in C++. A TurnEffect whose value becomes 0 still stays here, as its count
  // is only 1 of 5.
  std::vector<EnhanceEffect> list{EnhanceEffect(2000000000, 5, 4.0f),
                                  EnhanceEffect(5, 5, std::numeric_limits<float>::quiet_NaN())};
  UpdateEnhanceEffect(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].enhanceEffect, std::numeric_limits<int>::max());
  EXPECT_EQ(list[1].enhanceEffect, 0);
}

}  // namespace

// The battle's random source: the mapping of std::mt19937_64's outputs, forced values and
// the recorder.
#include <gtest/gtest.h>

#include "battle/battle_random.h"

namespace {

using Orvel::Battle::BattleRandom;
using Orvel::Battle::RandomPurpose;

// The first outputs of std::mt19937_64 seeded with 1, from an implementation written apart
// from this project (it also gives the standard's 10000th output of the default seed).
constexpr std::uint64_t kSeed1[] = {2469588189546311528ull, 2516265689700432462ull, 8323445853463659930ull,
                                    387828560950575246ull};

TEST(BattleRandom, MapsTheGeneratorsOutputsExactly) {
  // ((x >> 11) * n) >> 53 and (x >> 11) * 2^-53, worked out in arbitrary precision.
  EXPECT_EQ(BattleRandom::mapNext(kSeed1[0], 100), 13);
  // kSeed1[2] is about 0.4512 of the 64-bit range, so the bounds 7 and 100 give 3.16 and 45.1,
  // both cut down to whole numbers.
  EXPECT_EQ(BattleRandom::mapNext(kSeed1[2], 7), 3);
  EXPECT_EQ(BattleRandom::mapNext(kSeed1[2], 100), 45);
  // With x all ones, x >> 11 is 2^53 - 1, and its product with this bound takes 84 bits, more than
  // 64-bit arithmetic can hold.
  EXPECT_EQ(BattleRandom::mapNext(~0ull, 2147483647), 2147483646) << "the top of the range stays below n";
  EXPECT_EQ(BattleRandom::mapNext(0, 100), 0);
  EXPECT_DOUBLE_EQ(BattleRandom::mapDouble(kSeed1[1]), 0.13640703636619722);
  // The largest result is 1 - 2^-53, which a double holds exactly; all 64 bits scaled down would
  // round up to 1.0.
  EXPECT_LT(BattleRandom::mapDouble(~0ull), 1.0);

  // One generator serves the draws below, so their order matters: 13, the double, 3 and 2 come
  // from the first four outputs in turn. The bounds 0 and -3 use up no output, which is why 3
  // still comes from the third.
  BattleRandom r(1);
  EXPECT_EQ(r.Next(100, RandomPurpose::recovery), 13);
  EXPECT_EQ(r.NextDouble(RandomPurpose::formula), 0.13640703636619722);
  EXPECT_EQ(r.Next(0, RandomPurpose::pattern), 0) << "Next(0) draws nothing";
  EXPECT_EQ(r.Next(-3, RandomPurpose::pattern), 0);
  EXPECT_EQ(r.Next(7, RandomPurpose::target), 3);
  EXPECT_EQ(r.Next(100, RandomPurpose::hit), 2);
}

struct Recorder : BattleRandom::Recorder {
  std::vector<BattleRandom::Draw> draws;
  void onDraw(const BattleRandom::Draw& d) override { draws.push_back(d); }
};

TEST(BattleRandom, ForcedValuesComeFirstAndAreRecorded) {
  BattleRandom r(1);
  Recorder rec;
  // r keeps a plain pointer, so rec has to live for as long as r draws.
  r.recorder = &rec;
  r.force(99);
  // Forced values leave in the order they were put in, and each must suit the draw it meets: 99
  // goes to Next(100), 0.5 to NextDouble.
  r.force(0.5);
  EXPECT_EQ(r.Next(100, RandomPurpose::critical, nullptr, 14), 99);
  EXPECT_EQ(r.NextDouble(RandomPurpose::spread, nullptr, 15), 0.5);
  EXPECT_EQ(r.Next(100, RandomPurpose::escape, nullptr, 33), 13) << "then the seeded generator, from its start";
  ASSERT_EQ(rec.draws.size(), 3u);
  EXPECT_EQ(rec.draws[0].state, 14);
  EXPECT_EQ(rec.draws[0].purpose, RandomPurpose::critical);
  EXPECT_EQ(rec.draws[0].bound, 100);
  EXPECT_TRUE(rec.draws[0].forced);
  EXPECT_TRUE(rec.draws[1].isDouble);
  EXPECT_EQ(rec.draws[2].value, 13);
  EXPECT_FALSE(r.misfit());
}

TEST(BattleRandom, AValueThatDoesNotFitIsNamed) {
  struct Case {
    double value;
    bool isDouble;
    const char* message;
  };
  // Next(n) accepts whole numbers from 0 to n - 1, so 100, 2.5 and -1 each break one part of that;
  // NextDouble stays below 1, so 1 itself is refused.
  const Case cases[] = {
      {100, false, "the value 100 does not fit Next(100) in state 5 (recovery)"},
      {2.5, false, "the value 2.5 does not fit Next(100) in state 5 (recovery)"},
      {-1, false, "the value -1 does not fit Next(100) in state 5 (recovery)"},
      {1, true, "the value 1 does not fit NextDouble in state 5 (recovery)"},
  };
  // A new BattleRandom for each case keeps an earlier misfit from answering for a later one. The
  // refused draw yields 0, not the forced value.
  for (const Case& c : cases) {
    BattleRandom r(1);
    r.force(c.value);
    if (c.isDouble)
      EXPECT_EQ(r.NextDouble(RandomPurpose::recovery, nullptr, 5), 0);
    else
      EXPECT_EQ(r.Next(100, RandomPurpose::recovery, nullptr, 5), 0);
    ASSERT_TRUE(r.misfit()) << c.message;
    EXPECT_EQ(*r.misfit(), c.message);
  }
}

}  // namespace

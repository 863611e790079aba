// The 3D stage layout: hero and monster cells and monster slots by index and group size,
// and the clamps that keep every lookup inside the tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_character_position.h"

namespace {

using Orvel::Battle::BattleCharacterPosition;
using Orvel::Battle::monsterArrangementTypeName;
using PosType = BattleCharacterPosition::PosType;

// "x,y" of a cell.
std::string cell(const xna::Vector2& v) {
  // The cast truncates toward zero, so a coordinate of 17.5 would read as 17. Checks that care
  // about the fraction compare X and Y as floats instead of going through this text.
  return std::to_string(static_cast<int>(v.X)) + "," + std::to_string(static_cast<int>(v.Y));
}

// Walks the indices in order, so a place in the returned list is the member's index. A reordered
// table fails even when the set of cells is the same.
std::vector<std::string> group(const xna::Vector2& centre, PosType type, int size) {
  std::vector<std::string> out;
  for (int i = 0; i < size; ++i) out.push_back(cell(BattleCharacterPosition::getPosition(centre, type, i, size)));
  return out;
}

// Slot counterpart of group(): the same walk over indices, so entry i here describes the monster
// whose cell is entry i there.
std::vector<std::string> slots(int size) {
  std::vector<std::string> out;
  for (int i = 0; i < size; ++i)
    out.push_back(monsterArrangementTypeName(BattleCharacterPosition::getPositionType(i, size)));
  return out;
}

using Cells = std::vector<std::string>;

TEST(BattleCharacterPosition, EveryGroupAroundAGivenCentre) {
  // Centre (20, 10): heroes at y 13, monsters at y 7 (back) or 9 (front).
  const xna::Vector2 c{20, 10};
  // Heroes stand 2 cells apart, balanced around the centre. Odd sizes put one on the centre
  // column, even sizes straddle it: size 4 uses x offsets -3, -1, 1 and 3.
  EXPECT_EQ(group(c, PosType::FRIEND, 1), (Cells{"20,13"}));
  EXPECT_EQ(group(c, PosType::FRIEND, 2), (Cells{"19,13", "21,13"}));
  EXPECT_EQ(group(c, PosType::FRIEND, 3), (Cells{"18,13", "20,13", "22,13"}));
  EXPECT_EQ(group(c, PosType::FRIEND, 4), (Cells{"17,13", "19,13", "21,13", "23,13"}));

  EXPECT_EQ(group(c, PosType::ENEMY, 1), (Cells{"20,7"}));
  // The spacing depends on the size: two monsters stand at x offsets -2 and 2, three at -3, 0 and
  // 3.
  EXPECT_EQ(group(c, PosType::ENEMY, 2), (Cells{"18,7", "22,7"}));
  EXPECT_EQ(group(c, PosType::ENEMY, 3), (Cells{"17,7", "20,7", "23,7"}));
  // Indices run by column from left to right, and in a shared column the back cell comes before
  // the front one: indices 1 and 2 both have x 20, with y 7 and then 9.
  EXPECT_EQ(group(c, PosType::ENEMY, 4), (Cells{"17,7", "20,7", "20,9", "23,7"}));
  EXPECT_EQ(group(c, PosType::ENEMY, 5), (Cells{"17,9", "18,7", "20,9", "22,7", "23,9"}));
  EXPECT_EQ(group(c, PosType::ENEMY, 6), (Cells{"17,7", "17,9", "20,7", "20,9", "23,7", "23,9"}));
}

// A slot names only row and side, not the exact column: BackLeft is x offset -2 in groups of two
// and five, but -3 in groups of three, four and six.
TEST(BattleCharacterPosition, SlotsMatchTheCells) {
  EXPECT_EQ(slots(1), (Cells{"BackCenter"}));
  EXPECT_EQ(slots(2), (Cells{"BackLeft", "BackRight"}));
  EXPECT_EQ(slots(3), (Cells{"BackLeft", "BackCenter", "BackRight"}));
  EXPECT_EQ(slots(4), (Cells{"BackLeft", "BackCenter", "ForwardCenter", "BackRight"}));
  EXPECT_EQ(slots(5), (Cells{"ForwardLeft", "BackLeft", "ForwardCenter", "BackRight", "ForwardRight"}));
  EXPECT_EQ(slots(6), (Cells{"BackLeft", "ForwardLeft", "BackCenter", "ForwardCenter", "BackRight", "ForwardRight"}));
}

TEST(BattleCharacterPosition, DefaultsAndLoneMembers) {
  const auto& c = BattleCharacterPosition::DEFAULT_BATTLE_FIELD_CENTER;
  EXPECT_EQ(cell(c), "14,14");
  EXPECT_EQ(cell(BattleCharacterPosition::DEFAULT_BATTLE_FIELD_SIZE), "9,9");
  EXPECT_EQ(BattleCharacterPosition::FRIEND_POS_Y, 3);
  EXPECT_EQ(cell(BattleCharacterPosition::getPosition(c, PosType::ENEMY, 0, 1)), "14,11");
  EXPECT_EQ(cell(BattleCharacterPosition::getPosition(c, PosType::FRIEND, 0, 1)), "14,17");
  // A centre between cells keeps its fraction: the caller truncates.
  const auto half = BattleCharacterPosition::getPosition({14.5f, 14.5f}, PosType::FRIEND, 3, 4);
  EXPECT_FLOAT_EQ(half.X, 17.5f);
  EXPECT_FLOAT_EQ(half.Y, 17.5f);
}

// The size has to be clamped before the index. Index 4 is valid for a size of 5, so checking it
// against the raw size would leave it beyond the last of the four hero cells.
TEST(BattleCharacterPosition, SizesAndIndicesOutsideTheTablesAreClamped) {
  const xna::Vector2 c{14, 14};
  struct Case {
    PosType type;
    int num, max;
    const char* expected;  // the cell of the clamped lookup
  };
  const Case cases[] = {
      {PosType::FRIEND, 0, 0, "14,17"},   // size 0 -> 1
      {PosType::FRIEND, 0, -5, "14,17"},  // negative size -> 1
      {PosType::FRIEND, 4, 5, "17,17"},   // 5 heroes -> 4, index 4 -> 3 (x + 3)
      {PosType::FRIEND, -1, 3, "12,17"},  // index -1 -> 0 of 3 (x - 2)
      {PosType::FRIEND, 9, 2, "15,17"},   // index 9 -> 1 of 2 (x + 1)
      {PosType::ENEMY, 7, 7, "17,13"},    // 7 monsters -> 6, index 7 -> 5 (x + 3, front)
      {PosType::ENEMY, 3, 2, "16,11"},    // index 3 -> 1 of 2 (x + 2, back)
      {PosType::ENEMY, -2, 0, "14,11"},   // both below -> lone monster
      {PosType::ENEMY, 5, 100, "17,13"},  // size 100 -> 6
  };
  for (const Case& k : cases)
    EXPECT_EQ(cell(BattleCharacterPosition::getPosition(c, k.type, k.num, k.max)), k.expected)
        << "num " << k.num << " max " << k.max;
  // The slot lookup clamps like the cell lookup: index 6 of 6 becomes 5, size 0 becomes 1, and
  // index -1 of 9 becomes 0 of 6.
  EXPECT_STREQ(monsterArrangementTypeName(BattleCharacterPosition::getPositionType(6, 6)), "ForwardRight");
  EXPECT_STREQ(monsterArrangementTypeName(BattleCharacterPosition::getPositionType(0, 0)), "BackCenter");
  EXPECT_STREQ(monsterArrangementTypeName(BattleCharacterPosition::getPositionType(-1, 9)), "BackLeft");
}

}  // namespace

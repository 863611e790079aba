// The map character's walking: the grid step and its cell test with the stair rules, the
// free walk with its probe, the per-frame easing and turning, speeds and directions, the
// map-object footprint, and the per-cell table of characters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "app/game_main.h"
#include "field/event_height_map.h"
#include "field/map_character.h"
#include "map/map_test_fixture.h"

namespace field_test {
namespace {

using Orvel::Engine::GameMain;
using Orvel::Engine::MapData;
using Orvel::Field::EventHeightMap;
using Orvel::Field::IntPoint;
using Orvel::Field::MapCharacter;
using CR = MapCharacter::CheckResult;
using S = MapData::STAIR_STAT;

class WalkTest : public testing_support::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    saved_ = GameMain::sLastElapsed;
    // A frame factor of 0.9375, exact in binary, so the easing sums are exact.
    GameMain::sLastElapsed = 1.0f / 64;
  }
  void TearDown() override {
    GameMain::sLastElapsed = saved_;
    MapTest::TearDown();
  }

  // The live map of m with its query grids built.
  MapData& ready(Map& m) {
    MapData& d = show(m);
    d.updateMapHeightAndWalkableState(true);
    return d;
  }

  // A character standing on the centre of cell (x, z) at height y.
  static std::shared_ptr<MapCharacter> at(int x, int z, float y) {
    auto c = std::make_shared<MapCharacter>();
    c->setPosition(static_cast<float>(x), static_cast<float>(z));
    c->y = y;
    return c;
  }

  // The test of one step, the refused steps' zeroed deltas checked as well.
  static CR step(MapCharacter& c, int dx, int dz, MapData& d, bool forced = false, EventHeightMap* objMap = nullptr,
                 bool hitEvent = false) {
    int sdx = dx, sdz = dz;
    const CR r = MapCharacter::checkWalkable(&c, sdx, sdz, &d, objMap, forced, hitEvent);
    if (r == CR::INVALID) {
      EXPECT_EQ(sdx, 0);
      EXPECT_EQ(sdz, 0);
    } else {
      EXPECT_EQ(sdx, dx);
      EXPECT_EQ(sdz, dz);
    }
    return r;
  }

 private:
  float saved_ = 0;
};

TEST_F(WalkTest, CellTestsOnAMapBuiltInCode) {
  // 16 x 16 at height 1. A ledge: (3, 8) at 2 beside (2, 8) at 1.
  Map& m = addMap(16, 16);
  m.setTerrainHeight(3, 8, 2);
  // A POS_Z stair on (5, 5) with its foot (5, 4) at the same height and its top (5, 6) one
  // higher; a second POS_Z stair on (8, 5) with a level cell beyond it, (8, 6).
  putStair(m, 5, 5, static_cast<int>(S::POS_Z));
  m.setTerrainHeight(5, 6, 2);
  putStair(m, 8, 5, static_cast<int>(S::POS_Z));
  // A valley on (11, 5) beside flat (10, 5), both at 1.
  putStair(m, 11, 5, static_cast<int>(S::VALLEY_POSZ_POSX));
  MapData& d = ready(m);

  struct Case {
    int x, z;
    float y;
    int dx, dz;
    bool forced;
    CR expected;
    const char* what;
  } cases[] = {
      {2, 8, 1, 1, 0, false, CR::INVALID, "a ledge of 1 up"},
      {3, 8, 2, -1, 0, false, CR::INVALID, "a ledge of 1 down"},
      {2, 8, 1, 1, 0, true, CR::VALID, "a ledge of 1 up, forced"},
      {3, 8, 2, -1, 0, true, CR::VALID, "a ledge of 1 down, forced"},
      {0, 8, 1, -1, 0, true, CR::INVALID, "off the map's left edge, forced"},
      {15, 8, 1, 1, 0, true, CR::INVALID, "off the map's right edge, forced"},
      {4, 15, 1, 0, 1, true, CR::INVALID, "off the map's bottom edge, forced"},
      {5, 0, 1, 0, -1, false, CR::INVALID, "off the map's top edge"},
      {5, 4, 1, 0, 1, false, CR::VALID, "onto a POS_Z stair from its foot"},
      {8, 6, 1, 0, -1, false, CR::INVALID, "into a POS_Z stair against its rise"},
      {5, 5, 1, 0, 1, false, CR::VALID, "off a POS_Z stair's top onto the cell 1 higher"},
      {5, 6, 2, 0, -1, false, CR::VALID, "down onto a POS_Z stair from the cell above"},
      {5, 5, 1, 0, -1, false, CR::VALID, "down off a POS_Z stair onto its foot"},
      {10, 5, 1, 1, 0, false, CR::INVALID, "flat onto a valley at the same height"},
      {11, 5, 1, -1, 0, false, CR::INVALID, "a valley onto flat at the same height"},
      {1, 1, 1, 1, 0, false, CR::VALID, "flat to flat"},
  };
  for (const Case& k : cases) {
    auto cOwner = at(k.x, k.z, k.y);
    MapCharacter& c = *cOwner;
    EXPECT_EQ(step(c, k.dx, k.dz, d, k.forced), k.expected) << k.what;
  }
}

TEST_F(WalkTest, LevelRisingAndFallingRules) {
  struct Case {
    S css, dss;
    float ch, dh;
    int dx, dz;
    CR expected;
    const char* what;
  } cases[] = {
      {S::NONE, S::NONE, 1, 1, 1, 0, CR::VALID, "level flat"},
      {S::NEG_X, S::VALLEY_NEGZ_NEGX, 1, 1, 0, 1, CR::VALID, "level stair to stair, any step"},
      {S::NONE, S::RIDGE_POSZ_POSX, 1, 1, 1, 0, CR::VALID, "level flat onto a ridge it climbs"},
      {S::NONE, S::RIDGE_POSZ_POSX, 1, 1, -1, 0, CR::INVALID, "level flat onto a ridge it descends"},
      {S::RIDGE_NEGZ_POSX, S::NONE, 1, 1, 0, 1, CR::VALID, "level ridge onto flat, descending"},
      {S::POS_X, S::NONE, 1, 1, 1, 0, CR::INVALID, "level straight onto flat, climbing"},
      {S::NONE, S::NONE, 1, 2, 1, 0, CR::INVALID, "rising from flat"},
      {S::RIDGE_POSZ_POSX, S::NONE, 1, 2, 1, 0, CR::INVALID, "rising from a ridge onto flat"},
      {S::VALLEY_POSZ_POSX, S::NONE, 1, 2, 1, 0, CR::VALID, "rising from a valley onto flat, climbing"},
      {S::VALLEY_POSZ_POSX, S::NONE, 1, 2, -1, 0, CR::INVALID, "rising from a valley onto flat, descending"},
      {S::NEG_Z, S::NEG_Z, 1, 2, 0, -1, CR::VALID_SLOPE_TO_SLOPE, "up one straight stair"},
      {S::NEG_Z, S::NEG_Z, 1, 2, 1, 0, CR::INVALID, "across one straight stair, rising"},
      {S::NEG_Z, S::NEG_Z, 2, 1, 0, 1, CR::VALID_SLOPE_TO_SLOPE, "down one straight stair"},
      {S::NEG_Z, S::NEG_Z, 2, 1, 0, -1, CR::INVALID, "down one straight stair against its fall"},
      {S::POS_X, S::NONE, 1.95f, 1, 1, 0, CR::INVALID, "falling onto flat"},
      {S::NONE, S::RIDGE_POSZ_POSX, 2, 1, -1, 0, CR::INVALID, "falling from flat onto a ridge"},
      {S::NONE, S::VALLEY_POSZ_POSX, 2, 1, -1, 0, CR::VALID, "falling from flat onto a valley, descending"},
      {S::NONE, S::POS_Z, 2, 1, 0, 1, CR::INVALID, "falling from flat onto a stair, climbing"},
      {S::NONE, S::POS_Z, 3, 1, 0, -1, CR::INVALID, "falling by 2"},
      {S::POS_Z, S::POS_Z, 1, 2.9f, 0, 1, CR::INVALID, "rising by 1.9"},
      {S::POS_Z, S::POS_Z, 1, 2.85f, 0, 1, CR::VALID_SLOPE_TO_SLOPE, "rising by 1.85"},
      // Slightly lower still counts as rising: |(ch - dh) + 0.9| < 1.
      {S::POS_Z, S::NONE, 1.05f, 1, 0, 1, CR::VALID, "a stair 0.05 above flat, climbing"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(MapCharacter::doCheckWalkable(k.css, k.dss, k.ch, k.dh, k.dx, k.dz), k.expected) << k.what;
}

TEST_F(WalkTest, ChainedStairPairsBothWays) {
  // Each pair lower cell first; every step between them runs along the slope.
  const std::pair<S, S> chained[] = {
      {S::POS_Z, S::RIDGE_POSZ_POSX},
      {S::POS_Z, S::RIDGE_POSZ_NEGX},
      {S::NEG_Z, S::RIDGE_NEGZ_NEGX},
      {S::NEG_Z, S::RIDGE_NEGZ_POSX},
      {S::POS_X, S::RIDGE_POSZ_POSX},
      {S::POS_X, S::RIDGE_NEGZ_POSX},
      {S::NEG_X, S::RIDGE_NEGZ_NEGX},
      {S::NEG_X, S::RIDGE_POSZ_NEGX},
      {S::RIDGE_POSZ_POSX, S::VALLEY_POSZ_POSX},
      {S::RIDGE_NEGZ_NEGX, S::VALLEY_NEGZ_NEGX},
      {S::RIDGE_NEGZ_POSX, S::VALLEY_NEGZ_POSX},
      {S::RIDGE_POSZ_NEGX, S::VALLEY_POSZ_NEGX},
      {S::VALLEY_POSZ_POSX, S::RIDGE_POSZ_POSX},
      {S::VALLEY_NEGZ_NEGX, S::RIDGE_NEGZ_NEGX},
      {S::VALLEY_NEGZ_POSX, S::RIDGE_NEGZ_POSX},
      {S::VALLEY_POSZ_NEGX, S::RIDGE_POSZ_NEGX},
      {S::VALLEY_POSZ_POSX, S::POS_Z},
      {S::VALLEY_POSZ_POSX, S::POS_X},
      {S::VALLEY_NEGZ_NEGX, S::NEG_Z},
      {S::VALLEY_NEGZ_NEGX, S::NEG_X},
      {S::VALLEY_NEGZ_POSX, S::NEG_Z},
      {S::VALLEY_NEGZ_POSX, S::POS_X},
      {S::VALLEY_POSZ_NEGX, S::POS_Z},
      {S::VALLEY_POSZ_NEGX, S::NEG_X},
  };
  for (const auto& [lower, upper] : chained)
    for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{0, -1}}) {
      EXPECT_EQ(MapCharacter::doCheckWalkable(lower, upper, 1, 2, dx, dz), CR::VALID_SLOPE_TO_SLOPE)
          << static_cast<int>(lower) << " up to " << static_cast<int>(upper);
      EXPECT_EQ(MapCharacter::doCheckWalkable(upper, lower, 2, 1, dx, dz), CR::VALID_SLOPE_TO_SLOPE)
          << static_cast<int>(upper) << " down to " << static_cast<int>(lower);
    }
  // Pairs that do not chain, or chain the other way up.
  const std::pair<S, S> unchained[] = {
      {S::POS_Z, S::RIDGE_NEGZ_NEGX},
      {S::RIDGE_POSZ_POSX, S::POS_Z},
      {S::POS_Z, S::VALLEY_POSZ_POSX},
      {S::POS_Z, S::NEG_Z},
      {S::RIDGE_POSZ_POSX, S::VALLEY_NEGZ_NEGX},
      {S::VALLEY_POSZ_POSX, S::NEG_Z},
      {S::RIDGE_POSZ_POSX, S::RIDGE_POSZ_POSX},
  };
  for (const auto& [lower, upper] : unchained)
    EXPECT_EQ(MapCharacter::doCheckWalkable(lower, upper, 1, 2, 1, 0), CR::INVALID)
        << static_cast<int>(lower) << " up to " << static_cast<int>(upper);
}

TEST_F(WalkTest, UnderARoofAndDownOntoFurniture) {
  Map& m = addMap(16, 16);
  // A roof of height 4 over (5, 5) and a plain block of 4 on (5, 8), both on terrain 1.
  place(m, addObject(1, {{0, 0, 4, true}}), 5, 5);
  place(m, addObject(1, {{0, 0, 4}}), 5, 8);
  // (4, 6) two high, beside a roof over (5, 6) standing on terrain 1.
  m.setTerrainHeight(4, 6, 2);
  place(m, addObject(1, {{0, 0, 4, true}}), 5, 6);
  MapData& d = ready(m);
  ASSERT_EQ(d.getCollisionHeight(5, 5), 5);
  ASSERT_TRUE(d.getCellIsRoof(5, 5));

  auto groundOwner = at(4, 5, 1);
  MapCharacter& ground = *groundOwner;
  EXPECT_EQ(step(ground, 1, 0, d), CR::VALID);  // under the roof on the ground
  auto blockOwner = at(4, 8, 1);
  MapCharacter& block = *blockOwner;
  EXPECT_EQ(step(block, 1, 0, d), CR::INVALID);  // no roof: the block is in the way
  // From 2 high neither the terrain (1) nor a level step fits, but the furniture at level 2
  // of the object standing on terrain 1 does.
  auto raisedOwner = at(4, 6, 2);
  MapCharacter& raised = *raisedOwner;
  EXPECT_EQ(d.getFurnitureHeight(5, 6, 2), 2);
  EXPECT_EQ(step(raised, 1, 0, d), CR::VALID);
  auto higherOwner = at(4, 6, 2.5f);
  MapCharacter& higher = *higherOwner;
  EXPECT_EQ(step(higher, 1, 0, d), CR::INVALID);
}

TEST_F(WalkTest, CollisionHeightCountsOtherCharactersOnlyWithHitEvent) {
  Map& m = addMap(8, 8);
  MapData& d = ready(m);
  auto self = at(2, 2, 1);
  auto other = at(3, 2, 1);
  auto high = at(4, 2, 3);
  EventHeightMap table;
  table.init(8, 8, 2);
  table.add(other, true, 2, 3, 2, false);
  table.add(self, true, 2, 2, 2, false);
  table.add(high, true, 2, 4, 2, false);
  table.add(other, false, 5, 5, 2, false);

  EXPECT_EQ(MapCharacter::getCollisionHeight(self.get(), &d, &table, 3, 2, false), 1);
  EXPECT_EQ(MapCharacter::getCollisionHeight(self.get(), &d, &table, 3, 2, true), 2);
  // Its own entry, one whose extent [3, 5) does not hold the feet, and a non-solid one.
  EXPECT_EQ(MapCharacter::getCollisionHeight(self.get(), &d, &table, 2, 2, true), 1);
  EXPECT_EQ(MapCharacter::getCollisionHeight(self.get(), &d, &table, 4, 2, true), 1);
  EXPECT_EQ(MapCharacter::getCollisionHeight(self.get(), &d, &table, 5, 2, true), 1);
  // Outside the table only the map counts (0 outside the map).
  EXPECT_EQ(MapCharacter::getCollisionHeight(self.get(), &d, &table, 9, 2, true), 0);
  // The other character stands in the way of a step that counts it.
  EXPECT_EQ(step(*self, 1, 0, d, false, &table, true), CR::INVALID);
  EXPECT_EQ(step(*self, 1, 0, d, false, &table, false), CR::VALID);
}

TEST_F(WalkTest, GridStepMovesTheCellAndEasesTheShownPosition) {
  Map& m = addMap(8, 8);
  MapData& d = ready(m);
  auto cOwner = at(2, 2, 1);
  MapCharacter& c = *cOwner;
  c.mMoveStep = 0.5f;  // 0.46875 a frame
  ASSERT_TRUE(c.Walk(1, 0, true, &d, nullptr, false, false));
  EXPECT_EQ(c.getDirection(), 3);
  EXPECT_EQ(c.x, 3.5f);
  EXPECT_EQ(c.offsetX, -1);
  EXPECT_EQ(c.getPosition().x, 2.5f);  // shown where it was
  EXPECT_TRUE(c.IsMoving());
  // A step asked for while the last one is shown changes nothing.
  EXPECT_FALSE(c.Walk(0, 1, true, &d, nullptr, false, false));
  EXPECT_EQ(c.getDirection(), 3);
  EXPECT_EQ(c.z, 2.5f);
  for (float expected : {-0.53125f, -0.0625f, 0.0f}) {
    c.Update(&d, 0, false);
    EXPECT_EQ(c.offsetX, expected);
  }
  EXPECT_FALSE(c.IsMoving());
  // Refused: the facing changes, the position does not.
  auto edgeOwner = at(0, 2, 1);
  MapCharacter& edge = *edgeOwner;
  EXPECT_FALSE(edge.Walk(-1, 0, true, &d, nullptr, false, false));
  EXPECT_EQ(edge.getDirection(), 2);
  EXPECT_EQ(edge.x, 0.5f);
  EXPECT_EQ(edge.offsetX, 0);
}

TEST_F(WalkTest, AClimbRisesFirstAndADropSlidesFirst) {
  Map& m = addMap(8, 8);
  m.setTerrainHeight(3, 2, 2);
  MapData& d = ready(m);
  auto cOwner = at(2, 2, 1);
  MapCharacter& c = *cOwner;
  c.mMoveStep = 0.5f;
  ASSERT_TRUE(c.Walk(1, 0, false, &d, nullptr, true, false));
  EXPECT_EQ(c.y, 2);
  EXPECT_EQ(c.offsetY, -1);
  struct Frame {
    float offsetX, offsetY;
  };
  for (const Frame& f : {Frame{-1, -0.53125f}, Frame{-1, -0.0625f}, Frame{-1, 0.001f}, Frame{-0.53125f, 0.001f},
                         Frame{-0.0625f, 0.001f}, Frame{0, 0.001f}, Frame{0, 0}}) {
    c.Update(&d, 0, false);
    EXPECT_EQ(c.offsetX, f.offsetX);
    EXPECT_FLOAT_EQ(c.offsetY, f.offsetY);
    EXPECT_EQ(c.y, 2);
  }
  EXPECT_FALSE(c.IsMoving());

  // And back down: the slide, then the fall.
  ASSERT_TRUE(c.Walk(-1, 0, false, &d, nullptr, true, false));
  EXPECT_EQ(c.y, 1);
  EXPECT_EQ(c.offsetY, 1);
  for (const Frame& f :
       {Frame{0.53125f, 1}, Frame{0.0625f, 1}, Frame{0, 1}, Frame{0, 0.53125f}, Frame{0, 0.0625f}, Frame{0, 0}}) {
    c.Update(&d, 0, false);
    EXPECT_EQ(c.offsetX, f.offsetX);
    EXPECT_EQ(c.offsetY, f.offsetY);
  }
  EXPECT_EQ(c.getPosition().y, 1);
}

TEST_F(WalkTest, SlopeStepsGlideWithTheGround) {
  Map& m = addMap(8, 8);
  putStair(m, 2, 3, static_cast<int>(S::POS_Z));
  putStair(m, 2, 4, static_cast<int>(S::POS_Z));
  m.setTerrainHeight(2, 4, 2);
  MapData& d = ready(m);
  auto cOwner = at(2, 3, d.getAdjustedHeight(2.5f, 3.5f));
  MapCharacter& c = *cOwner;
  c.mMoveStep = 0.5f;
  ASSERT_EQ(MapCharacter::doCheckWalkable(S::POS_Z, S::POS_Z, 1, 2, 0, 1), CR::VALID_SLOPE_TO_SLOPE);
  ASSERT_TRUE(c.Walk(0, 1, false, &d, nullptr, false, false));
  // No jump: the height stays and follows the slope while the step is shown.
  EXPECT_EQ(c.offsetY, 0);
  EXPECT_FLOAT_EQ(c.y, 1.6f);
  c.Update(&d, 0, false);
  EXPECT_FLOAT_EQ(c.y, d.getAdjustedHeight(2.5f, 4.5f - 0.53125f));
  for (int i = 0; i < 3; ++i) c.Update(&d, 0, false);
  EXPECT_FLOAT_EQ(c.y, 2.6f);
  // Standing with fixHeight keeps the height.
  c.fixHeight = true;
  c.y = 7;
  c.Update(&d, 0, false);
  EXPECT_EQ(c.y, 7);
}

TEST_F(WalkTest, FreeWalkSubStepsProbeAndCorners) {
  Map& m = addMap(12, 12);
  // A wall column at x = 6 for rows 0..3, and the diagonal corner (6, 6) raised.
  for (int z = 0; z < 4; ++z) m.setTerrainHeight(6, z, 3);
  m.setTerrainHeight(6, 6, 3);
  MapData& d = ready(m);

  // (1.0, 0) is four steps of 0.25: two fit before the probe 0.3 ahead meets the wall (one
  // step of 1.0, or three of a third, would end elsewhere).
  MapCharacter c;
  c.x = 5.0f;
  c.z = 2.5f;
  VantorMath::Vector2 moved = c.Walk(1.0f, 0.0f, true, &d, nullptr, false, false, nullptr);
  EXPECT_FLOAT_EQ(moved.x, 0.5f);
  EXPECT_FLOAT_EQ(c.x, 5.5f);
  EXPECT_EQ(c.getDirection(), 3);

  // (0.3, 0.3) is one step.
  MapCharacter open;
  open.x = 2.0f;
  open.z = 2.0f;
  moved = open.Walk(0.3f, 0.3f, false, &d, nullptr, false, false, nullptr);
  EXPECT_EQ(moved.x, 0.3f);
  EXPECT_EQ(moved.y, 0.3f);
  EXPECT_EQ(open.x, 2.3f);
  EXPECT_EQ(open.z, 2.3f);

  // An outer corner: both sides open, the diagonal (6, 6) closed. Equal components keep z,
  // a larger x keeps x.
  struct Corner {
    float mx, mz, ex, ez;
  };
  for (const Corner& k : {Corner{0.3f, 0.3f, 0, 0.3f}, Corner{0.3f, 0.25f, 0.3f, 0}}) {
    MapCharacter k2;
    k2.x = 5.6f;
    k2.z = 5.6f;
    moved = k2.Walk(k.mx, k.mz, false, &d, nullptr, false, false, nullptr);
    EXPECT_EQ(moved.x, k.ex) << k.mx << ", " << k.mz;
    EXPECT_EQ(moved.y, k.ez) << k.mx << ", " << k.mz;
  }

  // Against a wall on one axis the other axis still moves.
  MapCharacter slide;
  slide.x = 5.5f;
  slide.z = 1.5f;
  moved = slide.Walk(0.3f, 0.2f, false, &d, nullptr, false, false, nullptr);
  EXPECT_EQ(moved.x, 0);
  EXPECT_EQ(moved.y, 0.2f);

  // The position is held 0.3 inside the map; the answer is the move before that.
  MapCharacter rim;
  rim.x = 0.4f;
  rim.z = 5.5f;
  moved = rim.Walk(-0.25f, 0, false, &d, nullptr, false, false, nullptr);
  EXPECT_EQ(moved.x, -0.25f);
  EXPECT_FLOAT_EQ(rim.x, 0.3f);

  // A move that is not a number moves nothing.
  MapCharacter nan;
  nan.x = 2.5f;
  nan.z = 2.5f;
  moved = nan.Walk(std::numeric_limits<float>::quiet_NaN(), 0, true, &d, nullptr, false, false, nullptr);
  EXPECT_EQ(moved.x, 0);
  EXPECT_EQ(nan.x, 2.5f);
}

TEST_F(WalkTest, TurningIsLimitedAndOppositeFacingsTurnNegatively) {
  const float f = 0.9375f;
  const float limit = 0.31415927f * f;
  MapCharacter c;  // facing down, +z
  c.setDirection(0, false, false);
  EXPECT_TRUE(c.IsRotating());
  c.update();
  EXPECT_NEAR(c.getCurDir().x, std::sin(-limit), 1e-6f);
  EXPECT_NEAR(c.getCurDir().z, std::cos(-limit), 1e-6f);
  // Every frame turns at most the limit, and the turn arrives.
  float last = std::atan2(c.getCurDir().x, c.getCurDir().z);
  int frames = 1;
  while (c.IsRotating() && frames < 100) {
    c.update();
    const float now = std::atan2(c.getCurDir().x, c.getCurDir().z);
    float turned = std::fabs(now - last);
    if (turned > std::numbers::pi_v<float>) turned = 2 * std::numbers::pi_v<float> - turned;
    EXPECT_LE(turned, limit + 1e-5f);
    last = now;
    ++frames;
  }
  EXPECT_FALSE(c.IsRotating());
  EXPECT_NEAR(c.getCurDir().z, -1, 1e-3f);
  EXPECT_GT(frames, 10);  // pi / limit frames at least
  // A quarter turn to the right goes positive.
  MapCharacter r;
  r.setDirection(3, false, false);
  r.update();
  EXPECT_NEAR(r.getCurDir().x, std::sin(limit), 1e-6f);
}

TEST_F(WalkTest, SpeedsAndDirections) {
  const float steps[] = {0.0125f, 0.0125f, 0.025f, 0.05f, 1.0f / 15, 0.1f, 0.15f, 0.2f, 0.3f, 0.3f};
  MapCharacter c;
  for (int level = -5; level <= 4; ++level) {
    c.ChangeSpeed(level);
    EXPECT_FLOAT_EQ(c.mMoveStep, steps[level + 5]) << level;
  }
  c.ChangeSpeed(7);
  EXPECT_FLOAT_EQ(c.mMoveStep, 0.3f);
  c.ChangeSpeed(-9);
  EXPECT_FLOAT_EQ(c.mMoveStep, 0.0125f);

  const double pi = std::numbers::pi;
  struct Band {
    double degrees;
    int dir;
  };
  for (const Band& b : {Band{45, 3}, Band{-45, 2}, Band{135, 0}, Band{-135, 0}, Band{0, 1}, Band{44.9, 1},
                        Band{-44.9, 1}, Band{134.9, 3}, Band{-134.9, 2}, Band{180, 0}, Band{-180, 0}, Band{270, 0}})
    EXPECT_EQ(MapCharacter::convertDirectionToDigital(static_cast<float>(b.degrees * pi / 180)), b.dir) << b.degrees;
  EXPECT_EQ(MapCharacter::convertDirectionToDigital(std::numeric_limits<float>::quiet_NaN()), 0);

  EXPECT_EQ(MapCharacter::calcDirection(1, 0.5f), 3);
  EXPECT_EQ(MapCharacter::calcDirection(-1, 0.5f), 2);
  EXPECT_EQ(MapCharacter::calcDirection(1, 1), 1);  // a tie is vertical
  EXPECT_EQ(MapCharacter::calcDirection(1, -1), 0);
  EXPECT_EQ(MapCharacter::calcDirection(0, 0), 0);  // no move is up
  EXPECT_EQ(MapCharacter::calcDirection(0.2f, 0.5f), 1);

  // By angle: the facing vector, the digital direction, and a fixed facing.
  MapCharacter a;
  a.setDirectionFromRadian(static_cast<float>(pi / 2), true, false);
  EXPECT_EQ(a.getDirection(), 3);
  EXPECT_NEAR(a.getCurDir().x, 1, 1e-6f);
  EXPECT_FALSE(a.IsRotating());
  a.fixDirection = true;
  a.setDirectionFromRadian(0, true, false);
  EXPECT_EQ(a.getDirection(), 3);
  a.setDirection(-1, true, true);
  EXPECT_EQ(a.getDirection(), 3);
  a.setDirectionFromRadian(0, false, true);
  EXPECT_EQ(a.getDirection(), 1);
  EXPECT_TRUE(a.IsRotating());

  IntPoint p;
  const int turns[] = {2, 0, 3, 1};
  for (int dir = 0; dir < 4; ++dir) {
    p.Dir(dir);
    EXPECT_EQ(p.r, turns[dir]);
  }
  p.Dir(7);
  EXPECT_EQ(p.r, 1);
}

TEST_F(WalkTest, AMapObjectCharacterTurnsAndStepsWithItsFootprint) {
  Map& m = addMap(12, 12);
  // A wall on (4, 5), left of the character's cell (5, 5), and one on (6, 4).
  m.setTerrainHeight(4, 5, 3);
  m.setTerrainHeight(6, 4, 3);
  MapData& d = ready(m);
  // Its own cell and the one above it (offset (0, -1)) unturned. Turned once (facing
  // right) the map's turned collision map covers offset (-1, 0) instead.
  auto& wide = addObject(1, {{0, 0, 1}, {0, -1, 1}});
  auto cOwner = at(5, 5, 1);
  MapCharacter& c = *cOwner;
  c.character = &wide;

  EXPECT_FALSE(c.Walk(1, 0, true, &d, nullptr, false, false));
  EXPECT_EQ(c.getDirection(), 1);
  EXPECT_FLOAT_EQ(c.getTgtDir().z, 1);
  EXPECT_FLOAT_EQ(c.getDirectionRadian(), std::numbers::pi_v<float> / 2);  // the angle stays turned
  EXPECT_EQ(c.x, 5.5f);

  // Unturned, a step right takes the cell above along: (5, 4) to (6, 4) meets the wall.
  int dx = 1, dz = 0;
  MapCharacter::checkMapObjectWalkable(&c, dx, dz, &d, nullptr, false, false);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dz, 0);
  EXPECT_FALSE(c.Walk(1, 0, false, &d, nullptr, false, false));
  // A step down clears both cells.
  EXPECT_TRUE(c.Walk(0, 1, false, &d, nullptr, false, false));
  EXPECT_EQ(c.z, 6.5f);

  // Without a collision map both tests pass at once.
  auto& none = addObject(0, {});
  auto nOwner = at(5, 5, 1);
  MapCharacter& n = *nOwner;
  n.character = &none;
  EXPECT_TRUE(MapCharacter::checkMapObjectSpinable(&n, &d, nullptr));
}

TEST_F(WalkTest, EventHeightMapSlotsGrowAndStayInsideTheGrid) {
  auto a = std::make_shared<MapCharacter>();
  auto b = std::make_shared<MapCharacter>();
  auto c = std::make_shared<MapCharacter>();
  EventHeightMap t;
  EXPECT_EQ(t.width(), 0);
  EXPECT_TRUE(t.get(0, 0).empty());
  t.init(4, 3, 2);
  EXPECT_EQ(t.width(), 4);
  EXPECT_EQ(t.height(), 3);
  ASSERT_EQ(t.get(1, 1).size(), 2u);
  t.add(a, true, 2, 1, 1, false);
  t.add(b, false, 0, 1, 1, false);
  t.add(c, true, 5, 1, 1, false);
  auto cell = t.get(1, 1);
  ASSERT_EQ(cell.size(), 4u);
  EXPECT_EQ(cell[0].chr.lock(), a);
  EXPECT_EQ(cell[0].h, 2);
  EXPECT_TRUE(cell[0].col);
  EXPECT_EQ(cell[1].chr.lock(), b);
  EXPECT_EQ(cell[2].chr.lock(), c);
  EXPECT_EQ(cell[2].h, 5);
  EXPECT_TRUE(cell[3].isFree());

  // remove frees the character's entries; add reuses the first free one.
  t.remove(1, 1, b.get());
  EXPECT_TRUE(t.get(1, 1)[1].isFree());
  t.add(a, false, 7, 1, 1, false);
  EXPECT_EQ(t.get(1, 1)[1].chr.lock(), a);

  // clear frees every entry and keeps the stale h and col.
  t.clear();
  for (const auto& e : t.get(1, 1)) EXPECT_TRUE(e.isFree());
  EXPECT_EQ(t.get(1, 1)[2].h, 5);
  EXPECT_TRUE(t.get(1, 1)[2].col);

  // The expansion: the four neighbours inside the grid get non-solid entries.
  t.add(c, true, 2, 0, 1, true);
  EXPECT_EQ(t.get(0, 1)[0].chr.lock(), c);
  EXPECT_TRUE(t.get(0, 1)[0].col);
  for (auto [x, y] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{0, 2}}) {
    EXPECT_EQ(t.get(x, y)[0].chr.lock(), c) << x << ", " << y;
    EXPECT_FALSE(t.get(x, y)[0].col) << x << ", " << y;
    EXPECT_TRUE(t.get(x, y)[1].isFree());
  }
  EXPECT_TRUE(t.get(2, 1)[0].isFree());

  // Cells outside the grid (a script step still naming the previous, larger map) are left
  // alone, and read as empty.
  t.add(a, true, 2, 4, 1, true);
  t.add(a, true, 2, -1, 0, false);
  t.remove(9, 9, a.get());
  EXPECT_TRUE(t.get(4, 1).empty());
  EXPECT_TRUE(t.get(-1, 0).empty());
  EXPECT_TRUE(t.get(3, 1)[0].isFree());

  // A character that has gone leaves its entry free.
  t.add(b, true, 2, 3, 2, false);
  b.reset();
  EXPECT_TRUE(t.get(3, 2)[0].isFree());
}

}  // namespace
}  // namespace field_test

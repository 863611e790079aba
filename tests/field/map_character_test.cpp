// The map character's place and facing, and what it records of its graphic and motion.
#include "field/map_character.h"

#include <gtest/gtest.h>

#include <numbers>

#include "data/event.h"

namespace field_test {
namespace {

using Orvel::Field::MapCharacter;

TEST(MapCharacterTest, ANewCharacterStandsAtTheOriginFacingDown) {
  Orvel::Common::Rom::Event ev;
  for (const MapCharacter& c : {MapCharacter(), MapCharacter(&ev)}) {
    EXPECT_FLOAT_EQ(c.x, 0.5f);
    EXPECT_FLOAT_EQ(c.y, 0.5f);
    EXPECT_FLOAT_EQ(c.z, 0);
    EXPECT_EQ(c.getDirection(), 1);
    EXPECT_FLOAT_EQ(c.getDirectionRadian(), 0);
    EXPECT_FLOAT_EQ(c.getCurDir().z, 1);
    EXPECT_FLOAT_EQ(c.getTgtDir().z, 1);
    EXPECT_EQ(c.currentPage, MapCharacter::CURRENTPAGE_NOT_INITED);
    EXPECT_FLOAT_EQ(c.mMoveStep, 0.1f);
    EXPECT_EQ(c.mAnimCntIncl, 1);
    EXPECT_EQ(c.hide, MapCharacter::NONE);
    EXPECT_FALSE(c.collidable);
    EXPECT_FALSE(c.mapHeroSymbol);
    EXPECT_EQ(c.DO_SUBMERGE_2D_MOTION_NAME, (std::vector<std::string>{"chair", "bed"}));
  }
  EXPECT_EQ(MapCharacter(&ev).rom, &ev);
  EXPECT_EQ(MapCharacter().rom, nullptr);
}

TEST(MapCharacterTest, PositionIsTheCellCentrePlusTheOffsets) {
  MapCharacter c;
  c.y = 2;
  c.offsetX = 0.25f;
  c.offsetY = 0.5f;
  c.setPosition(3, 7);
  EXPECT_FLOAT_EQ(c.x, 3.5f);
  EXPECT_FLOAT_EQ(c.z, 7.5f);
  EXPECT_FLOAT_EQ(c.offsetX, 0);
  EXPECT_FLOAT_EQ(c.offsetY, 0.5f);  // the height and its offset stay
  EXPECT_FLOAT_EQ(c.getPosition().y, 2.5f);
  EXPECT_FLOAT_EQ(c.getOffset().y, 0.5f);
  // Without a live map the ground is at 0.
  EXPECT_FLOAT_EQ(c.getAdjustedYPosition(nullptr, -1, -1, -1), 0);
}

TEST(MapCharacterTest, FacingByDirection) {
  const float pi = std::numbers::pi_v<float>;
  struct Case {
    int dir;
    float radians;
    float tx, tz;
  };
  for (const Case& k : {Case{0, pi, 0, -1}, Case{1, 0, 0, 1}, Case{2, -pi / 2, -1, 0}, Case{3, pi / 2, 1, 0}}) {
    MapCharacter c;
    c.setDirection(k.dir, false, false);
    EXPECT_EQ(c.getDirection(), k.dir);
    EXPECT_FLOAT_EQ(c.getDirectionRadian(), k.radians);
    EXPECT_FLOAT_EQ(c.getTgtDir().x, k.tx);
    EXPECT_FLOAT_EQ(c.getTgtDir().z, k.tz);
    // Not at once: the current facing is still down.
    EXPECT_FLOAT_EQ(c.getCurDir().z, 1);
    EXPECT_FLOAT_EQ(MapCharacter::convertDirectionToRadian(k.dir), k.radians);
  }
  EXPECT_FLOAT_EQ(MapCharacter::convertDirectionToRadian(7), 0);
  MapCharacter c;
  c.setDirection(-1, true, true);
  EXPECT_EQ(c.getDirection(), 1);
  // A fixed facing turns only when forced.
  c.fixDirection = true;
  c.setDirection(0, true, false);
  EXPECT_EQ(c.getDirection(), 1);
  c.setDirection(0, true, true);
  EXPECT_EQ(c.getDirection(), 0);
  EXPECT_FLOAT_EQ(c.getCurDir().z, -1);
  // An unknown direction keeps the target vector but is stored.
  c.setDirection(9, true, true);
  EXPECT_EQ(c.getDirection(), 9);
  EXPECT_FLOAT_EQ(c.getTgtDir().z, -1);
}

TEST(MapCharacterTest, MotionsAreRecordedAndTheLockFollowsTheLastOne) {
  MapCharacter c;
  c.playMotion("walk", 0.2f);
  EXPECT_EQ(c.currentMotion, "walk");
  c.playMotion("jump", 0.2f, true, true);
  EXPECT_EQ(c.currentMotion, "walk");
  EXPECT_EQ(c.nowMotion, "jump");
  EXPECT_TRUE(c.lockMotion);
  // The caller asks isChangeMotionAvailable first; playMotion itself always plays.
  c.playMotion("wait", 0);
  EXPECT_EQ(c.nowMotion, "wait");
  EXPECT_EQ(c.currentMotion, "wait");
  EXPECT_FALSE(c.lockMotion);
}

}  // namespace
}  // namespace field_test

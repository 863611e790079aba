// The turning and walking commands on the headless harness over a walkable room: the
// direction rules, turns and spins (with and without the camera following), walks by count
// with their motions, blocking and giving up, route steps inside a rectangle, and the kinds
// that name no direction.
#include <gtest/gtest.h>

#include <vector>

#include "walk_fixture.h"

namespace script_test {
namespace {

using Mode = MapScene::CameraControlMode;
using Move = Command::MoveType;
using Cell = std::pair<int, int>;

constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;

std::shared_ptr<MapCharacter> at(float x, float z) {
  auto c = std::make_shared<MapCharacter>();
  c->x = x;
  c->z = z;
  return c;
}

TEST(DirectionRules, CalcDirAndSecondDirWithTies) {
  struct Case {
    float tx, tz;
    bool reverse;
    int dir, second;
  };
  // chr stands at (0, 0); tgt at (tx, tz).
  const std::vector<Case> cases = {
      {2, 1, false, kRight, kDown},  // farther apart in x: horizontal, then down toward tgt
      {2, 1, true, kLeft, kDown},    // away on the first axis; the second ignores reverse
      {-2, -1, false, kLeft, kUp},  {1, 1, false, kDown, kRight},  // a tie is vertical
      {1, 1, true, kUp, kRight},    {-1, -1, false, kUp, kLeft},
      {0, 3, false, kDown, kLeft},  // same x: not below 0, left
      {0, 0, false, kUp, kLeft},    // same cell
      {0, 0, true, kUp, kLeft},
  };
  const auto chr = at(0, 0);
  for (const Case& c : cases) {
    const auto tgt = at(c.tx, c.tz);
    const int dir = ScriptRunner::calcDir(*tgt, *chr, c.reverse);
    EXPECT_EQ(dir, c.dir) << c.tx << "," << c.tz << " reverse " << c.reverse;
    EXPECT_EQ(ScriptRunner::calcSecondDir(dir, *tgt, *chr, c.reverse), c.second) << c.tx << "," << c.tz;
  }
}

TEST(DirectionRules, CameraYawOfEveryTurn) {
  // Rows from up, down, left, right to the same columns; half turns give -180 one way and
  // 180 the other.
  const int expected[4][4] = {{0, -180, 90, -90}, {180, 0, -90, 90}, {-90, 90, 0, -180}, {90, -90, 180, 0}};
  for (int from = 0; from < 4; ++from)
    for (int to = 0; to < 4; ++to)
      EXPECT_EQ(ScriptRunner::GetCameraRotateAngleY(from, to), expected[from][to]) << from << " -> " << to;
  EXPECT_EQ(ScriptRunner::GetCameraRotateAngleY(4, 0), 0);
  EXPECT_EQ(ScriptRunner::GetCameraRotateAngleY(0, -1), 0);
}

class WalkCommandsTest : public WalkTest {};

TEST_F(WalkCommandsTest, RotateTurnsAtTheCharactersRateAndRestoresItsFixedFlag) {
  room();
  auto ev = walker("Ev", 5, 5);
  ev->setDirection(kUp, true, false);
  ev->fixDirection = true;
  auto r = play({cmd(Kind::ROTATE, static_cast<int>(Move::RIGHT)), mark()}, ev, 1);
  EXPECT_TRUE(r->waiting());
  EXPECT_FALSE(ev->fixDirection);  // free to turn while the line waits
  EXPECT_EQ(scene().isCameraMoveByCameraFunc, 1);
  framesUntil([&] { return !r->waiting(); });
  EXPECT_EQ(ev->getDirection(), kRight);
  EXPECT_FALSE(ev->IsRotating());
  EXPECT_TRUE(ev->fixDirection);
  EXPECT_EQ(scene().isCameraMoveByCameraFunc, 0);
  EXPECT_EQ(recorded, (std::vector<std::string>{"1"}));
}

TEST_F(WalkCommandsTest, SpinMakesFourClockwiseQuarterTurns) {
  room();
  auto ev = walker("Ev", 5, 5);
  ev->setDirection(kUp, true, false);
  auto r = play({cmd(Kind::ROTATE, static_cast<int>(Move::SPIN)), mark()}, ev, 1);
  std::vector<int> seen{ev->getDirection()};
  for (int i = 0; i < 200 && r->waiting(); ++i) {
    frame();
    if (ev->getDirection() != seen.back()) seen.push_back(ev->getDirection());
  }
  EXPECT_EQ(seen, (std::vector<int>{kRight, kDown, kLeft, kUp}));
  EXPECT_EQ(recorded, (std::vector<std::string>{"1"}));
}

TEST_F(WalkCommandsTest, TwentyPollsInAllWaitOnACharacterThatNeverTurns) {
  begin();
  // Not listed by the scene: it is never updated, so it never ends a turn.
  auto ev = character("Statue", 5, 5);
  ev->setDirection(kUp, true, false);
  auto r = play({cmd(Kind::ROTATE, static_cast<int>(Move::SPIN)), mark()}, ev, 1);
  int frames = 0;
  while (r->waiting() && frames < 200) {
    frame();
    ++frames;
  }
  // 20 polls on the turning, 3 re-aims, and the poll that ends it.
  EXPECT_EQ(frames, 24);
  EXPECT_EQ(ev->getDirection(), kUp);
}

TEST_F(WalkCommandsTest, HeroSpinScrollsTheViewCameraByAFullTurnBackwards) {
  room();
  for (const bool view : {false, true}) {
    SCOPED_TRACE(view ? "view" : "normal");
    scene().changeCameraMode(view ? Mode::VIEW : Mode::NORMAL);
    scene().isCameraScrollByEvent = false;
    scene().targetScrollAngleY = 0;
    player().setDirection(kLeft, true, false);
    auto r = play({cmd(Kind::PLROTATE, static_cast<int>(Move::SPIN)), mark()}, nullptr, 1);
    EXPECT_EQ(scene().isCameraScrollByEvent, view);
    EXPECT_EQ(scene().targetScrollAngleY, view ? -360 : 0);
    framesUntil([&] { return !r->waiting(); });
    EXPECT_EQ(player().getDirection(), kLeft);
    EXPECT_FALSE(scene().IsCameraScroll());
    EXPECT_EQ(scene().isCameraMoveByCameraFunc, 0);
  }
}

TEST_F(WalkCommandsTest, HeroTurnInTheViewScrollsByTheShorterWay) {
  room();
  scene().changeCameraMode(Mode::VIEW);
  player().setDirection(kUp, true, false);
  play({cmd(Kind::PLROTATE, static_cast<int>(Move::RIGHT))}, nullptr, 1);
  EXPECT_TRUE(scene().isCameraScrollByEvent);
  EXPECT_EQ(scene().targetScrollAngleY, -90);
}

TEST_F(WalkCommandsTest, TurnsOfKindsOutsideTheTableDoNothing) {
  room();
  auto ev = walker("Ev", 5, 5);
  ev->setDirection(kDown, true, false);
  for (const int kind : {8, -1, 100}) {
    recorded.clear();
    auto r = play({cmd(Kind::ROTATE, kind), mark()}, ev, 1);
    EXPECT_FALSE(r->waiting()) << kind;
    EXPECT_EQ(recorded, (std::vector<std::string>{"1"})) << kind;
    EXPECT_EQ(ev->getDirection(), kDown) << kind;
    EXPECT_EQ(scene().isCameraMoveByCameraFunc, 0) << kind;
  }
  // The kind must be an integer attribute.
  auto r = play({cmd(Kind::ROTATE, std::string("3")), mark()}, ev, 1);
  EXPECT_FALSE(r->waiting());
  EXPECT_EQ(ev->getDirection(), kDown);
}

TEST_F(WalkCommandsTest, StoppedTurnGivesTheCameraFlagBack) {
  room();
  auto ev = walker("Ev", 5, 5);
  auto r = play({cmd(Kind::ROTATE, static_cast<int>(Move::LEFT))}, ev, 1);
  EXPECT_EQ(scene().isCameraMoveByCameraFunc, 1);
  r->finalize();
  EXPECT_EQ(scene().isCameraMoveByCameraFunc, 0);
}

TEST_F(WalkCommandsTest, WalkByCountWalksThenStands) {
  room();
  auto ev = walker("Ev", 2, 2);
  // Three cells right, direction free, giving up, not through.
  auto r = play({cmd(Kind::WALK, static_cast<int>(Move::RIGHT), 3, 0, 1, 0), mark()}, ev, 1);
  EXPECT_EQ(cell(*ev), (Cell{2, 2}));  // nothing moves before the first poll
  frame();
  EXPECT_TRUE(ev->IsMoving());
  EXPECT_EQ(ev->nowMotion, "walk");
  framesUntil([&] { return !r->waiting(); });
  EXPECT_EQ(cell(*ev), (Cell{5, 2}));
  EXPECT_EQ(ev->getDirection(), kRight);
  EXPECT_EQ(ev->nowMotion, "wait");
  EXPECT_EQ(recorded, (std::vector<std::string>{"1"}));
}

TEST_F(WalkCommandsTest, WalkOfCountZeroEndsAtItsFirstPollStanding) {
  room();
  auto ev = walker("Ev", 2, 2);
  ev->playMotion("walk", 0.2f, true, false);
  auto r = play({cmd(Kind::WALK, static_cast<int>(Move::RIGHT), 0, 0, 1, 0), mark()}, ev, 1);
  EXPECT_TRUE(r->waiting());
  frame();
  EXPECT_FALSE(r->waiting());
  EXPECT_EQ(cell(*ev), (Cell{2, 2}));
  EXPECT_EQ(ev->nowMotion, "wait");
  EXPECT_EQ(recorded, (std::vector<std::string>{"1"}));
}

TEST_F(WalkCommandsTest, ConsecutiveWalksOfOneCharacterDoNotStandBetween) {
  struct Case {
    Kind second;
    int row;
    const char* between;
  };
  room();
  for (const Case& c : {Case{Kind::WALK, 2, "walk"}, Case{Kind::PLWALK, 6, "wait"}}) {
    SCOPED_TRACE(Common::enumName(c.second));
    auto ev = walker("Ev", 5, c.row);
    const int right = static_cast<int>(Move::RIGHT), down = static_cast<int>(Move::DOWN);
    auto r = play({cmd(Kind::WALK, right), cmd(c.second, down), mark()}, ev, 1);
    // The first walk is over once the runner waits on the second line.
    framesUntil([&] { return r->cur == 2; });
    EXPECT_EQ(cell(*ev), (Cell{6, c.row}));
    EXPECT_EQ(ev->nowMotion, c.between);
    framesUntil([&] { return !r->waiting(); });
  }
}

TEST_F(WalkCommandsTest, BlockedWalkGivesUpOrWaitsForTheWay) {
  room();
  auto ev = walker("Ev", 2, 2);
  auto wall = walker("Wall", 3, 2);
  const int right = static_cast<int>(Move::RIGHT);
  // Giving up: the walk ends standing where it was.
  auto r = play({cmd(Kind::WALK, right, 2, 0, 1, 0), mark()}, ev, 3);
  EXPECT_FALSE(r->waiting());
  EXPECT_EQ(cell(*ev), (Cell{2, 2}));
  EXPECT_EQ(ev->nowMotion, "wait");
  EXPECT_EQ(recorded, (std::vector<std::string>{"1"}));

  // Not giving up: the walk waits until the way is free, then walks both cells.
  recorded.clear();
  r = play({cmd(Kind::WALK, right, 2, 0, 0, 0), mark()}, ev, 10);
  EXPECT_TRUE(r->waiting());
  EXPECT_EQ(cell(*ev), (Cell{2, 2}));
  wall->setPosition(7, 7);
  framesUntil([&] { return !r->waiting(); });
  EXPECT_EQ(cell(*ev), (Cell{4, 2}));
  EXPECT_EQ(recorded, (std::vector<std::string>{"1"}));
}

TEST_F(WalkCommandsTest, ThroughAndFixedDirectionHoldForTheStepAlone) {
  room();
  auto ev = walker("Ev", 2, 2);
  walker("Crate", 3, 2);
  ev->setDirection(kUp, true, false);
  // Through the crate, the facing kept.
  auto r = play({cmd(Kind::WALK, static_cast<int>(Move::RIGHT), 2, 1, 1, 1), mark()}, ev, 1);
  framesUntil([&] { return !r->waiting(); });
  EXPECT_EQ(cell(*ev), (Cell{4, 2}));
  EXPECT_EQ(ev->getDirection(), kUp);
  EXPECT_TRUE(ev->collidable);
  EXPECT_FALSE(ev->fixDirection);
}

TEST_F(WalkCommandsTest, FollowAndEscapeMeasureAgainstTheHero) {
  room();  // hero on (3, 4)
  auto ev = walker("Ev", 7, 4);
  auto r = play({cmd(Kind::WALK, static_cast<int>(Move::FOLLOW), 2, 0, 1, 0)}, ev, 1);
  framesUntil([&] { return !r->waiting(); });
  EXPECT_EQ(cell(*ev), (Cell{5, 4}));
  r = play({cmd(Kind::WALK, static_cast<int>(Move::ESCAPE), 1, 0, 1, 0)}, ev, 1);
  framesUntil([&] { return !r->waiting(); });
  EXPECT_EQ(cell(*ev), (Cell{6, 4}));
  // The hero itself follows the runner's own character.
  r = play({cmd(Kind::PLWALK, static_cast<int>(Move::FOLLOW), 1, 0, 1, 0)}, ev, 1);
  framesUntil([&] { return !r->waiting(); });
  EXPECT_EQ(cell(player()), (Cell{4, 4}));
}

TEST_F(WalkCommandsTest, WalksOfKindsNamingNoDirectionEndAsBlocked) {
  room();
  auto ev = walker("Ev", 2, 2);
  for (const int kind : {static_cast<int>(Move::SPIN), 9, -3}) {
    recorded.clear();
    // Not giving up: such a walk would otherwise wait for ever.
    auto r = play({cmd(Kind::WALK, kind, 2, 0, 0, 0), mark()}, ev, 3);
    EXPECT_FALSE(r->waiting()) << kind;
    EXPECT_EQ(cell(*ev), (Cell{2, 2})) << kind;
    EXPECT_EQ(recorded, (std::vector<std::string>{"1"})) << kind;
    auto route = play({cmd(Kind::ROUTE_MOVE, kind, 8, 1, 1, 8, std::string("walk")), mark()}, ev, 3);
    EXPECT_FALSE(route->waiting()) << kind;
    EXPECT_EQ(cell(*ev), (Cell{2, 2})) << kind;
  }
}

TEST_F(WalkCommandsTest, RouteStepStaysInsideItsRectangle) {
  room();
  auto ev = walker("Ev", 4, 4);
  ev->playMotion("idle", 0.2f, false, false);
  const auto route = [](Move kind, int right, int left, int up, int down, const char* motion) {
    return cmd(Kind::ROUTE_MOVE, static_cast<int>(kind), right, left, up, down, std::string(motion));
  };
  // The right edge is cell 4 itself: the step would leave, so it ends at once unchanged.
  auto r = play({route(Move::RIGHT, 4, 1, 1, 8, "walk"), mark()}, ev, 2);
  EXPECT_FALSE(r->waiting());
  EXPECT_EQ(cell(*ev), (Cell{4, 4}));
  EXPECT_EQ(ev->nowMotion, "idle");
  // One cell right inside a wider rectangle, running.
  r = play({route(Move::RIGHT, 5, 1, 1, 8, "run"), mark()}, ev, 2);
  EXPECT_EQ(ev->nowMotion, "run");
  framesUntil([&] { return !r->waiting(); });
  EXPECT_EQ(cell(*ev), (Cell{5, 4}));
  EXPECT_EQ(ev->nowMotion, "run");
  // Walking, then a WAIT line: it stands first.
  r = play({route(Move::UP, 8, 1, 1, 8, "walk"), cmd(Kind::WAIT, 1, 0)}, ev, 2);
  EXPECT_EQ(ev->nowMotion, "walk");
  framesUntil([&] { return r->cur >= 2; });
  EXPECT_EQ(cell(*ev), (Cell{5, 3}));
  EXPECT_EQ(ev->nowMotion, "wait");
}

TEST_F(WalkCommandsTest, RouteFollowTakesTheOtherAxisWhenTheFirstIsBlocked) {
  room();  // hero on (3, 4)
  auto ev = walker("Ev", 1, 3);
  walker("Rock", 2, 3);
  // Toward the hero is right (farther in x); the rock blocks it, so the step goes down.
  auto r = play({cmd(Kind::ROUTE_MOVE, static_cast<int>(Move::FOLLOW), 8, 1, 1, 8, std::string("walk"))}, ev, 1);
  framesUntil([&] { return !r->waiting(); });
  EXPECT_EQ(cell(*ev), (Cell{1, 4}));
}

TEST_F(WalkCommandsTest, WalkSpeedTakesExactlyOneAttribute) {
  room();
  auto ev = walker("Ev", 2, 2);
  const float before = ev->mMoveStep;
  play({cmd(Kind::WALKSPEED, 3, 0)}, ev);
  EXPECT_EQ(ev->mMoveStep, before);
  play({cmd(Kind::WALKSPEED)}, ev);
  EXPECT_EQ(ev->mMoveStep, before);
  play({cmd(Kind::WALKSPEED, 3)}, ev);
  EXPECT_EQ(ev->mMoveStep, 0.3f);
  play({cmd(Kind::WALKSPEED, -4)}, ev);
  EXPECT_EQ(ev->mMoveStep, 0.0125f);
}

}  // namespace
}  // namespace script_test

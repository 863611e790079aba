// The followers: the row made from the stored list (or four party places), shown in the
// hero's place, hidden by walking back, the 0.1 rule, the first-person view, the position
// log with its about 200 entries per cell and its trim, the step limit, and the re-ordering.
#include <gtest/gtest.h>

#include <cmath>

#include "data/character.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "field_fixture.h"
#include "map/map_data.h"

namespace field_test {
namespace {

using Follower = Orvel::Field::MapEngine::Follower;
using PosLog = Orvel::Field::MapEngine::PosLog;
using Entry = Common::Followers::Entry;

class FollowersTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    makeGame();
    Orvel::Engine::GameMain::sLastElapsed = 1.0f / 60.0f;
    // A flat 30 x 30 map the followers walk on.
    map->setSize(30, 30);
    for (int x = 0; x < 30; ++x)
      for (int z = 0; z < 30; ++z) {
        map->setTerrainHeight(x, z, 1);
        map->attribMap(x, z) = 0;
      }
    scene = &makeScene();
    scene->map_ = map;
    scene->mapDrawer = std::make_unique<Orvel::Engine::MapData>(*catalog);
    scene->mapDrawer->setMap(map);
    scene->mapDrawer->updateMapHeightAndWalkableState(true);
    engine = scene->mapEngine.get();
  }

  void members(int n) {
    for (int i = 0; i < n; ++i) {
      auto rom = std::make_unique<Common::Rom::Hero>();
      rom->guId = Common::Guid::NewGuid();
      const Common::Rom::Hero* r = rom.get();
      catalog->addItem(std::move(rom), Common::Catalog::OVERWRITE_RULES::ALWAYS);
      game->data->party->AddMember(r);
    }
  }
  // The hero at cell (x, y), and the row made behind it.
  void heroAt(int x, int y) {
    scene->hero_ = std::make_shared<MapCharacter>();
    scene->hero_->setPosition(static_cast<float>(x), static_cast<float>(y));
    scene->mapCharList.push_back(scene->hero_);
    engine->createFollowers(x, y);
  }
  Common::Followers& stored() { return game->data->start->followers; }
  MapCharacter& hero() { return *scene->hero_; }
  static bool hidden(const MapCharacter& c) { return (c.hide & MapCharacter::BY_FOLLOWERS) != 0; }
  // Moves the hero's shown point by (dx, dz) and runs n follower frames.
  void walk(float dx, float dz, int n = 1) {
    hero().x += dx;
    hero().z += dz;
    frames(n);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->updateFollowers();
  }
  static float distance(const MapCharacter& a, float x, float z) {
    return std::hypot(a.x + a.offsetX - x, a.z + a.offsetZ - z);
  }

  MapScene* scene = nullptr;
  Orvel::Field::MapEngine* engine = nullptr;
};

TEST_F(FollowersTest, AnEmptyStoredListMakesFourPartyPlacesOnlyMembersGetCharacters) {
  members(2);
  heroAt(3, 4);
  ASSERT_EQ(engine->followers.size(), 4u);
  ASSERT_EQ(stored().list.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(engine->followers[static_cast<size_t>(i)].entry.partyIndex, i);
    EXPECT_EQ(stored().list[static_cast<size_t>(i)].partyIndex, i);
    EXPECT_EQ(stored().list[static_cast<size_t>(i)].type, Entry::FollowerType::PARTY_MEMBER);
    EXPECT_EQ(engine->followers[static_cast<size_t>(i)].mapChr != nullptr, i < 2) << i;
  }
  EXPECT_EQ(scene->mapCharList.size(), 3u);  // the hero and two followers
  const MapCharacter& first = *engine->followers[0].mapChr;
  EXPECT_FLOAT_EQ(first.x, 3.5f);
  EXPECT_FLOAT_EQ(first.z, 4.5f);
  EXPECT_TRUE(first.mapHeroSymbol);
  // A map change keeps the row and rebuilds its characters.
  scene->mapCharList.clear();
  engine->createFollowers(3, 4);
  EXPECT_EQ(engine->followers.size(), 4u);
  EXPECT_EQ(scene->mapCharList.size(), 2u);
  EXPECT_EQ(stored().list.size(), 4u);
}

TEST_F(FollowersTest, AShownRowHidesTheHeroAndTheFirstStandsInItsPlaceWithItsFacingAndHeight) {
  members(3);
  stored().visible = true;
  heroAt(5, 5);
  frames(1);
  EXPECT_TRUE(hidden(hero()));
  const MapCharacter& first = *engine->followers[0].mapChr;
  EXPECT_FALSE(hidden(first));
  // The other two stand on the first: the 0.1 rule shows one figure.
  EXPECT_TRUE(hidden(*engine->followers[1].mapChr));
  EXPECT_TRUE(hidden(*engine->followers[2].mapChr));
  hero().setDirection(3, true, true);
  hero().y = 1.25f;
  hero().offsetY = 0.5f;
  frames(1);
  EXPECT_FLOAT_EQ(distance(first, hero().x, hero().z), 0);
  EXPECT_FLOAT_EQ(first.y, 1.25f);
  EXPECT_FLOAT_EQ(first.offsetY, 0.5f);
  EXPECT_EQ(first.getDirection(), 3);
  EXPECT_FLOAT_EQ(first.mCurDir.x, hero().mCurDir.x);

  // A step of one cell: about 200 log entries; over the next frames the row spreads out one
  // cell of path apart.
  const size_t before = engine->posLogList.size();
  walk(1, 0);
  EXPECT_EQ(engine->posLogList.size() - before, 200u);
  EXPECT_FLOAT_EQ(engine->posLogList.front().x, hero().x);
  EXPECT_NEAR(engine->posLogList.front().diff, 1.0f / 200, 1e-6);
  for (int i = 0; i < 3; ++i) walk(1, 0, 30);
  const MapCharacter& second = *engine->followers[1].mapChr;
  const MapCharacter& third = *engine->followers[2].mapChr;
  EXPECT_NEAR(distance(first, hero().x, hero().z), 0, 1e-4);
  EXPECT_NEAR(distance(second, hero().x - 1, hero().z), 0, 0.02);
  EXPECT_NEAR(distance(third, hero().x - 2, hero().z), 0, 0.02);
  EXPECT_FALSE(hidden(second));
  EXPECT_FALSE(hidden(third));
  // Every follower reports where it stands.
  EXPECT_GT(engine->followers[2].prevIndex, engine->followers[1].prevIndex);
}

TEST_F(FollowersTest, HidingTheRowShowsTheHeroAtOnceAndTheFollowersWalkBackBeforeTheyVanish) {
  members(2);
  stored().visible = true;
  heroAt(5, 5);
  for (int i = 0; i < 4; ++i) walk(1, 0, 30);
  MapCharacter& second = *engine->followers[1].mapChr;
  ASSERT_NEAR(distance(second, hero().x - 1, hero().z), 0, 0.02);

  engine->setFollowersVisible(false, true, false);
  EXPECT_FALSE(stored().visible);
  EXPECT_FALSE(hidden(hero()));
  // The first stands on the hero's log point (index 0): gone at once; the second still shows.
  frames(1);
  EXPECT_TRUE(hidden(*engine->followers[0].mapChr));
  EXPECT_FALSE(hidden(second));
  const float start = distance(second, hero().x, hero().z);
  frames(5);
  EXPECT_LT(distance(second, hero().x, hero().z), start);
  EXPECT_FALSE(hidden(second));
  frames(60);
  EXPECT_TRUE(hidden(second));
  EXPECT_NEAR(distance(second, hero().x, hero().z), 0, 1e-4);
}

TEST_F(FollowersTest, TheFirstPersonViewAndAnEventHideTreatTheRowAsHidden) {
  members(2);
  stored().visible = true;
  heroAt(5, 5);
  scene->cameraControlMode = MapScene::CameraControlMode::VIEW;
  frames(1);
  EXPECT_FALSE(hidden(hero()));
  EXPECT_TRUE(hidden(*engine->followers[0].mapChr));
  EXPECT_TRUE(stored().visible);  // the stored flag stays
  scene->cameraControlMode = MapScene::CameraControlMode::NORMAL;
  hero().hide |= MapCharacter::BY_EVENT;
  frames(1);
  EXPECT_TRUE(hidden(hero()));
  EXPECT_TRUE(hidden(*engine->followers[0].mapChr));
  hero().hide &= ~MapCharacter::BY_EVENT;
  frames(1);
  EXPECT_FALSE(hidden(*engine->followers[0].mapChr));
}

TEST_F(FollowersTest, TheLeastIndexWithinTheStepAndTheMoveLimit) {
  members(1);
  heroAt(5, 5);
  engine->posLogList.clear();
  for (float d : {0.0f, 0.5f, 0.5f, 0.5f, 0.5f}) engine->posLogList.push_back(PosLog{{}, 0, 0, 0, d});
  struct Case {
    float step;
    int prev;
    float moveStep;
    int index;
  };
  for (const Case& c : {Case{1, 4, 0.6f, 2}, Case{1, 4, 0.4f, 3}, Case{1, 2, 0.1f, 2}, Case{1, 9, 5, 4},
                        Case{0, 3, 5, 0}, Case{1.5f, 0, 0.6f, 2}, Case{9, 0, 5, 4}, Case{0.2f, 4, 0.1f, 3}}) {
    EXPECT_EQ(engine->getIndexByTotalStep(c.step, c.prev, c.moveStep), c.index)
        << c.step << " " << c.prev << " " << c.moveStep;
  }
}

TEST_F(FollowersTest, AFarJumpLogsAtMostALogsLengthAndTheRowCatchesUpStepByStep) {
  members(2);
  stored().visible = true;
  heroAt(5, 5);
  walk(10, 0);
  // 2000 entries would be asked for; one frame inserts at most 1024, and the log keeps 1024.
  EXPECT_EQ(engine->posLogList.size(), 1024u);
  EXPECT_NEAR(engine->posLogList.front().diff, 10.0f / 1024, 1e-5);
  // The first keeps to the hero's point; the second walks the path by at most its own step
  // length a frame (10 / 1024 of a cell an entry: 11 entries for a step of 0.1).
  const MapCharacter& first = *engine->followers[0].mapChr;
  EXPECT_NEAR(distance(first, hero().x, hero().z), 0, 1e-4);
  Follower& second = engine->followers[1];
  const int target = engine->getIndexByTotalStep(1, 0, 1000);
  int last = second.prevIndex;
  int framesToTarget = 0;
  while (second.prevIndex != target && framesToTarget < 100) {
    frames(1);
    ++framesToTarget;
    EXPECT_LE(std::abs(second.prevIndex - last), 11);
    last = second.prevIndex;
  }
  EXPECT_EQ(second.prevIndex, target);
  EXPECT_GT(framesToTarget, 5);  // several frames
  EXPECT_NEAR(distance(*second.mapChr, hero().x - 1, hero().z), 0, 0.02);
  // Without followers the log is still kept to 1024.
  engine->followers.clear();
  walk(3, 0);
  walk(3, 0);
  EXPECT_LE(engine->posLogList.size(), 1024u);
}

TEST_F(FollowersTest, ReorderingMovesBufferedFollowersMakesNewOnesAndDropsTheRest) {
  members(3);
  heroAt(5, 5);
  auto graphic = std::make_unique<Common::Rom::Character>();
  graphic->guId = Common::Guid::NewGuid();
  graphic->path = "res/character/none.png";
  const Common::Guid g = graphic->guId;
  catalog->addItem(std::move(graphic), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  std::shared_ptr<MapCharacter> zero = engine->followers[0].mapChr;
  std::shared_ptr<MapCharacter> two = engine->followers[2].mapChr;

  engine->startFollowerSort();
  EXPECT_TRUE(engine->followers.empty());
  EXPECT_EQ(engine->followersSortingBuffer.size(), 4u);
  engine->pushFollower(2);
  engine->pushFollower(7);  // not buffered: a new place without a member
  engine->pushFollower(g);
  engine->pushFollower(Common::Guid::NewGuid());  // names no record: nothing
  engine->endFollowerSort();

  ASSERT_EQ(engine->followers.size(), 3u);
  EXPECT_EQ(engine->followers[0].mapChr, two);
  EXPECT_EQ(engine->followers[1].entry.partyIndex, 7);
  EXPECT_EQ(engine->followers[1].mapChr, nullptr);
  EXPECT_EQ(engine->followers[2].entry.type, Entry::FollowerType::GRAPHIC);
  EXPECT_EQ(engine->followers[2].prevIndex, 0);
  ASSERT_NE(engine->followers[2].mapChr, nullptr);
  EXPECT_EQ(engine->followers[2].mapChr->getGraphic()->guId, g);
  EXPECT_TRUE(engine->followersSortingBuffer.empty());
  // The leftovers (places 0, 1 and 3) left the scene.
  EXPECT_EQ(std::count(scene->mapCharList.begin(), scene->mapCharList.end(), zero), 0);
  EXPECT_EQ(scene->mapCharList.size(), 3u);  // hero, place 2, the graphic
  ASSERT_EQ(stored().list.size(), 3u);
  EXPECT_EQ(stored().list[0].partyIndex, 2);
  EXPECT_EQ(stored().list[1].partyIndex, 7);
  EXPECT_EQ(stored().list[2].graphic, g);
  // A second sort finds the graphic by its character's record.
  engine->startFollowerSort();
  engine->pushFollower(g);
  engine->endFollowerSort();
  ASSERT_EQ(engine->followers.size(), 1u);
  EXPECT_EQ(engine->followers[0].mapChr->getGraphic()->guId, g);
}

TEST_F(FollowersTest, AStoredListIsShownAsStored) {
  members(2);
  Entry second;
  second.partyIndex = 1;
  Entry none;
  none.partyIndex = 5;
  stored().list = {second, none};
  stored().visible = true;
  heroAt(2, 2);
  ASSERT_EQ(engine->followers.size(), 2u);
  EXPECT_NE(engine->followers[0].mapChr, nullptr);
  EXPECT_EQ(engine->followers[1].mapChr, nullptr);
  EXPECT_EQ(stored().list.size(), 2u);
  EXPECT_TRUE(hidden(hero()));
}

}  // namespace
}  // namespace field_test

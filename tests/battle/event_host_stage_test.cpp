// The battle event host's script-host operations on the 2D screen (neutral) and on a 3D
// stage, through a double of the stage contract.
#include <gtest/gtest.h>

#include "battle/battle_view_3d.h"
#include "battle/battle_viewer.h"
#include "data/map.h"
#include "event_host_fixture.h"

namespace event_host_test {
namespace {

using Field::MapCharacter;
using Camera = Common::Rom::ThirdPersonCameraSettings;

// A stage that records what the host asks of it.
class StageDouble : public Battle::BattleViewer, public Battle::BattleView3D {
 public:
  StageDouble() : Battle::BattleViewer(nullptr) {}
  void setShakeValue(VantorMath::Vector2 v) override { shake = v; }
  xna::Vector2 centerOfField() const override { return centre; }
  Camera nowParam() const override { return now; }
  // Hands back identity matrices and records just the distance and the aspect, which is enough to
  // tell which camera the host projected with and whether it projected at all.
  void createCameraMatrix(VantorMath::Matrix4& p, VantorMath::Matrix4& v, const Camera& param,
                          float aspect) const override {
    p = VantorMath::Matrix4::identity();
    v = VantorMath::Matrix4::identity();
    matrixParams.push_back(param.distance);
    aspects.push_back(aspect);
  }
  void pushCamera(const Camera& s, float time, CameraTween tween, const std::string& tag) override {
    pushed.push_back(s);
    pushTimes.push_back(time);
    tweens.push_back(tween);
    tags.push_back(tag);
  }
  std::vector<Actor> friends() const override { return actors; }
  bool setOverRidedColor(const MapCharacter* chr, xna::Color c) override {
    colored.emplace_back(chr, c);
    return true;
  }
  // Returns the address of the member itself, so a test can compare the host's extras pointer with
  // it and can add events after the battle has started.
  std::vector<std::shared_ptr<MapCharacter>>* extras() override { return &placed; }
  Common::Rom::Map* stageMap() const override { return map; }
  Engine::MapData* stageDrawer() const override { return nullptr; }

  VantorMath::Vector2 shake;
  xna::Vector2 centre{4, 6};
  Camera now;
  // Mutable because createCameraMatrix is const in the contract but still has to record its calls.
  mutable std::vector<float> matrixParams, aspects;
  std::vector<Camera> pushed;
  std::vector<float> pushTimes;
  std::vector<CameraTween> tweens;
  std::vector<std::string> tags;
  std::vector<Actor> actors;
  std::vector<std::pair<const MapCharacter*, xna::Color>> colored;
  std::vector<std::shared_ptr<MapCharacter>> placed;
  Common::Rom::Map* map = nullptr;
};

class EventHostStageTest : public EventHostTest {
 protected:
  // A battle of two heroes; on a stage double unless flat.
  void battle(bool flat) {
    // Both heroes must be in the party before startBattle, which hands the party to the driver.
    hero("Aki");
    hero("Bo");
    BattleSequenceManager::Makers makers;
    if (!flat)
      makers.viewer = [this](Engine::GameMain*, bool) -> std::unique_ptr<Battle::BattleViewer> {
        auto s = std::make_unique<StageDouble>();
        // The driver takes ownership of the stage, so this raw pointer is valid only while the
        // driver lives. In a flat battle the maker is not set and the pointer stays null.
        stage = s.get();
        return s;
      };
    makeBattleDriver(std::move(makers));
    startBattle({addMonster("Slime", 10).guId});
  }
  StageDouble* stage = nullptr;
};

TEST_F(EventHostStageTest, OnTheFlatScreenTheStageOperationsChangeNothing) {
  battle(true);
  BattleEventController& h = host();
  EXPECT_EQ(h.stage(), nullptr);
  MapCharacter chr;
  int x = 0, y = 0;
  h.GetCharacterScreenPos(&chr, x, y, Field::MapScene::EffectPosType::Body);
  // 10000 in both coordinates is the host's answer when it has nothing to project with; here the
  // character is real but there is no stage.
  EXPECT_EQ(x, 10000);
  EXPECT_EQ(y, 10000);
  // Without a stage there are no actors to search, so even the second party member resolves to the
  // host's own hero.
  EXPECT_EQ(h.GetHeroForBattle(game->data->party->members[1]->rom), h.GetHero().get());
  h.ShakeValue({0.5f, -0.25f});
  EXPECT_EQ(h.mShakeVal.x, 0.5f);
  // The yaw is kept to show that neither applyCameraToBattle nor update writes to the camera
  // fields when there is no battle camera to read.
  const float yaw = h.yangle;
  h.applyCameraToBattle();
  h.SetEffectColor(&chr, xna::Color(1, 2, 3, 4));
  h.update();
  EXPECT_EQ(h.yangle, yaw);
  EXPECT_EQ(h.extras, nullptr);
}

TEST_F(EventHostStageTest, OnAStageTheOperationsGoThroughTheStage) {
  battle(false);
  ASSERT_NE(stage, nullptr);
  BattleEventController& h = host();
  ASSERT_EQ(h.stage(), stage);
  // update: the empty hero at the stage's centre, the camera fields from the battle camera.
  stage->now.xAngle = -30;
  stage->now.yAngle = 45;
  stage->now.distance = 12;
  stage->now.fov = 20;
  Common::Rom::Map stageMap;
  stage->map = &stageMap;
  h.update();
  // The hero stands half a unit past the centre on both ground axes: the double's centre of (4, 6)
  // becomes x 4.5 and z 6.5.
  EXPECT_EQ(h.GetHero()->x, 4.5f);
  EXPECT_EQ(h.GetHero()->z, 6.5f);
  EXPECT_EQ(h.GetHero()->y, -1.0f);
  EXPECT_EQ(h.xangle, -30);
  EXPECT_EQ(h.yangle, 45);
  EXPECT_EQ(h.dist, 12);
  EXPECT_EQ(h.fovy, 20);
  EXPECT_EQ(h.map(), &stageMap);

  // Camera commands push the scene's camera to the battle camera: x, z as y, y as height.
  h.lookAtTarget = {1, 2, 3};
  // Set after the update above, since update copies the battle camera's distance (12) into dist.
  // Another update before applyCameraToBattle would push 12 instead of 30.
  h.dist = 30;
  h.applyCameraToBattle();
  ASSERT_EQ(stage->pushed.size(), 1u);
  const Camera& c = stage->pushed[0];
  EXPECT_EQ(c.x, 1);
  EXPECT_EQ(c.y, 3);
  EXPECT_EQ(c.height, 2);
  EXPECT_EQ(c.xAngle, -30);
  EXPECT_EQ(c.yAngle, 45);
  EXPECT_EQ(c.distance, 30);
  EXPECT_EQ(c.fov, 20);
  EXPECT_EQ(stage->pushTimes[0], 0);
  EXPECT_EQ(stage->tweens[0], Battle::BattleView3D::CameraTween::EASE_OUT);
  EXPECT_EQ(stage->tags[0], "");

  // Shake on both, effect colour to the actor, screen points by the battle camera.
  h.ShakeValue({0.5f, 0.25f});
  EXPECT_EQ(stage->shake.y, 0.25f);
  EXPECT_EQ(h.mShakeVal.y, 0.25f);
  MapCharacter actorChr;
  h.SetEffectColor(&actorChr, xna::Color(9, 8, 7, 6));
  ASSERT_EQ(stage->colored.size(), 1u);
  EXPECT_EQ(stage->colored[0].first, &actorChr);
  int x = 0, y = 0;
  h.GetCharacterScreenPos(nullptr, x, y, Field::MapScene::EffectPosType::Head);
  EXPECT_EQ(x, 10000);
  EXPECT_TRUE(stage->matrixParams.empty()) << "no character, no projection";
  h.GetCharacterScreenPos(&actorChr, x, y, Field::MapScene::EffectPosType::Head);
  ASSERT_EQ(stage->matrixParams.size(), 1u);
  // At this point the two cameras differ on purpose: the double still reports 12 while the scene's
  // dist is 30, so the recorded value tells which one was used.
  EXPECT_EQ(stage->matrixParams[0], 12) << "the battle camera's distance, not the scene's";
  EXPECT_EQ(stage->aspects[0], Engine::GameMain::getScreenAspect());
}

TEST_F(EventHostStageTest, TheHeroForABattleIsTheMatchingHeroActorOrTheFirst) {
  battle(false);
  BattleEventController& h = host();
  MapCharacter first, second;
  stage->actors = {{&first, driver->playerData[0]}, {&second, driver->playerData[1]}};
  const Common::Rom::Hero* bo = game->data->party->members[1]->rom;
  // The match goes by the hero record behind each actor's battle data, so the second actor is
  // found although it is not first in the list.
  EXPECT_EQ(h.GetHeroForBattle(bo), &second);
  EXPECT_EQ(h.GetHeroForBattle(nullptr), &first);
  Common::Rom::Hero stranger;
  EXPECT_EQ(h.GetHeroForBattle(&stranger), &first);
  stage->actors.clear();
  // The fallback is the first actor, not the host's own hero as on the flat screen, so an empty
  // stage gives null and callers must allow for it.
  EXPECT_EQ(h.GetHeroForBattle(bo), nullptr);
}

TEST_F(EventHostStageTest, StageEventsShowTheirPagesFromTheFirstUpdateAndRunNoScripts) {
  const auto& s = script(Trigger::AUTO, {line(Kind::COMMENT)});
  // The event is not added to the settings' battle events; it reaches the host only through the
  // stage's placed characters. Its single page has an empty condition list and so holds at once.
  Common::Rom::Event& ev = event("Statue", {&s}, {{}});
  battle(false);
  auto statue = std::make_shared<MapCharacter>(&ev);
  stage->placed.push_back(statue);
  BattleEventController& h = host();
  EXPECT_EQ(h.extras, nullptr);
  h.update();
  EXPECT_EQ(h.extras, &stage->placed);
  EXPECT_EQ(statue->currentPage, 0);
  // A second update gives the AUTO script a chance to start now that its page is shown; no runner
  // may exist and no COMMENT may be recorded after it.
  h.update();
  EXPECT_EQ(h.runnerDic.Item(s.guId), nullptr);
  EXPECT_EQ(count("Statue"), 0);
}

}  // namespace
}  // namespace event_host_test

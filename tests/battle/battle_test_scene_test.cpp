// The battle-test scene over a game's field scene with the real driver: Restart during the
// opening and between battles, and the black fill only on the classic screen.
#include "battle/battle_test_scene.h"

#include <gtest/gtest.h>

#include "app/game_main.h"
#include "battle_fixture.h"
#include "data/game_data_manager.h"
#include "field/field_fixture.h"
#include "field/map_scene.h"
#include "services/frame_clock.h"

namespace battle_test {
namespace {

using Battle::BattleResultState;
using Battle::BattleState;

// One 60-fps frame a step (the game's own clock counts none without its frame loop).
struct OneFrameClock : Engine::FrameClock {
  float relativeParam60FPS() const override { return 1; }
};

class BattleTestSceneTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    game = std::make_unique<Engine::GameMain>();
    Engine::FrameClock::install(&clock);
    game->catalog = catalog.get();
    game->data = std::make_unique<Common::GameDataManager>();
    game->data->inititalize(*catalog);
    Field::MapScene::Makers m = field_test::recordingMakers(journal);
    m.battle = [](Field::MapScene&, Engine::GameMain* g, Common::Catalog* c) {
      BattleSequenceManager::Makers makers;
      makers.seed = 1;
      return std::make_unique<BattleSequenceManager>(g, c, std::move(makers));
    };
    game->mapScene = std::make_unique<Field::MapScene>(*game, std::move(m));
    auto& hero = *game->data->party->members.emplace_back(
        Common::GameData::Party::createHeroFromRom(*catalog, addHeroRecord("A")));
    hero.maxHitpoint = 30;
    slime = addMonster("Slime", 10).guId;
  }
  void TearDown() override {
    scene.reset();
    game.reset();
    Engine::FrameClock::reset();
    Engine::GameMain::reset();
    BattleTest::TearDown();
  }
  Battle::BattleTestScene& makeScene() {
    scene = std::make_unique<Battle::BattleTestScene>(*game);
    scene->setBattleMonsters({slime});
    return *scene;
  }
  BattleSequenceManager& fieldDriver() {
    return dynamic_cast<BattleSequenceManager&>(*Field::MapScene::fromGame(game.get())->battleSequenceManager);
  }

  OneFrameClock clock;
  field_test::Journal journal;
  std::unique_ptr<Engine::GameMain> game;
  std::unique_ptr<Battle::BattleTestScene> scene;
  Guid slime;
};

TEST_F(BattleTestSceneTest, RestartStopsABattleInItsOpeningAndNothingBetweenBattles) {
  Battle::BattleTestScene& s = makeScene();
  s.Update();
  ASSERT_EQ(s.battles(), 1);
  BattleSequenceManager& d = fieldDriver();
  for (int i = 0; i < 3; ++i) s.Update();
  ASSERT_EQ(d.battleState, BattleState::StartFlash) << "still the opening";
  ASSERT_EQ(d.battleStateFrameCount, 3.0f);
  s.Restart();
  EXPECT_EQ(d.battleState, BattleState::StopByEvent);
  EXPECT_EQ(d.battleStateFrameCount, 3.0f) << "the state's frame count is kept";
  // The stop ends at its 90th frame, 87 frames on. Its scene was never drawn, so the next
  // battle begins in the same frame.
  for (int i = 0; i < 86; ++i) s.Update();
  EXPECT_EQ(d.battleState, BattleState::StopByEvent);
  EXPECT_EQ(s.battles(), 1);
  s.Update();
  EXPECT_EQ(s.battles(), 2);
  EXPECT_EQ(d.battleState, BattleState::StartFlash);

  // Battle 2 reaches the command phase; stopped there, it ends as an escape and closes with
  // its fade, during which Restart changes nothing.
  int guard = 0;
  while (d.battleState != BattleState::SelectPlayerBattleCommand && ++guard < 1000) s.Update();
  ASSERT_EQ(d.battleState, BattleState::SelectPlayerBattleCommand);
  s.Restart();
  while (d.BattleResult() == BattleResultState::NonFinish && ++guard < 2000) s.Update();
  ASSERT_EQ(d.BattleResult(), BattleResultState::Escape);
  ASSERT_TRUE(d.IsDrawingBattleScene()) << "the closing fade runs";
  ASSERT_EQ(s.battles(), 2);
  const BattleState ended = d.battleState;
  const float endedFrames = d.battleStateFrameCount;
  s.Restart();
  EXPECT_EQ(d.battleState, ended);
  EXPECT_EQ(d.battleStateFrameCount, endedFrames);
  EXPECT_EQ(d.BattleResult(), BattleResultState::Escape);
  while (s.battles() == 2 && ++guard < 3000) s.Update();
  EXPECT_EQ(s.battles(), 3);
  EXPECT_FALSE(s.isGameover);
}

TEST_F(BattleTestSceneTest, OnlyTheClassicScreenIsFilledBlackUnderTheBattle) {
  using Type = Common::Rom::GameSettings::BattleType;
  for (const auto& [type, fills] : {std::pair{Type::CLASSIC, 1}, std::pair{Type::MODERN, 0}}) {
    SCOPED_TRACE(static_cast<int>(type));
    settings->battleType = type;
    Battle::BattleTestScene& s = makeScene();
    s.Update();
    VantorGfx::SpriteBatch::drawCalls.clear();
    s.Draw();
    const float w = static_cast<float>(Engine::Graphics::ScreenWidth());
    const float h = static_cast<float>(Engine::Graphics::ScreenHeight());
    int black = 0;
    for (const auto& c : VantorGfx::SpriteBatch::drawCalls)
      if (c.dest.width >= w && c.dest.height >= h && c.col.r == 0 && c.col.g == 0 && c.col.b == 0 && c.col.a == 1)
        ++black;
    EXPECT_EQ(black, fills);
    scene.reset();
  }
}

}  // namespace
}  // namespace battle_test

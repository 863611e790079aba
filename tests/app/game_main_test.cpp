// The frame loop of GameMain: the clamp and the 60-fps factor, the task list, the start step
// out of NONE with its command line, and the nested update of a scene change.
#include "app/game_main.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "data/console_log.h"
#include "data/game_data_manager.h"
#include "data/system_data.h"
#include "host/texture.h"
#include "services/input.h"

namespace app_test {
namespace {

class GameMainTest : public FrameTest {
 protected:
  // A game whose settings have a splash image (so the start goes to the logo) unless told.
  void start(bool splash = true, bool withTitle = true, bool pad = false) {
    catalog = catalogWith([&](Common::Rom::GameSettings& gs) {
      gs.exportSettings.mobile.visibleVirtualPad = pad;
      if (splash) gs.title->splashImage = kSplash;
      gs.glossary->nowLoading = "Now Loading";
    });
    game = std::make_unique<GameMain>(recordingMakers(journal, withTitle));
    game->initialize();
  }
  void frame(float dt = 1.0f / 60) {
    game->update(dt);
    GameMain::setElapsedTime(dt);
  }
  Journal journal;
  std::unique_ptr<Common::Catalog> catalog;
  std::unique_ptr<GameMain> game;
};

TEST_F(GameMainTest, FrameTimeIsClampedToAFifteenthAndScaledToSixtyFrames) {
  struct Case {
    float dt, expectedElapsed, expectedFactor;
  };
  const Case cases[] = {
      {1.0f / 60, 1.0f / 60, 1.0f}, {1.0f / 30, 1.0f / 30, 2.0f}, {0.1f, 0.06666667f, 4.0f},
      {5.0f, 0.06666667f, 4.0f},    {0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    GameMain::setElapsedTime(c.dt);
    EXPECT_FLOAT_EQ(GameMain::getElapsedTime(), c.expectedElapsed) << c.dt;
    EXPECT_FLOAT_EQ(GameMain::getRelativeParam60FPS(), c.expectedFactor) << c.dt;
    EXPECT_FLOAT_EQ(GameMain::limitElapsed(c.dt), c.expectedElapsed) << c.dt;
  }
}

TEST_F(GameMainTest, PlayTimeGrowsByTheUnclampedFrameTime) {
  start();
  ASSERT_TRUE(game->data && game->data->system);
  float before = game->data->system->playTime;
  game->update(0.1f);
  EXPECT_FLOAT_EQ(GameMain::getElapsedTime(), 0.06666667f);
  EXPECT_FLOAT_EQ(GameMain::getRelativeParam60FPS(), 4.0f);
  EXPECT_FLOAT_EQ(game->data->system->playTime - before, 0.1f);
}

TEST_F(GameMainTest, TasksRunInOrderAndGoWhenTheyAnswerFalse) {
  start();
  frame();
  frame();  // in the logo scene: no more scene changes
  std::vector<std::string> ran;
  int bRuns = 0;
  game->pushTask("a", [&] {
    ran.push_back("a");
    return true;
  });
  game->pushTask("b", [&] {
    ran.push_back("b");
    ++bRuns;
    // Pushed during the run: first runs in the next one.
    game->pushTask("late", [&] {
      ran.push_back("late");
      return false;
    });
    // Cleared during the run: still runs in this one.
    game->clearTask("c");
    return false;
  });
  game->pushTask("c", [&] {
    ran.push_back("c");
    return true;
  });
  game->update(1.0f / 60);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
  ran.clear();
  game->update(1.0f / 60);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "late"}));
  EXPECT_EQ(bRuns, 1);
  EXPECT_EQ(game->taskCount(), 1u);

  // clearTask removes every task of the name; the unnamed form has the empty name.
  game->pushTask([] { return true; });
  game->pushTask([] { return true; });
  game->clearTask("");
  EXPECT_EQ(game->taskCount(), 1u);
}

TEST_F(GameMainTest, TheFirstUpdateOnlyDrawsTheLoadingText) {
  start();
  frame();
  EXPECT_EQ(game->getScenes(), Scenes::NONE);
  EXPECT_TRUE(journal.events.empty());
  EXPECT_TRUE(game->isDrawInitializeLoadingText);
  ASSERT_EQ(VantorGfx::SpriteBatch::drawCalls.size(), 1u);
  const auto& text = VantorGfx::SpriteBatch::drawCalls[0];
  EXPECT_EQ(text.text, "Now Loading");
  EXPECT_EQ(text.zOrder, 0);
  EXPECT_EQ(text.style.fontSize, 16);
  // At the bottom right, 18 pixels in; the first call has no bounce yet.
  xna::Vector2 size = Orvel::Engine::Graphics::MeasureString(*game->loadingFont, "Now Loading");
  EXPECT_EQ(text.dest.x, static_cast<int>(960 - size.X - 18));
  EXPECT_EQ(text.dest.y, static_cast<int>(540 - 0.75f * size.Y - 18));
}

TEST_F(GameMainTest, TheVirtualPadIsDrawnAfterTheLoadingText) {
  start(true, true, true);
  frame();
  ASSERT_GT(VantorGfx::SpriteBatch::drawCalls.size(), 1u);
  EXPECT_EQ(VantorGfx::SpriteBatch::drawCalls[0].text, "Now Loading");
  EXPECT_EQ(VantorGfx::SpriteBatch::drawCalls[1].type, VantorGfx::SpriteBatch::DrawCall::CallType::TEXTURE);
}

TEST_F(GameMainTest, ThePadIsDrawnThroughTheGraphicsFacade) {
  using Orvel::Engine::Graphics;
  using ResourceManager::Image;
  using DrawCall = VantorGfx::SpriteBatch::DrawCall;
  start(true, true, true);
  frame();
  // The strips are images of the facade, with its ids and its chip grid.
  ASSERT_NE(Image::GetData(Image::File::VRCtrlParts), nullptr);
  ASSERT_NE(Image::GetData(Image::File::VRCtrlPartsB), nullptr);
  const int a = Image::GetData(Image::File::VRCtrlParts)->Id();
  const int b = Image::GetData(Image::File::VRCtrlPartsB)->Id();
  EXPECT_GE(a, 1);
  EXPECT_EQ(Graphics::GetDivWidth(a), 128);
  EXPECT_EQ(Graphics::GetImageWidth(b), 12 * 96);
  host::Texture* stripA = Graphics::sInstance->find(a)->tex->mObj;
  host::Texture* stripB = Graphics::sInstance->find(b)->tex->mObj;

  auto padCalls = [&] {
    VantorGfx::SpriteBatch::drawCalls.clear();
    Orvel::Engine::Input::Draw();
    std::vector<DrawCall> calls = VantorGfx::SpriteBatch::drawCalls;
    for (const DrawCall& c : calls) EXPECT_TRUE(c.tex == stripA || c.tex == stripB);
    return calls;
  };
  const std::vector<DrawCall> plain = padCalls();
  ASSERT_FALSE(plain.empty());
  // The pad follows the facade's viewport.
  Graphics::SetViewport(10, 20, 960, 540);
  const std::vector<DrawCall> shifted = padCalls();
  ASSERT_EQ(shifted.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_FLOAT_EQ(shifted[i].dest.x, plain[i].dest.x + 10) << i;
    EXPECT_FLOAT_EQ(shifted[i].dest.y, plain[i].dest.y + 20) << i;
  }
  // The vertical slider is turned by 90 degrees and keeps the facade's one-texel inset:
  // its track starts one texel into the strip's first cell.
  const DrawCall* track = nullptr;
  for (const DrawCall& c : plain)
    if (c.rot == 90 && c.tex == stripB && (!track || c.src.x < track->src.x)) track = &c;
  ASSERT_NE(track, nullptr);
  EXPECT_NEAR(track->src.x * 1152, 1.0f, 1e-3) << "cell 0 of the second strip, one texel in";
  EXPECT_NEAR((track->src.x + track->src.width) * 1152, 4 * 96 - 1.0f, 1e-3) << "four cells wide, one texel in";
}

TEST_F(GameMainTest, TheLoadingTextBouncesByTheCallBefore) {
  start();
  const double expected[] = {0.0, std::fabs(std::sin(1.0 / 16) * 16), std::fabs(std::sin(2.0 / 16) * 16)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(game->cnt, i);
    game->DrawLoadingText();
    EXPECT_FLOAT_EQ(game->posY, static_cast<float>(expected[i]));
  }
  // Without a font nothing is drawn, but the counter goes on.
  VantorGfx::SpriteBatch::drawCalls.clear();
  game->loadingFont.reset();
  game->DrawLoadingText();
  EXPECT_EQ(game->cnt, 4);
  EXPECT_TRUE(VantorGfx::SpriteBatch::drawCalls.empty());
}

TEST_F(GameMainTest, ASceneChangeUpdatesAndDrawsTheNewSceneInTheSameFrame) {
  start();
  int taskRuns = 0;
  game->pushTask([&] {
    ++taskRuns;
    return true;
  });
  frame();  // NONE: the loading text
  EXPECT_EQ(taskRuns, 1);
  frame();  // the start step: reset, then the change to the logo
  EXPECT_EQ(game->getScenes(), Scenes::LOGO);
  EXPECT_EQ(journal.count("logo update"), 1);
  EXPECT_EQ(journal.count("logo draw"), 2);  // nested update, then the outer one
  EXPECT_EQ(taskRuns, 3);                    // twice in that frame
  ASSERT_EQ(journal.factors.size(), 1u);
  EXPECT_FLOAT_EQ(journal.factors[0], 0.0f);               // the nested step stands still
  EXPECT_FLOAT_EQ(GameMain::getElapsedTime(), 1.0f / 60);  // the frame hook stores it again
  frame();
  EXPECT_EQ(journal.count("logo update"), 2);
  EXPECT_FLOAT_EQ(journal.factors[1], 1.0f);
  EXPECT_EQ(taskRuns, 4);
}

TEST_F(GameMainTest, WithoutASplashImageTheStartGoesToTheTitle) {
  start(false);
  frame();
  frame();
  EXPECT_EQ(game->getScenes(), Scenes::TITLE);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"logo finalize", "cursor shown", "title initialize",
                                                      "title update", "title draw", "title draw"}));
  EXPECT_FALSE(game->IsTestPlayMode());
}

TEST_F(GameMainTest, AChangeToTitleClosesAnOpenMenu) {
  start();
  frame();
  frame();
  auto* map = dynamic_cast<RecordingMap*>(game->mapScene.get());
  ASSERT_NE(map, nullptr);
  map->menu.visible = true;
  journal.events.clear();
  game->ChangeScene(Scenes::TITLE);
  EXPECT_EQ(journal.events,
            (std::vector<std::string>{"menu close", "cursor shown", "title initialize", "title update", "title draw"}));
  // The owner's removal goes back to the title too.
  journal.events.clear();
  game->Exit();
  EXPECT_EQ(game->getScenes(), Scenes::TITLE);
  EXPECT_EQ(journal.count("menu close"), 0);
  EXPECT_EQ(journal.count("title initialize"), 1);
}

TEST_F(GameMainTest, ASceneWithoutAnImplementationLogsOneLineAndDrawsNothing) {
  start(false, false);
  Common::ConsoleLog::Capture capture;
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(game->getScenes(), Scenes::TITLE);
  EXPECT_EQ(capture.lines(),
            std::vector<std::string>{"GameMain: the scene TITLE is not available yet; nothing is drawn"});
  VantorGfx::SpriteBatch::drawCalls.clear();
  frame();
  EXPECT_TRUE(VantorGfx::SpriteBatch::drawCalls.empty());
}

TEST_F(GameMainTest, TheCommandLineChoosesTheFirstScene) {
  struct Case {
    std::vector<std::string> args;
    Scenes scene;
    bool testPlay;
    std::vector<std::string> mustHappen;
  };
  const std::string startMap = "map change to 00000000-0000-0000-0000-000000000000";
  const Case cases[] = {
      {{}, Scenes::LOGO, false, {"logo update"}},
      {{"/Other"}, Scenes::LOGO, false, {}},
      {{"/SkipLogo"}, Scenes::TITLE, true, {"logo finalize", "title initialize"}},
      {{"/SkipTitle"}, Scenes::MAP, true, {startMap + " with hero", "map update"}},
      {{"/BattleTest"}, Scenes::BATTLE_TEST, true, {startMap + " with hero", "battle test update"}},
      // The later argument sets the scene; both set test play.
      {{"/SkipTitle", "/BattleTest"}, Scenes::BATTLE_TEST, true, {"map update", "battle test update"}},
  };
  for (const Case& c : cases) {
    journal = Journal();
    game.reset();
    start();
    Vantor::Entry::sCommandLineArgs = {"orvel-player"};
    Vantor::Entry::sCommandLineArgs.insert(Vantor::Entry::sCommandLineArgs.end(), c.args.begin(), c.args.end());
    frame();
    frame();
    std::string what = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(game->getScenes(), c.scene) << what;
    EXPECT_EQ(game->IsTestPlayMode(), c.testPlay) << what;
    for (const std::string& e : c.mustHappen) EXPECT_GE(journal.count(e), 1) << what << ": " << e;
  }
}

TEST_F(GameMainTest, SystemSoundsStayUnsetWithoutASoundRecord) {
  start();
  EXPECT_EQ(game->se.decide, -1);
  EXPECT_EQ(game->se.textDelete, -1);
  EXPECT_TRUE(game->IsBattle2D());
  EXPECT_EQ(GameMain::instance(), game.get());
  game.reset();
  EXPECT_EQ(GameMain::instance(), nullptr);
}

}  // namespace
}  // namespace app_test

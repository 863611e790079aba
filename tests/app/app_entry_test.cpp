// The entry component: the start-up, the two skipped frames, the resolution watcher, the
// held transition frame, a whole headless run of a small game folder with the picture of
// its first drawn frame, and the player's answer to a game folder it cannot use.
#include "app/app_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "app_fixture.h"
#include "binding/entry_component.h"
#include "data/console_log.h"
#include "host/player.h"
#include "host/runtime.h"
#include "host/screen.h"
#include "support/golden_3d.h"

namespace app_test {
namespace {

using Orvel::Engine::AppEntry;
using Orvel::Engine::ResolutionScaler;

class AppEntryTest : public FrameTest {
 protected:
  void TearDown() override {
    Common::Util::file.initialize(host::MemoryResources());
    FrameTest::TearDown();
  }
};

TEST_F(AppEntryTest, TheFirstTwoFramesRunNoGameCode) {
  Journal journal;
  AppEntry entry(recordingMakers(journal));
  entry.Start();
  ASSERT_NE(AppEntry::game(), nullptr);
  EXPECT_EQ(AppEntry::self(), &entry);
  EXPECT_EQ(Common::Catalog::sInstance, AppEntry::game()->catalog);
  EXPECT_EQ(Common::Catalog::sResourceDir, "assets/resources/");
  EXPECT_EQ(*Common::Catalog::sCommonResourceDir, "assets/resources/samples/common/");
  EXPECT_EQ(*Common::Catalog::sDlcDir, "assets/resources/samples/");
  // The scene switch of the bridge steps the resolution watcher up.
  ASSERT_EQ(Vantor::AppLink::installed(), &entry);
  ResolutionScaler::AddFrameRateList(5);
  Vantor::AppLink::installed()->resolutionUp();
  EXPECT_EQ(ResolutionScaler::sFrameRateList, std::vector<float>(6, 60.0f));
  GameMain* first = AppEntry::game();
  entry.Start();  // a second start changes nothing
  EXPECT_EQ(AppEntry::game(), first);

  entry.Update(1.0f / 60);
  entry.Update(1.0f / 60);
  EXPECT_TRUE(VantorGfx::SpriteBatch::drawCalls.empty());
  EXPECT_FALSE(AppEntry::game()->isDrawInitializeLoadingText);
  entry.Update(1.0f / 60);
  EXPECT_TRUE(AppEntry::game()->isDrawInitializeLoadingText);
  // The loading text, then the virtual pad (a game without settings shows it).
  ASSERT_GT(VantorGfx::SpriteBatch::drawCalls.size(), 1u);
  EXPECT_EQ(VantorGfx::SpriteBatch::drawCalls[0].type, VantorGfx::SpriteBatch::DrawCall::CallType::TEXT);
  entry.OnGUI();
  EXPECT_TRUE(VantorGfx::SpriteBatch::drawCalls.empty());
  // The change out of NONE ran a nested update with 0; the frame's own time is back after.
  entry.Update(0.1f);
  EXPECT_NE(AppEntry::game()->getScenes(), Scenes::NONE);
  EXPECT_FLOAT_EQ(GameMain::getElapsedTime(), 0.06666667f);
  entry.OnApplicationQuit();
  EXPECT_EQ(AppEntry::self(), nullptr);
}

TEST_F(AppEntryTest, TheRenderWidthFollowsTheScreenWidth) {
  const std::pair<int, int> cases[] = {{960, 960},   {1920, 1920}, {1921, 1921}, {1922, 961},
                                       {2560, 1280}, {3839, 1919}, {3840, 1920}, {4000, 1920}};
  for (auto [screen, width] : cases) EXPECT_EQ(ResolutionScaler::chooseWidth(screen), width) << screen;
}

TEST_F(AppEntryTest, AWideScreenIsRenderedAtTheChosenWidth) {
  host::setRenderResolution(2560, 1440);
  ResolutionScaler::Start();
  EXPECT_EQ(ResolutionScaler::sScreenSizeList, std::vector<int>{1280});
  EXPECT_EQ(Vantor::Entry::getMainWindowWidth(), 1280);
  EXPECT_EQ(Vantor::Entry::getMainWindowHeight(), 720);  // (int)(1440 / 2560 x 1280)
  // With the one width, stepping up or down only refills the history.
  ResolutionScaler::AddFrameRateList(5);
  ResolutionScaler::Up();
  EXPECT_EQ(ResolutionScaler::sFrameRateList, std::vector<float>(6, 60.0f));
  ResolutionScaler::Down();
  EXPECT_EQ(Vantor::Entry::getMainWindowWidth(), 1280);
  host::setRenderResolution(0, 0);
  host::setRenderResolution(1920, 1080);
  ResolutionScaler::Start();  // 1920 keeps the screen's own resolution
  EXPECT_EQ(Vantor::Entry::getMainWindowWidth(), 1920);
  host::setRenderResolution(0, 0);
}

TEST_F(AppEntryTest, ASlowFrameRateRefillsTheHistoryWithoutChangingTheResolution) {
  ResolutionScaler::Start();
  ASSERT_EQ(ResolutionScaler::sScreenSizeList, std::vector<int>{960});
  EXPECT_EQ(ResolutionScaler::sCurrentScreenSizeIndex, 0);
  EXPECT_EQ(ResolutionScaler::sFrameRateList, std::vector<float>(6, 60.0f));
  ResolutionScaler::Update(1.0f);  // 1 frame per second: left out
  EXPECT_EQ(ResolutionScaler::sFrameRateList, std::vector<float>(6, 60.0f));
  ResolutionScaler::Update(1.0f / 30);  // mean (5 x 60 + 30) / 6 = 55: kept
  EXPECT_FLOAT_EQ(ResolutionScaler::sFrameRateList.back(), 30.0f);
  EXPECT_FLOAT_EQ(ResolutionScaler::GetFrameRateAve(), 55.0f);
  ResolutionScaler::Update(0.1f);  // (4 x 60 + 30 + 10) / 6 = 46.67: kept
  EXPECT_FLOAT_EQ(ResolutionScaler::sFrameRateList.back(), 10.0f);
  ResolutionScaler::Update(0.1f);  // (3 x 60 + 30 + 10 + 10) / 6 = 38.33: down, refilled
  EXPECT_EQ(ResolutionScaler::sFrameRateList, std::vector<float>(6, 60.0f));
  EXPECT_EQ(ResolutionScaler::sCurrentScreenSizeIndex, 0);
  ResolutionScaler::Update(0.0f);  // no time at all counts as fast
  EXPECT_EQ(ResolutionScaler::sFrameRateList.size(), 6u);
}

TEST_F(AppEntryTest, TheHeldFrameIsDrawnUnderTheQueueAndClearedAtTheEndOfTheFrame) {
  // All of it inside a host frame, as the field does it.
  struct Frame : host::Component {
    std::vector<int> widths;  // of the held frame after each step, 0 for none
    bool heldInGui = false;
    void note() { widths.push_back(AppEntry::isFBCaptured() ? AppEntry::sFrameBuffer->getWidth() : 0); }
    void update(float) override {
      note();
      AppEntry::blackout();  // nothing held: a black 1 x 1 frame
      note();
      EXPECT_EQ(AppEntry::sFrameBuffer->getHeight(), 1);
      host::SceneObject* cam = host::SceneManager::instance().find("Main Camera");
      ASSERT_NE(cam, nullptr);
      cam->setActive(false);
      AppEntry::capture();  // no camera object: nothing captured, the black frame stays
      note();
      cam->setActive(true);
      AppEntry::capture();  // the screen picture replaces it
      note();
      AppEntry::capture();  // and a newer one replaces that
      note();
      AppEntry::reserveClearFB();
      note();
    }
    void onGui() override { heldInGui = AppEntry::isFBCaptured(); }
  } frame;
  host::Options o;
  o.frames = 1;
  o.fixedDt = 1.0 / 60;
  testing_support::testRuntime().run(frame, o);
  const int w = Vantor::Entry::getMainWindowWidth();
  EXPECT_EQ(frame.widths, (std::vector<int>{0, 1, 1, w, w, w}));
  // A reserved clear waits for the end of the frame: the repaint pass still has it.
  EXPECT_TRUE(frame.heldInGui);
  EXPECT_FALSE(AppEntry::isFBCaptured());
}

TEST_F(AppEntryTest, TheRepaintDrawsTheHeldFrameStretchedUnderTheQueue) {
  struct Frame : host::Component {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    struct Link : Vantor::AppLink {
      void drawCapturedFrame() override { AppEntry::drawCapturedFB(); }
    } link;
    void start() override { Vantor::AppLink::install(&link); }
    void update(float) override {
      AppEntry::blackout();
      AppEntry::sFrameBuffer->mObj->setPixel(0, 0, {200, 0, 0, 255});  // a red held frame
      AppEntry::sFrameBuffer->mObj->apply();
      VantorGfx::SpriteBatch batch;
      batch.drawRect(100, 100, 20, 10, 0, 1, 1, 1, 1, 1, 1);
    }
    void onGui() override {
      VantorGfx::SpriteBatch::DrawAll();
      px = testing_support::testRuntime().readPixels(w, h);
    }
  } frame;
  host::Options o;
  o.frames = 1;
  o.fixedDt = 1.0 / 60;
  testing_support::testRuntime().run(frame, o);
  ASSERT_EQ(frame.w, 960);
  // The held frame covers the whole screen, corners included; the queue lands on top.
  EXPECT_EQ(testing_support::pixelAt(frame.px, frame.w, 0, 0)[0], 200);
  EXPECT_EQ(testing_support::pixelAt(frame.px, frame.w, 959, 539)[0], 200);
  EXPECT_EQ(testing_support::pixelAt(frame.px, frame.w, 99, 105)[1], 0);
  EXPECT_EQ(testing_support::pixelAt(frame.px, frame.w, 110, 105), (std::vector<int>{255, 255, 255, 255}));
}

// Runs the player's own component over a game folder and keeps the picture of each frame.
struct Recorder : host::Component {
  explicit Recorder(std::unique_ptr<host::Component> c) : inner(std::move(c)) {}
  std::unique_ptr<host::Component> inner;
  std::vector<std::vector<uint8_t>> frames;
  int w = 0, h = 0;
  void start() override { inner->start(); }
  void update(float dt) override { inner->update(dt); }
  void onGui() override {
    inner->onGui();
    frames.push_back(testing_support::testRuntime().readPixels(w, h));
  }
  void quit() override { inner->quit(); }
};

struct Box {
  int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1, lit = 0;
};

Box litBox(const std::vector<uint8_t>& px, int w, int h) {
  Box b;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto p = testing_support::pixelAt(px, w, x, y);
      if (p[0] + p[1] + p[2] < 60) continue;
      ++b.lit;
      b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
      b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
    }
  return b;
}

TEST_F(AppEntryTest, TheFirstDrawnFrameShowsTheLoadingTextAtTheBottomRight) {
  testing_support::TempDir dir;
  writeGame(dir.path(), "Now Loading");
  Recorder rec(std::make_unique<Vantor::EntryComponent>(dir.path().string(), std::vector<std::string>{},
                                                        std::make_unique<AppEntry>()));
  host::Options o;
  o.frames = 4;
  o.fixedDt = 1.0 / 60;
  Common::ConsoleLog::Capture capture;
  testing_support::testRuntime().run(rec, o);
  ASSERT_EQ(rec.frames.size(), 4u);
  ASSERT_EQ(rec.w, 960);
  ASSERT_EQ(rec.h, 540);
  // The catalog was read from the folder: its loading text is the one drawn.
  ASSERT_NE(Common::Catalog::sInstance, nullptr);
  EXPECT_EQ(Common::Catalog::sInstance->getGameSettings()->glossary->nowLoading, "Now Loading");

  EXPECT_EQ(litBox(rec.frames[0], rec.w, rec.h).lit, 0);  // skipped
  EXPECT_EQ(litBox(rec.frames[1], rec.w, rec.h).lit, 0);  // skipped
  Box b = litBox(rec.frames[2], rec.w, rec.h);
  // White text, 16 pixels high, its box's right edge 18 pixels from the right and its
  // baseline region 18 pixels above the bottom less a quarter of its height.
  EXPECT_GT(b.lit, 100);
  EXPECT_LE(b.maxX, 941);
  EXPECT_GE(b.maxX, 930);
  EXPECT_GE(b.minX, 800);
  EXPECT_LE(b.minX, 880);
  EXPECT_GE(b.minY, 495);
  EXPECT_LE(b.maxY, 530);
  testing_support::expectGolden(rec.frames[2], rec.w, rec.h, "tests/app/golden/loading_text.png");
  // The next frame left NONE for a scene this build has not got: black, one log line.
  EXPECT_EQ(litBox(rec.frames[3], rec.w, rec.h).lit, 0);
  EXPECT_EQ(capture.lines(),
            std::vector<std::string>{"GameMain: the scene TITLE is not available yet; nothing is drawn"});
}

TEST_F(AppEntryTest, AGameFolderThatCannotBePlayedIsOneLineAndExitCodeTwo) {
  testing_support::TempDir dir;
  std::ofstream(dir.file("plain.txt")) << "x";
  std::filesystem::create_directory(dir.path() / "empty");
  struct Case {
    std::string folder;
    std::string problem;
  };
  const Case cases[] = {
      {dir.file("missing"), "game folder '" + dir.file("missing") + "': no such folder"},
      {dir.file("plain.txt"), "game folder '" + dir.file("plain.txt") + "': not a folder"},
      {dir.file("empty"), "game folder '" + dir.file("empty") + "': holds no asset index \"assets\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::checkGameFolder(c.folder), c.problem);
    bool made = false;
    int code = host::runPlayer({"--game", c.folder}, [&](const host::Options&) {
      made = true;
      return std::unique_ptr<host::Component>();
    });
    EXPECT_EQ(code, 2) << c.folder;
    EXPECT_FALSE(made) << c.folder;
  }
  writeGame(dir.path(), "x");
  EXPECT_EQ(host::checkGameFolder(dir.path().string()), "");
}

}  // namespace
}  // namespace app_test

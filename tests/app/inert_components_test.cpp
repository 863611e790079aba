// The debug aids and the components that stand in for store-build services: the debug text
// overlay, the game-speed changer, the text log, the advert state machine and the
// expansion-file component.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "app/ads_interface.h"
#include "app/ads_manager.h"
#include "app/debug_srting_drawer.h"
#include "app/expansion_file_downloader.h"
#include "app/game_main.h"
#include "app/game_speed_changer.h"
#include "app/logger.h"
#include "app/properties.h"
#include "app_fixture.h"
#include "support/temp_dir.h"

namespace app_test {
namespace {

using Orvel::Engine::AdsInterface;
using Orvel::Engine::DebugSrtingDrawer;
using State = AdsInterface::State;

TEST(DebugSrtingDrawer, OneEntryANameWithItsLatestText) {
  DebugSrtingDrawer d;
  d.AddDebugInfo("hp", "10");
  d.AddDebugInfo("mp", std::string("3"));
  // The second "hp" replaces the text in place: there are still two entries, and hp keeps its
  // position before mp.
  d.AddDebugInfo("hp", "12");
  // Values build a text and keep nothing, new name or not.
  d.AddDebugInfo("hp", 99);
  d.AddDebugInfo("speed", 1.5f);
  d.AddDebugInfo("flag", true);
  d.AddDebugInfo("pos", xna::Vector3(1, 2, 3));
  // Five names were passed in, but only hp and mp came with text. The number 99 did not replace
  // "12" either.
  ASSERT_EQ(d.debugInfos.size(), 2u);
  EXPECT_EQ(d.debugInfos[0].variableName, "hp");
  EXPECT_EQ(d.debugInfos[0].debugString, "12");
  EXPECT_EQ(d.debugInfos[1].variableName, "mp");
  // Constructing a drawer directly does not register it as the shared instance.
  EXPECT_EQ(DebugSrtingDrawer::GetInstance(), nullptr);
}

TEST_F(FrameTest, DebugTextIsDrawnLineByLineFromTheTop) {
  auto catalog = catalogWith([](Common::Rom::GameSettings&) {});
  GameMain game;
  game.initialize();
  DebugSrtingDrawer d;
  d.AddDebugInfo("a", "first");
  d.AddDebugInfo("b", "second");
  // The list of draw calls is static, so it is emptied here to hold only what this Draw adds.
  VantorGfx::SpriteBatch::drawCalls.clear();
  d.Draw();
  ASSERT_FALSE(VantorGfx::SpriteBatch::drawCalls.empty());
  const auto& calls = VantorGfx::SpriteBatch::drawCalls;
  // The last call of each text is its face, at (0, 16 x line).
  const VantorGfx::SpriteBatch::DrawCall* face[2] = {};
  // The comparison serves as the index: "second" goes to slot 1, any other text to slot 0. Later
  // calls overwrite earlier ones, which leaves the last call of each text.
  for (const auto& c : calls) face[c.text == "second"] = &c;
  ASSERT_TRUE(face[0] && face[1]);
  EXPECT_EQ(face[0]->text, "first");
  EXPECT_NEAR(face[1]->dest.y - face[0]->dest.y, 16, 0.01);
  EXPECT_EQ(face[0]->zOrder, 0);
  EXPECT_EQ(calls.front().text, "first");
  EXPECT_EQ(calls.back().text, "second");
}

// Update multiplies the stored frame time by the speed and stores it again through the same limit.
// At speed 2, 1/15 would become 2/15 and is held at 1/15, while 1/60 becomes 1/30 and passes
// unchanged.
TEST_F(FrameTest, GameSpeedScalesTheFrameTimeUnderTheClamp) {
  Orvel::Engine::GameSpeedChanger changer;
  EXPECT_EQ(changer.gameSpeed, 1.0f);
  changer.ChangeGameSpeed(2);
  GameMain::setElapsedTime(1.0f / 15);
  changer.Update();
  EXPECT_FLOAT_EQ(GameMain::getElapsedTime(), 1.0f / 15);
  // The frame time is set afresh before each Update, since Update works on the stored value and a
  // second call would scale the already scaled time.
  GameMain::setElapsedTime(1.0f / 60);
  changer.Update();
  EXPECT_FLOAT_EQ(GameMain::getElapsedTime(), 1.0f / 30);
  EXPECT_EQ(Orvel::Engine::GameSpeedChanger::GetInstance(), nullptr);
}

TEST(Logger, WritesNothingUntilInitialisedThenStampedLines) {
  using Orvel::Engine::Logger;
  // The log is static state shared by the whole process, so the test resets it at both ends and
  // neither inherits an open file nor leaves one behind.
  Logger::reset();
  Logger::Put("dropped");  // no file: nothing, no failure
  testing_support::TempDir dir;
  // The file name is appended directly to the prefix, so the closing slash has to be part of it.
  const std::string prefix = dir.path().string() + "/";
  Logger::Initialize(false, prefix);
  Logger::Put("hello");
  // The first argument leaves no trace in the file: the expected line holds only the time and
  // "typed".
  Logger::logger->output(7, "typed");
  Logger::PutExceptionInfo(std::runtime_error("broke"));
  // Flushed at once: readable before the log is closed.
  std::ifstream in(prefix + "qeltlog.txt");
  std::stringstream text;
  text << in.rdbuf();
  Logger::finalize();
  // The whole text has to match, so "dropped" cannot have been written late, and an exception
  // entry ends with one extra empty line.
  EXPECT_TRUE(std::regex_match(text.str(), std::regex("\\d\\d:\\d\\d:\\d\\d\\.\\d{3} : hello\n"
                                                      "\\d\\d:\\d\\d:\\d\\d\\.\\d{3} : typed\n"
                                                      "\\d\\d:\\d\\d:\\d\\d\\.\\d{3} : broke\n\n")))
      << text.str();
  EXPECT_FALSE(Logger::logger);
  // The engine's log is its own file; a folder that cannot be written leaves no log.
  Logger::Initialize(true, prefix);
  EXPECT_TRUE(std::filesystem::exists(prefix + "qelplog.txt"));
  // Nothing creates this subfolder, so opening the file fails. The log opened just before is not
  // kept as a fallback: tw is null and the next Put has nowhere to write.
  Logger::Initialize(true, prefix + "missing/");
  EXPECT_EQ(Logger::tw, nullptr);
  Logger::Put("nowhere");
  Logger::reset();
}

// A host whose clock and network the test sets.
struct FakeHost : AdsInterface::Host {
  float now = 0;
  bool reachable = true;
  float timeSeconds() const override { return now; }
  bool isNetworkReachable() const override { return reachable; }
};

// Replaces only the load itself with a counter; the waiting and the state handling under test
// remain those of the base class.
struct CountingAd : AdsInterface {
  using AdsInterface::AdsInterface;
  int loads = 0;
  void Load() override { ++loads; }
};

TEST(AdsInterface, TryReLoadTwiceStartsOneTenSecondWait) {
  FakeHost host;
  CountingAd ad(host);
  EXPECT_EQ(ad.mId, "");
  EXPECT_EQ(ad.GetState(), State::Hide);
  EXPECT_FALSE(ad.IsTryReLoad());
  host.now = 5;
  ad.TryReLoad();
  host.now = 8;
  ad.TryReLoad();  // already waiting: the wait still counts from 5
  // Had the second call restarted the wait, this would be 8 and the load expected at 15.5 would
  // not come until after 18.
  EXPECT_EQ(ad.mTryLoadStartTime, 5);
  host.now = 15;  // exactly 10 seconds: not more
  ad.Update();
  EXPECT_EQ(ad.loads, 0);
  EXPECT_TRUE(ad.IsTryReLoad());
  // 15.5 - 5 = 10.5 seconds, now more than 10, so this Update loads once and ends the wait.
  host.now = 15.5f;
  ad.Update();
  EXPECT_EQ(ad.loads, 1);
  EXPECT_FALSE(ad.IsTryReLoad());
  // With the wait over, a further Update does nothing until TryReLoad is called again.
  ad.Update();
  EXPECT_EQ(ad.loads, 1);
  // Without a network the wait ends without a load.
  host.reachable = false;
  // This wait starts at 15.5, so by 30 it has lasted 14.5 seconds. The time is long up, and only
  // the unreachable network holds back the load.
  ad.TryReLoad();
  host.now = 30;
  ad.Update();
  EXPECT_EQ(ad.loads, 1);
  EXPECT_FALSE(ad.IsTryReLoad());
}

TEST(AdsInterface, ShowAndHideFromEachState) {
  // Each row calls Show and then Hide on the same ad, so Hide starts from the state that Show left
  // and not from the row's first state.
  struct Case {
    const char* name;
    State from;
    bool showResult;
    State afterShow;
    bool hideResult;
    State afterHide;
  } cases[] = {
      {"from Hide, Show shows and Hide hides again", State::Hide, true, State::Show, true, State::Hide},
      {"from Error both fail and the error stays", State::Error, false, State::Error, false, State::Error},
      {"Showing stays showing until hidden", State::Showing, true, State::Showing, true, State::Hide},
  };
  FakeHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsInterface ad(host);
    // Written directly into the field, so that a row can begin in Error or Showing without a real
    // advert having to get there.
    ad.mState = c.from;
    EXPECT_EQ(ad.Show(), c.showResult);
    EXPECT_EQ(ad.GetState(), c.afterShow);
    EXPECT_EQ(ad.IsShow(), c.afterShow == State::Show || c.afterShow == State::Showing);
    EXPECT_EQ(ad.Hide(), c.hideResult);
    EXPECT_EQ(ad.GetState(), c.afterHide);
    EXPECT_EQ(ad.IsError(), c.from == State::Error);
    EXPECT_FALSE(ad.IsReward());
  }
  // Hide from Hide answers true.
  AdsInterface ad(host);
  // A new ad is already in Hide, so hiding it again counts as success; in the table only Error
  // makes Hide fail.
  EXPECT_TRUE(ad.Hide());
  EXPECT_EQ(Orvel::Engine::AdsManager::GetVideo(), nullptr);
}

TEST(ExpansionFileDownloader, EveryFrameAsksForTheEntryScene) {
  // Records each requested scene name instead of loading anything, so both the number and the
  // order of requests can be checked.
  struct Loader : Orvel::Engine::ExpansionFileDownloader::SceneLoader {
    std::vector<std::string> asked;
    void LoadScene(const std::string& name) override { asked.push_back(name); }
  } loader;
  Orvel::Engine::ExpansionFileDownloader d(loader);
  d.Awake();
  // Awake alone requests nothing; the requests come from Update.
  EXPECT_TRUE(loader.asked.empty());
  d.Update();
  d.Update();
  // Two updates give two requests: the component does not remember having asked, so it repeats the
  // request for as long as it is updated.
  EXPECT_EQ(loader.asked, (std::vector<std::string>{"Entry", "Entry"}));
  EXPECT_STREQ(Orvel::Engine::Properties::Resources::str_LoadingText, "Now Loading ...");
}

}  // namespace
}  // namespace app_test

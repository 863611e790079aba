// The screen commands on the script harness at frame factor 1: tints and fades of the
// scene's screenColor (premultiplied ARGB for SCREEN_COLOR, plain RGBA for SCREEN), the shake
// through the scene's offset and the main camera's clip-space projection offset, the white
// flash, each as the waiter or as a task, with the clean-up actions that put the screen back
// when a script is stopped part-way. Expected values are worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "binding/render.h"
#include "command_fixture.h"
#include "host/scene_manager.h"
#include "host/scene_object.h"

namespace script_test {
namespace {

using Color = xna::Color;

std::vector<int> rgba(Color c) { return {c.R, c.G, c.B, c.A}; }

class ScreenCommandTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    host::SceneManager::instance().reset();
    VantorGfx::Render::mainCamera = nullptr;
    begin();
  }
  void TearDown() override {
    CommandTest::TearDown();
    VantorGfx::Render::mainCamera = nullptr;
    host::SceneManager::instance().reset();
  }
  // One frame: the scene, then the game's tasks.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      frame();
      game->runTasks();
    }
  }
  std::vector<int> tint() { return rgba(scene().screenColor); }
  static host::CameraComponent* camera() {
    host::SceneObject* cam = host::SceneManager::instance().findWithTag("MainCamera");
    return cam ? cam->getComponent<host::CameraComponent>() : nullptr;
  }
};

TEST_F(ScreenCommandTest, TintsAndFadesReachTheirColours) {
  using SE = Command::ScreenEffectType;
  struct Case {
    const char* name;
    Command line;
    Color start;
    // screenColor after each poll (an empty entry is not checked); the script goes on at the
    // last.
    std::vector<std::vector<int>> polls;
  };
  const Case cases[] = {
      // Alpha 128 premultiplies red 255 to 128.
      {"SCREEN_COLOR premultiplied",
       cmd(Kind::SCREEN_COLOR, 0, static_cast<int>(0x80FF0000u), 1),
       Color(0, 0, 0, 0),
       {{128, 0, 0, 128}}},
      // Red in the high byte, alpha in the low one, not premultiplied.
      {"SCREEN colour change",
       cmd(Kind::SCREEN, static_cast<int>(SE::COLOR_CHANGE), 0, 0, static_cast<int>(0xFF000080u)),
       Color(0, 0, 0, 0),
       {{255, 0, 0, 128}}},
      // 134 ms is 8 frames: t = 7/8, 6/8, ..., 0; 120, 60 and 255 times (1 - t), truncated.
      {"SCREEN_COLOR over 8 frames",
       cmd(Kind::SCREEN_COLOR, 134, static_cast<int>(0xFF78003Cu), 1),
       Color(0, 0, 0, 0),
       {{15, 0, 7, 31},
        {30, 0, 15, 63},
        {45, 0, 22, 95},
        {60, 0, 30, 127},
        {75, 0, 37, 159},
        {90, 0, 45, 191},
        {105, 0, 52, 223},
        {120, 0, 60, 255},
        {120, 0, 60, 255}}},
      // 67 ms is 4 frames by integer division; from the current colour.
      {"SCREEN_FADE out",
       cmd(Kind::SCREEN_FADE, 67, 1, 1),
       Color(0, 0, 0, 60),
       {{0, 0, 0, 108}, {0, 0, 0, 157}, {0, 0, 0, 206}, {0, 0, 0, 255}, {0, 0, 0, 255}}},
      {"SCREEN_FADE in",
       cmd(Kind::SCREEN_FADE, 67, 0, 1),
       Color(0, 0, 0, 255),
       {{0, 0, 0, 191}, {0, 0, 0, 127}, {0, 0, 0, 63}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      // From opaque black whatever the colour before; 4 frames.
      {"SCREEN fade in",
       cmd(Kind::SCREEN, static_cast<int>(SE::FADE_IN), 4, 0),
       Color(200, 0, 0, 10),
       {{0, 0, 0, 191}, {0, 0, 0, 127}, {0, 0, 0, 63}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      // 50 thousandths of a second: 3 frames.
      {"SCREEN fade out in seconds",
       cmd(Kind::SCREEN, static_cast<int>(SE::FADE_OUT), 50, 1),
       Color(0, 0, 0, 0),
       {{}, {}, {0, 0, 0, 255}, {0, 0, 0, 255}}},
      // 0 frames: the target at the first poll, no division by the length.
      {"SCREEN_FADE of 0 ms", cmd(Kind::SCREEN_FADE, 0, 1, 1), Color(0, 0, 0, 0), {{0, 0, 0, 255}}},
      {"SCREEN fade of 0 frames",
       cmd(Kind::SCREEN, static_cast<int>(SE::FADE_IN), 0, 0),
       Color(0, 0, 0, 255),
       {{0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene().screenColor = c.start;
    auto r = runner(Trigger::AUTO, {c.line, mark()}, character("Ev"));
    r->Run();
    tick();  // the line runs; its waiter is first polled in the next frame
    EXPECT_EQ(tint(), rgba(c.start));
    for (std::size_t i = 0; i < c.polls.size(); ++i) {
      tick();
      if (!c.polls[i].empty()) {
        EXPECT_EQ(tint(), c.polls[i]) << "poll " << i;
      }
      EXPECT_EQ(recorded.size(), i + 1 == c.polls.size() ? 1u : 0u) << "poll " << i;
    }
    EXPECT_TRUE(r->finalizerQueue.empty());  // the clean-up action ran once, at the end
    recorded.clear();
    scene().runnerDic.Remove(r->key);
  }
}

TEST_F(ScreenCommandTest, ATintWithoutWaitingRunsAsATaskAndAStoppedOneJumpsToItsTarget) {
  // The script goes on at once; the task polls after the scene in the same frame.
  auto r = runner(Trigger::PARALLEL,
                  {cmd(Kind::SCREEN_COLOR, 67, static_cast<int>(0xFF0000FFu), 0), mark(), cmd(Kind::WAIT, 100, 0)},
                  character("Ev"));
  r->Run();
  tick();
  EXPECT_EQ(recorded.size(), 1u);
  EXPECT_EQ(tint(), (std::vector<int>{0, 0, 63, 63}));
  tick();
  EXPECT_EQ(tint(), (std::vector<int>{0, 0, 127, 127}));
  // Stopped part-way: the clean-up action sets the target at once.
  r->finalize();
  EXPECT_EQ(tint(), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_TRUE(r->finalizerQueue.empty());
}

TEST_F(ScreenCommandTest, AShakeWalksTheOffsetsEveryThreeFrames) {
  // Strength 1 over 500 ms: force 4, 30 frames. After poll i, 30 - i frames remain; the
  // table index is (remaining / 3) mod 4, the offset 0.04 times the table's entry.
  const VantorMath::Vector2 table[] = {{1, 0}, {-0.7f, -0.7f}, {0, 1}, {0.7f, -0.7f}};
  auto r = runner(Trigger::AUTO, {cmd(Kind::SCREEN_SHAKE, 500, 1, 1), mark()}, character("Ev"));
  r->Run();
  tick();
  host::CameraComponent* cam = camera();
  ASSERT_NE(cam, nullptr);
  for (int i = 1; i <= 29; ++i) {
    tick();
    const VantorMath::Vector2 want = table[((30 - i) / 3) % 4] * 0.04f;
    EXPECT_FLOAT_EQ(scene().mShakeVal.x, want.x) << "poll " << i;
    EXPECT_FLOAT_EQ(scene().mShakeVal.y, want.y) << "poll " << i;
    EXPECT_FLOAT_EQ(cam->clipOffsetX, want.x) << "poll " << i;
    EXPECT_FLOAT_EQ(cam->clipOffsetY, want.y) << "poll " << i;
    EXPECT_TRUE(recorded.empty()) << "poll " << i;
  }
  // The 30th poll ends it.
  tick();
  EXPECT_EQ(scene().mShakeVal.x, 0);
  EXPECT_EQ(scene().mShakeVal.y, 0);
  EXPECT_EQ(cam->clipOffsetX, 0);
  EXPECT_EQ(cam->clipOffsetY, 0);
  EXPECT_EQ(recorded.size(), 1u);
  EXPECT_TRUE(r->finalizerQueue.empty());

  // Any other strength is the force itself; SCREEN's attribute 3 is the force.
  struct Case {
    const char* name;
    Command line;
    float x;  // the first poll's offset: index ((frames - 1) / 3) mod 4
  };
  const Case cases[] = {
      {"strength 0", cmd(Kind::SCREEN_SHAKE, 100, 0, 1), 1 * 0.01f},     // 6 frames: 5 / 3 = 1, (-0.7, -0.7)
      {"strength 2", cmd(Kind::SCREEN_SHAKE, 100, 2, 1), 7 * 0.01f},     // likewise
      {"strength 10", cmd(Kind::SCREEN_SHAKE, 100, 10, 1), 10 * 0.01f},  // likewise
      {"SCREEN shake", cmd(Kind::SCREEN, 3, 6, 0, 5), 5 * 0.01f},        // 6 frames
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorded.clear();
    auto s = runner(Trigger::AUTO, {c.line, mark()}, character("Ev"));
    s->Run();
    tick(2);
    EXPECT_FLOAT_EQ(scene().mShakeVal.x, -0.7f * c.x);
    tick(6);
    EXPECT_EQ(scene().mShakeVal.x, 0);
    EXPECT_EQ(recorded.size(), 1u);
    scene().runnerDic.Remove(s->key);
  }
}

TEST_F(ScreenCommandTest, AFlashRisesToWhiteAndFallsBack) {
  // 200 ms is 12 frames; after poll i, t = (12 - i) / 12 and v = 2t, folded above 1.
  auto r = runner(Trigger::AUTO, {cmd(Kind::SCREEN_FLASH, 200), mark()}, character("Ev"));
  r->Run();
  tick();
  const std::vector<std::pair<int, int>> checks = {{2, 85}, {4, 170}, {6, 255}, {8, 170}, {10, 85}, {12, 0}};
  for (int i = 1; i <= 13; ++i) {
    tick();
    for (const auto& [poll, v] : checks)
      if (poll == i) {
        EXPECT_EQ(tint(), (std::vector<int>{v, v, v, v})) << "poll " << i;
      }
    EXPECT_EQ(recorded.size(), i == 13 ? 1u : 0u) << "poll " << i;
  }
  EXPECT_EQ(tint(), (std::vector<int>{0, 0, 0, 0}));

  // 0 ms: done at the first poll, leaving no tint.
  recorded.clear();
  scene().screenColor = Color(9, 9, 9, 9);
  auto z = runner(Trigger::AUTO, {cmd(Kind::SCREEN_FLASH, 0), mark()}, character("Ev"));
  z->Run();
  tick(2);
  EXPECT_EQ(tint(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(recorded.size(), 1u);
}

TEST_F(ScreenCommandTest, AScriptStoppedMidShakeOrMidFlashPutsTheScreenBack) {
  struct Case {
    const char* name;
    Command line;
  };
  for (const Case& c :
       {Case{"shake waited", cmd(Kind::SCREEN_SHAKE, 1000, 2, 1)},
        Case{"shake as a task", cmd(Kind::SCREEN_SHAKE, 1000, 2, 0)}, Case{"flash", cmd(Kind::SCREEN_FLASH, 1000)}}) {
    SCOPED_TRACE(c.name);
    auto r = runner(Trigger::PARALLEL, {c.line, cmd(Kind::WAIT, 1000, 0)}, character("Ev"));
    r->Run();
    tick(10);
    ASSERT_TRUE(scene().mShakeVal.x != 0 || scene().screenColor.A != 0);
    r->finalize();
    EXPECT_EQ(scene().mShakeVal.x, 0);
    EXPECT_EQ(scene().mShakeVal.y, 0);
    EXPECT_EQ(camera()->clipOffsetX, 0);
    EXPECT_EQ(camera()->clipOffsetY, 0);
    EXPECT_EQ(tint(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_TRUE(r->finalizerQueue.empty());
    scene().runnerDic.Remove(r->key);
    // A shake's task runs on to its end and leaves no offset either.
    tick(70);
    EXPECT_EQ(scene().mShakeVal.x, 0);
    EXPECT_EQ(camera()->clipOffsetX, 0);
  }
}

TEST_F(ScreenCommandTest, TheStateReportShowsTheShakeAndTheTint) {
  scene().mShakeVal = {0.04f, -0.028f};
  scene().screenColor = Color(128, 0, 0, 128);
  const testing_support::JsonValue report = stateReport();
  const testing_support::JsonValue& f = report["field"];
  ASSERT_EQ(f["shake"].items.size(), 2u);
  EXPECT_FLOAT_EQ(static_cast<float>(f["shake"][0].number), 0.04f);
  EXPECT_FLOAT_EQ(static_cast<float>(f["shake"][1].number), -0.028f);
  EXPECT_EQ(f["screenColor"][0].number, 128);
  EXPECT_EQ(f["screenColor"][3].number, 128);
  EXPECT_TRUE(f["effects"].items.empty());
}

}  // namespace
}  // namespace script_test

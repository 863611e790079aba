// The key facade over a controller fed from a host input state of our own: the repeat rule
// at several frame rates, the zero-time update, several keys in one test, the signs of the
// pad axes, and the touch gestures that stand in for decide, cancel and menu.
#include "services/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "binding/pad_rig.h"
#include "binding/sprite_batch.h"
#include "binding/texture.h"
#include "services/frame_clock.h"
#include "services/graphics.h"
#include "services/touch.h"
#include "services/virtual_pad.h"
#include "support/sdl_events.h"
#include "support/test_runtime.h"

namespace {

using Orvel::Engine::FrameClock;
using Orvel::Engine::GestureType;
using Orvel::Engine::Input;
using Orvel::Engine::InputCore;
using Orvel::Engine::Touch;
using Keys = Input::KeyStates;
using State = Input::StateType;

// The frame loop's 60-fps factor, as each test sets it.
struct TestClock : FrameClock {
  float factor = 1.0f;
  float relativeParam60FPS() const override { return factor; }
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameClock::install(&clock);
    // The field's map engine exists and hides its cursor, so the pointer button reads as
    // "TOUCH"; the on-screen pad is off.
    rig.game.padOption = false;
    rig.game.cursorVisible = false;
    Input::Initialize(&rig.game);
    Touch::Initialize(&rig.game);
  }
  void TearDown() override {
    Input::reset();
    Touch::reset();
    FrameClock::reset();
  }

  // Starts the next host frame: events given after this belong to it.
  void nextFrame() { rig.nextFrame(factor / 60.0f); }
  // One game update at the current factor: keys, then gestures, as the frame loop runs them.
  void update() {
    clock.factor = factor;
    Input::Update();
    Touch::Update();
  }
  void step() {
    nextFrame();
    update();
  }
  void key(SDL_Scancode sc, bool down) { rig.key(sc, down); }
  void padAxis(SDL_GameControllerAxis a, Sint16 v) { rig.padAxis(a, v); }
  void pointer(bool down) {
    SDL_Event e = testing_support::leftButtonDown();
    if (!down) e.type = SDL_MOUSEBUTTONUP;
    rig.in.handleEvent(e);
  }
  static float held(InputCore::KeyIndexes k) { return Input::sInstance->keyBuffer[static_cast<size_t>(k)]; }

  // The host input state and the game's situation; the rig's own controller stays unused.
  testing_support::PadRig rig;
  TestClock clock;
  float factor = 1.0f;
};

TEST_F(InputTest, AHeldKeyRepeatsWhenItsHeldTimeCrossesAMultipleOfFourFrames) {
  struct Case {
    const char* name;
    float factor;
    std::vector<float> repeatsAt;  // held times of the updates that answer REPEAT, up to 42
  };
  const Case cases[] = {
      {"60 fps: 32, 36, 40", 1.0f, {1, 32, 36, 40}},
      {"40 fps: 33, 36, 40.5", 1.5f, {1.5f, 33, 36, 40.5f}},
      {"30 fps: a remainder of exactly 2 never crosses, and 2 is not above 2", 2.0f, {2}},
      {"24 fps: every update past 30", 2.5f, {2.5f, 32.5f, 35, 37.5f, 40}},
      {"20 fps: held exactly 30.0 is not past 30", 3.0f, {3, 33, 36, 39, 42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    factor = c.factor;
    nextFrame();
    key(SDL_SCANCODE_Z, true);  // "DECIDE_0"
    update();
    EXPECT_TRUE(Input::KeyTest(State::TRIGGER, Keys::DECIDE));
    std::vector<float> repeats;
    while (held(InputCore::KeyIndexes::DECIDE) <= 42.0f) {
      EXPECT_TRUE(Input::KeyTest(State::DIRECT, Keys::DECIDE));
      if (Input::KeyTest(State::REPEAT, Keys::DECIDE)) repeats.push_back(held(InputCore::KeyIndexes::DECIDE));
      if (held(InputCore::KeyIndexes::DECIDE) > 1.0f + c.factor) {
        EXPECT_FALSE(Input::KeyTest(State::TRIGGER, Keys::DECIDE));
      }
      step();
    }
    ASSERT_EQ(repeats.size(), c.repeatsAt.size());
    for (size_t i = 0; i < repeats.size(); ++i) EXPECT_NEAR(repeats[i], c.repeatsAt[i], 1e-4f) << i;
    // Released: TRIGGER_UP in the first update without it, and nothing after.
    nextFrame();
    key(SDL_SCANCODE_Z, false);
    update();
    EXPECT_TRUE(Input::KeyTest(State::TRIGGER_UP, Keys::DECIDE));
    EXPECT_FALSE(Input::KeyTest(State::DIRECT, Keys::DECIDE));
    EXPECT_FALSE(Input::KeyTest(State::REPEAT, Keys::DECIDE));
    step();
    for (State s : {State::DIRECT, State::TRIGGER, State::TRIGGER_UP, State::REPEAT})
      EXPECT_EQ(Input::GetState(s), Keys::NONE);
  }
}

TEST_F(InputTest, AKeyPressedInAZeroTimeUpdateIsNotPressedUntilTimePasses) {
  factor = 0;
  nextFrame();
  key(SDL_SCANCODE_Z, true);
  update();
  EXPECT_EQ(held(InputCore::KeyIndexes::DECIDE), 0.0f);
  EXPECT_FALSE(Input::KeyTest(State::DIRECT, Keys::DECIDE));
  EXPECT_FALSE(Input::KeyTest(State::TRIGGER, Keys::DECIDE));
  factor = 1;
  step();
  EXPECT_TRUE(Input::KeyTest(State::TRIGGER, Keys::DECIDE));
  // A zero-time update while it is held keeps its time and is no new press.
  factor = 0;
  step();
  EXPECT_EQ(held(InputCore::KeyIndexes::DECIDE), 1.0f);
  EXPECT_TRUE(Input::KeyTest(State::DIRECT, Keys::DECIDE));
  EXPECT_FALSE(Input::KeyTest(State::TRIGGER, Keys::DECIDE));
}

TEST_F(InputTest, KeyTestWantsEveryKeyItNames) {
  EXPECT_TRUE(Input::KeyTest(State::TRIGGER, Keys::NONE));
  nextFrame();
  key(SDL_SCANCODE_Z, true);
  update();
  EXPECT_FALSE(Input::KeyTest(State::TRIGGER, Keys::DECIDE | Keys::CANCEL));
  nextFrame();
  key(SDL_SCANCODE_X, true);  // "CANCEL_0", one update later
  update();
  EXPECT_FALSE(Input::KeyTest(State::TRIGGER, Keys::DECIDE | Keys::CANCEL));
  EXPECT_TRUE(Input::KeyTest(State::DIRECT, Keys::DECIDE | Keys::CANCEL));
  nextFrame();
  key(SDL_SCANCODE_Z, false);
  key(SDL_SCANCODE_X, false);
  update();
  nextFrame();
  key(SDL_SCANCODE_Z, true);
  key(SDL_SCANCODE_X, true);
  update();
  EXPECT_TRUE(Input::KeyTest(State::TRIGGER, Keys::DECIDE | Keys::CANCEL));
  for (State s : {State::DIRECT, State::TRIGGER, State::TRIGGER_UP, State::REPEAT})
    EXPECT_TRUE(Input::KeyTest(s, Keys::NONE));
  EXPECT_EQ(Input::GetState(static_cast<State>(7)), Keys::NONE);
  // Another answer set by hand stands until the next update.
  Input::ChangeInput(Keys::MENU);
  EXPECT_TRUE(Input::KeyTest(State::TRIGGER_UP, Keys::MENU));
  EXPECT_FALSE(Input::KeyTest(State::DIRECT, Keys::DECIDE));
}

TEST_F(InputTest, PadAxesPressTheKeysOfTheirSign) {
  struct Case {
    const char* name;
    SDL_GameControllerAxis axis;
    Sint16 value;
    Keys pressed;
  };
  const Case cases[] = {
      {"PAD_Y +1 (pushed up) is UP", SDL_CONTROLLER_AXIS_LEFTY, -32767, Keys::UP},
      {"PAD_Y -1 is DOWN", SDL_CONTROLLER_AXIS_LEFTY, 32767, Keys::DOWN},
      {"PAD_X -1 is LEFT", SDL_CONTROLLER_AXIS_LEFTX, -32767, Keys::LEFT},
      {"PAD_X +1 is RIGHT", SDL_CONTROLLER_AXIS_LEFTX, 32767, Keys::RIGHT},
      // Both vertical camera names read the second stick: -1 for up on it, +1 for down.
      {"PAD_CAMERA_VERTICAL_ROT_DOWN -1 is CAMERA_VERTICAL_ROT_DOWN", SDL_CONTROLLER_AXIS_RIGHTY, -32767,
       Keys::CAMERA_VERTICAL_ROT_DOWN},
      {"PAD_CAMERA_VERTICAL_ROT_DOWN +1 is nothing of it; the UP name reads +1", SDL_CONTROLLER_AXIS_RIGHTY, 32767,
       Keys::CAMERA_VERTICAL_ROT_UP},
      {"PAD_CAMERA_HORIZONTAL_ROT_CLOCKWISE -1 is CLOCKWISE", SDL_CONTROLLER_AXIS_RIGHTX, -32767,
       Keys::CAMERA_HORIZONTAL_ROT_CLOCKWISE},
      {"+1 is COUNTER_CLOCKWISE", SDL_CONTROLLER_AXIS_RIGHTX, 32767, Keys::CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE},
      {"within half a push nothing", SDL_CONTROLLER_AXIS_LEFTY, -16000, Keys::NONE},
  };
  for (const Case& c : cases) {
    nextFrame();
    padAxis(c.axis, c.value);
    update();
    EXPECT_EQ(Input::GetState(State::DIRECT), c.pressed) << c.name;
    nextFrame();
    padAxis(c.axis, 0);
    update();
  }
  nextFrame();
  padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  update();
  EXPECT_FLOAT_EQ(Input::GetAxis("PAD_X"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("PAD_Y"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("L"), -2.0f);
}

// Touches the pointer for `updates` updates, then lets go; the gesture and the keys of
// each update from the first touched one until two updates after the release.
struct Seen {
  std::vector<GestureType> gestures;
  std::vector<Keys> triggers;
};

class GestureTest : public InputTest {
 protected:
  Seen touchFor(int updates) {
    Seen s;
    auto note = [&] {
      s.gestures.push_back(Touch::GetState().Gesture);
      s.triggers.push_back(Input::GetState(State::TRIGGER));
    };
    nextFrame();
    pointer(true);
    update();
    note();
    for (int i = 1; i < updates; ++i) {
      step();
      note();
    }
    nextFrame();
    pointer(false);
    update();
    note();
    step();
    note();
    step();
    note();
    return s;
  }
  static int countOf(const std::vector<GestureType>& g, GestureType t) {
    return static_cast<int>(std::count(g.begin(), g.end(), t));
  }
};

TEST_F(GestureTest, A59UpdateTouchTapsOnReleaseAndDecidesOneUpdateLater) {
  Seen s = touchFor(59);
  ASSERT_EQ(s.gestures.size(), 62u);
  EXPECT_EQ(countOf(s.gestures, GestureType::Hold), 0);
  EXPECT_EQ(countOf(s.gestures, GestureType::Tap), 1);
  EXPECT_EQ(s.gestures[59], GestureType::Tap) << "the update after the last touched one";
  EXPECT_EQ(s.triggers[59], Keys::NONE);
  EXPECT_EQ(s.triggers[60], Keys::DECIDE) << "the key update reads the gesture of the update before";
  EXPECT_EQ(s.triggers[61], Keys::NONE);
}

TEST_F(GestureTest, A60UpdateTouchHoldsInItsSixtiethUpdateAndNeverTaps) {
  Seen s = touchFor(60);
  ASSERT_EQ(s.gestures.size(), 63u);
  EXPECT_EQ(countOf(s.gestures, GestureType::Hold), 1);
  EXPECT_EQ(s.gestures[59], GestureType::Hold);
  EXPECT_EQ(countOf(s.gestures, GestureType::Tap), 0);
  for (size_t i = 0; i < s.triggers.size(); ++i) {
    EXPECT_EQ(s.triggers[i], i == 60 ? Keys::CANCEL | Keys::MENU : Keys::NONE) << i;
  }
}

TEST_F(GestureTest, ATouchBetweenTwoUpdatesIsNoGesture) {
  nextFrame();
  pointer(true);
  pointer(false);
  // The next update belongs to a later frame: the touch was never seen.
  nextFrame();
  for (int i = 0; i < 3; ++i) {
    update();
    EXPECT_EQ(Touch::GetState().Gesture, GestureType::None);
    EXPECT_EQ(Touch::GetState().TouchFrameCount, 0);
    EXPECT_EQ(Input::GetState(State::TRIGGER), Keys::NONE);
    nextFrame();
  }
}

TEST_F(GestureTest, WithTheSwitchOffGesturesPressNoKeys) {
  Input::SetVirtualPadDisable();
  EXPECT_FALSE(Input::IsVirtualPadEnable());
  Seen tap = touchFor(3);
  EXPECT_EQ(countOf(tap.gestures, GestureType::Tap), 1);
  for (Keys k : tap.triggers) EXPECT_EQ(k, Keys::NONE);
  Seen hold = touchFor(60);
  EXPECT_EQ(countOf(hold.gestures, GestureType::Hold), 1);
  for (Keys k : hold.triggers) EXPECT_EQ(k, Keys::NONE);
  Input::SetVirtualPadEnable();
  EXPECT_EQ(touchFor(3).triggers[4], Keys::DECIDE);
}

TEST_F(GestureTest, PositionsStayAtTheOriginSoNothingSlides) {
  touchFor(10);
  Orvel::Engine::TouchState t = Touch::GetState();
  EXPECT_EQ(t.TouchBeginPosition, xna::Vector2(0, 0));
  EXPECT_EQ(t.TouchCurrentPosition, xna::Vector2(0, 0));
  EXPECT_EQ(t.SlideOrientation, Orvel::Engine::TouchSlideOrientation::None);
  EXPECT_TRUE(t.IsSlide(Orvel::Engine::TouchSlideOrientation::None));
  EXPECT_FALSE(t.IsSlide(Orvel::Engine::TouchSlideOrientation::Up));
}

TEST(InputWithoutCore, EveryKeyIsUp) {
  Input::reset();
  Input::Update();
  EXPECT_EQ(Input::GetState(State::DIRECT), Keys::NONE);
  EXPECT_TRUE(Input::KeyTest(State::DIRECT, Keys::NONE));
  EXPECT_FALSE(Input::KeyTest(State::DIRECT, Keys::UP));
  EXPECT_FLOAT_EQ(Input::GetAxis("PAD_X"), -2.0f);
  EXPECT_FLOAT_EQ(InputCore::getTouchPos(0).x, 0.0f);
  EXPECT_FLOAT_EQ(InputCore::getTouchPos(0).y, 0.0f);
  EXPECT_EQ(Touch::GetState().Gesture, GestureType::None);
}

}  // namespace

namespace {

TEST(VirtualPadTest, TheArrowIsDrawnScaledAndCentredOnlyWhileTheSwitchIsOn) {
  using Orvel::Engine::Graphics;
  using VantorGfx::SpriteBatch;
  testing_support::testRuntime();
  testing_support::PadRig rig;
  Graphics::reset();
  Graphics::Initialize(std::nullopt, false, false);
  Input::Initialize(&rig.game);
  SpriteBatch::drawCalls.clear();
  Orvel::Engine::VirtualPad pad;
  pad.Draw(xna::Vector2(100, 100), 1);
  EXPECT_TRUE(SpriteBatch::drawCalls.empty()) << "no image set: nothing";
  auto arrow = std::make_unique<VantorGfx::Texture>();
  arrow->create(64, 32);
  pad.virtualPadArrowImageId = Graphics::sInstance->addImage(std::move(arrow), 0, 0, false);
  pad.Draw(xna::Vector2(100.7f, 50), 1.5f);
  ASSERT_EQ(SpriteBatch::drawCalls.size(), 1u);
  // 96 x 48, centred on (100, 50).
  const SpriteBatch::Rect& d = SpriteBatch::drawCalls[0].dest;
  EXPECT_FLOAT_EQ(d.x, 52);
  EXPECT_FLOAT_EQ(d.y, 26);
  EXPECT_FLOAT_EQ(d.width, 96);
  EXPECT_FLOAT_EQ(d.height, 48);
  Input::SetVirtualPadDisable();
  pad.Draw(xna::Vector2(100, 50), 1);
  EXPECT_EQ(SpriteBatch::drawCalls.size(), 1u);
  Input::reset();
  Graphics::Destroy();
  Graphics::reset();
  SpriteBatch::drawCalls.clear();
}

}  // namespace

/*
 * Checks what the controller answers when asked for an input by name, with keyboard, pad, pointer
 * and touch events fed in underneath. The usual path is frame by frame: the rig opens a frame,
 * queues events, updates the controller, and only then are values read. The controller keeps some
 * state in static members, such as the input state and the repeat flags, so tests start from a
 * fresh rig or reset that state by hand. The last test leaves the rig's frame stepping aside and
 * lets the host's own loop play a written script.
 */
#include "binding/controller.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/runtime.h"
#include "pad_rig.h"
#include "support/sdl_events.h"
#include "support/test_runtime.h"

namespace {

using testing_support::PadRig;
using VantorIO::Controller;

// Presses one key per row and reads the whole list of names, so a key that reaches a name it is
// not bound to fails as well as one that reaches nothing.
TEST(NamedKeys, KeyboardRows) {
  struct Row {
    const char* name;
    SDL_Scancode key;
  };
  const Row rows[] = {
      {"DECIDE_0", SDL_SCANCODE_Z},
      {"DECIDE_0", SDL_SCANCODE_RETURN},
      {"DECIDE_0", SDL_SCANCODE_SPACE},
      {"CANCEL_0", SDL_SCANCODE_X},
      {"CANCEL_0", SDL_SCANCODE_ESCAPE},
      {"CANCEL_0", SDL_SCANCODE_RCTRL},
      {"MENU_0", SDL_SCANCODE_C},
      {"CAMERA_ZOOM_IN", SDL_SCANCODE_C},
      {"DASH_0", SDL_SCANCODE_LSHIFT},
      {"DASH_0", SDL_SCANCODE_RSHIFT},
      {"UP_0", SDL_SCANCODE_UP},
      {"UP_0", SDL_SCANCODE_W},
      {"DOWN_0", SDL_SCANCODE_DOWN},
      {"DOWN_0", SDL_SCANCODE_S},
      {"LEFT_0", SDL_SCANCODE_LEFT},
      {"LEFT_0", SDL_SCANCODE_A},
      {"RIGHT_0", SDL_SCANCODE_RIGHT},
      {"RIGHT_0", SDL_SCANCODE_D},
      {"CAMERA_VERTICAL_ROT_UP", SDL_SCANCODE_R},
      {"CAMERA_VERTICAL_ROT_DOWN", SDL_SCANCODE_F},
      {"CAMERA_HORIZONTAL_ROT_CLOCKWISE", SDL_SCANCODE_Q},
      {"CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE", SDL_SCANCODE_E},
      {"CAMERA_ZOOM_OUT", SDL_SCANCODE_V},
      {"CAMERA_POSITION_RESET", SDL_SCANCODE_K},
      {"CAMERA_CONTROL_MODE_CHANGE", SDL_SCANCODE_B},
  };
  // PAD_DECIDE and TOUCH belong to no row above. They are here to show that a key press does not
  // leak into the pad's or the pointer's names.
  const char* names[] = {"DECIDE_0",
                         "CANCEL_0",
                         "MENU_0",
                         "DASH_0",
                         "UP_0",
                         "DOWN_0",
                         "LEFT_0",
                         "RIGHT_0",
                         "CAMERA_VERTICAL_ROT_UP",
                         "CAMERA_VERTICAL_ROT_DOWN",
                         "CAMERA_HORIZONTAL_ROT_CLOCKWISE",
                         "CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE",
                         "CAMERA_ZOOM_IN",
                         "CAMERA_ZOOM_OUT",
                         "CAMERA_POSITION_RESET",
                         "CAMERA_CONTROL_MODE_CHANGE",
                         "PAD_DECIDE",
                         "TOUCH"};
  // A fresh rig for each row keeps a key of one row from still being down in the next.
  for (const Row& r : rows) {
    PadRig rig;
    rig.nextFrame();
    rig.key(r.key, true);
    rig.update();
    for (const char* n : names) {
      // C is bound to two names, so its row name alone is not enough: in the MENU_0 row,
      // CAMERA_ZOOM_IN must read 1 too, and the other way round.
      bool want = std::string(n) == r.name ||
                  (r.key == SDL_SCANCODE_C && (std::string(n) == "MENU_0" || std::string(n) == "CAMERA_ZOOM_IN"));
      EXPECT_EQ(rig.ctl.getValue(n), want ? 1 : 0) << SDL_GetScancodeName(r.key) << " -> " << n;
    }
    // The release gets a frame of its own. A key reads 0 in the very frame it is let go, unlike a
    // touch, which still counts in the frame it lifts.
    rig.nextFrame();
    rig.key(r.key, false);
    rig.update();
    EXPECT_EQ(rig.ctl.getValue(r.name), 0) << SDL_GetScancodeName(r.key);
  }
  PadRig rig;
  rig.nextFrame();
  rig.key(SDL_SCANCODE_LCTRL, true);
  rig.update();
  EXPECT_EQ(rig.ctl.getValue("CANCEL_0"), 0) << "only the right control key cancels";
}

// Pad buttons and sticks answer under their own PAD_ names. The decide button of the pad gives
// PAD_DECIDE and leaves DECIDE_0 at 0.
TEST(NamedKeys, PadButtonAndAxisRows) {
  struct Button {
    const char* name;
    SDL_GameControllerButton b;
  };
  for (Button r :
       {Button{"PAD_DECIDE", SDL_CONTROLLER_BUTTON_B}, Button{"PAD_CANCEL", SDL_CONTROLLER_BUTTON_A},
        Button{"PAD_DASH", SDL_CONTROLLER_BUTTON_X}, Button{"PAD_CAMERA_CONTROL_MODE_CHANGE", SDL_CONTROLLER_BUTTON_Y},
        Button{"PAD_CAMERA_POSITION_RESET", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
        Button{"PAD_CAMERA_ZOOM_IN", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        Button{"PAD_CAMERA_ZOOM_OUT", SDL_CONTROLLER_BUTTON_LEFTSHOULDER}}) {
    PadRig rig;
    rig.nextFrame();
    rig.padButton(r.b, true);
    rig.update();
    EXPECT_EQ(rig.ctl.getValue(r.name), 1) << r.name;
    EXPECT_EQ(rig.ctl.getValue("DECIDE_0"), 0) << r.name;
    EXPECT_EQ(Controller::inputState, Controller::InputState::KEYBOARD) << "pad buttons count as keys";
  }
  // Raw stick values: the dead zone of 0.2 is taken out, so 0.6 reads 0.5.
  struct Axis {
    const char* name;
    SDL_GameControllerAxis a;
    Sint16 raw;
    int want;
  };
  // getValue turns an axis into -1, 0 or 1 with a threshold of 0.5, applied after the dead zone.
  // For 19600: 19600 / 32767 = 0.598, less 0.2 is 0.398, divided by 0.8 is 0.498, so 0. SDL
  // reports a stick pushed up as negative; PAD_Y turns that sign round, while the right stick's
  // vertical names keep it. Both vertical names give the same signed value, so callers must look
  // at the sign and not just at nonzero.
  const Axis rows[] = {
      {"PAD_X", SDL_CONTROLLER_AXIS_LEFTX, 32767, 1},
      {"PAD_X", SDL_CONTROLLER_AXIS_LEFTX, -32767, -1},
      {"PAD_X", SDL_CONTROLLER_AXIS_LEFTX, 19600, 0},   // 0.498
      {"PAD_X", SDL_CONTROLLER_AXIS_LEFTX, 19700, 1},   // 0.502
      {"PAD_Y", SDL_CONTROLLER_AXIS_LEFTY, -32767, 1},  // pushed up
      {"PAD_Y", SDL_CONTROLLER_AXIS_LEFTY, 32767, -1},
      {"PAD_CAMERA_VERTICAL_ROT_UP", SDL_CONTROLLER_AXIS_RIGHTY, -32767, -1},  // "Vertical2" above 0.5
      {"PAD_CAMERA_VERTICAL_ROT_DOWN", SDL_CONTROLLER_AXIS_RIGHTY, -32767, -1},
      {"PAD_CAMERA_VERTICAL_ROT_UP", SDL_CONTROLLER_AXIS_RIGHTY, 32767, 1},
      {"PAD_CAMERA_HORIZONTAL_ROT_CLOCKWISE", SDL_CONTROLLER_AXIS_RIGHTX, 32767, 1},
      {"PAD_CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE", SDL_CONTROLLER_AXIS_RIGHTX, -32767, -1},
  };
  for (const Axis& r : rows) {
    PadRig rig;
    rig.nextFrame();
    rig.padAxis(r.a, r.raw);
    rig.update();
    EXPECT_EQ(rig.ctl.getValue(r.name), r.want) << r.name << " " << r.raw;
  }
}

// Z and a pad button are held throughout, so the zeros below come from the names and not from a
// lack of input. The lower-case decide_0 shows that names are matched with their case.
TEST(NamedKeys, NamesOutsideTheTableRepeatFlagsAndThePointer) {
  PadRig rig;
  rig.nextFrame();
  rig.key(SDL_SCANCODE_Z, true);
  rig.padButton(SDL_CONTROLLER_BUTTON_A, true);
  rig.update();
  for (const char* n : {"UP_1", "DECIDE_1", "CANCEL_2", "MENU_1", "DASH_1", "L", "PAD_L", "R", "PAD_R",
                        "VR_CALIBRATION", "PAD_VR_SYNC_CAMERA", "TOUCHPOS_X", "TOUCHPOS_Y", "decide_0", ""})
    EXPECT_EQ(rig.ctl.getValue(n), 0) << n;
  // -2 lies outside the -1 to 1 range of a stick, so it cannot be taken for a real reading.
  EXPECT_EQ(rig.ctl.getAxis("TOUCHPOS_X"), -2);
  EXPECT_FALSE(rig.ctl.isHold("DECIDE_0"));

  struct Flag {
    bool* flag;
    const char* name;
  };
  // The flags are static and are read at the moment of the query, with no update in between. Each
  // must be cleared again, or it would outlive this rig and press a direction in later tests.
  for (Flag f : {Flag{&Controller::repeatTouchUp, "UP_0"}, Flag{&Controller::repeatTouchDown, "DOWN_0"},
                 Flag{&Controller::repeatTouchLeft, "LEFT_0"}, Flag{&Controller::repeatTouchRight, "RIGHT_0"}}) {
    EXPECT_EQ(rig.ctl.getValue(f.name), 0);
    *f.flag = true;
    EXPECT_EQ(rig.ctl.getValue(f.name), 1);
    *f.flag = false;
  }

  // "TOUCH" is the primary pointer button, while the field's cursor is hidden.
  rig.in.handleEvent(testing_support::leftButtonDown());
  EXPECT_EQ(rig.ctl.getValue("TOUCH"), 0) << "the cursor is visible from the start";
  rig.game.cursorVisible = false;
  EXPECT_EQ(rig.ctl.getValue("TOUCH"), 1);
  // The button is still down and the cursor still hidden; switching the map engine off is enough
  // to silence TOUCH.
  rig.game.mapEngine = false;
  EXPECT_EQ(rig.ctl.getValue("TOUCH"), 0);
}

// isUp is true for one frame only: not while the key goes down, true in the frame of the release,
// and false again one empty frame later.
TEST(NamedKeys, FunctionKeysReleasedThisFrame) {
  PadRig rig;
  rig.nextFrame();
  rig.key(SDL_SCANCODE_F1, true);
  rig.update();
  EXPECT_FALSE(rig.ctl.isUp("F1"));
  rig.nextFrame();
  rig.key(SDL_SCANCODE_F1, false);
  rig.update();
  EXPECT_TRUE(rig.ctl.isUp("F1"));
  EXPECT_FALSE(rig.ctl.isUp("F2"));
  EXPECT_FALSE(rig.ctl.isUp("F3"));
  rig.step();
  EXPECT_FALSE(rig.ctl.isUp("F1"));
}

// The pad's stick and the stick on the screen share one axis name, and the one with the larger
// magnitude wins with its sign kept. A plain maximum would pick 0.375 over -0.6.
TEST(NamedKeys, AxesTakeTheLargerOfHostAndStick) {
  PadRig rig;
  rig.game.snap = false;
  rig.settle();
  EXPECT_EQ(rig.ctl.getAxis("PAD_X"), 0);
  rig.touchDownFrame(0, 120, 405);
  rig.ctl.getValue("UP_0");
  rig.nextFrame();
  // The finger moves by (-60, -80) from the stick's centre at (120, 405), a length of 100. Screen
  // y grows downward, so the vertical part changes sign.
  rig.touchMove(0, 60, 325);                      // stick axis (-0.6, 0.8)
  rig.padAxis(SDL_CONTROLLER_AXIS_LEFTX, 16384);  // about 0.375
  rig.update();
  // The axis is the one left by the latest query of the stick, so a direction is asked for after
  // the drag and before the axis is read.
  rig.ctl.getValue("UP_0");
  EXPECT_FLOAT_EQ(rig.ctl.getAxis("PAD_X"), -0.6f);
  EXPECT_FLOAT_EQ(rig.ctl.getAxis("PAD_Y"), 0.8f);
  // No update follows: the host's axis is read live, and 1.0 now outweighs the 0.6 of the touch.
  rig.padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_FLOAT_EQ(rig.ctl.getAxis("PAD_X"), 1.0f);
}

// The touch lands on the decide button. Its position is still recorded, but it presses nothing and
// the pad draws nothing.
TEST(NamedKeys, WithoutThePadOptionThePadDoesNothing) {
  PadRig rig;
  rig.game.padOption = false;
  rig.settle();
  rig.touchDownFrame(0, 800, 480);
  EXPECT_EQ(rig.ctl.getValue("DECIDE_0"), 0);
  EXPECT_FALSE(rig.ctl.isTouchPressed(0));
  EXPECT_FALSE(rig.ctl.isTouchDown(0));
  EXPECT_EQ(rig.ctl.getTouchPos(0).x, 800);
  EXPECT_EQ(rig.ctl.getTouchPos(0).y, 480);
  EXPECT_EQ(rig.ctl.getTouchPos(1).x, 0);
  rig.gfx.draws.clear();
  rig.ctl.draw();
  EXPECT_TRUE(rig.gfx.draws.empty());
}

TEST(NamedKeys, AKeyHidesThePadUntilTheNextTouch) {
  PadRig rig;
  rig.settle();
  ButtonGadget& check = rig.button(ControllerVirtual::Button::CHECK);
  EXPECT_EQ(check.state(), ButtonGadget::State::Show);
  rig.nextFrame();
  rig.key(SDL_SCANCODE_LEFT, true);
  rig.update();
  EXPECT_EQ(Controller::inputState, Controller::InputState::KEYBOARD);
  rig.nextFrame();
  // The key is let go before the wait, so the pad is seen to stay hidden without any key held
  // down.
  rig.key(SDL_SCANCODE_LEFT, false);
  rig.update();
  rig.settle();
  for (ButtonGadget* g : rig.pad().getShowGadget(ControllerVirtual::ShowGadget::All))
    EXPECT_EQ(g->state(), ButtonGadget::State::Hide);
  // The pointer's button is no key.
  rig.nextFrame();
  rig.in.handleEvent(testing_support::leftButtonDown(500, 100));
  rig.update();
  // The pointer's button counts as touch 0. The input state changes in the same frame, while the
  // gadgets are still on their way back.
  EXPECT_EQ(Controller::inputState, Controller::InputState::TOUCHPANEL);
  EXPECT_TRUE(rig.ctl.isTouchDown(0));
  EXPECT_TRUE(rig.ctl.isTouchPressed(0));
  EXPECT_EQ(check.state(), ButtonGadget::State::ShowMove);
}

TEST(NamedKeys, NoGameMeansAHiddenPad) {
  PadRig rig;
  rig.ctl.setGameMain(nullptr);
  rig.settle();
  rig.touchDownFrame(0, 800, 480);
  // Without a game the button is still in its hiding move after the wait, and it takes no touch on
  // its place.
  EXPECT_EQ(rig.button(ControllerVirtual::Button::CHECK).state(), ButtonGadget::State::HideMove);
  EXPECT_EQ(rig.ctl.getValue("DECIDE_0"), 0);
  EXPECT_EQ(rig.ctl.getValue("TOUCH"), 0);
  // A controller never initialised answers from the host alone.
  Controller bare;
  EXPECT_EQ(bare.getValue("UP_0"), 0);
  EXPECT_EQ(bare.getAxis("PAD_X"), 0);
}

// A script of key presses and touches played by the host's frame loop drives the named
// values frame by frame.
TEST(NamedKeys, ScriptedInputDrivesTheValuesFrameByFrame) {
  host::Runtime& rt = testing_support::testRuntime();
  ASSERT_TRUE(rt.isOpen());
  // Takes the rig's place inside the host loop. The graphics and images are set up before the
  // controller, and each update adds one entry to the log: the names that read nonzero, in list
  // order, or a dash for none.
  struct Game : host::Component {
    testing_support::GameSituation situation;
    testing_support::RecordingGraphics gfx{128, 96};
    VantorIO::Controller ctl;
    std::vector<std::string> seen;
    void start() override {
      ResourceManager::Image::clearForTest();
      ResourceManager::Image::setGraphics(&gfx);
      ResourceManager::Image::initialize();
      ctl.initialize();
      ctl.setGameMain(&situation);
    }
    void update(float) override {
      ctl.update();
      std::string s;
      for (const char* n : {"DECIDE_0", "CANCEL_0", "UP_0", "RIGHT_0", "PAD_DECIDE"})
        if (ctl.getValue(n)) s += std::string(s.empty() ? "" : " ") + n;
      seen.push_back(s.empty() ? "-" : s);
    }
  } game;
  // The static state may hold leftovers from an earlier test, so it is cleared before the run as
  // well as after it.
  PadRig::resetShared();
  VantorGfx::SpriteBatch::offsetX = VantorGfx::SpriteBatch::offsetY = 0;
  host::InputScript script;
  std::string error;
  // The first number on a line is the frame, counted from 0, and it matches the index in the log.
  ASSERT_TRUE(
      host::InputScript::parse("1 key down Z\n"
                               "2 key up Z\n"
                               "2 pad down b\n"
                               "3 pad up b\n"
                               "4 touch down 0 800 480\n"  // the decide button
                               "5 touch move 0 700 480\n"  // slid off
                               "6 touch up 0\n"
                               "8 touch down 1 120 405\n"   // the stick's centre
                               "9 touch move 1 120 300\n"   // up
                               "10 touch move 1 220 405\n"  // right
                               "11 touch up 1\n",
                               script, error))
      << error;
  host::Options o;
  // Thirteen frames are 0 to 12, one past the last event, so the log also shows the stick at rest.
  // The fixed step keeps the run independent of real time.
  o.frames = 13;
  o.fixedDt = 1 / 60.0;
  rt.run(game, o, &script);
  // The recording graphics live inside the local game object, so the shared image code must let go
  // of them before the test returns.
  ResourceManager::Image::setGraphics(nullptr);
  ResourceManager::Image::clearForTest();
  PadRig::resetShared();
  // Frame 8 touches the stick's centre, inside the dead zone, and gives no direction. Frame 11
  // still reads RIGHT_0 because a touch counts in the frame it lifts; frame 6 reads nothing
  // because that finger had already left the button.
  EXPECT_EQ(game.seen, (std::vector<std::string>{"-", "DECIDE_0", "PAD_DECIDE", "-", "DECIDE_0", "-", "-", "-", "-",
                                                 "UP_0", "RIGHT_0", "RIGHT_0", "-"}));
}

}  // namespace

/*
 * Feeds hand-made SDL events to InputState and checks the levels, edges, axes and touches it
 * reports. Time moves only through setClock: a test sets the frame, passes events to handleEvent
 * and then queries, and presses or releases count for that frame alone. Positions come in with y
 * down and are reported with y up from the bottom-left corner. The last test sends a script
 * through the real frame loop to show that the runtime's own state follows the same rules.
 */
#include "host/input_state.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/key_code.h"
#include "host/runtime.h"
#include "support/sdl_events.h"
#include "support/test_runtime.h"

namespace {

using host::HostTouch;
using host::InputState;
using host::KeyCode;
using host::PadAxisName;
using host::PadButtonName;
using testing_support::fingerEvent;
using testing_support::kScriptTouchDevice;
using testing_support::scriptTouchEvent;

// Builds a keyboard event with just the scancode, direction and repeat flag set; the other fields
// stay zero.
SDL_Event key(bool down, SDL_Scancode sc, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = sc;
  return e;
}

// The device number matters, because holds are kept apart by pad. The tests use -1 and 7 as two
// different pads.
SDL_Event padButton(bool down, SDL_JoystickID which, SDL_GameControllerButton b) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = which;
  e.cbutton.button = static_cast<Uint8>(b);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// The value is SDL's raw signed 16-bit reading, in which a positive Y means the stick is pulled
// down.
SDL_Event padAxis(SDL_JoystickID which, SDL_GameControllerAxis a, Sint16 v) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = static_cast<Uint8>(a);
  e.caxis.value = v;
  return e;
}

TEST(KeyCodes, EnumerationIsOrderedAndHoldsPointerAndPadButtons) {
  auto all = host::allKeyCodes();
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  // In a sorted list equal values are neighbours, so finding no equal pair proves that no code
  // appears twice.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  // Seven consecutive numbers are checked by value, so renumbering the mouse buttons would be
  // noticed.
  for (int c = 323; c <= 329; ++c)
    EXPECT_NE(std::find(all.begin(), all.end(), static_cast<KeyCode>(c)), all.end()) << c;
  EXPECT_EQ(static_cast<int>(KeyCode::Mouse0), 323);
  EXPECT_EQ(static_cast<int>(KeyCode::Mouse6), 329);
  EXPECT_EQ(all.back(), KeyCode::JoystickButton20);
  EXPECT_EQ(static_cast<int>(KeyCode::Z), 'z');
  EXPECT_EQ(static_cast<int>(KeyCode::Space), ' ');

  struct Row {
    SDL_Scancode sc;
    KeyCode k;
  };
  // The last row is a key without a counterpart, which must map to None.
  for (Row r : {Row{SDL_SCANCODE_Z, KeyCode::Z}, Row{SDL_SCANCODE_RETURN, KeyCode::Return},
                Row{SDL_SCANCODE_RCTRL, KeyCode::RightControl}, Row{SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
                Row{SDL_SCANCODE_UP, KeyCode::UpArrow}, Row{SDL_SCANCODE_F2, KeyCode::F2},
                Row{SDL_SCANCODE_KP_ENTER, KeyCode::KeypadEnter}, Row{SDL_SCANCODE_AUDIOPLAY, KeyCode::None}})
    EXPECT_EQ(host::keyCodeFromScancode(r.sc), r.k) << SDL_GetScancodeName(r.sc);
  // Numbers below and above the scancode range give None as well, so a caller need not check the
  // range first.
  EXPECT_EQ(host::keyCodeFromScancode(-1), KeyCode::None);
  EXPECT_EQ(host::keyCodeFromScancode(100000), KeyCode::None);

  // Names must match exactly, including the spelling used in the enumeration. The lower-case "a"
  // finds nothing although there is a button A.
  EXPECT_EQ(host::padButtonFromName("CameraPositonReset"), PadButtonName::CameraPositonReset);
  EXPECT_EQ(host::padButtonFromName("a"), std::nullopt);
  EXPECT_EQ(host::padAxisFromName("Vertical2"), PadAxisName::Vertical2);
  EXPECT_EQ(host::padAxisFromName("Vertical3"), std::nullopt);
}

TEST(InputState, KeyLevelsAndEdgesBelongToTheFrameThatPolledThem) {
  InputState in;
  // One frame of the table: the events that arrive in it, then the three answers expected after
  // them.
  struct Step {
    int frame;
    std::vector<SDL_Event> events;
    bool held, pressed, released;
  };
  const Step steps[] = {
      {0, {key(true, SDL_SCANCODE_Z)}, true, true, false},
      {1, {key(true, SDL_SCANCODE_Z, true)}, true, false, false},  // a key repeat is no new press
      {2, {}, true, false, false},
      {3, {key(false, SDL_SCANCODE_Z)}, false, false, true},
      {4, {}, false, false, false},
      // A tap inside one frame reads held in that frame only.
      {5, {key(true, SDL_SCANCODE_Z), key(false, SDL_SCANCODE_Z)}, true, true, true},
      {6, {}, false, false, false},
  };
  for (const Step& s : steps) {
    // The clock moves before the events are handled, since an edge is credited to the frame that
    // is current when its event arrives.
    in.setClock(s.frame, 1 / 60.0f);
    for (const SDL_Event& e : s.events) in.handleEvent(e);
    EXPECT_EQ(in.held(KeyCode::Z), s.held) << "frame " << s.frame;
    EXPECT_EQ(in.pressedThisFrame(KeyCode::Z), s.pressed) << "frame " << s.frame;
    EXPECT_EQ(in.releasedThisFrame(KeyCode::Z), s.released) << "frame " << s.frame;
    EXPECT_FALSE(in.held(KeyCode::X));
  }
  // The key is still down when reset is called, so its hold has to be dropped without any release
  // event.
  in.handleEvent(key(true, SDL_SCANCODE_X));
  in.reset();
  EXPECT_FALSE(in.held(KeyCode::X));
}

TEST(InputState, PadButtonsAreHeldWhileAnyPadHoldsThem) {
  InputState in;
  // Two pads press the same button, so one release must not end the hold.
  in.handleEvent(padButton(true, -1, SDL_CONTROLLER_BUTTON_B));
  in.handleEvent(padButton(true, 7, SDL_CONTROLLER_BUTTON_B));
  EXPECT_TRUE(in.button(PadButtonName::B));
  // The named button and the joystick key code are two views of the same state.
  EXPECT_TRUE(in.held(KeyCode::JoystickButton1));
  EXPECT_FALSE(in.button(PadButtonName::A));
  in.setClock(1, 0);
  in.handleEvent(padButton(false, -1, SDL_CONTROLLER_BUTTON_B));
  EXPECT_TRUE(in.button(PadButtonName::B));
  // There is no release edge either, as pad 7 still holds the button.
  EXPECT_FALSE(in.releasedThisFrame(KeyCode::JoystickButton1));
  // Unplugging the pad that still holds it lets it go.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // A removal names the pad by the same number its button events carried.
  removed.cdevice.which = 7;
  in.setClock(2, 0);
  in.handleEvent(removed);
  // The check is made one frame later, clear of any edge that the removal leaves in frame 2.
  in.setClock(3, 0);
  EXPECT_FALSE(in.button(PadButtonName::B));

  struct Named {
    PadButtonName name;
    SDL_GameControllerButton b;
  };
  for (Named n : {Named{PadButtonName::A, SDL_CONTROLLER_BUTTON_A}, Named{PadButtonName::X, SDL_CONTROLLER_BUTTON_X},
                  Named{PadButtonName::Y, SDL_CONTROLLER_BUTTON_Y},
                  Named{PadButtonName::CameraZoomIn, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
                  Named{PadButtonName::CameraZoomOut, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
                  Named{PadButtonName::CameraPositonReset, SDL_CONTROLLER_BUTTON_RIGHTSTICK}}) {
    in.handleEvent(padButton(true, -1, n.b));
    EXPECT_TRUE(in.button(n.name)) << static_cast<int>(n.b);
    in.handleEvent(padButton(false, -1, n.b));
    // A button tapped within one frame still reads as held in it, so the clock has to advance
    // before the button can read as up.
    in.setClock(in.frame() + 1, 0);
    EXPECT_FALSE(in.button(n.name));
  }
}

TEST(InputState, AxesHaveUpPositiveYADeadZoneAndTheDpad) {
  InputState in;
  struct Row {
    SDL_GameControllerAxis a;
    Sint16 raw;
    PadAxisName name;
    float want;
  };
  // The expected values fit a dead zone of 0.2 with the rest stretched to full range: 19660 /
  // 32767 is about 0.6, and (0.6 - 0.2) / 0.8 = 0.5. A reading of 6000 is 0.18 and counts as rest.
  const Row rows[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, PadAxisName::Horizontal, 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, PadAxisName::Horizontal, -1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, 6000, PadAxisName::Horizontal, 0.0f},   // 0.18: rest
      {SDL_CONTROLLER_AXIS_LEFTX, 19660, PadAxisName::Horizontal, 0.5f},  // 0.6 -> 0.5
      {SDL_CONTROLLER_AXIS_LEFTY, 32767, PadAxisName::Vertical, -1.0f},   // pushed down
      {SDL_CONTROLLER_AXIS_RIGHTX, -32767, PadAxisName::Horizontal2, -1.0f},
      {SDL_CONTROLLER_AXIS_RIGHTY, -32767, PadAxisName::Vertical2, 1.0f},  // pushed up
  };
  for (const Row& r : rows) {
    in.handleEvent(padAxis(3, r.a, r.raw));
    EXPECT_NEAR(in.axis(r.name), r.want, 1e-4f) << r.raw;
    // The stick goes back to rest so that no row leaves a deflection behind for the checks that
    // follow.
    in.handleEvent(padAxis(3, r.a, 0));
  }
  // The stick is pushed left while the d-pad points right, and the d-pad wins outright. Adding the
  // two would give about 0.49, not 1.
  in.handleEvent(padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, -20000));
  in.handleEvent(padButton(true, -1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  in.handleEvent(padButton(true, -1, SDL_CONTROLLER_BUTTON_DPAD_UP));
  EXPECT_EQ(in.axis(PadAxisName::Horizontal), 1.0f);
  EXPECT_EQ(in.axis(PadAxisName::Vertical), 1.0f);
}

TEST(InputState, ScriptTouchesLandInTheLetterboxedScreen) {
  struct Row {
    int w, h;
    float vx, vy;
    float wantX, wantY;
  };
  // Script positions refer to a 960 x 540 picture with y down, scaled to fit the window and
  // centred. At 1920 x 1080 the scale is 2, so (96, 54) becomes (192, 1080 - 108 = 972). At 960 x
  // 720 the scale is 1 with bars of 90, so y becomes 720 - (90 + 54) = 576.
  const Row rows[] = {
      {960, 540, 96, 54, 96, 486},                                    // same size: y flipped to the bottom-left origin
      {1920, 1080, 96, 54, 192, 972}, {1280, 540, 96, 54, 256, 486},  // bars left and right, 160 pixels each
      {1280, 540, 0, 540, 160, 0},                                    // bottom-left corner of the content area
      {960, 720, 96, 54, 96, 576},                                    // bars above and below, 90 pixels each
  };
  for (const Row& r : rows) {
    // A fresh state for each row makes its touch the only one, at index 0.
    InputState in;
    in.setScreenSize(r.w, r.h);
    in.handleEvent(scriptTouchEvent(SDL_FINGERDOWN, 0, r.vx, r.vy));
    ASSERT_EQ(in.touchCount(), 1);
    HostTouch t = in.touch(0);
    EXPECT_EQ(t.x, r.wantX) << r.w << "x" << r.h;
    EXPECT_EQ(t.y, r.wantY) << r.w << "x" << r.h;
  }
  // A device touch is normalised to the window.
  InputState in;
  // This window is wider than 16:9, yet no bars are taken off: x is 0.25 * 1000 = 250 and y is 500
  // - 0.2 * 500 = 400.
  in.setScreenSize(1000, 500);
  in.handleEvent(fingerEvent(SDL_FINGERDOWN, 12, 99, 0.25f, 0.2f));
  EXPECT_EQ(in.touch(0).x, 250);
  EXPECT_EQ(in.touch(0).y, 400);
}

TEST(InputState, FingersKeepSmallIdsAndALiftedFingerIsListedInItsFrame) {
  InputState in;
  in.setClock(0, 0);
  // The device's finger numbers 5 and 9 are replaced by the smallest free ids, 0 and 1.
  in.handleEvent(scriptTouchEvent(SDL_FINGERDOWN, 5, 10, 10));
  in.handleEvent(scriptTouchEvent(SDL_FINGERDOWN, 9, 20, 20));
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.touch(0).fingerId, 0);
  EXPECT_EQ(in.touch(1).fingerId, 1);

  in.setClock(1, 0);
  in.handleEvent(scriptTouchEvent(SDL_FINGERMOTION, 5, 30, 40));
  // Negative coordinates stand for a lift without a position, so the finger keeps the place of its
  // last motion.
  SDL_Event upNoPos = fingerEvent(SDL_FINGERUP, kScriptTouchDevice, 5, -1, -1);
  in.handleEvent(upNoPos);
  in.handleEvent(scriptTouchEvent(SDL_FINGERDOWN, 6, 50, 50));  // may not take id 0 this frame
  ASSERT_EQ(in.touchCount(), 3);
  EXPECT_EQ(in.touch(0).fingerId, 0);
  EXPECT_EQ(in.touch(0).x, 30);  // the lift kept the last position
  // 540 - 40 = 500, since no screen size was set and the state then works with a height of 540.
  EXPECT_EQ(in.touch(0).y, 500);
  EXPECT_EQ(in.touch(2).fingerId, 2);

  in.setClock(2, 0);
  ASSERT_EQ(in.touchCount(), 2);
  // The lifted finger has left the list and the others moved up, so an index is not an id and may
  // change between frames.
  EXPECT_EQ(in.touch(0).fingerId, 1);
  in.handleEvent(scriptTouchEvent(SDL_FINGERDOWN, 7, 1, 1));
  // The new finger is listed last although it has the smallest id: the list follows landing order.
  EXPECT_EQ(in.touch(2).fingerId, 0);  // free again now
  // Motion of a finger never seen, and mouse events made from touches, change nothing.
  in.handleEvent(scriptTouchEvent(SDL_FINGERMOTION, 42, 1, 1));
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  // SDL marks mouse events it derives from touches with this id. Counting them would report one
  // tap as both a touch and a click.
  m.button.which = SDL_TOUCH_MOUSEID;
  m.button.button = SDL_BUTTON_LEFT;
  in.handleEvent(m);
  EXPECT_EQ(in.touchCount(), 3);
  EXPECT_FALSE(in.held(KeyCode::Mouse0));
  // The same press from a real mouse does count, and its y is flipped like a touch: 540 - 40 =
  // 500.
  m.button.which = 0;
  m.button.x = 100;
  m.button.y = 40;
  in.handleEvent(m);
  EXPECT_TRUE(in.held(KeyCode::Mouse0));
  EXPECT_EQ(in.mouseX(), 100);
  EXPECT_EQ(in.mouseY(), 500);
}

TEST(InputState, ThePrimaryPointerGoesDownWithTheFirstButtonOrTheFirstFinger) {
  InputState in;
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  in.setClock(0, 0);
  EXPECT_FALSE(in.primaryPointerPressedThisFrame());
  in.handleEvent(m);
  EXPECT_TRUE(in.primaryPointerPressedThisFrame());
  in.setClock(1, 0);  // held on: not again
  EXPECT_FALSE(in.primaryPointerPressedThisFrame());
  // The left button is let go first, so the right button is then the only one down.
  m.type = SDL_MOUSEBUTTONUP;
  in.handleEvent(m);
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_RIGHT;  // another button is not the primary pointer
  in.setClock(2, 0);
  in.handleEvent(m);
  EXPECT_FALSE(in.primaryPointerPressedThisFrame());

  // A lone finger landing counts, a second finger landing beside it does not.
  in.setClock(3, 0);
  in.handleEvent(scriptTouchEvent(SDL_FINGERDOWN, 5, 10, 10));
  EXPECT_TRUE(in.primaryPointerPressedThisFrame());
  in.setClock(4, 0);
  // Finger 5 is still down here, so the pointer is already in use when this one lands.
  in.handleEvent(scriptTouchEvent(SDL_FINGERDOWN, 6, 20, 20));
  EXPECT_FALSE(in.primaryPointerPressedThisFrame());
}

TEST(InputState, ThePrimaryPointerIsHeldUntilItsReleaseFrame) {
  InputState in;
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  in.setClock(0, 0);
  EXPECT_FALSE(in.primaryPointerHeld());
  in.handleEvent(m);
  // Held is true from the very frame of the press, with no release reported yet.
  EXPECT_TRUE(in.primaryPointerHeld());
  EXPECT_FALSE(in.primaryPointerReleasedThisFrame());
  in.setClock(1, 0);
  m.type = SDL_MOUSEBUTTONUP;
  in.handleEvent(m);
  EXPECT_TRUE(in.primaryPointerReleasedThisFrame());
  in.setClock(2, 0);
  EXPECT_FALSE(in.primaryPointerHeld());
  EXPECT_FALSE(in.primaryPointerReleasedThisFrame()) << "the release belongs to its frame";

  // The first finger: held while down, released in the frame it lifts; a second finger is not
  // the primary pointer.
  in.setClock(3, 0);
  in.handleEvent(scriptTouchEvent(SDL_FINGERDOWN, 5, 10, 10));
  in.handleEvent(scriptTouchEvent(SDL_FINGERDOWN, 6, 20, 20));
  EXPECT_TRUE(in.primaryPointerHeld());
  in.setClock(4, 0);
  // Lifting the second finger neither ends the hold nor counts as a release, because the first one
  // is still down.
  in.handleEvent(scriptTouchEvent(SDL_FINGERUP, 6, 20, 20));
  EXPECT_TRUE(in.primaryPointerHeld());
  EXPECT_FALSE(in.primaryPointerReleasedThisFrame());
  in.setClock(5, 0);
  in.handleEvent(scriptTouchEvent(SDL_FINGERUP, 5, 10, 10));
  // Held is already false in the release frame, unlike the touch list, which still shows a lifted
  // finger in that frame.
  EXPECT_FALSE(in.primaryPointerHeld());
  EXPECT_TRUE(in.primaryPointerReleasedThisFrame());
}

// The runtime's own state, driven by a script through the real frame loop.
TEST(InputState, ScriptedKeysReachTheUpdateOfTheirFrame) {
  host::Runtime& rt = testing_support::testRuntime();
  ASSERT_TRUE(rt.isOpen());
  struct Watcher : host::Component {
    std::vector<std::string> seen;
    void update(float) override {
      // Each update writes one string with its flags in a fixed order, so a single comparison
      // covers every frame.
      const InputState& in = host::Runtime::current()->input();
      std::string s = std::to_string(in.frame()) + ":";
      if (in.held(KeyCode::Z)) s += " held";
      if (in.pressedThisFrame(KeyCode::Z)) s += " pressed";
      if (in.releasedThisFrame(KeyCode::Z)) s += " released";
      if (in.button(PadButtonName::A)) s += " A";
      if (in.touchCount() > 0) s += " touch " + std::to_string(static_cast<int>(in.touch(0).x));
      seen.push_back(s);
    }
  } w;
  host::InputScript script;
  std::string error;
  ASSERT_TRUE(
      host::InputScript::parse("1 key down Z\n2 pad down a\n3 key up Z\n3 pad up a\n"
                               "4 touch down 0 480 270\n5 touch up 0\n",
                               script, error))
      << error;
  host::Options o;
  // The last scripted event falls in frame 5, so frame 6 shows that nothing lingers.
  o.frames = 7;
  o.fixedDt = 1 / 60.0;
  rt.run(w, o, &script);
  // In frame 2 Z is held but no longer pressed, and A has joined it. Frame 5 still lists the
  // touch, at its old place, because the lift gave no position.
  EXPECT_EQ(w.seen, (std::vector<std::string>{"0:", "1: held pressed", "2: held A", "3: released", "4: touch 480",
                                              "5: touch 480", "6:"}));
}

}  // namespace

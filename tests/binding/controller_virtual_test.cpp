/*
 * Checks the pad drawn on the screen: where its gadgets rest and hide, which of them a game
 * situation shows, disables or hides, and how touches become directions, presses and slider
 * values. A test sets fields of the rig's game, an update picks the gadget set and starts the
 * moves, and settling lets those moves finish before states or positions are read. Touches are
 * then played one frame at a time and read back through the controller's names or from the gadgets
 * themselves. Positions are in screen pixels with y growing downward.
 */
#include "binding/controller_virtual.h"

#include <gtest/gtest.h>

#include <string>

#include "pad_rig.h"

namespace {

using testing_support::gadgetNames;
using testing_support::PadRig;
using B = ControllerVirtual::Button;
using Set = ControllerVirtual::ShowGadget;
using GState = ButtonGadget::State;
using Dir = StickGadget::Button;

// Stick centre with cells of 128: shown at (56, 341).
constexpr float kStickX = 120, kStickY = 405;

// The pad is updated directly and not through the controller, so no game situation has yet asked
// for a gadget to be shown.
TEST(VirtualPad, AfterLayoutAndOneUpdateEveryGadgetIsHidden) {
  PadRig rig;
  rig.nextFrame();
  rig.pad().update();
  for (ButtonGadget* g : rig.pad().getShowGadget(Set::All)) EXPECT_EQ(g->state(), GState::Hide);
  // CHECK, DASH and the stick fade out in place; the others leave the screen.
  ButtonGadget& check = rig.button(B::CHECK);
  EXPECT_EQ(check.Pos().x, 812);
  EXPECT_EQ(check.Pos().y, 412);
  EXPECT_EQ(check.Pos().z, -10);
  ASSERT_TRUE(check.animNow().Color);
  EXPECT_EQ(check.animNow().Color->w, 0);
  EXPECT_EQ(rig.stick().Pos().x, 56);
  EXPECT_EQ(rig.stick().Pos().y, 341);
  EXPECT_EQ(rig.button(B::DASH).Pos().x, 862);
  // Gadgets that leave the screen go 240 sideways, 135 up or down, or both. MENU rests at (896,
  // -64) and so hides at (1136, -199), while FPS keeps its x and only goes up.
  EXPECT_EQ(rig.button(B::MENU).Pos().x, 896 + 240);
  EXPECT_EQ(rig.button(B::MENU).Pos().y, -64 - 135);
  EXPECT_EQ(rig.button(B::CAMERA).Pos().x, -64 - 240);
  EXPECT_EQ(rig.button(B::FPS).Pos().x, 110);
  EXPECT_EQ(rig.button(B::FPS).Pos().y, -15 - 135);
  EXPECT_EQ(rig.button(B::RESET).Pos().x, 706);
  EXPECT_EQ(rig.button(B::ZOOM_PLUS).Pos().x, 890 + 240);
  EXPECT_FLOAT_EQ(rig.button(B::ZOOM_MINUS).Pos().y, 118.125f);
  EXPECT_EQ(rig.slider(ControllerVirtual::Slider::CAMERA_VERTICAL).Pos().x, -2 - 240);
  EXPECT_FLOAT_EQ(rig.slider(ControllerVirtual::Slider::CAMERA_HORIZONTAL).Pos().x, 519.6f);
  // The horizontal slider leaves by the lower edge: its resting y of 448 grows to 583.
  EXPECT_EQ(rig.slider(ControllerVirtual::Slider::CAMERA_HORIZONTAL).Pos().y, 448 + 135);
}

TEST(VirtualPad, GadgetSetsInNormalMode) {
  PadRig rig;
  // Both camera locks are switched off, since a lock takes gadgets out of the lists.
  rig.pad().mapFixCamera = rig.pad().mapFixCameraMode = false;
  // The lists are compared as whole strings, so the order counts. The first 47 characters end at
  // ZOOM_MINUS, which lets the Logo row put the stick in before the two sliders.
  const std::string rest9 = "DASH MENU CAMERA FPS RESET ZOOM_PLUS ZOOM_MINUS vslider hslider";
  struct Row {
    Set set;
    std::string shown, disabled, hidden;
  };
  // In each row the shown, disabled and hidden lists together name all 11 gadgets once. A new
  // gadget must therefore find a place in one list of every row. The value 42 is no named set and
  // is treated like Walk.
  const Row rows[] = {
      {Set::Logo, "", "", "CHECK " + rest9.substr(0, 47) + " stick vslider hslider"},
      {Set::Title, "", "CHECK stick", rest9},
      {Set::Message, "CHECK", "stick", rest9},
      {Set::Movie, "CHECK", "stick", rest9},
      {Set::Event, "CHECK", "stick", rest9},
      {Set::MessageChoices, "", "CHECK stick", rest9},
      {Set::Menu, "", "CHECK stick", rest9},
      {Set::Battle, "DASH CHECK stick", "", "MENU CAMERA FPS RESET ZOOM_PLUS ZOOM_MINUS vslider hslider"},
      {Set::Walk, "CHECK DASH MENU CAMERA stick", "", "FPS RESET ZOOM_PLUS ZOOM_MINUS vslider hslider"},
      {static_cast<Set>(42), "CHECK DASH MENU CAMERA stick", "", "FPS RESET ZOOM_PLUS ZOOM_MINUS vslider hslider"},
  };
  for (const Row& r : rows) {
    ControllerVirtual::GadgetList d, h;
    // One call fills all three lists: the shown gadgets are returned, the disabled and hidden ones
    // come back through the arguments.
    ControllerVirtual::GadgetList a = rig.pad().getShowGadget(r.set, d, h);
    EXPECT_EQ(gadgetNames(rig.pad(), a), r.shown) << static_cast<int>(r.set);
    EXPECT_EQ(gadgetNames(rig.pad(), d), r.disabled) << static_cast<int>(r.set);
    EXPECT_EQ(gadgetNames(rig.pad(), h), r.hidden) << static_cast<int>(r.set);
  }
  EXPECT_EQ(gadgetNames(rig.pad(), rig.pad().getShowGadget(Set::All)),
            "CHECK DASH MENU CAMERA FPS RESET ZOOM_PLUS ZOOM_MINUS stick vslider hslider");
}

// The camera button steps from the normal mode to the camera controls and then to the photo view.
// From there a touch anywhere leads back to normal.
TEST(VirtualPad, CameraButtonCyclesThroughCameraControlsAndThePhotoView) {
  PadRig rig;
  rig.settle();
  ButtonGadget& camera = rig.button(B::CAMERA);
  EXPECT_EQ(camera.state(), GState::Show);
  // The button has no colour of its own until the first tap. From then on its colour shows the
  // mode: alpha 191.25 is three quarters of 255, 0 hides it, and 127.5 is half.
  EXPECT_FALSE(camera.Color());

  rig.touchDownFrame(0, 10, 10);
  EXPECT_EQ(rig.pad().mode(), ControllerVirtual::Mode::CameraShow);
  ASSERT_TRUE(camera.Color());
  EXPECT_EQ(camera.Color()->y, 247);
  EXPECT_EQ(camera.Color()->w, 191.25f);
  EXPECT_EQ(gadgetNames(rig.pad(), rig.pad().getShowGadget(Set::Walk)),
            "CHECK DASH MENU CAMERA FPS RESET ZOOM_PLUS ZOOM_MINUS stick vslider hslider");
  // The finger must lift before the second tap, because a button takes only a touch that begins on
  // it.
  rig.touchUpFrame(0);
  rig.settle();
  EXPECT_EQ(rig.button(B::FPS).state(), GState::Show);
  EXPECT_EQ(rig.button(B::FPS).Pos().y, -15);
  // Other sets are as in the normal mode.
  EXPECT_EQ(gadgetNames(rig.pad(), rig.pad().getShowGadget(Set::Battle)), "DASH CHECK stick");

  rig.touchDownFrame(0, 10, 10);
  EXPECT_EQ(rig.pad().mode(), ControllerVirtual::Mode::Photo);
  EXPECT_EQ(camera.Color()->w, 0);
  rig.touchUpFrame(0);
  rig.settle();
  for (ButtonGadget* g : rig.pad().getShowGadget(Set::All)) EXPECT_EQ(g->state(), GState::Hide);
  // The photo view hides the gadgets without changing the list for the battle set, so that list
  // does not tell what is visible.
  EXPECT_EQ(gadgetNames(rig.pad(), rig.pad().getShowGadget(Set::Battle)), "DASH CHECK stick");

  // The next touch anywhere brings the pad back; the button keeps half alpha.
  rig.touchDownFrame(0, 500, 300);
  EXPECT_EQ(rig.pad().mode(), ControllerVirtual::Mode::Normal);
  EXPECT_EQ(camera.Color()->x, 255);
  EXPECT_EQ(camera.Color()->w, 127.5f);
  rig.settle();
  EXPECT_EQ(camera.state(), GState::Show);
  // The way back leads to the normal mode, not to the camera controls, so FPS stays hidden.
  EXPECT_EQ(rig.button(B::FPS).state(), GState::Hide);
}

// With both locks set there is no camera control left to offer, so the first tap skips that mode.
TEST(VirtualPad, WithBothCameraLocksTheCameraButtonGoesStraightToPhoto) {
  PadRig rig;
  rig.game.fixCamera = rig.game.fixCameraMode = true;
  rig.settle();
  rig.touchDownFrame(0, 10, 10);
  EXPECT_EQ(rig.pad().mode(), ControllerVirtual::Mode::Photo);
  EXPECT_EQ(rig.button(B::FPS).state(), GState::Hide);

  // With only the camera lock, the mode button still shows in the camera controls.
  PadRig one;
  one.game.fixCamera = true;
  one.settle();
  one.touchDownFrame(0, 10, 10);
  EXPECT_EQ(one.pad().mode(), ControllerVirtual::Mode::CameraShow);
  // The lock takes away RESET, both zoom buttons and both sliders, but leaves FPS.
  EXPECT_EQ(gadgetNames(one.pad(), one.pad().getShowGadget(Set::Walk)), "CHECK DASH MENU CAMERA FPS stick");
}

// The count of locked frames holds the buttons back for one frame, so a lock that lasts a single
// frame does not make them flicker. The stick does not wait: it starts towards its disabled look
// in the first frame.
TEST(VirtualPad, EventSetHidesOnlyFromTheSecondFrameOfTheLock) {
  PadRig rig;
  rig.settle();
  rig.game.locked = 1;
  rig.step();
  EXPECT_EQ(VantorIO::Controller::elapsedFramesDuringEvent, 1);
  EXPECT_EQ(rig.button(B::DASH).state(), GState::Show);
  EXPECT_EQ(rig.button(B::MENU).state(), GState::Show);
  EXPECT_EQ(rig.stick().state(), GState::DisableMove);
  rig.step();
  EXPECT_EQ(VantorIO::Controller::elapsedFramesDuringEvent, 2);
  EXPECT_EQ(rig.button(B::DASH).state(), GState::HideMove);
  EXPECT_EQ(rig.button(B::MENU).state(), GState::HideMove);
  // The event set keeps CHECK shown, so it does not move with the others.
  EXPECT_EQ(rig.button(B::CHECK).state(), GState::Show);
  rig.game.locked = 0;
  rig.step();
  EXPECT_EQ(VantorIO::Controller::elapsedFramesDuringEvent, 0);
}

// Drives one gadget by hand with a known time step, so the pad's own choice of states does not
// interfere with the move.
TEST(VirtualPad, AReversedMoveStartsFromTheMirroredPoint) {
  PadRig rig;
  rig.settle();
  ButtonGadget& menu = rig.button(B::MENU);
  ASSERT_EQ(menu.Pos().x, 896);
  // A quarter of the way out (0.1 s of 0.4), then back in: the move home starts at 0.3 s.
  menu.setState(0.4f, GState::Hide);
  rig.nextFrame(0.1f);
  menu.update();
  EXPECT_FLOAT_EQ(menu.Pos().x, 896 + 60);
  // A quarter of the way out is 0.25 x 240 = 60. Restarting the move home at time 0 would make the
  // button jump from 956 to 1136. Starting at 0.4 - 0.1 = 0.3 keeps it in place, and 0.05 s later
  // 0.125 x 240 = 30 is left.
  menu.setState(0.4f, GState::Show);
  rig.nextFrame(0.05f);
  menu.update();
  EXPECT_FLOAT_EQ(menu.Pos().x, 896 + 30);  // t = 0.875 of the way home
  // Colour in a move is absolute: the base colour (alpha 102) on both ends.
  ASSERT_TRUE(menu.animNow().Color);
  EXPECT_FLOAT_EQ(menu.animNow().Color->w, 102);
}

// Touches the stick at its centre, then drags by (dx, dy) and reads the direction.
Dir drag(bool fourWay, float dx, float dy) {
  // A new rig for each drag means no touch and no knob position is carried over. The snap option
  // selects four directions instead of eight.
  PadRig rig;
  rig.game.snap = fourWay;
  rig.settle();
  rig.touchDownFrame(0, kStickX, kStickY);
  rig.ctl.getValue("RIGHT_0");
  rig.touchMoveFrame(0, kStickX + dx, kStickY + dy);
  return rig.stick().getTouchButton();
}

// Pins the sector borders with pairs of drags just to either side of them. Angles run
// counter-clockwise from the right, so a negative dy is a positive angle.
TEST(VirtualPad, StickSectorsDeadZoneAndOuterLimit) {
  struct Row {
    bool four;
    float dx, dy;
    Dir want;
    const char* what;
  };
  // Four-way: 45 degrees are added and the sum is divided by 90. 46 gives 91 / 90, sector 1, which
  // is UP; 315 gives 360 / 90 = 4, which wraps to 0, RIGHT. The eight-way sectors are not even:
  // RIGHT runs from about -22.5 degrees up to somewhere between 33 and 34. A drag counts from 15
  // pixels up to 539.
  const Row rows[] = {
      {true, 100, 0, Dir::RIGHT, "0 degrees"},
      {true, 100, -97, Dir::RIGHT, "44 degrees"},
      {true, 100, -104, Dir::UP, "46 degrees"},
      {true, -100, 0, Dir::LEFT, "180"},
      {true, 0, 100, Dir::DOWN, "270"},
      {true, 100, 100, Dir::RIGHT, "-45: one full turn after the shift is sector 0"},
      {true, 14, 0, Dir::None, "inside the dead zone"},
      {true, 15, 0, Dir::RIGHT, "15 pixels"},
      {true, 539, 0, Dir::RIGHT, "539 pixels"},
      {true, 540, 0, Dir::None, "540 pixels: beyond the limit"},
      {false, 100, 58, Dir::RIGHT_DOWN, "-30"},
      {false, 100, -58, Dir::RIGHT, "30"},
      {false, 100, -65, Dir::RIGHT, "33"},
      {false, 100, -68, Dir::RIGHT_UP, "34"},
      {false, 100, -100, Dir::RIGHT_UP, "45"},
      {false, 0, -100, Dir::UP, "90"},
      {false, -100, -100, Dir::LEFT_UP, "135"},
      {false, -100, 0, Dir::LEFT, "180"},
      {false, -100, 100, Dir::LEFT_DOWN, "225"},
      {false, 0, 100, Dir::DOWN, "270"},
      {false, 100, 41, Dir::RIGHT, "-22.3"},
      {false, 100, 42, Dir::RIGHT_DOWN, "-22.8"},
      {false, 100, 100, Dir::RIGHT_DOWN, "315"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(drag(r.four, r.dx, r.dy), r.want) << (r.four ? "four-way " : "eight-way ") << r.what;
}

TEST(VirtualPad, StickNamesAxisAndKnob) {
  PadRig rig;
  rig.game.snap = false;
  rig.settle();
  rig.touchDownFrame(0, kStickX, kStickY);
  // A finger resting on the centre is inside the dead zone and gives no direction.
  EXPECT_EQ(rig.ctl.getValue("UP_0"), 0);
  rig.touchMoveFrame(0, kStickX - 60, kStickY - 80);  // up and to the left
  // The drag is 100 long, so the axis is (-0.6, 0.8) with y turned upward. Its angle of about 127
  // degrees falls in the left-up sector, and a diagonal sets two names at once.
  EXPECT_EQ(rig.ctl.getValue("UP_0"), 1);
  EXPECT_EQ(rig.ctl.getValue("LEFT_0"), 1);
  EXPECT_EQ(rig.ctl.getValue("RIGHT_0"), 0);
  EXPECT_EQ(rig.ctl.getValue("DOWN_0"), 0);
  EXPECT_FLOAT_EQ(rig.stick().getAxis().x, -0.6f);
  EXPECT_FLOAT_EQ(rig.stick().getAxis().y, 0.8f);
  // Eight-way knob: 20 pixels along the axis left by the last query.
  rig.nextFrame();
  // The knob follows the axis that the queries above left behind, so it takes one more update
  // before it shows the drag.
  rig.update();
  EXPECT_FLOAT_EQ(rig.stick().posCenter().x, 56 - 12);
  EXPECT_FLOAT_EQ(rig.stick().posCenter().y, 341 - 16);
  EXPECT_EQ(rig.stick().posCenter().z, -11);
  // The stick keeps its touch wherever the finger goes.
  rig.touchMoveFrame(0, kStickX + 400, kStickY);
  // 400 pixels is far outside the drawn stick but still below the outer limit of 540.
  EXPECT_EQ(rig.ctl.getValue("RIGHT_0"), 1);
}

TEST(VirtualPad, DashDoublesTheFourWayKnobStep) {
  for (bool dash : {false, true}) {
    PadRig rig;
    rig.settle();
    rig.nextFrame();
    rig.touchDown(0, kStickX, kStickY);
    // The second finger goes down on the dash button in the same frame as the first, so dash is
    // already held when the stick is dragged.
    if (dash) rig.touchDown(1, 900, 300);
    rig.update();
    rig.touchMoveFrame(0, kStickX + 100, kStickY);
    // The knob moves by a fixed step and does not follow the finger: a drag of 100 pixels shifts
    // it by 20, or by 40 with dash.
    EXPECT_FLOAT_EQ(rig.stick().posCenter().x, 56 + (dash ? 40 : 20)) << dash;
    EXPECT_FLOAT_EQ(rig.stick().posCenter().y, 341) << dash;
    EXPECT_EQ(rig.ctl.getValue("DASH_0"), dash ? 1 : 0);
    EXPECT_EQ(rig.ctl.getValue("CANCEL_0"), 0) << "outside the battle set the dash button is no cancel";
  }
}

TEST(VirtualPad, ButtonsTakeOnlyTouchesThatBeginOnThem) {
  PadRig rig;
  rig.settle();
  // Plays one frame with the given events and returns what the decide button reads in it.
  auto frame = [&](auto events) {
    rig.nextFrame();
    events();
    rig.update();
    return rig.ctl.getValue("DECIDE_0");
  };
  // Begins beside the decide button and slides onto it: no press.
  EXPECT_EQ(frame([&] { rig.touchDown(0, 700, 480); }), 0);
  EXPECT_EQ(frame([&] { rig.touchMove(0, 800, 480); }), 0);
  EXPECT_EQ(frame([&] { rig.touchUp(0); }), 0);
  // The empty frame lets the lifted touch leave the list before the same finger is used again.
  EXPECT_EQ(frame([] {}), 0);
  // Begins on it: held while on it, 0 while slid off, 1 again on the way back.
  EXPECT_EQ(frame([&] { rig.touchDown(0, 800, 480); }), 1);
  EXPECT_EQ(frame([&] { rig.touchMove(0, 700, 480); }), 0);
  EXPECT_EQ(frame([&] { rig.touchMove(0, 760, 530); }), 1);
  EXPECT_EQ(frame([&] { rig.touchUp(0); }), 1);  // listed in the frame it lifts
  EXPECT_EQ(frame([] {}), 0);
}

// In battle one button serves two names, so code that reads both DASH_0 and CANCEL_0 sees a single
// touch twice.
TEST(VirtualPad, BattleDashReadsAsDashAndCancel) {
  PadRig rig;
  rig.game.battle = true;
  rig.settle();
  EXPECT_EQ(rig.button(B::MENU).state(), GState::Hide);
  rig.touchDownFrame(0, 900, 300);
  EXPECT_EQ(rig.ctl.getValue("DASH_0"), 1);
  EXPECT_EQ(rig.ctl.getValue("CANCEL_0"), 1);
  EXPECT_EQ(rig.ctl.getValue("MENU_0"), 0);
}

// Being disabled is not the whole answer. The title scene forces a disabled stick to keep working,
// but only once the move to the disabled look is over; the menu and the choice window get no such
// exception.
TEST(VirtualPad, DisabledStickByTheGameSituation) {
  using GameScene = VantorIO::GameMainState::Scenes;
  struct Case {
    const char* what;
    bool menu, choices;
    GameScene scene;
    bool duringMove;
    int wantUp;
  };
  const Case cases[] = {
      {"menu: disabled and not forced", true, false, GameScene::MAP, false, 0},
      {"title: disabled but forced", false, false, GameScene::TITLE, false, 1},
      {"title, during the move to the disabled look", false, false, GameScene::TITLE, true, 0},
      {"choices: the choice window is visible", false, true, GameScene::MAP, false, 0},
  };
  for (const Case& c : cases) {
    PadRig rig;
    // The stick is fully shown first, so the change of situation below is what starts the move.
    rig.settle();
    rig.game.menu = c.menu;
    rig.game.choices = c.choices;
    rig.game.scene = c.scene;
    // Without this wait the touch arrives while the stick is still changing its look, which is the
    // case the third row needs.
    if (!c.duringMove) rig.settle();
    rig.touchDownFrame(0, kStickX, kStickY);
    rig.ctl.getValue("UP_0");
    rig.touchMoveFrame(0, kStickX, kStickY - 100);
    EXPECT_EQ(rig.ctl.getValue("UP_0"), c.wantUp) << c.what;
  }
}

// Taps the camera button and waits until the camera controls have slid in.
void openCameraControls(PadRig& rig) {
  rig.settle();
  rig.touchDownFrame(0, 10, 10);
  // Lifting the finger leaves touch 0 free for the tests that follow this setup.
  rig.touchUpFrame(0);
  rig.settle();
}

// Only the side of the centre counts, not the distance, apart from a small dead zone. The two
// names of a slider give the same signed value.
TEST(VirtualPad, SlidersReadBySideOfTheirCentre) {
  PadRig rig;
  openCameraControls(rig);
  auto read = [&](const char* name, auto events) {
    rig.nextFrame();
    events();
    rig.update();
    return rig.ctl.getValue(name);
  };
  // Vertical slider: turned, centre (34, 216.45).
  EXPECT_EQ(read("PAD_CAMERA_VERTICAL_ROT_UP", [&] { rig.touchDown(0, 34, 150); }), 1);
  EXPECT_EQ(rig.ctl.getValue("PAD_CAMERA_VERTICAL_ROT_DOWN"), 1);
  // y 280 is below the centre at 216.45, so the value is -1. The next touch, at 220, is just 3.55
  // away and reads 0.
  EXPECT_EQ(read("PAD_CAMERA_VERTICAL_ROT_UP", [&] { rig.touchMove(0, 34, 280); }), -1);
  EXPECT_EQ(read("PAD_CAMERA_VERTICAL_ROT_UP", [&] { rig.touchMove(0, 40, 220); }), 0);  // dead zone
  EXPECT_EQ(read("PAD_CAMERA_VERTICAL_ROT_UP", [&] { rig.touchUp(0); }), 0);
  // An empty frame clears the lifted finger, so the next touch can begin afresh on the other
  // slider.
  rig.step();
  // Horizontal slider: centre (634.8, 484).
  EXPECT_EQ(read("PAD_CAMERA_HORIZONTAL_ROT_CLOCKWISE", [&] { rig.touchDown(0, 700, 484); }), 1);
  EXPECT_EQ(rig.ctl.getValue("PAD_CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE"), 1);
  // 560 is left of the centre at 634.8. In this direction the knob ends at 519.6 + 43.2 - 79.2 =
  // 483.6.
  EXPECT_EQ(read("PAD_CAMERA_HORIZONTAL_ROT_CLOCKWISE", [&] { rig.touchMove(0, 560, 484); }), -1);
  // Pushed knob: rests 43.2 from the track's start and moves 79.2 toward the side.
  EXPECT_FLOAT_EQ(rig.slider(ControllerVirtual::Slider::CAMERA_HORIZONTAL).posCenter().x, 519.6f + 43.2f - 79.2f);
  EXPECT_EQ(rig.slider(ControllerVirtual::Slider::CAMERA_HORIZONTAL).posCenter().z, -12);
}

}  // namespace

namespace {

TEST(VirtualPad, VerticalSliderDrawsTurnedOverItsRectangle) {
  PadRig rig;
  openCameraControls(rig);
  // Drops what was recorded before, so the indexes below refer to a single draw of the pad.
  rig.gfx.draws.clear();
  rig.pad().draw();
  // Every gadget draws, in list order: 8 buttons, the stick (ring and knob), two sliders
  // (track and knob each).
  ASSERT_EQ(rig.gfx.draws.size(), 8u + 2u + 4u);
  // The buttons take entries 0 to 7 and the stick 8 and 9, so the vertical slider begins at 10 and
  // the horizontal one at 12. A change in the gadget order moves these indexes.
  const auto& track = rig.gfx.draws[10];
  const auto& knob = rig.gfx.draws[11];
  // Track 230.4 x 72 at (-2, 101.25), turned about its centre (34, 216.45): drawn from
  // (-2 - 79.2, 101.25 + 79.2). The knob rests 43.2 down the track and shifts by 36.
  EXPECT_EQ(track.angle, 90);
  // Positions and sizes lose their fraction on the way to the graphics: -81.2 becomes -81, 180.45
  // becomes 180 and 230.4 becomes 230. The 79.2 is half the difference of the track's sides,
  // (230.4 - 72) / 2.
  EXPECT_EQ(track.x, -81);
  EXPECT_EQ(track.y, 180);
  EXPECT_EQ(track.w, 230);
  EXPECT_EQ(track.h, 72);
  EXPECT_EQ(track.z, -10);
  EXPECT_EQ(knob.angle, 90);
  EXPECT_EQ(knob.x, -38);
  EXPECT_EQ(knob.y, 180);
  EXPECT_EQ(knob.z, -12);
  EXPECT_EQ(knob.a, 102);  // sliders keep the parts' default colour
  const auto& horizontalTrack = rig.gfx.draws[12];
  EXPECT_EQ(horizontalTrack.angle, 0);
  // 519.6 gives 519 and not 520, so the fraction is cut off and not rounded.
  EXPECT_EQ(horizontalTrack.x, 519);
  EXPECT_EQ(horizontalTrack.y, 448);
}

}  // namespace

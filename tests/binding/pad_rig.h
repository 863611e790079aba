#pragma once
// A named-key controller with its pad, driven frame by frame from a host input state of our
// own (no window): touches in virtual pixels, keys and pad buttons as SDL events, and a game
// whose situation each test sets.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "binding/chip_graphics.h"
#include "binding/controller.h"
#include "binding/game_main_state.h"
#include "binding/host_input.h"
#include "binding/resource_image.h"
#include "binding/sprite_batch.h"
#include "host/input_state.h"
#include "support/sdl_events.h"

namespace testing_support {

// The situation the pad reads; every field as a test sets it.
struct GameSituation : VantorIO::GameMainState {
  Scenes scene = Scenes::MAP;
  bool mapScene = true, mapEngine = true;
  bool fixCamera = false, fixCameraMode = false;
  bool message = false, choices = false, battle = false, menu = false;
  int locked = 0;
  bool cursorVisible = true;
  bool padOption = true, snap = true;

  Scenes nowScene() const override { return scene; }
  bool hasMapScene() const override { return mapScene; }
  bool mapFixCamera() const override { return fixCamera; }
  bool mapFixCameraMode() const override { return fixCameraMode; }
  bool hasMapEngine() const override { return mapEngine; }
  bool isMessageWindowVisible() const override { return message; }
  bool isChoicesWindowVisible() const override { return choices; }
  bool isBattle() const override { return battle; }
  int playerLocked() const override { return locked; }
  bool isCursorVisible() const override { return cursorVisible; }
  bool isMenuOpen() const override { return menu; }
  bool visibleVirtualPad() const override { return padOption; }
  bool isGridModeSnap() const override { return snap; }
};

// Records the atlas's calls; strips have square cells of the given sizes.
struct RecordingGraphics : ResourceManager::ChipGraphics {
  struct Draw {
    int id, x, y, w, h, cellX, cellY;
    int r, g, b, a, angle, z, spanW, spanH;
  };
  int cellA, cellB;
  int loads = 0;
  std::vector<Draw> draws;
  RecordingGraphics(int a, int b) : cellA(a), cellB(b) {}
  int LoadImageDiv(const std::string& name, int, int) override {
    ++loads;
    return name == "VRCtrlParts.png" ? 1 : 2;
  }
  void UnloadImage(int) override {}
  int GetDivWidth(int id) const override { return id == 1 ? cellA : cellB; }
  int GetDivHeight(int id) const override { return GetDivWidth(id); }
  void DrawChipImage(int id, int x, int y, int w, int h, int cx, int cy, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                     int angle, int z, int sw, int sh) override {
    draws.push_back({id, x, y, w, h, cx, cy, r, g, b, a, angle, z, sw, sh});
  }
};

class PadRig {
 public:
  // Cells of 128 (first strip) and 96 (second): the sizes of the player's own art.
  explicit PadRig(int cellA = 128, int cellB = 96) : gfx(cellA, cellB) {
    VantorIO::useHostInput(&in);
    VantorGfx::SpriteBatch::offsetX = VantorGfx::SpriteBatch::offsetY = 0;
    resetShared();
    ResourceManager::Image::clearForTest();
    ResourceManager::Image::setGraphics(&gfx);
    ResourceManager::Image::initialize();
    in.setClock(0, kDt);
    ctl.initialize();
    ctl.setGameMain(&game);
  }
  ~PadRig() {
    VantorIO::useHostInput(nullptr);
    ResourceManager::Image::setGraphics(nullptr);
    ResourceManager::Image::clearForTest();
    resetShared();
  }
  PadRig(const PadRig&) = delete;
  PadRig& operator=(const PadRig&) = delete;

  static void resetShared() {
    VantorIO::Controller::inputState = VantorIO::Controller::InputState::BASE;
    VantorIO::Controller::elapsedFramesDuringEvent = 0;
    VantorIO::Controller::repeatTouchUp = VantorIO::Controller::repeatTouchDown = false;
    VantorIO::Controller::repeatTouchLeft = VantorIO::Controller::repeatTouchRight = false;
  }

  // Starts the next frame: events given after this belong to it; then update() steps the
  // controller as the input facade does first thing in its update.
  void nextFrame(float dt = kDt) { in.setClock(++frame, dt); }
  void update() { ctl.update(); }
  void step(float dt = kDt) {
    nextFrame(dt);
    update();
  }
  // Frames enough for every 0.4 s move to end.
  void settle() {
    for (int i = 0; i < 30; ++i) step();
  }

  void touchDown(int finger, float x, float y) { in.handleEvent(scriptTouchEvent(SDL_FINGERDOWN, finger, x, y)); }
  void touchMove(int finger, float x, float y) { in.handleEvent(scriptTouchEvent(SDL_FINGERMOTION, finger, x, y)); }
  void touchUp(int finger) { in.handleEvent(scriptTouchEvent(SDL_FINGERUP, finger, -960, -540)); }
  // A frame whose only event is this touch.
  void touchDownFrame(int finger, float x, float y) {
    nextFrame();
    touchDown(finger, x, y);
    update();
  }
  void touchMoveFrame(int finger, float x, float y) {
    nextFrame();
    touchMove(finger, x, y);
    update();
  }
  void touchUpFrame(int finger) {
    nextFrame();
    touchUp(finger);
    update();
  }
  void key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    in.handleEvent(e);
  }
  void padButton(SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = -1;
    e.cbutton.button = static_cast<Uint8>(b);
    in.handleEvent(e);
  }
  void padAxis(SDL_GameControllerAxis a, Sint16 v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = -1;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = v;
    in.handleEvent(e);
  }

  ControllerVirtual& pad() { return ctl.virtualPad(); }
  ButtonGadget& button(ControllerVirtual::Button b) { return *pad().getButton(b); }
  StickGadget& stick() { return *pad().getStick(ControllerVirtual::Stick::MOVE); }
  SliderGadget& slider(ControllerVirtual::Slider s) { return *pad().getSlider(s); }

  static constexpr float kDt = 1.0f / 60.0f;
  host::InputState in;
  RecordingGraphics gfx;
  GameSituation game;
  VantorIO::Controller ctl;
  int frame = 0;

 private:
};

// The gadgets' names, for readable set comparisons.
inline std::string gadgetName(ControllerVirtual& pad, const ButtonGadget* g) {
  static const char* kButtons[] = {"CHECK", "DASH", "MENU", "CAMERA", "FPS", "RESET", "ZOOM_PLUS", "ZOOM_MINUS"};
  for (int i = 0; i < 8; ++i)
    if (pad.getButton(static_cast<ControllerVirtual::Button>(i)) == g) return kButtons[i];
  if (pad.getStick(ControllerVirtual::Stick::MOVE) == g) return "stick";
  if (pad.getSlider(ControllerVirtual::Slider::CAMERA_VERTICAL) == g) return "vslider";
  if (pad.getSlider(ControllerVirtual::Slider::CAMERA_HORIZONTAL) == g) return "hslider";
  return "?";
}

inline std::string gadgetNames(ControllerVirtual& pad, const ControllerVirtual::GadgetList& l) {
  std::string s;
  for (const ButtonGadget* g : l) s += (s.empty() ? "" : " ") + gadgetName(pad, g);
  return s;
}

}  // namespace testing_support

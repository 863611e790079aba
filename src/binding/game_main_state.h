#pragma once
// What the named-key controller and its pad read of the running game: the game-wide owner's
// scene, its field scene with the field's windows, locks and map engine, the main menu and
// two project settings. The application frame implements it over the live objects; a
// controller without one sees no game.
namespace VantorIO {

class GameMainState {
 public:
  // The game-wide owner's scenes.
  enum class Scenes { NONE = 0, LOGO = 1, TITLE = 2, MAP = 3, BATTLE_TEST = 4 };

  virtual ~GameMainState() = default;
  virtual Scenes nowScene() const = 0;
  virtual bool hasMapScene() const = 0;
  // Of the field scene; only asked while it exists.
  virtual bool mapFixCamera() const = 0;
  virtual bool mapFixCameraMode() const = 0;
  virtual bool hasMapEngine() const = 0;
  virtual bool isMessageWindowVisible() const = 0;
  virtual bool isChoicesWindowVisible() const = 0;
  virtual bool isBattle() const = 0;
  virtual int playerLocked() const = 0;
  // MapEngine::IsCursorVisible.
  virtual bool isCursorVisible() const = 0;
  // The main menu's state is not HIDE.
  virtual bool isMenuOpen() const = 0;
  // Project settings: the mobile export option visibleVirtualPad, and gridMode == SNAP.
  virtual bool visibleVirtualPad() const = 0;
  virtual bool isGridModeSnap() const = 0;
};

}  // namespace VantorIO

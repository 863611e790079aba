#pragma once
// The base of every menu window: a frame that opens by growing from its centre, closes by
// shrinking back and can glide from one place and size to another over ANIM_FRAME frames of
// 60 fps, with contents that the subclass draws (DrawCallback) and steps (UpdateCallback).
// The owner calls Initialize once, then Update once a frame and Draw in its 2D pass; it opens
// and closes the window with Show and Hide.
//
// Every menu window shares one drawing set (ParamSet): the frame and box drawers, the text
// drawer, the party's faces, the project settings and the owning menu controller.
#include <memory>
#include <string>
#include <vector>

#include "xna/vector2.h"

namespace Orvel::Common {
class FieldSink;
namespace Rom {
class GameSettings;
class ResourceItem;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Engine {
class TextDrawer;
class WindowDrawer;
}  // namespace Orvel::Engine

namespace Orvel::Field {
class MapCharacter;
}

namespace Orvel::UI {

class MenuController;

class CommonWindow {
 public:
  static constexpr int LINE_HEIGHT = 48;
  static constexpr int TEXT_HEIGHT = 32;
  static constexpr int TEXT_OFFSET = 16;
  static constexpr int ANIM_FRAME = 8;

  enum class WindowState {
    OPENING_WINDOW = 0,
    SHOW_WINDOW = 1,
    CLOSING_WINDOW = 2,
    HIDE_WINDOW = 3,
    RESIZING_WINDOW = 4
  };

  // One face or character image slot, filled and released by the menu controller.
  class ImageInstance {
   public:
    void ChangeGraphic(const Common::Rom::ResourceItem* graphic, int id) {
      image = graphic;
      imgId = id;
    }
    void Reset() {}

    int imgId = -1;  // -1: nothing loaded
    const Common::Rom::ResourceItem* image = nullptr;
  };

  // The drawing set. Its drawers, faces and scroll characters are shared with the windows
  // and copies that hold it; the settings record stays the catalog's.
  class ParamSet {
   public:
    // A new set with the same references from window to owner; pageImgId is not copied (0,
    // no image), so a window may change a field of its copy without touching the shared set.
    std::shared_ptr<ParamSet> clone() const;

    std::shared_ptr<Engine::WindowDrawer> window;
    std::shared_ptr<Engine::WindowDrawer> selBox;
    std::shared_ptr<Engine::WindowDrawer> unselBox;
    std::shared_ptr<Engine::TextDrawer> textDrawer;
    std::shared_ptr<Field::MapCharacter> upScrollChr;  // never set, never drawn
    std::shared_ptr<Field::MapCharacter> downScrollChr;
    std::shared_ptr<std::vector<ImageInstance>> partyChars;
    std::shared_ptr<Field::MapCharacter> detailChr;
    const Common::Rom::GameSettings* gs = nullptr;
    MenuController* owner = nullptr;  // may be null: windows reach the game through GameMain
    int pageImgId = 0;
  };

  CommonWindow() = default;
  virtual ~CommonWindow() = default;
  CommonWindow(const CommonWindow&) = delete;
  CommonWindow& operator=(const CommonWindow&) = delete;

  // The virtual operations in their slot order.
  virtual void DrawCallback() = 0;
  virtual void UpdateCallback() = 0;
  // Stores the set, the centre and the full size; the contents area is the full size less
  // the frame's paddings. The state and the drawn size are not touched.
  virtual void Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight);
  // Opens from nothing unless shown or resizing (a closing window reopens from nothing).
  virtual void Show();
  // Closes unless hidden; again while closing restarts the closing.
  virtual void Hide();
  // Starts a glide from the current place and size; the caller then sets maxWindowSize and
  // targetWindowPos to the end of it.
  virtual void Resize();
  virtual void Lock() { locked = true; }
  virtual void Unlock() { locked = false; }

  // The animation step, then the contents logic while shown and unlocked.
  void Update();
  // The frame, and the contents while shown or resizing.
  void Draw();

  // The Part's type name of the window ("SelectWindow", ...), for the state writers.
  virtual const char* kindName() const = 0;
  // The window's fields as the `windows` state shows them (after kind and name).
  virtual void describe(Common::FieldSink& sink) const;

  xna::Vector2 windowPos;
  xna::Vector2 windowSize;
  xna::Vector2 startWindowPos;
  xna::Vector2 startWindowSize;
  xna::Vector2 targetWindowPos;
  xna::Vector2 maxWindowSize;
  bool locked = false;
  float frame = 0;
  int maxFrame = ANIM_FRAME;
  int innerWidth = 0;
  int innerHeight = 0;
  bool upScrollVisible = false;  // nothing reads them
  bool downScrollVisible = false;
  std::shared_ptr<ParamSet> p;
  WindowState windowState = WindowState::HIDE_WINDOW;

 protected:
  // The contents area's left and top edges in virtual-screen pixels, as the touch rules
  // place them (whole-pixel centre less half the inner size).
  int contentsLeft() const { return static_cast<int>(windowPos.X) - innerWidth / 2; }
  int contentsTop() const { return static_cast<int>(windowPos.Y) - innerHeight / 2; }
};

const char* windowStateName(CommonWindow::WindowState state);

}  // namespace Orvel::UI

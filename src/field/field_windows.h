#pragma once
// What the field scene calls on its windows and its main menu. The windows lie above the
// field (src/ui) and implement these; the scene makes them through MapScene::Makers, owns
// them, and polls them: Update once per frame, Draw in its 2D pass, Show and Hide, and their
// results. No window calls back into its owner beyond what it is handed here.
#include <string>
#include <vector>

#include "app/scenes.h"
#include "data/guid.h"

namespace Orvel::Common::Rom {
class Character;
class Item;
class Window;
}  // namespace Orvel::Common::Rom

namespace Orvel::Field {

class MapScene;

// The frames and icons the scene loads for its windows (an unset frame has no record and
// image id -1).
struct FieldWindowResources {
  struct Frame {
    const Common::Rom::Window* window = nullptr;
    int imageId = -1;
  };
  Frame message;     // the settings' messageWindow
  Frame general;     // menuWindow
  Frame choices;     // choicesWindow
  Frame selected;    // systemGraphics.menuSelected
  Frame selectable;  // systemGraphics.menuSelectable
  // The page-wait icon: ".\res\system\message_wait.png" in 2 x 1 cells.
  const Common::Rom::Character* pageWaitIcon = nullptr;
  int pageWaitIconImageId = -1;
  // The settings' scrollIcon, divided by its frames across and its directions down.
  const Common::Rom::Character* scrollIcon = nullptr;
  int scrollIconImageId = -1;
};

class FieldWindow {
 public:
  virtual ~FieldWindow() = default;
  // Takes the scene as its parent and the frames it draws with; called once by the scene.
  virtual void initialize(MapScene& parent, const FieldWindowResources& resources) = 0;
  virtual void Update() = 0;
  virtual void Draw() = 0;
  virtual bool isVisible() const = 0;
};

class MessageWindow : public FieldWindow {
 public:
  enum class WindowType { NONE = 0, MESSAGE = 1, DIALOGUE = 2 };
  // Queues a message; returns its id.
  virtual int PushMessage(const std::string& text, int winAlign, WindowType winType) = 0;
  // Whether that message is still queued or shown.
  virtual bool IsQueuedMessage(int id) const = 0;
  virtual void Close() = 0;
  // Keeps the window open under an active choice list.
  virtual void setKeepWindow(bool keep) = 0;
};

class ChoicesWindow : public FieldWindow {
 public:
  virtual void Show(const std::vector<std::string>& texts) = 0;
  virtual void Close() = 0;
  // -1 while choosing, the chosen index, -2 when cancelled.
  virtual int result() const = 0;
  virtual bool IsActive() const = 0;
};

class MoneyWindow : public FieldWindow {
 public:
  virtual void show() = 0;
  virtual void hide() = 0;
};

class ShopWindow : public FieldWindow {
 public:
  virtual void Show(const std::vector<const Common::Rom::Item*>& items, const std::vector<int>& prices) = 0;
  // Whether anything was traded in the last visit.
  virtual bool GetTraded() const = 0;
  virtual void Reset() = 0;
};

class InputStringWindow : public FieldWindow {
 public:
  virtual void Move(float x, float y) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void LoadStrings(const std::vector<std::string>& table) = 0;
  virtual void SetStringLength(int length) = 0;
  virtual void SetInputString(const std::string& text) = 0;
  virtual bool haveFinisedInputing() const = 0;
  virtual std::string GetInputString() const = 0;
};

class ToastWindow : public FieldWindow {
 public:
  virtual void show(const std::string& text) = 0;
};

class ItemTrashController : public FieldWindow {
 public:
  enum class Mode { JUST_THROW_AWAY = 0, ADD_NEW_ITEM = 1 };
  virtual void show(Mode mode, const Common::Guid& item, int num) = 0;
};

// The main menu: the frame's view (isVisible, goToClose) and what the field drives.
class MenuController : public Engine::MenuController, public FieldWindow {
 public:
  // One answer for both views.
  bool isVisible() const override = 0;
  virtual void Show() = 0;
  // The item or save screen alone, as a script opens them.
  virtual void ShowItemScreen() = 0;
  virtual void ShowSaveScreen() = 0;
  virtual bool isClosing() const = 0;
  virtual void Reset() = 0;
  virtual void RefreshPartyChr() = 0;
};

}  // namespace Orvel::Field

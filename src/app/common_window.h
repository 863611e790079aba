#pragma once
// The menu windows as the frame sees them: the drawing set they share and the three windows
// the title screen owns (the save-slot list, the slot detail and the configuration list).
// The window framework implements these; until it does, the title makes stand-ins.
#include <memory>
#include <vector>

#include "services/text_drawer.h"
#include "services/window_drawer.h"

namespace Orvel::Common {
namespace Rom {
class GameSettings;
class ResourceItem;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Field {
class MapCharacter;  // only held here, never used
}

namespace Orvel::Engine {

class MenuController;

class CommonWindow {
 public:
  // One face or character image slot of the drawing set, filled and released by the menu
  // controller.
  class ImageInstance {
   public:
    void ChangeGraphic(const Common::Rom::ResourceItem* graphic, int id) {
      image = graphic;
      imgId = id;
    }
    void Reset() {}

    int imgId = -1;                                    // -1: nothing loaded
    const Common::Rom::ResourceItem* image = nullptr;  // the catalog's
  };

  // The one drawing set every menu window shares (the main menu builds it; the title's
  // windows borrow it through GameMain::getMenuParamSet). Windows and copies hold it by
  // shared pointer; its drawers, faces and characters are shared between a set and its
  // copies, its settings record stays the catalog's and its images belong to whoever built
  // it.
  class ParamSet {
   public:
    // A new set with the same references from window to owner; pageImgId is not copied (0,
    // no image), so a window may change a field of its copy without touching the shared set.
    std::shared_ptr<ParamSet> clone() const {
      auto copy = std::make_shared<ParamSet>(*this);
      copy->pageImgId = 0;
      return copy;
    }

    std::shared_ptr<WindowDrawer> window;
    std::shared_ptr<WindowDrawer> selBox;
    std::shared_ptr<WindowDrawer> unselBox;
    std::shared_ptr<TextDrawer> textDrawer;
    std::shared_ptr<Field::MapCharacter> upScrollChr;  // never set, never drawn
    std::shared_ptr<Field::MapCharacter> downScrollChr;
    std::shared_ptr<std::vector<ImageInstance>> partyChars;
    std::shared_ptr<Field::MapCharacter> detailChr;
    const Common::Rom::GameSettings* gs = nullptr;
    MenuController* owner = nullptr;  // may be null: windows reach the game through GameMain
    int pageImgId = 0;                // 0: no page-icon image
  };

  virtual ~CommonWindow() = default;
  // Stores the set, the centre (x, y) and the largest size of the window.
  virtual void Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) = 0;
  // The open, close or resize animation and, while shown, the contents' keys and touch.
  virtual void Update() = 0;
  virtual void Draw() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// A selection list over pages. result: -1 while selecting, -2 when cancelled, else the row
// decided.
class PagedSelectWindow : public CommonWindow {
 public:
  virtual int selected() const = 0;
  virtual int result() const = 0;
  virtual void setResult(int result) = 0;
};

// The 40 save slots; Initialize re-reads them.
class SaveFileList : public PagedSelectWindow {
 public:
  static constexpr int SLOT_COUNT = 40;
  // The number of slots that hold a save, as of the last Initialize.
  virtual int availableDataCount() const = 0;
};

// The summary of one slot.
class SaveDataDetail : public CommonWindow {
 public:
  // Shows slot index; its summary is read again only when the slot changes.
  virtual void CurrentIndex(int index) = 0;
  // Whether the shown slot holds a save.
  virtual bool exist() const = 0;
};

// Music volume, sound volume, message speed, cursor memory and the restore-defaults row.
class ConfigWindow : public PagedSelectWindow {
 public:
  static constexpr int RESTORE_DEFAULTS_ROW = 4;
  // Writes the rows into the play's system data.
  virtual void Apply() = 0;
  // The default settings back, the rows reloaded and the master volumes applied.
  virtual void RestoreDefaults() = 0;
};

}  // namespace Orvel::Engine

#pragma once
// The main menu's state, one value for the whole program: the paged lists read it to place
// the equipment window's touch rows, the frame and the scripts to learn whether the menu is
// open. The controller itself (windows, flow) is built on this later.
namespace Orvel::UI {

class MenuController {
 public:
  enum class State {
    HIDE = 0,
    MAIN = 1,
    ITEM = 2,
    ITEM_DIRECT = 3,
    ITEMTARGET = 4,
    ITEMTARGET_DIRECT = 5,
    SKILL = 6,
    SKILLLIST = 7,
    SKILLTARGET = 8,
    EQUIP = 9,
    EQUIPLIST = 10,
    EQUIPITEMLIST = 11,
    STATUS = 12,
    STATUSLIST = 13,
    SAVE = 14,
    SAVE_DIRECT = 15,
    ASKSAVE = 16,
    ASKSAVE_DIRECT = 17,
    LOAD = 18,
    EXIT = 19,
    CONFIG = 20,
  };

  static inline State state = State::HIDE;
  // Back to the closed menu, as the program starts.
  static void reset() { state = State::HIDE; }
};

}  // namespace Orvel::UI

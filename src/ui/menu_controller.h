#pragma once
// The main menu's controller: the one state value of the whole program (the paged lists read
// it to place the equipment window's touch rows, the frame and the scripts to learn whether
// the menu is open), the menu's windows placed on the virtual screen, the party's faces in
// the drawing set, and what using an item or a skill on the field does to the party: the
// recoveries, revival, cures and raises, the costs, the common events they start and the
// small formula evaluator of skill recoveries; and the state machine that joins the command
// column to the screens it opens. While the menu is open it holds one count of the field's
// player-control lock and the field's exclusive slot holds the placeholder runner; every way
// back to HIDE gives both back.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/party.h"
#include "ui/ask_window.h"
#include "ui/common_window.h"
#include "ui/config_window.h"
#include "ui/detail_window.h"
#include "ui/equip_item_list.h"
#include "ui/equip_window.h"
#include "ui/hint_display.h"
#include "ui/item_list.h"
#include "ui/item_num_window.h"
#include "ui/main_menu.h"
#include "ui/save_data_detail.h"
#include "ui/save_file_list.h"
#include "ui/skill_list.h"
#include "ui/status_digest.h"
#include "ui/status_window.h"

namespace Orvel::Common {
class Catalog;
namespace Rom {
class Character;
class GameSettings;
class Item;
class Skill;
class Window;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Field {
class MapScene;
}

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
  // The state's name ("HIDE", "MAIN", ...).
  static const char* stateName(State s);

  static constexpr int BORDER_WIDTH = 2;
  static constexpr int WINDOW_POS_X = 12;
  static constexpr int WINDOW_POS_Y = 16;
  static constexpr int MAINMENU_POS_X = 60;
  static constexpr int MAINMENU_POS_Y = 40;
  static constexpr int MAINMENU_WIDTH = 208;
  static constexpr int MAINMENU_HEIGHT = 440;
  static constexpr int LEFT_WINDOW_WIDTH = 312;
  static constexpr int RIGHT_MAINWINDOW_POS_X = 322;
  static constexpr int RIGHT_MAINWINDOW_POS_Y = 80;
  static constexpr int RIGHT_MAINWINDOW_WIDTH = 624;
  static constexpr int RIGHT_MAINWINDOW_HEIGHT = 422;
  static constexpr int RIGHT_SUBWINDOW_HEIGHT = 66;
  static constexpr int RIGHT_WINDOW_TOTALHEIGHT = 486;
  static constexpr int WINDOW_TOTALWIDTH = 936;
  static constexpr int ASKWINDOW_WIDTH = 640;
  static constexpr int ASKWINDOW_HEIGHT = 160;

  // parent: the field scene whose play data the menu changes and on which common events
  // start; null leaves out what needs it (no common event starts, "rand" gives its low end).
  // res: the drawing set every menu window shares.
  MenuController(Field::MapScene* parent, std::shared_ptr<CommonWindow::ParamSet> res);
  ~MenuController();
  MenuController(const MenuController&) = delete;
  MenuController& operator=(const MenuController&) = delete;

  // Fills the drawing set from the field's frames (the general frame, the selected and the
  // selectable box; the scroll icon is not used), then Initialize().
  void Initialize(const Common::Rom::Window* winRes, int winImgId, const Common::Rom::Window* selRes, int selImgId,
                  const Common::Rom::Window* unselRes, int unselImgId, const Common::Rom::Character* scrollRes,
                  int scrollImgId);
  // Takes the settings, loads the party's faces and the equipment-effect character, and places
  // the windows (centre and full size as the menu lays them out), loading the status icons.
  void Initialize();
  // Releases the equipment-effect character and the party's faces (the field resets).
  void Reset();
  // One frame: every window's step in the menu's order, then the state machine.
  void Update();
  // Every window in the menu's drawing order (a hidden one draws nothing).
  void Draw();
  // Each window's frame step and drawing, in the menu's order.
  void UpdateWindows();
  void DrawWindows();

  // Opens the command column from the field; the item screen and the save screen for a
  // script (a screen opened so goes back to the field, not to the command column).
  void Show();
  void ShowItemScreen();
  void ShowSaveScreen();
  // The command column takes the focus again.
  void goToMain();
  // The command column is still closing (a script that opened a screen waits on it).
  bool IsClosing() const;

  void SetMenuWindowDetailText(const std::string& leftText, const std::string& rightText);
  // The map's name, the money and the play time.
  void SetMenuWindowDefaultDetailText();

  // The party's faces into the drawing set, the old ones released.
  void RefreshPartyChr();
  static std::vector<CommonWindow::ImageInstance> RefreshPartyChr(
      const Common::GameData::Party& party, const std::vector<CommonWindow::ImageInstance>& imageInstances);
  static void UnloadPartyFaces(std::vector<CommonWindow::ImageInstance>& imageInstances);

  // Closes the menu: control unlocked, the scripts' exclusive slot released, the windows
  // that belong to the command column's screen hidden and the icon caches emptied.
  void goToClose();
  bool isVisible() const { return state != State::HIDE; }

  // ---- field item and skill use ----
  static bool isInstantItem(const Common::Catalog& catalog, const Common::Rom::Item* item);
  static bool isInstantSkill(const Common::Catalog& catalog, const Common::Rom::Skill* skill);
  // One piece of itemStack (the chosen-item panel's stack) on member target; true when it
  // was used. The party's inventory loses the piece too.
  bool UseItem(int target, Common::GameData::Party::ItemStack& itemStack);
  void UseSkill(Common::GameData::Hero* user, int target, const Common::Rom::Skill* skill);
  bool canUseSkillEffect(const Common::GameData::Hero* user, const Common::GameData::Hero* hero,
                         const Common::Rom::Skill* skill);
  bool SkillEffect(const Common::GameData::Hero* user, Common::GameData::Hero* hero, const Common::Rom::Skill* skill);
  float EvalFormula(const std::string& formula, const Common::GameData::Hero* user,
                    const Common::GameData::Hero* target, int attackAttribute);
  float CalcRPN(const std::vector<std::string>& words, const Common::GameData::Hero* user,
                const Common::GameData::Hero* target, int attackAttribute);
  static float parseBattleNum(const std::string& word, const Common::GameData::Hero* user,
                              const Common::GameData::Hero* target, int attackAttribute);
  // A formula value as a whole number: truncated, 0 when not finite, held at the int range.
  static int formulaToInt(float value);
  // A number from the smaller toward the larger of a and b, drawn by the field; below the
  // larger also where the float sum rounds up to it.
  float random(float a, float b);

  Field::MapScene* parent = nullptr;
  const Common::Rom::GameSettings* gs = nullptr;
  std::shared_ptr<CommonWindow::ParamSet> res;
  MainMenu mainMenu;
  ItemList itemList;
  DetailWindow detail;
  StatusDigest digest;
  ItemNumWindow itemNum;
  SkillList skillList;
  EquipWindow equip;
  EquipItemList equipItem;
  StatusWindow status;
  HintDisplay hint;
  SaveFileList saveList;
  SaveDataDetail save;
  AskWindow ask;
  ConfigWindow config;

 protected:
  // The field's operations the uses need, which tests may replace: a common event started
  // at once (true when a runner started), and a number of the field's seeded generator
  // from lo toward hi.
  virtual bool execCommon(const Common::Guid& guid);
  virtual float drawRandom(float lo, float hi);

 private:
  Common::Catalog* catalog() const;
  Common::GameData::Party* party() const;
  // The heal of a friendly effect on hero: its points, its share of the hero's maximum and,
  // with a user, the user's shares and the formula; in 64 bits.
  long long skillHeal(const Common::GameData::Hero* user, const Common::GameData::Hero& hero,
                      const Common::Rom::Skill& skill);
  // Starts the common event; when it started, the menu closes so that it can run.
  bool startCommonAndClose(const Common::Guid& guid);

  // Control and scripts given back and the menu closed, without touching the windows.
  void release();
  void lockAndHold();
  // The states of the machine.
  void updateMain();
  void updateItem();
  void updateItemTarget();
  void updateSkill();
  void updateSkillList();
  void updateSkillTarget();
  void updateEquip();
  void updateEquipList();
  void updateEquipItemList();
  void updateStatus();
  void updateStatusList();
  void updateSave();
  void updateAskSave();
  void updateExit();
  void updateConfig();
  int pageImgId_ = -1;  // the page icons, when this controller loaded them
  // The item in the highlighted slot of the equipment screen's hero (none when empty).
  const Common::Rom::Item* equippedItem(int heroIndex, int slot) const;
};

}  // namespace Orvel::UI

#pragma once
// The main menu's controller: the one state value of the whole program (the paged lists read
// it to place the equipment window's touch rows, the frame and the scripts to learn whether
// the menu is open), the menu's windows placed on the virtual screen, the party's faces in
// the drawing set, and what using an item or a skill on the field does to the party: the
// recoveries, revival, cures and raises, the costs, the common events they start and the
// small formula evaluator of skill recoveries. The command column, the information texts
// and the state machine that joins the screens are built on this.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/party.h"
#include "ui/common_window.h"
#include "ui/detail_window.h"
#include "ui/equip_item_list.h"
#include "ui/equip_window.h"
#include "ui/hint_display.h"
#include "ui/item_list.h"
#include "ui/item_num_window.h"
#include "ui/skill_list.h"
#include "ui/status_digest.h"
#include "ui/status_window.h"

namespace Orvel::Common {
class Catalog;
namespace Rom {
class Item;
class Skill;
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

  static constexpr int LEFT_WINDOW_WIDTH = 312;
  static constexpr int RIGHT_MAINWINDOW_WIDTH = 624;
  static constexpr int RIGHT_MAINWINDOW_HEIGHT = 422;
  static constexpr int RIGHT_SUBWINDOW_HEIGHT = 66;
  static constexpr int RIGHT_WINDOW_TOTALHEIGHT = 486;

  // parent: the field scene whose play data the menu changes and on which common events
  // start; null leaves out what needs it (no common event starts, "rand" gives its low end).
  // res: the drawing set every menu window shares.
  MenuController(Field::MapScene* parent, std::shared_ptr<CommonWindow::ParamSet> res);
  ~MenuController();
  MenuController(const MenuController&) = delete;
  MenuController& operator=(const MenuController&) = delete;

  // Places the windows (centre and full size as the menu lays them out), loads the party's
  // faces and the status icon sheet.
  void Initialize();
  // Each window's frame step and drawing, in the menu's order.
  void UpdateWindows();
  void DrawWindows();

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
  std::shared_ptr<CommonWindow::ParamSet> res;
  ItemList itemList;
  DetailWindow detail;
  StatusDigest digest;
  ItemNumWindow itemNum;
  SkillList skillList;
  EquipWindow equip;
  EquipItemList equipItem;
  StatusWindow status;
  HintDisplay hint;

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
};

}  // namespace Orvel::UI

#pragma once
// The main menu's party panel: a 2 x 2 grid of cells, one per member, each with the face,
// name, level, HP, MP and ailment. The same window chooses heroes (selection boxes, a group
// highlight, a return box below the grid), and it draws single cells and a hero's basic,
// experience and detailed parameters, and what a piece of equipment would change, for the
// chosen-item panel and the status page.
#include <array>
#include <string>

#include "ui/paged_select_window.h"
#include "xna/color.h"

namespace Orvel::Common {
namespace GameData {
class Hero;
class Party;
}  // namespace GameData
namespace Rom {
class Item;
}
}  // namespace Orvel::Common

namespace Orvel::UI {

class StatusDigest : public PagedSelectWindow {
 public:
  static constexpr int DIGEST_AREA_OFFSET = 6;
  static constexpr int DIGEST_BOX_OFFSET = 2;
  static constexpr int MAX_MEMBERS = 4;
  static constexpr const char* SystemIconImageFilePath = "./res/icon/icon_system.png";
  // The system icon sheet (32 x 32 cells); -1 until CreateDic.
  static inline int sStatusIconImgId = -1;
  // Forgets the sheet's id (the image itself is released with the graphics).
  static void reset() { sStatusIconImgId = -1; }

  void DrawCallback() override;
  void UpdateCallback() override;
  void Show() override;
  void Resize() override;
  void refreshLayoutInfo();

  void DrawSelectableBox(int sel, xna::Vector2 origArea);
  void DrawSelectBox(int sel, xna::Vector2 origArea);
  // One member's cell, of the play data's party.
  void DrawDigest(xna::Vector2 pos, xna::Vector2 size, int index);
  void DrawDigest(xna::Vector2 origPos, xna::Vector2 origArea, const Common::GameData::Party& party, int index);
  // The middle of a party image, a third of its free height from the top, into the area.
  static void DrawChr(xna::Vector2 pos, xna::Vector2 area, const ImageInstance& chr, xna::Color color, float scale);
  void DrawBasicStatus(xna::Vector2 pos, int index, int width);
  void DrawExp(xna::Vector2 pos, int index, int width);
  void DrawDetail(xna::Vector2 pos, int index, int width);
  // The rows of DrawDetail that srcItem's slot holding destItem would change. The hero's
  // equipment, stats and effect are exactly as before afterwards.
  void DrawEquipDiff(xna::Vector2 pos, const Common::Rom::Item* srcItem, const Common::Rom::Item* destItem, int index);
  // Loads the system icon sheet (once).
  static void CreateDic();

  // The seven detailed values of a hero, in DrawDetail's row order.
  static std::array<int, 7> detailValues(const Common::GameData::Hero& hero);
  // The ailment text a cell shows, and its colour (c for the plain ones).
  std::string ailmentText(const Common::GameData::Hero& hero, xna::Color c, xna::Color& color) const;

  const char* kindName() const override { return "StatusDigest"; }
  void describe(Common::FieldSink& sink) const override;

  bool selectable = false;
  bool allSelect = false;
  bool disableDead = false;
  std::array<bool, MAX_MEMBERS> selectableStates{true, true, true, true};
  bool showReturn = false;

 protected:
  // The member at index of the play data's party; null outside it.
  static Common::GameData::Hero* member(int index);
  // A row of the parameter drawers: the label in lavender, the value right-aligned in white.
  void drawParamRow(xna::Vector2 pos, int row, const std::string& label, const std::string& value, int width);
  int framePaddingY() const;
  // The list "items": each member of party (up to four) as a cell shows it.
  void describeMembers(Common::FieldSink& sink, const Common::GameData::Party* party) const;
};

}  // namespace Orvel::UI

#pragma once
// One hero's six equipment slots, one column, with the slot kinds' icons left of the rows;
// a row is enabled unless the hero record fixes the slot.
#include <memory>
#include "ui/icon_list.h"

namespace Orvel::UI {

class EquipWindow : public IconList {
 public:
  static constexpr int WEAPON = 0;
  static constexpr int SHIELD = 1;
  static constexpr int HEAD = 2;
  static constexpr int ARMOR = 3;
  static constexpr int ACCESSORY1 = 4;
  static constexpr int ACCESSORY2 = 5;
  static constexpr const char* EquipIconsPath = "./res/system/equip_icons.png";

  EquipWindow();
  ~EquipWindow() override;

  void Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) override;
  void DrawCallback() override;
  void UpdateCallback() override;
  // The contents narrow by offsetX while shown; Hide gives the width back. Both set it from
  // the initialised width, so an unpaired call cannot drift it.
  void Show() override;
  void Hide() override;
  // The six slot texts, flags and icons of member heroIndex.
  void applyHeroIndex();

  const char* kindName() const override { return "EquipWindow"; }
  void describe(Common::FieldSink& sink) const override;

  int heroIndex = 0;
  int offsetX = 48;
  int offsetY = 36;
  int imgId = -1;

 private:
  int fullInnerWidth_ = 0;
};

}  // namespace Orvel::UI

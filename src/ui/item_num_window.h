#pragma once
// The left-hand panel of the item, skill and equipment screens: the chosen item or skill
// with its icon, count and description; during equipment the hero's cell, detailed values
// and what the highlighted candidate would change. The owner fills its fields.
#include <optional>
#include <string>

#include "data/icon.h"
#include "data/party.h"
#include "ui/common_window.h"

namespace Orvel::Common::Rom {
class Item;
class Skill;
}  // namespace Orvel::Common::Rom

namespace Orvel::UI {

class StatusDigest;

class ItemNumWindow : public CommonWindow {
 public:
  void DrawCallback() override;
  void UpdateCallback() override {}
  void Hide() override;
  // Cell (icon.x, icon.y) of imgId 8 pixels inside pos; pos moves 48 to the right.
  void DrawIcon(xna::Vector2& pos);

  // The item's or skill's name, and the description drawn (empty when none is).
  std::string shownName() const;
  std::string shownDescription() const;
  bool grey() const;

  const char* kindName() const override { return "ItemNumWindow"; }
  void describe(Common::FieldSink& sink) const override;

  // The stack shown; a count of -1 shows no count.
  std::optional<Common::GameData::Party::ItemStack> stack;
  const Common::Rom::Item* destItem = nullptr;
  const Common::Rom::Skill* skill = nullptr;
  StatusDigest* status = nullptr;  // lent by the owner
  int statusIndex = 0;
  bool restMp = false;
  Common::Rom::Icon::Ref icon;
  int imgId = -1;
  bool showDescription = true;
  bool showStatusDetail = false;
  bool showDiff = false;
};

}  // namespace Orvel::UI

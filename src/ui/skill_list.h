#pragma once
// One hero's skills, two columns, rebuilt on every Show; a row is enabled when the skill
// may be used on the field now (its costs paid).
#include <memory>
#include <vector>
#include "data/game_data_hero.h"
#include "ui/icon_list.h"

namespace Orvel::Common::Rom {
class Hero;
class Item;
class Skill;
}  // namespace Orvel::Common::Rom

namespace Orvel::UI {

class SkillList : public IconList {
 public:
  void DrawCallback() override;
  void UpdateCallback() override;
  void Show() override;

  // Usable from the menu: allowed on the field, and friendly or instant.
  static bool GetUsableOnField(const Common::Rom::Skill* skill);
  void CreateDic(const std::vector<std::unique_ptr<Common::GameData::Hero>>& members);
  void CreateDic(const std::vector<const Common::Rom::Skill*>& items);

  const char* kindName() const override { return "SkillList"; }
  void describe(Common::FieldSink& sink) const override;

  const Common::Rom::Skill* selectedItem = nullptr;
  int heroIndex = 0;
};

}  // namespace Orvel::UI

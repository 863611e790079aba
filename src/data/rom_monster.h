#pragma once
// One enemy kind: graphic, normal attack, battle statistics, resistances, action patterns
// and what defeating it yields.
#include <cstdint>
#include <string>
#include <vector>

#include "data/rom_item.h"

namespace Orvel::Common::Rom {

class Monster : public RomItem {
 public:
  enum class AIPattern { NORMAL = 0, CLEVER = 1, TRICKY = 2 };
  enum class ActionType { ATTACK = 0, CRITICAL = 1, DO_NOTHING = 2, SKILL = 3, GUARD = 4, CHARGE = 5, ESCAPE = 6 };

  // Its own identity is never stored: a pattern is only its six fields.
  class ActionPattern : public RomItem {
   public:
    void save(BinaryWriter& writer) override;
    void load(BinaryReader& reader) override;
    void describe(FieldSink& sink) const override;
    // The oldest files store the first five fields inline, without option.
    void loadInline(BinaryReader& reader);

    std::int32_t turn = 1;
    std::int32_t minHPPercent = 0;
    std::int32_t maxHPPercent = 100;
    ActionType action = ActionType::ATTACK;
    Guid refByAction;
    std::int32_t option = 50;
  };

  void save(BinaryWriter& writer) override;
  void load(BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  Guid graphic;
  Guid attackEffect;
  std::string description;
  std::int32_t hitpoint = 1;
  std::int32_t magicpoint = 0;
  std::int32_t attack = 0;
  std::int32_t magic = 0;
  std::int32_t defense = 0;
  std::int32_t evasion = 0;
  std::int32_t dexterity = 100;
  std::int32_t power = 1;
  std::int32_t vitarity = 1;
  std::int32_t speed = 1;
  std::int32_t attrADefense = 0;
  std::int32_t attrBDefense = 0;
  std::int32_t attrCDefense = 0;
  std::int32_t attrDDefense = 0;
  std::int32_t attrEDefense = 0;
  std::int32_t attrFDefense = 0;
  std::int32_t poisonResistant = 0;
  std::int32_t sleepResistant = 0;
  std::int32_t paralysisResistant = 0;
  std::int32_t confusionResistant = 0;
  std::int32_t fascinationResistant = 0;
  std::int32_t deathResistant = 0;
  std::int32_t poisonDamegePercent = 10;
  AIPattern aiPattern = AIPattern::NORMAL;
  std::vector<ActionPattern> actionList;
  std::int32_t money = 0;
  std::int32_t exp = 0;
  Guid dropItemA;
  std::int32_t dropItemAPercent = 0;
  Guid dropItemB;
  std::int32_t dropItemBPercent = 0;
  std::int32_t encountType = 1;
  bool moveForward = true;
  std::string attackFormula;
};

}  // namespace Orvel::Common::Rom

#pragma once
// One entry of a hero's battle command menu. The battle and the event scripts also make
// commands in memory and set their type and power.
#include <cstdint>
#include <string>

#include "data/icon.h"
#include "data/rom_item.h"

namespace Orvel::Common::Rom {

class BattleCommand : public RomItem {
 public:
  enum class CommandType {
    ATTACK = 0,
    CHARGE = 1,
    GUARD = 2,
    SKILL = 3,
    SKILLMENU = 4,
    ITEMMENU = 5,
    ESCAPE = 6,
    BACK = 7
  };

  void save(BinaryWriter& writer) override;
  void load(BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  std::string description;
  Icon::Ref icon;
  CommandType type = CommandType::ATTACK;
  std::int32_t turn = 100;
  std::int32_t skillType = 1;
  std::int32_t power = 50;
  std::int32_t percent = 0;
  Guid refGuid;  // the skill of a SKILL command
};

}  // namespace Orvel::Common::Rom

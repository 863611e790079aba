#pragma once
// The definition of a playable hero: graphics, starting level, stat curves, skills learned
// by level, item permissions, battle commands, starting equipment and flags.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/rom_item.h"

namespace Orvel::Common::Rom {

class Hero : public RomItem {
 public:
  struct SkillLearnLevel {
    Guid skill;
    std::int32_t level = 1;
  };

  // Starting equipment: item records, empty GUID for an empty slot.
  struct Equipments {
    Guid weapon;
    Guid shield;
    Guid head;
    Guid body;
    std::array<Guid, 2> accessory{};
  };

  // Only constructed; the permissions live in availableItemsList.
  struct AvailableItem {
    Guid item;
    bool isAvailable = false;
  };

  // Item permissions in the order first stored, one entry per item.
  class ItemPermissions {
   public:
    // Adds the item or, for an item already present, replaces its value in place.
    void set(const Guid& item, bool available);
    // Null when the item has no entry.
    const bool* find(const Guid& item) const;
    // An item without an entry may be used and equipped; one with an entry only when true.
    bool allows(const Guid& item) const {
      const bool* v = find(item);
      return v == nullptr || *v;
    }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    const std::vector<std::pair<Guid, bool>>& entries() const { return entries_; }

   private:
    std::vector<std::pair<Guid, bool>> entries_;
  };

  void save(BinaryWriter& writer) override;
  void load(BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  Guid graphic;
  Guid face;
  std::string description;
  std::int32_t level = 1;
  std::int32_t power = 10;
  float powerGrowth = 2.0f;
  float powerGrowthRate = 1.01f;
  std::int32_t vitality = 10;
  float vitalityGrowth = 2.0f;
  float vitalityGrowthRate = 1.01f;
  std::int32_t magic = 10;
  float magicGrowth = 2.0f;
  float magicGrowthRate = 1.01f;
  std::int32_t speed = 10;
  float speedGrowth = 2.0f;
  float speedGrowthRate = 1.01f;
  std::int32_t levelGrowthRate = 2;
  std::int32_t poisonDamegePercent = 10;
  std::vector<SkillLearnLevel> skillLearnLevelsList;
  ItemPermissions availableItemsList;
  std::vector<Guid> battleCommandList;
  Equipments equipments;
  // Slots the player may not change: weapon, shield, head, body, accessory 1, accessory 2.
  std::array<bool, 6> fixEquipments{};
  bool isAutoBattle = false;
  bool isLevelFixed = false;
  std::int32_t hp = 30;
  float hpGrowth = 5.0f;
  float hpGrowthRate = 1.01f;
  std::int32_t mp = 10;
  float mpGrowth = 2.0f;
  float mpGrowthRate = 1.01f;
  bool moveForward = true;
};

}  // namespace Orvel::Common::Rom

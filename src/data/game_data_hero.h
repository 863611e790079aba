#pragma once
// The play state of one hero: level, experience, HP and MP, stats, ailments, equipment,
// learned skills and the summed bonuses of the equipment. The party owns its heroes.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/game_data_item.h"
#include "data/guid.h"
#include "data/item.h"
#include "data/rom_hero.h"
#include "data/skill.h"

namespace Orvel::Common {
class Catalog;
}

namespace Orvel::Common::GameData {

class Hero : public IGameDataItem {
 public:
  static constexpr int MAX_STATUS = 9999;
  static constexpr int MIN_STATUS = 0;
  static constexpr int MAX_ELEMENTS = 6;
  static constexpr int MAX_STATUS_AILMENTS = 6;
  static constexpr int MAX_LEVEL = 99;
  static constexpr int EQUIPMENT_SLOTS = 6;  // weapon, shield, head, body, accessory 1, accessory 2

  // Ailment bits.
  enum StatusAilments : std::int32_t {
    NONE = 0,
    POISON = 1,
    SLEEP = 2,
    PARALYSIS = 4,
    CONFUSION = 8,
    FASCINATION = 16,
    DOWN = 32,
  };

  class EquipmentEffect {
   public:
    void save(BinaryWriter& writer) const;
    void load(Catalog& catalog, BinaryReader& reader);

    std::int32_t maxHitpoint = 0;
    std::int32_t maxMagicpoint = 0;
    std::int32_t hitpoint = 0;
    std::int32_t magicpoint = 0;
    std::int32_t power = 0;
    std::int32_t vitality = 0;
    std::int32_t magic = 0;
    std::int32_t speed = 0;
    std::int32_t attack = 0;
    std::int32_t attackElement = 0;
    std::int32_t elementAttack = 0;
    Guid attackEffect;
    std::int32_t defense = 0;
    std::int32_t weight = 0;
    std::int32_t evation = 0;
    std::int32_t dexterity = 0;
    std::array<std::int32_t, MAX_ELEMENTS> elementDefense{};
    std::array<std::int32_t, MAX_STATUS_AILMENTS> ailmentDefense{};
    std::int32_t reduceMagicCostPercent = 0;
    std::int32_t critical = 0;
  };

  Hero();

  // The growth curve at the current level: start, then growth added and multiplied by
  // growthRate once per level above 1, at most 9999, truncated toward zero.
  int calcStatus(int start, float growth, float growthRate) const;
  int calcMaxHitPoint(const Rom::Hero& record) const;
  int calcMaxMagicPoint(const Rom::Hero& record) const;

  // Adds (or, negative, takes away) experience and re-derives level, skills and stats;
  // the differences from the curves (equipment, permanent raises) are kept.
  void AddExp(int addexp, Catalog& catalog);
  // The start of level (1..99) with full HP and MP.
  void SetLevel(int level, Catalog& catalog);

  static std::unique_ptr<EquipmentEffect> calcEquipmentEffect(
      const std::array<const Rom::Item*, EQUIPMENT_SLOTS>& equipments);
  void equipmentConsistency();
  void refreshEquipmentEffect(bool applyConsistency);
  void consistency();

  void save(BinaryWriter& writer) const override;
  void load(Catalog& catalog, BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  const Rom::Hero* rom = nullptr;
  std::int32_t level = 0;
  std::int32_t maxHitpoint = 0;
  std::int32_t maxMagicpoint = 0;
  std::int32_t hitpoint = 0;
  std::int32_t magicpoint = 0;
  std::int32_t power = 0;
  std::int32_t vitality = 0;
  std::int32_t magic = 0;
  std::int32_t speed = 0;
  std::int32_t exp = 0;
  std::int32_t statusAilments = NONE;
  std::array<const Rom::Item*, EQUIPMENT_SLOTS> equipments{};
  std::vector<const Rom::Skill*> skills;
  std::unique_ptr<EquipmentEffect> equipmentEffect;
  std::int32_t powerEnhancement = 0;
  std::int32_t vitalityEnhancement = 0;
  std::int32_t magicEnhancement = 0;
  std::int32_t speedEnhancement = 0;
  std::array<std::int32_t, MAX_ELEMENTS> elementDefense{};
};

}  // namespace Orvel::Common::GameData

#pragma once
// The definition of an item, with the part its kind needs: a consumable with direct effects,
// a consumable that uses a skill, and the bonuses and attack of anything worn.
#include <cstdint>
#include <memory>
#include <string>

#include "data/icon.h"
#include "data/rom_item.h"

namespace Orvel::Common::Rom {

enum class ItemType {
  NO_EFFECT = 0,
  EXPENDABLE = 1,
  EXPENDABLE_WITH_SKILL = 2,
  WEAPON = 3,
  SHIELD = 4,
  HEAD = 5,
  ARMOR = 6,
  ACCESSORY = 7
};

class Item : public RomItem {
 public:
  // The parts are stored as nested chunks of their fields only (no GUID or name).
  class Expendable : public RomItem {
   public:
    void save(BinaryWriter& writer) override;
    void load(BinaryReader& reader) override;
    void describe(FieldSink& sink) const override;
    // No restoring, raising or curing at all (the effect, common event and the
    // availability flags do not count).
    bool isEmptyEffect() const;

    Guid effect;
    std::int32_t hitpoint = 0;
    std::int32_t magicpoint = 0;
    std::int32_t hitpointPercent = 0;
    std::int32_t magicpointPercent = 0;
    std::int32_t maxHitpoint = 0;
    std::int32_t maxMagitpoint = 0;
    std::int32_t power = 0;
    std::int32_t vitality = 0;
    std::int32_t magic = 0;
    std::int32_t speed = 0;
    bool recoveryPoison = false;
    bool recoverySleep = false;
    bool recoveryParalysis = false;
    bool recoveryConfusion = false;
    bool recoveryFascination = false;
    bool availableInField = false;
    bool availableInBattle = false;
    bool recoveryDown = false;
    Guid commonExec;
  };

  class ExpendableWithSkill : public RomItem {
   public:
    void save(BinaryWriter& writer) override;
    void load(BinaryReader& reader) override;
    void describe(FieldSink& sink) const override;

    Guid skill;
    bool availableInField = false;
    bool availableInBattle = false;
  };

  class Equipable : public RomItem {
   public:
    void save(BinaryWriter& writer) override;
    // The slot after power is added to defense and vitality stays 0: games rely on a
    // stored vitality bonus acting as defence.
    void load(BinaryReader& reader) override;
    void describe(FieldSink& sink) const override;

    std::int32_t defense = 0;
    std::int32_t weight = 0;
    std::int32_t hitpoint = 0;
    std::int32_t magicpoint = 0;
    std::int32_t power = 0;
    std::int32_t vitality = 0;
    std::int32_t magic = 0;
    std::int32_t speed = 0;
    std::int32_t evasion = 0;
    std::int32_t dexterity = 0;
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
    std::int32_t magicCostPercent = 0;
    bool cannotRemove = false;
    std::int32_t critical = 0;
  };

  class Weapon : public RomItem {
   public:
    static constexpr std::int32_t ATTR_POISON_INDEX = 7;

    void save(BinaryWriter& writer) override;
    // Files of version 7 and older gave attributes from the poison index on a strength of
    // 20 when they stored none.
    void load(BinaryReader& reader) override;
    void describe(FieldSink& sink) const override;

    Guid effect;
    std::int32_t attack = 0;
    std::int32_t attribute = 0;
    std::int32_t attrAttack = 0;
    std::string motion;
    std::string formula;
  };

  void save(BinaryWriter& writer) override;
  void load(BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  bool IsSellable() const { return price > 0; }

  std::string description;
  std::int32_t price = 1;
  Icon::Ref icon;
  ItemType type = ItemType::NO_EFFECT;
  Guid model;
  std::int32_t maxNum = 99;
  std::unique_ptr<Expendable> expendable;
  std::unique_ptr<ExpendableWithSkill> expendableWithSkill;
  std::unique_ptr<Equipable> equipable;
  std::unique_ptr<Weapon> weapon;
};

}  // namespace Orvel::Common::Rom

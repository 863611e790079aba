/*
 * Models a skill record whose Option chunk controls the rest. Option::target, passed through
 * hasFriendEffect and hasEnemyEffect, tells load() which effect pointers to fill and save() which
 * blocks to write. Changing the target therefore changes the stored layout, while the pointers
 * stay as they are until set or reloaded.
 */
#pragma once
// A skill or spell: where it may be used, its costs and targets, and up to two effect
// blocks, one for friendly and one for enemy targets.
#include <cstdint>
#include <memory>
#include <string>

#include "data/icon.h"
#include "data/rom_item.h"

namespace Orvel::Common::Rom {

// The numbers are stored in files as 32-bit integers, so existing ones must not change.
enum class TargetType {
  NONE = -1,
  PARTY_ONE = 0,
  PARTY_ALL = 1,
  ENEMY_ONE = 2,
  ENEMY_ALL = 3,
  SELF = 4,
  OTHERS = 5,
  ALL = 6,
  SELF_ENEMY_ONE = 7,
  SELF_ENEMY_ALL = 8,
  OTHERS_ALL = 9,
  PARTY_ONE_ENEMY_ALL = 10,
  PARTY_ALL_ENEMY_ONE = 11,
  OTHERS_ENEMY_ONE = 12
};

class Skill : public RomItem {
 public:
  // The blocks are stored as nested chunks of their fields only (no GUID or name).
  class Option : public RomItem {
   public:
    void save(BinaryWriter& writer) override;
    void load(BinaryReader& reader) override;
    void describe(FieldSink& sink) const override;

    bool availableInField = false;
    bool availableInBattle = false;
    std::int32_t consumptionHitpoint = 0;
    std::int32_t consumptionMagicpoint = 0;
    // The Skill constructor raises this to 1 for the option of a new skill.
    std::int32_t group = 0;
    // With this default a new skill stores a friendly block, even while friendEffect is null.
    TargetType target = TargetType::PARTY_ONE;
    bool drain = false;
    bool selfDestruct = false;
    std::string motion;
    bool onlyForDown = true;
    Guid commonExec;
    Guid consumptionItem;
    std::int32_t consumptionItemAmount = 1;
  };

  class SkillEffect : public RomItem {
   public:
    void save(BinaryWriter& writer) override;
    void load(BinaryReader& reader) override;
    void describe(FieldSink& sink) const override;

    Guid effect;
    std::int32_t hitpoint = 0;
    std::int32_t magicpoint = 0;
    std::int32_t hitpointPercent = 0;
    std::int32_t magicpointPercent = 0;
    // Declared beside the other hitpoint fields but stored near the end of the block, after
    // hitRate.
    std::int32_t hitpoint_powerParcent = 0;
    std::int32_t hitpoint_magicParcent = 0;
    std::int32_t power = 0;
    std::int32_t vitality = 0;
    std::int32_t magic = 0;
    std::int32_t speed = 0;
    std::int32_t evation = 0;
    std::int32_t dexterity = 0;
    bool poison = false;
    bool sleep = false;
    bool paralysis = false;
    bool confusion = false;
    bool fascination = false;
    bool down = false;
    std::int32_t attrAdefense = 0;
    std::int32_t attrBdefense = 0;
    std::int32_t attrCdefense = 0;
    std::int32_t attrDdefense = 0;
    std::int32_t attrEdefense = 0;
    std::int32_t attrFdefense = 0;
    std::int32_t attribute = 0;
    std::int32_t hitRate = 100;
    std::string hitpointFormula;
  };

  // Which effect blocks a target type stores.
  static bool hasFriendEffect(TargetType target);
  static bool hasEnemyEffect(TargetType target);

  Skill();
  void save(BinaryWriter& writer) override;
  void load(BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  std::string description;
  Icon::Ref icon;
  Option option;
  // Owned by the skill and null when absent, so test before use. The unique_ptr members also keep
  // a Skill from being copied.
  std::unique_ptr<SkillEffect> friendEffect;
  std::unique_ptr<SkillEffect> enemyEffect;
};

}  // namespace Orvel::Common::Rom

// The signature table: every record class the record files can hold. See record_type.h for
// how a kind joins it.
#include "data/battle_command.h"
#include "data/bgm.h"
#include "data/catalog.h"
#include "data/character.h"
#include "data/effect.h"
#include "data/effect_source.h"
#include "data/event.h"
#include "data/face.h"
#include "data/field.h"
#include "data/game_settings.h"
#include "data/icon.h"
#include "data/item.h"
#include "data/map.h"
#include "data/map_chip.h"
#include "data/map_chip_old.h"
#include "data/map_object.h"
#include "data/model_resources.h"
#include "data/picture_resources.h"
#include "data/record_type.h"
#include "data/resource_item.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/script.h"
#include "data/skill.h"
#include "data/window.h"

namespace Orvel::Common {

namespace {

// Creates a default record of class T and returns it as the common base. T needs a default
// constructor and must derive from Rom::RomItem. Each class gets its own instance of the template,
// so its address can serve as the factory in a table row.
template <class T>
std::unique_ptr<Rom::RomItem> make() {
  return std::make_unique<T>();
}

// Type identity and factory both come from T, so the two cannot disagree within a row. The
// signature and the names are passed by hand and have to be matched to T by whoever adds a row.
template <class T>
RecordType kind(std::int16_t signature, std::string_view name, std::string_view shortName) {
  // A std::type_index compares exact classes: an object of a class derived from T does not equal
  // T's entry and needs a row of its own.
  return RecordType{signature, name, shortName, std::type_index(typeid(T)), &make<T>};
}

// Signatures 0x11xx are resource records: they keep their stored path too.
template <std::int16_t S>
RecordType pending(std::string_view name, std::string_view shortName) {
  using Base = std::conditional_t<(S >> 8) == 0x11, Rom::ResourceItem, Rom::RomItem>;
  return kind<Rom::BasePartRecord<S, Base>>(S, name, shortName);
}

using C = Catalog;

}  // namespace

// Built on the first call. C++ initializes a local static once, even when several threads arrive
// together, and static objects elsewhere may call this during start-up without depending on
// initialization order.
const std::vector<RecordType>& recordTypes() {
  // Full names are unique, short names are not: "Monster" stands for both Rom::Monster and
  // Resource::Monster, "Item" for both Rom::Item and Resource::Item. A search by short name needs
  // something more to choose between them.
  static const std::vector<RecordType> table = {
      kind<Rom::GameSettings>(C::SIGNATURE_SETTINGS, "GameSettings", "GameSettings"),
      kind<Rom::Hero>(C::SIGNATURE_HERO, "Rom.Hero", "Hero"),
      kind<Rom::Map>(C::SIGNATURE_MAP, "Map", "Map"),
      kind<Rom::Field>(C::SIGNATURE_FIELD, "Field", "Field"),
      kind<Rom::Map::MapObjectRef>(C::SIGNATURE_MAPOBJECT_REF, "Map.MapObjectRef", "MapObjectRef"),
      kind<Rom::Map::StairRef>(C::SIGNATURE_STAIR_REF, "Map.StairRef", "StairRef"),
      kind<Rom::Item>(C::SIGNATURE_ITEM, "Rom.Item", "Item"),
      kind<Rom::Skill>(C::SIGNATURE_SKILL, "Skill", "Skill"),
      kind<Rom::BattleCommand>(C::SIGNATURE_BATTLE_COMMAND, "BattleCommand", "BattleCommand"),
      kind<Rom::Event>(C::SIGNATURE_EVENT, "Rom.Event", "Event"),
      kind<Rom::Script>(C::SIGNATURE_SCRIPT, "Script", "Script"),
      kind<Rom::Monster>(C::SIGNATURE_MONSTER, "Rom.Monster", "Monster"),
      kind<Rom::Effect>(C::SIGNATURE_EFFECT, "Effect", "Effect"),
      kind<Rom::ResourceItem>(C::SIGNATURE_RESOURCE, "ResourceItem", "ResourceItem"),
      kind<Rom::Bgm>(C::SIGNATURE_BGM, "Bgm", "Bgm"),
      kind<Rom::Se>(C::SIGNATURE_SE, "Se", "Se"),
      kind<Rom::MapChipOld>(C::SIGNATURE_MAPCHIP_OLD, "MapChipOld", "MapChipOld"),
      kind<Rom::Character>(C::SIGNATURE_CHARACTER, "Character", "Character"),
      kind<Rom::Icon>(C::SIGNATURE_ICON, "Icon", "Icon"),
      kind<Resource::Monster>(C::SIGNATURE_MONSTER_IMG, "Resource.Monster", "Monster"),
      kind<Resource::Sprite>(C::SIGNATURE_SPRITE, "Resource.Sprite", "Sprite"),
      kind<Rom::Window>(C::SIGNATURE_WINDOW, "Window", "Window"),
      kind<Rom::EffectSource>(C::SIGNATURE_EFFECT_SOURCE, "EffectSource", "EffectSource"),
      kind<Rom::MapObject>(C::SIGNATURE_BUILDING, "MapObject", "MapObject"),
      kind<Rom::Face>(C::SIGNATURE_FACE, "Face", "Face"),
      kind<Rom::Bgs>(C::SIGNATURE_BGS, "Bgs", "Bgs"),
      kind<Rom::BattleBackground>(C::SIGNATURE_BATTLE_BG, "BattleBackground", "BattleBackground"),
      kind<Rom::MapChip>(C::SIGNATURE_MAPCHIP, "MapChip", "MapChip"),
      kind<Resource::Item>(C::SIGNATURE_ITEM_MODEL, "Resource.Item", "Item"),
      kind<Rom::MapBackground>(C::SIGNATURE_MAP_BG, "MapBackground", "MapBackground"),
      kind<Rom::IgnoreItem>(C::SIGNATURE_IGNORE, "IgnoreItem", "IgnoreItem"),
  };
  // The table is const and lives until the program exits, so pointers to its rows stay valid.
  return table;
}

}  // namespace Orvel::Common

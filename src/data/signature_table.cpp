// The signature table: every record class the record files can hold. See record_type.h for
// how a kind joins it.
#include "data/catalog.h"
#include "data/event.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "data/record_type.h"
#include "data/resource_item.h"
#include "data/script.h"

namespace Orvel::Common {

namespace {

template <class T>
std::unique_ptr<Rom::RomItem> make() {
  return std::make_unique<T>();
}

template <class T>
RecordType kind(std::int16_t signature, std::string_view name, std::string_view shortName) {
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

const std::vector<RecordType>& recordTypes() {
  static const std::vector<RecordType> table = {
      kind<Rom::GameSettings>(C::SIGNATURE_SETTINGS, "GameSettings", "GameSettings"),
      pending<C::SIGNATURE_HERO>("Rom.Hero", "Hero"),
      kind<Rom::Map>(C::SIGNATURE_MAP, "Map", "Map"),
      pending<C::SIGNATURE_FIELD>("Field", "Field"),
      kind<Rom::Map::MapObjectRef>(C::SIGNATURE_MAPOBJECT_REF, "Map.MapObjectRef", "MapObjectRef"),
      kind<Rom::Map::StairRef>(C::SIGNATURE_STAIR_REF, "Map.StairRef", "StairRef"),
      pending<C::SIGNATURE_ITEM>("Rom.Item", "Item"),
      pending<C::SIGNATURE_SKILL>("Skill", "Skill"),
      pending<C::SIGNATURE_BATTLE_COMMAND>("BattleCommand", "BattleCommand"),
      kind<Rom::Event>(C::SIGNATURE_EVENT, "Rom.Event", "Event"),
      kind<Rom::Script>(C::SIGNATURE_SCRIPT, "Script", "Script"),
      pending<C::SIGNATURE_MONSTER>("Rom.Monster", "Monster"),
      pending<C::SIGNATURE_EFFECT>("Effect", "Effect"),
      kind<Rom::ResourceItem>(C::SIGNATURE_RESOURCE, "ResourceItem", "ResourceItem"),
      pending<C::SIGNATURE_BGM>("Bgm", "Bgm"),
      pending<C::SIGNATURE_SE>("Se", "Se"),
      pending<C::SIGNATURE_MAPCHIP_OLD>("MapChipOld", "MapChipOld"),
      pending<C::SIGNATURE_CHARACTER>("Character", "Character"),
      pending<C::SIGNATURE_ICON>("Icon", "Icon"),
      pending<C::SIGNATURE_MONSTER_IMG>("Resource.Monster", "Monster"),
      pending<C::SIGNATURE_SPRITE>("Resource.Sprite", "Sprite"),
      pending<C::SIGNATURE_WINDOW>("Window", "Window"),
      pending<C::SIGNATURE_EFFECT_SOURCE>("EffectSource", "EffectSource"),
      pending<C::SIGNATURE_BUILDING>("MapObject", "MapObject"),
      pending<C::SIGNATURE_FACE>("Face", "Face"),
      pending<C::SIGNATURE_BGS>("Bgs", "Bgs"),
      pending<C::SIGNATURE_BATTLE_BG>("BattleBackground", "BattleBackground"),
      pending<C::SIGNATURE_MAPCHIP>("MapChip", "MapChip"),
      pending<C::SIGNATURE_ITEM_MODEL>("Resource.Item", "Item"),
      pending<C::SIGNATURE_MAP_BG>("MapBackground", "MapBackground"),
      kind<Rom::IgnoreItem>(C::SIGNATURE_IGNORE, "IgnoreItem", "IgnoreItem"),
  };
  return table;
}

}  // namespace Orvel::Common

#pragma once
// The play state shared by the whole party: active members, reserve heroes, inventory,
// money, changed hero names and graphics, the tally of items ever obtained and the
// inventory size.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/game_data_hero.h"
#include "data/game_data_item.h"
#include "data/guid.h"
#include "data/ordered_map.h"

namespace Orvel::Common {
class Catalog;
}

namespace Orvel::Common::GameData {

class Party : public IGameDataItem {
 public:
  static constexpr int MAX_PARTY = 4;
  static constexpr int MAX_ITEM = 99;
  static constexpr int MAX_MONEY = 9999999;
  static constexpr int EXP_ROWS = 5;
  static constexpr int EXP_COLUMNS = 99;

  struct ItemStack {
    const Rom::Item* item = nullptr;
    std::int32_t num = 0;
  };
  struct ChangedGraphic {
    Guid face;
    Guid model;
    friend bool operator==(const ChangedGraphic&, const ChangedGraphic&) = default;
  };

  explicit Party(Catalog& catalog);

  // The experience table: row = growth-rate row, column c = total experience of level c + 2
  // (column 98 is the row's cap). Filled on every construction.
  static void createExpTable();
  // A table entry; a row or column outside the table reads its nearest edge.
  static std::int32_t expAt(int row, int column);
  static std::unique_ptr<Hero> createHeroFromRom(Catalog& catalog, const Rom::Hero& rom);

  Hero* AddMember(const Rom::Hero* rom);
  void RemoveMember(const Guid& guid);
  Hero* GetMember(const Guid& guid, bool includeOthers) const;
  Hero* GetHero(const Guid& inId);
  bool ExistMember(const Guid& guid) const;
  bool isGameOver() const;

  std::int32_t GetItemNum(const Guid& guid, bool includeEquipped) const;
  void AddItem(const Guid& guid, int num);
  void SetItemNum(const Guid& guid, int num);
  void AddItemToDict(const Guid& guid, int num);
  std::int32_t checkInventoryEmptyNum() const;
  bool isOKToConsumptionItem(const Guid& guid, int amount) const;

  std::int32_t GetMoney() const { return money; }
  void SetMoney(int value);
  void AddMoney(int value);

  std::string getHeroName(const Guid& guid) const;
  void setHeroName(const Guid& guid, const std::string& newName);
  void AddChangedGraphic(const Guid& hero, const Guid& faceGuid, const Guid& modelGuid);
  // For the active member at index (the empty GUID for an index outside the party).
  Guid getMemberFace(int index) const;
  Guid getMemberGraphic(int index) const;
  Guid getMemberFace(const Rom::Hero& rom) const;
  Guid getMemberGraphic(const Rom::Hero& rom) const;

  void save(BinaryWriter& writer) const override;
  void load(Catalog& catalog, BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  std::vector<std::unique_ptr<Hero>> members;
  std::vector<std::unique_ptr<Hero>> others;
  std::vector<ItemStack> items;
  OrderedMap<Guid, ChangedGraphic> changedHeroGraphic;
  OrderedMap<Guid, std::string> changedHeroName;
  std::int32_t money = 0;
  Catalog* catalog;
  static inline std::array<std::array<std::int32_t, EXP_COLUMNS>, EXP_ROWS> expTable{};
  // Empties the experience table (createExpTable fills it again).
  static void reset() { expTable = {}; }
  OrderedMap<Guid, std::int32_t> itemDict;
  std::int32_t inventoryMax;

 private:
  ItemStack* findStack(const Guid& guid);
  std::int32_t settingsInventoryMax() const;
};

}  // namespace Orvel::Common::GameData

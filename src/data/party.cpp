/*
 * Keeps the party's play state: active heroes in members, the rest in others, item stacks, money,
 * running totals of items gained, and changed names and graphics. A hero is built from its catalog
 * record and then moves between the two lists, so its state survives leaving and rejoining.
 * AddItem and SetItemNum also feed gains into itemDict. save and load walk the same fields in the
 * same order, so a change to one needs the same change in the other. Heroes and stacks point at
 * catalog records, which must outlive them.
 */
#include "data/party.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/catalog.h"
#include "data/game_data_manager.h"
#include "data/new_game_settings.h"

namespace Orvel::Common::GameData {

namespace {

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Returns a reference, so the fallback for a hero without a record has to be static.
const Guid& guidOf(const Hero& h) {
  static const Guid none;
  return h.rom != nullptr ? h.rom->guId : none;
}

}  // namespace

Party::Party(Catalog& c) : catalog(&c) {
  // The table must be filled before a hero above level 1 is created, because createHeroFromRom
  // takes the starting experience from it.
  createExpTable();
  inventoryMax = settingsInventoryMax();
}

std::int32_t Party::settingsInventoryMax() const { return newGameSettingsOf(*catalog).inventoryMax; }

// Each column holds a running total. n = 1 adds 25 + 1 = 26 and n = 2 adds 50 + 8 = 58, so the
// second column is 84 in row 2 and 85 in row 0, where 84 * 1.02 = 85.68 is cut. The cap takes
// effect from n = 50, where 1250 + 125000 exceeds it.
void Party::createExpTable() {
  static const double factor[EXP_ROWS] = {1.02, 1.01, 1.0, 0.99, 0.98};
  std::int64_t base = 0;
  for (int n = 1; n <= EXP_COLUMNS; ++n) {
    std::int64_t increment = std::min<std::int64_t>(25 * n + static_cast<std::int64_t>(std::pow(n, 3.0)), 120000);
    base += increment;
    for (int row = 0; row < EXP_ROWS; ++row) {
      auto& cell = expTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(n - 1)];
      cell = row == 2 ? static_cast<std::int32_t>(base)
                      : static_cast<std::int32_t>(static_cast<double>(base) * factor[row]);
    }
  }
}

std::int32_t Party::expAt(int row, int column) {
  row = std::clamp(row, 0, EXP_ROWS - 1);
  column = std::clamp(column, 0, EXP_COLUMNS - 1);
  return expTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::unique_ptr<Hero> Party::createHeroFromRom(Catalog& catalog, const Rom::Hero& rom) {
  auto h = std::make_unique<Hero>();
  h->rom = &rom;
  // A start level outside the table is held at its edge.
  h->level = std::clamp(rom.level, 1, Hero::MAX_LEVEL);
  // Column 0 is the total needed for level 2, hence level - 2; a hero of level 1 starts with none.
  h->exp = h->level >= 2 ? expAt(rom.levelGrowthRate, h->level - 2) : 0;
  h->maxHitpoint = h->calcMaxHitPoint(rom);
  h->maxMagicpoint = h->calcMaxMagicPoint(rom);
  h->power = h->calcStatus(rom.power, rom.powerGrowth, rom.powerGrowthRate);
  h->vitality = h->calcStatus(rom.vitality, rom.vitalityGrowth, rom.vitalityGrowthRate);
  h->magic = h->calcStatus(rom.magic, rom.magicGrowth, rom.magicGrowthRate);
  h->speed = h->calcStatus(rom.speed, rom.speedGrowth, rom.speedGrowthRate);
  // Skills due at or below the start level are granted at once. An entry whose Guid does not lead
  // to a skill record is passed over.
  for (const auto& entry : rom.skillLearnLevelsList)
    if (entry.level <= h->level)
      if (auto* s = dynamic_cast<const Rom::Skill*>(catalog.getItemFromGuid(entry.skill))) h->skills.push_back(s);
  const Guid slots[Hero::EQUIPMENT_SLOTS] = {rom.equipments.weapon,       rom.equipments.shield,
                                             rom.equipments.head,         rom.equipments.body,
                                             rom.equipments.accessory[0], rom.equipments.accessory[1]};
  for (int i = 0; i < Hero::EQUIPMENT_SLOTS; ++i)
    h->equipments[static_cast<std::size_t>(i)] = slots[i].isEmpty() ? nullptr
                                                                    : dynamic_cast<const Rom::Item*>(
                                                                          catalog.getItemFromGuid(slots[i]));
  // Runs once the slots are filled. The current points are copied from the maxima after it, so
  // that they match whatever it changes there.
  h->refreshEquipmentEffect(true);
  h->hitpoint = h->maxHitpoint;
  h->magicpoint = h->maxMagicpoint;
  h->consistency();
  return h;
}

// Null comes back for a null record, but also for a hero who returns from others with the old
// state; a pointer means that a new hero was created.
Hero* Party::AddMember(const Rom::Hero* rom) {
  if (rom == nullptr) return nullptr;
  auto it = std::find_if(others.begin(), others.end(), [&](const auto& h) { return h->rom == rom; });
  if (it != others.end()) {
    members.push_back(std::move(*it));
    others.erase(it);
    return nullptr;
  }
  members.push_back(createHeroFromRom(*catalog, *rom));
  return members.back().get();
}

// Moves the hero to others instead of deleting it, so pointers to it stay valid and AddMember can
// bring it back.
void Party::RemoveMember(const Guid& guid) {
  auto it = std::find_if(members.begin(), members.end(), [&](const auto& h) { return guidOf(*h) == guid; });
  if (it == members.end()) return;
  others.push_back(std::move(*it));
  members.erase(it);
}

Hero* Party::GetMember(const Guid& guid, bool includeOthers) const {
  for (const auto& h : members)
    if (guidOf(*h) == guid) return h.get();
  if (includeOthers)
    for (const auto& h : others)
      if (guidOf(*h) == guid) return h.get();
  return nullptr;
}

// A hero found in neither list is created in others, so asking for one does not enlist it, and a
// later AddMember picks up the same object.
Hero* Party::GetHero(const Guid& inId) {
  if (Hero* h = GetMember(inId, true)) return h;
  auto* rom = catalog->getItemFromGuid<Rom::Hero>(inId);
  if (rom == nullptr) return nullptr;
  others.push_back(createHeroFromRom(*catalog, *rom));
  return others.back().get();
}

bool Party::ExistMember(const Guid& guid) const { return GetMember(guid, false) != nullptr; }

// An empty party also counts as game over, because none_of is true when there is nothing to test.
bool Party::isGameOver() const {
  return std::none_of(members.begin(), members.end(), [](const auto& h) { return h->hitpoint >= 1; });
}

Party::ItemStack* Party::findStack(const Guid& guid) {
  for (auto& s : items)
    if (s.item != nullptr && s.item->guId == guid) return &s;
  return nullptr;
}

// Equipped copies count for members but not for others: a stack of 2 and two members wearing one
// each give 4.
std::int32_t Party::GetItemNum(const Guid& guid, bool includeEquipped) const {
  std::int64_t n = 0;
  for (const auto& s : items)
    if (s.item != nullptr && s.item->guId == guid) {
      n = s.num;
      break;
    }
  if (includeEquipped)
    for (const auto& h : members)
      for (const Rom::Item* e : h->equipments)
        if (e != nullptr && e->guId == guid) ++n;
  return clamp32(n);
}

// A negative num removes items. With maxNum 99 and a stack of 95, adding 10 is cut to 4 and the
// running total rises by 4. With a stack of 3, adding -5 gives -2, so the stack is erased and the
// total stays.
void Party::AddItem(const Guid& guid, int num) {
  auto* item = catalog->getItemFromGuid<Rom::Item>(guid);
  if (item == nullptr) return;
  std::int64_t amount = std::min(item->maxNum, num);
  if (ItemStack* stack = findStack(guid)) {
    if (stack->num + amount > item->maxNum) amount = static_cast<std::int64_t>(item->maxNum) - stack->num;
    stack->num = clamp32(stack->num + amount);
    if (amount >= 1) AddItemToDict(guid, clamp32(amount));
    if (stack->num <= 0) items.erase(items.begin() + (stack - items.data()));
  } else if (amount >= 1) {
    items.push_back({item, clamp32(amount)});
    AddItemToDict(guid, clamp32(amount));
  }
}

void Party::SetItemNum(const Guid& guid, int num) {
  auto* item = catalog->getItemFromGuid<Rom::Item>(guid);
  if (item == nullptr) return;
  int target = std::min(item->maxNum, num);
  if (ItemStack* stack = findStack(guid)) {
    if (target <= 0) {
      items.erase(items.begin() + (stack - items.data()));
      return;
    }
    // Runs before the assignment because it needs the old number: raising 2 to 5 adds 3 to the
    // running total, lowering 5 to 2 adds nothing.
    if (stack->num < target) AddItemToDict(guid, clamp32(static_cast<std::int64_t>(target) - stack->num));
    stack->num = target;
  } else {
    AddItem(guid, target);
  }
}

void Party::AddItemToDict(const Guid& guid, int num) {
  if (std::int32_t* total = itemDict.find(guid))
    *total = clamp32(static_cast<std::int64_t>(*total) + num);
  else
    itemDict.set(guid, num);
}

// Counts stacks, not pieces: a limit of 999 with 3 stacks leaves 996, however large they are. A
// negative inventoryMax stands for the limit in the settings. The result is below 0 when there are
// more stacks than the limit.
std::int32_t Party::checkInventoryEmptyNum() const {
  std::int64_t limit = inventoryMax < 0 ? settingsInventoryMax() : inventoryMax;
  return clamp32(limit - static_cast<std::int64_t>(items.size()));
}

// A Guid that leads to no item record never blocks the action. Equipped copies are left out, so
// worn items cannot cover the amount.
bool Party::isOKToConsumptionItem(const Guid& guid, int amount) const {
  if (catalog->getItemFromGuid<Rom::Item>(guid) == nullptr) return true;
  return GetItemNum(guid, false) >= amount;
}

void Party::SetMoney(int value) { money = std::clamp(value, 0, MAX_MONEY); }

void Party::AddMoney(int value) {
  // Added in 64 bits, so the sum cannot wrap before it is clamped.
  money = static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(money) + value, 0, MAX_MONEY));
}

std::string Party::getHeroName(const Guid& guid) const {
  if (const std::string* name = changedHeroName.find(guid)) return *name;
  if (const Rom::RomItem* record = catalog->getItemFromGuid(guid)) return record->name;
  return "";
}

void Party::setHeroName(const Guid& guid, const std::string& newName) { changedHeroName.set(guid, newName); }

void Party::AddChangedGraphic(const Guid& hero, const Guid& faceGuid, const Guid& modelGuid) {
  // Face and model are stored as a pair and both take the place of the record's, so a caller
  // changing one must pass the current value of the other.
  changedHeroGraphic.set(hero, {faceGuid, modelGuid});
}

Guid Party::getMemberFace(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= members.size() ||
      members[static_cast<std::size_t>(index)]->rom == nullptr)
    return Guid();
  return getMemberFace(*members[static_cast<std::size_t>(index)]->rom);
}

Guid Party::getMemberGraphic(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= members.size() ||
      members[static_cast<std::size_t>(index)]->rom == nullptr)
    return Guid();
  return getMemberGraphic(*members[static_cast<std::size_t>(index)]->rom);
}

Guid Party::getMemberFace(const Rom::Hero& rom) const {
  if (const ChangedGraphic* g = changedHeroGraphic.find(rom.guId)) return g->face;
  return rom.face;
}

Guid Party::getMemberGraphic(const Rom::Hero& rom) const {
  if (const ChangedGraphic* g = changedHeroGraphic.find(rom.guId)) return g->model;
  return rom.graphic;
}

void Party::save(BinaryWriter& w) const {
  w.WriteInt32(static_cast<std::int32_t>(members.size()));
  for (const auto& h : members) GameDataManager::saveChunk(*h, w);
  w.WriteInt32(static_cast<std::int32_t>(others.size()));
  for (const auto& h : others) GameDataManager::saveChunk(*h, w);
  w.WriteInt32(static_cast<std::int32_t>(items.size()));
  for (const auto& s : items) {
    // A stack without an item is still written, because the count above already includes it.
    w.WriteGuid(s.item != nullptr ? s.item->guId : Guid());
    w.WriteInt32(s.num);
  }
  w.WriteInt32(money);
  w.WriteInt32(static_cast<std::int32_t>(itemDict.size()));
  for (const auto& [guid, total] : itemDict) {
    w.WriteGuid(guid);
    w.WriteInt32(total);
  }
  w.WriteInt32(static_cast<std::int32_t>(changedHeroGraphic.size()));
  for (const auto& [hero, g] : changedHeroGraphic) {
    w.WriteGuid(hero);
    w.WriteGuid(g.face);
    w.WriteGuid(g.model);
  }
  w.WriteInt32(static_cast<std::int32_t>(changedHeroName.size()));
  for (const auto& [hero, name] : changedHeroName) {
    w.WriteGuid(hero);
    w.WriteString(name);
  }
  w.WriteInt32(inventoryMax);
}

void Party::load(Catalog& c, BinaryReader& r) {
  // Entry loops end with the data: a count beyond it runs into the end of the chunk.
  members.clear();
  std::int32_t n = r.ReadInt32();
  for (std::int32_t i = 0; i < n; ++i) {
    auto h = std::make_unique<Hero>();
    // The chunk is read even when the hero turns out to have no record, so that the reader moves
    // on to the next one.
    GameDataManager::readChunk(c, *h, r);
    if (h->rom != nullptr) members.push_back(std::move(h));  // the hero's record was deleted
  }
  others.clear();
  n = r.ReadInt32();
  for (std::int32_t i = 0; i < n; ++i) {
    auto h = std::make_unique<Hero>();
    GameDataManager::readChunk(c, *h, r);
    if (h->rom != nullptr) others.push_back(std::move(h));
  }
  items.clear();
  itemDict.clear();
  n = r.ReadInt32();
  for (std::int32_t i = 0; i < n; ++i) {
    Guid guid = Util::readGuid(r);
    std::int32_t count = r.ReadInt32();
    // Pushed directly, since AddItem would cap the count at maxNum and add it to itemDict, whose
    // totals are read separately below.
    if (auto* item = c.getItemFromGuid<Rom::Item>(guid)) items.push_back({item, count});
  }
  money = r.ReadInt32();
  n = r.ReadInt32();
  for (std::int32_t i = 0; i < n; ++i) {
    Guid guid = Util::readGuid(r);
    std::int32_t total = r.ReadInt32();
    itemDict.set(guid, total);  // a repeated entry keeps the last total
  }
  changedHeroGraphic.clear();
  n = r.ReadInt32();
  for (std::int32_t i = 0; i < n; ++i) {
    requireData(r);
    Guid hero = Util::readGuid(r);
    Guid face = Util::readGuid(r);
    Guid model = Util::readGuid(r);
    // Tested after all three Guids are read, so a skipped entry leaves the reader at the start of
    // the next.
    if (c.getItemFromGuid<Rom::Hero>(hero) != nullptr) AddChangedGraphic(hero, face, model);
  }
  changedHeroName.clear();
  n = r.ReadInt32();
  for (std::int32_t i = 0; i < n; ++i) {
    Guid hero = Util::readGuid(r);
    std::string name = r.ReadString();
    setHeroName(hero, name);
  }
  // A negative limit is kept as it is; checkInventoryEmptyNum resolves it at each use.
  inventoryMax = r.ReadInt32();
}

void Party::describe(FieldSink& s) const {
  // Shared by both hero lists, so members and others come out in the same form.
  auto heroes = [&](const char* name, const std::vector<std::unique_ptr<Hero>>& list) {
    s.beginList(name);
    for (const auto& h : list) {
      s.beginObject("");
      h->describe(s);
      s.endObject();
    }
    s.endList();
  };
  heroes("members", members);
  heroes("others", others);
  s.beginList("items");
  for (const auto& st : items) {
    s.beginObject("");
    s.guid("item", st.item != nullptr ? st.item->guId : Guid());
    s.integer("num", st.num);
    s.endObject();
  }
  s.endList();
  s.integer("money", money);
  s.beginList("itemDict");
  for (const auto& [guid, total] : itemDict) {
    s.beginObject("");
    s.guid("item", guid);
    s.integer("num", total);
    s.endObject();
  }
  s.endList();
  s.beginList("changedHeroGraphic");
  for (const auto& [hero, g] : changedHeroGraphic) {
    s.beginObject("");
    s.guid("hero", hero);
    s.guid("face", g.face);
    s.guid("model", g.model);
    s.endObject();
  }
  s.endList();
  s.beginList("changedHeroName");
  for (const auto& [hero, name] : changedHeroName) {
    s.beginObject("");
    s.guid("hero", hero);
    s.text("name", name);
    s.endObject();
  }
  s.endList();
  s.integer("inventoryMax", inventoryMax);
}

}  // namespace Orvel::Common::GameData

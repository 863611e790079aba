// Any bytes as a save slot: the reader must finish, bounded, without a fault, either with
// the damage reported or with a play state that saves and reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_manager.h"
#include "data/item.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/skill.h"
#include "data/start_settings.h"
#include "data/system_data.h"

namespace {

using namespace Orvel::Common;

// A few records for the seed slots to name, so the readers' lookups find something.
Catalog& fuzzCatalog() {
  static Catalog* catalog = [] {
    auto* c = new Catalog();
    auto add = [&](std::unique_ptr<Rom::RomItem> r, const char* guid) {
      r->guId = *Guid::Parse(guid);
      c->addItem(std::move(r), Catalog::OVERWRITE_RULES::NEVER);
    };
    add(std::make_unique<Rom::Hero>(), "00000000-0000-0000-0000-0000000000a1");
    auto item = std::make_unique<Rom::Item>();
    item->equipable = std::make_unique<Rom::Item::Equipable>();
    item->weapon = std::make_unique<Rom::Item::Weapon>();
    add(std::move(item), "00000000-0000-0000-0000-0000000000d1");
    add(std::make_unique<Rom::Skill>(), "00000000-0000-0000-0000-0000000000b1");
    GameData::Party::createExpTable();
    return c;
  }();
  return *catalog;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleLog::Capture quiet;
  Catalog& catalog = fuzzCatalog();
  GameDataManager::sRecentDataVersion = 0;
  std::unique_ptr<GameDataManager> loaded;
  // A first byte of 'T' (the Base64 of "ORVL" starts so) reads the input as the stored text.
  if (size > 0 && data[0] == 'T') {
    std::string error;
    loaded = GameDataManager::decodeSlotText(catalog, std::string_view(reinterpret_cast<const char*>(data), size),
                                             &error);
  } else {
    try {
      loaded = GameDataManager::decodeSlot(catalog, std::span<const std::uint8_t>(data, size));
    } catch (const DamagedSlotError&) {
      return 0;
    }
  }
  if (!loaded) return 0;
  // What was read must save and read back to the same bytes.
  std::vector<std::uint8_t> once = loaded->encodeSlot();
  std::unique_ptr<GameDataManager> again = GameDataManager::decodeSlot(catalog, once);
  if (again->encodeSlot() != once) __builtin_trap();
  return 0;
}

/*
 * Fills a catalog in memory with records that have a GUID, a name and a few chosen fields. The
 * helpers build on each other: weapon calls equipable, which calls item, which calls add, and add
 * moves the record into the catalog. Tests adjust a record afterwards through the returned
 * pointer.
 */
#pragma once
// A catalog with hand-made hero, item, skill and effect records for the play-state tests.
#include <memory>
#include <string>

#include "data/catalog.h"
#include "data/effect.h"
#include "data/item.h"
#include "data/rom_hero.h"
#include "data/skill.h"
#include "play_state_fixture.h"
#include "statics_guard.h"

namespace fixture {

class PlayCatalog : public CatalogStatics {
 protected:
  template <class T>
  T* add(const char* guidText, const char* name = "") {
    auto record = std::make_unique<T>();
    record->guId = guidOf(guidText);
    record->name = name;
    // The cast is unchecked and relies on getting back the T just passed in, so use a GUID text
    // once per catalog.
    return static_cast<T*>(catalog.addItem(std::move(record), Orvel::Common::Catalog::OVERWRITE_RULES::NEVER));
  }
  Orvel::Common::Rom::Item* item(const char* guidText, int maxNum = 99, const char* name = "") {
    auto* i = add<Orvel::Common::Rom::Item>(guidText, name);
    i->maxNum = maxNum;
    return i;
  }
  Orvel::Common::Rom::Item* equipable(const char* guidText) {
    auto* i = item(guidText);
    i->equipable = std::make_unique<Orvel::Common::Rom::Item::Equipable>();
    return i;
  }
  Orvel::Common::Rom::Item* weapon(const char* guidText, int attack) {
    auto* i = equipable(guidText);
    i->weapon = std::make_unique<Orvel::Common::Rom::Item::Weapon>();
    i->weapon->attack = attack;
    return i;
  }

  Orvel::Common::Catalog catalog;
};

}  // namespace fixture

#pragma once
// The battle tests' world: the null graphics backend (no window, no GL), the graphics
// facade over an empty package (every image a placeholder of its own path, so references
// can be counted), and a catalog built in code with helpers for the records a battle reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/battle_observer.h"
#include "battle/battle_sequence_manager.h"
#include "binding/sprite_batch.h"
#include "data/battle_command.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/face.h"
#include "data/game_data_hero.h"
#include "data/game_settings.h"
#include "data/glossary.h"
#include "data/icon.h"
#include "data/item.h"
#include "data/party.h"
#include "data/picture_resources.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/statics_guard.h"
#include "data/util_files.h"
#include "host/packaged_resources.h"
#include "host/runtime.h"
#include "host/texture_store.h"
#include "services/graphics.h"

namespace battle_test {

using namespace Orvel;
using Battle::BattleSequenceManager;
using Common::Guid;

// One runtime per test binary, on the null backend.
inline host::Runtime& nullRuntime() {
  static host::Runtime runtime;
  host::WindowSettings settings;
  settings.nullGraphics = true;
  if (!runtime.isOpen() && !runtime.open(settings)) ADD_FAILURE() << runtime.error();
  return runtime;
}

// Watches a driver: messages, sounds and draws, in order.
struct Watcher : Battle::BattleObserver {
  std::vector<std::string> messages;
  std::vector<std::string> sounds;
  std::vector<Battle::BattleRandom::Draw> draws;
  void onMessage(const std::string& t) override { messages.push_back(t); }
  void onSound(const char* n) override { sounds.emplace_back(n); }
  void onDraw(const Battle::BattleRandom::Draw& d) override { draws.push_back(d); }
};

class BattleTest : public fixture::CatalogStatics {
 protected:
  void SetUp() override {
    fixture::CatalogStatics::SetUp();
    nullRuntime();
    resources.add("assets", std::string_view("D\tres\n"));
    ASSERT_TRUE(Common::Util::file.initialize(resources));
    host::TextureStore::instance().setResources(&resources);
    Engine::Graphics::reset();
    Engine::Graphics::Initialize(std::nullopt, false, false);
    VantorGfx::SpriteBatch::drawCalls.clear();
    catalog = std::make_unique<Common::Catalog>();
    settings = catalog->getGameSettings();
    Common::Rom::GameSettings::Glossary& g = *settings->glossary;
    g.battle_escape = "The party fled";
    g.battle_enemy_escape = "{0} ran away";
    g.battle_miss = "Miss";
    g.battle_recover_sleep = "{0} woke up";
    g.battle_recover_dead = "{0} came back";
    party = std::make_unique<Common::GameData::Party>(*catalog);
  }
  void TearDown() override {
    driver.reset();
    party.reset();
    catalog.reset();
    attack_ = nullptr;  // it lived in the catalog just dropped; a fresh SetUp makes another
    Engine::Graphics::Destroy();
    Engine::Graphics::reset();
    VantorGfx::SpriteBatch::drawCalls.clear();
    host::TextureStore::instance().setResources(nullptr);
    Common::Util::file.initialize(host::MemoryResources());
    fixture::CatalogStatics::TearDown();
  }

  template <class T>
  T& add(const std::string& name) {
    auto record = std::make_unique<T>();
    record->name = name;
    T* raw = record.get();
    catalog->addItem(std::move(record), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return *raw;
  }

  Common::Rom::Face& addFace(const std::string& name) {
    auto& face = add<Common::Rom::Face>(name);
    face.path = "res/face/" + name + "_normal.png";
    return face;
  }

  // A hero record with one attack command, its face when given.
  Common::Rom::Hero& addHeroRecord(const std::string& name, const Common::Rom::Face* face = nullptr) {
    auto& hero = add<Common::Rom::Hero>(name);
    if (face) hero.face = face->guId;
    if (!attack_) {
      attack_ = &add<Common::Rom::BattleCommand>("Attack");
      attack_->type = Common::Rom::BattleCommand::CommandType::ATTACK;
    }
    hero.battleCommandList.push_back(attack_->guId);
    return hero;
  }

  // A party member made from the record as a new game makes it.
  Common::GameData::Hero& addMember(const Common::Rom::Hero& rom) {
    party->members.push_back(Common::GameData::Party::createHeroFromRom(*catalog, rom));
    return *party->members.back();
  }

  Common::Rom::Monster& addMonster(const std::string& name, int hp, bool picture = true) {
    auto& m = add<Common::Rom::Monster>(name);
    m.hitpoint = hp;
    if (picture) {
      auto& image = add<Common::Resource::Monster>(name + " picture");
      image.path = "res/monster/" + name + ".png";
      m.graphic = image.guId;
    }
    return m;
  }

  BattleSequenceManager& makeDriver(BattleSequenceManager::Makers makers = {}) {
    makers.seed = 1;
    driver = std::make_unique<BattleSequenceManager>(nullptr, catalog.get(), std::move(makers));
    driver->setObserver(&watcher);
    return *driver;
  }

  void start(const std::vector<Guid>& monsters, const std::vector<xna::Point>& layout = {},
             Common::Rom::Map::BattleSetting setting = {}) {
    driver->BattleStart(*party, monsters, setting, true, true, layout);
  }

  // Every image reference the facade holds.
  static int imageReferences() {
    int n = 0;
    if (Engine::Graphics::sInstance)
      for (const auto& [id, def] : Engine::Graphics::sInstance->mTextureDictionary) n += def.refCount;
    return n;
  }

  host::MemoryResources resources;
  std::unique_ptr<Common::Catalog> catalog;
  Common::Rom::GameSettings* settings = nullptr;
  std::unique_ptr<Common::GameData::Party> party;
  std::unique_ptr<BattleSequenceManager> driver;
  Watcher watcher;

 private:
  Common::Rom::BattleCommand* attack_ = nullptr;
};

}  // namespace battle_test

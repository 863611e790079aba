#pragma once
// The battle actor tests' stage: a 12 x 12 stage map of one sand chip loaded through setRom
// with the stage centre in its middle, two glTF knights (one holding its items at
// "R_itemhook" / "L_itemhook", one with only hand hooks), a sword and a shield, billboard
// sheets with and without a "KO" set, the records a hero's actor looks up, and the camera
// placed as the 3D view places it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_player_data.h"
#include "battleview/battle_actor.h"
#include "battleview/battle_viewer_3d.h"
#include "binding/dynamic_motion.h"
#include "binding/model_data.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "data/character.h"
#include "data/game_data_hero.h"
#include "data/game_settings.h"
#include "data/item.h"
#include "data/model_resources.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "field/character_graphics_fixture.h"
#include "host/mesh_renderer.h"
#include "host/scene_manager.h"
#include "host/scene_object.h"
#include "host/scene_render.h"
#include "support/camera_frame.h"
#include "support/gltf_fixtures.h"
#include "support/golden_3d.h"

namespace actor_test {

namespace Rom = Orvel::Common::Rom;
using Orvel::BattleView::BattleActor;
using Type = BattleActor::ActorStateType;
using VantorMath::Matrix4;
using VantorMath::Vector3;

using testing_support::Box;

class ActorTest : public field_test::CharacterGraphicsTest {
 protected:
  static constexpr int kMapSize = 12;

  void SetUp() override {
    CharacterGraphicsTest::SetUp();
    BattleActor::reset();
    Rom::GameSettings::IsDivideMapScene = false;
    // The knights (one with item hooks, one with only hand hooks), sword and shield.
    const auto model = [](const std::vector<Box>& boxes) {
      const std::string json = testing_support::boxModelJson(boxes);
      return std::vector<uint8_t>(json.begin(), json.end());
    };
    addFile("res/chr/knight.fbx", model(testing_support::knightBoxes("R_itemhook", "L_itemhook")));
    addFile("res/chr/squire.fbx", model(testing_support::knightBoxes("hook_R_hand", "hook_L_hand")));
    addFile("res/item/sword.gltf", model(testing_support::swordBoxes()));
    addFile("res/item/shield.gltf", model(testing_support::shieldBoxes()));
    // Sheets of 3 x 4 frames of 48: a blue mage with a red "KO" set, a green slime without.
    addColoredSheet("res/chr/mage.png", 60, 80, 220);
    addColoredSheet("res/chr/mage_KO.png", 220, 40, 40);
    addColoredSheet("res/monster/slime.png", 40, 200, 60);
    rebuildIndex();

    knightGraphic = &addRecord<Rom::Character>("knight");
    knightGraphic->path = "res/chr/knight.fbx";
    squireGraphic = &addRecord<Rom::Character>("squire");
    squireGraphic->path = "res/chr/squire.fbx";
    mageGraphic = &addRecord<Rom::Character>("mage");
    sheetOf(*mageGraphic, "res/chr/mage.png");
    auto ko = std::make_unique<Rom::Character2DAnimSet>();
    ko->name = "KO";
    ko->path = "res/chr/mage_KO.png";
    ko->animationFrame = 3;
    ko->animationSpeed = 100;
    mageGraphic->subItemList.push_back(std::move(ko));
    slimeGraphic = &addRecord<Rom::Character>("slime");
    sheetOf(*slimeGraphic, "res/monster/slime.png");
    swordModel = &addRecord<Orvel::Common::Resource::Item>("sword model");
    swordModel->path = "res/item/sword.gltf";
    shieldModel = &addRecord<Orvel::Common::Resource::Item>("shield model");
    shieldModel->path = "res/item/shield.gltf";
    sword = &addRecord<Rom::Item>("Sword");
    sword->model = swordModel->guId;
    shield = &addRecord<Rom::Item>("Shield");
    shield->model = shieldModel->guId;

    // The stage: 12 x 12 cells of sand at height 1, loaded as the 3D view loads it.
    MapChip& sand = addChip(48, 48);
    std::vector<uint8_t> px;
    for (int i = 0; i < 48 * 48; ++i) px.insert(px.end(), {static_cast<uint8_t>(170 + (i * 7) % 30), 150, 110, 255});
    resources.add(sand.path, testing_support::pngBytes(48, 48, px));
    Map& m = addMap(kMapSize, kMapSize);
    putChip(m, 0, sand);
    live = std::make_unique<Orvel::Engine::MapData>(catalog);
    Vantor::Coroutine r = live->setRom(&m, false);
    while (!r.done()) r.step();
    BattleActor::map = live.get();
    Orvel::BattleView::BattleViewer3D::CenterOfField = {6, 6};
    clock.seconds = 1.0f / 60;
  }
  void TearDown() override {
    for (auto& a : actors) a->Release();
    actors.clear();
    combatants.clear();
    heroes.clear();
    BattleActor::reset();
    Orvel::BattleView::BattleViewer3D::resetCenter();
    CharacterGraphicsTest::TearDown();
  }

  template <class T>
  T& addRecord(const std::string& name) {
    auto r = std::make_unique<T>();
    r->name = name;
    T* raw = r.get();
    catalog.addItem(std::move(r), Orvel::Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return *raw;
  }
  static void sheetOf(Rom::Character& c, const std::string& path) {
    c.path = path;
    c.animationFrame = 3;
    c.animationSpeed = 100;
    c.resolution = 48;
  }
  // A 3 x 4 sheet of 48-pixel frames, each a figure of one colour, clear around it.
  void addColoredSheet(const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(144 * 192 * 4, 0);
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < 144; ++x) {
        const int fx = x % 48, fy = y % 48;
        if (fx < 12 || fx >= 36 || fy < 6) continue;
        uint8_t* p = &px[(static_cast<size_t>(y) * 144 + x) * 4];
        // The frame column shades the figure, so a frozen frame can be told from a moving one.
        const int shade = (x / 48) * 20;
        p[0] = static_cast<uint8_t>(std::max(0, r - shade)), p[1] = static_cast<uint8_t>(std::max(0, g - shade)),
        p[2] = static_cast<uint8_t>(std::max(0, b - shade)), p[3] = 255;
      }
    addFile(path, testing_support::pngBytes(144, 192, px));
  }
  // The package index again, with the files added after the base fixture wrote it.
  void rebuildIndex() {
    std::string index;
    std::set<std::string> dirs;
    for (const std::string& f : files)
      for (size_t s = f.find('/'); s != std::string::npos; s = f.find('/', s + 1)) dirs.insert(f.substr(0, s));
    for (const std::string& d : dirs) index += "D\t" + d + "\n";
    for (const std::string& f : files) index += "F\t" + f + "\t" + f.substr(0, f.rfind('/') + 1) + "\n";
    resources.add("assets", index);
    ASSERT_TRUE(Orvel::Common::Util::file.initialize(resources));
  }

  // A hero record showing graphic, with the given equipment.
  Rom::Hero& heroRecord(const std::string& name, const Rom::ResourceItem* graphic, const Rom::Item* weapon = nullptr,
                        const Rom::Item* shieldItem = nullptr) {
    Rom::Hero& h = addRecord<Rom::Hero>(name);
    if (graphic) h.graphic = graphic->guId;
    if (weapon) h.equipments.weapon = weapon->guId;
    if (shieldItem) h.equipments.shield = shieldItem->guId;
    return h;
  }
  // A play-state hero of the record and its combatant.
  Orvel::Battle::BattlePlayerData& combatant(const Rom::Hero& rom) {
    heroes.push_back(Orvel::Common::GameData::Party::createHeroFromRom(catalog, rom));
    combatants.push_back(std::make_unique<Orvel::Battle::BattlePlayerData>());
    combatants.back()->player = heroes.back().get();
    return *combatants.back();
  }
  // The hero's actor at friend position count of max, its combatant set.
  BattleActor& friendActor(Orvel::Battle::BattlePlayerData& who, int count = 0, int max = 1) {
    actors.push_back(BattleActor::GenerateFriend(catalog, who.player, count, max));
    actors.back()->source = &who;
    return *actors.back();
  }
  BattleActor& enemyActor(const Rom::ResourceItem* graphic, int count = 0, int max = 1) {
    actors.push_back(BattleActor::GenerateEnemy(catalog, graphic, count, max));
    return *actors.back();
  }
  // n frames of the actor at yaw 0.
  static void frames(BattleActor& a, int n) {
    for (int i = 0; i < n; ++i) a.Update(BattleActor::map, 0, false);
  }

  Rom::Character* knightGraphic = nullptr;
  Rom::Character* squireGraphic = nullptr;
  Rom::Character* mageGraphic = nullptr;
  Rom::Character* slimeGraphic = nullptr;
  Orvel::Common::Resource::Item* swordModel = nullptr;
  Orvel::Common::Resource::Item* shieldModel = nullptr;
  Rom::Item* sword = nullptr;
  Rom::Item* shield = nullptr;
  std::vector<std::unique_ptr<Orvel::Common::GameData::Hero>> heroes;
  std::vector<std::unique_ptr<Orvel::Battle::BattlePlayerData>> combatants;
  std::vector<std::unique_ptr<BattleActor>> actors;
};

}  // namespace actor_test

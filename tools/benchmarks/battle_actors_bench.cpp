// One frame of the 3D battle's actors, CPU time only (no GL: a frame moves and places host
// objects; the host's cameras draw them later): four model heroes holding a sword and a
// shield, six billboard monsters, on a 12 x 12 stage map, each actor updated (the heroes
// stepping forward and back in turn) and drawn, under the battle camera moving between its
// resting view and a hero's attack view.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_player_data.h"
#include "battleview/battle_actor.h"
#include "battleview/battle_camera_controller.h"
#include "battleview/battle_viewer_3d.h"
#include "binding/matrix4.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "data/catalog.h"
#include "data/character.h"
#include "data/game_data_hero.h"
#include "data/game_settings.h"
#include "data/item.h"
#include "data/map.h"
#include "data/map_chip.h"
#include "data/model_resources.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/util_files.h"
#include "host/model_store.h"
#include "host/packaged_resources.h"
#include "host/runtime.h"
#include "host/scene_manager.h"
#include "host/texture_store.h"
#include "map/map_data.h"
#include "services/frame_clock.h"
#include "services/graphics.h"
#include "support/gltf_fixtures.h"
#include "support/png_bytes.h"

using namespace Orvel;
using BattleView::BattleActor;
using VantorMath::Matrix4;
namespace Rom = Common::Rom;

namespace {

// Reports a step of exactly one 60 FPS frame however long the real frame took, so the motion is
// the same on slow and fast machines.
class Frame60 : public Engine::FrameClock {
 public:
  float relativeParam60FPS() const override { return 1; }
};

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Sets up the shared services, builds the stage and actors in an inner block, times the frames,
// then takes everything down. The services keep pointers to locals of this function, so each must
// be cleared before it returns.
void OneFrameOfTenActors(benchmark::State& state) {
  // Opened once and kept, because the benchmark function can be called several times in one
  // process.
  static host::Runtime runtime;
  host::WindowSettings settings;
  settings.nullGraphics = true;
  if (!runtime.isOpen() && !runtime.open(settings)) {
    state.SkipWithError("no null runtime");
    return;
  }
  Rom::GameSettings::IsDivideMapScene = false;
  // These resets clear process-wide state, so that each call starts from an empty scene.
  host::SceneManager::instance().reset();
  SceneUtil::reset();
  SceneUtil::Initialize();
  VantorGfx::Render::reset();
  VantorGfx::Render::InitializeRender();
  Engine::MapData::reset();
  BattleActor::reset();
  Common::Catalog::sResourceDir = "assets/resources/";
  host::MemoryResources resources;
  std::string index = "D\tres\nD\tres/chr\nD\tres/item\nD\tres/monster\nD\tres/map\n";
  // Stores a file under both its prefixed and its plain path and adds its index line: type, path
  // and folder, as in F, res/chr/knight.fbx, res/chr/. The bytes are copied in the first call and
  // moved in the second, so these two calls must keep their order.
  const auto add = [&](const std::string& path, std::vector<uint8_t> bytes) {
    resources.add("assets/resources/" + path, bytes);
    resources.add(path, std::move(bytes));
    index += "F\t" + path + "\t" + path.substr(0, path.rfind('/') + 1) + "\n";
  };
  add("res/chr/knight.fbx",
      bytesOf(testing_support::boxModelJson(testing_support::knightBoxes("R_itemhook", "L_itemhook"))));
  add("res/item/sword.gltf", bytesOf(testing_support::boxModelJson(testing_support::swordBoxes())));
  add("res/item/shield.gltf", bytesOf(testing_support::boxModelJson(testing_support::shieldBoxes())));
  // At a resolution of 48 the 144 x 192 picture divides into 3 columns and 4 rows, which matches
  // the three animation frames set on the slime. Each pixel takes four bytes.
  add("res/monster/slime.png", testing_support::pngBytes(144, 192, std::vector<uint8_t>(144 * 192 * 4, 200)));
  add("res/map/sand.png", testing_support::pngBytes(48, 48, std::vector<uint8_t>(48 * 48 * 4, 180)));
  // Added after the last file, because each add call extends the index text.
  resources.add("assets", index);
  Common::Util::file.initialize(resources);
  host::ModelStore::instance().setResources(&resources);
  host::TextureStore::instance().setResources(&resources);
  Engine::Graphics::reset();
  Engine::Graphics::Initialize(std::nullopt, false, false);
  Frame60 clock;
  // The installed clock is a local variable, so FrameClock::reset() must run before this function
  // ends.
  Engine::FrameClock::install(&clock);

  {
    // The block makes the catalog and all that depends on it go away while the resources and
    // services are still in place.
    Common::Catalog catalog;
    Common::Catalog::sInstance = &catalog;
    // Hands the record to the catalog and returns a plain pointer for filling it in. The pointer
    // is read before the move, which empties r; from then on the catalog owns the record.
    const auto record = [&](auto r) {
      auto* raw = r.get();
      catalog.addItem(std::move(r), Common::Catalog::OVERWRITE_RULES::ALWAYS);
      return raw;
    };
    auto* knight = record(std::make_unique<Rom::Character>());
    knight->path = "res/chr/knight.fbx";
    auto* slime = record(std::make_unique<Rom::Character>());
    slime->path = "res/monster/slime.png";
    slime->animationFrame = 3;
    slime->animationSpeed = 100;
    slime->resolution = 48;
    auto* swordModel = record(std::make_unique<Common::Resource::Item>());
    swordModel->path = "res/item/sword.gltf";
    auto* shieldModel = record(std::make_unique<Common::Resource::Item>());
    shieldModel->path = "res/item/shield.gltf";
    auto* sword = record(std::make_unique<Rom::Item>());
    sword->model = swordModel->guId;
    auto* shield = record(std::make_unique<Rom::Item>());
    shield->model = shieldModel->guId;
    auto* hero = record(std::make_unique<Rom::Hero>());
    hero->graphic = knight->guId;
    // Equipment is linked in two steps: the hero names an item record by guid, and that item names
    // its model record.
    hero->equipments.weapon = sword->guId;
    hero->equipments.shield = shield->guId;
    auto* sand = record(std::make_unique<Rom::MapChip>());
    sand->path = "res/map/sand.png";

    Rom::Map map;
    map.setSize(12, 12);
    for (int x = 0; x < 12; ++x)
      for (int z = 0; z < 12; ++z) {
        // A flat floor of height 1, so that no actor stands higher than another.
        map.setTerrainHeight(x, z, 1);
        map.attribMap(x, z) = 0;
      }
    // The two tables are inverse to each other, slot to guid and guid to slot, and have to agree.
    map.chipList.set(0, sand->guId);
    map.chipListRev.set(sand->guId, 0);
    auto stage = std::make_unique<Engine::MapData>(catalog);
    // Setting the map runs as a coroutine; it is stepped to its end here, before the stage is used
    // and outside the timing.
    Vantor::Coroutine load = stage->setRom(&map, false);
    while (!load.done()) load.step();
    BattleActor::map = stage.get();
    BattleView::BattleViewer3D::CenterOfField = {6, 6};

    // Heroes and combatants are declared before the actors, which keep raw pointers to combatants,
    // so they also outlive them.
    std::vector<std::unique_ptr<Common::GameData::Hero>> heroes;
    std::vector<std::unique_ptr<Battle::BattlePlayerData>> combatants;
    std::vector<std::unique_ptr<BattleActor>> actors;
    for (int i = 0; i < 4; ++i) {
      heroes.push_back(Common::GameData::Party::createHeroFromRom(catalog, *hero));
      combatants.push_back(std::make_unique<Battle::BattlePlayerData>());
      combatants.back()->player = heroes.back().get();
      actors.push_back(BattleActor::GenerateFriend(catalog, heroes.back().get(), i, 4));
      actors.back()->source = combatants.back().get();
    }
    for (int i = 0; i < 6; ++i) actors.push_back(BattleActor::GenerateEnemy(catalog, slime, i, 6));
    // Without this check, a failed attachment would leave a lighter scene and a time that looks
    // better than it is.
    if (!actors.front()->weaponModel || !actors.front()->shieldModel)
      state.SkipWithError("the heroes hold no sword and shield");

    VantorGfx::Render* scn = VantorGfx::Render::getDefaultRender();
    // The battle camera as the 3D view drives it: the presets of the default settings moved
    // to the field centre, the resting view and the attack view aimed at a hero in turn.
    const Rom::GameSettings::BattleCamera presets;
    // Works on a copy, so the preset keeps its values. The shift of 6.5 is the field centre at 6
    // plus half a cell.
    const auto centred = [](const Rom::ThirdPersonCameraSettings& preset) {
      Rom::ThirdPersonCameraSettings s;
      s.copyFrom(&preset);
      s.x += 6.5f;
      s.y += 6.5f;
      return s;
    };
    const Rom::ThirdPersonCameraSettings normal = centred(presets.normal), attackEnd = centred(presets.attackEnd);
    BattleView::BattleCameraController camera(normal);
    camera.setMapCenterHeight(stage->getAdjustedHeight(6, 6) + 1.0f);
    int frame = 0;
    for (auto _ : state) {
      // Refills the queue once both moves have finished, so the camera is kept moving for as long
      // as the loop runs.
      if (camera.cameraQueue.empty()) {
        // Another hero every 60 frames: frames 0 to 59 give hero 0, frame 60 hero 1, and frame 240
        // hero 0 again.
        camera.push(attackEnd, 30, *actors[static_cast<size_t>(frame / 60 % 4)], presets.attackTween);
        camera.push(normal, 30, presets.startTween);
      }
      camera.update();
      // Read after the camera's update, so the actors are turned by the same view that this
      // frame's matrices use.
      const float yaw = camera.Now().yAngle;
      Matrix4 p, v;
      BattleView::createCameraMatrix(p, v, camera.Now(), 16.0f / 9);
      scn->setViewMatrix(p, v);
      // All four heroes change state together: attack at frame 0, its end at 60, attack again at
      // 120.
      if (frame % 60 == 0)
        for (int i = 0; i < 4; ++i)
          actors[static_cast<size_t>(i)]->queueActorState(frame % 120 == 0 ? BattleActor::ActorStateType::ATTACK
                                                                           : BattleActor::ActorStateType::ATTACK_END);
      for (auto& a : actors) a->Update(stage.get(), yaw, false);
      for (auto& a : actors) a->Draw(scn, false);
      ++frame;
    }
    // One item is a whole frame with all ten actors, not a single actor.
    state.SetItemsProcessed(state.iterations());
    // Order matters from here: the actors are released and destroyed first, then the shared actor
    // state is reset, and only then is the stage freed, since BattleActor::map points to it.
    for (auto& a : actors) a->Release();
    actors.clear();
    BattleActor::reset();
    stage.reset();
    Common::Catalog::sInstance = nullptr;
  }
  // From here on the global services let go of this function's locals; the clock comes first.
  Engine::FrameClock::reset();
  Engine::MapData::reset();
  Engine::Graphics::Destroy();
  Engine::Graphics::reset();
  // Both stores point to the local resources, which are destroyed when the function returns.
  host::ModelStore::instance().setResources(nullptr);
  host::TextureStore::instance().setResources(nullptr);
  Common::Util::file.initialize(host::MemoryResources());
  VantorGfx::Render::reset();
  SceneUtil::reset();
  host::SceneManager::instance().reset();
}
BENCHMARK(OneFrameOfTenActors)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

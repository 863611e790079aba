#pragma once
// The character graphics tests' package: sheets, a skinned model with or without motion
// files and the index that lists them, in memory beside the live map's chips, with the
// graphics facade, a fresh 3D scene and a frame clock of 100 ms frames.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "binding/matrix4.h"
#include "binding/model_data.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "data/catalog.h"
#include "data/character.h"
#include "data/map_object.h"
#include "data/picture_resources.h"
#include "data/util_files.h"
#include "field/map_billboard.h"
#include "field/map_character.h"
#include "host/material.h"
#include "host/mesh_renderer.h"
#include "host/model_store.h"
#include "host/packaged_resources.h"
#include "host/scene3d.h"
#include "host/scene_manager.h"
#include "host/texture_store.h"
#include "map/map_data.h"
#include "map/map_test_fixture.h"
#include "services/frame_clock.h"
#include "services/graphics.h"
#include "support/gltf_fixtures.h"
#include "support/png_bytes.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace field_test {

namespace Rom = Orvel::Common::Rom;
using AnimType = Rom::Character2DAnimSet::AnimationType;
using DirType = Rom::Character2DAnimSet::DirectionType;

// A clock whose frames last a given time.
class StepClock : public Orvel::Engine::FrameClock {
 public:
  float seconds = 0.1f;
  float relativeParam60FPS() const override { return seconds * 60; }
  float lastElapsed() const override { return seconds; }
};

inline std::vector<uint8_t> fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A packaged file system in memory: sheets, a skinned model with or without motion files,
// and the index that lists them; the graphics facade and a fresh 3D scene over it.
class CharacterGraphicsTest : public testing_support::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    testing_support::testRuntime();
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    SceneUtil::Initialize();
    VantorGfx::Render::reset();
    VantorGfx::Render::InitializeRender();
    Orvel::Engine::MapData::reset();
    Orvel::Common::Catalog::sResourceDir = "assets/resources/";
    addSheet("res/chr/hero.png", 144, 192);       // 3 x 4 frames of 48 pixels
    addSheet("res/chr/hero_walk.png", 192, 192);  // 4 x 4
    addSheet("res/chr/eight.png", 96, 384);       // 2 x 8
    addSheet("res/monster/jelly.png", 96, 80);
    ASSERT_TRUE(testing_support::writeSkinnedColumn((dir.path() / "column.gltf").string()));
    const std::vector<uint8_t> column = fileBytes(dir.path() / "column.gltf");
    addFile("res/obj/column.gltf", column);
    addFile("res/actor/actor.gltf", column);
    addFile("res/actor/motion/actor_o_jump.gltf", column);
    addFile("res/actor/motion/actor_walk.gltf", column);
    std::string index;
    std::set<std::string> dirs;
    for (const std::string& f : files) {
      for (size_t s = f.find('/'); s != std::string::npos; s = f.find('/', s + 1)) dirs.insert(f.substr(0, s));
    }
    for (const std::string& d : dirs) index += "D\t" + d + "\n";
    // The index lists data paths under the game's folder; the images are read by name.
    for (const std::string& f : files) index += "F\t" + f + "\t" + f.substr(0, f.rfind('/') + 1) + "\n";
    resources.add("assets", index);
    ASSERT_TRUE(Orvel::Common::Util::file.initialize(resources));
    host::ModelStore::instance().setResources(&resources);
    host::TextureStore::instance().setResources(&resources);
    Orvel::Engine::Graphics::reset();
    Orvel::Engine::Graphics::Initialize(std::nullopt, false, false);
    Orvel::Engine::FrameClock::install(&clock);
  }
  void TearDown() override {
    chars.clear();
    Orvel::Engine::FrameClock::reset();
    live.reset();
    Orvel::Engine::MapData::reset();
    Orvel::Engine::Graphics::Destroy();
    Orvel::Engine::Graphics::reset();
    host::flushEndOfFrameDestroys(host::SceneManager::instance());
    host::ModelStore::instance().setResources(nullptr);
    host::TextureStore::instance().setResources(nullptr);
    Orvel::Common::Util::file.initialize(host::MemoryResources());
    VantorGfx::Render::reset();
    SceneUtil::reset();
    host::SceneManager::instance().reset();
    Orvel::Common::Catalog::sResourceDir = ".\\";
    MapTest::TearDown();
  }

  // A file of the package, known to the index and the stores by its data path.
  void addFile(const std::string& path, std::vector<uint8_t> bytes) {
    resources.add("assets/resources/" + path, bytes);
    resources.add(path, std::move(bytes));
    files.push_back(path);
  }
  void addSheet(const std::string& path, int w, int h) {
    addFile(path, testing_support::pngBytes(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 200)));
  }

  Rom::Character& sheet(const std::string& path, int frames = 3, AnimType type = AnimType::ANIMTYPE_REVERSE,
                        DirType dirs = DirType::DIRTYPE_4) {
    auto c = std::make_unique<Rom::Character>();
    c->path = path;
    c->animationFrame = frames;
    c->animationSpeed = 100;
    c->animationType = type;
    c->directionType = dirs;
    c->resolution = 48;
    Rom::Character& ref = *c;
    items.push_back(std::move(c));
    return ref;
  }
  template <class T>
  T& item(const std::string& path) {
    auto r = std::make_unique<T>();
    r->path = path;
    T& ref = *r;
    items.push_back(std::move(r));
    return ref;
  }
  Orvel::Field::MapCharacter& character(const Rom::ResourceItem* graphic) {
    chars.push_back(std::make_unique<Orvel::Field::MapCharacter>());
    chars.back()->ChangeGraphic(graphic, nullptr);
    return *chars.back();
  }
  // The default render's camera at eye looking at target.
  static void look(VantorMath::Vector3 eye, VantorMath::Vector3 target) {
    VantorGfx::Render::getDefaultRender()->setViewMatrix(
        VantorMath::Matrix4::perspectiveFOV(30 * 3.1415927f / 180, 16.0f / 9, 0.1f, 1000),
        VantorMath::Matrix4::inverse(VantorMath::Matrix4::lookat(eye, target, {0, 1, 0})));
  }
  static host::Material* bodyMaterial(Orvel::Field::MapCharacter& c) {
    for (host::SceneObject* o : VantorGfx::ModelData::meshObjects(c.getModelInstance()->inst->instance.get()))
      if (auto* r = o->getComponent<host::SkinnedMeshRenderer>()) return r->material();
    return nullptr;
  }

  testing_support::TempDir dir;
  std::vector<std::string> files;
  std::vector<std::unique_ptr<Rom::ResourceItem>> items;
  std::vector<std::unique_ptr<Orvel::Field::MapCharacter>> chars;
  StepClock clock;
};

}  // namespace field_test

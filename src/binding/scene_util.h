#pragma once
// The one bridge between the binding and the host's scene graph: the five named parent
// objects, the switch between the map and the battle stage, the pre-built scene of each map,
// the placement of scene objects from binding matrices, and the packaged-resource names of
// data paths.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding/color.h"
#include "binding/matrix4.h"
#include "binding/vector3.h"
#include "data/game_settings.h"
#include "data/guid.h"
#include "data/resource_name.h"
#include "host/math3d.h"
#include "host/scene_object.h"
#include "xna/vector3.h"

namespace host {
class Scene;
class SceneLoad;
enum class SceneLoadMode;
}  // namespace host

class SceneUtil {
 public:
  enum class SceneType { MAP = 0, BATTLE = 1, COUNT = 2 };
  enum class ParentType { ROOT = 0, OBJECT = 1, SOUND = 2, TEMPLATE = 3, CAMERA = 4, COUNT = 5 };

  static inline SceneType currentScene = SceneType::MAP;
  // 0 "MapScene", 1 "BattleScene", 2 "Sound", 3 "Template", 4 "Main Camera".
  static inline std::array<host::SceneRef, 5> parents{};
  // The scene number in use for each scene type (-1: none).
  static inline std::array<int, 2> sSceneBuildIndexList{-1, -1};
  static inline std::shared_ptr<host::SceneLoad> sSceneAsyncOperation;
  static inline std::vector<host::SceneObject*> children;
  static inline std::vector<host::SceneObject*> result;

  // Whether maps use pre-built scenes: the game settings' flag itself, so that the bridge and
  // the map loader never disagree. The player builds its maps, so it stays false unless a
  // test or a setting turns the pre-built route on.
  static inline bool& sDivideMapScene = Orvel::Common::Rom::GameSettings::IsDivideMapScene;

  static void Initialize();

  static host::SceneObject* createObject(ParentType parent, const std::string& name);
  static void setParent(ParentType parent, host::SceneObject* object);
  // The objects below self (self left out), depth first. The same list on every call.
  static std::vector<host::SceneObject*>& getChildren(host::SceneObject* self, bool includeInactive);
  static host::SceneObject* findChild(host::SceneObject* instance, const std::string& name);
  static host::SceneObject* findPlacedModelObject(const std::string& path);
  static host::SceneObject* findTerrainObject(int index);

  static void changeScene(SceneType scene, bool isPrepare);
  // The pre-built scene of a map: its scene name, or its GUID's text when that is empty.
  static void loadSceneAsync(const std::string& mapSceneName, const Orvel::Common::Guid& guid);
  // The same for a map record (its mapSceneName and guId).
  template <typename MapRecord>
  static void loadSceneAsync(const MapRecord& map) {
    loadSceneAsync(map.mapSceneName, map.guId);
  }
  static bool isLoadScene();
  static void unloadSceneAsync();
  static bool isUnloadScene();
  static int getCurrentScene();
  static int getEntryScene();
  static void moveParent(int sceneNumber);
  static std::vector<host::SceneObject*> getStaticSceneObjects(int sceneNumber);
  static void setSceneActive(bool active, int sceneNumber);
  static bool isSceneActive(int sceneNumber);

  static void OnSceneLoaded(host::Scene& scene, host::SceneLoadMode mode);
  static void OnActiveSceneChanged(host::Scene* previous, host::Scene* next);
  static void OnSceneUnloaded(host::Scene& scene);

  static void calcTransformFromMatrix(host::SceneObject* transform, const VantorMath::Matrix4& matrix);
  static host::Vec3 ExtractScale(const VantorMath::Matrix4& matrix);
  static host::Quat ExtractRotation(const VantorMath::Matrix4& matrix);
  static host::Vec3 ExtractPosition(const VantorMath::Matrix4& matrix);
  static host::Vec3 convertToHostVector3(const xna::Vector3& v) { return {v.X, v.Y, v.Z}; }
  static host::Color convertToHostColor(const VantorGfx::Color& c) { return {c.r, c.g, c.b, c.a}; }

  // The packaged-resource name of a data path (the rule every loader names resources by).
  static std::string pathConvertToHostResource(const std::string& path, bool removeExtension) {
    return Orvel::Common::pathConvertToHostResource(path, removeExtension);
  }
  static std::string GetPathWithoutExtension(const std::string& path) {
    return Orvel::Common::GetPathWithoutExtension(path);
  }

  // Our host's scene-file extension (pre-built scenes are files of our own scene loader).
  static constexpr const char* kSceneExtension = ".scene";

  // Back to the state of class initialisation (the listeners of Initialize removed).
  static void reset();

 private:
  static inline std::vector<int> sListeners;
};

/*
 * Attaches binding objects to named parents in the host's scene graph and switches between the map
 * and battle stages. Initialize looks the parents up; without them new objects stay at the root.
 * Loading and unloading are polled: loadSceneAsync or unloadSceneAsync starts the work, and
 * isLoadScene or isUnloadScene is called until it returns true. These steps share currentScene and
 * the scene number recorded for each scene type, which the host callbacks also read to decide
 * which static objects and which camera are shown.
 */
#include "binding/scene_util.h"

#include <cmath>

#include "binding/app_link.h"
#include "binding/light.h"
#include "binding/object_info.h"
#include "binding/render.h"
#include "host/scene_manager.h"

namespace {

const char* const kParentNames[5] = {"MapScene", "BattleScene", "Sound", "Template", "Main Camera"};

host::SceneManager& scenes() { return host::SceneManager::instance(); }

// Lists an object before its children. Without includeInactive, an inactive object cuts off its
// whole subtree, even children whose own flag is set.
void collect(host::SceneObject* o, bool includeInactive, std::vector<host::SceneObject*>& out) {
  if (!includeInactive && !o->activeSelf()) return;
  out.push_back(o);
  for (size_t i = 0; i < o->childCount(); ++i) collect(o->child(i), includeInactive, out);
}

host::SceneObject* findInfo(ObjectInfo::ObjectType type, const std::function<bool(const ObjectInfo&)>& match) {
  ObjectInfo* found = nullptr;
  scenes().forEachObject(
      [&](host::SceneObject& o) {
        if (found) return;
        for (size_t i = 0; i < o.componentCount(); ++i) {
          auto* info = dynamic_cast<ObjectInfo*>(o.component(i));
          if (info && info->objectType == type && match(*info)) {
            found = info;
            return;
          }
        }
      },
      false);
  if (!found) return nullptr;
  // The owner is read before the component is destroyed, and the destruction waits until the walk
  // over the objects has ended.
  host::SceneObject* object = found->object();
  object->destroyComponent(found);  // each pre-placed object is handed out once
  return object;
}

// Returns v unscaled; only an exact zero vector is replaced by the fallback.
host::Vec3 normalizedOr(const host::Vec3& v, const host::Vec3& fallback) {
  return v.x == 0 && v.y == 0 && v.z == 0 ? fallback : v;
}

}  // namespace

void SceneUtil::reset() {
  // Listeners left registered would run alongside those that the next Initialize adds.
  for (int id : sListeners) scenes().removeListener(id);
  sListeners.clear();
  currentScene = SceneType::MAP;
  parents.fill(host::SceneRef());
  sSceneBuildIndexList = {-1, -1};
  sSceneAsyncOperation.reset();
  children.clear();
  result.clear();
}

void SceneUtil::Initialize() {
  host::SceneObject* map = scenes().find("MapScene");
  // Once the rename below has happened, a repeated call normally stops here, so the listeners are
  // not registered twice.
  if (!map) return;
  for (int i = 0; i < 5; ++i) parents[static_cast<size_t>(i)] = scenes().find(kParentNames[i]);
  if (!sDivideMapScene) return;
  // Renamed so that later searches by the first names do not find them.
  if (parents[0]) parents[0]->setName("qel_dynamic_map");
  if (parents[1]) parents[1]->setName("qel_dynamic_battle");
  sListeners.push_back(scenes().onActiveSceneChanged(&SceneUtil::OnActiveSceneChanged));
  sListeners.push_back(scenes().onSceneLoaded(&SceneUtil::OnSceneLoaded));
  sListeners.push_back(scenes().onSceneUnloaded(&SceneUtil::OnSceneUnloaded));
}

host::SceneObject* SceneUtil::createObject(ParentType parent, const std::string& name) {
  host::Scene* scene = scenes().active();
  if (!scene) scene = &scenes().entry();
  host::SceneObject& o = scene->createRoot(name);
  setParent(parent, &o);
  return &o;
}

void SceneUtil::setParent(ParentType parent, host::SceneObject* object) {
  if (!object) return;
  host::SceneObject* target = nullptr;
  switch (parent) {
    case ParentType::SOUND:
      target = parents[2].get();
      break;
    case ParentType::TEMPLATE:
      target = parents[3].get();
      break;
    case ParentType::OBJECT:
      // Objects go under the current stage's parent, so changeScene hides or shows them together
      // with it.
      target = (currentScene != SceneType::MAP ? parents[1] : parents[0]).get();
      break;
    default:
      return;  // ROOT and CAMERA leave the object where it is
  }
  // Without the parents (no entry scene) the object stays at the root.
  if (target) object->setParent(target, true);
}

// The returned list is static and the next call refills it, so a caller must finish with it or
// copy it before calling again.
std::vector<host::SceneObject*>& SceneUtil::getChildren(host::SceneObject* self, bool includeInactive) {
  children.clear();
  result.clear();
  if (!self) return result;
  // An inactive hierarchy has nothing active in it.
  if (!includeInactive && !self->activeInHierarchy()) return result;
  children.push_back(self);
  for (size_t i = 0; i < self->childCount(); ++i) collect(self->child(i), includeInactive, children);
  for (host::SceneObject* o : children)
    if (o != self) result.push_back(o);
  return result;
}

// The search covers the instance itself and inactive objects. An object tagged IgnoreForFind is
// passed over, but its children can still match.
host::SceneObject* SceneUtil::findChild(host::SceneObject* instance, const std::string& name) {
  if (!instance) return nullptr;
  std::vector<host::SceneObject*> all;
  collect(instance, true, all);
  for (host::SceneObject* o : all)
    if (o->name() == name && o->tag() != "IgnoreForFind") return o;
  return nullptr;
}

host::SceneObject* SceneUtil::findPlacedModelObject(const std::string& path) {
  return findInfo(ObjectInfo::ObjectType::Model, [&](const ObjectInfo& i) { return i.modelPath == path; });
}

host::SceneObject* SceneUtil::findTerrainObject(int index) {
  return findInfo(ObjectInfo::ObjectType::Terrain, [&](const ObjectInfo& i) { return i.terrainClusterNo == index; });
}

void SceneUtil::changeScene(SceneType scene, bool isPrepare) {
  if (scene == currentScene) return;
  if (Vantor::AppLink* app = Vantor::AppLink::installed()) app->resolutionUp();
  currentScene = scene;
  if (parents[0]) parents[0]->setActive(scene == SceneType::MAP);
  if (parents[1]) parents[1]->setActive(scene == SceneType::BATTLE);
  if (!sDivideMapScene) return;
  if (!isPrepare) {
    // The number -1 means the active scene, so the order matters: hide the old scene's static
    // roots, switch scenes, then show the new one's. With {3, 5} recorded and 3 active, going to
    // BATTLE hides 3, activates 5 and shows 5.
    setSceneActive(false, -1);
    int n = sSceneBuildIndexList[static_cast<size_t>(scene)];
    if (n >= 0) {
      if (host::Scene* s = scenes().byNumber(n)) scenes().setActive(s);
    }
    setSceneActive(true, -1);
  }
  // Comes after the switch because Render::refind takes its camera from the active static root.
  VantorGfx::Light::refind();
  VantorGfx::Render::refind();
}

void SceneUtil::loadSceneAsync(const std::string& mapSceneName, const Orvel::Common::Guid& guid) {
  std::string name = mapSceneName.empty() ? guid.ToString() : mapSceneName;
  std::string path = "Assets/map/" + name + kSceneExtension;
  size_t type = static_cast<size_t>(currentScene);
  if (type >= sSceneBuildIndexList.size()) return;
  // A scene already loaded is reused, so the map and battle entries can hold the same number;
  // unloadSceneAsync allows for that.
  if (host::Scene* loaded = scenes().byPath(path)) {
    sSceneBuildIndexList[type] = loaded->number();
    return;
  }
  int number = scenes().numberOfPath(path);
  sSceneAsyncOperation = scenes().loadAsync(number);
  sSceneBuildIndexList[type] = number;
}

bool SceneUtil::isLoadScene() {
  if (sSceneAsyncOperation) {
    if (sSceneAsyncOperation->progress() < 0.9f) return false;
    // Activation is held back until progress reaches 0.9. The scene may still not be found right
    // afterwards, in which case this returns false and the caller polls again.
    sSceneAsyncOperation->setAllowSceneActivation(true);
  }
  int n = getCurrentScene();
  host::Scene* scene = scenes().byNumber(n);
  if (!scene) {
    // Nothing recorded and nothing pending: there is nothing to wait for.
    if (n < 0 && !sSceneAsyncOperation) return true;
    return false;
  }
  scenes().setActive(scene);
  moveParent(n);
  VantorGfx::Light::refind();
  VantorGfx::Render::refind();
  return true;
}

void SceneUtil::unloadSceneAsync() {
  int n = getCurrentScene();
  if (n == -1) return;
  // The stage's parent object leaves first; otherwise it would be unloaded along with the scene it
  // was moved into.
  moveParent(getEntryScene());
  int users = 0;
  // Counts the scene types using this scene. With {4, 4} the count is 2, so only the current entry
  // is cleared and the scene stays; with {4, -1} it is unloaded and isUnloadScene clears the entry
  // once it is gone.
  for (int e : sSceneBuildIndexList) users += e == n;
  if (users < 2) {
    scenes().unload(n);
  } else {
    sSceneBuildIndexList[static_cast<size_t>(currentScene)] = -1;
  }
}

bool SceneUtil::isUnloadScene() {
  int n = getCurrentScene();
  if (n < 0) return true;
  if (scenes().byNumber(n)) return false;
  sSceneBuildIndexList[static_cast<size_t>(currentScene)] = -1;
  return true;
}

int SceneUtil::getCurrentScene() {
  int t = static_cast<int>(currentScene);
  if (t != 0 && t != 1) return -1;
  return sSceneBuildIndexList[static_cast<size_t>(t)];
}

int SceneUtil::getEntryScene() {
  host::Scene* e = scenes().byName("Entry");
  return e ? e->number() : 0;
}

void SceneUtil::moveParent(int sceneNumber) {
  host::SceneObject* p = (currentScene == SceneType::BATTLE ? parents[1] : parents[0]).get();
  host::Scene* scene = scenes().byNumber(sceneNumber);
  if (p && scene) scene->moveHere(*p);
}

// A negative number selects the active scene. Only root objects are examined, so a nested
// "qel_static" is not returned.
std::vector<host::SceneObject*> SceneUtil::getStaticSceneObjects(int sceneNumber) {
  std::vector<host::SceneObject*> out;
  host::Scene* scene = sceneNumber < 0 ? scenes().active() : scenes().byNumber(sceneNumber);
  if (!scene) return out;
  for (size_t i = 0; i < scene->rootCount(); ++i)
    if (scene->root(i)->name() == "qel_static") out.push_back(scene->root(i));
  return out;
}

void SceneUtil::setSceneActive(bool active, int sceneNumber) {
  for (host::SceneObject* o : getStaticSceneObjects(sceneNumber)) o->setActive(active);
}

bool SceneUtil::isSceneActive(int sceneNumber) {
  if (sceneNumber >= 0 && !scenes().byNumber(sceneNumber)) return false;
  std::vector<host::SceneObject*> s = getStaticSceneObjects(sceneNumber);
  // The first static root decides for the scene; a scene without one counts as inactive.
  return !s.empty() && s.front()->activeSelf();
}

// A newly loaded scene keeps its static roots hidden until OnActiveSceneChanged or changeScene
// shows them.
void SceneUtil::OnSceneLoaded(host::Scene& scene, host::SceneLoadMode) { setSceneActive(false, scene.number()); }

void SceneUtil::OnActiveSceneChanged(host::Scene* previous, host::Scene* next) {
  if (!next) return;
  // A recorded scene takes over from the "Main Camera" parent, which is switched off here and
  // comes back when the entry scene becomes active.
  for (int e : sSceneBuildIndexList) {
    if (e >= 0 && e == next->number()) {
      if (parents[4]) parents[4]->setActive(false);
      if (previous) setSceneActive(false, previous->number());
      setSceneActive(true, next->number());
      return;
    }
  }
  if (next->number() == getEntryScene() && parents[4]) parents[4]->setActive(true);
}

void SceneUtil::OnSceneUnloaded(host::Scene&) {
  // The parent camera returns only when no recorded scene is still showing its static roots.
  for (int e : sSceneBuildIndexList)
    if (e >= 0 && isSceneActive(e)) return;
  if (parents[4]) parents[4]->setActive(true);
}

void SceneUtil::calcTransformFromMatrix(host::SceneObject* transform, const VantorMath::Matrix4& m) {
  if (!transform) return;
  transform->setLocalScale(ExtractScale(m));
  transform->setRotation(ExtractRotation(m));
  transform->setPosition(ExtractPosition(m));
}

// Each scale is the length of a matrix row: (0, 3, 4, 0) gives 5. Lengths are never negative, so a
// mirroring matrix loses its sign here.
host::Vec3 SceneUtil::ExtractScale(const VantorMath::Matrix4& m) {
  auto len4 = [](float a, float b, float c, float d) { return std::sqrt(a * a + b * b + c * c + d * d); };
  return {len4(m.m00(), m.m01(), m.m02(), m.m03()), len4(m.m10(), m.m11(), m.m12(), m.m13()),
          len4(m.m20(), m.m21(), m.m22(), m.m23())};
}

// Row 2 is the forward axis and row 1 the up axis; a row of zeros falls back to the unit z or y
// axis.
host::Quat SceneUtil::ExtractRotation(const VantorMath::Matrix4& m) {
  host::Vec3 forward = normalizedOr({m.m20(), m.m21(), m.m22()}, {0, 0, 1});
  host::Vec3 up = normalizedOr({m.m10(), m.m11(), m.m12()}, {0, 1, 0});
  return host::Quat::lookRotation(forward, up);
}

host::Vec3 SceneUtil::ExtractPosition(const VantorMath::Matrix4& m) { return {-m.m30(), -m.m31(), m.m32()}; }

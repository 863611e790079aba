/*
 * Keeps the loaded scenes and their root objects, searches them, and tells subscribers about
 * loads, unloads and changes of the active scene. A Scene owns its roots through unique_ptr;
 * release and adopt hand a root over and keep its parent_ and scene_ pointers in step with its
 * owner. A load takes two steps: loadAsync hands out a SceneLoad, and allowing its activation
 * calls back into finishLoad, which adds the scene.
 */
#include "host/scene_manager.h"

#include <algorithm>

#include "host/log.h"

namespace host {

namespace {

// A false from fn stops the whole walk, while a skipped inactive object returns true, so its
// subtree is left out but its siblings are still visited.
bool visit(SceneObject& o, bool includeInactive, const std::function<bool(SceneObject&)>& fn) {
  if (!includeInactive && !o.activeSelf()) return true;
  if (!fn(o)) return false;
  // The count is read anew each round, so children that fn adds are visited too. When fn returns
  // true it must not have destroyed o, which is still used here.
  for (size_t i = 0; i < o.childCount(); ++i)
    if (!visit(*o.child(i), includeInactive, fn)) return false;
  return true;
}

// The first active object that matches, scene by scene in load order, each depth first.
template <typename Scenes, typename Match>
SceneObject* findFirst(const Scenes& scenes, Match match) {
  SceneObject* found = nullptr;
  for (auto& s : scenes) {
    // The result of visit is dropped, so found itself has to end this loop; otherwise a match
    // under a later root would replace the first one.
    for (size_t i = 0; i < s->rootCount() && !found; ++i)
      visit(*s->root(i), false, [&](SceneObject& o) {
        if (!match(o)) return true;
        found = &o;
        return false;
      });
    if (found) break;
  }
  return found;
}

template <typename List>
void removeId(List& list, int id) {
  list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& p) { return p.first == id; }), list.end());
}

}  // namespace

Scene::Scene(int number, std::string name, std::string path)
    : number_(number), name_(std::move(name)), path_(std::move(path)) {}

Scene::~Scene() { roots_.clear(); }

SceneObject& Scene::createRoot(std::string name) {
  auto o = std::make_unique<SceneObject>(std::move(name));
  SceneObject& ref = *o;
  adopt(std::move(o));
  return ref;
}

// A null parent_ with scene_ set is what marks a root. The object must already be out of its old
// owner's list.
void Scene::adopt(std::unique_ptr<SceneObject> object) {
  object->parent_ = nullptr;
  object->scene_ = this;
  roots_.push_back(std::move(object));
}

// Null when the object is not a root here. Otherwise the caller owns the result, and dropping it
// destroys the object, which is how destroyRoot works.
std::unique_ptr<SceneObject> Scene::release(SceneObject* object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [object](const auto& p) { return p.get() == object; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<SceneObject> o = std::move(*it);
  roots_.erase(it);
  o->scene_ = nullptr;
  return o;
}

void Scene::moveHere(SceneObject& object) {
  if (!object.parent() && object.scene_ == this) return;
  if (!object.parent() && !object.scene_) return;  // held by nobody: not ours to take
  // Read before detach, because world values depend on the parents. A root's local values are its
  // world values, so they can be stored directly: a child at x = 1 under an unrotated, unscaled
  // parent at x = 10 becomes a root at x = 11.
  Vec3 p = object.position(), s = object.lossyScale();
  Quat r = object.rotation();
  adopt(object.detach());
  object.position_ = p;
  object.rotation_ = r;
  object.scale_ = s;
}

bool Scene::destroyRoot(SceneObject* object) { return release(object) != nullptr; }

void SceneLoad::setAllowSceneActivation(bool allow) {
  allow_ = allow;
  // The done_ test keeps a repeated call from finishing the same load twice.
  if (allow && !done_) SceneManager::instance().finishLoad(*this);
}

SceneManager& SceneManager::instance() {
  static SceneManager manager;
  return manager;
}

SceneManager::SceneManager() {
  // Must come before reset, which reads list_[0]; it also gives the entry scene number 0.
  list_.push_back("Entry");
  reset();
}

void SceneManager::reset() {
  // Cleared first, so that active_ does not point at a freed scene while the old objects are
  // destroyed. Listeners are not told about the scenes dropped here.
  active_ = nullptr;
  scenes_.clear();
  renderSettings_ = {};
  scenes_.push_back(std::make_unique<Scene>(0, "Entry", list_[0]));
  Scene& e = *scenes_.back();
  active_ = &e;
  for (const char* name : {"MapScene", "BattleScene", "Sound", "Template"}) e.createRoot(name);
  SceneObject& camera = e.createRoot("Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<CameraComponent>();
  SceneObject& light = e.createRoot("Directional Light");
  light.setRotation(Quat::euler(50, -30, 0));
  light.addComponent<LightComponent>();
}

Scene& SceneManager::entry() {
  for (auto& s : scenes_)
    if (s->number() == 0) return *s;
  reset();  // the entry scene is never unloaded; this only guards a broken state
  return *scenes_.front();
}

bool SceneManager::setActive(Scene* scene) {
  // The pointer is compared, not followed, so one that matches no loaded scene gives false.
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](const auto& p) { return p.get() == scene; });
  if (!scene || it == scenes_.end()) return false;
  if (scene == active_) return true;
  Scene* previous = active_;
  active_ = scene;
  // A copy, so that a listener may subscribe or remove listeners without upsetting the loop; one
  // removed meanwhile is still called this round. active_ already holds the new scene.
  auto fns = activeChanged_;
  for (auto& [id, fn] : fns) fn(previous, scene);
  return true;
}

Scene* SceneManager::byNumber(int number) const {
  for (auto& s : scenes_)
    if (s->number() == number) return s.get();
  return nullptr;
}

Scene* SceneManager::byName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

Scene* SceneManager::byPath(const std::string& path) const {
  for (auto& s : scenes_)
    if (s->path() == path) return s.get();
  return nullptr;
}

// A number is a position in list_, which only grows, so it stays good once given out.
int SceneManager::numberOfPath(const std::string& path) {
  for (size_t i = 0; i < list_.size(); ++i)
    if (list_[i] == path) return static_cast<int>(i);
  list_.push_back(path);
  return static_cast<int>(list_.size() - 1);
}

const std::string& SceneManager::pathOfNumber(int number) const {
  // Static, so that the returned reference outlives the call for a number outside the list.
  static const std::string none;
  return number >= 0 && static_cast<size_t>(number) < list_.size() ? list_[static_cast<size_t>(number)] : none;
}

std::shared_ptr<SceneLoad> SceneManager::loadAsync(int number) {
  if (number < 0 || static_cast<size_t>(number) >= list_.size()) return nullptr;
  auto op = std::make_shared<SceneLoad>();
  op->number_ = number;
  return op;
}

void SceneManager::finishLoad(SceneLoad& op) {
  // Set before the listeners run, so one that allows activation again does not start a second
  // load. A scene that is already loaded completes the operation without a notification.
  op.done_ = true;
  if (byNumber(op.number_)) return;  // already loaded
  const std::string& path = list_[static_cast<size_t>(op.number_)];
  // The scene's name is its file name without folder and extension.
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  // For "maps/town.scene" the name is "town.scene" with its last dot at 4, so "town" remains. A
  // dot in first place is left alone, or the name would become empty.
  if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  log("host: no packaged scene " + path + "; an empty scene stands in");
  scenes_.push_back(std::make_unique<Scene>(op.number_, name, path));
  Scene& s = *scenes_.back();
  auto fns = loadedFns_;
  for (auto& [id, fn] : fns) fn(s, SceneLoadMode::Additive);
}

bool SceneManager::unload(int number) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [number](const auto& p) { return p->number() == number; });
  if (it == scenes_.end() || scenes_.size() < 2) return false;
  // Out of the list before the listeners run, so they no longer find it there, yet gone keeps its
  // objects alive until they return. The size test above guarantees that a first scene remains to
  // become active.
  std::unique_ptr<Scene> gone = std::move(*it);
  scenes_.erase(it);
  if (active_ == gone.get()) active_ = scenes_.front().get();
  auto fns = unloadedFns_;
  for (auto& [id, fn] : fns) fn(*gone);
  return true;
}

int SceneManager::onActiveSceneChanged(ActiveChanged fn) {
  activeChanged_.emplace_back(nextListener_, std::move(fn));
  return nextListener_++;
}

int SceneManager::onSceneLoaded(Loaded fn) {
  loadedFns_.emplace_back(nextListener_, std::move(fn));
  return nextListener_++;
}

int SceneManager::onSceneUnloaded(Unloaded fn) {
  unloadedFns_.emplace_back(nextListener_, std::move(fn));
  return nextListener_++;
}

void SceneManager::removeListener(int id) {
  // One counter numbers all three lists, so an id is in one of them at most and the other calls
  // change nothing.
  removeId(activeChanged_, id);
  removeId(loadedFns_, id);
  removeId(unloadedFns_, id);
}

SceneObject* SceneManager::find(const std::string& name) const {
  return findFirst(scenes_, [&](const SceneObject& o) { return o.name() == name; });
}

SceneObject* SceneManager::findWithTag(const std::string& tag) const {
  return findFirst(scenes_, [&](const SceneObject& o) { return o.tag() == tag; });
}

// fn must not load or unload scenes, since that changes the vector being walked.
void SceneManager::forEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive) const {
  for (auto& s : scenes_)
    for (size_t i = 0; i < s->rootCount(); ++i)
      visit(*s->root(i), includeInactive, [&](SceneObject& o) {
        fn(o);
        return true;
      });
}

}  // namespace host

#pragma once
// The host's scenes: the entry scene "Entry" built in code, and additive loads of the scenes
// of the packaged scene list. Games for this player carry no pre-built scenes, so our loader
// stands in for them: every path has a number, and loading it gives an empty scene at once
// (with one log line), so no caller waiting for a load can hang.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/scene_object.h"

namespace host {

class Scene {
 public:
  Scene(int number, std::string name, std::string path);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int number() const { return number_; }
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }

  size_t rootCount() const { return roots_.size(); }
  SceneObject* root(size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
  SceneObject& createRoot(std::string name);
  // Makes the object a root of this scene (taking it from wherever it was); keeps its world
  // placement.
  void moveHere(SceneObject& object);
  bool destroyRoot(SceneObject* object);

 private:
  friend class SceneObject;
  void adopt(std::unique_ptr<SceneObject> object);
  std::unique_ptr<SceneObject> release(SceneObject* object);

  int number_;
  std::string name_, path_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

// A pending additive load. Progress stops at 0.9 while activation is held back.
class SceneLoad {
 public:
  float progress() const { return done_ ? 1.0f : 0.9f; }
  bool isDone() const { return done_; }
  int sceneNumber() const { return number_; }
  bool allowSceneActivation() const { return allow_; }
  void setAllowSceneActivation(bool allow);

 private:
  friend class SceneManager;
  int number_ = -1;
  bool allow_ = false;
  bool done_ = false;
};

enum class SceneLoadMode { Single, Additive };

struct RenderSettings {
  bool flatAmbient = false;
  Color ambient{0.2f, 0.2f, 0.2f, 1};
};

class SceneManager {
 public:
  static SceneManager& instance();

  // Drops every scene and builds the entry scene again: "MapScene", "BattleScene", "Sound",
  // "Template", "Main Camera" (tag "MainCamera", a camera) and "Directional Light" (a light).
  // Listeners and the scene list stay.
  void reset();

  Scene& entry();
  Scene* active() { return active_; }
  // Makes a loaded scene the active one (where new root objects go). False if not loaded.
  bool setActive(Scene* scene);

  size_t loadedCount() const { return scenes_.size(); }
  Scene* loaded(size_t i) const { return i < scenes_.size() ? scenes_[i].get() : nullptr; }
  Scene* byNumber(int number) const;
  Scene* byName(const std::string& name) const;
  Scene* byPath(const std::string& path) const;

  // The number of a path in the packaged scene list (the entry scene is 0). Every path has
  // one: a path first asked for is added to the list.
  int numberOfPath(const std::string& path);
  const std::string& pathOfNumber(int number) const;

  // Starts an additive load with activation held back until the operation allows it; it then
  // completes at once. Null for a number outside the list.
  std::shared_ptr<SceneLoad> loadAsync(int number);
  // Unloads a loaded scene at once (its objects are destroyed); false if it is not loaded or
  // is the last one. The active scene moves to the first loaded one.
  bool unload(int number);

  // Notifications, in subscription order.
  using ActiveChanged = std::function<void(Scene* previous, Scene* next)>;
  using Loaded = std::function<void(Scene& scene, SceneLoadMode mode)>;
  using Unloaded = std::function<void(Scene& scene)>;
  int onActiveSceneChanged(ActiveChanged fn);
  int onSceneLoaded(Loaded fn);
  int onSceneUnloaded(Unloaded fn);
  void removeListener(int id);

  // Searches over the loaded scenes in load order, roots in order, depth first.
  SceneObject* find(const std::string& name) const;        // active objects only
  SceneObject* findWithTag(const std::string& tag) const;  // active objects only
  void forEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive) const;

  RenderSettings& renderSettings() { return renderSettings_; }

 private:
  friend class SceneLoad;
  SceneManager();
  void finishLoad(SceneLoad& op);

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<std::string> list_;  // the packaged scene list, by number
  Scene* active_ = nullptr;
  std::vector<std::pair<int, ActiveChanged>> activeChanged_;
  std::vector<std::pair<int, Loaded>> loadedFns_;
  std::vector<std::pair<int, Unloaded>> unloadedFns_;
  int nextListener_ = 1;
  RenderSettings renderSettings_;
};

}  // namespace host

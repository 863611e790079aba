#pragma once
// Objects of the host's scene graph: a name, a tag, a layer, an active flag, a transform in
// the host's left-handed space and components. A parent owns its children; a scene owns its
// root objects (host/scene_manager.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/math3d.h"

namespace host {

class Scene;
class SceneObject;

// Layers by number; the host names 0 "Default" and 5 "UI".
constexpr int kLayerDefault = 0;
constexpr int kLayerUi = 5;
// The number of a layer name, or -1 for a name the host does not have.
int layerFromName(const std::string& name);

class SceneComponent {
 public:
  virtual ~SceneComponent() = default;
  SceneObject* object() const { return object_; }

 private:
  friend class SceneObject;
  SceneObject* object_ = nullptr;
};

// A camera: placed by its object's world transform, looking along its +z.
class CameraComponent : public SceneComponent {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  // Viewport in fractions of the screen (x, y from the bottom left, width, height).
  float viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;
  // A projection set directly (replaces the one built from the field of view).
  bool hasProjectionOverride = false;
  Mat4 projectionOverride;
  // A translation in clip space applied after the projection (a screen shake).
  float clipOffsetX = 0, clipOffsetY = 0;
  void resetProjection() {
    hasProjectionOverride = false;
    clipOffsetX = clipOffsetY = 0;
  }
};

// A directional light: shines along its object's +z.
class LightComponent : public SceneComponent {
 public:
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  float range = 10.0f;
};

class SceneObject {
 public:
  explicit SceneObject(std::string name);
  // Identity for the whole run (never reused, never 0), and the live object of an identity.
  uint64_t id() const { return id_; }
  static SceneObject* byId(uint64_t id);

  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return active_; }
  void setActive(bool active) { active_ = active; }
  // Active and under active parents only.
  bool activeInHierarchy() const;

  SceneObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // The scene that holds this object's root, or null while it is held by nobody.
  Scene* scene() const;

  // Moves this object under newParent (null: to the root of the parent's scene, or of the
  // active scene), keeping its world placement when keepWorld. Refused (false) when newParent
  // is this object or below it.
  bool setParent(SceneObject* newParent, bool keepWorld = true);
  // Creates a child (local placement identity).
  SceneObject& createChild(std::string name);
  // Destroys a child and everything below it; false when it is not a child of this object.
  bool destroyChild(SceneObject* child);

  // Local placement relative to the parent.
  Vec3 localPosition() const { return position_; }
  Quat localRotation() const { return rotation_; }
  Vec3 localScale() const { return scale_; }
  void setLocalPosition(const Vec3& p) { position_ = p; }
  void setLocalRotation(const Quat& q) { rotation_ = normalize(q); }
  void setLocalScale(const Vec3& s) { scale_ = s; }
  // World placement.
  Mat4 localToWorld() const;
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);

  // Components, owned by the object.
  template <typename T, typename... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <typename T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // Destroys the component at once; false when it is not one of this object's.
  bool destroyComponent(SceneComponent* component);
  size_t componentCount() const { return components_.size(); }
  SceneComponent* component(size_t i) const { return i < components_.size() ? components_[i].get() : nullptr; }

 private:
  friend class Scene;
  void attach(std::unique_ptr<SceneComponent> c);
  std::unique_ptr<SceneObject> detach();

  uint64_t id_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = kLayerDefault;
  bool active_ = true;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on root objects only
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<SceneComponent>> components_;
  Vec3 position_;
  Quat rotation_;
  Vec3 scale_{1, 1, 1};
};

// A reference that turns null when its object is destroyed (with its scene, its parent or
// on its own), so that long-lived holders never reach a freed object.
class SceneRef {
 public:
  SceneRef() = default;
  SceneRef(SceneObject* o) : id_(o ? o->id() : 0) {}  // NOLINT: converts like a pointer
  SceneObject* get() const { return id_ ? SceneObject::byId(id_) : nullptr; }
  SceneObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const SceneRef& o) const { return get() == o.get(); }

 private:
  uint64_t id_ = 0;
};

}  // namespace host

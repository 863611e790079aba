/*
 * Implements the object tree: who owns an object, where it stands in the world and how its id
 * leads to it. Transforms are stored relative to the parent and world values are worked out on
 * each call, so nothing needs refreshing when a parent moves. A held object sits in its parent's
 * children_ or its scene's roots_; detach takes it out of either, and setParent puts it in its new
 * place.
 */
#include "host/scene_object.h"

#include <algorithm>
#include <unordered_map>

#include "host/scene_manager.h"

namespace host {

int layerFromName(const std::string& name) {
  if (name == "Default") return kLayerDefault;
  if (name == "UI") return kLayerUi;
  return -1;
}

namespace {
// The scene manager creates objects in its constructor, so this table is complete before the
// manager is and outlives it at exit, when those objects still erase their ids.
std::unordered_map<uint64_t, SceneObject*>& liveObjects() {
  static std::unordered_map<uint64_t, SceneObject*> live;
  return live;
}
// Starts at 1 because SceneRef uses 0 for no object.
uint64_t gNextObjectId = 1;
}  // namespace

SceneObject::SceneObject(std::string name) : id_(gNextObjectId++), name_(std::move(name)) { liveObjects()[id_] = this; }

SceneObject* SceneObject::byId(uint64_t id) {
  auto& live = liveObjects();
  auto it = live.find(id);
  return it == live.end() ? nullptr : it->second;
}

SceneObject::~SceneObject() {
  // The id goes first, so byId and every SceneRef already give null while the children and
  // components are being destroyed.
  liveObjects().erase(id_);
  // Children first, then components, so a component never outlives what it looks at.
  children_.clear();
  components_.clear();
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

Scene* SceneObject::scene() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

// Hands ownership to the caller, or null when nobody held the object. Dropping the result destroys
// this object.
std::unique_ptr<SceneObject> SceneObject::detach() {
  std::unique_ptr<SceneObject> self;
  if (parent_) {
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it != list.end()) {
      self = std::move(*it);
      list.erase(it);
    }
    parent_ = nullptr;
  } else if (scene_) {
    self = scene_->release(this);
  }
  scene_ = nullptr;
  return self;
}

bool SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
  // Meeting this object on the way up from the new parent would make a ring that owns itself.
  for (SceneObject* p = newParent; p; p = p->parent_)
    if (p == this) return false;
  if (!parent_ && !scene_) return false;  // not held by any scene
  if (newParent == parent_ && (newParent || scene_)) return true;
  // Found before detach, which clears the pointers that lead to it.
  Scene* home = scene();
  if (!home) home = SceneManager::instance().active();
  Vec3 worldPos = position(), worldScale = lossyScale();
  Quat worldRot = rotation();

  std::unique_ptr<SceneObject> self = detach();
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
  } else {
    home->adopt(std::move(self));
  }
  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // Divides per axis: world scale 6 under a parent of 2 gives local 3. Under a zero parent scale
    // the world value is stored undivided.
    scale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
              ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
  }
  return true;
}

SceneObject& SceneObject::createChild(std::string name) {
  auto child = std::make_unique<SceneObject>(std::move(name));
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

bool SceneObject::destroyChild(SceneObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& p) { return p.get() == child; });
  if (it == children_.end()) return false;
  // Moved out before the erase, so children_ is already consistent when the child's destructor
  // runs.
  std::unique_ptr<SceneObject> gone = std::move(*it);
  children_.erase(it);
  return true;
}

Mat4 SceneObject::localToWorld() const {
  Mat4 local = Mat4::trs(position_, rotation_, scale_);
  // The local matrix applies first: a child at x = 1 under an unrotated parent at x = 10 with
  // scale 2 lands at 12.
  return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 SceneObject::position() const { return parent_ ? parent_->localToWorld().transformPoint(position_) : position_; }

Quat SceneObject::rotation() const { return parent_ ? normalize(parent_->rotation() * rotation_) : rotation_; }

// A product per axis that leaves rotation out, so it is only approximate below a rotated object
// whose parent is scaled unevenly.
Vec3 SceneObject::lossyScale() const {
  Vec3 s = scale_;
  for (const SceneObject* p = parent_; p; p = p->parent_) s = {s.x * p->scale_.x, s.y * p->scale_.y, s.z * p->scale_.z};
  return s;
}

void SceneObject::setPosition(const Vec3& p) {
  position_ = parent_ ? parent_->localToWorld().inverse().transformPoint(p) : p;
}

void SceneObject::setRotation(const Quat& q) {
  // Solves parent * local = q for the local rotation.
  rotation_ = parent_ ? normalize(parent_->rotation().inverse() * q) : normalize(q);
}

void SceneObject::attach(std::unique_ptr<SceneComponent> c) {
  c->object_ = this;
  components_.push_back(std::move(c));
}

bool SceneObject::destroyComponent(SceneComponent* component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [component](const auto& p) { return p.get() == component; });
  if (it == components_.end()) return false;
  std::unique_ptr<SceneComponent> gone = std::move(*it);
  components_.erase(it);
  return true;
}

}  // namespace host

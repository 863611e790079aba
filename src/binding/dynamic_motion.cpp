/*
 * Plays clips on the host animator of its object, after lining up the objects below with the nodes
 * the clip comes from. playMotion goes through adjustRoot, which moves the model's root and copies
 * the motion's pose, while playClipMotion only restores the model's own pose; both hand the clip
 * to ChangeClip, which swaps it inside an override controller. Both paths share lastMotionName, so
 * asking again for the last requested name changes nothing. lastParent and lastRoot record the
 * root's move so that the next adjustRoot can undo it first.
 */
#include "binding/dynamic_motion.h"

#include <stdexcept>

#include "binding/loop_counter.h"
#include "binding/model_data.h"
#include "binding/scene_util.h"
#include "data/file_util.h"
#include "host/model_store.h"

namespace VantorGfx {

using Orvel::Common::FileUtil;

bool DynamicMotion::playMotion(const std::string& motionPath, const MotionInfo& info) {
  if (lastMotionName == info.name) return true;
  // Recorded before loading, so a motion that fails is not tried again until another was.
  lastMotionName = info.name;
  if (!adjustRoot(info, motionPath)) return false;
  auto clips = host::ModelStore::instance().loadClips(motionPath);
  std::shared_ptr<host::AnimationClip> clip = clips.empty() ? nullptr : clips.back();
  // Set before ChangeClip, which derives isLoop from the wrap mode. A file without clips passes
  // null on, which switches the animator off, and the call still returns true.
  if (clip) clip->wrapMode = info.loop ? host::WrapMode::Loop : host::WrapMode::ClampForever;
  ChangeClip(clip);
  return true;
}

// Fits the object tree to the motion file: undoes the previous move, clears old placeholders,
// finds the root, moves it and copies the pose. Returns false when the motion has no nodes or no
// root is found.
bool DynamicMotion::adjustRoot(const MotionInfo& info, const std::string& motionPath) {
  host::SceneObject* self = object();
  if (!self) return false;
  if (host::SceneObject* parent = lastParent.get()) {
    // The root goes back to its old parent before the placeholders are destroyed, because it may
    // hang below one of them and would be lost with it.
    if (host::SceneObject* root = lastRoot.get()) root->setParent(parent, false);
  }
  lastParent = {};
  // Counts down so that removing a child does not shift the ones still to be visited.
  for (size_t i = self->childCount(); i-- > 0;) {
    host::SceneObject* c = self->child(i);
    if (c->tag() == TAG_IGNORE_FOR_FIND) self->destroyChild(c);
  }

  lastMotionObject = host::ModelStore::instance().load(motionPath);
  if (!lastMotionObject || lastMotionObject->nodes.empty()) return false;
  const host::ModelAsset& motion = *lastMotionObject;

  // On the animator object the search starts one level up, so it covers the whole model and not
  // just this branch.
  host::SceneObject* model = self->name() == ModelInstance::ANIMATOR_OBJ_NAME && self->parent() ? self->parent() : self;
  host::SceneObject* newParent = self;
  host::SceneObject* root = info.rootName.empty() ? nullptr : SceneUtil::findChild(model, info.rootName);
  if (!root) {
    // Walk the motion's chain of first children; nodes the model lacks become placeholders.
    const auto& top = motion.nodes[0].children;
    // Node 0 stands for this object itself, so the walk starts at its first child. For a chain A,
    // B, Hips where the model only has Hips, A and B become nested placeholders and Hips moves
    // under B.
    int node = top.empty() ? -1 : top[0];
    while (node >= 0) {
      const host::ModelNodeDesc& n = motion.nodes[static_cast<size_t>(node)];
      if (host::SceneObject* found = SceneUtil::findChild(model, n.name)) {
        root = found;
        break;
      }
      host::SceneObject& ph = newParent->createChild(n.name);
      ph.setTag(TAG_IGNORE_FOR_FIND);
      newParent = &ph;
      node = n.children.empty() ? -1 : n.children[0];
    }
  }
  if (!root) return false;
  lastParent = root->parent();
  lastRoot = root;
  root->setParent(newParent, false);
  // Runs after the move, since children are matched by name level by level and the root must
  // already sit at its place in the motion's tree.
  copyTransformValue(self, motion, 0);
  return true;
}

void DynamicMotion::copyTransformValue(host::SceneObject* a, const host::SceneObject* b) {
  if (!a || !b) return;
  a->setLocalPosition(b->localPosition());
  a->setLocalRotation(b->localRotation());
  a->setLocalScale(b->localScale());
  copyChildTransformValue(a, b);
}

// A child of a without a namesake in b keeps its placement, and nothing below it is visited. Among
// duplicate names in b the first one wins.
void DynamicMotion::copyChildTransformValue(host::SceneObject* a, const host::SceneObject* b) {
  if (!a || !b) return;
  for (size_t i = 0; i < a->childCount(); ++i) {
    host::SceneObject* c = a->child(i);
    for (size_t j = 0; j < b->childCount(); ++j)
      if (b->child(j)->name() == c->name()) {
        copyTransformValue(c, b->child(j));
        break;
      }
  }
}

void DynamicMotion::copyTransformValue(host::SceneObject* a, const host::ModelAsset& asset, int node) {
  if (!a || node < 0 || static_cast<size_t>(node) >= asset.nodes.size()) return;
  const host::ModelNodeDesc& n = asset.nodes[static_cast<size_t>(node)];
  a->setLocalPosition(n.position);
  a->setLocalRotation(n.rotation);
  // The motion file's root carries the import scale, which the instance's x100 already
  // undoes above the animator object.
  a->setLocalScale(node == 0 ? n.scale * ModelData::SCALE_FOR_HOST : n.scale);
  copyChildTransformValue(a, asset, node);
}

void DynamicMotion::copyChildTransformValue(host::SceneObject* a, const host::ModelAsset& asset, int node) {
  if (!a || node < 0 || static_cast<size_t>(node) >= asset.nodes.size()) return;
  const auto& kids = asset.nodes[static_cast<size_t>(node)].children;
  for (size_t i = 0; i < a->childCount(); ++i) {
    host::SceneObject* c = a->child(i);
    for (int k : kids)
      if (asset.nodes[static_cast<size_t>(k)].name == c->name()) {
        copyTransformValue(c, asset, k);
        break;
      }
  }
}

void DynamicMotion::playClipMotion(ModelInstance* inst, const std::string& name) {
  if (lastMotionName == name) return;
  lastMotionName = name;
  ModelData* t = inst ? inst->getModel() : nullptr;
  if (!t) return;
  // Starts from the children, so this object's own placement stays as it is.
  copyChildTransformValue(object(), t->obj.get());
  auto clips = host::ModelStore::instance().loadClips(SceneUtil::pathConvertToHostResource(t->path, true));
  // Clip names are compared without regard to case; when none matches, the animator keeps its
  // current clip.
  const std::string want = FileUtil::toLower(name);
  for (const auto& c : clips)
    if (FileUtil::toLower(c->name) == want) {
      ChangeClip(c);
      return;
    }
}

// The first call wraps the animator's controller in an override and installs it; later calls find
// that override by the cast. Clips are thus replaced on the override and not on the base
// controller. The returned pointer is not owned by the caller.
host::AnimatorOverrideController* DynamicMotion::getController() {
  host::SceneObject* self = object();
  auto* animator = self ? self->getComponent<host::Animator>() : nullptr;
  if (!animator || !animator->controller()) return nullptr;
  if (auto* o = dynamic_cast<host::AnimatorOverrideController*>(animator->controller().get())) return o;
  auto base = std::dynamic_pointer_cast<host::AnimatorController>(animator->controller());
  if (!base) return nullptr;
  auto over = std::make_shared<host::AnimatorOverrideController>(base);
  animator->setController(over);
  return over.get();
}

void DynamicMotion::ChangeClip(std::shared_ptr<const host::AnimationClip> clip) {
  host::SceneObject* self = object();
  auto* animator = self ? self->getComponent<host::Animator>() : nullptr;
  if (!animator) return;
  host::AnimatorOverrideController* ctl = getController();
  if (!ctl) return;
  animator->enabled = clip != nullptr;
  if (!clip) return;
  ctl->setClip(DEFAULT_CLIP_NAME, clip);
  // Kept even when the object is inactive, because onEnable passes it to the animator later.
  isLoop = clip->wrapMode == host::WrapMode::Loop;
  if (!self->activeInHierarchy()) return;  // applied again on enable
  animator->setBool("loop", isLoop);
  animator->setTrigger("init");
  // Starts at -1 because LoopCounter adds one on each state exit, so the first exit after this
  // brings the count to 0.
  if (auto* lc = animator->getBehaviour<LoopCounter>()) lc->loopCount = -1;
}

float DynamicMotion::getMotionLoopCount() const {
  host::SceneObject* self = object();
  auto* animator = self ? self->getComponent<host::Animator>() : nullptr;
  if (!animator) return 0;
  auto* lc = animator->getBehaviour<LoopCounter>();
  if (!lc) return 0;
  // Whole exits plus the progress within the current state: a count of 2 at normalized time 0.5
  // gives 2.5.
  return animator->currentState().normalizedTime + static_cast<float>(lc->loopCount);
}

bool DynamicMotion::containsClip(const std::string& name) {
  throw std::logic_error("DynamicMotion::containsClip is not implemented (" + name + ")");
}

void DynamicMotion::onEnable() {
  host::SceneObject* self = object();
  if (auto* animator = self ? self->getComponent<host::Animator>() : nullptr) animator->setBool("loop", isLoop);
}

}  // namespace VantorGfx

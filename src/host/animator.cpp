/*
 * Plays the first state of a controller on a scene object. setController copies the controller's
 * bools and makes fresh behaviours, so animators sharing a controller keep their own parameters
 * and time. update then takes a pending restart trigger, advances the time, handles the loop and
 * writes the pose. The clip itself is found through an override controller, while states and
 * parameters come from its base.
 */
#include "host/animator.h"

#include <algorithm>

namespace host {

std::shared_ptr<AnimatorController> AnimatorController::named(const std::string& name) {
  // Built on the first call and shared by later ones, so changes to its states reach each animator
  // that is given it afterwards.
  static std::shared_ptr<AnimatorController> motion = [] {
    auto c = std::make_shared<AnimatorController>("Motion Controller");
    c->states().push_back({"Take 001", "Take 001", "loop", "init", {}, {}});
    c->bools()["loop"] = false;
    c->triggers().push_back("init");
    return c;
  }();
  return name == "Motion Controller" ? motion : nullptr;
}

void AnimatorController::addBehaviourOnce(size_t state, const std::string& key, BehaviourFactory make) {
  if (state >= states_.size()) return;
  State& s = states_[state];
  if (std::find(s.behaviourKeys.begin(), s.behaviourKeys.end(), key) != s.behaviourKeys.end()) return;
  s.behaviourKeys.push_back(key);
  s.behaviours.push_back(std::move(make));
}

void AnimatorOverrideController::setClip(const std::string& slot, std::shared_ptr<const AnimationClip> clip) {
  clips_[slot] = std::move(clip);
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::clip(const std::string& slot) const {
  auto it = clips_.find(slot);
  return it == clips_.end() ? nullptr : it->second;
}

// Looks through an override to the controller beneath it. Null when no controller is set, which
// callers treat as nothing to play.
const AnimatorController* Animator::baseController() const {
  if (auto* c = dynamic_cast<const AnimatorController*>(controller_.get())) return c;
  if (auto* o = dynamic_cast<const AnimatorOverrideController*>(controller_.get())) return o->base().get();
  return nullptr;
}

void Animator::setController(std::shared_ptr<RuntimeAnimatorController> controller) {
  controller_ = std::move(controller);
  behaviours_.clear();
  bools_.clear();
  pendingTriggers_.clear();
  time_ = 0;
  if (const AnimatorController* c = baseController()) {
    bools_ = c->bools();
    if (!c->states().empty())
      for (const auto& make : c->states()[0].behaviours)
        if (make) behaviours_.push_back(make());
  }
}

void Animator::setBool(const std::string& name, bool value) {
  // The map holds just the names the controller declared, so an unknown name is ignored rather
  // than added.
  if (bools_.count(name)) bools_[name] = value;
}

bool Animator::getBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::setTrigger(const std::string& name) {
  const AnimatorController* c = baseController();
  if (!c || std::find(c->triggers().begin(), c->triggers().end(), name) == c->triggers().end()) return;
  // A trigger waits at most once: two sets before an update give one restart.
  if (std::find(pendingTriggers_.begin(), pendingTriggers_.end(), name) == pendingTriggers_.end())
    pendingTriggers_.push_back(name);
}

void Animator::resetTrigger(const std::string& name) { std::erase(pendingTriggers_, name); }

const AnimationClip* Animator::currentClip() const {
  const AnimatorController* c = baseController();
  if (!c || c->states().empty()) return nullptr;
  // A plain controller has slots but no clips. The raw pointer stays valid while the override
  // keeps that clip in its slot.
  if (auto* o = dynamic_cast<const AnimatorOverrideController*>(controller_.get()))
    return o->clip(c->states()[0].clipSlot).get();
  return nullptr;
}

AnimatorStateInfo Animator::currentState() const {
  AnimatorStateInfo info;
  const AnimatorController* c = baseController();
  if (!c || c->states().empty()) return info;
  info.name = c->states()[0].name;
  const AnimationClip* clip = currentClip();
  info.length = clip ? clip->length : 0;
  // A state without a clip or of no length counts as finished.
  info.normalizedTime = info.length > 0 ? time_ / info.length : 1.0f;
  return info;
}

void Animator::exitState() {
  AnimatorStateInfo info = currentState();
  for (auto& b : behaviours_) b->onStateExit(*this, info, 0);
}

void Animator::update(float dt) {
  if (!enabled) return;
  const AnimatorController* c = baseController();
  if (!c || c->states().empty()) return;
  const AnimatorController::State& state = c->states()[0];
  auto trig = std::find(pendingTriggers_.begin(), pendingTriggers_.end(), state.restartTrigger);
  if (trig != pendingTriggers_.end()) {
    // Erased before the exit calls, so a behaviour that sets the trigger again gets another
    // restart on the next update.
    pendingTriggers_.erase(trig);
    // Runs before the time is reset, so behaviours see how far the state had come.
    exitState();
    time_ = 0;
  }
  time_ += std::max(dt, 0.0f);
  const AnimationClip* clip = currentClip();
  const float length = clip ? clip->length : 0;
  if (getBool(state.loopBool)) {
    if (length > 0) {
      // Each pass over the end leaves the state and enters it again.
      while (time_ >= length) {
        // Subtracted before the exit, so the overshoot carries on and a long step fires several
        // exits: length 2 and time 5 give exits at times 3 and 1.
        time_ -= length;
        exitState();
      }
    } else if (dt > 0) {
      // With no length to wrap by, a looping state ends once per update that moves time.
      exitState();
      time_ = 0;
    }
  }
  applyPose();
}

void Animator::applyPose() {
  const AnimationClip* clip = currentClip();
  SceneObject* self = object();
  if (!clip || !self) return;
  std::map<std::string, SceneObject*> byName;
  std::vector<SceneObject*> stack{self};
  // Walks the tree depth first from the animator's own object, pushing children in reverse so they
  // are visited in order. emplace keeps the first object found under a name, so later duplicates
  // are not animated.
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    byName.emplace(o->name(), o);
    for (size_t i = o->childCount(); i-- > 0;) stack.push_back(o->child(i));
  }
  // A looping state has wrapped its time already; others hold the last pose past the end.
  clip->sample(time_, [&](const std::string& node, const NodeSample& s) {
    auto it = byName.find(node);
    // Curves for nodes that are not in the tree are skipped.
    if (it == byName.end()) return;
    if (s.position) it->second->setLocalPosition(*s.position);
    if (s.rotation) it->second->setLocalRotation(*s.rotation);
    if (s.scale) it->second->setLocalScale(*s.scale);
  });
}

}  // namespace host

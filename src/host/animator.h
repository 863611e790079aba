#pragma once
// The animator: a one-layer state machine over animation clips, as the motion system needs
// it. The host's controller "Motion Controller" has one state whose clip comes from the slot
// "Take 001"; its bool "loop" makes the state start over at its end (leaving and entering it
// again), and its trigger "init" restarts it. Behaviours attached to the state hear each exit.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/animation_clip.h"
#include "host/scene_object.h"

namespace host {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // time in the state over the clip's length; grows past 1 when not looping
  float length = 0;          // seconds
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void onStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) {
    (void)animator, (void)state, (void)layer;
  }
};

class RuntimeAnimatorController {
 public:
  virtual ~RuntimeAnimatorController() = default;
  virtual const std::string& name() const = 0;
};

class AnimatorController : public RuntimeAnimatorController {
 public:
  using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
  struct State {
    std::string name;
    std::string clipSlot;        // the motion the state plays
    std::string loopBool;        // bool parameter that makes the state repeat at its end
    std::string restartTrigger;  // trigger that restarts the state
    std::vector<BehaviourFactory> behaviours;
    std::vector<std::string> behaviourKeys;  // of behaviours added with addBehaviourOnce
  };

  explicit AnimatorController(std::string name) : name_(std::move(name)) {}
  const std::string& name() const override { return name_; }
  std::vector<State>& states() { return states_; }
  const std::vector<State>& states() const { return states_; }
  std::map<std::string, bool>& bools() { return bools_; }
  const std::map<std::string, bool>& bools() const { return bools_; }
  std::vector<std::string>& triggers() { return triggers_; }
  const std::vector<std::string>& triggers() const { return triggers_; }

  // Adds a behaviour to the state unless one was added under the same key before.
  void addBehaviourOnce(size_t state, const std::string& key, BehaviourFactory make);

  // The host's named controllers; null for a name the host does not have. The same object on
  // every call, so the binding can attach its behaviours once.
  static std::shared_ptr<AnimatorController> named(const std::string& name);

 private:
  std::string name_;
  std::vector<State> states_;
  std::map<std::string, bool> bools_;
  std::vector<std::string> triggers_;
};

// A controller with some of its clip slots filled in.
class AnimatorOverrideController : public RuntimeAnimatorController {
 public:
  explicit AnimatorOverrideController(std::shared_ptr<AnimatorController> base) : base_(std::move(base)) {}
  const std::string& name() const override { return base_->name(); }
  const std::shared_ptr<AnimatorController>& base() const { return base_; }
  void setClip(const std::string& slot, std::shared_ptr<const AnimationClip> clip);
  std::shared_ptr<const AnimationClip> clip(const std::string& slot) const;

 private:
  std::shared_ptr<AnimatorController> base_;
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
};

class Animator : public SceneComponent {
 public:
  bool enabled = true;

  void setController(std::shared_ptr<RuntimeAnimatorController> controller);
  const std::shared_ptr<RuntimeAnimatorController>& controller() const { return controller_; }

  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name) const;
  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);

  AnimatorStateInfo currentState() const;
  const AnimationClip* currentClip() const;
  float stateTime() const { return time_; }

  template <typename T>
  T* getBehaviour() const {
    for (const auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }

  // Advances the state by dt seconds (firing exits for restarts and loops), then writes the
  // clip's pose onto the descendants of the animator's object by name.
  void update(float dt);
  // Writes the current pose without advancing time.
  void applyPose();

 private:
  const AnimatorController* baseController() const;
  void exitState();

  std::shared_ptr<RuntimeAnimatorController> controller_;
  std::map<std::string, bool> bools_;
  std::vector<std::string> pendingTriggers_;
  std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours_;
  float time_ = 0;
};

}  // namespace host

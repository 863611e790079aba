#pragma once
// Scene components that the host steps every frame: update while enabled on an active object,
// lateUpdate after every update of the frame, start once before the first update, and the
// notices when being live starts (onEnable) or stops (onDisable).
#include "host/scene_manager.h"
#include "host/scene_object.h"

namespace host {

class Behaviour : public SceneComponent {
 public:
  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  // Enabled and on an object active in its hierarchy.
  bool isActiveAndEnabled() const;

  virtual void start() {}
  virtual void update(float dt) { (void)dt; }
  virtual void lateUpdate(float dt) { (void)dt; }
  virtual void onEnable() {}
  virtual void onDisable() {}

 private:
  friend void stepBehaviours(SceneManager& scenes, float dt);
  bool enabled_ = true;
  bool wasLive_ = false;
  bool started_ = false;
};

// Sends the enable and disable notices that are due, then starts (the first time) and updates
// each live behaviour, then late-updates them, in scene order.
void stepBehaviours(SceneManager& scenes, float dt);

}  // namespace host

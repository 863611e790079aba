/*
 * Gathers the scenes' behaviours into one list and walks it three times: enable and disable
 * notices, then start and update, then late update, with wasLive_ carrying the first walk's
 * finding to the other two.
 */
#include "host/behaviour.h"

#include <vector>

namespace host {

bool Behaviour::isActiveAndEnabled() const { return enabled_ && object() && object()->activeInHierarchy(); }

void stepBehaviours(SceneManager& scenes, float dt) {
  std::vector<Behaviour*> all;
  scenes.forEachObject(
      [&](SceneObject& o) {
        for (size_t i = 0; i < o.componentCount(); ++i)
          if (auto* b = dynamic_cast<Behaviour*>(o.component(i))) all.push_back(b);
      },
      true);
  for (Behaviour* b : all) {
    bool live = b->isActiveAndEnabled();
    if (live && !b->wasLive_) b->onEnable();
    if (!live && b->wasLive_) b->onDisable();
    b->wasLive_ = live;
  }
  for (Behaviour* b : all) {
    // A behaviour disabled during this pass still updates, because its liveness was settled in the
    // pass above.
    if (!b->wasLive_) continue;
    if (!b->started_) {
      b->started_ = true;
      b->start();
    }
    b->update(dt);
  }
  for (Behaviour* b : all)
    if (b->wasLive_) b->lateUpdate(dt);
}

}  // namespace host

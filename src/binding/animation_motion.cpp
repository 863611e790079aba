/*
 * Passes the loop setting to the animator before triggering it, so the motion starts with the
 * right value.
 */
#include "binding/animation_motion.h"

#include "host/animator.h"

void AnimationMotion::Run() {
  host::Animator* a = object() ? object()->getComponent<host::Animator>() : nullptr;
  if (!a) return;
  a->setBool("loop", IsLoop);
  a->setTrigger("init");
}

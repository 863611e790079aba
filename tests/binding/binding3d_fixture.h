#pragma once
// A fresh entry scene with the binding's parents for each 3D binding test.
#include <gtest/gtest.h>

#include "binding/scene_util.h"
#include "host/model_store.h"
#include "host/behaviour.h"
#include "host/scene3d.h"
#include "host/scene_render.h"
#include "host/scene_manager.h"

namespace testing_support {

class Binding3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    SceneUtil::Initialize();
  }
  void TearDown() override {
    host::flushEndOfFrameDestroys(host::SceneManager::instance());
    host::ModelStore::instance().setResources(nullptr);
    SceneUtil::reset();
    host::SceneManager::instance().reset();
  }
  host::SceneManager& scenes() { return host::SceneManager::instance(); }
  // The end of one frame: behaviours and animators step, deferred destruction happens.
  void frame(float dt = 1.0f / 60) {
    host::stepBehaviours(scenes(), dt);
    host::stepAnimators(scenes(), dt);
    host::flushEndOfFrameDestroys(scenes());
  }
};

}  // namespace testing_support

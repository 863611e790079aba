#pragma once
// A fresh entry scene with the binding's parents for each 3D binding test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "binding/scene_util.h"
#include "host/gl.h"
#include "host/render3d.h"
#include "host/runtime.h"
#include "host/model_store.h"
#include "host/behaviour.h"
#include "host/scene3d.h"
#include "host/scene_render.h"
#include "host/scene_manager.h"
#include "support/camera_frame.h"
#include "support/golden_3d.h"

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
  // Every camera of the scene drawn into the window (support/camera_frame.h).
  std::vector<uint8_t> drawCameras(host::Runtime& rt, int w, int h) {
    return testing_support::drawCameras(scenes(), rt, w, h);
  }
  std::vector<int> pixelUnder(const std::vector<uint8_t>& px, int w, int h, host::Vec3 p) {
    return testing_support::pixelUnder(scenes(), px, w, h, p);
  }
};

}  // namespace testing_support

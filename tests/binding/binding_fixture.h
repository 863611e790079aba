#pragma once
// Every test of the bridge starts from the state of start-up: a fresh entry scene, the
// renders made and the bridge initialised, with nothing queued.
#include <gtest/gtest.h>

#include "binding/light.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "binding/sprite_batch.h"
#include "binding/texture.h"
#include "host/scene_manager.h"

namespace testing_support {

class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override { restart(false); }
  void TearDown() override {
    SceneUtil::reset();
    VantorGfx::Render::reset();
    VantorGfx::Light::reset();
    VantorGfx::SpriteBatch::drawCalls.clear();
    SceneUtil::sDivideMapScene = false;
    SceneUtil::sResolutionUp = nullptr;
    host::SceneManager::instance().reset();
  }
  // Start-up again, with or without pre-built map scenes.
  void restart(bool divideMapScene) {
    TearDown();
    SceneUtil::sDivideMapScene = divideMapScene;
    SceneUtil::sResolutionUp = [this] { ++resolutionSteps; };
    VantorGfx::Render::InitializeRender();
    SceneUtil::Initialize();
  }
  int resolutionSteps = 0;
};

}  // namespace testing_support

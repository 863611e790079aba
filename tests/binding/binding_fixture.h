#pragma once
// Every test of the bridge starts from the state of start-up: a fresh entry scene, the
// renders made and the bridge initialised, with nothing queued.
#include <gtest/gtest.h>

#include "binding/app_link.h"
#include "binding/light.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "binding/sprite_batch.h"
#include "binding/static_model_batcher.h"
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
    VantorGfx::SpriteBatch::reset();
    VantorGfx::StaticModelBatcher::reset();
    SceneUtil::sDivideMapScene = false;
    Vantor::AppLink::reset();
    host::SceneManager::instance().reset();
  }
  // Start-up again, with or without pre-built map scenes.
  void restart(bool divideMapScene) {
    TearDown();
    SceneUtil::sDivideMapScene = divideMapScene;
    Vantor::AppLink::install(&link);
    VantorGfx::Render::InitializeRender();
    SceneUtil::Initialize();
  }
  // The application's side: counts the resolution steps.
  struct Link : Vantor::AppLink {
    int* steps;
    explicit Link(int* s) : steps(s) {}
    void resolutionUp() override { ++*steps; }
  };
  int resolutionSteps = 0;
  Link link{&resolutionSteps};
};

}  // namespace testing_support

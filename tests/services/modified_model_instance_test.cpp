/*
 * Exercises the path from a model file to a moving instance: Graphics caches one ModifiedModelData
 * per full path, and each load returns an instance over that shared data. Instances keep their own
 * clocks and turn them into texture offsets on update. The cache and the installed fog are shared
 * state, so the tests hand loaded models back through UnloadModel and reset the fog after use.
 * Weather effects are checked for the same clean release from the particle cache.
 */
#include "services/modified_model_instance.h"

#include <gtest/gtest.h>

#include "binding/draw_info.h"
#include "host/log.h"
#include "model_fixture.h"
#include "services/environment_effect.h"
#include "services/fog_param.h"
#include "services/graphics.h"

namespace {

using Orvel::Engine::EnvironmentEffect;
using Orvel::Engine::Graphics;
using Orvel::Engine::ModifiedModelData;
using Orvel::Engine::ModifiedModelInstance;

class ModelCacheTest : public model_test::DemoAssetsTest {};

// Counts the draw states it is asked to fog.
struct CountingFog : Orvel::Engine::FogParam {
  // Mutable because applyFog is const and still has to count.
  mutable int calls = 0;
  void applyFog(VantorGfx::DrawInfo*) const override { ++calls; }
};

TEST_F(ModelCacheTest, TwoPathsOfOneFullPathShareOneModelData) {
  auto a = Graphics::LoadModel(model_test::kObjects + "torch.gltf");
  // Spelled differently but resolving to the same file, so the cache key has to be the normalised
  // path.
  auto b = Graphics::LoadModel("res/map/object/../object/torch.gltf");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->modifiedModel, b->modifiedModel);
  EXPECT_EQ(Graphics::sInstance->mModelDictionary.size(), 1u);
  EXPECT_EQ(a->modifiedModel->model->refcount, 2);
  // Unloading one of two users keeps the entry; it goes away with the last one.
  Graphics::UnloadModel(std::move(a));
  EXPECT_EQ(Graphics::sInstance->mModelDictionary.size(), 1u);
  Graphics::UnloadModel(std::move(b));
  EXPECT_TRUE(Graphics::sInstance->mModelDictionary.empty());
  // Loaded again, the model is read anew.
  auto c = Graphics::LoadModel(model_test::kObjects + "torch.gltf");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->modifiedModel->stopanimFrames[0], 8);
  Graphics::UnloadModel(std::move(c));
}

TEST_F(ModelCacheTest, MissingModelGivesAnInstanceOverTheEmptyModel) {
  // The message appears only with logging on, so it is enabled before the capture and switched off
  // again afterwards.
  host::setLogEnabled(true);
  testing::internal::CaptureStderr();
  auto m = Graphics::LoadModel(model_test::kObjects + "nothing.gltf");
  std::string err = testing::internal::GetCapturedStderr();
  host::setLogEnabled(false);
  ASSERT_TRUE(m && m->inst);
  EXPECT_NE(err.find("is not found."), std::string::npos) << err;
  EXPECT_TRUE(m->modifiedModel->motions.empty());
  Graphics::UnloadModel(std::move(m));
  EXPECT_TRUE(Graphics::sInstance->mModelDictionary.empty());
}

TEST_F(ModelCacheTest, TheFirstMotionPlaysAndSideFileSettingsApply) {
  auto lamp = Graphics::LoadModel(model_test::kObjects + "lamp.gltf");
  ASSERT_TRUE(lamp);
  ASSERT_EQ(lamp->modifiedModel->motions.size(), 2u);
  EXPECT_EQ(lamp->modifiedModel->motions[0].name, "idle");
  auto torch = Graphics::LoadModel(model_test::kObjects + "torch.gltf");
  VantorGfx::DrawInfo* di = torch->inst->getDrawInfo(0);
  ASSERT_TRUE(di);
  EXPECT_FALSE(di->depthWrite);  // "depthwrite false" of material 0
  EXPECT_TRUE(di->shader);       // "map", or "map_notex" without a texture
  Graphics::UnloadModel(std::move(lamp));
  Graphics::UnloadModel(std::move(torch));
}

// Clocks by hand: the data's settings set directly, the instance advanced by fixed steps.
TEST_F(ModelCacheTest, FlipBookAndScrollOffsets) {
  ModifiedModelData data;
  data.model = VantorGfx::ModelData::load(model_test::kObjects + "torch.gltf");
  data.parseDef("mtl m\ntexstopanim 4 2 8 0.1\n");
  ModifiedModelInstance flip(&data);
  // 0.55 / 0.1 gives cell 5. With 4 columns and 2 rows that is 5 % 4 = 1, so U is 1/4, and 5 / 4 =
  // 1, so V is 1/2.
  flip.update(0.55f);
  EXPECT_FLOAT_EQ(flip.uscroll[0], 0.25f);  // cell 5: column 1, row 1
  EXPECT_FLOAT_EQ(flip.vscroll[0], 0.5f);
  flip.update(0.3f);  // 0.85 s: cell 8 -> 0
  EXPECT_FLOAT_EQ(flip.uscroll[0], 0.0f);
  EXPECT_FLOAT_EQ(flip.vscroll[0], 1.0f);
  // A clock that has run for days still shows a cell of the cycle.
  flip.stopanimTime[0] = 3.0e7f;
  flip.update(0.0f);
  EXPECT_GE(flip.uscroll[0], 0.0f);
  EXPECT_LT(flip.uscroll[0], 1.0f);
  // The instance points at the local data, so it is released while that data still exists.
  flip.Release();

  ModifiedModelData off;
  // Parsed before the model is set, so the name maps to material 0. Zero rows leave the flip book
  // off, and the scroll speed drives U instead.
  off.parseDef("mtl m\ntexstopanim 4 0 8 0.1\nuscrollspeed 0.5\n");
  off.model = VantorGfx::ModelData::load(model_test::kObjects + "torch.gltf");
  ModifiedModelInstance scroll(&off);
  CountingFog fog;
  // The installed pointer refers to a local object, so the reset after the loop must come before
  // it goes out of scope.
  Orvel::Engine::FogParam::install(&fog);
  for (int i = 0; i < 60; ++i) scroll.update(1.0f / 60);
  Orvel::Engine::FogParam::reset();
  EXPECT_NEAR(scroll.uscroll[0], 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(scroll.vscroll[0], 0.0f);
  // A lower bound: at least one draw state is fogged per update, however many materials the model
  // has.
  EXPECT_GE(fog.calls, 60);
  for (int i = 0; i < 90; ++i) scroll.update(1.0f / 60);
  // 150 steps of 1/60 s make 2.5 s, and 2.5 x 0.5 = 1.25.
  EXPECT_NEAR(scroll.uscroll[0], 1.25f, 1e-4f);  // no wrap
  scroll.Release();
}

TEST_F(ModelCacheTest, WeatherByNumber) {
  // Numbers 1 to 6 each have an effect. 7 has none, and drawing or resetting it must still be
  // harmless.
  for (int n = 1; n <= 6; ++n) {
    EnvironmentEffect w(static_cast<EnvironmentEffect::Type>(n));
    EXPECT_TRUE(w.env) << n;
    w.Draw(nullptr, {0, 0, 0}, 1.0f / 60);
    w.Reset();
    EXPECT_FALSE(w.env);
  }
  // Reset has to give back each effect's particle data, or entries would remain here.
  EXPECT_TRUE(Graphics::sInstance->mParticleDictionary.empty());
  EnvironmentEffect none(static_cast<EnvironmentEffect::Type>(7));
  EXPECT_FALSE(none.env);
  none.Draw(nullptr, {0, 0, 0}, 1.0f / 60);
  none.Reset();
  EXPECT_FALSE(EnvironmentEffect::fileOf(EnvironmentEffect::Type::NONE));
}

}  // namespace

#pragma once
// One placed copy of a cached model: the binding's model instance with the side file's
// shaders, depth-write flags and motions applied, and its own texture scroll and flip-book
// clocks, advanced once a frame by its owner.
#include <memory>
#include <vector>

#include "binding/model_data.h"
#include "binding/shader.h"
#include "services/modified_model_data.h"

namespace Orvel::Engine {

class ModifiedModelInstance {
 public:
  std::unique_ptr<VantorGfx::ModelInstance> inst;
  ModifiedModelData* modifiedModel = nullptr;  // the cache's; not owned
  std::vector<float> uscroll;
  std::vector<float> vscroll;
  std::vector<float> stopanimTime;  // each material's flip-book clock in seconds

  explicit ModifiedModelInstance(ModifiedModelData* data);
  ModifiedModelInstance(const ModifiedModelInstance&) = delete;
  ModifiedModelInstance& operator=(const ModifiedModelInstance&) = delete;

  // Advances the clocks by the frame's time and applies offsets and fog to every draw state.
  void update();
  // The same advance by a given time (seconds).
  void update(float elapsed);
  void reapplyMtlScrollState();
  void Release();

  // The shaders the draw states point at; the draw states keep only their address.
  std::vector<std::unique_ptr<VantorGfx::Shader>> shaders;

 private:
  void applyOffsets(bool withFog);
};

}  // namespace Orvel::Engine

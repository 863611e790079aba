// The model cache of the graphics facade: one ModifiedModelData per full model path, shared
// by every instance loaded from it and freed with the last one.
#include "binding/draw_info.h"
#include "binding/shader.h"
#include "data/file_util.h"
#include "services/graphics.h"
#include "services/modified_model_data.h"
#include "services/modified_model_instance.h"

namespace Orvel::Engine {

using Common::FileUtil;

std::unique_ptr<ModifiedModelInstance> Graphics::LoadModel(const std::string& inPath) {
  if (!sInstance) return nullptr;
  const std::string path = FileUtil::GetFullPath(inPath);
  setCurrentResourceDir(FileUtil::getDirName(path), true);
  auto& dict = sInstance->mModelDictionary;
  auto it = dict.find(path);
  if (it == dict.end()) {
    std::unique_ptr<VantorGfx::ModelData> model = VantorGfx::ModelData::load(path);
    // A failed load returns before anything is stored, so the next call for the same path tries to
    // load again.
    if (!model) return nullptr;
    auto data = std::make_unique<ModifiedModelData>();
    data->init(std::move(model), path);
    it = dict.emplace(path, std::move(data)).first;
  }
  if (!it->second) return nullptr;
  // The instance gets a bare pointer into the cache entry, so the map must keep owning the data
  // while the instance uses it.
  auto inst = std::make_unique<ModifiedModelInstance>(it->second.get());
  for (int i = 0;; ++i) {
    VantorGfx::DrawInfo* di = inst->inst->getDrawInfo(i);
    if (!di) break;
    // Only parts without a texture in slot 0 get the shader. The core owns that one shader, and
    // the parts hold a plain pointer to it.
    if (di->getTexture(0)) continue;
    if (!sInstance->mNoTexShader) sInstance->mNoTexShader = VantorGfx::Shader::load("map_notex");
    di->setShader(sInstance->mNoTexShader.get());
  }
  return inst;
}

void Graphics::UnloadModel(std::unique_ptr<ModifiedModelInstance> inst) {
  if (!inst) return;
  // Taken first, because the instance is gone by the time the count and path are read.
  ModifiedModelData* data = inst->modifiedModel;
  inst->Release();
  inst.reset();
  if (!data || !data->model || data->model->refcount != 0 || !sInstance) return;
  auto& dict = sInstance->mModelDictionary;
  auto it = dict.find(data->model->path);
  // The entry must hold this very object; data cached under the path by someone else stays.
  if (it == dict.end() || it->second.get() != data) return;
  // Moved out before the erase, so the data outlives its map entry for both Release calls.
  std::unique_ptr<ModifiedModelData> owned = std::move(it->second);
  dict.erase(it);
  owned->Release();
  owned->model->Release();
}

}  // namespace Orvel::Engine

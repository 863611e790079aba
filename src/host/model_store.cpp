/*
 * Loads models by resource name and keeps each result, so repeated requests share one asset. A
 * request is answered from the loaded models, then from the remembered failures, and only then by
 * an import from a file or from bytes. Changing the resource source empties both records, while
 * unloadUnused drops only loaded models.
 */
#include "host/model_store.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace host {

ModelStore& ModelStore::instance() {
  static ModelStore store;
  return store;
}

// Entries are lower case and start with a dot; load lowers a file's extension before comparing it.
const std::vector<std::string>& ModelStore::extensions() {
  static const std::vector<std::string> list = {".gltf", ".glb", ".fbx", ".dae", ".obj"};
  return list;
}

// Keeps only the pointer, so the source must outlive its use here. Old results are dropped because
// a name may mean something else in the new source.
void ModelStore::setResources(const ResourceSource* resources) {
  resources_ = resources;
  cache_.clear();
  failed_.clear();
}

std::shared_ptr<const ModelAsset> ModelStore::load(const std::string& name, std::string* error) {
  auto it = cache_.find(name);
  if (it != cache_.end()) return it->second;
  auto f = failed_.find(name);
  // A failed name is not tried again until setResources is called; the first message is returned
  // each time.
  if (f != failed_.end()) {
    if (error) *error = f->second;
    return nullptr;
  }
  std::string why;
  std::shared_ptr<const ModelAsset> asset;
  auto lowerExt = [](const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
  };
  auto isModelExt = [&](const std::string& ext) {
    return std::find(extensions().begin(), extensions().end(), ext) != extensions().end();
  };
  if (!resources_) {
    // With a folder source the importer gets a real path and can find textures beside the model;
    // other sources supply only bytes.
    why = "no packaged resources to find the model " + name + " in";
  } else if (auto* folder = dynamic_cast<const PackagedResources*>(resources_)) {
    if (auto path = folder->find(name, extensions())) {
      if (!isModelExt(lowerExt(*path)))
        why = "the resource " + name + " (" + path->string() + ") is not a model file";
      else
        asset = importModel(path->string(), &why);
    } else {
      why = "no model file for the resource " + name;
    }
  } else if (auto bytes = resources_->readBytes(name)) {
    std::string ext = lowerExt(std::filesystem::path(name));
    // "units/fox.GLB" gives the hint "glb" and the name "fox". An unknown extension gives an empty
    // hint.
    asset = importModelFromMemory(*bytes, isModelExt(ext) ? ext.substr(1) : std::string(),
                                  std::filesystem::path(name).stem().string(), &why);
  } else {
    why = "no model file for the resource " + name;
  }
  if (!asset) {
    failed_[name] = why;
    if (error) *error = why;
    return nullptr;
  }
  cache_[name] = asset;
  return asset;
}

size_t ModelStore::unloadUnused() {
  auto unused = [](const std::shared_ptr<const ModelAsset>& a) {
    // The cache itself holds one reference, so a higher count means the asset is also held
    // elsewhere. Its parts are checked too, because scene objects keep meshes and clips without
    // keeping the asset.
    if (a.use_count() > 1) return false;
    for (const auto& r : a->renderers) {
      if (r.mesh && r.mesh.use_count() > 1) return false;
      for (const auto& m : r.materials)
        if (m && m.use_count() > 1) return false;
    }
    for (const auto& c : a->clips)
      if (c && c.use_count() > 1) return false;
    return true;
  };
  return std::erase_if(cache_, [&](const auto& entry) { return unused(entry.second); });
}

// A failed load and a model without clips both give an empty list, and the error text is not
// passed on.
std::vector<std::shared_ptr<AnimationClip>> ModelStore::loadClips(const std::string& name) {
  auto a = load(name);
  return a ? a->clips : std::vector<std::shared_ptr<AnimationClip>>{};
}

}  // namespace host

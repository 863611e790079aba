#pragma once
// Packaged models by resource name: imported once, kept for the run, and shared by every
// object built from them. The game's packaged resources are set by the player at start-up.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/model_import.h"
#include "host/packaged_resources.h"

namespace host {

class ModelStore {
 public:
  static ModelStore& instance();

  // The resources to search; null (the default) finds nothing. Forgets what was loaded.
  // Models in a game folder may use texture files beside them; models from other sources
  // must embed their textures.
  void setResources(const ResourceSource* resources);

  // The imported model of a resource name (extension removed or kept); null when there is
  // no such model file or it cannot be read (error then says which file and why). A name
  // that failed is not read again until setResources.
  std::shared_ptr<const ModelAsset> load(const std::string& name, std::string* error = nullptr);
  // The animation clips of a model resource, in file order; empty when there is none.
  std::vector<std::shared_ptr<AnimationClip>> loadClips(const std::string& name);

  // Forgets every model that nothing outside the store holds any more (no object built from
  // it keeps one of its meshes, materials or clips); a later load reads it again. Returns
  // how many went.
  size_t unloadUnused();
  bool isLoaded(const std::string& name) const { return cache_.count(name) != 0; }
  size_t loadedCount() const { return cache_.size(); }

  // The model file extensions looked for, first preferred.
  static const std::vector<std::string>& extensions();

 private:
  ModelStore() = default;
  const ResourceSource* resources_ = nullptr;
  std::map<std::string, std::shared_ptr<const ModelAsset>> cache_;
  std::map<std::string, std::string> failed_;
};

}  // namespace host

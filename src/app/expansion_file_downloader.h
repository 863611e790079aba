#pragma once
// The expansion-file component of the store builds. This platform has no expansion files and
// no scene holds the component; were one placed, its frame hook would ask for the entry
// scene every frame, so it must stay out of every scene.
#include <string>

namespace Orvel::Engine {

class ExpansionFileDownloader {
 public:
  // Where the component asks for a scene by name.
  class SceneLoader {
   public:
    virtual ~SceneLoader() = default;
    virtual void LoadScene(const std::string& name) = 0;
  };

  explicit ExpansionFileDownloader(SceneLoader& loader) : loader_(loader) {}

  void Awake() {}
  void Update() { loader_.LoadScene("Entry"); }

 private:
  SceneLoader& loader_;
};

}  // namespace Orvel::Engine

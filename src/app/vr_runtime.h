#pragma once
// The VR runtime component: this platform has no headset runtime, so its hooks do nothing.
namespace Orvel::Engine {

class VrRuntime {
 public:
  void Start() {}
  void Update() {}
};

}  // namespace Orvel::Engine

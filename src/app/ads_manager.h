#pragma once
// The advert component. There is no advert provider on this platform: no video advert is
// offered and its hooks do nothing.
namespace Orvel::Engine {

class AdsInterface;
class GameMain;

class AdsManager {
 public:
  static AdsInterface* GetVideo() { return nullptr; }
  static void Initialize(GameMain*) {}
  void Start() {}
  void Update() {}
};

}  // namespace Orvel::Engine

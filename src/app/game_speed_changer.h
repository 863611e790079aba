#pragma once
// Scales the frame time by a game speed. Nothing makes one; the frame-time clamp still
// holds after the scaling.
namespace Orvel::Engine {

class GameSpeedChanger {
 public:
  GameSpeedChanger() = default;

  static GameSpeedChanger* GetInstance() { return nullptr; }
  void ChangeGameSpeed(float speed) { gameSpeed = speed; }
  // The last frame time times the speed, clamped again to 1/15 s.
  void Update();
  void DisableVsync() {}

  float gameSpeed = 1.0f;
};

}  // namespace Orvel::Engine
